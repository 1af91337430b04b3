/*
 * Builds the solver parameter block of a solution, with sub-blocks chosen by solver and solution
 * code. WriteSolverParameters starts the block and hands ScxListedValues two callbacks:
 * WriteBlocks, which fills the real output, and a run over the sub-blocks with their switches on
 * into a scratch element. Each sub-block method passes lists of items to WriteItems, which asks
 * the shared `listed_` whether to take an item and then has WriteProperty read it by kind.
 * Parameters that have no place in the output are named last, after both callbacks have been
 * handed over.
 */
#include "solver_input/blocks/ScxSolverParametersWriter.h"

#include <initializer_list>

#include "brenn_api/access/attributes/AttributeRecord.h"
#include "brenn_api/model/solution/Solution.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/core/StringTable.h"
#include "foundation/units/UnitSelector.h"
#include "solver_input/core/ListedValues.h"
#include "solver_input/core/ScxPropertyWriter.h"
#include "solver_input/core/ScxWriter.h"
#include "solver_input/core/UnheldValues.h"

namespace BrennVorn {

namespace {

using namespace ScxProperty;

using Items = std::initializer_list<PropertyItem>;

// Given to items whose numbers carry no unit code of their own; the factor is still looked up with
// it, in the same way as for a real code.
constexpr int kNoUnit = -1;
// Used by a single item, "Absolute" in the thermal block; a double of 5 with a factor of 1000 for
// this code would be written as 5000.
constexpr int kHeatUnit = 27;

// String-table ids of the block and sub-block names.
constexpr int kSolverParametersText = 530;
constexpr int kThermalText = 531;
constexpr int kFlow3DText = 532;
constexpr int kCoupledText = 533;
constexpr int kRadiationText = 534;

// A double parameter times its unit factor. One the solution does not hold
// (the not-set mark) is written as the mark itself, which the solver takes for
// none, never scaled into a number, and named.
double ParameterValue(Solution& solution, const std::string& key, double factor) {
  // The mark is tested on the raw value, because after multiplying by a factor other than 1 it
  // would no longer be recognised.
  const double value = solution.GetSolverParamD(key.c_str());
  if (IsUnsetDouble(value)) return ScxUnheld::Mark("solution " + solution.Name(), key);
  return value * factor;
}

// Writes the items; each goes to `listed` (when there is one), which, gathering,
// takes it for the variant of some solution type only.
void WriteItems(const ScxSolverParametersWriter& writer, ScxListedValues* listed,
                Brenn::XmlElement& out, Solution& solution, Items items) {
  for (const PropertyItem& item : items) {
    // Without a `listed` every item is written. With one, a refused item is skipped and the loop
    // goes on, so the rest keep their order.
    if (listed != nullptr && !listed->Take(item.name, item.kind)) continue;
    writer.WriteProperty(out, item.name, solution, item.kind, item.unitCode);
  }
}

// Solver 1 (any of its solution codes), 2 or 3 with one of its solution codes.
bool Is(int solverCode, int solutionCode, int solver, std::initializer_list<int> solutions) {
  // The solver must match before the solution codes count: for solver 3 and {5, 6}, the pair (3,
  // 6) is true, (3, 4) falls through the loop, and (1, 6) stops here.
  if (solverCode != solver) return false;
  for (int s : solutions) {
    if (s == solutionCode) return true;
  }
  return false;
}

}  // namespace

Brenn::XmlElement& ScxSolverParametersWriter::WriteSolverParameters(Brenn::XmlElement& out,
                                                                    int solverCode,
                                                                    int solutionCode,
                                                                    Solution& solution) const {
  // Whatever out held is replaced. A solver and solution code that WriteBlocks does not know still
  // return this element, without sub-blocks.
  out = Brenn::XmlElement(stSF::Get(kSolverParametersText));
  ScxListedValues listed;
  // The first callback writes the real output for the given codes. The second covers the items
  // those codes leave out, so that a parameter belonging to another solution type can be told from
  // one that no block has an item for.
  listed.List(
      listed_, [&] { WriteBlocks(out, solverCode, solutionCode, solution); },
      [&] {
        // Every variant: the sub-blocks with all their switches on.
        Brenn::XmlElement scratch;
        // Each of these calls assigns scratch anew, so nothing piles up in it, and its content is
        // dropped when the callback ends. A new sub-block or switch has to be added here as well
        // as in WriteBlocks.
        WriteThermal(scratch, solution);
        WriteFlow3D(scratch, solution, true);
        WriteCoupled(scratch, solution);
        WriteRadiation(scratch, solution, true, true, true);
      });
  // Has to follow List, since it relies on what `listed` has gathered from the items.
  listed.NameWhatHasNoPlace(solution.GetSolverParams(), "solution " + solution.Name());
  return out;
}

void ScxSolverParametersWriter::WriteBlocks(Brenn::XmlElement& out, int solverCode,
                                            int solutionCode, Solution& solution) const {
  // Solver 1 with codes 1 to 9 and solver 3 with codes 5 and 6 get all four sub-blocks.
  const bool full = (solverCode == 1 && solutionCode >= 1 && solutionCode <= 9) ||
                    Is(solverCode, solutionCode, 3, {5, 6});
  // Solver 2 with code 1 gets the thermal and radiation sub-blocks only.
  const bool space = Is(solverCode, solutionCode, 2, {1});
  if (!full && !space) return;
  // Matters only for the flow sub-block, so only when `full` holds: (1, 4) and (3, 6) turn it on,
  // (3, 5) does not.
  const bool injection =
      Is(solverCode, solutionCode, 1, {4, 6, 7}) || Is(solverCode, solutionCode, 3, {6});
  // Overlaps with injection but is not the same set: (1, 4) has injection without this, (1, 2) and
  // (1, 9) have this without injection, and (1, 6), (1, 7) and (3, 6) have both.
  const bool advancedRadiation = Is(solverCode, solutionCode, 1, {2, 6, 7, 9}) || space ||
                                 Is(solverCode, solutionCode, 3, {6});
  // Depends on the solver alone; the early return above has already limited solver 1 to codes 1 to
  // 9.
  const bool axisymmetric = solverCode == 1;
  // One element serves all sub-blocks in turn: each Write method assigns it before filling it, so
  // having been moved from does not matter.
  Brenn::XmlElement block;
  // The calls fix the order of the children: thermal, flow, coupled, radiation, with the middle
  // two left out when `full` is false.
  out.AddChild(std::move(WriteThermal(block, solution)));
  if (full) {
    out.AddChild(std::move(WriteFlow3D(block, solution, injection)));
    out.AddChild(std::move(WriteCoupled(block, solution)));
  }
  // One flag drives both the segregated and the bands switch. For (2, 1) that means both of those
  // groups but no axisymmetric items; for (1, 1) it is the reverse.
  out.AddChild(std::move(
      WriteRadiation(block, solution, axisymmetric, advancedRadiation, advancedRadiation)));
}

Brenn::XmlElement& ScxSolverParametersWriter::WriteThermal(Brenn::XmlElement& out,
                                                           Solution& solution) const {
  out = Brenn::XmlElement(stSF::Get(kThermalText));
  // The text of an item is both the key read from the solution and the name written, so changing
  // it changes both. The kind picks the getter and must suit how the solution stores the
  // parameter.
  WriteItems(*this, listed_, out, solution,
             {{"Steady State - Convergence Criteria", kInteger, kNoUnit},
              {"Steady State - Maximum Temperature Change", kDouble, kNoUnit},
              {"Steady State - Heat Imbalance", kBoolean, kNoUnit},
              {"Heat Imbalance Option", kInteger, kNoUnit},
              {"Global Fraction", kDouble, kNoUnit},
              {"Absolute", kDouble, kHeatUnit},
              {"Thermal Steady State - Iteration Limit", kInteger, kNoUnit},
              {"Transient - Maximum Temperature Change", kDouble, kNoUnit},
              {"Thermal Transient - Iteration Limit", kInteger, kNoUnit},
              {"Conjugate Gradient Solver Iteration Limit", kInteger, kNoUnit},
              {"Convergence Criterion", kDouble, kNoUnit},
              {"Convergence Matrix Fill Value", kInteger, kNoUnit},
              {"Relaxation Factor", kDouble, kNoUnit},
              {"Convergence Trace", kBoolean, kNoUnit}});
  return out;
}

Brenn::XmlElement& ScxSolverParametersWriter::WriteFlow3D(Brenn::XmlElement& out,
                                                          Solution& solution,
                                                          bool injection) const {
  out = Brenn::XmlElement(stSF::Get(kFlow3DText));
  // Steady state and transient items are written side by side, and limiter values whatever their
  // limiter option says; nothing here looks at one parameter to decide on another. Some keys come
  // close to those of the thermal block, such as "Convergence Criteria" here and "Convergence
  // Criterion" there, but they are separate parameters.
  WriteItems(*this, listed_, out, solution,
             {{"Solver Selection", kInteger, kNoUnit},
              {"Steady State - Relaxation Time Step", kInteger, kNoUnit},
              {"Time Step", kDouble, kNoUnit},
              {"Time Step Factor", kDouble, kNoUnit},
              {"Transient - Time Integration Scheme", kInteger, kNoUnit},
              {"Time Step Stability Criteria", kInteger, kNoUnit},
              {"Maximum CFL Number", kDouble, kNoUnit},
              {"Convergence Criteria", kInteger, kNoUnit},
              {"Maximum Residuals", kDouble, kNoUnit},
              {"Global Heat Imbalance Fraction Option", kBoolean, kNoUnit},
              {"Global Heat Imbalance Fraction", kDouble, kNoUnit},
              {"3D Flow Steady State - Iteration Limit", kInteger, kNoUnit},
              {"3D Flow Transient - Iteration Limit", kInteger, kNoUnit},
              {"Freeze Flow Field at Convergence for Steady State", kBoolean, kNoUnit},
              {"Restart Flow Field for Steady State", kBoolean, kNoUnit},
              {"Restart Temperature Change for Steady State", kDouble, kNoUnit},
              {"Freeze Flow Field for Transient", kBoolean, kNoUnit},
              {"Maximum Normalized Velocity Change", kDouble, kNoUnit},
              {"Maximum Normalized Pressure Change", kDouble, kNoUnit},
              {"Restart Flow Field for Transient", kBoolean, kNoUnit},
              {"Restart Temperature Change for Transient", kDouble, kNoUnit},
              {"Global Relaxation Factor", kDouble, kNoUnit},
              {"Mass Relaxation Factor", kDouble, kNoUnit},
              {"Fluids Relaxation Factor", kDouble, kNoUnit},
              {"Turbulence Relaxation Factor", kDouble, kNoUnit},
              {"Vents Relaxation Factor", kDouble, kNoUnit},
              {"Screen Resistance Relaxation Factor", kDouble, kNoUnit},
              {"Fan Curves (I/O/Internal Fans) Relaxation Factor", kDouble, kNoUnit},
              {"Fan Curves (Recirculation Fans) Relaxation Factor", kDouble, kNoUnit},
              {"Momentum Advection Scheme", kInteger, kNoUnit},
              {"Momentum Limiter Option", kInteger, kNoUnit},
              {"Momentum Limiter", kDouble, kNoUnit},
              {"Energy Advection Scheme", kInteger, kNoUnit},
              {"Energy Limiter Option", kInteger, kNoUnit},
              {"Energy Limiter", kDouble, kNoUnit},
              {"K-Epsilon Advection Scheme", kInteger, kNoUnit},
              {"K-Epsilon Limiter Option", kInteger, kNoUnit},
              {"K-Epsilon Limiter", kDouble, kNoUnit},
              {"Scalars and Humidity Advection Scheme", kInteger, kNoUnit},
              {"Scalars and Humidity Limiter Option", kInteger, kNoUnit},
              {"Scalars and Humidity Limiter", kDouble, kNoUnit},
              {"Buoyancy Model", kInteger, kNoUnit}});
  // A second call appends to the same element, so these items come after "Buoyancy Model".
  if (injection) {
    WriteItems(*this, listed_, out, solution,
               {{"Injection Duration", kDouble, kNoUnit},
                {"Output Option", kInteger, kNoUnit},
                {"Number of Outputs", kInteger, kNoUnit},
                {"Output Interval", kDouble, kNoUnit}});
  }
  return out;
}

Brenn::XmlElement& ScxSolverParametersWriter::WriteCoupled(Brenn::XmlElement& out,
                                                           Solution& solution) const {
  out = Brenn::XmlElement(stSF::Get(kCoupledText));
  WriteItems(*this, listed_, out, solution,
             {{"Communication Frequency", kInteger, kNoUnit},
              {"Coupled Solver Maximum Temperature Change", kDouble, kNoUnit},
              {"Coupled Solver Global Heat Imbalance Fraction", kDouble, kNoUnit}});
  return out;
}

Brenn::XmlElement& ScxSolverParametersWriter::WriteRadiation(Brenn::XmlElement& out,
                                                             Solution& solution, bool axisymmetric,
                                                             bool segregated, bool bands) const {
  out = Brenn::XmlElement(stSF::Get(kRadiationText));
  // This first group does not depend on any of the three switches.
  WriteItems(*this, listed_, out, solution,
             {{"View Factor Adjustment", kInteger, kNoUnit},
              {"Small View Factors", kInteger, kNoUnit},
              {"View Factors less than", kDouble, kNoUnit},
              {"Sum of Disposed View Factors less than", kDouble, kNoUnit},
              {"Use Radiation Patches", kBoolean, kNoUnit},
              {"On Screen Rendering", kBoolean, kNoUnit},
              {"Ignore specular and transparent effects for radiation request calculations",
               kBoolean, kNoUnit},
              {"Allow all elements to shadow for orbital solar and radiative heating requests",
               kBoolean, kNoUnit}});
  // Kept as a call of its own so that the item lands between the common group and "Element
  // Subdivision"; merging the lists would change the order of the output.
  if (segregated) {
    WriteItems(*this, listed_, out, solution,
               {{"Use Segregated Radiation Solver", kBoolean, kNoUnit}});
  }
  WriteItems(*this, listed_, out, solution, {{"Element Subdivision", kInteger, kNoUnit}});
  if (axisymmetric) {
    WriteItems(*this, listed_, out, solution,
               {{"Number of Axisymmetric Segments", kInteger, kNoUnit},
                {"Close End of Beams", kBoolean, kNoUnit}});
  }
  if (bands) {
    // The band items go out together, whichever way of giving the bands is in use. The two
    // breakpoint and temperature tables are plain arrays, while "Solar Intensity Table" may turn
    // out to be a table or a single number, which WriteProperty settles.
    WriteItems(*this, listed_, out, solution,
               {{"Bands", kInteger, kNoUnit},
                {"Minimum Black Body Temperature", kDouble, kNoUnit},
                {"Maximum Black Body Temperature", kDouble, kNoUnit},
                {"Black Body Temperature Table", kDoubleArray, kNoUnit},
                {"Black Body Temperature", kDouble, kNoUnit},
                {"Total Number of Bands", kInteger, kNoUnit},
                {"Minimum Wavelength", kDouble, kNoUnit},
                {"Maximum Wavelength", kDouble, kNoUnit},
                {"Number of Bands in Range", kInteger, kNoUnit},
                {"Wavelength Breakpoint Table", kDoubleArray, kNoUnit},
                {"Spectral Model", kInteger, kNoUnit},
                {"Solar to IR Transition Wavelength", kDouble, kNoUnit},
                {"Solar Intensity versus Wavelength", kBoolean, kNoUnit},
                {"Solar Intensity Table", kDoubleOrTable, kNoUnit}});
  }
  return out;
}

void ScxSolverParametersWriter::WriteProperty(Brenn::XmlElement& parent, const std::string& key,
                                              Solution& solution, int kind, int unitCode) const {
  // Points into key, so it stays valid for the whole call, including the callback below.
  const char* name = key.c_str();
  const SolverParams& params = solution.GetSolverParams();
  // The key is passed twice because a solver parameter is written under the same name it is read
  // by.
  WritePropertyIf(
      solution.GetSolverParamExists(name), parent, key, key, "solver ",
      [&](Brenn::XmlElement& property) {
        // Only the single-number cases use this factor. A table is given the unit code instead,
        // and the remaining kinds are written unscaled.
        const double factor = Brenn::UnitSelector::Get().Factor(unitCode);
        const ScxUnheld::Place place{"solution " + solution.Name(), key};
        switch (kind) {
          case kInteger:
            property.AddValue(IntValue(solution.GetSolverParamI(name)));
            break;
          case kBoolean:
            property.AddValue(BoolValue(solution.GetSolverParamB(name)));
            break;
          case kDouble:
            property.AddValue(DoubleValue(ParameterValue(solution, key, factor)));
            break;
          case kDoubleArray:
            // The fixed 1.0 means array entries are not scaled, whatever unit code the item
            // carries.
            AddDoubleArray(property, solution.GetSolverParamDA(name), place, 1.0);
            break;
          case kText:
            // Escaped first, so that characters such as & and < in the text do not break the XML.
            property.AddValue(TextValue(Brenn::XmlEscape(solution.GetSolverParamS(name))));
            break;
          case kVector:
            property.AddValue(NumbersValue(solution.GetSolverParamV(name), place));
            break;
          case kMultiLineText:
            AddMultiLineValue(property, solution.GetSolverParamMS(name));
            break;
          case kSolverTable:
          case kDoubleOrTable:
            // What the solution holds decides, not the kind: both kinds write a table if there is
            // one and otherwise a single number, handled as for kDouble.
            if (params.GetBTable(name)) {
              const Table table = solution.GetSolverParamTable(name);
              // A table that is not valid leaves the property in place without values.
              if (table.IsValid()) WriteSolverTableValues(property, table, unitCode, place);
            } else {
              property.AddValue(DoubleValue(ParameterValue(solution, key, factor)));
            }
            break;
          // An unknown kind likewise adds no value to the property.
          default:
            break;
        }
      });
}

}  // namespace BrennVorn
