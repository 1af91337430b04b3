/*
 * Holds the settings of a new solution in two tables, one for the solution's own property set and
 * one for its solver parameters, and writes them into a store or checks a property against them.
 * Give does the writing for both public setters, matching entries to properties by name and
 * converting numbers for an English host. HoldsNewSolutionValue goes the other way: it finds which
 * solution owns a set, works out the value Give would have written, or else the template's, and
 * compares. The two must therefore convert and round alike.
 */
#include "host/standin/SolutionDefaults.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "host/standin/Dims.h"
#include "host/standin/Store.h"

namespace standin {
namespace {

// A default as a metric host holds it: millimetre, kilogram, second, degree
// Celsius (so a pressure in kPa, an acceleration in mm/s²).
struct Default {
  // Matched exactly against the property's name, so a changed letter or space makes Give skip the
  // entry silently.
  const char* name;
  // One type serves switches, counts and measures; Give turns it into the property's own kind.
  // Temperatures are entered in Celsius, so the sun's 5800 K stands as 5800 - 273.15 = 5526.85.
  // Related entries have to agree: an end time of 3600 in steps of 10 makes the 360 steps listed,
  // and results every 60 make the 60 results.
  double value;
};

// The solution's own settings: a steady state, or an hour in steps of ten
// seconds with results every minute when the user makes it transient; the
// ambient conditions of a room at sea level.
const Default kSolutionDefaults[] = {
    {"End Time", 3600},
    {"Maximum Number of Cycles", 1},
    {"Maximum Number of Intervals", 360},
    {"Specify Cycle Period", 3600},
    {"Specify Time Interval", 10},
    {"Thermal Number of Steps", 360},
    {"Thermal Time Step", 10},
    {"Thermal Time Step vs. Time Table", 10},
    {"Minimum Time Step", 1},
    {"Maximum Time Step", 60},
    {"Maximum Temperature Change", 1},
    {"Thermal Time Interval", 60},
    {"Thermal Number of Results", 60},
    {"Thermal Output Time Variation", 60},
    {"Cyclic Time Interval", 60},
    {"Number per Cycle", 60},
    {"Cyclic Output Time Variation", 60},
    {"Run to Steady State Time Interval", 60},
    {"Number per Time Interval", 60},
    {"Run to Steady State Output Time Variation", 60},
    {"Articulation End Time", 3600},
    {"Articulation Calculation Interval", 60},
    {"Articulation Number of Time Steps", 1},
    {"Articulation Interval vs Time Table", 60},
    {"Maximum Number of Orbits", 1},
    {"Orbit Time Interval", 60},
    {"Orbit Number per Orbit", 60},
    {"Flow Number of Steps", 360},
    {"Flow Time Step", 10},
    {"Flow Time Step vs. Time Table", 10},
    {"Flow Time Interval", 60},
    {"Flow Number of Results", 60},
    {"Flow Output Time Variation", 60},
    {"End Solve if Temperature Between Cycles less than", 0.01},
    {"End Solve if Temperature Between Time Intervals less than", 0.01},
    {"End Solve if Temperature Between Orbits less than", 0.01},
    {"Ambient Conditions Pressure", 101.325},
    {"Gravitational Acceleration", 9810},
    {"Fluid Temperature", 20},
    {"Radiative Environment Temperature", 20},
    {"Initial Temperature", 20},
    {"Initial Temperature Value", 20},
    {"Initial Conditions Fluid Temperature", 20},
    {"Reference Temperature", 20},
};

// The solver parameters: iteration limits, convergence, relaxation and the
// spectral range of the sun (a black body at 5800 K, wavelengths of 0.1 to
// 100 micrometres with the solar band up to 4).
const Default kSolverParameterDefaults[] = {
    {"Thermal Steady State - Iteration Limit", 100},
    {"Thermal Transient - Iteration Limit", 20},
    {"Conjugate Gradient Solver Iteration Limit", 1000},
    {"3D Flow Steady State - Iteration Limit", 500},
    {"3D Flow Transient - Iteration Limit", 50},
    {"Steady State - Heat Imbalance", 1},
    {"Steady State - Maximum Temperature Change", 0.01},
    {"Global Fraction", 0.01},
    {"Absolute", 100000},
    {"Transient - Maximum Temperature Change", 0.01},
    {"Convergence Criterion", 1e-6},
    {"Relaxation Factor", 1},
    {"Time Step", 1},
    {"Time Step Factor", 1},
    {"Maximum CFL Number", 1},
    {"Maximum Residuals", 1e-4},
    {"Global Heat Imbalance Fraction", 0.01},
    {"Restart Temperature Change for Steady State", 1},
    {"Restart Temperature Change for Transient", 1},
    {"Global Relaxation Factor", 1},
    {"Mass Relaxation Factor", 1},
    {"Fluids Relaxation Factor", 1},
    {"Turbulence Relaxation Factor", 1},
    {"Vents Relaxation Factor", 0.5},
    {"Screen Resistance Relaxation Factor", 0.5},
    {"Fan Curves (I/O/Internal Fans) Relaxation Factor", 0.5},
    {"Fan Curves (Recirculation Fans) Relaxation Factor", 0.5},
    {"Momentum Advection Scheme", 1},
    {"Energy Advection Scheme", 1},
    {"Momentum Limiter", 1},
    {"Energy Limiter", 1},
    {"K-Epsilon Limiter", 1},
    {"Scalars and Humidity Limiter", 1},
    {"Communication Frequency", 1},
    {"Coupled Solver Maximum Temperature Change", 0.01},
    {"Coupled Solver Global Heat Imbalance Fraction", 0.01},
    {"View Factor Adjustment", 1},
    {"View Factors less than", 1e-5},
    {"Sum of Disposed View Factors less than", 0.001},
    {"Number of Axisymmetric Segments", 12},
    {"Total Number of Bands", 1},
    {"Number of Bands in Range", 1},
    {"Minimum Black Body Temperature", -173.15},
    {"Maximum Black Body Temperature", 5726.85},
    {"Black Body Temperature", 5526.85},
    {"Minimum Wavelength", 0.1},
    {"Maximum Wavelength", 100},
    {"Solar to IR Transition Wavelength", 4},
    {"Solar Intensity Table", 1367},
};

// Walks the table, not the set, so properties without an entry keep what they hold. A key that
// finds no set changes nothing.
void Give(Store& store, int setKey, const Default* begin, const Default* end) {
  PropertySetData* set = store.FindPropertySet(setKey);
  if (set == nullptr) return;
  const bool english = store.services.englishUnits;
  for (const Default* entry = begin; entry != end; ++entry) {
    const std::shared_ptr<PropertyData> property = set->Find(entry->name);
    if (!property) continue;
    switch (property->kind) {
      case ValueKind::Bool:
        property->flag = entry->value != 0;
        break;
      case ValueKind::Int:
        // The cast drops any fraction, so an entry below 1, such as 0.01, would reach an integer
        // property as 0.
        property->integer = static_cast<int>(entry->value);
        break;
      case ValueKind::Double:
      case ValueKind::ScalarField:
      case ValueKind::DoubleField:
        // The property's own first unit decides the conversion, so the tables stay metric whatever
        // the host. Integers and switches are never converted.
        property->number =
            english ? dims::InEnglishUnits(entry->value, property->Unit(0)) : entry->value;
        break;
      default:
        // Goes on to the next entry, past the line that clears unset, so a property of another
        // kind stays exactly as it was.
        continue;
    }
    property->unset = false;
  }
}

}  // namespace

// Each of the solution's two sets gets its own table. An unknown solution key is ignored, and a
// missing set does not keep the other from being filled.
void GiveSolutionDefaults(Store& store, int solutionKey) {
  const auto solution = store.solutions.find(solutionKey);
  if (solution == store.solutions.end()) return;
  Give(store, solution->second.propertiesKey, std::begin(kSolutionDefaults),
       std::end(kSolutionDefaults));
  Give(store, solution->second.solverParametersKey, std::begin(kSolverParameterDefaults),
       std::end(kSolverParameterDefaults));
}

void GiveSolutionSettings(Store& store, int setKey) {
  // Takes the set directly, so it need not belong to a solution in the store; the solver
  // parameters are left alone.
  Give(store, setKey, std::begin(kSolutionDefaults), std::end(kSolutionDefaults));
}

bool HoldsNewSolutionValue(Store& store, int setKey, const PropertyData& property) {
  const bool number = property.kind == ValueKind::Double ||
                      property.kind == ValueKind::ScalarField ||
                      property.kind == ValueKind::DoubleField;
  // Switches are turned down here although Give can set them: only integers and numbers are
  // compared.
  if (!number && property.kind != ValueKind::Int) return false;
  // Key 0 is refused before the search, where it would match a solution whose own key is 0.
  if (property.unset || property.expression || property.tableKey != 0 || setKey == 0) return false;
  const char* family = nullptr;
  const Default* begin = nullptr;
  const Default* end = nullptr;
  const SolutionData* owner = nullptr;
  // Solutions are looked up by their own key, so finding the one that owns a set takes a walk
  // through them. The set's role in that solution picks both the table and the template family.
  for (const auto& entry : store.solutions) {
    const SolutionData& solution = entry.second;
    if (solution.propertiesKey == setKey) {
      family = "solution";
      begin = std::begin(kSolutionDefaults);
      end = std::end(kSolutionDefaults);
    } else if (solution.solverParametersKey == setKey) {
      family = "solver-parameters";
      begin = std::begin(kSolverParameterDefaults);
      end = std::end(kSolverParameterDefaults);
    } else {
      continue;
    }
    owner = &solution;
    break;
  }
  if (owner == nullptr) return false;
  double given = 0;
  bool found = false;
  // Stops at the first entry of that name, while Give would leave the last one's value in place;
  // names must stay unique within a table.
  for (const Default* entry = begin; entry != end && !found; ++entry) {
    if (property.name != entry->name) continue;
    found = true;
    // The same conversion as in Give, so that a value Give wrote compares equal in an English host
    // too.
    given = number && store.services.englishUnits
                ? dims::InEnglishUnits(entry->value, property.Unit(0))
                : entry->value;
  }
  if (!found) {
    const auto model = store.TemplateProperty(family, owner->neutralName, property.name);
    // The kinds must match because the next line picks the model's field by the property's kind. A
    // template value that is unset or a table gives nothing to compare with.
    if (!model || model->kind != property.kind || model->unset || model->tableKey != 0)
      return false;
    // The template's value is taken as it stands, without the conversion the table entries get.
    given = number ? model->number : model->integer;
  }
  // Cast as Give casts it, so both sides lose the same fraction.
  if (!number) return property.integer == static_cast<int>(given);
  // A number the state gives in fewer digits than the conversion makes is the
  // same setting.
  return std::fabs(property.number - given) <= 1e-6 * std::max(1.0, std::fabs(given));
}

bool GivesSolutionDefault(const std::string& name) {
  // Generic because the two arrays differ in length; taking them by reference keeps the length for
  // the loop.
  const auto in = [&name](const auto& defaults) {
    for (const Default& entry : defaults)
      if (name == entry.name) return true;
    return false;
  };
  // Looks at the names alone: the answer can be true for a property that a given solution does not
  // have.
  return in(kSolutionDefaults) || in(kSolverParameterDefaults);
}

}  // namespace standin
