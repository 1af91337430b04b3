// The solver and solution parameter groups: each group's end stores the properties
// it knows into the solution record, converts a few legacy names, and drops the rest.
#include <climits>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "foundation/services/MessageList.h"
#include "xml_import/reader/ConverterText.h"
#include "xml_import/reader/ObjectTables.h"
#include "xml_import/reader/SolutionReader.h"

namespace BrennVorn {

using xmlimport::SolutionReader;

namespace {

using Entry = xmlobjects::ParameterEntry;

// Marks a legacy name, converted by ApplyLegacyParameter at its place in the walk.
constexpr int kLegacy = xmlobjects::kLegacyParameter;

using Run = std::pair<int, std::initializer_list<const char*>>;

// Flattens runs of names sharing one type code into the group's walk, unit kind -1.
std::vector<Entry> Walk(std::initializer_list<Run> runs) {
  // The order of the runs, and of the names inside each run, becomes the order in which
  // ApplyParameterGroup stores the properties. That matters where a legacy name and a present one
  // write the same key. A group may therefore list the same type code in more than one run, as the
  // solution's Flow3D group does with its bools.
  std::vector<Entry> entries;
  for (const Run& run : runs)
    for (const char* name : run.second) entries.push_back({name, run.first, -1});
  return entries;
}

// Short names for the reader's value-type codes, to keep the tables below readable. None of them
// may equal kLegacy, because ApplyParameterGroup compares an entry's code with it to decide
// between conversion and a plain store.
constexpr int kI = SolutionReader::kInteger;
constexpr int kIA = SolutionReader::kIntArray;
constexpr int kB = SolutionReader::kBool;
constexpr int kD = SolutionReader::kDouble;
constexpr int kDA = SolutionReader::kDoubleArray;
constexpr int kS = SolutionReader::kString;
constexpr int kV = SolutionReader::kVector;
constexpr int kMS = SolutionReader::kMultiString;
constexpr int kF = SolutionReader::kField;

}  // namespace

// Gives the one table that both ApplyParameterGroup and SharingGroup search. It is built on the
// first call and never changed, so pointers to its groups and entries stay valid.
const std::vector<xmlobjects::ParameterGroup>& xmlobjects::ParameterGroups() {
  // Entry order is part of the data. A legacy entry stands before the present names it writes, so
  // that a present value in the same group is stored later and wins: "Thermal Results" comes well
  // before "Thermal Results Type", and "Default Wall Friction" before "Slip Walls". The transient
  // set-up is written entry by entry because its legacy names stand between entries of many types.
  // A name listed both in the mapping set-up and in another solution group counts as shared, which
  // changes how it is imported.
  static const std::vector<ParameterGroup> kGroups = {
      {"SolverParameters.Thermal", true,
       [] {
         // Held in a local so that an entry with a unit kind can be appended; Walk gives each of
         // its entries -1.
         std::vector<Entry> walk = Walk({
             {kI,
              {"Steady State - Convergence Criteria", "Heat Imbalance Option",
               "Thermal Steady State - Iteration Limit", "Thermal Transient - Iteration Limit",
               "Conjugate Gradient Solver Iteration Limit", "Convergence Matrix Fill Value"}},
             {kB, {"Steady State - Heat Imbalance", "Convergence Trace"}},
             {kD,
              {"Steady State - Maximum Temperature Change", "Global Fraction",
               "Transient - Maximum Temperature Change", "Convergence Criterion",
               "Relaxation Factor"}},
         });
         // The one entry of these groups with a file factor. Moved into a Walk run it would lose
         // its unit kind and be stored without the conversion.
         walk.push_back({"Absolute", kD, 27});
         return walk;
       }()},
      {"SolverParameters.Flow3D", true,
       Walk({
           {kI,
            {"Solver Selection", "Steady State - Relaxation Time Step", "Convergence Criteria",
             "Transient - Time Integration Scheme", "Time Step Stability Criteria",
             "3D Flow Steady State - Iteration Limit", "3D Flow Transient - Iteration Limit",
             "Momentum Advection Scheme", "Momentum Limiter Option", "Energy Advection Scheme",
             "Energy Limiter Option", "K-Epsilon Advection Scheme", "K-Epsilon Limiter Option",
             "Scalars and Humidity Advection Scheme", "Scalars and Humidity Limiter Option",
             "Buoyancy Model", "Output Option", "Number of Outputs"}},
           {kB,
            {"Global Heat Imbalance Fraction Option",
             "Freeze Flow Field at Convergence for Steady State",
             "Restart Flow Field for Steady State", "Freeze Flow Field for Transient",
             "Restart Flow Field for Transient"}},
           {kD,
            {"Time Step",
             "Time Step Factor",
             "Maximum CFL Number",
             "Maximum Residuals",
             "Global Heat Imbalance Fraction",
             "Restart Temperature Change for Steady State",
             "Maximum Normalized Velocity Change",
             "Maximum Normalized Pressure Change",
             "Restart Temperature Change for Transient",
             "Global Relaxation Factor",
             "Mass Relaxation Factor",
             "Fluids Relaxation Factor",
             "Turbulence Relaxation Factor",
             "Vents Relaxation Factor",
             "Screen Resistance Relaxation Factor",
             "Fan Curves (I/O/Internal Fans) Relaxation Factor",
             "Fan Curves (Recirculation Fans) Relaxation Factor",
             "Momentum Limiter",
             "Energy Limiter",
             "K-Epsilon Limiter",
             "Scalars and Humidity Limiter",
             "Injection Duration",
             "Output Interval"}},
       })},
      {"SolverParameters.Coupled", true,
       Walk({
           {kI, {"Communication Frequency"}},
           {kD,
            {"Coupled Solver Maximum Temperature Change",
             "Coupled Solver Global Heat Imbalance Fraction"}},
       })},
      {"SolverParameters.Radiation", true,
       Walk({
           {kI,
            {"View Factor Adjustment", "Small View Factors", "Element Subdivision",
             "Number of Axisymmetric Segments", "Bands", "Total Number of Bands",
             "Number of Bands in Range", "Spectral Model"}},
           {kB,
            {"Use Radiation Patches", "On Screen Rendering",
             "Ignore specular and transparent effects for radiation request calculations",
             "Use Segregated Radiation Solver", "Close End of Beams",
             "Solar Intensity versus Wavelength",
             "Allow all elements to shadow for orbital solar and radiative heating requests"}},
           {kD,
            {"View Factors less than", "Sum of Disposed View Factors less than",
             "Minimum Black Body Temperature", "Maximum Black Body Temperature",
             "Black Body Temperature", "Minimum Wavelength", "Maximum Wavelength",
             "Solar to IR Transition Wavelength"}},
           {kDA, {"Black Body Temperature Table", "Wavelength Breakpoint Table"}},
           {kF, {"Solar Intensity Table"}},
       })},
      {"SolutionParameters.Details", false,
       Walk({
           {kLegacy, {"Run Directory"}},
           {kI,
            {"Run Directory Options", "Run Files Root Name", "Solution Type",
             "Transient Thermal Loads to Use for Steady State", "Thermostat", "Viscous Model"}},
           {kIA, {"Advanced Parameters", "Generic Entities"}},
           {kB,
            {"Buoyancy", "Solve Thermal", "Solve Flow", "Run Solution in Parallel",
             "Condensation Evaporation"}},
           {kD, {"Use Loads at Time"}},
           {kS, {"Run Directory Location"}},
           {kMS, {"Description"}},
       })},
      {"SolutionParameters.AmbientConditions", false,
       Walk({
           {kI, {"Ambient Pressure", "Ambient Humidity", "Ambient Scalar"}},
           {kIA, {"Ambient Scalar List"}},
           {kD,
            {"Ambient Conditions Pressure", "Gravitational Acceleration", "Altitude",
             "Ambient Relative Humidity", "Ambient Water Vapor to Dry Air Mass Ratio"}},
           {kDA, {"Ambient Scalar to Mixture Mass Fractions"}},
           {kV, {"Gravity Direction"}},
           {kF, {"Fluid Temperature", "Radiative Environment Temperature"}},
       })},
      {"SolutionParameters.InitialConditions", false,
       Walk({
           {kI,
            {"Thermal Initial Temperature",
             "Transient Thermal Loads to Use for Steady State Initial Conditions",
             "3D Flow Initial Conditions", "Initial Humidity", "Initial Scalar",
             "Initial Conditions", "Turbulence Characteristics", "Water Content Top",
             "Water Content Bottom"}},
           {kIA, {"Initial Scalar List"}},
           {kB, {"Thermal Temperature File"}},
           {kD,
            {"Initial Temperature Value",
             "Initial Conditions Use Loads at Time",
             "X Velocity",
             "Y Velocity",
             "Z Velocity",
             "Initial Conditions Pressure",
             "Initial Conditions Fluid Temperature",
             "Initial Relative Humidity",
             "Initial Water Vapor to Dry Air Mass Ratio",
             "Turbulent Intensity",
             "Eddy Length",
             "Turbulent Kinetic Energy",
             "Dissipation Rate",
             "Turbulence Dissipation Rate",
             "Film Thickness Top",
             "Total Mass Top",
             "Surface Density Top",
             "Film Thickness Bottom",
             "Total Mass Bottom",
             "Surface Density Bottom"}},
           {kDA, {"Initial Scalar to Mixture Mass Fractions"}},
           {kS, {"Results Directory", "TEMPF File", "Initial Conditions Results Directory"}},
       })},
      {"SolutionParameters.Restart", false,
       Walk({
           {kI,
            {"Restart Files Location", "Conduction Capacitance Duct", "Thermal Couplings",
             "Convection Couplings", "Black Body View Factors", "Radiative Conductances",
             "Solar and Orbital View Factors", "Solar and Orbital Heat Fluxes"}},
           {kB, {"Perform Restart", "Restart Options"}},
           {kS, {"Restart Directory"}},
       })},
      {"SolutionParameters.Thermal", false,
       Walk({
           {kIA, {"Ablation-Charring Material"}},
           {kB, {"Include File"}},
           {kS, {"Select File"}},
       })},
      {"SolutionParameters.Flow3D", false,
       Walk({
           {kB, {"Non-fluid 2D and 3D Elements Block Flow"}},
           {kLegacy, {"Default Wall Friction"}},
           {kI,
            {"Default Convection Properties",
             "Reference Temperature for Bulk Heat Transfer Coefficient", "Length Scales",
             "Source of Domain Geometry", "Tolerance", "Other Geometric Features"}},
           {kIA, {"Non-Newtonian Fluid"}},
           // The host holds the mesh-size switch as a bool; the writer writes it 0 or 1.
           {kB,
            {"Connect Disjoint Fluid Meshes", "Remove Small Features", "High Speed Flow",
             "Allow mesh size variations inside fluid domains"}},
           {kD,
            {"Height", "Reference Temperature", "Characteristic Length Scale",
             "Mean Flow Velocity Scale", "Relative Value", "Absolute Value"}},
           {kB, {"Slip Walls", "Use Wall Function"}},
       })},
      {"SolutionParameters.TransientSetup",
       false,
       {
           {"Start Time", kD, -1},
           {"End Time", kD, -1},
           {"End", kI, -1},
           {"Maximum Number of Cycles", kI, -1},
           {"Maximum Number of Intervals", kI, -1},
           {"End Solve if Temperature Between Cycles less than", kD, -1},
           {"End Solve if Temperature Between Time Intervals less than", kD, -1},
           {"Specify Cycle Period", kD, -1},
           {"Specify Time Interval", kD, -1},
           {"Thermal Time Step Method", kI, -1},
           {"Thermal Number of Steps", kI, -1},
           {"Thermal Time Step", kD, -1},
           {"Thermal Time Step vs. Time Table", kF, -1},
           {"Maximum Temperature Change", kD, -1},
           {"Minimum Time Step", kD, -1},
           {"Maximum Time Step", kD, -1},
           {"Thermal Results", kLegacy, -1},
           {"Thermal Time Interval", kD, -1},
           {"Thermal Number of Results", kI, -1},
           {"Thermal Output Times", kDA, -1},
           {"Cyclic Thermal Results", kLegacy, -1},
           {"Cyclic Thermal Results Options", kLegacy, -1},
           {"Results for Last Cycle Only", kB, -1},
           {"Cyclic Time Interval", kD, -1},
           {"Number per Cycle", kI, -1},
           {"Cyclic Output Times", kDA, -1},
           {"Run to Steady State Thermal Results", kLegacy, -1},
           {"Run to Steady State Time Interval", kD, -1},
           {"Number per Time Interval", kI, -1},
           {"Run to Steady State Output Times", kDA, -1},
           {"Integration Method", kI, -1},
           {"Articulation Time Step Option", kI, -1},
           {"Articulation Start Time", kD, -1},
           {"Articulation End Time", kD, -1},
           {"Articulation Calculation Interval", kD, -1},
           {"Articulation Number of Time Steps", kI, -1},
           {"Articulation Times", kDA, -1},
           {"Articulation Interval vs Time Table", kF, -1},
           {"End Jex Space", kI, -1},
           {"Maximum Number of Orbits", kI, -1},
           {"End Solve if Temperature Between Orbits less than", kD, -1},
           {"Orbit Results", kLegacy, -1},
           {"Orbit Results Options", kLegacy, -1},
           {"Results for Last Orbit only", kB, -1},
           {"Orbit Time Interval", kD, -1},
           {"Orbit Number per Orbit", kI, -1},
           {"Orbit Output Times", kDA, -1},
           {"Times and Calculation Interval", kI, -1},
           {"Flow Time Step Method", kI, -1},
           {"Flow Number of Steps", kI, -1},
           {"Flow Time Step", kD, -1},
           {"Flow Time Step vs. Time Table", kF, -1},
           {"Flow Results", kLegacy, -1},
           {"Flow Time Interval", kD, -1},
           {"Flow Number of Results", kI, -1},
           {"Flow Output Times", kDA, -1},
           {"Thermal Results Type", kI, -1},
           {"Thermal Output Time Variation", kF, -1},
           {"Orbit Results Type", kI, -1},
           {"Orbit Output Time Variation", kF, -1},
           {"Cyclic Thermal Results Type", kI, -1},
           {"Cyclic Output Time Variation", kF, -1},
           {"Run to Steady State Thermal Results Type", kI, -1},
           {"Run to Steady State Output Time Variation", kF, -1},
           {"Flow Results Type", kI, -1},
           {"Flow Output Time Variation", kF, -1},
       }},
      {"SolutionParameters.ResultsOptions", false,
       Walk({
           {kI,
            {"Temperature Results Location", "Conductive Fluxes Results Location",
             "Temperature Gradients Results Location"}},
           {kB,
            {"Temperatures",
             "Min/Max Temperatures and Occurrence Times",
             "Conductive Fluxes",
             "Temperature Gradients",
             "Total Loads and Fluxes",
             "Residuals",
             "Free and Forced Convection Coefficients",
             "Joule Data",
             "Phase Change Quality",
             "RC Products",
             "View factors Sums",
             "Apparent Temperatures",
             "Radiances",
             "Fluences",
             "Flow Temperatures",
             "Velocities",
             "Velocities Adjusted",
             "Vorticity",
             "Pressures",
             "Local and Bulk Convection Coefficients",
             "K-Epsilon Turbulence",
             "Fluid Densities",
             "Shear Stresses",
             "Roughness",
             "Y+",
             "Surface Pressure",
             "Mass Fluxes",
             "Convective Fluxes",
             "Humidity and Scalars",
             "PPD",
             "PMV",
             "Mach Numbers",
             "Velocities Duct",
             "Pressures Duct",
             "Densities Duct",
             "Mass Flows Duct",
             "Reynold Numbers",
             "Solar and Planet View Factors",
             "Orbital Absorbed Fluxes",
             "Orbital Incident Fluxes",
             "Orbital Transmitted Fluxes",
             "Orbital Reflected Fluxes",
             "Radiative Absorbed Fluxes",
             "Radiative Incident Fluxes",
             "Radiative Transmitted Fluxes",
             "Radiative Reflected Fluxes",
             "Tecplot",
             "Fieldview",
             "CGNS",
             "Acoustic Power Density",
             "Net Radiative Fluxes",
             "Radiosity Fluxes",
             "Irradiance Fluxes",
             "Pressure and Shear Resultants",
             "Results Condensation Evaporation"}},
       })},
      {"SolutionParameters.MappingSetup", false,
       Walk({
           {kI,
            {"Run Directory", "Data to Map", "Flow Pressure", "Flow Pressure Flow",
             "Nastran SID Start Number", "Nastran SID Increment"}},
           {kB,
            {"Nastran", "Ansys", "Abaqus", "JEX", "Pressures", "Velocities", "Temperatures",
             "Heat Transfer Coefficients and Temperatures", "Heat Fluxes"}},
           {kDA, {"Select Output Times"}},
           {kS, {"Model Results File", "Source Model Solution Units", "Run Directory Location"}},
           {kMS, {"Description"}},
       })},
  };
  return kGroups;
}

namespace {

// Must match the path in the table above exactly, since both SharingGroup and ApplyParameterGroup
// recognize the mapping set-up by comparing with this text.
constexpr const char* kMappingSetup = "SolutionParameters.MappingSetup";

// The group on the other side of the mapping set-up (the set-up for another
// solution group, a solution group for the set-up) that stores a property of the
// name too: the solution holds one value of the name, so only one of them can
// give it.
const xmlobjects::ParameterGroup* SharingGroup(const xmlobjects::ParameterGroup& group,
                                               const std::string& name) {
  // The path is a C string, so one side is made a std::string to compare the characters and not
  // the addresses.
  const bool setUp = group.path == std::string(kMappingSetup);
  for (const xmlobjects::ParameterGroup& other : xmlobjects::ParameterGroups()) {
    // Solver groups are skipped because their values go to a separate property bag and cannot
    // collide. The second test skips groups on the same side as the given one: for the mapping
    // set-up that leaves every other solution group, and for any other solution group it leaves
    // the mapping set-up alone.
    if (other.solverGroup || (other.path == std::string(kMappingSetup)) == setUp) continue;
    // A legacy entry does not count, because its value is stored under other names. "Run
    // Directory" shows this: the mapping set-up stores it as an integer, while in Details it is
    // legacy and ends up in "Run Directory Options", so the two do not compete. "Description" is a
    // plain entry in both and is shared.
    for (const Entry& entry : other.entries)
      if (entry.code != kLegacy && name == entry.name) return &other;
  }
  // Null tells the caller that the group may store the name even when it is not the one the
  // solution's file writes.
  return nullptr;
}

// Gives the part of the path after the first dot for use in messages, "MappingSetup" for
// "SolutionParameters.MappingSetup", or the whole path when it has no dot. The result points into
// the table's own text, so nothing has to be freed.
const char* GroupElement(const xmlobjects::ParameterGroup& group) {
  const char* dot = std::strchr(group.path, '.');
  return dot ? dot + 1 : group.path;
}

}  // namespace

// Takes the properties collected in pending_ for the group at path and stores those the table
// knows. It works in table order and not in file order, which is what lets a present name override
// a legacy one wherever the two stand in the document.
void SolutionReader::ApplyParameterGroup(const std::string& path) {
  const xmlobjects::ParameterGroup* group = nullptr;
  for (const xmlobjects::ParameterGroup& candidate : xmlobjects::ParameterGroups())
    if (path == candidate.path) group = &candidate;
  // For a path without a table the pending properties are left untouched.
  if (!group) return;
  // A document that names no solution has nothing to hold its parameters: the
  // group is named once, counted and left out. Those of a refused solution were
  // named with it.
  if (!solution_) {
    // An empty group gives no message, since nothing is lost with it.
    if (!solutionRefused_ && !pending_.empty())
      LeaveOut("parameter group",
               FormatHostMessage("Warning: line %d: the document names no solution to hold the "
                                 "parameters of %s; not imported\n",
                                 Parser().CurrentLine(), path.c_str()));
    // Without this the properties would still be pending when the next element is read and could
    // be taken for its own.
    ClearPendingProperties();
    return;
  }
  const bool solverGroup = group->solverGroup;
  // A mapping solution's file gives its parameters in the mapping set-up and
  // the others' in the other groups: of a name two groups store, the group
  // the solution's file has gives the value, whatever the order of the groups.
  const std::string analysis = solution_->GetAnalysisName();
  // Both mapping classes have to be named here. A mapping class missing from this test would be
  // treated as an ordinary solution, and the shared names in its mapping set-up would be left out.
  const bool mapping = analysis == "Mapping" || analysis == "Axisymmetric Mapping";
  // True when this group has first claim on shared names. Solver groups always have it; otherwise
  // the mapping set-up has it for a mapping solution and the other groups have it for the rest. A
  // group without the claim is not skipped: a thermal solution still stores "Nastran" from the
  // mapping set-up, because no other group lists that name.
  const bool written = solverGroup || (path == kMappingSetup) == mapping;
  for (const xmlobjects::ParameterEntry& entry : group->entries) {
    // The loop runs over the table and looks each name up afresh, so entries may be erased from
    // pending_ on the way, here or in ApplyLegacyParameter, without disturbing it.
    const auto found = pending_.find(entry.name);
    if (found == pending_.end()) continue;
    const xmlobjects::ParameterGroup* sharing =
        written || entry.code == kLegacy ? nullptr : SharingGroup(*group, entry.name);
    // The decision rests on the table and not on what the document contains. For a thermal
    // solution, "Description" in the mapping set-up is left out in favor of Details even when the
    // document's Details group gives no description.
    if (sharing) {
      LeaveOut("property",
               FormatHostMessage("Warning: line %d: property \"%s\" of %s is not imported: a "
                                 "solution of class \"%s\" holds one \"%s\", given by its %s\n",
                                 found->second.line, entry.name, GroupElement(*group),
                                 analysis.c_str(), entry.name, GroupElement(*sharing)));
      // Erased only after the message, which still reads the line number from the entry. It has
      // been reported by now and must not be pending when DropUnreadProperties runs.
      pending_.erase(found);
      continue;
    }
    // Legacy entries have to be caught before the typed stores, since their code is a marker and
    // not a value type. No solver group lists one, so the conversion can write straight to the
    // solution's properties.
    if (entry.code == kLegacy)
      ApplyLegacyParameter(entry.name, found->second);
    else if (solverGroup)
      SetSolverParameter(entry.name, entry.code, found->second, entry.unitKind);
    else
      SetSolutionParameter(entry.name, entry.code, found->second, entry.unitKind);
  }
  // Runs after the whole walk, so that what is still unread belongs to no entry of this group.
  DropUnreadProperties();
}

void SolutionReader::SetSolverParameter(const std::string& name, int code,
                                        const PendingProperty& entry, int unitKind) {
  // Solver parameters go to the solution's second property bag, so a name used there does not
  // touch the same name among the solution's own properties.
  if (solution_)
    properties_.SetTypedProperty(solution_->GetProperties2(), name, code, entry, unitKind, 1);
}

void SolutionReader::SetSolutionParameter(const std::string& name, int code,
                                          const PendingProperty& entry, int unitKind) {
  // Unlike the solver's, these share one bag across all solution groups, which is why
  // ApplyParameterGroup has to settle names that two groups store.
  if (solution_)
    properties_.SetTypedProperty(solution_->GetProperties(), name, code, entry, unitKind, 1);
}

// Converts a value given under an older name or with older codes and writes it under the present
// names. The result goes into the bag directly, without the typed store, so each branch has to use
// the exact key and type that the table gives the present property.
void SolutionReader::ApplyLegacyParameter(const std::string& name, const PendingProperty& entry) {
  // Only version "5" documents use the older codes for this name; in others it is an ordinary
  // integer and is stored as it stands.
  if (name == "Default Wall Friction" && version_ != "5") {
    SetSolutionParameter(name, kInteger, entry, -1);
    return;
  }
  // The value has to be read before the erase that follows: entry refers to the element inside
  // pending_ and must not be used once that element is gone. The name stays usable because the
  // caller passes a string of its own.
  const int v = xmlimport::AsInt(entry.text);
  pending_.erase(name);
  if (name == "Run Directory") {
    // The legacy name wins over the present one in the same group.
    pending_.erase("Run Directory Options");
  }
  // Comes after the erases, so the legacy name is used up even when there is no solution to store
  // it in.
  if (!solution_) return;
  PropertyBag& bag = solution_->GetProperties();

  // Results choices of a repeated run: 2 meant "last cycle only"; the later codes
  // moved down by one.
  const auto cyclic = [&](const char* options, const char* lastOnly) {
    // Codes 0 and 1 stay, 2 becomes 0 with the flag set, 3 becomes 2 and 4 becomes 3; any other
    // number passes through unchanged.
    bag.SetInt(options, v == 2 ? 0 : v == 3 ? 2 : v == 4 ? 3 : v);
    // Written for every code, so the flag is false rather than absent when the old choice was not
    // 2. A flag given in the file stands later in the walk and replaces it.
    bag.SetBool(lastOnly, v == 2);
  };
  if (name == "Run Directory") {
    // The legacy codes start two below the present ones; a number too large to
    // be a code stays at the largest rather than wrapping.
    bag.SetInt("Run Directory Options", v < INT_MAX - 2 ? v + 2 : INT_MAX);
  } else if (name == "Default Wall Friction") {
    // The old codes 2 and 3 both become 0 and differ only in the slip flag below: 3 gives 0 with
    // slip walls, 2 gives 0 without, and 1 stays 1 without.
    bag.SetInt("Default Wall Friction", v == 2 || v == 3 ? 0 : v);
    bag.SetBool("Slip Walls", v == 3);
  } else if (name == "Thermal Results") {
    // Only 3 moves, to 4; the other codes mean the same under the new name and are copied.
    bag.SetInt("Thermal Results Type", v == 3 ? 4 : v);
  } else if (name == "Cyclic Thermal Results") {
    cyclic("Cyclic Thermal Results Options", "Results for Last Cycle Only");
  } else if (name == "Cyclic Thermal Results Options") {
    // This older name feeds the type property, although the branch above writes a converted choice
    // under the same older name. The two are separate conversions, each run only when the file
    // gives its own property.
    bag.SetInt("Cyclic Thermal Results Type", v == 3 ? 4 : v);
  } else if (name == "Run to Steady State Thermal Results") {
    // Here the code that moves is 4, to 5, while 3 stays 3, so this branch cannot share the rule
    // of the other results types.
    bag.SetInt("Run to Steady State Thermal Results Type", v == 4 ? 5 : v);
  } else if (name == "Orbit Results") {
    // The flag's key ends in a lower-case "only", unlike the one for cycles. It has to match the
    // table's spelling, or the converted flag and one given in the file would be stored as two
    // properties.
    cyclic("Orbit Results Options", "Results for Last Orbit only");
  } else if (name == "Orbit Results Options") {
    bag.SetInt("Orbit Results Type", v == 3 ? 4 : v);
  } else if (name == "Flow Results") {
    bag.SetInt("Flow Results Type", v == 3 ? 4 : v);
  }
}

}  // namespace BrennVorn
