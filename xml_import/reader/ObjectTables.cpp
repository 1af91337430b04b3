/*
 * Describes the loads, constraints, simulation objects and modeling objects of a solution file as
 * data: an element name has a constructor, a model collection, a list of reads and, where a type
 * text divides it further, kinds. FindObjectSpec finds a row by category and element name,
 * ObjectPaths joins document paths to rows, and a builder runs the row's steps in list order, so a
 * later step can write over an earlier one. The constants are built from top to bottom, which is
 * why shared lists stand above their tables; modeling objects and paths are built on first use.
 */
#include "xml_import/reader/ObjectTables.h"

#include "import_model/model/TypedEntities.h"
#include "xml_import/reader/ReadContext.h"

namespace BrennVorn {
namespace xmlobjects {

namespace {

// Gives the tables a plain function pointer for a constructor: &Make<HeatFlux> fits the same make
// member as &Make<HeatLoad>. The result comes back as a HostEntity by value, so whatever T would
// hold beyond that is lost on return; what tells the classes apart later has to be in the
// HostEntity itself, such as its neutral name.
template <typename T>
HostEntity Make(int id, const std::string& name) {
  return T(id, name);
}

// Value-type codes.
constexpr int I = xmlimport::ValueCodes::kInteger;
// These short names keep a table row on one line. A code with no case of its own in RunObjectStep
// goes from there to SetTypedProperty, so the code in a row decides how the property's text is
// read.
constexpr int B = xmlimport::ValueCodes::kBool;
constexpr int D = xmlimport::ValueCodes::kDouble;
constexpr int F = xmlimport::ValueCodes::kField;
constexpr int V = xmlimport::ValueCodes::kVector;
constexpr int A = xmlimport::ValueCodes::kAxis;
constexpr int T = xmlimport::ValueCodes::kTable;
constexpr int IA = xmlimport::ValueCodes::kIntArray;
constexpr int DA = xmlimport::ValueCodes::kDoubleArray;
constexpr int M = xmlimport::ValueCodes::kMaterialId;
constexpr int MO = xmlimport::ValueCodes::kModelingObjectId;
constexpr int DT19 = xmlimport::ValueCodes::kDateTime;
// Written as a number and not taken from ValueCodes. Like the codes above it passes through the
// default branch of RunObjectStep, so it must differ from the codes that have a case there. The
// solar reads use it for the Earth's start, final and local solar times, and DT19 for "Earth
// Date".
constexpr int DT20 = 20;

using Steps = std::vector<Step>;

// Appends the steps of b to a.
Steps operator+(Steps a, const Steps& b) {
  // a is a copy, so the constants being added stay as they are. Steps run in the order they are
  // joined, and a name present on both sides is read twice. An operand written in place must be
  // spelled Steps{...}, because a bare braced list cannot stand beside an operator.
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// BuildObject looks two of these names up again once the steps have run: "Control Heater" among
// the bools and "Thermostat" among the references. With the first renamed its check would no
// longer take place; with the second renamed, a heater that does name a thermostat would be
// reported as naming none.
const Steps kHeaterControl = {{"Control Heater", B},
                              {"Thermostat", MO},
                              {"Specify Layer to Apply to", B},
                              {"Apply to", I},
                              {"Layer Number", I}};
// The layer settings on their own, for override sets and Joule heating, which have no heater
// control. The Temperature constraint and kHeaterControl spell the same three reads out, so a
// change to the layer settings has to be made in those places too.
const Steps kLayerReads = {{"Specify Layer to Apply to", B}, {"Apply to", I}, {"Layer Number", I}};

// ---------------------------------------------------------------------------
// Loads and constraints

const ObjectSpec kThermalLoad = {
    "ThermalLoad",
    &Make<HeatLoad>,
    &HostModel::heatLoads,
    nullptr,
    {},
    {
        {"Heat Load", nullptr, Steps{{"Heat Load", F, 27}, {"Per Element", kPerElement}} + kHeaterControl,
         &Make<HeatLoad>, &HostModel::heatLoads},
        {"Heat Flux", nullptr, Steps{{"Heat Flux", F, 19}} + kHeaterControl, &Make<HeatFlux>,
         &HostModel::heatFluxes},
        {"Heat Generation", nullptr, Steps{{"Heat Generation", F, 31}} + kHeaterControl,
         &Make<HeatGeneration>,
         &HostModel::heatGenerations},
    },
    "Warning: thermal load %s has unknown type %s; not imported\n"};

// Used by "Free Convection to Environment" and, through WithAliases, by "Free Convection". The
// free column of kConvectionCouplingReads has nearly the same names, but there "Multiplier" is a
// field, the fluid temperature is absent and "Coupling Resolution" is added, so neither list can
// stand in for the other.
const Steps kFreeConvectionReads = {
    {"Correlation", I},
    {"Convect from", I},
    {"Inclined Plate Characteristic Information", I},
    {"Horizontal Plate Characteristic Information", I},
    {"Multiplier", D},
    {"Characteristic Length", D},
    {"Normal Vector", V},
    {"Horizontal Plate Width", D},
    {"Horizontal Plate Length", D},
    {"Horizontal Plate Diameter", D},
    {"Horizontal Plate Area", D},
    {"Horizontal Plate Perimeter", D},
    {"Sphere Diameter", D},
    {"Cylinder Diameter", D},
    {"Cylinder Length", D},
    {"Axis Orientation", V},
    {"Parallel Plate Channel Length", D},
    {"Parallel Plate Channel Space Between Plates", D},
    {"Parallel Plate Channel Normal Vector", V},
    {"Fluid Material", I},
    {"Select Fluid", M},
    {"Fluid Temperature Type", I},
    {"Fluid Temperature", D},
};

// Gives the alias rows (empty steps, no make) the steps, class and set of the row
// whose type text is named by the alias's position: n-th alias -> n-th row.
std::vector<Kind> WithAliases(std::vector<Kind> kinds, std::size_t rows) {
  // With 6 kinds and 3 rows, i runs over 3, 4 and 5 and takes from 0, 1 and 2: "Forced Convection"
  // at 5 gets the contents of "Forced Convection to Environment" at 2. The second test ends the
  // loop once the rows are used up, so surplus aliases would stay empty. Pairing goes by place
  // alone; a row moved without its alias would give the alias the wrong class.
  for (std::size_t i = rows; i < kinds.size() && i - rows < rows; ++i) {
    const Kind& row = kinds[i - rows];
    // The type text is left out of the copying, since it is the one thing in which an alias
    // differs from its row.
    kinds[i].keyword = row.keyword;
    kinds[i].steps = row.steps;
    kinds[i].make = row.make;
    kinds[i].set = row.set;
  }
  return kinds;
}

// A row holds the element name, constructor, collection, neutral name or null, common steps, kinds
// and the message for an unknown type. Rows with no kinds take whatever type text the file has.
// Seven elements share the InitialTemperature class and the initialConditions collection and are
// told apart by their neutral names. Since BuildObject looks for a repeated id within the
// collection, an InitialPressure with the id of an earlier InitialHumidity is left out.
const ObjectSpec kConstraints[] = {
    {"Temperature",
     &Make<TemperatureConstraint>,
     &HostModel::temperatures,
     nullptr,
     {{"Option", I},
      {"Temperature", F},
      {"Temperature File", xmlimport::ValueCodes::kString},
      {"Results Directory", xmlimport::ValueCodes::kString},
      {"Specify Layer to Apply to", B},
      {"Apply to", I},
      {"Layer Number", I}},
     {}},
    {"InitialTemperature",
     &Make<InitialTemperature>,
     &HostModel::initialConditions,
     "Initial Temperature",
     {{"Temperature", D}},
     {}},
    {"SERadiation",
     &Make<SimpleEnvironmentRadiation>,
     &HostModel::simpleRadiations,
     nullptr,
     {{"Emissivity", I},
      {"Emissivity Value", D},
      {"View Factor", D},
      {"Temperature Type", I},
      {"Temperature", F}},
     {}},
    {"Convection",
     &Make<ConvectionConstraint>,
     &HostModel::convections,
     nullptr,
     {},
     WithAliases(
         {
             {"Convection to Environment",
              nullptr,
              {{"Specify", kConvectionSpecify},
               {"Convection Coefficient", F, 20},
               {"Convection Parameter", D},
               {"Exponent", D},
               {"Environment Temperature Type", I},
               {"Environment Temperature", F},
               // The own values of the fields, which their values per
               // location are written over.
               {"Convection Distribution Field", F, 20},
               {"Temperature Distribution Field", F}},
              &Make<ConvectionConstraint>,
              &HostModel::convections},
             {"Free Convection to Environment", nullptr, kFreeConvectionReads,
              &Make<FreeConvection>, &HostModel::freeConvections},
             {"Forced Convection to Environment",
              nullptr,
              {{"Correlation", I},
               {"Convect from", I},
               {"Multiplier", D},
               {"Characteristic Length", D},
               {"Sphere Diameter", D},
               {"Cylinder Diameter", D},
               {"Fluid Material", I},
               {"Select Fluid", M},
               {"Fluid Velocity", D},
               {"Fluid Temperature Type", I},
               {"Fluid Temperature", D}},
              &Make<ForcedConvection>,
              &HostModel::forcedConvections},
             // The type texts that the solver input writer gives these kinds.
             {"Convection", nullptr, {}, nullptr, nullptr},
             {"Free Convection", nullptr, {}, nullptr, nullptr},
             {"Forced Convection", nullptr, {}, nullptr, nullptr},
         },
         3),
     "Warning: convection %s has unknown type %s; not imported\n"},
    {"Initial3DFlow",
     &Make<Initial3DFlowConditions>,
     &HostModel::initialFlows,
     nullptr,
     {{"Initial Temperature and Pressure", I},
      {"Initial Temperature", D},
      {"Initial Absolute Pressure", D},
      {"Initial Velocity", I},
      {"X Component", D},
      {"Y Component", D},
      {"Z Component", D},
      {"Initial Humidity", I},
      {"Humidity", I},
      {"Relative Humidity", D},
      {"Water Vapor to Dry Air Mass Ratio", D},
      {"Initial Scalar", I},
      {"Scalar List", IA},
      {"Scalar to Mixture Mass Fractions", DA}},
     {}},
    {"InitialPressure",
     &Make<InitialTemperature>,
     &HostModel::initialConditions,
     "Initial Fluid Pressure",
     {{"Pressure", D}},
     {}},
    {"InitialVelocity",
     &Make<InitialTemperature>,
     &HostModel::initialConditions,
     "Initial Fluid Velocity",
     {{"X Component", D}, {"Y Component", D}, {"Z Component", D}},
     {}},
    {"InitialTurbulence",
     &Make<InitialTemperature>,
     &HostModel::initialConditions,
     "Initial Fluid Turbulence",
     {{"Turbulence Characteristics", I},
      {"Turbulent Intensity", D},
      {"Eddy Length", D},
      {"Dissipation Rate", D},
      {"Turbulence Dissipation Rate", D},
      {"Turbulent Kinetic Energy", D}},
     {}},
    {"InitialHumidity",
     &Make<InitialTemperature>,
     &HostModel::initialConditions,
     "Initial Humidity",
     {{"Humidity", I}, {"Relative Humidity", D}, {"Water Vapor to Dry Air Mass Ratio", D}},
     {}},
    {"InitialScalar",
     &Make<InitialTemperature>,
     &HostModel::initialConditions,
     "Initial Scalar",
     {{"Select Scalar", I}, {"Scalar to Mixture Mass Fraction", D}},
     {}},
    {"InitialWaterContent",
     &Make<InitialTemperature>,
     &HostModel::initialConditions,
     "Initial Water Content",
     {{"Water Content Top", I},
      {"Film Thickness Top", D},
      {"Total Mass Top", D},
      {"Surface Density Top", D},
      {"Water Content Bottom", I},
      {"Film Thickness Bottom", D},
      {"Total Mass Bottom", D},
      {"Surface Density Bottom", D}},
     {}},
};

// ---------------------------------------------------------------------------
// Simulation objects

// A read shared by several kinds of one object: mask holds 'x' at the position of
// each kind that performs it.
struct SharedRead {
  // When two kinds read one name differently, the table has two rows for it: "Pressure Value" is D
  // for an inlet and F for an opening.
  Step step;
  // One character per kind, in the order given above the table. It needs at least as many
  // characters as there are kinds, because Column takes mask[column] without asking for the
  // length; a character other than 'x' means that the kind does not read the property.
  const char* mask;
};

// Turns one column of such a table into the step list of one kind, keeping the order of the rows.
// For "Heat Generated by Fan", masked "x.x..", columns 0 and 2 get the step and 1, 3 and 4 do not.
// Order counts for the recirculation loop, where "Turbulence Characteristics Options" appears
// twice: first converted from "Turbulence Characteristics", then read under its own name, so that
// a value given directly comes last.
Steps Column(const std::vector<SharedRead>& rows, std::size_t column) {
  Steps steps;
  for (const SharedRead& row : rows)
    if (row.mask[column] == 'x') steps.push_back(row.step);
  return steps;
}

// Inlet, Outlet, Internal Fan, Recirculation Loop, Opening.
const std::vector<SharedRead> kFlowBcReads = {
    {{"Mode", I}, "xxxx."},
    {{"Velocity", F}, "xxx.."},
    {{"Return Velocity", F}, "...x."},
    {{"Mass Flow", F}, "xxxx."},
    {{"Volume Flow", F}, "xxx.."},
    {{"Return Volume Flow", F}, "...x."},
    {{"Pressure Rise", F}, "xx..."},
    // A fan curve's values are pressures (unit kind 12), by the flow of its axis;
    // a single number (as the host holds a fan of one pressure rise, and our
    // export writes it) is that pressure.
    {{"Fan Curve", F}, "xxxx."},
    {{"Inlet Conditions", I}, "x...x"},
    {{"Pressure", I}, "x...x"},
    {{"Pressure Value", D}, "x...."},
    {{"Pressure Value", F}, "....x"},
    {{"Scalar", I}, "x...x"},
    {{"Scalar List", IA}, "x...x"},
    {{"Scalar to Mixture Mass Fractions", DA}, "x...x"},
    {{"Head Loss", I}, "xxx.x"},
    {{"Heat Generated by Fan", D, 27}, "x.x.."},
    {{"Alignment", I}, "x.xxx"},
    {{"Orientation Vector", V}, "..x.."},
    {{"Swirl", I}, "x.xx."},
    {{"Rotation Axis", A}, "x.xx."},
    {{"Normal to Tangential Velocity Angle", D, 7}, "x.xx."},
    {{"Rotation Velocity", D, 24}, "x.xx."},
    {{"Alignment Vector", V}, "x.xx."},
    {{"Flow Direction Vector", V}, "....x"},
    {{"Turbulence Characteristics Options", kTurbulenceOptions}, "...x."},
    {{"Turbulence Characteristics Options", I}, "...x."},
    {{"Turbulence Intensity", D}, "...x."},
    {{"Eddy Length", D}, "...x."},
    {{"Turbulent Kinetic Energy", D}, "...x."},
    {{"Dissipation Rate", D}, "...x."},
    {{"Turbulence Dissipation Rate", D}, "...x."},
    {{"Flow Return Head Loss", I}, "...x."},
    {{"Flow Extract Head Loss", I}, "...x."},
    {{"Heat Exchange Type", I}, "...x."},
    {{"Temperature Change", D}, "...x."},
    {{"Heat Gain or Loss", D, 27}, "...x."},
    {{"Heat Transfer Coefficient", D, 20}, "...x."},
    {{"Convecting Area", D}, "...x."},
    {{"Temperature", D}, "...x."},
    {{"Controller Type", I}, "xxxx."},
    {{"Thermostat", I}, "xxxx."},
    {{"Fan Speed Controller", I}, "xxxx."},
    {{"Nominal Fan Speed", D, 7}, "xxxx."},
};

// Solid Blockage, Porous Blockage, Porous Blockage Isotropic, Orthotropic.
const std::vector<SharedRead> kBlockageReads = {
    {{"Convection Properties", I}, "x..."},
    {{"Height", D}, "x..."},
    {{"Slip Wall", B}, "x..."},
    {{"Use Wall Function", B}, "x..."},
    {{"Roughness", kRoughness, 2, "Slip Wall"}, "x..."},
    {{"Type of Fluid Porosity", I}, ".x.."},
    {{"Specify Method", I}, "..x."},
    {{"Flow is Laminar in Blockage", B}, "..xx"},
    {{"Orientation", I}, ".x.x"},
    {{"Orientation CSYS", kLocalSystem, 0, nullptr}, ".x.x"},
    {{"Isotropic Inertial Resistance", B}, ".xx."},
    {{"Loss Coefficient per Length", D}, ".xx."},
    {{"Orthotropic Inertial Resistance", B}, ".x.x"},
    {{"X Loss Coefficient per Length", D}, ".x.x"},
    {{"Y Loss Coefficient per Length", D}, ".x.x"},
    {{"Z Loss Coefficient per Length", D}, ".x.x"},
    {{"Isotropic Permeability", B}, ".xx."},
    {{"Permeability Value", D}, ".xx."},
    {{"Orthotropic Permeability", B}, ".x.x"},
    {{"X Permeability Value", D}, ".x.x"},
    {{"Y Permeability Value", D}, ".x.x"},
    {{"Z Permeability Value", D}, ".x.x"},
    {{"Pressure Drop", F}, "..x."},
    {{"Blockage Length", D}, "..x."},
    {{"Diameter of Sphere", D}, "..x."},
    {{"Void Fraction Packed", D}, "..x."},
    {{"Diameter of Fiber", D}, "..x."},
    {{"Void Fraction Fibrous", D}, "..x."},
};

// Forced, Free, Across Gap.
const std::vector<SharedRead> kConvectionCouplingReads = {
    {{"Type", I}, "x.."},
    {{"Heat Transfer Coefficient", F, 20}, "x.."},
    {{"Fluid Material", I}, ".xx"},
    {{"Select Fluid", M}, ".xx"},
    {{"Type Option", kTypeOption}, "..x"},
    {{"Correlation", I}, ".x."},
    {{"Convect from", I}, ".x."},
    {{"Inclined Plate Characteristic Information", I}, ".x."},
    {{"Horizontal Plate Characteristic Information", I}, ".x."},
    {{"Characteristic Information", I}, "..x"},
    {{"Length", D}, "..x"},
    {{"Spacing Between Plates", D}, "..x"},
    {{"Convecting Plate Normal Vector", V}, "..x"},
    {{"Characteristic Information Horizontal", I}, "..x"},
    {{"Length Horizontal", D}, "..x"},
    {{"Spacing Between Plates Horizontal", D}, "..x"},
    {{"Multiplier", F}, "xxx"},
    {{"Characteristic Length", D}, ".x."},
    {{"Normal Vector", V}, ".x."},
    {{"Horizontal Plate Width", D}, ".x."},
    {{"Horizontal Plate Length", D}, ".x."},
    {{"Horizontal Plate Diameter", D}, ".x."},
    {{"Horizontal Plate Area", D}, ".x."},
    {{"Horizontal Plate Perimeter", D}, ".x."},
    {{"Sphere Diameter", D}, ".x."},
    {{"Cylinder Diameter", D}, ".x."},
    {{"Cylinder Length", D}, ".x."},
    {{"Axis Orientation", V}, ".x."},
    {{"Parallel Plate Channel Length", D}, ".x."},
    {{"Parallel Plate Channel Space Between Plates", D}, ".x."},
    {{"Parallel Plate Channel Normal Vector", V}, ".x."},
    {{"Outer Sphere Diameter", D}, "..x"},
    {{"Inner Sphere Diameter", D}, "..x"},
    {{"Outer Cylinder Diameter", D}, "..x"},
    {{"Inner Cylinder Diameter", D}, "..x"},
    {{"Coupling Resolution", I}, "xxx"},
};

// The slip flags of both sides are read here as plain bools. The roughness or friction steps that
// kSimulationObjects adds behind this list write the same flags for version "5" files, so the list
// has to stay the left operand; the other way round, the plain read would come last and could undo
// the converted flag.
const Steps kEmbeddedSurfaceReads = {
    {"Top Surface Convection Properties", I},
    {"Top Surface Sand Grain Height", D},
    {"Bottom Surface Convection Properties", I},
    {"Bottom Surface Sand Grain Height", D},
    {"Top Surface Slip Wall", B},
    {"Top Surface Use Wall Function", B},
    {"Bottom Surface Slip Wall", B},
    {"Bottom Surface Use Wall Function", B},
};
// The same arrangement for a surface with one side: "Slip Wall" is read first and may be replaced
// by the appended "Roughness" or "Wall Friction" step. The number that stands for slip is given in
// those steps, 2 for roughness and 3 for wall friction.
const Steps kBoundarySurfaceReads = {
    {"Convection Properties", I}, {"Height", D}, {"Slip Wall", B}, {"Use Wall Function", B}};

// How a coupling finds the elements of its two sides that face each other.
const Steps kOverlapReads = {{"Coupling Resolution", I},
                             {"Only Connect Overlapping Elements", B},
                             {"Overlap Projection Direction", I}};

// What both radiation couplings read. The gap kind puts kOverlapReads in front of it; the
// object-to-object kind takes it as it is and so has no overlap settings or coupling resolution.
const Steps kRadiationCouplingCommon = {
    {"Specify", I}, {"Gray Body View Factor", D}, {"ScriptF (E*Gray Body View Factor)", D}};

// Shared by the advanced set and the catch-all kind behind it. The two read the same five
// properties and differ in class and collection, so a property added here reaches both.
const Steps kDeactivationReads = {{"Eliminate from Solution", B},
                                  {"Eliminate from 3D Flow Solution", B},
                                  {"Do not Convect", B},
                                  {"Deactivate Radiation", B},
                                  {"Radiation Option", I}};

// Both radiation kinds read these. "Enclosure Radiation" adds its shadowing flag behind them and
// "All Radiation" the flag for faces of solid elements. The latter also has kAllElements in front,
// which puts a selection on the object whether or not the file gives one.
const Steps kRadiationReads = {{"Include Radiative Environment", B},
                               {"Calculation Method", I},
                               {"Hemicube Element Subdivision", I},
                               {"View Factor Accuracy", I},
                               {"Deterministic Element Subdivision", I},
                               {"Criterion Value", D},
                               {"Monte Carlo Settings", I}};

// "Orbit and Attitude Parameters" and "Monte Carlo Settings" are read as integers and not with the
// modeling object code. What such an integer names depends on the collection of the object being
// built, which BuildObject sets in ownerSet_ while the steps run.
const Steps kOrbitalHeatingReads = {{"Orbit and Attitude Parameters", I},
                                    {"Calculation Method", I},
                                    {"Monte Carlo Settings", I},
                                    {"Element Subdivision", I}};

// The power and flux values are read wherever the file gives them; no choice is made here by "Heat
// Load Type". Power uses unit kind 27 and flux 19, the same numbers that kThermalLoad gives to
// "Heat Load" and "Heat Flux"; with the wrong number a value would be converted as another
// quantity.
const Steps kRadiativeHeatingReads = {
    {"Spectrum", I},
    {"Spectral Distribution Method", I},
    {"Source Temperature", F},
    // A single number (how a constant intensity is written) is read as well as a table.
    {"Intensity versus Wavelength", F},
    {"Heat Load Type", I},
    {"Power Value", F, 27},
    {"Power per Element Value", F, 27},
    {"Flux Value", F, 19},
    {"Calculation Method", I},
    {"Element Subdivision", I},
    {"Monte Carlo Settings", I},
    {"Type", I},
    {"Direction", V},
};

// Common reads of both solar heating specs. "Calculation Method", "Monte Carlo Settings" and
// "Element Subdivision" have no prefix, and the rest carry "Earth", which keeps them clear of the
// "Other" names that kSolarHeatingSpace adds to the same property bag. The latitude, position
// angles, declination and right ascension share unit kind 7.
const Steps kEarthSolarReads = {
    {"Earth Orientation Method", I},
    {"Earth Latitude", D, 7},
    {"Calculation Method", I},
    {"Monte Carlo Settings", I},
    {"Element Subdivision", I},
    {"Earth Aim Vector", V},
    {"Earth Aim at", I},
    {"Earth Align Vector", V},
    {"Earth Align with", I},
    {"Earth Day Segment", I},
    {"Earth Start Position", I},
    {"Earth Start Position Time", DT20},
    {"Earth Start Position Angle", D, 7},
    {"Earth Final Position", I},
    {"Earth Final Position Time", DT20},
    {"Earth Final Position Angle", D, 7},
    {"Earth Analysis Time at Start Position", D},
    {"Earth Number of Equal Angular Intervals", I},
    {"Earth Local Solar Time", DT20},
    {"Earth Solar Planet Vectors Coordinates", I},
    {"Earth Solar Planet Vectors Cartesian Field", T},
    {"Earth Solar Planet Vectors Spherical Field", T},
    {"Earth Time of Year", I},
    {"Earth Date", DT19},
    {"Earth Solar Declination", D, 7},
    {"Earth Day Number", D},
    {"Earth Sun Right Ascension", D, 7},
    {"Earth Account for Atmospheric Attenuation", B},
    {"Earth Flux Value", F, 19},
    {"Earth Apparent Solar Radiation", D, 19},
    {"Earth Atmospheric Extinction Coefficient", D},
    {"Earth Clearness Factor", D},
    {"Earth Diffuse Sky Radiation Factor", D},
    {"Earth Ground Surface Reflectance", D},
};

// Except for "Planet" the names start with "Other", so the list can be joined to kEarthSolarReads
// without a name being read twice. The calculation method and subdivision settings are not
// repeated, as the Earth list has them already. These are exactly the reads that the space variant
// has beyond plain solar heating.
const Steps kPlanetSolarReads = {
    {"Planet", I},
    {"Other Orientation Method", I},
    {"Other Latitude", D, 7},
    {"Other Aim Vector", V},
    {"Other Aim at", I},
    {"Other Align Vector", V},
    {"Other Align with", I},
    {"Other Day Segment", I},
    {"Other Start Angle from Midnight", D, 7},
    {"Other Final Angle from Midnight", D, 7},
    {"Other Analysis Time at Start Position", D},
    {"Other Number of Equal Angular Intervals", I},
    {"Other Angle from Midnight", D, 7},
    {"Other Solar Planet Vectors Coordinates", I},
    {"Other Solar Planet Vectors Cartesian Field", T},
    {"Other Solar Planet Vectors Spherical Field", T},
    {"Other Solar Declination", D, 7},
    {"Other Sun Right Ascension", D, 7},
    {"Other Account for Atmospheric Attenuation", B},
    {"Other Flux Value", F, 19},
    {"Other Apparent Solar Radiation", D, 19},
    {"Other Atmospheric Extinction Coefficient", D},
    {"Other Clearness Factor", D},
    {"Other Diffuse Sky Radiation Factor", D},
    {"Other Ground Surface Reflectance", D},
};

// The all-elements kinds of solar heating carry the all-elements selection only.
const Steps kAllElementsOnly = {{"", kAllElements}, {"", kDropSelections}};

// Has the element name and type texts of the "SolarHeating" row in kSimulationObjects, so it is
// kept out of the arrays that FindObjectSpec and ObjectSpecs go through: a search by name finds
// the plain row, and this one is reached through SolarHeatingSpaceSpec(). The kinds differ from
// the plain ones in their neutral names. The selected-elements kind has no steps because the
// common list already holds its reads.
const ObjectSpec kSolarHeatingSpace = {
    "SolarHeating",
    &Make<SolarHeatingSpace>,
    &HostModel::spaceSolarHeatings,
    nullptr,
    kEarthSolarReads + kPlanetSolarReads,
    {{"All Elements Solar Heating", "All Elements Solar Heating Space",
      Steps{{"Include Faces of Solid Elements", B}} + kAllElementsOnly},
     {"Selected Elements Solar Heating", "Selected Elements Solar Heating Space", {}}},
    "Error, solar heating space %s has unknown type %s\n"};

// Names such as "Temperature" and "Heat Load" are switches here, while other tables read the same
// names as values. The code belongs to the row and not to the name, so a step cannot be moved
// between tables on the strength of its name.
const Steps kReportPerElement = {
    {"Temperature", B},
    {"Heat Load", B},
    {"Cumulative Absorbed Heat", B},
    {"Capacitance", B},
    {"View Factors", B},
    {"Time Constant", B},
    {"Heat Balance", B},
    {"Phase Change Quality", B},
    {"Velocity", B},
    {"Total Pressure", B},
    {"Through Mass Flow", B},
    {"Duct Flow Temperature", B},
    {"Heat and Mass Balance", B},
    {"Apply Report to", I},
};
// The last step takes two properties of the file at once, the axes under its own name and the
// origin under the second one, and stores a single coordinate system reference under the first.
// The origin therefore needs no row of its own.
const Steps kReportPerRegion = {
    {"Temperature", B},
    {"Heat Load", B},
    {"Heat Flux", B},
    {"Physical Property", B},
    {"Orbital and Source View Factors", B},
    {"Phase Change Quality", B},
    {"Duct Flow", B},
    {"Velocity and Pressure", B},
    {"Velocity Gamma Values", B},
    {"Flow Temperature", B},
    {"Turbulent Data", B},
    {"Mass and Volume Flow", B},
    {"Report Data on Specified X-Y Plane", B},
    {"Convection to Fluid", B},
    {"Apply Report to", I},
    {"CSYS Defining X-Y Plane", kLocalSystem, 0, "CSYS Defining X-Y Origin"},
};

// In a kind the first text is what the file says and the second the neutral name, and they may
// differ: "Porous Blockage Isotropic" becomes "Porous Blockage - Isotropic". Kinds are tried from
// the top, so the rows with a null type in ThermalCoupling and DeactivationSet have to remain
// last; they also rule out an unknown type there, so those two specs need no message. A message
// given is a format filled with the object's name and then its type, so it must take these two
// strings in this order.
const ObjectSpec kSimulationObjects[] = {
    {"FlowBc",
     &Make<FlowBoundaryCondition>,
     &HostModel::flowBoundaryConditions,
     nullptr,
     {},
     {{"Inlet", "Inlet", Column(kFlowBcReads, 0)},
      {"Outlet", "Outlet", Column(kFlowBcReads, 1)},
      {"Internal Fan", "Internal Fan", Column(kFlowBcReads, 2)},
      {"Recirculation Loop", "Recirculation Loop", Column(kFlowBcReads, 3)},
      {"Opening", "Opening", Column(kFlowBcReads, 4)}},
     "Error, flow bc %s has unknown type %s \n"},
    {"SupersonicInlet",
     &Make<SupersonicInlet>,
     &HostModel::supersonicInlets,
     nullptr,
     {{"Mach Number", D},
      {"Inlet Conditions", I},
      {"Temperature", D},
      {"Pressure", D},
      {"Flow Direction", I},
      {"Direction Vector", V},
      {"Turbulence at Inlet", I},
      {"Turbulence Intensity", D},
      {"Eddy Length", D},
      {"Turbulent Kinetic Energy", D},
      {"Dissipation Rate", D},
      {"Turbulence Dissipation Rate", D}},
     {}},
    {"FlowSurface",
     &Make<FlowSurface>,
     &HostModel::flowSurfaces,
     nullptr,
     {{"Rotating Translating Surface in Shear", B},
      {"Motion Type", I},
      {"Rotation Axis", A},
      {"Rotation Rate", D, 24},
      {"Translation Vector", V},
      {"Translation Velocity", D}},
     {{"Embedded Flow Surface", "Embedded Flow Surface",
       kEmbeddedSurfaceReads +
           Steps{{"Top Surface Roughness", kRoughness, 2, "Top Surface Slip Wall"},
                 {"Bottom Surface Roughness", kRoughness, 2, "Bottom Surface Slip Wall"}}},
      {"Embedded Flow Surface with Obstructions", "Embedded Flow Surface with Obstructions",
       kEmbeddedSurfaceReads +
           Steps{{"Top Wall Friction", kRoughness, 3, "Top Surface Slip Wall"},
                 {"Bottom Wall Friction", kRoughness, 3, "Bottom Surface Slip Wall"}}},
      {"Boundary Flow Surface", "Boundary Flow Surface",
       kBoundarySurfaceReads + Steps{{"Roughness", kRoughness, 2, "Slip Wall"}}},
      {"Boundary Flow Surface with Obstructions", "Boundary Flow Surface with Obstructions",
       kBoundarySurfaceReads + Steps{{"Wall Friction", kRoughness, 3, "Slip Wall"}}}},
     "Error, flow surface %s has unknown type %s\n"},
    {"FlowBlockage",
     &Make<FlowBlockage>,
     &HostModel::flowBlockages,
     nullptr,
     {},
     {{"Solid Blockage", "Solid Blockage", Column(kBlockageReads, 0)},
      {"Porous Blockage", "Porous Blockage", Column(kBlockageReads, 1)},
      {"Porous Blockage Isotropic", "Porous Blockage - Isotropic", Column(kBlockageReads, 2)},
      {"Porous Blockage Orthotropic", "Porous Blockage - Orthotropic", Column(kBlockageReads, 3)}},
     "Error, flow blockage %s has unknown type %s\n"},
    {"Screen", &Make<Screen>, &HostModel::screens, nullptr, {{"Head Loss", I}}, {}},
    {"SymmetryPlane", &Make<SymmetryPlane>, &HostModel::symmetryPlanes, nullptr, {}, {}},
    {"RotatingFrame",
     &Make<FrameOfReference>,
     &HostModel::framesOfReference,
     "Rotating Frame of Reference",
     {{"Rotation Axis", A}, {"Rotation Rate", D, 24}},
     {}},
    {"TranslatingFrame",
     &Make<FrameOfReference>,
     &HostModel::framesOfReference,
     "Translating Frame of Reference",
     {{"Direction Option", I}, {"Direction Vector", V}, {"Velocity", D}},
     {}},
    {"ThermalCoupling",
     &Make<ThermalCoupling>,
     &HostModel::thermalCouplings,
     nullptr,
     {},
     {{"Gap Radiation Thermal Coupling", "Radiation Thermal Coupling",
       kOverlapReads + kRadiationCouplingCommon,
       &Make<RadiationThermalCoupling>, &HostModel::radiationCouplings},
      {"Object to Object Radiation Thermal Coupling", "Object Radiation Thermal Coupling",
       kRadiationCouplingCommon, &Make<RadiationThermalCoupling>, &HostModel::radiationCouplings},
      {nullptr,
       "Contact Thermal Coupling",
       {{"Type", I},
        {"Total Conductance", F, 32},
        {"Total Resistance", F, 34},
        {"Heat Transfer Coefficient", F, 20},
        {"Conductive Proportional to Distance", F, 21},
        {"Conductance per Length", F, 33},
        {"Coupling Resolution", I},
        {"Only Connect Overlapping Elements", B},
        {"Overlap Projection Direction", I}}}},
     nullptr},
    {"AdvancedThermalCoupling",
     &Make<AdvancedThermalCoupling>,
     &HostModel::advancedCouplings,
     nullptr,
     {},
     {{"Perfect Contact",
       "Perfect Contact",
       {{"Only Merge Overlapping Elements", B}, {"Overlap Projection Direction", I}}},
      {"1 Way",
       "1 Way",
       Steps{{"Type", I}, {"Total Conductance", F, 32}, {"Heat Transfer Coefficient", F, 20}} +
           kOverlapReads},
      {"User Function", "User Function", Steps{{"Correlation Number", I}} + kOverlapReads}},
     "Error, adv thermal coupling %s has unknown type %s\n"},
    {"ConvectionCoupling",
     &Make<ConvectionCoupling>,
     &HostModel::convectionCouplings,
     nullptr,
     {},
     {{"Forced Convection Coupling", "Forced Convection Coupling",
       Column(kConvectionCouplingReads, 0)},
      {"Free Convection Coupling", "Free Convection Coupling", Column(kConvectionCouplingReads, 1)},
      {"Across Gap Convection Coupling", "Across Gap Convection Coupling",
       Column(kConvectionCouplingReads, 2)}},
     "Error, convection coupling %s has unknown type %s\n"},
    {"InterfaceResistance",
     &Make<InterfaceResistance>,
     &HostModel::interfaceResistances,
     nullptr,
     {},
     {{"Surface Interface",
       "Surface Interface",
       {{"Type", I},
        {"Total Conductance", F, 32},
        {"Total Resistance", F, 34},
        {"Heat Transfer Coefficient", F, 20}}},
      {"Edge Interface",
       "Edge Interface",
       {{"Type", I},
        {"Total Conductance", F, 32},
        {"Total Resistance", F, 34},
        {"Conductance per Length", F, 33}}},
      {"Interface Between 2 Sets",
       "Interface Between 2 Sets",
       {{"Type", I},
        {"Total Conductance", F, 32},
        {"Total Resistance", F, 34},
        {"Conductance per Length", F, 33},
        {"Heat Transfer Coefficient", F, 20}}}},
     "Error, interface resistance %s has unknown type %s\n"},
    {"SurfaceSurfaceContact",
     &Make<SurfaceSurfaceContact>,
     &HostModel::surfaceContacts,
     "Manual Surface-to-Surface Thermal Contact",
     {{"Type", I},
      {"Account for", I},
      {"Heat Transfer Coefficient", D, 20},
      {"Radiation Option", I},
      {"Effective Emissivity", D},
      {"Coupling Resolution", I},
      {"Only Merge Overlapping Elements", B},
      {"Overlap Projection Direction Merge", I},
      {"Only Connect Overlapping Elements", B},
      {"Overlap Projection Direction Connect", I},
      {"", kContactRegions}},
     {}},
    {"Radiation",
     &Make<Radiation>,
     &HostModel::radiations,
     nullptr,
     {},
     {{"Enclosure Radiation", "Enclosure Radiation",
       kRadiationReads + Steps{{"Elements not Part of this Enclosure Can Shadow", B}}},
      {"All Radiation", "All Radiation",
       Steps{{"", kAllElements}} + kRadiationReads +
           Steps{{"Radiate from Faces of Solid Elements", B}}}},
     "Error, radiation %s has unknown type %s\n"},
    {"RadiativeElementSubdivision",
     &Make<RadiativeElementSubdivision>,
     &HostModel::elementSubdivisions,
     nullptr,
     {{"Element Subdivision", I}, {"Subdivision Value", I}},
     {}},
    {"OrbitalHeating",
     &Make<OrbitalHeating>,
     &HostModel::orbitalHeatings,
     nullptr,
     {},
     {{"All Elements Orbital Heating", "All Elements Orbital Heating",
       Steps{{"Illuminate faces of solid elements", B}} + kAllElementsOnly + kOrbitalHeatingReads},
      {"Selected Elements Orbital Heating", "Selected Elements Orbital Heating",
       kOrbitalHeatingReads}},
     "Error, orbital heating %s has unknown type %s\n"},
    {"SolarHeating",
     &Make<SolarHeating>,
     &HostModel::solarHeatings,
     nullptr,
     kEarthSolarReads,
     {{"All Elements Solar Heating", "All Elements Solar Heating",
       Steps{{"Include Faces of Solid Elements", B}} + kAllElementsOnly},
      {"Selected Elements Solar Heating", "Selected Elements Solar Heating", {}}},
     "Error, solar heating %s has unknown type %s\n"},
    {"RadiativeHeating",
     &Make<RadiativeHeating>,
     &HostModel::radiativeHeatings,
     nullptr,
     {},
     {{"All Elements Radiative Heating", "All Elements Radiative Heating",
       Steps{{"Include Faces of Solid Elements", B}} + kRadiativeHeatingReads},
      {"Selected Elements Radiative Heating", "Selected Elements Radiative Heating",
       kRadiativeHeatingReads}},
     "Error, radiative heating %s has unknown type %s\n"},
    {"Articulation", &Make<Articulation>, &HostModel::articulations, nullptr, {{"Joint", MO}}, {}},
    {"PeltierCooler",
     &Make<PeltierCooler>,
     &HostModel::peltierCoolers,
     nullptr,
     {{"Seebeck Coefficient", F},
      {"Electrical Resistivity", F},
      {"Thermal Conductivity", F, 21},
      {"Number of Couples", I},
      {"Geometric Factor", D},
      {"Electrical Boundary Condition", I},
      {"Voltage", F},
      {"Current", F}},
     {}},
    {"JouleHeating",
     &Make<JouleHeating>,
     &HostModel::jouleHeatings,
     nullptr,
     {},
     {{"Current", "Current", Steps{{"Current", I}, {"Value", F}} + kLayerReads},
      {"Voltage", "Voltage", Steps{{"Voltage", F}} + kLayerReads},
      {"Electrical Coupling",
       "Electrical Coupling",
       {{"Value Type", I},
        {"Resistance Value", F},
        {"Electrical Resistivity", F},
        {"Coupling Resolution", I},
        {"Only Connect Overlapping Elements", B}}}},
     "Error, joule heating %s has unknown type %s\n"},
    {"DuctBC",
     &Make<DuctFlowBoundaryCondition>,
     &HostModel::ductFlowConditions,
     nullptr,
     {},
     {{"Duct Fan/Pump",
       "Duct Fan/Pump",
       {{"Mode", I},
        {"Velocity", F},
        {"Volume Flow Rate", F},
        {"Mass Flow", F},
        {"Pressure Rise", F},
        {"Reverse Flow Direction", B}}},
      // The writer gives the opening's conditions as "External Temperature"
      // and "External Total Pressure - Gauge".
      {"Duct Opening",
       "Duct Opening",
       {{"External Conditions", I},
        {"External Temperature", I},
        {"External Total Pressure - Gauge", I},
        {"Pressure", F},
        {"Temperature Option", B},
        {"Temperature", F},
        {"Head Loss Control", B},
        {"Head Loss", I}}},
      {"Duct Pressure", "Duct Pressure", {{"Total Pressure", F}}},
      {"Duct Flow Properties",
       "Duct Flow Properties",
       {{"Wall Friction", I},
        {"Sand Grain Roughness Height", D},
        {"Flow Resistance Multiplier", F},
        {"Head Loss", I}}},
      {"Duct to 3D Flow Connection",
       "Duct to 3D Flow Connection",
       {{"Flow Condition at Interface", I}, {"Head Loss", D}}}},
     "Error, duct flow bc %s has unknown type %s\n"},
    {"DeactivationSet",
     &Make<DeactivationSet>,
     &HostModel::deactivationSets,
     nullptr,
     {},
     {{"Deactivation Set Advanced", nullptr, kDeactivationReads, &Make<AdvancedDeactivationSet>,
       &HostModel::advancedDeactivationSets},
      {nullptr, nullptr, kDeactivationReads}},
     nullptr},
    {"Report",
     &Make<Report>,
     &HostModel::reports,
     nullptr,
     {},
     {{"Per Element", "Report per Element", kReportPerElement},
      {"Per Region", "Report per Region", kReportPerRegion},
      {"Between Regions",
       "Report Between Regions",
       {{"Heat Flow", B},
        {"View Factors and RadKs", B},
        {"Pressure Drop", B},
        {"Spectral Attenuation", B},
        {"Apply Primary Region Report to", I},
        {"Apply Secondary Region Report to", I}}},
      {"Track During Flow Solve",
       "Report Track During Solve",
       {{"Number of Iterations between Outputs", I}}},
      {"Lift and Drag",
       "Report Lift and Drag",
       {{"Lift and Drag CSYS", kLocalSystem, 0, "Lift and Drag CSYS Origin"},
        {"Lift Axis", I},
        {"Drag Axis", I},
        {"Calculate Coefficients", B},
        {"Planiform or Projected Area", D},
        {"Length", D},
        {"Approach Velocity", D},
        {"Reference Density", D}}},
      {"Heat Maps", "Report Heat Maps", {{"Apply Report to", I}}}},
     "Error, report %s has unknown type %s\n"},
    {"SelectiveResults",
     &Make<SelectiveResults>,
     &HostModel::outputRequests,
     nullptr,
     {{"Flow Temperatures", B},
      {"Velocities", B},
      {"Velocities Adjusted", B},
      {"Vorticity", B},
      {"Static and Total Pressures", B},
      {"Local and Bulk Convection Coefficients", B},
      {"Turbulence Model Quantities", B},
      {"Fluid Densities", B},
      {"Shear Stresses", B},
      {"Roughness", B},
      {"Y+", B},
      {"Surface Pressures", B},
      {"Mass Fluxes", B},
      {"Convective Fluxes", B},
      {"Humidity and Scalars", B},
      {"PPD", B},
      {"PMV", B},
      {"Mach Numbers", B}},
     {}},
    {"Periodicity",
     &Make<Periodicity>,
     &HostModel::periodicities,
     nullptr,
     {},
     {{"Rotational Periodicity",
       "Rotational Periodicity",
       {{"Local Csys", kLocalSystem, 1, "Local Csys Origin"}}},
      {"Translational Periodicity",
       "Translational Periodicity",
       {{"Local Csys", kLocalSystem, 1, nullptr}}},
      {"Rotational Periodicity Element", "Rotational Periodicity Element", {{"Revolve Axis", A}}},
      {"Translational Periodicity Element",
       "Translational Periodicity Element",
       {{"Pressure Drop", I}, {"Pressure", D}}}},
     "Error, periodicity %s has unknown type %s\n"},
    {"ParticleInjection",
     &Make<ParticleInjection>,
     &HostModel::particleInjections,
     nullptr,
     {{"Mass and Size Options", B},
      {"Mass", D},
      {"Diameter", D},
      {"Drag", I},
      {"Drag Coefficient", D},
      {"Inflow Density Off", I},
      {"Number per Volume Off", D},
      {"Number per Seconds Off", D},
      {"Inflow Density On", I},
      {"Mass per Volume On", D},
      {"Mass per Seconds On", D},
      {"Number per Volume On", D},
      {"Number per Seconds On", D},
      {"Injection Velocity On", I},
      {"Initial Velocity On", D}},
     {}},
};

// The joint kind puts its "Flow Direction Vector" in front of this list and the disjoint kind uses
// it unchanged, so a read added here reaches both.
const Steps kMixingPlaneTail = {
    {"Averaging Method", I}, {"Radius Axis", A}, {"Vector Vector", V}, {"Number of Segments", I}};
// One list for both mixing plane elements: the kind follows from the type text, not from the
// element name, so a MixingPlaneJoint element that carries the disjoint type text is built as the
// disjoint kind.
const std::vector<Kind> kMixingPlaneKinds = {
    {"Mixing Plane with Joint Mesh Interface", "3D Flow Mixing Plane Joint",
     Steps{{"Flow Direction Vector", V}} + kMixingPlaneTail},
    {"Mixing Plane with Disjoint Mesh Interface", "3D Flow Mixing Plane Disjoint",
     kMixingPlaneTail},
};
// Two kinds read a property called "Thermal Conductivity", one as a field and the other through
// kOrthoConductivity as three components or a table, so the type text decides how the same name is
// understood. The first four kinds can be limited to a layer; "Emissivity" and "Solar
// Absorptivity" have "Apply Override Set to" instead.
const std::vector<Kind> kOverrideKinds = {
    {"Thermal Conductivity", "Override Thermal Conductivity",
     Steps{{"Thermal Conductivity", F, 21}} + kLayerReads},
    {"Orthotropic Thermal Conductivity", "Override Thermal Orthotropic Conductivity",
     Steps{{"Thermal Conductivity", kOrthoConductivity, 21}} + kLayerReads},
    {"Specific Heat", "Override Thermal Specific Heat",
     Steps{{"Specific Heat", F, 23}} + kLayerReads},
    {"Electrical Resistivity", "Override Thermal Electrical Resistivity",
     Steps{{"Electrical Resistivity", F}} + kLayerReads},
    {"Emissivity",
     "Override Thermal Emissivity",
     {{"Emissivity", F}, {"Apply Override Set to", I}}},
    {"Solar Absorptivity",
     "Override Thermal Solar Absorptivity",
     {{"Solar Absorptivity", F}, {"Apply Override Set to", I}}},
};

// Within each of the two groups the rows differ in nothing but the element name. Two feed
// mixingPlanes and six feed overrideSets, and BuildObject refuses a repeated id per collection, so
// two override elements with one id clash even when their element names differ. FindObjectSpec
// comes here after kSimulationObjects, so a name present in both arrays would be answered from the
// other one.
const ObjectSpec kSharedSimulationObjects[] = {
    {"MixingPlaneJoint",
     &Make<MixingPlane>,
     &HostModel::mixingPlanes,
     nullptr,
     {},
     kMixingPlaneKinds,
     "Error, mixing plane %s has unknown type %s\n"},
    {"MixingPlaneDisjoint",
     &Make<MixingPlane>,
     &HostModel::mixingPlanes,
     nullptr,
     {},
     kMixingPlaneKinds,
     "Error, mixing plane %s has unknown type %s\n"},
    {"OverrideSetThermalConductivity",
     &Make<OverrideSet>,
     &HostModel::overrideSets,
     nullptr,
     {},
     kOverrideKinds,
     "Error, override set %s has unknown type %s\n"},
    {"OverrideSetOrthotropicThermalConductivity",
     &Make<OverrideSet>,
     &HostModel::overrideSets,
     nullptr,
     {},
     kOverrideKinds,
     "Error, override set %s has unknown type %s\n"},
    {"OverrideSetSpecificHeat",
     &Make<OverrideSet>,
     &HostModel::overrideSets,
     nullptr,
     {},
     kOverrideKinds,
     "Error, override set %s has unknown type %s\n"},
    {"OverrideSetElectricalResistivity",
     &Make<OverrideSet>,
     &HostModel::overrideSets,
     nullptr,
     {},
     kOverrideKinds,
     "Error, override set %s has unknown type %s\n"},
    {"OverrideSetEmissivity",
     &Make<OverrideSet>,
     &HostModel::overrideSets,
     nullptr,
     {},
     kOverrideKinds,
     "Error, override set %s has unknown type %s\n"},
    {"OverrideSetSolarAbsorptivity",
     &Make<OverrideSet>,
     &HostModel::overrideSets,
     nullptr,
     {},
     kOverrideKinds,
     "Error, override set %s has unknown type %s\n"},
};

// ---------------------------------------------------------------------------
// Modeling objects

constexpr int S = xmlimport::ValueCodes::kString;
// For properties that name an element set, such as a thermostat's "Sensor"; MO is for those that
// name another modeling object.
constexpr int ES = xmlimport::ValueCodes::kElementSetId;

const Steps kGenericNumbered = {
    {"Real 1", D},    {"Real 2", D},    {"Real 3", D},    {"Real 4", D},
    {"Real 5", D},    {"Real 6", D},    {"Real 7", D},    {"Real 8", D},
    {"Integer 1", I}, {"Integer 2", I}, {"Integer 3", I}, {"Integer 4", I},
    {"Integer 5", I}, {"Integer 6", I}, {"Integer 7", I}, {"Integer 8", I},
};

// Built at the first call and kept until the program ends. The rows are put in a local vector,
// marked in one loop and constant from then on. Since the vector is not touched again, pointers to
// its elements, as FindObjectSpec returns them, stay valid.
const std::vector<ObjectSpec>& ModelingObjects() {
  static const std::vector<ObjectSpec> kSpecs = [] {
    // The rows leave out the kinds, so a modeling object is built whatever its type text is. Some
    // steps do more than their row shows. In NonNewtonianFluid the "Consistency Index" step also
    // reads "Plastic Viscosity" and "Herschel Power Law Index". Layer keeps its orientation under
    // the lower-case name "material orientation". ExternalCondition stores "Turbulence
    // Characteristics" as "Turbulence Characteristics Options" and then reads that name directly,
    // so the order matters when a file gives both.
    std::vector<ObjectSpec> specs = {
        {"Thermostat",
         &Make<Thermostat>,
         &HostModel::thermostats,
         nullptr,
         {{"Sensor", ES}, {"Cut-in Temperature", D}, {"Cut-off Temperature", D}}},
        {"HeadLoss",
         &Make<HeadLoss>,
         &HostModel::headLosses,
         nullptr,
         {{"Type", I},
          {"Proportional to", I},
          {"Head Loss Coefficient", D},
          {"Pressure Drop to Velocity Ratio", D},
          {"Orifice Geometry", I},
          {"Edge Radius", D},
          {"Plate Thickness", D},
          {"Orifice Hydraulic Diameter", D},
          {"Free Area Ratio", D},
          {"Computed Head Loss Coefficient", D}}},
        {"ExternalCondition",
         &Make<ExternalConditions>,
         &HostModel::externalConditions,
         nullptr,
         {{"Temperature Option", I},
          {"Temperature Value", F},
          {"Humidity", I},
          {"Relative Humidity", D},
          {"Water Vapor to Dry Air Mass Ratio", D},
          {"Turbulence Characteristics", kTurbulenceOptionsBinary},
          {"Turbulence Characteristics Options", I},
          {"Turbulence Intensity", D},
          {"Eddy Length", D},
          {"Turbulent Kinetic Energy", D},
          {"Dissipation Rate", D},
          {"Turbulence Dissipation Rate", D}}},
        {"ConvectionProperty",
         &Make<ConvectionProperties>,
         &HostModel::convectionProperties,
         nullptr,
         {{"Heat Transfer Coefficient", I},
          {"Bulk Heat Transfer Coefficient", D, 20},
          {"Thermal Turbulence Wall Function", I},
          {"Use Heat Transfer Coefficient Multiplier", B},
          {"Multiplier", D}}},
        {"Ablation-Charring",
         &Make<AblationCharring>,
         &HostModel::ablationCharrings,
         nullptr,
         {{"ablation material", M},
          {"Transforms at Ablation Temperature", B},
          {"transformed material", M}}},
        {"FanSpeedController",
         &Make<FanSpeedController>,
         &HostModel::fanControllers,
         nullptr,
         {{"Temperature Sensor", ES}, {"Speed versus Temperature Table", F, 24}}},
        {"ActiveHeaterController",
         &Make<ActiveHeaterController>,
         &HostModel::heaterControllers,
         nullptr,
         {{"Temperature Sensor", ES},
          {"Type", I},
          {"Cut-in Temperature", D},
          {"Cut-off Temperature", D},
          {"Set Point Temperature", D},
          {"Gain", D},
          {"Integral Term Constant", D},
          {"Derivative Term Constant", D},
          {"Bias", D}}},
        {"AdvancedParameter",
         &Make<AdvancedParameters>,
         &HostModel::advancedParameters,
         nullptr,
         {{"Parameter Name", S},
          {"Parameter Type", I},
          {"Integer Parameter Value", I},
          {"Real Parameter Value", D},
          {"Parameter Card", S}}},
        {"ArticulationJoint",
         &Make<ArticulationJoint>,
         &HostModel::articulationJoints,
         nullptr,
         {{"Type", I},
          {"Rotational Rate", F, 24},
          {"Translation Speed", F},
          {"Rotation Axis", A},
          {"Translation Vector", V},
          {"Select Joint", MO}}},
        {"DuctHeadLoss",
         &Make<DuctHeadLoss>,
         &HostModel::ductHeadLosses,
         nullptr,
         {{"Type", I},
          {"Smaller Diameter", D},
          {"Larger Diameter", D},
          {"Cone Angle", D, 7},
          {"Head Loss Coefficient", D}}},
        {"GenericEntity", &Make<GenericEntity>, &HostModel::genericEntities, nullptr,
         Steps{{"Entity Type", I},
               {"Element Set 1", B},
               {"Select Set 1", ES},
               {"Element Set 2", B},
               {"Select Set 2", ES},
               {"Type", S},
               {"Subtype", S}} +
             kGenericNumbered + Steps{{"Card Number", I}, {"Text Input", S}}},
        {"Layer",
         &Make<Layer>,
         &HostModel::layers,
         nullptr,
         {{"Material", M},
          {"Material Orientation", kMaterialOrientation},
          {"Thickness", D},
          {"Radiation Type", I},
          {"Top Optical Properties", MO},
          {"Bottom Optical Properties", MO},
          {"Coupling Magnitude", I},
          {"Account For", I},
          {"Heat Transfer Coefficient", D, 20},
          {"Effective Emissivity", D}}},
        {"MonteCarloSettings",
         &Make<MonteCarloSettings>,
         &HostModel::monteCarloSettings,
         nullptr,
         {{"Calculate View Factors only", B},
          {"Ray Density Control", I},
          {"Number of Rays", I},
          {"Error Criterion", D},
          {"Confidence Level", D},
          {"Random Number Generator", I},
          {"Seed Value", I}}},
        {"NonNewtonianFluid",
         &Make<NonNewtonianFluid>,
         &HostModel::nonNewtonianFluids,
         nullptr,
         {{"Type", I},
          {"Consistency Index", kNonNewtonianViscosity},
          {"Power Power Law Index", D},
          {"Reference Temperature", D},
          {"Minimum Viscosity", D},
          {"Maximum Viscosity", D},
          {"Yield Stress", D},
          {"Fluid Material", M},
          {"Yield Viscosity", D},
          {"Time Constant", D},
          {"Carreau Power Law Index", D},
          {"Carreau Reference Temperature", D},
          {"Zero Shear Viscosity", D},
          {"Infinite Shear Viscosity", D}}},
        {"OrbitalTracker",
         &Make<OrbitalTracker>,
         &HostModel::orbitalTrackers,
         nullptr,
         {{"Rotation Axis", A},
          {"Align Vector", V},
          {"Align with", I},
          {"Select Orbit", I},
          {"Select Joint", MO}}},
        {"Scalar",
         &Make<Scalar>,
         &HostModel::scalars,
         nullptr,
         {{"Type", I},
          {"material", M},
          {"Molecular Diffusion Coefficient", D},
          {"Turbulent Schmidt Number", D}}},
    };
    // BuildObject asks for this flag twice: when it is set, no object is given to ApplySelections
    // and none is added to the solution's loads. Set for the whole vector, it cannot be forgotten
    // in a new row. The orbit's spec comes from OrbitSpec() and is not covered by the loop.
    for (ObjectSpec& spec : specs) spec.modeling = true;
    return specs;
  }();
  return kSpecs;
}

// The length of the table is taken from its type, so a row can be added without a count to keep
// up. The result is null when no row has the name. A row needs an element name here, since a
// string cannot be compared with a null pointer, even though BuildObject has a fallback for a
// missing one.
template <std::size_t N>
const ObjectSpec* Find(const ObjectSpec (&specs)[N], const std::string& element) {
  // The comparison is exact, case included, and the first row with the name wins, so a second row
  // of the same name would not be reached.
  for (const ObjectSpec& spec : specs)
    if (element == spec.element) return &spec;
  return nullptr;
}

}  // namespace

// Null is an ordinary answer, for a category not listed or a name without a row. A name counts
// within its category: "Thermostat" is found as a modeling object and not as a constraint. The
// pointer refers to a table that lives as long as the program, so it is not to be deleted. The
// constant arrays are filled at start-up; a call from the start-up code of another source file
// could come before that.
const ObjectSpec* FindObjectSpec(int category, const std::string& element) {
  switch (category) {
    case kLoad:
      return element == kThermalLoad.element ? &kThermalLoad : nullptr;
    case kConstraint:
      return Find(kConstraints, element);
    case kSimulationObject:
      // The arrays are searched one after the other, and a hit in the first hides an equal name in
      // the second. "MixingPlaneJoint", for example, is not in the first and is found in the
      // second.
      if (const ObjectSpec* spec = Find(kSimulationObjects, element)) return spec;
      return Find(kSharedSimulationObjects, element);
    case kModelingObject:
      // The orbit is described outside the vector, so it has to be asked for separately before the
      // rows are searched.
      if (element == OrbitSpec().element) return &OrbitSpec();
      for (const ObjectSpec& spec : ModelingObjects())
        if (element == spec.element) return &spec;
      return nullptr;
    default:
      return nullptr;
  }
}

// Pairs the path of an element in the document with its category and spec. A row added to a table
// above is not listed until its path is added here, and a path whose last part has no row gets a
// null spec. The vector is built at the first call, and the same one is returned from then on.
const std::vector<ObjectPath>& ObjectPaths() {
  // These are complete, category part included. Initial temperatures may stand in two places,
  // InitialTemperatureList and InitialConditionsList; both paths end in the same element name and
  // so lead to the same spec.
  static const char* const kConstraintPaths[] = {
      "Constraints.TemperatureList.Temperature",
      "Constraints.InitialTemperatureList.InitialTemperature",
      "Constraints.SERadiationList.SERadiation",
      "Constraints.ConvectionList.Convection",
      "Constraints.Initial3DFlowList.Initial3DFlow",
      "Constraints.InitialConditionsList.InitialTemperature",
      "Constraints.InitialConditionsList.InitialPressure",
      "Constraints.InitialConditionsList.InitialVelocity",
      "Constraints.InitialConditionsList.InitialTurbulence",
      "Constraints.InitialConditionsList.InitialHumidity",
      "Constraints.InitialConditionsList.InitialScalar",
      "Constraints.InitialConditionsList.InitialWaterContent",
  };

  // Complete as well, as modeling objects have no enclosing part like "Constraints". The list name
  // does not follow from the element name by one rule, as "AblationList.Ablation-Charring" and
  // "ExternalConditionsList.ExternalCondition" show, so the paths have to be spelled out.
  static const char* const kModelingObjectPaths[] = {
      "AblationList.Ablation-Charring",
      "FanSpeedControllerList.FanSpeedController",
      "ActiveHeaterControllerList.ActiveHeaterController",
      "AdvancedParameterList.AdvancedParameter",
      "ArticulationJointList.ArticulationJoint",
      "ConvectionPropertyList.ConvectionProperty",
      "DuctHeadLossList.DuctHeadLoss",
      "ExternalConditionsList.ExternalCondition",
      "GenericEntityList.GenericEntity",
      "HeadLossList.HeadLoss",
      "LayerList.Layer",
      "MonteCarloSettingsList.MonteCarloSettings",
      "NonNewtonianFluidList.NonNewtonianFluid",
      "OrbitList.Orbit",
      "OrbitalTrackerList.OrbitalTracker",
      "ScalarList.Scalar",
      "ThermostatList.Thermostat",
  };

  // Written without the leading "SimulationObjects.", which is put in front when the paths are
  // added. One list may hold several elements: MixingPlaneList has two and OverrideSetThermalList
  // six, and their specs are the rows of kSharedSimulationObjects.
  static const char* const kSimulationObjectPaths[] = {
      "FlowBcList.FlowBc",
      "FlowSurfaceList.FlowSurface",
      "FlowBlockageList.FlowBlockage",
      "ScreenList.Screen",
      "ThermalCouplingList.ThermalCoupling",
      "RadiationList.Radiation",
      "DeactivationSetList.DeactivationSet",
      "SymmetryPlaneList.SymmetryPlane",
      "SupersonicInletList.SupersonicInlet",
      "InterfaceResistanceList.InterfaceResistance",
      "PeltierCoolerList.PeltierCooler",
      "RotatingFrameList.RotatingFrame",
      "AdvancedThermalCouplingList.AdvancedThermalCoupling",
      "ConvectionCouplingList.ConvectionCoupling",
      "ReportList.Report",
      "RadiativeHeatingList.RadiativeHeating",
      "RadiativeElementSubdivisionList.RadiativeElementSubdivision",
      "ArticulationList.Articulation",
      "JouleHeatingList.JouleHeating",
      "OrbitalHeatingList.OrbitalHeating",
      "SolarHeatingList.SolarHeating",
      "DuctBCList.DuctBC",
      "SelectiveResultsList.SelectiveResults",
      "ThermalCouplingContactList.SurfaceSurfaceContact",
      "PeriodicityList.Periodicity",
      "TranslatingFrameList.TranslatingFrame",
      "ParticleInjectionList.ParticleInjection",
      "MixingPlaneList.MixingPlaneJoint",
      "MixingPlaneList.MixingPlaneDisjoint",
      "OverrideSetThermalList.OverrideSetThermalConductivity",
      "OverrideSetThermalList.OverrideSetOrthotropicThermalConductivity",
      "OverrideSetThermalList.OverrideSetSpecificHeat",
      "OverrideSetThermalList.OverrideSetElectricalResistivity",
      "OverrideSetThermalList.OverrideSetEmissivity",
      "OverrideSetThermalList.OverrideSetSolarAbsorptivity",
  };

  // The specs are looked up once, while the list is built, so a user of the list has category and
  // spec at hand without searching the tables by name again.
  static const std::vector<ObjectPath> kPaths = [] {
    std::vector<ObjectPath> paths;
    const auto add = [&](int category, const std::string& path) {
      // Takes what follows the last dot: in "Constraints.ConvectionList.Convection" that dot is at
      // 26, so the name starts at 27 and is "Convection". A path without a dot would be taken
      // whole, because npos + 1 is 0.
      const std::string element = path.substr(path.rfind('.') + 1);
      paths.push_back({path, category, FindObjectSpec(category, element)});
    };
    add(kLoad, "Loads.ThermalLoadList.ThermalLoad");
    for (const char* path : kConstraintPaths) add(kConstraint, path);
    for (const char* path : kSimulationObjectPaths)
      add(kSimulationObject, std::string("SimulationObjects.") + path);
    for (const char* path : kModelingObjectPaths) add(kModelingObject, path);
    return paths;
  }();
  return kPaths;
}

// Collects pointers to the rows of one category in a new vector; the rows themselves are not
// copied and belong to the tables. An unlisted category gives an empty vector. kSolarHeatingSpace
// is not among the simulation objects, so a caller that needs it as well has to ask
// SolarHeatingSpaceSpec().
std::vector<const ObjectSpec*> ObjectSpecs(int category) {
  std::vector<const ObjectSpec*> specs;
  // Takes the list by reference, so the same lines serve the fixed arrays and the vector of
  // modeling objects, and the addresses stored are those of the original rows. A vector taken by
  // value would leave pointers into a copy that is gone after the call.
  const auto add = [&specs](const auto& list) {
    for (const ObjectSpec& spec : list) specs.push_back(&spec);
  };
  switch (category) {
    case kLoad:
      specs.push_back(&kThermalLoad);
      break;
    case kConstraint:
      add(kConstraints);
      break;
    case kSimulationObject:
      add(kSimulationObjects);
      add(kSharedSimulationObjects);
      break;
    case kModelingObject:
      // The orbit's spec is not in ModelingObjects(), so without this line orbits would be absent
      // from the answer.
      specs.push_back(&OrbitSpec());
      add(ModelingObjects());
      break;
    default:
      break;
  }
  return specs;
}

// Finds the neutral name that an object of this spec and kind would get, without reading one: it
// constructs a throwaway object with id 1 and applies the keywords as BuildObject does, the kind's
// after the spec's. An InitialPressure gives "Initial Fluid Pressure"; for the kind "Heat Flux",
// which has no keyword, the name comes from its class. kind may be null, and the object is put in
// no collection. A change to the order in BuildObject has to be repeated here.
std::string HostKeyword(const ObjectSpec& spec, const Kind* kind) {
  HostEntity object = (kind && kind->make ? kind->make : spec.make)(1, "x");
  if (spec.keyword) object.SetNeutralName(spec.keyword);
  if (kind && kind->keyword) object.SetNeutralName(kind->keyword);
  return object.GetNeutralName();
}

// The way to the spec that FindObjectSpec does not return. Like the list of PlanetSteps() it is a
// constant filled at start-up, so the reference can be kept but should not be used before that.
const ObjectSpec& SolarHeatingSpaceSpec() { return kSolarHeatingSpace; }
const std::vector<Step>& PlanetSteps() { return kPlanetSolarReads; }

}  // namespace xmlobjects
}  // namespace BrennVorn
