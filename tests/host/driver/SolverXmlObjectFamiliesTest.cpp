// Every load, constraint, simulation object, modeling object, material class,
// physical property type and optical property that the solution-file reader
// knows, generated from the reader's own tables: one
// object of each kind, holding every property the kind's table reads, each
// with a value of its own. A document per family travels through vornhost into
// a fresh metric and a fresh English host and is exported in its own solve
// units and in millimetres; each value must stand in both exports, converted by
// the factor of its dimension (written below), unless the table of exceptions
// says why the writer does not write it. A property the reader takes and the
// writer drops shows up here as a loss.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/HostTemplates.h"
#include "host/driver/SolverXmlTrip.h"
#include "host/driver/SolverXmlValues.h"
#include "host/driver/VornhostRunner.h"
#include "xml_import/reader/ObjectTables.h"
#include "xml_import/reader/ReferenceResolver.h"
#include "xml_import/reader/XMLConverter.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using namespace solver_xml_values;
namespace xo = BrennVorn::xmlobjects;
using Code = BrennVorn::XMLConverter;

// ---- factors by dimension, from metres and newtons to millimetres and
// millinewtons (the mass unit stays the kilogram, time the second) ----

struct BaseFactor {
  int Trel::Caeapi::UnitDimensions::*exponent;
  double factor;
};
const BaseFactor kBaseFactors[] = {
    {&Trel::Caeapi::UnitDimensions::time, 1.0},  {&Trel::Caeapi::UnitDimensions::length, 1e3},
    {&Trel::Caeapi::UnitDimensions::mass, 1.0},  {&Trel::Caeapi::UnitDimensions::temperature, 1.0},
    {&Trel::Caeapi::UnitDimensions::angle, 1.0}, {&Trel::Caeapi::UnitDimensions::charge, 1.0},
};
constexpr double kLength = 1e3;

// Electrical quantities (voltage, current, resistance) are SI in every unit
// system of the solver; a resistivity (ohm length) converts by its length.
double FactorOf(const Trel::Caeapi::UnitDimensions& dims) {
  double factor = 1.0;
  if (dims.charge != 0) return dims.length == 3 && dims.charge == -2 ? kLength : factor;
  for (const BaseFactor& base : kBaseFactors) factor *= std::pow(base.factor, dims.*base.exponent);
  return factor;
}

// ---- the common part of every document ----

// A unit cube of eight nodes with one hexahedron (element 1) and two shells on
// its faces (2 and 3), of one material; the shells of one thickness.
const char* const kMaterials =
    "<Material uid=\"1\" uname=\"Steel\" type=\"ISO\">\n"
    "<Property name=\"Mass Density\"><Value>7800</Value></Property>\n"
    "<Property name=\"Specific Heat\"><Value>500</Value></Property>\n"
    "<Property name=\"Thermal Conductivity\"><Value>40</Value></Property>\n"
    "</Material>\n"
    "<Material uid=\"2\" uname=\"Ortho\" type=\"ORTHO\"/>\n";
const char* const kMesh =
    "<PhysicalPropertyTableList>\n"
    "<PhysicalPropertyTable uid=\"1\" uname=\"Sheet\" type=\"Thin Shell\">\n"
    "<Property name=\"Thickness\"><Value>0.002</Value></Property>\n"
    "</PhysicalPropertyTable>\n"
    "</PhysicalPropertyTableList>\n"
    "<ElementList>\n"
    "<Set elementType=\"HEXA8\" material=\"1\">\n<E>1 1 2 3 4 5 6 7 8</E>\n</Set>\n"
    "<Set elementType=\"QUAD4 Thin Shell\" material=\"1\" physicalProperty=\"1\">\n"
    "<E>2 1 2 3 4</E>\n<E>3 5 6 7 8</E>\n</Set>\n"
    "</ElementList>\n"
    "<NodeList>\n"
    "<N>1 0 0 0</N>\n<N>2 1 0 0</N>\n<N>3 1 1 0</N>\n<N>4 0 1 0</N>\n"
    "<N>5 0 0 1</N>\n<N>6 1 0 1</N>\n<N>7 1 1 1</N>\n<N>8 0 1 1</N>\n"
    "</NodeList>\n"
    "<OpticalPropertyList><OpticalProperty uid=\"902\" uname=\"Paint\" type=\"Optical\">"
    "<Property name=\"Emissivity\"><Value>0.5</Value></Property></OpticalProperty>"
    "</OpticalPropertyList>\n"
    "<SetList><Set uid=\"1\" uname=\"Sensors\"><Selection class=\"Elements\"><_>2</_><_>3</_>"
    "</Selection></Set></SetList>\n";

const Factors kMeshFactors = {
    {"NodeList/N", {1, kLength}},
    {"MaterialList/Material[Steel]/Property[Mass Density]", {1e-9}},
    {"MaterialList/Material[Steel]/Property[Specific Heat]", {1e6}},
    {"MaterialList/Material[Steel]/Property[Thermal Conductivity]", {1e3}},
    {"PhysicalPropertyTableList/PhysicalPropertyTable[Sheet]/Property[Thickness]", {kLength}},
};

// ---- what the generated values leave out, and why ----

// A property of a kind, "Element|type text|property" ("*" for any type text;
// a property "*" for the whole object).
struct Exception {
  const char* where;
  const char* reason;
};
const Exception kExceptions[] = {
    {"Convection|*|Convection Parameter",
     "written only with Specify 1 (by parameter and exponent), which the hand-written "
     "documents cover; these give the coefficient"},
    {"Convection|*|Exponent", "as Convection Parameter"},
    {"Convection|*|Convection Distribution Field",
     "the own value of the coefficient's field, written only with the field's values per "
     "element (Specify 1), which the documents of distributed values cover"},
    {"Convection|*|Temperature Distribution Field",
     "as Convection Distribution Field (with Environment Temperature Type 3)"},
    {"FlowBlockage|*|Orientation",
     "the writer gives a porous blockage's orientation by its coordinate system alone"},
    {"DuctBC|Duct Opening|External Conditions",
     "not written: the writer gives a duct opening's conditions as External Temperature and "
     "External Total Pressure - Gauge, which are read as such"},
    {"DuctBC|Duct Opening|Temperature Option", "as External Conditions"},
    {"DeactivationSet|Deactivation Set|*",
     "the plain deactivation set is written for solutions that are not advanced only; the "
     "documents are of an advanced solution"},
};

// The factor of a property's value columns where its template's dimensions
// do not tell it ("Element|type text|property").
struct FactorRow {
  const char* where;
  // Of the value columns in order; the last serves the columns after it.
  std::vector<double> factors;
};
const FactorRow kFactors[] = {
    // Both hosts hold a non-Newtonian fluid's viscosities in SI (Pa*s^n), and
    // the file gives them in its pressure unit: Pa -> mN/mm^2.
    {"NonNewtonianFluid|*|Consistency Index", {1e-3}},
    // The sun's and the planet's positions, lengths.
    {"SolarHeating|*|Earth Solar Planet Vectors Cartesian Field", {kLength}},
    {"SolarHeating|*|Other Solar Planet Vectors Cartesian Field", {kLength}},
    {"Orbit|*|Earth Sun Planet Vectors Cartesian", {kLength}},
    {"Orbit|*|Other Sun Planet Vectors Cartesian", {kLength}},
    // Four angles and a distance.
    {"Orbit|*|Earth Sun Planet Vectors Spherical", {1, 1, 1, 1, kLength}},
    {"Orbit|*|Other Sun Planet Vectors Spherical", {1, 1, 1, 1, kLength}},
};

// Values a kind's property takes in place of the generated one, so that the
// properties the option enables are written: "Element|type text|property". A
// table is given by its axis and rows.
struct Setting {
  const char* where;
  const char* value;
  const char* axis = nullptr;
};

// The tables of sun and planet vectors, by time: a solar heating's six
// positions, or four spherical values.
const char* const kCartesianRows = "<_>0 1 2 3 0.48 0.6 0.64</_><_>60 4 5 6 0.6 0.8 0</_>";
const char* const kSphericalRows = "<_>0 1 2 3 4</_><_>60 5 6 7 8</_>";
// An orbit's: the sun's and the planet's positions and one more distance; four
// angles and a distance.
const char* const kOrbitCartesianRows = "<_>0 1 2 3 0.48 0.6 0.64 7</_><_>60 4 5 6 0.6 0.8 0 8</_>";
const char* const kOrbitSphericalRows = "<_>0 10 20 30 40 1</_><_>60 50 60 70 80 2</_>";
const Setting kSettings[] = {
    {"Convection|*|Specify", "0"},
    // A layer's material orientation is written for an orthotropic material.
    {"Layer|*|Material", "2"},
    {"SolarHeating|*|Earth Solar Planet Vectors Cartesian Field", kCartesianRows, "Time"},
    {"SolarHeating|*|Earth Solar Planet Vectors Spherical Field", kSphericalRows, "Time"},
    {"SolarHeating|*|Other Solar Planet Vectors Cartesian Field", kCartesianRows, "Time"},
    {"SolarHeating|*|Other Solar Planet Vectors Spherical Field", kSphericalRows, "Time"},
    {"Orbit|*|Earth Sun Planet Vectors Cartesian", kOrbitCartesianRows, "Time"},
    {"Orbit|*|Earth Sun Planet Vectors Spherical", kOrbitSphericalRows, "Time"},
    {"Orbit|*|Other Sun Planet Vectors Cartesian", kOrbitCartesianRows, "Time"},
    {"Orbit|*|Other Sun Planet Vectors Spherical", kOrbitSphericalRows, "Time"},
};

// How many selection steps a kind's document gives ("Element|type text", "*"
// for any type text); one where none is said. Couplings give a source and a
// target.
struct SelectionSteps {
  const char* where;
  int steps;
};
const SelectionSteps kSelectionSteps[] = {
    {"ThermalCoupling|*", 2},
    {"AdvancedThermalCoupling|*", 2},
    {"ConvectionCoupling|*", 2},
    {"InterfaceResistance|Interface Between 2 Sets", 2},
    {"SurfaceSurfaceContact|*", 2},
    {"PeltierCooler|*", 2},
    {"JouleHeating|Electrical Coupling", 2},
    {"FlowBc|Recirculation Loop", 2},
    {"FlowSurface|Embedded Flow Surface with Obstructions", 2},
    {"FlowSurface|Boundary Flow Surface with Obstructions", 2},
    {"Periodicity|*", 2},
    {"Report|Between Regions", 2},
    {"RadiativeHeating|Selected Elements Radiative Heating", 4},
};

// ---- the solution's parameter groups ----

// The documents of the parameter groups, one per solution: the writer writes
// some groups and values for some solutions only. The host's templates of the
// solution and its solver parameters are of the neutral type.
struct ParameterFamily {
  const char* name;
  const char* solver;
  const char* analysisClass;
  const char* solution;
  const char* neutral;
  // The values of the common part that the solution's file has no place for
  // (unlisted paths, or their beginnings).
  std::vector<const char*> unwritten = {};
  // A mapping solution is written in its source model's units, whatever its
  // solve units.
  bool sourceUnits = false;
};
const char* const kThermalFlowSolver = "VORN THERMAL / FLOW";
// A flow solution's shells are obstructions, without material, physical
// property or opticals; a mapping solution's file gives no set a material.
const std::vector<const char*> kFlowUnwritten = {
    "ElementList/Set#2@material", "ElementList/Set#2@physicalProperty", "OpticalProperty[Paint]/"};
const ParameterFamily kParameterFamilies[] = {
    {"Parameters", kThermalFlowSolver, "Coupled Thermal-Flow", "Advanced Thermal-Flow",
     "advanced_coupled_neutral"},
    // Cycles, orbits, the end criteria and time-step limits, and the orbital
    // results.
    {"ParametersSpace", "VORN SKARN THERMAL", "Thermal", "Skarn Thermal", "space_thermal_neutral"},
    {"ParametersThermal", kThermalFlowSolver, "Thermal", "Thermal", "thermal_neutral"},
    {"ParametersFlow", kThermalFlowSolver, "Flow", "Advanced Flow", "advanced_flow_neutral",
     kFlowUnwritten},
    {"ParametersMapping",
     kThermalFlowSolver,
     "Mapping",
     "Thermal-Flow",
     "mapping_coupled_neutral",
     {"ElementList/Set@material", "ElementList/Set#2@material",
      "ElementList/Set#2@physicalProperty", "OpticalProperty[Paint]/"},
     true},
};

// The family of a group's values other than the first: "Group|name", a name
// ending in "*" for the names it begins ("Group|*" for the whole group).
struct ParameterPlace {
  const char* where;
  const char* family;
};
const ParameterPlace kParameterPlaces[] = {
    {"SolutionParameters.TransientSetup|*", "ParametersSpace"},
    {"SolutionParameters.TransientSetup|Start Time", "Parameters"},
    // The space solution's end is given by End Jex Space.
    {"SolutionParameters.TransientSetup|End", "ParametersThermal"},
    {"SolutionParameters.TransientSetup|End Time", "Parameters"},
    {"SolutionParameters.TransientSetup|Flow *", "Parameters"},
    {"SolutionParameters.TransientSetup|Thermal *", "Parameters"},
    {"SolutionParameters.TransientSetup|Articulation *", "Parameters"},
    {"SolutionParameters.ResultsOptions|Orbital *", "ParametersSpace"},
    {"SolutionParameters.ResultsOptions|Solar and Planet View Factors", "ParametersSpace"},
    {"SolutionParameters.InitialConditions|Thermal Initial Temperature", "ParametersThermal"},
    {"SolutionParameters.InitialConditions|3D Flow Initial Conditions", "ParametersFlow"},
    {"SolutionParameters.InitialConditions|Initial Conditions Results Directory", "ParametersFlow"},
    {"SolutionParameters.MappingSetup|*", "ParametersMapping"},
};

// The place that holds most closely: an exact name, else the longest prefix.
const char* ParameterHome(const std::string& group, const std::string& name) {
  const std::string where = group + "|" + name;
  const char* home = kParameterFamilies[0].name;
  std::size_t best = 0;
  for (const ParameterPlace& place : kParameterPlaces) {
    const std::string text = place.where;
    const bool prefix = text.back() == '*';
    const std::string stem = prefix ? text.substr(0, text.size() - 1) : text;
    const bool holds = prefix ? where.rfind(stem, 0) == 0 : where == text;
    const std::size_t weight = prefix ? stem.size() : std::string::npos;
    if (holds && weight >= best) {
      best = weight;
      home = place.family;
    }
  }
  return home;
}

// Values the writer does not write for any solution ("Group|name").
const Exception kParameterExceptions[] = {
    {"SolutionParameters.ResultsOptions|Fieldview",
     "no solution's results options have a place for it"},
    {"SolutionParameters.MappingSetup|Pressures",
     "not among the data a mapping solution's set-up writes"},
    {"SolutionParameters.MappingSetup|Velocities", "as Pressures"},
};

// Values in place of the generated ones ("Group|name").
const Setting kParameterSettings[] = {
    // A mapping's source units are a unit system's name.
    {"SolutionParameters.MappingSetup|Source Model Solution Units", "Meter (Newton)"},
};

// An older name that a document of the present version reads as a plain
// integer.
const char* const kPresentLegacyNames[] = {"Default Wall Friction"};

template <typename Row, std::size_t N>
const Row* Lookup(const Row (&rows)[N], const std::string& element, const std::string& type,
                  const std::string& property = "") {
  const std::string tail = property.empty() ? "" : "|" + property;
  for (const Row& row : rows)
    if (row.where == element + "|" + type + tail || row.where == element + "|*" + tail) return &row;
  return nullptr;
}

// ---- the generated documents ----

// The template family of the host object a table's kind becomes: modeling
// objects are the host's modeling objects, everything else its LBCs.
std::string HostFamily(const xo::ObjectSpec& spec) { return spec.modeling ? "ssmo" : "lbc"; }

// The names of a value's path in a file: its element path with the list
// elements left out, as the writer may file an object in another list than the
// document does ("Constraints/InitialTemperature[T]/Property[Temperature]").
std::string Unlisted(const std::string& path) {
  std::string out;
  std::size_t start = 0;
  int depth = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && path[i] == '[') ++depth;
    if (i < path.size() && path[i] == ']') --depth;
    if (i < path.size() && (path[i] != '/' || depth != 0)) continue;
    const std::string segment = path.substr(start, i - start);
    // A list given twice is the same list ("OpticalPropertyList#2").
    const std::string name = segment.substr(0, segment.find('#'));
    const bool listed = name.size() > 4 && name.compare(name.size() - 4, 4, "List") == 0;
    const bool kept = name == "ElementList" || name == "NodeList" || name == "MaterialList" ||
                      name == "PhysicalPropertyTableList";
    if (!listed || kept) out += (out.empty() ? "" : "/") + (listed ? name : segment);
    start = i + 1;
  }
  return out;
}

Values UnlistedValues(const Values& values) {
  Values out;
  for (const auto& [path, value] : values) out[Unlisted(path)] = value;
  return out;
}

// A value of a beam section's shape: the host's dimension and the factor of
// its unit.
struct ShapeValue {
  double value;
  double factor;
};

struct Family {
  std::string name;
  std::string solution;
  std::string solver = kThermalFlowSolver;
  std::string analysisClass = "Coupled Thermal-Flow";
  bool sourceUnits = false;        // written in the document's units whatever the solve units
  std::string body;                // the objects, filed in their lists
  Factors factors;                 // by unlisted path
  std::set<std::string> excepted;  // unlisted property paths the writer leaves out
  std::string elementSets;         // element sets beside the mesh's
  // The beam sections by name: the host's dimensions their file dimensions
  // make. The writer writes a shape under a type text of its own, so these
  // compare by what the written dimensions mean.
  std::map<std::string, std::map<std::string, ShapeValue>> shapes;
};

std::string Squeezed(const std::string& text) {
  std::string out;
  for (const char c : text)
    if (c != ' ') out += c;
  return out;
}

// Whether an element's name is that of a kind: the kind's type text after the
// element's family prefix ("OverrideSetSpecificHeat", "Specific Heat"), or the
// end of the kind's keyword ("3D Flow Mixing Plane Joint", "MixingPlaneJoint").
bool Names(const std::string& element, const xo::Kind& kind) {
  const std::string type = kind.type ? Squeezed(kind.type) : std::string();
  const std::string keyword = kind.keyword ? Squeezed(kind.keyword) : std::string();
  const bool byType = !type.empty() && element.size() > type.size() &&
                      element.compare(element.size() - type.size(), type.size(), type) == 0 &&
                      element.substr(0, element.size() - type.size()) == "OverrideSet";
  const bool byKeyword =
      keyword.size() > element.size() &&
      keyword.compare(keyword.size() - element.size(), element.size(), element) == 0;
  return byType || byKeyword;
}

// The uid of the object that a reference of name names, among the objects
// every document holds (Generator's).
std::string Referenced(const std::string& name) {
  if (name.find("Joint") != std::string::npos) return "901";
  if (name.find("Optical") != std::string::npos) return "902";
  if (name.find("Orbit") != std::string::npos) return "903";
  return "900";
}

// The objects of each kind that integer properties name, every document holding
// one: its list path, element and type text, and its uid.
struct IntegerTarget {
  int kind;
  const char* path;
  const char* element;
  const char* type;
  const char* uid;
};
using Resolver = BrennVorn::xmlimport::ReferenceResolver;
const IntegerTarget kIntegerTargets[] = {
    {Resolver::kThermostatRef, "ThermostatList.Thermostat", "Thermostat", "Thermostat", "900"},
    {Resolver::kOrbitRef, "OrbitList.Orbit", "Orbit", "Orbit", "903"},
    {Resolver::kHeadLossRef, "HeadLossList.HeadLoss", "HeadLoss", "Head Loss", "904"},
    {Resolver::kDuctHeadLossRef, "DuctHeadLossList.DuctHeadLoss", "DuctHeadLoss",
     "Duct Head Loss", "905"},
    {Resolver::kExternalConditionRef, "ExternalConditionsList.ExternalCondition",
     "ExternalCondition", "External Conditions", "906"},
    {Resolver::kConvectionPropertyRef, "ConvectionPropertyList.ConvectionProperty",
     "ConvectionProperty", "Convection Properties", "907"},
    {Resolver::kMonteCarloRef, "MonteCarloSettingsList.MonteCarloSettings", "MonteCarloSettings",
     "Monte Carlo Settings", "908"},
    {Resolver::kFanControllerRef, "FanSpeedControllerList.FanSpeedController",
     "FanSpeedController", "Fan Speed Controller", "909"},
    {Resolver::kScalarRef, "ScalarList.Scalar", "Scalar", "Scalar", "910"},
    {Resolver::kAdvancedParameterRef, "AdvancedParameterList.AdvancedParameter",
     "AdvancedParameter", "Advanced Parameters", "911"},
    {Resolver::kGenericEntityRef, "GenericEntityList.GenericEntity", "GenericEntity",
     "Generic Entity", "912"},
    {Resolver::kAblationRef, "AblationList.Ablation-Charring", "Ablation-Charring",
     "Ablation-Charring", "913"},
    {Resolver::kNonNewtonianRef, "NonNewtonianFluidList.NonNewtonianFluid", "NonNewtonianFluid",
     "Non-Newtonian Fluid", "914"},
    {Resolver::kLayerRef, "LayerList.Layer", "Layer", "Layer", "915"},
};

// The uid of the object an integer property of name (on an object of the
// owner collection) names, among those every document holds; empty when its
// integers name no object.
std::string ReferencedByInteger(const std::string& name,
                                BrennVorn::EntitySet BrennVorn::HostModel::*owner) {
  const int kind = Resolver::IntegerReferenceKind(name, owner);
  for (const IntegerTarget& target : kIntegerTargets)
    if (target.kind == kind) return target.uid;
  return std::string();
}

// ---- beam sections ----

using SectionDimensions = xo::SectionDimensions;

// The file dimensions the reader reads for a section type: a computed type's
// plain tube or bar dimensions, a copied type's own.
std::vector<std::string> FileDimensions(const xo::SectionShape& shape) {
  switch (shape.dimensions) {
    case SectionDimensions::kRectangularTube:
      return {"Width", "Height", "WallThickness"};
    case SectionDimensions::kRoundTube:
      return {"OuterDiameter", "WallThickness"};
    case SectionDimensions::kCircular:
      return {"OuterDiameter"};
    default: {
      std::vector<std::string> names;
      for (const auto& [name, key] : shape.copied) names.push_back(name);
      return names;
    }
  }
}

// The host dimensions that a section's file dimensions make.
std::map<std::string, double> HostDimensions(const xo::SectionShape& shape,
                                             const std::map<std::string, double>& file) {
  const auto at = [&file](const char* name) { return file.at(name); };
  switch (shape.dimensions) {
    case SectionDimensions::kRectangularTube:
      return {{"w", at("Width")},
              {"h", at("Height")},
              {"ttb", at("WallThickness")},
              {"tss", at("WallThickness")}};
    case SectionDimensions::kRoundTube:
      return {{"ro", at("OuterDiameter") / 2},
              {"ri", at("OuterDiameter") / 2 - at("WallThickness")}};
    case SectionDimensions::kCircular:
      return {{"r", at("OuterDiameter") / 2}};
    default: {
      std::map<std::string, double> keys;
      for (const auto& [name, key] : shape.copied) keys[key] = at(name);
      return keys;
    }
  }
}

// What of a family's section shapes an export lacks or holds otherwise: each
// section written is read back by the dimensions the reader copies for the
// type text it is written under.
std::vector<std::string> ShapeLosses(const Family& family, const Values& written, bool otherUnits) {
  std::vector<std::string> losses;
  for (const auto& [uname, meant] : family.shapes) {
    const std::string object = "BeamCrossSection[" + uname + "]";
    const auto type = written.find(object + "@type");
    if (type == written.end()) {
      losses.push_back(object + " is missing");
      continue;
    }
    const xo::SectionShape* read = nullptr;
    for (const xo::SectionShape& shape : xo::SectionShapes())
      if (type->second == shape.type && shape.dimensions == SectionDimensions::kCopied)
        read = &shape;
    if (!read) {
      losses.push_back(object + " is written as \"" + type->second +
                       "\", whose dimensions the reader does not copy");
      continue;
    }
    std::map<std::string, std::string> got;
    for (const auto& [name, key] : read->copied) {
      const auto found = written.find(object + "/Dimensions/" + name);
      if (found != written.end()) got[key] = found->second;
    }
    for (const auto& [key, value] : meant) {
      std::ostringstream expected;
      expected.precision(17);
      expected << value.value * (otherUnits ? value.factor : 1.0);
      const auto found = got.find(key);
      if (found == got.end())
        losses.push_back(object + " " + key + ": \"" + expected.str() + "\" is missing");
      else if (!SameValue(expected.str(), found->second, 1e-5))
        losses.push_back(object + " " + key + ": \"" + expected.str() + "\" became \"" +
                         found->second + "\"");
    }
  }
  return losses;
}

class Generator {
 public:
  Generator(std::string name, std::string solution) {
    family_.name = std::move(name);
    family_.solution = std::move(solution);
    // The objects that references name.
    lists_["ArticulationJointList.ArticulationJoint"] =
        "<ArticulationJoint uid=\"901\" uname=\"Referenced\" type=\"Articulation Joint\"/>\n";
    for (const IntegerTarget& target : kIntegerTargets)
      lists_[target.path] = std::string("<") + target.element + " uid=\"" + target.uid +
                            "\" uname=\"Referenced\" type=\"" + target.type + "\"/>\n";
    lists_["MaterialList.Material"] = kMaterials;
  }

  // A material of each class, with every property the reader takes for it
  // that the host's class holds (the import names the others, and ends
  // partial); of the file names of one host property, the class's own (the
  // last).
  void AddMaterials() {
    struct Class {
      const char* type;
      const char* hostType;
      int only;
    };
    const Class classes[] = {{"ISO", "IsotropicMaterial", 0},
                             {"ORTHO", "OrthotropicMaterial", 1},
                             {"LIQUID", "FluidMaterial", 2},
                             {"GAS", "FluidMaterial", 2}};
    int uid = 10;
    for (const Class& c : classes) {
      std::map<std::string, const xo::MaterialEntry*> byHostName;
      for (const xo::MaterialEntry& entry : xo::MaterialEntries())
        if (entry.only == 0 || entry.only == c.only) byHostName[entry.hostName] = &entry;
      const std::string uname = std::string(c.type) + " " + std::to_string(++uid);
      std::string text = "<Material uid=\"" + std::to_string(uid) + "\" uname=\"" + uname +
                         "\" type=\"" + c.type + "\">\n";
      for (const auto& [hostName, entry] : byHostName) {
        const standin::PropertyData* held = host_templates::Find("material", c.hostType, hostName);
        if (!held) continue;
        const std::string path =
            "MaterialList/Material[" + uname + "]/Property[" + entry->fileName + "]";
        text += Property({entry->fileName, Code::kDouble}, entry->fileName, path,
                         {FactorOf(held->Unit(0))}, nullptr);
      }
      lists_["MaterialList.Material"] += text + "</Material>\n";
    }
  }

  // A record of each physical property type, holding every value its type
  // reads; the factors are those of the host's physical property templates.
  void AddPhysicalProperties() {
    for (const xo::PhysicalKind& kind : xo::PhysicalKinds()) {
      const std::string hostType = HostPhysicalType(kind.type);
      Record("PhysicalPropertyTableList.PhysicalPropertyTable", kind.type, kind.entries,
             [&](const xo::RecordEntry& entry) {
               const standin::PropertyData* held =
                   host_templates::Find("physical", hostType, entry.stored);
               return held ? FactorOf(held->Unit(0)) : 1.0;
             });
    }
  }

  // An optical property and an advanced optical property with every value
  // the reader takes; optical values have no unit.
  void AddOpticals() {
    const auto none = [](const xo::RecordEntry&) { return 1.0; };
    Record("OpticalPropertyList.OpticalProperty", "Optical", xo::OpticalEntries(), none);
    Record("AdvancedOpticalPropertyList.AdvancedOpticalProperty", "Advanced Optical",
           xo::AdvancedOpticalEntries(), none);
  }

  // A beam section of each type text the reader imports, with an area and
  // every dimension the reader reads for it, and a beam on the first section.
  // The factors are those of the host's section templates.
  void AddSections() {
    int uid = 0;
    for (const xo::SectionShape& shape : xo::SectionShapes()) {
      if (shape.dimensions == SectionDimensions::kNotImported) continue;
      // The uids are the host's numbering of the sections, as the beam names one.
      const std::string uname = std::string(shape.type) + " " + std::to_string(++uid);
      const std::string object = "BeamCrossSection[" + uname + "]";
      std::map<std::string, double> given;
      std::string dimensions;
      for (const std::string& name : FileDimensions(shape)) {
        const std::string value = Number();
        given[name] = std::stod(value);
        dimensions += "<" + name + ">" + value + "</" + name + ">";
      }
      std::map<std::string, ShapeValue>& meant = family_.shapes[uname];
      for (const auto& [key, value] : HostDimensions(shape, given)) {
        const standin::PropertyData* held = host_templates::Find("section", shape.shape, key);
        meant[key] = {value, held ? FactorOf(held->Unit(0)) : 1.0};
      }
      family_.excepted.insert(object + "/Dimensions/");
      const standin::PropertyData* area = host_templates::Find("section", shape.shape, "Area");
      family_.factors[object + "/CrossSectionalArea"] = {area ? FactorOf(area->Unit(0)) : 1.0};
      lists_["BeamCrossSectionList.BeamCrossSection"] +=
          "<BeamCrossSection uid=\"" + std::to_string(uid) + "\" uname=\"" + uname + "\" type=\"" +
          shape.type + "\">\n<CrossSectionalArea>" + Number() +
          "</CrossSectionalArea>\n<Dimensions>" + dimensions +
          "</Dimensions>\n</BeamCrossSection>\n";
    }
    family_.elementSets =
        "<Set elementType=\"BEAM\" material=\"1\" forendSection=\"1\" aftendSection=\"1\">\n"
        "<E>4 1 2</E>\n</Set>\n";
  }

  // The values of every parameter group that the row's solution holds, in the
  // row's solution; the factors are those of the host's templates. Integers
  // take the codes 2 to 4 in turn (passing by the template's default), so that
  // neighbouring options hold codes of their own: codes every results type and
  // run-directory option has (the older names' conversions show them).
  void AddParameterGroups(const ParameterFamily& row) {
    family_.solver = row.solver;
    family_.analysisClass = row.analysisClass;
    family_.sourceUnits = row.sourceUnits;
    family_.excepted.insert(row.unwritten.begin(), row.unwritten.end());
    for (const xo::ParameterGroup& group : xo::ParameterGroups()) {
      const std::string templateFamily = group.solverGroup ? "solver-parameters" : "solution";
      std::string element = group.path;
      element[element.find('.')] = '/';
      std::string text;
      for (const xo::ParameterEntry& entry : group.entries) {
        const std::string name = entry.name;
        if (std::string(ParameterHome(group.path, name)) != row.name) continue;
        int code = entry.code;
        if (code == xo::kLegacyParameter) {
          const auto present =
              std::find(std::begin(kPresentLegacyNames), std::end(kPresentLegacyNames), name);
          if (present == std::end(kPresentLegacyNames)) continue;
          code = Code::kInteger;
        }
        const std::string path = element + "/Property[" + name + "]";
        if (Lookup(kParameterExceptions, group.path, name)) family_.excepted.insert(path);
        const standin::PropertyData* held = host_templates::Find(templateFamily, row.neutral, name);
        std::string option;
        const char* axis = nullptr;
        const Setting* setting = Lookup(kParameterSettings, group.path, name);
        // An integer that names a modeling object names one of its kind.
        if (!setting && code == Code::kInteger) option = ReferencedByInteger(name, nullptr);
        if (!setting && code == Code::kInteger && option.empty()) {
          const std::string fallback = held ? std::to_string(held->integer) : std::string();
          do option = std::to_string(2 + options_++ % 3);
          while (option == fallback);
        }
        // A value that may be a table is one, by time (the constant form is
        // the plain double's).
        if (!setting && code == Code::kField) {
          option = "<_>0 " + Number() + "</_><_>60 " + Number() + "</_>";
          axis = "Time";
        }
        const Setting optionSetting{"", option.c_str(), axis};
        text += Property({entry.name, code}, name, path, {held ? FactorOf(held->Unit(0)) : 1.0},
                         option.empty() ? setting : &optionSetting,
                         ReferencedByInteger(name, nullptr));
      }
      if (!text.empty()) lists_[std::string(group.path) + ".Property"] += text;
    }
  }

  void Add(const xo::ObjectPath& where, const xo::ObjectSpec& spec,
           const std::string& suffix = "") {
    const std::string element = where.path.substr(where.path.rfind('.') + 1);
    if (spec.kinds.empty()) {
      Object(where, spec, nullptr, element + suffix);
      return;
    }
    // A table that serves several elements takes at each the kinds its element
    // names; all of them when it names none.
    std::vector<const xo::Kind*> kinds;
    for (const xo::Kind& kind : spec.kinds)
      if (Names(element, kind)) kinds.push_back(&kind);
    if (kinds.empty())
      for (const xo::Kind& kind : spec.kinds) kinds.push_back(&kind);
    std::set<std::string> keywords;
    for (const xo::Kind* kind : kinds) {
      const std::string type = kind->type ? kind->type : xo::HostKeyword(spec, kind);
      // The type texts that stand for another kind read that kind's steps.
      if (!keywords.insert(xo::HostKeyword(spec, kind)).second) continue;
      Object(where, spec, kind, type + suffix);
    }
  }

  Family Done() {
    // The lists in path order, each element around them opened once.
    std::string body;
    std::vector<std::string> open;
    const auto close = [&](std::size_t keep) {
      while (open.size() > keep) {
        body += "</" + open.back() + ">\n";
        open.pop_back();
      }
    };
    for (const auto& [path, objects] : lists_) {
      std::vector<std::string> names;
      for (std::size_t at = 0, next = 0; next != std::string::npos; at = next + 1) {
        next = path.find('.', at);
        names.push_back(path.substr(at, next == std::string::npos ? next : next - at));
      }
      names.pop_back();
      std::size_t same = 0;
      while (same < open.size() && same < names.size() && open[same] == names[same]) ++same;
      close(same);
      for (std::size_t i = same; i < names.size(); ++i) {
        body += "<" + names[i] + ">\n";
        open.push_back(names[i]);
      }
      body += objects;
    }
    close(0);
    family_.body = body;
    return family_;
  }

 private:
  // A number of its own for each value of the document.
  std::string Number() {
    ++count_;
    std::ostringstream text;
    text << 0.5 + 0.0625 * count_;
    return text.str();
  }

  // A record of a list (element path "List.Element") of type text type, with a
  // value for each entry; factor gives an entry's.
  template <typename Factor>
  void Record(const std::string& where, const std::string& type,
              const std::vector<xo::RecordEntry>& entries, Factor factor) {
    const std::string element = where.substr(where.rfind('.') + 1);
    const std::string list = where.substr(0, where.rfind('.'));
    const std::string uname = type + " " + std::to_string(++uid_ + 100);
    const std::string object = list + "/" + element + "[" + uname + "]";
    std::string text = "<" + element + " uid=\"" + std::to_string(uid_ + 100) + "\" uname=\"" +
                       uname + "\" type=\"" + type + "\">\n";
    if (Lookup(kExceptions, element, type, "*")) family_.excepted.insert(Unlisted(object) + "/");
    for (const xo::RecordEntry& entry : entries) {
      const std::string property = object + "/Property[" + entry.fileName + "]";
      if (Lookup(kExceptions, element, type, entry.fileName))
        family_.excepted.insert(Unlisted(property));
      text += Property({entry.fileName, entry.code}, entry.fileName, Unlisted(property),
                       {factor(entry)}, nullptr,
                       entry.stored ? ReferencedByInteger(entry.stored, nullptr) : std::string());
    }
    lists_[where] += text + "</" + element + ">\n";
  }

  // The host's physical property template of a type text.
  static std::string HostPhysicalType(const std::string& type) {
    if (type == "Concentrated Mass") return "Mass Property";
    if (type == "Thin Shell") return "Shell Property";
    return type + " Property";
  }

  // Host objects of a family have names of their own: the type text and the uid.
  void Object(const xo::ObjectPath& where, const xo::ObjectSpec& spec, const xo::Kind* kind,
              const std::string& label) {
    const std::string uname = label + " " + std::to_string(++uid_);
    const std::string element = where.path.substr(where.path.rfind('.') + 1);
    const std::string type = kind && kind->type ? kind->type : xo::HostKeyword(spec, kind);
    const std::string root = where.path.substr(0, where.path.find('.'));
    const std::string object = (spec.modeling ? "" : root + "/") + element + "[" + uname + "]";
    const std::string family = HostFamily(spec);
    const std::string hostType = xo::HostKeyword(spec, kind);

    std::string text = "<" + element + " uid=\"" + std::to_string(uid_) + "\" uname=\"" + uname +
                       "\" type=\"" + type + "\">\n";
    bool allElements = false;
    std::vector<xo::Step> steps = spec.common;
    if (kind) steps.insert(steps.end(), kind->steps.begin(), kind->steps.end());
    if (Lookup(kExceptions, element, type, "*")) family_.excepted.insert(object + "/");
    std::set<std::string> given;
    for (const xo::Step& step : steps) {
      if (step.code == xo::kDropSelections || step.code == xo::kAllElements) {
        allElements = true;
        continue;
      }
      const std::string name = step.name;
      if (name.empty() || !given.insert(name).second) continue;
      const std::string property = object + "/Property[" + name + "]";
      if (Lookup(kExceptions, element, type, name)) family_.excepted.insert(property);
      const standin::PropertyData* held = host_templates::Find(family, hostType, name);
      const FactorRow* row = Lookup(kFactors, element, type, name);
      const std::vector<double> factor =
          row ? row->factors : std::vector<double>{held ? FactorOf(held->Unit(0)) : 1.0};
      text += Property(step, name, property, factor, Lookup(kSettings, element, type, name),
                       ReferencedByInteger(name, kind && kind->set ? kind->set : spec.set));
    }
    if (!spec.modeling && !allElements) {
      const SelectionSteps* selections = Lookup(kSelectionSteps, element, type);
      if (!selections) text += "<Selection step=\"1\"><el>2</el><el>3</el></Selection>\n";
      for (int step = 1; selections && step <= selections->steps; ++step)
        text += "<Selection step=\"" + std::to_string(step) + "\"><el>" +
                std::to_string(2 + (step + 1) % 2) + "</el></Selection>\n";
    }
    text += "</" + element + ">\n";
    lists_[where.path] += text;
  }

  // The factors of a table's rows: the independent value's (time and
  // temperature convert alike in both unit systems), then the values'.
  static std::vector<double> Table(const std::vector<double>& values) {
    std::vector<double> row = {1};
    row.insert(row.end(), values.begin(), values.end());
    return row;
  }

  // The property element of a step, with the factors of its numbers.
  // referenced: the uid the value names when it names a modeling object.
  std::string Property(const xo::Step& step, const std::string& name, const std::string& path,
                       const std::vector<double>& factor, const Setting* setting,
                       const std::string& referenced = std::string()) {
    const auto constant = [&](const std::string& value, std::vector<double> factors) {
      if (!factors.empty()) family_.factors[path] = std::move(factors);
      return "<Property name=\"" + name + "\"><Value>" + value + "</Value></Property>\n";
    };
    if (setting && setting->axis) {
      family_.factors[path] = Table(factor);
      return "<Property name=\"" + name + "\" type=\"XYTable\" x=\"" + setting->axis + "\">" +
             setting->value + "</Property>\n";
    }
    if (setting) return constant(setting->value, {});
    if (!referenced.empty() && step.code == Code::kInteger) return constant(referenced, {});
    if (!referenced.empty() && step.code == Code::kIntArray)
      return "<Property name=\"" + name + "\" type=\"arraySSMO\"><Value>" + referenced +
             "</Value></Property>\n";
    switch (step.code) {
      case Code::kInteger:
      case xo::kRoughness:
      case xo::kConvectionSpecify:
        return constant("1", {});
      case Code::kBool:
      case xo::kPerElement:
        return constant("1", {});
      case Code::kMaterialId:
        return constant("1", {});
      case Code::kModelingObjectId:
        return constant(Referenced(name), {});
      case Code::kElementSetId:
        return constant("1", {});
      case Code::kString:
      case Code::kMultiString:
        return constant("Text " + Number(), {});
      case Code::kDouble:
      case Code::kField:
        return constant(Number(), factor);
      case xo::kNonNewtonianViscosity:
        return constant(Number(), factor);
      case xo::kOrthoConductivity:
        return constant(Number() + " " + Number() + " " + Number(), factor);
      case Code::kVector:
        return constant("0.48 0.6 0.64", {});
      case Code::kAxis:
        return constant(Number() + " " + Number() + " " + Number() + " 0 0.6 0.8",
                        {kLength, kLength, kLength, 1});
      case xo::kLocalSystem: {
        std::string text = constant("0 0.6 0.8 1 0 0", {});
        if (step.aux) {
          family_.factors[path.substr(0, path.rfind('[') + 1) + step.aux + "]"] = {kLength};
          text += "<Property name=\"" + std::string(step.aux) + "\"><Value>" + Number() + " " +
                  Number() + " " + Number() + "</Value></Property>\n";
        }
        return text;
      }
      case xo::kMaterialOrientation:
        return constant("0 0.6 0.8 1 0 0", {});
      case Code::kIntArray:
        family_.factors.erase(path);
        return "<Property name=\"" + name +
               "\" type=\"arraySSMO\"><Value>1</Value>"
               "<Value>2</Value></Property>\n";
      case Code::kDoubleArray:
        family_.factors[path] = factor;
        return "<Property name=\"" + name + "\" type=\"arrayFloat\"><Value>" + Number() +
               "</Value><Value>" + Number() + "</Value></Property>\n";
      case Code::kTable:
        family_.factors[path] = Table(factor);
        return "<Property name=\"" + name + "\" type=\"XYTable\" x=\"Temperature\"><_>300 " +
               Number() + "</_><_>400 " + Number() + "</_></Property>\n";
      // A date, or a time of day.
      case Code::kDateTime:
        return "<Property name=\"" + name +
               "\"><Year>2024</Year><Month>3</Month><Day>21</Day>"
               "</Property>\n";
      case 20:
        return "<Property name=\"" + name +
               "\"><Hour>12</Hour><Minute>30</Minute><Second>15"
               "</Second><MilliSecond>250</MilliSecond></Property>\n";
      default:
        // The other forms a step converts (older turbulence characteristics,
        // a coupling's older type, an orbit's angular positions) are given in
        // the form the writer writes by the plain read beside them.
        return std::string();
    }
  }

  Family family_;
  std::map<std::string, std::string> lists_;
  int count_ = 0;
  int uid_ = 0;
  int options_ = 0;
};

// The families, by the elements their documents hold; an object path of a
// category whose element no family names goes to the category's own family.
struct FamilyRow {
  const char* name;
  std::vector<std::string> elements;
  // The solution the document is of: the writer writes some kinds for some
  // solutions only.
  const char* solution = "Advanced Thermal-Flow";
};
const FamilyRow kFamilies[] = {
    {"FlowConditions",
     {"FlowBc", "SupersonicInlet", "FlowSurface", "FlowBlockage", "Screen", "SymmetryPlane",
      "RotatingFrame", "TranslatingFrame", "Periodicity", "ParticleInjection", "MixingPlaneJoint",
      "MixingPlaneDisjoint", "DuctBC"}},
    {"Couplings",
     {"ThermalCoupling", "AdvancedThermalCoupling", "ConvectionCoupling", "InterfaceResistance",
      "SurfaceSurfaceContact", "PeltierCooler", "JouleHeating"}},
    {"RadiationAndHeating",
     {"Radiation", "RadiativeElementSubdivision", "SolarHeating", "RadiativeHeating",
      "Articulation"}},
    // Orbits, their trackers and heating, and the solar heating of space are
    // written for the space solution only.
    {"Space", {"OrbitalHeating", "SolarHeating Space", "Orbit", "OrbitalTracker"}, "Complete"},
};

std::vector<Family> Families() {
  const char* const kCategoryNames[] = {"Loads", "Constraints", "OtherSimulationObjects",
                                        "ModelingObjects"};
  std::map<std::string, Generator> generators;
  const auto add = [&](const std::string& element, int category, const xo::ObjectPath& where,
                       const xo::ObjectSpec& spec, const std::string& suffix) {
    std::string name = kCategoryNames[category];
    std::string solution = "Advanced Thermal-Flow";
    for (const FamilyRow& row : kFamilies)
      for (const std::string& e : row.elements)
        if (e == element) {
          name = row.name;
          solution = row.solution;
        }
    generators.emplace(name, Generator(name, solution)).first->second.Add(where, spec, suffix);
  };
  for (const xo::ObjectPath& where : xo::ObjectPaths()) {
    const std::string element = where.path.substr(where.path.rfind('.') + 1);
    add(element, where.category, where, *where.spec, "");
    if (where.spec == xo::FindObjectSpec(xo::kSimulationObject, "SolarHeating"))
      add(element + " Space", where.category, where, xo::SolarHeatingSpaceSpec(), " Space");
  }
  generators.emplace("Materials", Generator("Materials", "Advanced Thermal-Flow"))
      .first->second.AddMaterials();
  generators.emplace("PhysicalProperties", Generator("PhysicalProperties", "Advanced Thermal-Flow"))
      .first->second.AddPhysicalProperties();
  generators.emplace("Opticals", Generator("Opticals", "Advanced Thermal-Flow"))
      .first->second.AddOpticals();
  generators.emplace("Sections", Generator("Sections", "Advanced Thermal-Flow"))
      .first->second.AddSections();
  for (const ParameterFamily& row : kParameterFamilies)
    generators.emplace(row.name, Generator(row.name, row.solution))
        .first->second.AddParameterGroups(row);
  std::vector<Family> families;
  for (auto& [name, generator] : generators) families.push_back(generator.Done());
  return families;
}

std::string Document(const Family& family) {
  std::string mesh = kMesh;
  mesh.insert(mesh.find("</ElementList>"), family.elementSets);
  return "<?xml version=\"1.0\"?>\n<SolutionFile version=\"6\" solver=\"" + family.solver +
         "\" class=\"" + family.analysisClass + "\" solution=\"" + family.solution +
         "\">\n"
         "<Units><System>Meters</System><AbsoluteTemperatureShift>0</AbsoluteTemperatureShift></"
         "Units>\n" +
         mesh + family.body + "</SolutionFile>\n";
}

// The document's values that an export must hold, by unlisted path: all but
// the header, the unit block, uids and type texts.
Values Expected(const Family& family, bool otherUnits) {
  Factors factors = kMeshFactors;
  factors.insert(family.factors.begin(), family.factors.end());
  Values expected;
  for (const auto& [listed, value] : ValuesOf(Document(family))) {
    const std::string path = Unlisted(listed);
    if (path.empty() || path[0] == '@' || path.rfind("Units", 0) == 0) continue;
    if (path.size() > 4 && (path.compare(path.size() - 4, 4, "@uid") == 0 ||
                            path.compare(path.size() - 5, 5, "@type") == 0))
      continue;
    bool excepted = false;
    for (const std::string& prefix : family.excepted)
      excepted = excepted || path.rfind(prefix, 0) == 0;
    if (excepted) continue;
    expected[path] =
        otherUnits && !family.sourceUnits ? Converted(value, FactorsOf(factors, path)) : value;
  }
  return expected;
}

void PrintTo(const Family& family, std::ostream* out) { *out << family.name; }

class ObjectFamilyTest : public ::testing::TestWithParam<Family> {};

TEST_P(ObjectFamilyTest, EveryValueTheReaderTakesIsWrittenBack) {
  const Family& family = GetParam();
  for (const bool english : {false, true}) {
    SCOPED_TRACE(std::string(english ? "English" : "metric") + " host");
    const Trip trip = Travel(Document(family), english);
    const std::string& log = trip.import.out;
    EXPECT_THAT(log, HasSubstr("Import complete.  No errors found."));
    // The import's own words: the export after it names what it does not
    // write (the plain deactivation set, excepted above) and fails for it.
    const std::string importWords =
        log.substr(0, log.find("Import complete")) +
        trip.import.err.substr(0, trip.import.err.find("Writing own.xml"));
    EXPECT_THAT(importWords, Not(HasSubstr("left out"))) << trip.import.err;
    ASSERT_FALSE(trip.own.empty()) << log << trip.import.err;
    ASSERT_FALSE(trip.other.empty()) << log;
    for (const bool otherUnits : {false, true}) {
      SCOPED_TRACE(otherUnits ? "exported in millimetres" : "exported in the document's units");
      const Values written = UnlistedValues(ValuesOf(otherUnits ? trip.other : trip.own));
      std::vector<std::string> lost = Losses(Expected(family, otherUnits), written, 1e-5);
      for (const std::string& loss : ShapeLosses(family, written, otherUnits)) lost.push_back(loss);
      EXPECT_TRUE(lost.empty()) << lost.size() << " values lost:\n" << Listed(lost);
    }
  }
}

std::string FamilyName(const ::testing::TestParamInfo<Family>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(ReaderTables, ObjectFamilyTest, ::testing::ValuesIn(Families()),
                         FamilyName);

// A beam section of a type text the host has no shape for is named and counted
// in the import's log and left out; the sections of every other type arrive
// and are written.
TEST(SectionTypesTest, TypesTheHostHasNoShapeForAreNamedCountedAndLeftOut) {
  Family family;
  family.solution = "Advanced Thermal-Flow";
  std::vector<std::string> named;
  int uid = 0;
  for (const xo::SectionShape& shape : xo::SectionShapes()) {
    const std::string uname = "Section " + std::to_string(++uid);
    // A hexagon's worth for every dimension: a polygon of six sides.
    std::string dimensions;
    for (const std::string& name : FileDimensions(shape))
      dimensions += "<" + name + ">6</" + name + ">";
    family.body += "<BeamCrossSection uid=\"" + std::to_string(uid) + "\" uname=\"" + uname +
                   "\" type=\"" + shape.type +
                   "\">\n<CrossSectionalArea>0.5</CrossSectionalArea>\n<Dimensions>" + dimensions +
                   "</Dimensions>\n</BeamCrossSection>\n";
    if (shape.dimensions == SectionDimensions::kNotImported)
      named.push_back("BeamCrossSection " + std::to_string(uid) + " \"" + uname +
                      "\" not imported");
  }
  family.body = "<MaterialList>\n" + std::string(kMaterials) + "</MaterialList>\n" +
                "<BeamCrossSectionList>\n" + family.body + "</BeamCrossSectionList>\n";
  ASSERT_FALSE(named.empty());
  const Trip trip = Travel(Document(family), false);
  const std::string& log = trip.import.out;
  for (const std::string& line : named) EXPECT_THAT(log, HasSubstr(line));
  // The dimensions of a section left out are named among the unread elements.
  EXPECT_THAT(log, HasSubstr("not imported (each named above): " + std::to_string(named.size()) +
                             " BeamCrossSection"));
  EXPECT_THAT(log, Not(HasSubstr("No errors found")));
  std::size_t written = 0;
  for (std::size_t at = trip.own.find("<BeamCrossSection "); at != std::string::npos;
       at = trip.own.find("<BeamCrossSection ", at + 1))
    ++written;
  EXPECT_EQ(static_cast<std::size_t>(uid) - named.size(), written) << log << trip.import.err;
}

}  // namespace
