// The conservation table over the values of every object kind, generated from
// the host's own templates: a state (every_kind.xml gives the mesh, the
// objects it names and a solution, and an object of every other kind of
// material, physical property, section, modeling object, load and thermal or
// flow solution the templates know is added, with its template's properties)
// is given, for every property a template holds as a physical value, a point,
// a vector or an axis, a value in the template's dimensions, never 0 or 1:
// - as a constant, and where the host takes one, as a table over temperature
//   and as a table over time (three forms, one state each), and the loads
//   that take values per node or per element as such a distribution
//   (absolute temperatures among them, and values over an own value of 0);
// - among the constants, the not-set mark and no value at all; the mark in a
//   row of a table and at a location of a distribution;
// - every reference of every object and element set naming an object, and
//   every integer naming a modeling object: materials, physical properties
//   and the group share some ids with each other and not others, and the file
//   the English host reads numbers its modeling objects per kind, so that each
//   modeling object a reference names shares its id with an optical property
//   (the kind every wider look-up meets first) and with the other kinds; one
//   optical reference names a thermostat, which is no optical property.
// The state of a metric and of an English host is written in every solve
// unit system, each file with the next thermal or flow solution active, and
// each file is read into a fresh metric and a fresh English host (one run of
// each host imports a case's files one after another, each into a FEM of its
// own, cut into what each import alone gives). Every value the import gives
// must be the source's value converted by the quantity the property is
// (host/PropertyQuantities.h, never the template under test), with the units'
// factors written down from their definitions (HostQuantities.h); the file's
// own number must be the source's in the file's units; the mark stays the
// mark (at a position of a table, named at either end), and a value not set
// is not written as a number, or each is named; a table is written as a table;
// every reference must reach the object of its kind it named (the one to
// another kind none, and named); the import names no error. Each failure
// names its case: the property, its object, its form, the system, the
// solution and the hosts. The beam sections, the laminates' plies and the
// radiation primitives beside the mesh are checked by rules of their own
// (ConservationSections.h, ConservationLaminates.h, ConservationPrimitives.h).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/units/QuantityTable.h"
#include "foundation/units/UnitSystemTable.h"
#include "host/HostTemplates.h"
#include "host/PropertyQuantities.h"
#include "host/driver/ConservationLaminates.h"
#include "host/driver/ConservationPrimitives.h"
#include "host/driver/ConservationSections.h"
#include "host/driver/HostQuantities.h"
#include "host/driver/ImportRun.h"
#include "host/driver/LogNames.h"
#include "host/driver/SolverXmlValues.h"
#include "host/driver/VornhostRunner.h"
#include "host/standin/StateFile.h"
#include "host/standin/Store.h"

namespace {

using vornhost_test::CleanEnvironment;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;
namespace sxv = solver_xml_values;
using host_quantities::Convert;
using host_quantities::kEnglishHost;
using host_quantities::kMetricHost;
using host_quantities::Quantity;
using host_quantities::QuantityNamed;
using log_names::NamedNotWritten;
using log_names::NamedTogether;

const std::string kSkeleton = std::string(BRENN_TEST_DATA) + "/host/every_kind.xml";

struct System {
  int id;
  const char* name;
};
const System kSystems[] = {
    {0, "Meters"},
    {1, "Foot Pound"},
    {2, "Meters Kilograms"},
    {3, "Foot Poundal"},
    {4, "Millimeters"},
    {5, "Centimeters"},
    {6, "Inches"},
    {7, "Millimeters Kilograms"},
    {8, "Millimeters Newtons"},
};

// How the values that may be tables are given: constants (and the
// distributions), or tables, every other one over temperature and the rest
// over time, and the other way round.
enum class Form { kConstants, kTablesEven, kTablesOdd };
const char* FormName(Form form) {
  return form == Form::kConstants ? "Constants" : form == Form::kTablesEven ? "TablesA" : "TablesB";
}

// A case: one form of the values, written by one host in every system.
// A case writes the systems from `first` to `last` (a form and host's nine
// systems in two cases, which run apart).
struct Group {
  Form form;
  bool english;  // the host that writes the files
  int index;     // of the form and host: where its files start in the round of solutions
  int first;
  int last;
};

std::vector<Group> Groups() {
  std::vector<Group> groups;
  int index = 0;
  for (const Form form : {Form::kConstants, Form::kTablesEven, Form::kTablesOdd})
    for (const bool english : {false, true}) {
      groups.push_back({form, english, index, 0, 4});
      groups.push_back({form, english, index, 5, 8});
      ++index;
    }
  return groups;
}

std::string GroupName(const ::testing::TestParamInfo<Group>& info) {
  return std::string(FormName(info.param.form)) + (info.param.english ? "English" : "Metric") +
         "Systems" + std::to_string(info.param.first) + "To" + std::to_string(info.param.last);
}

// One file of a case: written in the system by the case's host.
struct Row {
  System system;
  bool english;  // the host that writes the file
  Form form;
};

// ---- quantities and their conversion, from the unit systems' factors ----

const Quantity kTemperature = QuantityNamed("Temperature");
const Quantity kLength = QuantityNamed("Length");
const Quantity kTime = QuantityNamed("Time");

bool Near(double want, double got, bool absolute) {
  const double slack = 3e-7 * std::fabs(want) + (absolute ? 1e-4 : 1e-300);
  return std::fabs(want - got) <= slack;
}

std::string Number(double value) {
  std::ostringstream text;
  text.precision(10);
  text << value;
  return text.str();
}

// The names the file gives a property: its own, and without blanks (a
// material's "MassDensity" is the file's "Mass Density").
std::string Squeezed(const std::string& name) {
  std::string text;
  for (const char c : name)
    if (c != ' ') text += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// ---- the objects of a state ----

// An object whose properties the templates give: its template's family and
// type, its name and the key of its property set (an element collector's
// properties stand in its own set or in its mesh collector's, outerKey).
struct Entity {
  std::string family;
  std::string type;
  std::string name;
  int setKey;
  int outerKey = 0;
};

int ActiveSolution(const standin::Store& store) {
  for (const auto& [key, sim] : store.sims)
    if (sim.activeSolutionKey != 0) return sim.activeSolutionKey;
  return store.solutions.empty() ? 0 : store.solutions.begin()->first;
}

std::vector<Entity> Entities(const standin::Store& store) {
  std::vector<Entity> entities;
  for (const auto& [key, m] : store.materials)
    entities.push_back({"material", m.className, m.name, key});
  for (const auto& [key, p] : store.physicals)
    entities.push_back({"physical", p.className, p.name, key});
  for (const auto& [key, s] : store.sections)
    entities.push_back({"section", s.typeName, s.name, key});
  for (const auto& [key, s] : store.ssmos) entities.push_back({"ssmo", s.typeName, s.name, key});
  for (const auto& [key, l] : store.lbcs) entities.push_back({"lbc", l.neutralName, l.name, key});
  // Every solution; a file carries the active one's.
  for (const auto& [key, s] : store.solutions) {
    entities.push_back({"solution", s.neutralName, s.name, s.propertiesKey});
    entities.push_back({"solver-parameters", s.neutralName, s.name, s.solverParametersKey});
  }
  return entities;
}

// The elements of each element collector, which hold references to
// materials, physical properties and optical properties: known in every host
// by their first element (the importing host names its collectors itself).
std::vector<Entity> ElementSets(const standin::Store& store) {
  std::vector<Entity> sets;
  for (const auto& [key, c] : store.elementCollectors)
    if (!c.ids.empty())
      sets.push_back({"element-set", "", "element " + std::to_string(c.ids[0]), key, c.meshKey});
  return sets;
}

std::string KindOf(const Entity& e) { return e.family + " \"" + e.type + "\""; }

// The name an object is found by in another host: its own, or for a solution
// its family alone.
std::string IdentityOf(const Entity& e) {
  return e.family == "solution" || e.family == "solver-parameters"
             ? e.family
             : e.family + "|" + e.type + "|" + e.name;
}

bool IsPlaceKind(standin::ValueKind kind) {
  return kind == standin::ValueKind::Point || kind == standin::ValueKind::Vector ||
         kind == standin::ValueKind::Axis;
}

bool IsNumberKind(standin::ValueKind kind) {
  using standin::ValueKind;
  return kind == ValueKind::Double || kind == ValueKind::DoubleField ||
         kind == ValueKind::ScalarField || kind == ValueKind::DoubleArray;
}
// Whether a value of the kind may be a table (a material's values, plain
// numbers to the host, are tables too).
bool TakesTable(standin::ValueKind kind) {
  return kind == standin::ValueKind::DoubleField || kind == standin::ValueKind::ScalarField;
}
bool IsReferenceKind(standin::ValueKind kind) {
  using standin::ValueKind;
  return kind == ValueKind::Material || kind == ValueKind::Physical || kind == ValueKind::Ssmo ||
         kind == ValueKind::Group || kind == ValueKind::Region || kind == ValueKind::DofSet ||
         kind == ValueKind::Csys || kind == ValueKind::Section;
}

// ---- what the state holds, to be found again ----

// A point holds lengths; an axis its origin's lengths and its direction's
// pure numbers; a vector (by two points, from the origin) its components,
// which the file writes as they are.
enum class Shape {
  kConstant,
  kArray,
  kTemperatureTable,
  kTimeTable,
  kDistribution,
  kPoint,
  kVector,
  kAxis
};

// A value given to the state: where it stands, its quantity and its numbers
// (a table: independent and dependent values per row; a distribution: a value
// per location, by location).
struct Given {
  Entity entity;
  std::string property;
  Quantity quantity;
  Shape shape = Shape::kConstant;
  std::vector<double> numbers;
  std::vector<double> axis;
  std::vector<std::pair<int, int>> locations;  // type, id
  int valueIndex = 0;                          // the distribution's value
  // How the value stands apart: none; not set (the source holds no value);
  // the not-set mark as the whole value (a mark in a row or at a location is
  // among the numbers); a distribution over an own value of 0.
  enum class Kind { kPlain, kMissing, kMark, kOwnZero } kind = Kind::kPlain;
};

// The not-set mark: the same number in every unit system.
constexpr double kMark = -777777;

// A material value the solver does not take (all but the density, the heat
// capacity, the conductivities and the viscosity; the phase values go with a
// latent heat, which the state never gives with them): the export writes 0 for
// one the model does not hold, and that 0 means none. So such a value given as
// the mark or not at all arrives as 0.
bool ZeroIsNone(const Given& given, const std::vector<double>& numbers) {
  static const char* const kTaken[] = {"MassDensity",          "SpecificHeat",
                                       "ThermalConductivity",  "ThermalConductivity2",
                                       "ThermalConductivity3", "DynamicVisc"};
  if (given.entity.family != "material" || given.shape != Shape::kConstant) return false;
  if (given.kind != Given::Kind::kMark && given.kind != Given::Kind::kMissing) return false;
  for (const char* taken : kTaken)
    if (given.property == taken) return false;
  return !numbers.empty() &&
         std::all_of(numbers.begin(), numbers.end(), [](double x) { return x == 0.0; });
}

// Whether the value holds the not-set mark at one of its positions (a table's
// row, a location): each such position is named at either end.
bool MarkInside(const Given& given) {
  return given.kind != Given::Kind::kMark &&
         std::find(given.numbers.begin(), given.numbers.end(), kMark) != given.numbers.end();
}

// How a given value is told in a failure: its property, object, form and
// quantity.
std::string CaseOf(const Given& given);

// A reference of the state: where it stands and the object it names.
struct Reference {
  Entity entity;
  std::string property;
  std::string target;  // IdentityOf the object it names
  // A reference to an object of another kind than its property names: it
  // reaches nothing, and the import names it.
  bool otherKind = false;
  // An integer naming the modeling object by its id.
  bool integer = false;
};

// The properties that name a modeling object by an integer (a list by a list
// of them), and the kind of object each names; a "Head Loss" of a duct names a
// duct's head loss.
struct IntegerReference {
  const char* property;
  const char* kind;
};
const IntegerReference kIntegerReferences[] = {
    {"Joint", "Articulation Joint"},
    {"Thermostat", "Thermostat"},
    {"Fan Speed Controller", "Fan Speed Controller"},
    {"Head Loss", "Head Loss"},
    {"Monte Carlo Settings", "Monte Carlo Settings"},
    {"Orbit and Attitude Parameters", "Orbit"},
    {"Select Orbit", "Orbit"},
    {"Convection Properties", "Convection Properties"},
    {"Top Surface Convection Properties", "Convection Properties"},
    {"Bottom Surface Convection Properties", "Convection Properties"},
    {"Select Scalar", "Scalar"},
    {"External Conditions", "External Conditions"},
    {"Advanced Parameters", "Advanced Parameters"},
    {"Scalar List", "Scalar"},
    {"Initial Scalar List", "Scalar"},
    {"Generic Entities", "Generic Entity"},
    {"Ablation-Charring Material", "Ablation-Charring"},
    {"Non-Newtonian Fluid", "Non-Newtonian Fluid"},
};
const char* IntegerTargetKind(const std::string& objectType, const std::string& property,
                              standin::ValueKind kind) {
  if (kind != standin::ValueKind::Int && kind != standin::ValueKind::IntArray) return nullptr;
  if (property == "Head Loss" && objectType.find("Duct") != std::string::npos)
    return "Duct Head Loss";
  for (const IntegerReference& r : kIntegerReferences)
    if (property == r.property) return r.kind;
  return nullptr;
}

// The rows of a table given to a property: three points.
const double kCelsiusAxis[] = {-40, 20, 150};
const double kSecondsAxis[] = {10, 60, 600};

struct Generated {
  std::vector<Given> values;
  std::vector<Reference> references;
  std::set<std::string> modelingObjects;  // their names
  int hostSystem = kMetricHost;
};

// The template property set of (family, type), or null.
const standin::PropertySetData* TemplateOf(const standin::Store& templates,
                                           const std::string& family, const std::string& type) {
  const auto found = templates.templates.find({family, type});
  return found == templates.templates.end() ? nullptr : templates.FindPropertySet(found->second);
}

// The quantity a property of that kind of object is, by the table of
// quantities; kNone and names the table does not list are pure numbers.
Quantity QuantityOfProperty(const Entity& e, const std::string& name) {
  const char* q = property_quantities::QuantityOf(e.type, name);
  return QuantityNamed(q);
}

// The name of the quantity table that the template's dimensions are: what a
// table's dependent variable states as its unit.
std::string UnitNameOf(const Trel::Caeapi::UnitDimensions& d) {
  const Brenn::QuantityDimensions dims{d.time,     d.length, d.mass,  d.temperature,
                                       d.absolute, d.angle,  d.charge};
  const int id = Brenn::QuantityTable::FindByDimensions(dims);
  return id == 0 ? "Unitless" : Brenn::QuantityTable::GetName(id);
}

// A property that names a modeling object by its label, as an integer: an
// articulation's joint.
const char* const kJoint = "Joint";

// The identity of the articulation joint of that label; empty when none has
// it. Labels of a part's modeling objects are its own; a host that imported
// them numbers all of them in one series.
std::string LabelledOf(const standin::Store& store, int label, const std::string& kind) {
  for (const auto& [key, s] : store.ssmos)
    if (s.label == label && s.typeName == kind) return "ssmo|" + s.typeName + "|" + s.name;
  return "";
}

// The number an integer reference holds: its integer, or a list's first.
bool IntegerHeld(const standin::PropertyData& p, int& label) {
  if (p.unset) return false;
  if (p.kind == standin::ValueKind::Int) {
    label = p.integer;
    return true;
  }
  if (p.kind == standin::ValueKind::IntArray && !p.Integers().empty()) {
    label = p.Integers()[0];
    return true;
  }
  return false;
}

class StateMaker {
 public:
  StateMaker(standin::Store& store, const standin::Store& templates, Form form)
      : store_(store), templates_(templates), form_(form) {}

  void Run(Generated& out) {
    AddEveryKind();
    Relabel();
    NameThermostats();
    ReferEverywhere();
    ReferByIntegers();
    for (const Entity& e : Entities(store_)) GiveValues(e, out);
    Distribute(out);
    for (const Entity& e : Entities(store_)) CollectReferences(e, out);
    for (const Entity& e : ElementSets(store_)) CollectReferences(e, out);
  }

 private:
  // An object of every kind the host has a template for and the state lacks:
  // materials, physical properties, sections, modeling objects, loads and
  // conditions (each in the active solution's lists), and the thermal and
  // flow solutions (each with the active solution's lists).
  void AddEveryKind() {
    const int fem = store_.workFemKey;
    const int sim = store_.workSimKey;
    const int active = ActiveSolution(store_);
    std::set<std::pair<std::string, std::string>> held;
    for (const Entity& e : Entities(store_)) held.insert({e.family, e.type});
    // The host's names of the kinds of loads and solutions.
    store_.lbcTypes.insert(templates_.lbcTypes.begin(), templates_.lbcTypes.end());
    store_.solutionTypes.insert(templates_.solutionTypes.begin(), templates_.solutionTypes.end());
    int count = 0;
    for (const auto& [key, setKey] : templates_.templates) {
      const auto& [family, type] = key;
      if (held.count({family, type}) != 0) continue;
      const std::string name = "New " + type;
      ++count;
      if (family == "material") {
        FillFromTemplate(store_.AddMaterial(fem, 100 + count, name, type), setKey);
      } else if (family == "physical") {
        FillFromTemplate(store_.AddPhysical(fem, 100 + count, name, type, false), setKey);
      } else if (family == "section") {
        FillFromTemplate(store_.AddSection(fem, type, name), setKey);
      } else if (family == "ssmo") {
        FillFromTemplate(store_.AddSsmo(sim, 0, name, type, 0), setKey);
      } else if (family == "lbc" && type.rfind("NodeIDTable", 0) != 0) {
        // (The host's structural loads, given by node id tables, are no
        // thermal or flow solution's.)
        const int lbc = store_.AddLbc(sim, name, type);
        FillFromTemplate(lbc, setKey);
        if (std::vector<int>* group = store_.LbcGroupOf(active, 3)) group->push_back(lbc);
      } else if (family == "solution" && type.size() > 8 &&
                 type.compare(type.size() - 8, 8, "_neutral") == 0) {
        // The solver and the class of analysis of each kind of solution.
        const bool tolvar = type.rfind("KWB", 0) == 0;
        const char* solver = tolvar                               ? "VORN TOLVAR COOLING"
                             : type.rfind("space", 0) == 0        ? "VORN SKARN THERMAL"
                                                                  : "VORN THERMAL / FLOW";
        const char* analysis = type.rfind("axisymmetric", 0) == 0 ? "Axisymmetric Thermal"
                               : tolvar || type.find("coupled") != std::string::npos
                                   ? "Coupled Thermal-Flow"
                               : type.find("flow") != std::string::npos ? "Flow"
                                                                        : "Thermal";
        const int solution = store_.AddSolution(sim, name, solver, analysis, type);
        const standin::SolutionData& made = store_.solutions.at(solution);
        FillFromTemplate(made.propertiesKey, setKey);
        const auto parameters = templates_.templates.find({"solver-parameters", type});
        if (parameters != templates_.templates.end())
          FillFromTemplate(made.solverParametersKey, parameters->second);
        // Its lists are the active solution's but for the fluid mesh, which a
        // solution meshes only with the kit's mesher.
        for (const int kind : {1, 2, 3})
          if (std::vector<int>* from = store_.LbcGroupOf(active, kind))
            if (std::vector<int>* to = store_.LbcGroupOf(solution, kind))
              for (const int lbc : *from)
                if (store_.lbcs.at(lbc).neutralName != "Fluid Mesh") to->push_back(lbc);
      }
    }
  }

  // The properties of a new object are its template's, as the host gives
  // them (the state holds no templates of its own).
  void FillFromTemplate(int key, int templateKey) {
    standin::PropertySetData* set = store_.FindPropertySet(key);
    const standin::PropertySetData* model = templates_.FindPropertySet(templateKey);
    if (set == nullptr || model == nullptr) {
      ADD_FAILURE() << "no property set for the new object " << key;
      return;
    }
    set->properties = model->properties;
  }

  // Every property that names a modeling object by an integer names one of
  // its kind (a list names it alone).
  void ReferByIntegers() {
    std::map<std::string, int> labels;  // of the first modeling object of each kind
    for (const auto& [key, s] : store_.ssmos) labels.emplace(s.typeName, s.label);
    for (const Entity& e : Entities(store_)) {
      if (e.family != "lbc" && e.family != "ssmo" && e.family != "solution" &&
          e.family != "solver-parameters")
        continue;
      standin::PropertySetData* set = store_.FindPropertySet(e.setKey);
      if (set == nullptr) continue;
      for (auto& p : set->properties) {
        const char* kind = IntegerTargetKind(e.type, p->name, p->kind);
        if (kind == nullptr || labels.count(kind) == 0 || p->name == kJoint) continue;
        p = std::make_shared<standin::PropertyData>(*p);
        p->unset = false;
        if (p->kind == standin::ValueKind::Int)
          p->integer = labels.at(kind);
        else
          p->MutableIntegers() = {labels.at(kind)};
      }
    }
  }

  // Each part numbers its modeling objects from 1, as the host does, so that
  // an optical property of the FEM and a modeling object of the SIM share ids.
  // The modeling objects that loads name come first, so that a thermostat and
  // a layer share their ids with the optical properties.
  void Relabel() {
    std::map<int, int> next;
    const auto first = [](const standin::SsmoData& s) {
      return s.typeName == "Thermostat" || s.typeName == "Layer";
    };
    for (const bool named : {true, false})
      for (auto& [key, s] : store_.ssmos)
        if (first(s) == named) s.label = ++next[s.partKey];
  }

  // Every heater names the thermostat that controls it.
  void NameThermostats() {
    int thermostat = 0;
    for (const auto& [key, s] : store_.ssmos)
      if (s.typeName == "Thermostat") thermostat = key;
    for (auto& [key, lbc] : store_.lbcs) {
      standin::PropertySetData* set = store_.FindPropertySet(key);
      const standin::PropertySetData* model = TemplateOf(templates_, "lbc", lbc.neutralName);
      if (set == nullptr || model == nullptr || thermostat == 0) continue;
      for (const auto& t : model->properties) {
        if (t->name == "Thermostat" && t->kind == standin::ValueKind::Ssmo) {
          auto p = Own(*set, *t);
          p->unset = false;
          p->refs = {{standin::Family::Ssmo, thermostat}};
        } else if (t->name == "Control Heater") {
          auto p = Own(*set, *t);
          p->unset = false;
          p->flag = true;
          p->integer = 1;
        }
      }
    }
  }

  // Every reference of the element sets and physical properties names an
  // object: both optical properties of the foil, an optical property of the
  // beam and of the solid, which radiate, and the materials of the shells'
  // nonstructural masses. Materials, physical properties and the group share
  // some of their ids and not others (materials 2 to 4, physical properties
  // 1 to 3, the group 1): a reference checked among another kind of these
  // finds an id missing.
  void ReferEverywhere() {
    int fem = 0;
    std::map<std::string, int> materials;
    for (const auto& [key, m] : store_.materials) {
      materials[m.name] = key;
      fem = m.partKey;
    }
    for (auto& [key, m] : store_.materials) ++m.label;
    const int brass = store_.AddMaterial(fem, 4, "Brass", "IsotropicMaterial");
    std::map<std::string, int> opticals;
    for (const auto& [key, s] : store_.ssmos)
      if (s.typeName == "Optical Properties" || s.typeName == "Advanced Optical Properties")
        opticals[s.typeName] = key;
    const int paint = opticals["Optical Properties"];
    const int coating = opticals["Advanced Optical Properties"];
    using standin::Family;
    for (auto& [key, c] : store_.elementCollectors) {
      standin::PropertySetData* own = store_.FindPropertySet(key);
      standin::PropertySetData* mesh = store_.FindPropertySet(c.meshKey);
      if (own == nullptr || mesh == nullptr) continue;
      if (c.family == "TRI3 Thin Shell") {
        SetHeld(*own, "radiation type", [](standin::PropertyData& p) { p.integer = 0; });
      } else if (c.family == "BEAM") {
        SetHeld(*mesh, "radiation", [](standin::PropertyData& p) { p.flag = true; });
        SetHeld(*own, "optical properties", [&](standin::PropertyData& p) {
          p.refs = {{Family::Ssmo, paint}};
        });
      } else if (c.family == "HEXA8") {
        SetHeld(*own, "radiation", [](standin::PropertyData& p) { p.flag = true; });
        SetHeld(*own, "optical properties", [&](standin::PropertyData& p) {
          p.refs = {{Family::Ssmo, coating}};
        });
        SetHeld(*own, "material", [&](standin::PropertyData& p) {
          p.refs = {{Family::Material, brass}};
        });
      }
    }
    // The layer's material is the third material, whose id no modeling
    // object holds where each kind numbers its own: a material reference
    // resolved among modeling objects reaches nothing. Its bottom optical
    // property is a thermostat: an optical reference resolved among other
    // kinds reaches it.
    for (auto& [key, s] : store_.ssmos) {
      if (s.typeName != "Layer") continue;
      if (standin::PropertySetData* set = store_.FindPropertySet(key))
        SetHeld(*set, "Material", [&](standin::PropertyData& p) {
          p.refs = {{Family::Material, brass}};
        });
      int thermostat = 0;
      for (const auto& [other, o] : store_.ssmos)
        if (o.typeName == "Thermostat") thermostat = other;
      if (standin::PropertySetData* set = store_.FindPropertySet(key)) {
        SetHeld(*set, "Bottom Optical Properties", [&](standin::PropertyData& p) {
          p.refs = {{Family::Ssmo, thermostat}};
        });
        otherKind_.insert({key, "Bottom Optical Properties"});
      }
    }
    // An articulation names its joint by the joint's label.
    for (auto& [key, lbc] : store_.lbcs) {
      standin::PropertySetData* set = store_.FindPropertySet(key);
      if (set == nullptr || set->Find(kJoint) == nullptr) continue;
      for (const auto& [other, o] : store_.ssmos) {
        const int label = o.label;
        if (o.typeName == "Articulation Joint")
          SetHeld(*set, kJoint, [label](standin::PropertyData& p) { p.integer = label; });
      }
    }
    for (auto& [key, physical] : store_.physicals) {
      standin::PropertySetData* set = store_.FindPropertySet(key);
      if (set == nullptr || physical.className != "Shell Property") continue;
      const int material = physical.name == "Plate" ? materials["Copper"] : brass;
      SetHeld(*set, "nonstructural mass control", [](standin::PropertyData& p) {
        p.flag = true;
        p.integer = 1;
      });
      SetHeld(*set, "nonstructural mass material", [&](standin::PropertyData& p) {
        p.refs = {{Family::Material, material}};
      });
    }
  }

  // Changes the property of the set that holds it, by a copy of its own; a
  // reference the set does not hold it is given.
  template <typename Change>
  void SetHeld(standin::PropertySetData& set, const std::string& name, Change change) {
    for (auto& p : set.properties)
      if (p->name == name) {
        p = std::make_shared<standin::PropertyData>(*p);
        p->unset = false;
        change(*p);
        return;
      }
    auto added = std::make_shared<standin::PropertyData>();
    added->name = name;
    change(*added);
    if (added->refs.empty()) {
      ADD_FAILURE() << "the state's " << set.typeName << " holds no \"" << name << "\"";
      return;
    }
    added->kind = added->refs[0].family == standin::Family::Material ? standin::ValueKind::Material
                                                                     : standin::ValueKind::Ssmo;
    added->unset = false;
    set.properties.push_back(added);
  }

  std::shared_ptr<standin::PropertyData> Own(standin::PropertySetData& set,
                                             const standin::PropertyData& from) {
    for (auto& p : set.properties)
      if (p->name == from.name) {
        p = std::make_shared<standin::PropertyData>(*p);
        return p;
      }
    set.properties.push_back(std::make_shared<standin::PropertyData>(from));
    return set.properties.back();
  }

  void GiveValues(const Entity& e, Generated& out) {
    standin::PropertySetData* set = store_.FindPropertySet(e.setKey);
    const standin::PropertySetData* model = TemplateOf(templates_, e.family, e.type);
    if (set == nullptr || model == nullptr) return;
    std::set<std::string> spellings;
    for (const auto& held : model->properties) {
      const standin::PropertyData& t = *held;
      if (!IsNumberKind(t.kind) && !IsPlaceKind(t.kind)) continue;
      // A template that holds a value under two spellings ("MassDensity",
      // "Mass Density"), which the file writes as one: the first is given. A
      // solid material's template holds its values under their keys and again
      // under the names the host shows ("Phase Temperature" for "PhaseTemp"):
      // the keys are given.
      if (!spellings.insert(Squeezed(t.name)).second) continue;
      if (e.family == "material" && t.name.find(' ') != std::string::npos) continue;
      if (GivePlace(e, t, out)) continue;
      const Quantity quantity = QuantityOfProperty(e, t.name);
      // A value of a quantity, or one the template gives dimensions.
      if (quantity.name.empty() && standin::IsDimensionless(t.Unit(0))) continue;
      auto p = Own(*set, t);
      p->kind = t.kind;
      p->SetUnit(0, t.Unit(0));
      p->unset = false;
      p->atDefault = false;
      p->tableKey = 0;
      const double value = NextValue(quantity);
      Given given;
      given.entity = e;
      given.property = t.name;
      given.quantity = quantity;
      if (t.kind == standin::ValueKind::DoubleArray) {
        p->numbers = {value, value + 0.5};
        given.shape = Shape::kArray;
        given.numbers = p->numbers;
      } else if (form_ != Form::kConstants &&
                 (TakesTable(t.kind) ||
                  (e.family == "material" && t.kind == standin::ValueKind::Double))) {
        const bool overTemperature = (tables_++ % 2 == 0) == (form_ == Form::kTablesEven);
        // The number a host holds beside a table: the value last given as a
        // constant, or (a table set over a fresh value) the template's 0.
        p->number = form_ == Form::kTablesEven ? value : 0;
        p->tableKey = Table(t, overTemperature, value, given);
        p->SetFactor(0, 1.0);
      } else {
        p->number = value;
        given.numbers = {value};
        // Among the constants, every ninth is the not-set mark and every
        // thirteenth not set at all (the loads whose values are distributed
        // keep theirs).
        const bool distributed = e.family == "lbc" && kDistributed.count(e.type) != 0;
        if (!distributed && ++specials_ % 9 == 0) {
          p->number = kMark;
          given.numbers = {kMark};
          given.kind = Given::Kind::kMark;
        } else if (!distributed && specials_ % 13 == 0) {
          p->unset = true;
          given.numbers.clear();
          given.kind = Given::Kind::kMissing;
        }
      }
      out.values.push_back(given);
    }
  }

  // The loads whose values stand at locations.
  const std::set<std::string> kDistributed = {"Temperature", "Heat Load", "Heat Flux",
                                              "Heat Generation", "Convection"};

  // A point, a vector by two points or an axis: a place in the model.
  bool GivePlace(const Entity& e, const standin::PropertyData& t, Generated& out) {
    if (!IsPlaceKind(t.kind)) return false;
    standin::PropertySetData* set = store_.FindPropertySet(e.setKey);
    auto p = Own(*set, t);
    p->kind = t.kind;
    p->unset = false;
    p->atDefault = false;
    const double at = NextValue(kLength);
    Given given;
    given.entity = e;
    given.property = t.name;
    given.quantity = kLength;
    if (t.kind == standin::ValueKind::Point) {
      given.shape = Shape::kPoint;
      p->numbers = {at, at + 0.25, at + 0.5};
    } else if (t.kind == standin::ValueKind::Vector) {
      given.shape = Shape::kVector;
      given.quantity = Quantity();
      p->numbers = {0, 0, 0, 0.6, 0.8, at};
    } else {
      given.shape = Shape::kAxis;
      p->numbers = {at, at + 0.25, at + 0.5, 0.6, 0.8, 0};
    }
    given.numbers = p->numbers;
    out.values.push_back(given);
    return true;
  }

  // A value of its quantity, never 0 or 1, each its own.
  double NextValue(const Quantity& q) {
    ++count_;
    // Temperatures of a few tens of degrees on either scale.
    if (q.exponents.absolute != 0) return 20.5 + 0.75 * (count_ % 40);
    return 2.5 + 0.125 * (count_ % 200);
  }

  int Table(const standin::PropertyData& t, bool overTemperature, double value, Given& given) {
    const int part = store_.workSimKey;
    const int independent = store_.NewKey();
    store_.variables[independent] = {independent, part, overTemperature ? "Temperature" : "Time",
                                     overTemperature ? "Temperature" : "Time", false};
    const int dependent = store_.NewKey();
    store_.variables[dependent] = {dependent, part, t.name, UnitNameOf(t.Unit(0)), true};
    const int key = store_.NewKey();
    standin::FieldTableData& table = store_.fieldTables[key];
    table.key = key;
    table.partKey = part;
    table.name = t.name;
    table.independent = {independent};
    table.dependent = {dependent};
    given.shape = overTemperature ? Shape::kTemperatureTable : Shape::kTimeTable;
    const double* axis = overTemperature ? kCelsiusAxis : kSecondsAxis;
    // Every fifth table holds the not-set mark in its middle row.
    const bool marked = ++markedTables_ % 5 == 0;
    for (int row = 0; row < 3; ++row) {
      const double y = marked && row == 1 ? kMark : value * (1 + 0.5 * row);
      table.values.push_back(axis[row]);
      table.values.push_back(y);
      given.axis.push_back(axis[row]);
      given.numbers.push_back(y);
    }
    return key;
  }

  // The loads that take values per node or per element, in the constants'
  // state: a temperature per node, heat loads, fluxes and generations per
  // element, a convection's coefficient and environment temperature per
  // element.
  void Distribute(Generated& out) {
    if (form_ != Form::kConstants) return;
    for (auto& [key, lbc] : store_.lbcs) {
      const Entity e{"lbc", lbc.neutralName, lbc.name, key};
      standin::PropertySetData* set = store_.FindPropertySet(key);
      const standin::PropertySetData* model = TemplateOf(templates_, "lbc", lbc.neutralName);
      if (set == nullptr || model == nullptr) continue;
      std::vector<std::string> names;
      int locationType = 1;
      if (lbc.neutralName == "Temperature") {
        names = {"Temperature"};
        locationType = 0;
        SetInt(*set, *model, "Option", 0);
        // A temperature holds its values per node in its "Distribution Field",
        // as every temperature of the host has one.
        for (const auto& t : model->properties)
          if (t->name == "Distribution Field") Own(*set, *t);
      } else if (lbc.neutralName == "Heat Load" || lbc.neutralName == "Heat Flux" ||
                 lbc.neutralName == "Heat Generation") {
        names = {lbc.neutralName};
      } else if (lbc.neutralName == "Convection") {
        names = {"Convection Distribution Field", "Temperature Distribution Field"};
        SetInt(*set, *model, "Specify", 1);
        SetInt(*set, *model, "Environment Temperature Type", 3);
      } else {
        continue;
      }
      SetInt(*set, *model, "distributionType", 18);
      lbc.distribution = {};
      lbc.distribution.present = true;
      lbc.distribution.propertyNames = names;
      const int ids[] = {1, 2};
      for (const int id : ids) {
        standin::LbcLocationData location;
        location.type = locationType;
        location.id = id;
        lbc.distribution.locations.push_back(location);
      }
      for (std::size_t k = 0; k < names.size(); ++k) {
        Given given;
        given.entity = e;
        given.property = names[k];
        given.quantity = QuantityOfProperty(e, names[k]);
        given.shape = Shape::kDistribution;
        given.valueIndex = static_cast<int>(k);
        // A heat load holds the not-set mark at its second location; a heat
        // flux and a heat generation hold their values over an own value of
        // 0.
        if (lbc.neutralName == "Heat Flux" || lbc.neutralName == "Heat Generation") {
          SetHeld(*set, names[k], [](standin::PropertyData& p) { p.number = 0; });
          given.kind = Given::Kind::kOwnZero;
          const int owner = key;
          const std::string name = names[k];
          out.values.erase(std::remove_if(out.values.begin(), out.values.end(),
                                          [&](const Given& g) {
                                            return g.entity.setKey == owner &&
                                                   g.property == name &&
                                                   g.shape != Shape::kDistribution;
                                          }),
                           out.values.end());
        }
        for (standin::LbcLocationData& location : lbc.distribution.locations) {
          const double value = lbc.neutralName == "Heat Load" && location.id == 2
                                   ? kMark
                                   : NextValue(given.quantity) + 10 * location.id;
          location.values.push_back(value);
          location.tableKeys.push_back(0);
          given.numbers.push_back(value);
          given.locations.push_back({location.type, location.id});
        }
        out.values.push_back(given);
      }
    }
  }

  void SetInt(standin::PropertySetData& set, const standin::PropertySetData& model,
              const std::string& name, int value) {
    for (const auto& t : model.properties)
      if (t->name == name) {
        auto p = Own(set, *t);
        p->unset = false;
        p->integer = value;
      }
  }

  void CollectReferences(const Entity& e, Generated& out) {
    for (const int key : {e.setKey, e.outerKey}) {
      const standin::PropertySetData* set = store_.FindPropertySet(key);
      if (key == 0 || set == nullptr) continue;
      for (const auto& p : set->properties) {
        int label = 0;
        if (const char* kind = IntegerTargetKind(e.type, p->name, p->kind)) {
          if (IntegerHeld(*p, label)) {
            const std::string target = LabelledOf(store_, label, kind);
            if (!target.empty()) out.references.push_back({e, p->name, target, false, true});
          }
          continue;
        }
        if (!IsReferenceKind(p->kind) || p->refs.empty() || p->refs[0].IsNone()) continue;
        // An element set's optical properties count where it radiates.
        if (e.family == "element-set" && p->kind == standin::ValueKind::Ssmo &&
            !Radiates(e, p->name))
          continue;
        const std::string target = Target(store_, p->refs[0]);
        if (target.empty()) continue;
        const bool otherKind = otherKind_.count({key, p->name}) != 0;
        out.references.push_back({e, p->name, otherKind ? "" : target, otherKind});
      }
    }
  }

  // Whether the element set radiates from the side the property names.
  bool Radiates(const Entity& e, const std::string& name) const {
    const auto find = [&](const std::string& wanted) -> const standin::PropertyData* {
      for (const int key : {e.setKey, e.outerKey})
        if (const standin::PropertySetData* set = store_.FindPropertySet(key))
          for (const auto& p : set->properties)
            if (p->name == wanted) return p.get();
      return nullptr;
    };
    if (name == "optical properties") {
      const standin::PropertyData* radiation = find("radiation");
      return radiation != nullptr && radiation->flag;
    }
    const standin::PropertyData* type = find("radiation type");
    const int sides = type == nullptr ? 3 : type->integer;  // 0 both, 1 top, 2 bottom, 3 none
    return name.rfind("top", 0) == 0 ? sides == 0 || sides == 1 : sides == 0 || sides == 2;
  }

 public:
  // The identity of the object a reference names; empty for one of no kind
  // the file carries by name.
  static std::string Target(const standin::Store& store, const standin::EntityRef& ref) {
    using standin::Family;
    const int key = ref.key;
    switch (ref.family) {
      case Family::Material:
        return store.materials.count(key) ? "material|" + store.materials.at(key).className + "|" +
                                                store.materials.at(key).name
                                          : "";
      case Family::Physical:
        return store.physicals.count(key) ? "physical|" + store.physicals.at(key).className + "|" +
                                                store.physicals.at(key).name
                                          : "";
      case Family::Ssmo:
        return store.ssmos.count(key)
                   ? "ssmo|" + store.ssmos.at(key).typeName + "|" + store.ssmos.at(key).name
                   : "";
      case Family::Group:
        return store.groups.count(key) ? "group||" + store.groups.at(key).name : "";
      case Family::Section:
        return store.sections.count(key) ? "section|" + store.sections.at(key).typeName + "|" +
                                               store.sections.at(key).name
                                         : "";
      default:
        return "";
    }
  }

 private:
  standin::Store& store_;
  const standin::Store& templates_;
  Form form_;
  int count_ = 0;
  int tables_ = 0;
  int specials_ = 0;
  int markedTables_ = 0;
  std::set<std::pair<int, std::string>> otherKind_;  // (set key, property)
};

// The state of the row: the skeleton with every value given, its active
// solution solved in the system, held by a metric or an English host.
// The state of the case, every value given, held by a metric or an English
// host (its solve units are StateIn's).
Generated Generate(const Group& group, standin::Store& store) {
  std::ifstream in(kSkeleton);
  standin::LoadState(in, store, kSkeleton);
  Generated out;
  StateMaker(store, host_templates::Templates(), group.form).Run(out);
  for (const auto& [key, s] : store.ssmos) out.modelingObjects.insert(s.name);
  store.services.englishUnits = group.english;
  out.hostSystem = group.english ? kEnglishHost : kMetricHost;
  return out;
}

// The state with its active solution solved in the system.
std::string StateIn(standin::Store& store, const System& system) {
  const int active = ActiveSolution(store);
  standin::PropertySetData* solution =
      store.FindPropertySet(store.solutions.at(active).propertiesKey);
  std::shared_ptr<standin::PropertyData> units = solution->Find("Solve-Time Units");
  if (units == nullptr) {
    solution->properties.push_back(std::make_shared<standin::PropertyData>());
    units = solution->properties.back();
    units->name = "Solve-Time Units";
    units->kind = standin::ValueKind::Int;
  }
  units = std::make_shared<standin::PropertyData>(*units);
  for (auto& p : solution->properties)
    if (p->name == "Solve-Time Units") p = units;
  units->integer = system.id;
  units->unset = false;
  std::ostringstream text;
  standin::SaveState(store, text);
  return text.str();
}

// ---- the host after the import ----

struct Imported {
  std::unique_ptr<standin::Store> owned = std::make_unique<standin::Store>();
  standin::Store& store = *owned;
  std::map<std::string, Entity> entities;  // by identity
  std::string log;
};

const standin::PropertyData* PropertyOf(const standin::Store& store, const Entity& e,
                                        const std::string& name) {
  const standin::PropertySetData* set = store.FindPropertySet(e.setKey);
  if (set == nullptr) return nullptr;
  for (const auto& p : set->properties)
    if (p->name == name) return p.get();
  return nullptr;
}

// The object the reference property of the object names: the first of its
// sets that names one (an importing host may hold an element set's references
// in its mesh collector); empty when none does.
std::string TargetOf(const standin::Store& store, const Entity& e, const std::string& name) {
  for (const int key : {e.setKey, e.outerKey}) {
    const standin::PropertySetData* set = key == 0 ? nullptr : store.FindPropertySet(key);
    if (set == nullptr) continue;
    for (const auto& p : set->properties) {
      // A label names whichever modeling object holds it.
      int label = 0;
      if (p->name == name && IntegerTargetKind(e.type, name, p->kind) != nullptr) {
        if (!IntegerHeld(*p, label)) return "";
        for (const auto& [key, s] : store.ssmos)
          if (s.label == label) return "ssmo|" + s.typeName + "|" + s.name;
        return "";
      }
      if (p->name == name && !p->refs.empty() && !p->refs[0].IsNone())
        return StateMaker::Target(store, p->refs[0]);
    }
  }
  return "";
}

// What a value arrived as, in words and numbers; empty numbers when it did
// not arrive.
struct Arrived {
  std::vector<double> numbers;
  std::vector<double> axis;
  std::string what;
};

Arrived ArrivedValue(const Imported& host, const Given& given) {
  Arrived a;
  const auto found = host.entities.find(IdentityOf(given.entity));
  if (found == host.entities.end()) {
    a.what = "no such object";
    return a;
  }
  const Entity& e = found->second;
  if (given.shape == Shape::kDistribution) {
    const standin::LbcData& lbc = host.store.lbcs.at(e.setKey);
    const auto& names = lbc.distribution.propertyNames;
    const auto at = std::find(names.begin(), names.end(), given.property);
    if (at == names.end()) {
      a.what = "no distribution of it";
      return a;
    }
    const std::size_t k = static_cast<std::size_t>(at - names.begin());
    for (const auto& [type, id] : given.locations)
      for (const standin::LbcLocationData& l : lbc.distribution.locations)
        if (l.type == type && l.id == id && k < l.values.size()) a.numbers.push_back(l.values[k]);
    if (a.numbers.size() != given.locations.size()) {
      a.numbers.clear();
      a.what = "not at every location";
    }
    return a;
  }
  const standin::PropertyData* p = PropertyOf(host.store, e, given.property);
  if (p == nullptr) {
    a.what = "no such property";
    return a;
  }
  if (p->unset) {
    a.what = "unset";
    return a;
  }
  if (given.shape == Shape::kArray || given.shape == Shape::kPoint ||
      given.shape == Shape::kVector || given.shape == Shape::kAxis) {
    a.numbers = p->numbers;
    return a;
  }
  if (given.shape == Shape::kTemperatureTable || given.shape == Shape::kTimeTable) {
    if (p->tableKey == 0 || host.store.fieldTables.count(p->tableKey) == 0) {
      a.what = "a constant " + Number(p->number) + ", no table";
      return a;
    }
    const standin::FieldTableData& t = host.store.fieldTables.at(p->tableKey);
    const double factor = p->Factor(0) == 0 ? 1 : p->Factor(0);
    if (t.independent.size() != 1 || t.dependent.empty()) {
      a.what = "a table of other variables";
      return a;
    }
    for (int r = 0; r < t.NumRows(); ++r) {
      a.axis.push_back(t.values[static_cast<std::size_t>(r * t.Width())]);
      a.numbers.push_back(t.values[static_cast<std::size_t>(r * t.Width() + 1)] * factor);
    }
    const standin::VariableData& x = host.store.variables.at(t.independent[0]);
    const std::string wanted = given.shape == Shape::kTemperatureTable ? "Temperature" : "Time";
    if (x.unitName != wanted) a.what = "a table over " + x.unitName;
    return a;
  }
  if (p->tableKey != 0) {
    a.what = "a table";
    return a;
  }
  a.numbers = {p->number};
  return a;
}

std::string Listed(const std::vector<double>& numbers) {
  std::string text;
  for (const double n : numbers) text += (text.empty() ? "" : " ") + Number(n);
  return text;
}

const char* ShapeName(Shape shape) {
  switch (shape) {
    case Shape::kConstant:
      return "constant";
    case Shape::kArray:
      return "array";
    case Shape::kTemperatureTable:
      return "table over temperature";
    case Shape::kTimeTable:
      return "table over time";
    case Shape::kDistribution:
      return "distribution";
    case Shape::kPoint:
      return "point";
    case Shape::kVector:
      return "vector";
    case Shape::kAxis:
      return "axis";
  }
  return "";
}


// The values of a written file, with the values of each property found by
// its name (without blanks, in lower case) in the file's order: a value is
// looked up among its name's few, not among every value of the file.
struct WrittenFile {
  struct Entry {
    const std::string* path;
    const std::string* value;
    std::size_t open;   // of "/Property[" in the path
    std::size_t close;  // of the "]" that ends the property's name
  };
  explicit WrittenFile(const std::string& text) : values(sxv::ValuesOf(text)) {
    for (const auto& [path, value] : values) {
      const std::size_t open = path.rfind("/Property[");
      if (open == std::string::npos) continue;
      const std::size_t close = path.find(']', open);
      if (close == std::string::npos) continue;
      byName[Squeezed(path.substr(open + 10, close - open - 10))].push_back(
          {&path, &value, open, close});
    }
  }
  sxv::Values values;
  std::map<std::string, std::vector<Entry>> byName;
};

// The file's numbers of the value: the "Value" or the rows of the property of
// that name in the element of the object's name; empty when the file does not
// write it there.
// The name the file gives a material's or physical property's value where it
// is not the host's own without blanks; the host's otherwise. A material of
// any kind, or of the type given.
std::string FileNameOf(const Given& given) {
  static const char* const kNames[][4] = {
      // family, type ("" any), the host's name, the file's
      {"material", "", "PhaseTemp", "Phase Temperature"},
      {"material", "", "PhaseTempRange", "Phase Temperature Range"},
      {"material", "", "IrScatterCoeff", "IR Scattering"},
      {"material", "", "IrExtinctCoeff", "IR Extinction"},
      {"material", "", "SolarScatterCoeff", "Solar Scattering"},
      {"material", "", "SolarExtinctCoeff", "Solar Extinction"},
      {"material", "", "ElecResist", "Electrical Resistivity"},
      {"material", "", "DynamicVisc", "Dynamic Viscosity"},
      {"material", "OrthotropicMaterial", "ThermalConductivity", "Thermal Conductivity X"},
      {"material", "OrthotropicMaterial", "ThermalConductivity2", "Thermal Conductivity Y"},
      {"material", "OrthotropicMaterial", "ThermalConductivity3", "Thermal Conductivity Z"},
      {"material", "FluidMaterial", "SpecificHeat", "Specific Heat Constant Pressure"},
      {"physical", "Shell Property", "element thickness", "Thickness"},
      {"physical", "Shell Property", "nonstructural mass", "Mass"},
      {"physical", "Beam Property", "nonstructural mass", "Mass"},
  };
  for (const auto& [family, type, host, file] : kNames)
    if (given.entity.family == family && (*type == '\0' || given.entity.type == type) &&
        given.property == host)
      return file;
  return given.property;
}

std::vector<double> WrittenNumbers(const WrittenFile& file, const Given& given,
                                   std::vector<double>& axis, std::string* where = nullptr) {
  const bool solution =
      given.entity.family == "solution" || given.entity.family == "solver-parameters";
  const std::string owner = "[" + given.entity.name + "]/";
  std::vector<double> numbers;
  const auto named = file.byName.find(Squeezed(FileNameOf(given)));
  if (named == file.byName.end()) return numbers;
  // The first property of the name found; its values only.
  std::string base;
  for (const WrittenFile::Entry& entry : named->second) {
    const std::string& path = *entry.path;
    if (!base.empty() && path.rfind(base, 0) != 0) continue;
    // The object's element, not a property of another object that has the
    // object's name.
    if (!solution && path.rfind(owner, entry.open) == std::string::npos) continue;
    if (solution && path.rfind("Solver", 0) != 0 && path.rfind("SolutionParameters", 0) != 0)
      continue;
    const std::string tail = path.substr(entry.close + 1);
    if (tail.rfind("/Value", 0) != 0 && tail.rfind("/_", 0) != 0) continue;
    base = path.substr(0, entry.close + 1) + "/";
    std::vector<double> words;
    for (const std::string& w : sxv::Words(*entry.value)) {
      double n = 0;
      if (sxv::AsNumber(w, n)) words.push_back(n);
    }
    if (where != nullptr && where->empty()) *where = path;
    if ((tail == "/Value" || tail.rfind("/Value#", 0) == 0) &&
        given.shape != Shape::kTemperatureTable && given.shape != Shape::kTimeTable) {
      numbers.insert(numbers.end(), words.begin(), words.end());
    } else if (tail.rfind("/_", 0) == 0 && words.size() == 2) {
      axis.push_back(words[0]);
      numbers.push_back(words[1]);
    }
  }
  return numbers;
}

// ---- ids per kind ----

// The value of an attribute of a start tag's line; empty when it has none.
std::string AttributeOf(const std::string& line, const std::string& name) {
  const std::size_t at = line.find(" " + name + "=\"");
  if (at == std::string::npos) return "";
  const std::size_t from = at + name.size() + 3;
  return line.substr(from, line.find('"', from) - from);
}

// The line with the attribute's value replaced.
std::string WithAttribute(const std::string& line, const std::string& name,
                          const std::string& value) {
  const std::size_t at = line.find(" " + name + "=\"");
  if (at == std::string::npos) return line;
  const std::size_t from = at + name.size() + 3;
  return line.substr(0, from) + value + line.substr(line.find('"', from));
}

// The element sets' references to optical properties.
const char* const kOpticalAttributes[] = {"opticalProperty",       "advOpticalProperty",
                                          "topOpticalProperty",    "advTopOpticalProperty",
                                          "bottomOpticalProperty", "advBottomOpticalProperty"};

// The written file with its modeling objects numbered from 1 in each kind, as
// the format allows (its ids are per kind; the writer numbers them in one
// series), and every reference to one following it: a thermostat, a joint,
// an orbit shares its id with an optical property, the kind every wider
// look-up meets first, and with objects of each other kind of modeling object
// and with the materials, physical properties and groups. An optical and an
// advanced optical property are one kind to the properties that name them.
// What it cannot follow it names in `problems`.
std::string PerKindIds(const std::string& file, const Generated& generated, std::string& problems) {
  // (The file's solution parameters are those of its one solution.)
  const std::string solution = "<SolutionParameters>";
  std::set<std::pair<std::string, std::string>> references;  // (object, property)
  for (const Reference& r : generated.references)
    if (r.target.rfind("ssmo|", 0) == 0 && r.entity.family != "element-set")
      references.insert({r.entity.family == "solution" ? solution : r.entity.name, r.property});
  std::map<std::string, int> next;                // by kind
  std::map<std::string, std::string> renumbered;  // id in the file -> id per kind
  std::vector<std::string> lines = sxv::Lines(file);
  for (std::string& line : lines) {
    const std::string name = AttributeOf(line, "uname");
    const std::string id = AttributeOf(line, "uid");
    if (name.empty() || id.empty() || generated.modelingObjects.count(name) == 0) continue;
    const std::size_t open = line.find('<');
    std::string kind = line.substr(open + 1, line.find(' ', open) - open - 1);
    if (kind == "AdvancedOpticalProperty") kind = "OpticalProperty";
    const std::string perKind = std::to_string(++next[kind]);
    if (!renumbered.emplace(id, perKind).second)
      problems += "  the file gives modeling object id " + id + " twice\n";
    line = WithAttribute(line, "uid", perKind);
  }
  const auto follow = [&](const std::string& id, const std::string& where) {
    if (id.empty() || id == "0" || id == "-1") return id;
    const auto found = renumbered.find(id);
    if (found != renumbered.end()) return found->second;
    problems += "  " + where + " names modeling object " + id + ", which the file lacks\n";
    return id;
  };
  std::string owner;
  bool pending = false;
  std::string text;
  for (std::string& line : lines) {
    const std::string name = AttributeOf(line, "uname");
    if (!name.empty()) owner = name;
    if (line.find("<SolutionParameters") != std::string::npos) owner = solution;
    if (line.find("<Set elementType=") != std::string::npos) {
      for (const char* attribute : kOpticalAttributes)
        line = WithAttribute(
            line, attribute,
            follow(AttributeOf(line, attribute), std::string("an element set's ") + attribute));
    } else if (line.find("<Property name=\"") != std::string::npos) {
      pending = references.count({owner, AttributeOf(line, "name")}) != 0;
    } else if (pending && line.find("<Value>") != std::string::npos) {
      // Every entry of a list.
      const std::size_t from = line.find("<Value>") + 7;
      const std::size_t end = line.find("</Value>", from);
      line = line.substr(0, from) + follow(line.substr(from, end - from), owner) + line.substr(end);
      pending = line.find("</Property>") == std::string::npos;
    } else if (line.find("</Property>") != std::string::npos) {
      pending = false;
    }
    text += line + "\n";
  }
  // Each reference's object shares its id with objects of other kinds, a
  // modeling object's with an optical property.
  std::map<std::string, std::set<std::string>> kindsOfId;             // id -> element names
  std::map<std::string, std::pair<std::string, std::string>> ofName;  // name -> (kind, id)
  for (const std::string& line : sxv::Lines(text)) {
    const std::string id = AttributeOf(line, "uid");
    if (id.empty() || line.find('<') == std::string::npos) continue;
    const std::size_t open = line.find('<');
    const std::string kind = line.substr(open + 1, line.find(' ', open) - open - 1);
    kindsOfId[id].insert(kind);
    ofName.emplace(AttributeOf(line, "uname"), std::make_pair(kind, id));
  }
  // (A file without optical properties, a flow solution's, shares no id with
  // them.)
  bool opticals = false;
  for (const auto& [id, kinds] : kindsOfId) opticals |= kinds.count("OpticalProperty") != 0;
  for (const Reference& r : generated.references) {
    if (r.otherKind || r.integer || !opticals) continue;
    const std::string name = r.target.substr(r.target.rfind('|') + 1);
    const auto found = ofName.find(name);
    if (found == ofName.end()) continue;
    const auto& [kind, id] = found->second;
    const std::set<std::string>& kinds = kindsOfId[id];
    const bool optical = kind == "OpticalProperty" || kind == "AdvancedOpticalProperty";
    if (r.target.rfind("ssmo|", 0) != 0) continue;
    if (kinds.size() < 2 || (!optical && kinds.count("OpticalProperty") == 0))
      problems += "  the object " + r.target + " that " + r.property + " of " + r.entity.name +
                  " names shares its id " + id + " with few kinds\n";
  }
  return text;
}

// Whether the value's path stands under an element the log names.
bool Named(const std::vector<std::string>& named, const std::string& path) {
  const std::string element = sxv::ElementPath(path);
  for (const std::string& n : named)
    if (element == n || element.rfind(n + ".", 0) == 0) return true;
  return false;
}

class ConservationStateTest : public ::testing::TestWithParam<Group> {
 protected:
  // The files imported one after another by one run of a fresh host, each
  // into a FEM and a simulation of its own: what each import alone gives.
  std::vector<Imported> ImportAll(const std::vector<std::string>& files, bool english) {
    const std::string tag = english ? "E" : "M";
    const std::string runFile = dir_.File("imports" + tag + ".txt");
    {
      std::ofstream run(runFile);
      for (const std::string& file : files) run << "import --type 3 --file \"" << file << "\"\n";
    }
    const std::string saved = dir_.File("host" + tag + ".xml");
    std::vector<std::string> words = {"--save", saved, "run", runFile};
    if (english) words.insert(words.begin(), "--english-units");
    const Outcome outcome = dir_.Run(words, CleanEnvironment({}));
    // An import that names records it did not take ends with 1.
    EXPECT_TRUE(outcome.status == 0 || outcome.status == 1) << outcome.out << outcome.err;
    const std::vector<std::string> states =
        vornhost_test::import_run::CutState(ReadFile(saved), files.size());
    const std::vector<std::string> logs =
        vornhost_test::import_run::CutOutput(outcome.out, files.size(), 1);
    if (states.size() != files.size() || logs.size() != files.size()) {
      ADD_FAILURE() << "the run's host or output does not cut into its " << files.size()
                    << " imports:\n"
                    << outcome.out << outcome.err;
      return {};
    }
    std::vector<Imported> hosts(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
      Imported& host = hosts[i];
      host.log = logs[i];
      std::istringstream in(states[i]);
      standin::LoadState(in, host.store, saved);
      // The values per location, as the host computes them from what the
      // import gave it.
      for (auto& [key, lbc] : host.store.lbcs) host.store.ComputeLbcDistribution(key);
      for (const Entity& e : Entities(host.store)) host.entities[IdentityOf(e)] = e;
      for (const Entity& e : ElementSets(host.store)) host.entities[IdentityOf(e)] = e;
    }
    return hosts;
  }

  ScratchDirectory dir_;
};

// The solutions a group's files are written with, in turn: every thermal and
// flow solution of the state (a mapping solution writes in its source model's
// units, not in a solve system; an axisymmetric one takes axisymmetric
// elements, which the state has none of).
std::vector<int> SolutionsInTurn(const standin::Store& store) {
  std::vector<int> keys;
  for (const auto& [key, s] : store.solutions)
    if (s.neutralName.size() > 8 &&
        s.neutralName.compare(s.neutralName.size() - 8, 8, "_neutral") == 0 &&
        s.neutralName.find("mapping") == std::string::npos &&
        s.neutralName.find("axisymmetric") == std::string::npos)
      keys.push_back(key);
  return keys;
}

// Whether the value belongs to a solution other than the one written.
bool OfAnotherSolution(const Entity& e, const standin::Store& store, int active) {
  if (e.family != "solution" && e.family != "solver-parameters") return false;
  const standin::SolutionData& s = store.solutions.at(active);
  return e.setKey != s.propertiesKey && e.setKey != s.solverParametersKey;
}

// Whether the object is a load or boundary condition that the solution
// written does not hold (nor any of its steps): its file has no entry for it.
bool LbcOfAnotherSolution(const Entity& e, const standin::Store& store, int active) {
  if (e.family != "lbc") return false;
  auto holds = [&](const std::array<std::vector<int>, 3>& groups) {
    for (const std::vector<int>& keys : groups)
      if (std::find(keys.begin(), keys.end(), e.setKey) != keys.end()) return true;
    return false;
  };
  const standin::SolutionData& s = store.solutions.at(active);
  if (holds(s.lbcGroups)) return false;
  for (const int step : s.steps)
    if (store.steps.count(step) != 0 && holds(store.steps.at(step).lbcGroups)) return false;
  return true;
}

// The values a writer leaves out by an option or the kind of their object,
// each with what governs it: a solar heating's values of the other planet
// are written by the space cards only; a flow condition's fan speed
// controller group ("Controller Type", "Thermostat", "Fan Speed Controller",
// "Nominal Fan Speed") is written whole or not at all, and left out where the
// file takes no controller (neither advanced flow nor the cooling solver) and
// its "Controller Type" 2 names a fan speed controller: its "Nominal Fan Speed"
// is left out with the group's integers; a convection's coefficient field is
// written (per location) only with "Specify" 1, its temperature field only
// with "Environment Temperature Type" 3 (one it lacks is named as not found).
bool LeftOutByOption(const Given& given, const standin::Store& store, const WrittenFile& written,
                     const std::string& solution) {
  if (given.entity.family != "lbc") return false;
  const std::string& card = given.entity.type;
  auto option = [&](const char* name, int value) {
    const standin::PropertyData* p = PropertyOf(store, given.entity, name);
    return p != nullptr && !p->unset && p->kind == standin::ValueKind::Int && p->integer == value;
  };
  if (card == "Convection" && given.property == "Convection Distribution Field")
    return !option("Specify", 1);
  if (card == "Convection" && given.property == "Temperature Distribution Field")
    return !option("Environment Temperature Type", 3);
  if ((card == "All Elements Solar Heating" || card == "Selected Elements Solar Heating") &&
      given.property.rfind("Other ", 0) == 0)
    return true;
  if ((card == "Inlet" || card == "Outlet" || card == "Internal Fan" ||
       card == "Recirculation Loop") &&
      given.property == "Nominal Fan Speed" && solution.find("advanced") == std::string::npos &&
      solution.rfind("KWB", 0) != 0) {
    for (const char* member : {"Controller Type", "Fan Speed Controller"}) {
      Given group = given;
      group.property = member;
      std::vector<double> none;
      if (!WrittenNumbers(written, group, none, nullptr).empty()) return false;
    }
    return true;
  }
  return false;
}

// Whether the file writes the object (an element of its name).
bool ObjectInFile(const Entity& e, const WrittenFile& written) {
  if (e.family == "solution" || e.family == "solver-parameters" || e.family == "element-set")
    return true;
  const std::string owner = "[" + e.name + "]";
  for (const auto& [path, value] : written.values)
    if (path.find(owner) != std::string::npos) return true;
  return false;
}

// A material or physical property that the file does not write at all: no
// element takes it.
bool UntakenObject(const Entity& e, const WrittenFile& written) {
  return (e.family == "material" || e.family == "physical") && !ObjectInFile(e, written);
}

std::string CaseOf(const Given& given) {
  const char* special = given.kind == Given::Kind::kMark      ? ", the not-set mark"
                        : given.kind == Given::Kind::kMissing ? ", not set"
                        : given.kind == Given::Kind::kOwnZero ? ", over an own value of 0"
                        : std::find(given.numbers.begin(), given.numbers.end(), kMark) !=
                                given.numbers.end()
                            ? given.shape == Shape::kDistribution ? ", the mark at a location"
                                                                  : ", the mark in a row"
                            : "";
  return given.property + " of " + KindOf(given.entity) + " \"" + given.entity.name + "\" (" +
         ShapeName(given.shape) + special + ", " +
         (given.quantity.name.empty() ? "pure number" : given.quantity.name) + ")";
}

// The numbers a value should be in another system: the mark stays the mark.
std::vector<double> Expected(const Given& given, int from, int to, double factor) {
  std::vector<double> want;
  for (const double n : given.numbers) {
    // An axis's direction is a pure number.
    const bool direction = given.shape == Shape::kAxis && want.size() >= 3;
    want.push_back(n == kMark || direction ? n
                                           : Convert(given.quantity, n, from, to) * factor);
  }
  return want;
}

TEST_P(ConservationStateTest, EveryValueAndReferenceArrivesInItsQuantity) {
  const Group& group = GetParam();
  standin::Store store;
  const Generated generated = Generate(group, store);
  ASSERT_GT(generated.values.size(), 500u) << "the state holds few values";
  ASSERT_GT(generated.references.size(), 30u) << "the state holds few references";
  const std::vector<int> solutions = SolutionsInTurn(store);
  ASSERT_GE(solutions.size(), 10u);
  const std::vector<conservation_laminates::Laminate> laminates =
      conservation_laminates::GiveLaminates(store, host_templates::Templates());
  ASSERT_FALSE(laminates.empty()) << "the state holds no laminate";
  const std::vector<std::string> primitives =
      conservation_primitives::GivePrimitives(store, host_templates::Templates());
  ASSERT_FALSE(primitives.empty()) << "the state holds no primitive";
  const std::vector<conservation_sections::Section> sections =
      conservation_sections::SectionsOf(store);
  // A section of every shape the host has a template for.
  std::size_t shapes = 0;
  for (const auto& [key, set] : host_templates::Templates().templates)
    shapes += key.first == "section";
  ASSERT_GE(sections.size(), shapes);

  // The state written in every system, each with the next solution active,
  // and each file with the ids of its modeling objects per kind.
  std::vector<std::string> files;
  std::vector<std::string> perKinds;
  std::vector<std::string> exportLogs;
  std::vector<int> actives;
  std::vector<std::unique_ptr<WrittenFile>> writtenFiles;
  std::vector<System> systems;  // of the files written
  std::string problems;
  std::string failedExports;
  for (const System& system : kSystems) {
    if (system.id < group.first || system.id > group.last) continue;
    const std::string id = std::to_string(system.id);
    const int active = solutions[(static_cast<std::size_t>(group.index) * std::size(kSystems) +
                                  static_cast<std::size_t>(system.id)) %
                                 solutions.size()];
    for (auto& [key, sim] : store.sims)
      if (sim.activeSolutionKey != 0) sim.activeSolutionKey = active;
    actives.push_back(active);
    const std::string state = dir_.File("state" + id + ".xml");
    std::ofstream(state, std::ios::binary) << StateIn(store, system);
    const std::string file = dir_.File("out" + id + ".xml");
    std::vector<std::string> words = {"--state", state, "export", "--file", file};
    if (group.english) words.insert(words.begin(), "--english-units");
    const Outcome exported = dir_.Run(words, CleanEnvironment({}));
    // A solution that has no place for some of the loads names them and ends
    // with 1; so does a model with primitives not meshed.
    if (exported.status != 0 &&
        (exported.status != 1 ||
         (exported.out.find("not written (") == std::string::npos &&
          exported.out.find("are not meshed and are not written") == std::string::npos))) {
      std::string said;
      for (const std::string& line : sxv::Lines(exported.out + exported.err))
        if (line.find("xception") != std::string::npos || line.find("rror") != std::string::npos ||
            line.rfind("[box]", 0) == 0 || line.rfind("vornhost:", 0) == 0)
          said += "\n    " + line;
      failedExports += "  " + store.solutions.at(active).neutralName + " in " + system.name +
                       " by " + (group.english ? "an English host" : "a metric host") + ":" +
                       said + "\n";
      actives.pop_back();
      continue;
    }
    systems.push_back(system);
    const std::string text = ReadFile(file);
    writtenFiles.push_back(std::make_unique<WrittenFile>(text));
    const sxv::Values& values = writtenFiles.back()->values;
    ASSERT_EQ(system.name, values.count("Units/System") ? values.at("Units/System") : "")
        << exported.out << exported.err;
    exportLogs.push_back(exported.out + exported.err);
    files.push_back(file);
    perKinds.push_back(dir_.File("perkind" + id + ".xml"));
    std::ofstream(perKinds.back(), std::ios::binary) << PerKindIds(text, generated, problems);
  }
  EXPECT_TRUE(problems.empty()) << "ids per kind:\n" << problems;
  EXPECT_TRUE(failedExports.empty()) << "exports that failed:\n" << failedExports;
  ASSERT_FALSE(files.empty());
  // The hosts that read the files: the metric host the files as written, the
  // English host each with the ids of its modeling objects per kind, so that
  // a reference resolved among objects of another kind, or of any kind,
  // reaches another object.
  const std::vector<Imported> metricHosts = ImportAll(files, false);
  const std::vector<Imported> englishHosts = ImportAll(perKinds, true);
  ASSERT_EQ(files.size(), metricHosts.size());
  ASSERT_EQ(files.size(), englishHosts.size());

  const char* const from = group.english ? "an English host" : "a metric host";
  std::string wrong;
  std::string unsaid;  // values the file leaves out without a word
  int inFiles = 0;
  int compares = 0;
  for (std::size_t k = 0; k < files.size(); ++k) {
    const Row row{systems[k], group.english, group.form};
    const WrittenFile& written = *writtenFiles[k];
    const std::vector<std::string> exportLog = sxv::Lines(exportLogs[k]);
    const std::string solutionName = store.solutions.at(actives[k]).neutralName;
    // A flow solution's file carries no solid's material, physical property
    // or section: its element sets take none (the import names each).
    const bool flowOnly = solutionName == "flow_neutral" || solutionName == "advanced_flow_neutral";
    const std::string writtenBy = std::string(", written in ") + row.system.name + " with " +
                                  solutionName + " by " + from;
    int compared = 0;
    int inFile = 0;
    // The file: each number of a value the file writes is the source's in the
    // file's units; a value it does not write is named.
    for (const Given& given : generated.values) {
      if (OfAnotherSolution(given.entity, store, actives[k])) continue;
      // A distribution's values per location are written as factors of its
      // own value: the hosts that read them tell.
      if (given.shape == Shape::kDistribution) continue;
      const bool named = NamedTogether(exportLog, given.entity.name, given.property);
      std::vector<double> axis;
      const std::vector<double> numbers = WrittenNumbers(written, given, axis);
      if (given.kind == Given::Kind::kMissing) {
        // A value the model does not hold is left out or named.
        if (!numbers.empty() && !named && !ZeroIsNone(given, numbers))
          wrong += "  " + CaseOf(given) + writtenBy + ": written as " + Listed(numbers) +
                   " without a word\n";
        continue;
      }
      if (numbers.empty()) {
        // An object the file leaves out is named; so is a value of an object
        // it writes, unless the object's option leaves it out.
        // (An object left out is named as not written, or as skipped: "for
        // <type> = <name>". A solution's value is named with its property.)
        if (named || NamedNotWritten(exportLog, given.entity.name) ||
            NamedTogether(exportLog, "= " + given.entity.name, "") ||
            LbcOfAnotherSolution(given.entity, store, actives[k]))
          continue;
        Given constant = given;
        constant.shape = Shape::kConstant;
        std::vector<double> none;
        const std::vector<double> one = WrittenNumbers(written, constant, none);
        if (!one.empty() && (given.shape == Shape::kTemperatureTable || given.shape == Shape::kTimeTable)) {
          wrong += "  " + CaseOf(given) + writtenBy + ": the file holds one number, " +
                   Listed(one) + "\n";
        } else if (given.entity.family != "section" && given.kind != Given::Kind::kMark &&
                   !LeftOutByOption(given, store, written, solutionName) &&
                   !UntakenObject(given.entity, written)) {
          unsaid += "  " + CaseOf(given) + writtenBy + ": not in the file, and not named\n";
        }
        continue;
      }
      ++inFile;
      if (named && given.kind == Given::Kind::kMark) continue;
      // The mark at a position of a value the file writes is named.
      if (MarkInside(given) && !named)
        wrong += "  " + CaseOf(given) + writtenBy + ": the mark is not named by the export\n";
      // The file gives angles in degrees.
      const double degrees = std::pow(180 / M_PI, given.quantity.exponents.angle);
      std::vector<double> want = Expected(given, generated.hostSystem, row.system.id, degrees);
      // The file gives a vector's components alone.
      if (given.shape == Shape::kVector) want.erase(want.begin(), want.begin() + 3);
      std::vector<double> wantAxis;
      for (const double x : given.axis)
        wantAxis.push_back(given.shape == Shape::kTemperatureTable
                               ? Convert(kTemperature, x, generated.hostSystem, row.system.id)
                               : Convert(kTime, x, generated.hostSystem, row.system.id));
      bool same = numbers.size() == want.size() && axis.size() == wantAxis.size();
      for (std::size_t i = 0; same && i < want.size(); ++i)
        same = Near(want[i], numbers[i], given.quantity.exponents.absolute != 0);
      for (std::size_t i = 0; same && i < wantAxis.size(); ++i)
        same = Near(wantAxis[i], axis[i], given.shape == Shape::kTemperatureTable);
      if (same || named || ZeroIsNone(given, numbers)) continue;
      wrong += "  " + CaseOf(given) + writtenBy + ": want " + Listed(want) +
               (wantAxis.empty() ? "" : " at " + Listed(wantAxis)) + ", the file holds " +
               Listed(numbers) + (axis.empty() ? "" : " at " + Listed(axis)) + "\n";
    }
    wrong += conservation_sections::CheckFile(sections, written.values, generated.hostSystem,
                                              row.system.id, exportLog, writtenBy);
    wrong += conservation_laminates::Unnamed(laminates, exportLog, writtenBy);
    wrong += conservation_primitives::Unnamed(primitives, exportLog, writtenBy);
    // The hosts that read the file: every value in the host's own units.
    for (const bool english : {false, true}) {
      const Imported& host = (english ? englishHosts : metricHosts)[k];
      const int to = english ? kEnglishHost : kMetricHost;
      const std::vector<std::string> notRead = sxv::NamedAsNotRead(host.log);
      const std::vector<std::string> hostLog = sxv::Lines(host.log);
      const std::string into = std::string(", ") + row.system.name + " with " + solutionName +
                               " from " + from + " into " + (english ? "an English host" : "a metric host");
      for (const Given& given : generated.values) {
        if (OfAnotherSolution(given.entity, store, actives[k])) continue;
        if (given.kind == Given::Kind::kMissing) continue;
        const Arrived got = ArrivedValue(host, given);
        // A value the file does not carry arrives as its template's default.
        std::vector<double> axis;
        std::string where;
        if (WrittenNumbers(written, given, axis, &where).empty() &&
            (given.shape != Shape::kDistribution || !ObjectInFile(given.entity, written)))
          continue;
        // An object of an element the import names as not read.
        if (got.what == "no such object" && !where.empty() && Named(notRead, where)) continue;
        ++compared;
        const bool named = NamedTogether(hostLog, given.entity.name, given.property);
        // The mark arrives as a value not set, or as the mark; or the file
        // holds the writer's 0 for it, which its export named.
        if (given.kind == Given::Kind::kMark &&
            (got.what == "unset" || named ||
             (got.numbers.size() == 1 && got.numbers[0] == kMark) ||
             NamedTogether(exportLog, given.entity.name, given.property)))
          continue;
        const std::vector<double> want = Expected(given, generated.hostSystem, to, 1);
        std::vector<double> wantAxis;
        for (const double x : given.axis)
          wantAxis.push_back(given.shape == Shape::kTemperatureTable
                                 ? Convert(kTemperature, x, generated.hostSystem, to)
                                 : x);
        bool same = got.what.empty() && got.numbers.size() == want.size() &&
                    got.axis.size() == wantAxis.size();
        for (std::size_t i = 0; same && i < want.size(); ++i)
          same = Near(want[i], got.numbers[i], given.quantity.exponents.absolute != 0);
        for (std::size_t i = 0; same && i < wantAxis.size(); ++i)
          same = Near(wantAxis[i], got.axis[i], given.shape == Shape::kTemperatureTable);
        // The mark at a position arrives as the mark, and is named (the
        // solution by the name the import gives it; a distribution's mark by
        // a line that names the object, the property as a property (a load's
        // name may be its property's) and its locations).
        const bool solution =
            given.entity.family == "solution" || given.entity.family == "solver-parameters";
        const bool markNamed =
            given.shape != Shape::kDistribution
                ? named
                : std::any_of(hostLog.begin(), hostLog.end(), [&given](const std::string& line) {
                    return line.find(given.entity.name) != std::string::npos &&
                           line.find("property \"" + given.property + "\"") != std::string::npos &&
                           line.find("location") != std::string::npos;
                  });
        if (same && MarkInside(given) && !markNamed &&
            !(solution && NamedTogether(hostLog, "\"" + given.property + "\"", "not-set mark")))
          wrong += "  " + CaseOf(given) + into + ": the mark is not named by the import\n";
        if (same || ZeroIsNone(given, got.numbers)) continue;
        wrong += "  " + CaseOf(given) + into + ": want " + Listed(want) +
                 (wantAxis.empty() ? "" : " at " + Listed(wantAxis)) + ", got " +
                 (got.what.empty()
                      ? Listed(got.numbers) + (got.axis.empty() ? "" : " at " + Listed(got.axis))
                      : got.what) +
                 "\n";
      }
      wrong += conservation_sections::CheckHost(sections, host.store, generated.hostSystem, to,
                                                written.values, into);
      // What the import names as an error it did not expect: a reference it
      // found no object of its kind for, among others.
      for (const std::string& line : hostLog) {
        if (line.rfind("Error", 0) != 0) continue;
        bool expected = false;
        for (const Reference& r : generated.references)
          expected |= r.otherKind && line.find("\"" + r.property + "\"") != std::string::npos &&
                      line.find(r.entity.name) != std::string::npos;
        expected |= flowOnly && (line.find("has no material") != std::string::npos ||
                                 line.find("has no physical property") != std::string::npos);
        if (!expected) wrong += "  " + line + into + "\n";
      }
      // References: each reaches the object it named; an integer one where
      // the file writes it.
      for (const Reference& r : generated.references) {
        if (OfAnotherSolution(r.entity, store, actives[k])) continue;
        // Ids per kind give an optical property every id the file's other kinds
        // hold: there a reference to another kind names an optical property.
        if (r.otherKind && english) continue;
        if (!ObjectInFile(r.entity, written)) continue;
        if (flowOnly && (r.entity.family == "element-set" || r.entity.family == "physical"))
          continue;
        if (r.integer) {
          Given held;
          held.entity = r.entity;
          held.property = r.property;
          std::vector<double> none;
          if (WrittenNumbers(written, held, none).empty()) continue;
        }
        const auto found = host.entities.find(IdentityOf(r.entity));
        const std::string got = found == host.entities.end()
                                    ? "no such object"
                                    : TargetOf(host.store, found->second, r.property);
        if (r.otherKind && got.empty() &&
            !NamedTogether(hostLog, "\"" + r.property + "\"", "optical property"))
          wrong += "  reference " + r.property + " of \"" + r.entity.name + "\" to another kind" +
                   into + ": not named\n";
        if (got == r.target) continue;
        // The object an integer one names is one the file has no place for,
        // which the export names: the file's integer names none.
        const std::size_t bar = r.target.find('|');
        if (r.integer && got.empty() && bar != std::string::npos &&
            NamedTogether(exportLog,
                          r.target.substr(bar + 1, r.target.rfind('|') - bar - 1) + " " +
                              r.target.substr(r.target.rfind('|') + 1) + " is not written",
                          ""))
          continue;
        // A reference the import could not follow is named with its object
        // and property.
        if (got != r.target && r.integer && NamedTogether(hostLog, r.entity.name, r.property) &&
            got.empty())
          continue;
        wrong += "  " + std::string(r.integer ? "integer reference " : "reference ") + r.property +
                 " of " + KindOf(r.entity) + " \"" + r.entity.name + "\"" + into + ": want " +
                 r.target + ", got " + (got.empty() ? std::string("none") : got) + "\n";
      }
    }
    inFiles += inFile;
    compares += compared;
  }
  // (A solution of an axisymmetric model or of a cooling channel takes no
  // shell, beam or solid: its file carries few of the values.)
  EXPECT_GT(inFiles, 50 * static_cast<int>(files.size()))
      << "the files carry few of the state's values";
  EXPECT_GT(compares, 100 * static_cast<int>(files.size())) << "few values compared";
  EXPECT_TRUE(wrong.empty()) << "values that arrive other than they were given:\n" << wrong;
  // Values of objects the file writes that it leaves out without a word, and
  // not by an option of their object.
  EXPECT_TRUE(unsaid.empty()) << "values the export leaves out without a word:\n" << unsaid;
}

INSTANTIATE_TEST_SUITE_P(EveryForm, ConservationStateTest, ::testing::ValuesIn(Groups()),
                         GroupName);

}  // namespace
