/*
 * Reads solver entity datasets into the model's sets, and ties dataset numbers to their readers in
 * one table. Each reader here first refuses a dataset number it does not handle, then hands
 * ReadEntityRecords a body that reads what follows a record's id and name lines. The layouts of
 * different datasets are mapped to one set of slots, so later code need not know which dataset a
 * record came from. A body must consume exactly its record's lines, in file order, because the
 * loop takes the next line as a new id or the closing delimiter.
 */
#include "unv/reader/UnvEntityReaders.h"

#include "unv/reader/UnvEntityFrame.h"
#include "unv/reader/UnvModel.h"
#include "unv/reader/UnvReader.h"

namespace Brenn {

using UnvRead::IntegersTo;
using UnvRead::IsOneOf;
using UnvRead::kNotKept;
using UnvRead::LineDoubles;
using UnvRead::LineInts;
using UnvRead::OptionalReference;
using UnvRead::ReadEntityRecords;
using UnvRead::ReadSelectionSlot;

namespace {

// n - 1 without overflow for any int n.
int Decrement(int n) { return static_cast<int>(static_cast<long long>(n) - 1); }

// The selection kind of a geometry-based thermal load from its geometry flag g and
// sub-code h; kind when no rule applies.
int PairRuleKind(int kind, int g, int h, bool nativeDatasets) {
  // With g at 0, h alone decides between kind 3 and the pair kind 10. With g at 1 the kinds are 3
  // and 13, but only when nativeDatasets is set; without it, g = 1 falls through to the caller's
  // kind.
  if (g == 0 && h == 0) return 3;
  if (g == 0 && h == 1) return 10;
  if (nativeDatasets && g == 1) return h == 0 ? 3 : 13;
  return kind;
}

// Used for dataset 3155 only, whose kind codes are numbered differently from integer slot 0. Code
// 1 becomes 5, and a code outside 1 to 6, 0 included, becomes 2.
int MapOldThermalKind(int code) {
  switch (code) {
    case 1:
      return 5;
    case 2:
      return 1;
    case 3:
      return 3;
    case 4:
      return 4;
    case 5:
      return 7;
    case 6:
      return 6;
    default:
      return 2;
  }
}

// Rotates three codes of dataset 3183 into the numbering that 3048 stores directly: 8 to 16, 16 to
// 18, 18 to 8. It must be applied once only, as a second pass would turn 8 into 18.
int MapTabularQuantity3183(int code) {
  switch (code) {
    case 8:
      return 16;
    case 16:
      return 18;
    case 18:
      return 8;
    default:
      return code;
  }
}

// The selection code of a free-convection selection of dataset 2710 from its code c
// and its geometry flag g.
int FreeConvectionCode(int c, int g) {
  // Codes 2 and 3 win over the geometry flag; g matters only for the other codes. So c = 2, g = 1
  // gives 3, while c = 1, g = 1 gives 5.
  if (c == 2) return 3;
  if (c == 3) return 4;
  return g == 1 ? 5 : 1;
}

}  // namespace

// Each record has a line of seven integers, two doubles, a function text, a size line and then the
// points. The dataset number is captured because 3183 differs from 3048 only in how the third
// integer is coded.
int ReadUnvTabularData(std::istream& in, std::set<CJEXTabularData>& records, int dataset) {
  if (!IsOneOf(dataset, {3048, 3183})) return 1;
  return ReadEntityRecords(in, records, [dataset](std::istream& s, CJEXTabularData& r) {
    std::vector<int> i;
    std::vector<double> d;
    if (!LineInts(s, 7, i)) return false;
    // The file order is not the slot order: values 1 to 4 go to slots 3, 4, 1 and 2. Values 0, 5
    // and 6 are dropped, so slot 0 keeps the 1 set by the constructor.
    r.SetInteger(3, i[1]);
    r.SetInteger(4, dataset == 3183 ? MapTabularQuantity3183(i[2]) : i[2]);
    r.SetInteger(1, i[3]);
    r.SetInteger(2, i[4]);
    if (!LineDoubles(s, 2, d)) return false;
    r.SetDouble(0, d[0]);
    r.SetDouble(1, d[1]);
    std::string function;
    if (!UnvRead::Line(s, function)) return false;
    TrimLine(function);
    r.SetFunction(function);
    // A divisor of 0 gives no point count: the record is malformed.
    if (!LineInts(s, 2, i) || i[1] == 0) return false;
    // The point count is the first number divided by the second, rounded toward zero: 6 and 2 give
    // three point lines. Widening before the division keeps the smallest int divided by -1 from
    // overflowing. A zero or negative quotient reads no points and still accepts the record.
    const long long points = static_cast<long long>(i[0]) / i[1];
    for (long long p = 0; p < points; ++p) {
      if (!LineDoubles(s, 2, d)) return false;
      r.AddPoint(d[0], d[1]);
    }
    return true;
  });
}

// The base constructor runs the frame's own ResizeToCounts, which only sizes the slots, so this
// class's version has to be called again here to put the defaults in.
CJEXTabularData::CJEXTabularData(int id, const std::string& name) : CJEXRecordFrame(id, name) {
  ResizeToCounts();
}

// Hides the frame's function of the same name. Calling it on a filled record overwrites integers
// 0, 2, 3 and 4 with the defaults, while the points and the function text stay.
void CJEXTabularData::ResizeToCounts() {
  CJEXRecordFrame::ResizeToCounts();
  SetInteger(0, 1);
  SetInteger(2, 1);
  SetInteger(3, 20);
  SetInteger(4, 1);
}

// The integer lines depend on the dataset; each branch fills the slots and leaves code, g and h
// for the choice of selection kind. A variable that a branch does not set stays 0. The doubles,
// the selection and the optional references follow in the same order for all five datasets.
int ReadUnvThermalBcs(std::istream& in, std::set<CJEXThermalBc>& records, int dataset,
                      bool nativeDatasets) {
  if (!IsOneOf(dataset, {2704, 3056, 3155, 3184, 3192})) return 1;
  return ReadEntityRecords(
      in, records, [dataset, nativeDatasets](std::istream& s, CJEXThermalBc& r) {
        std::vector<int> i;
        int code = 0;
        int g = 0;
        int h = 0;
        // Kind 9 is stored as 10 for datasets 3056, 3184 and 3192; 2704 stores its kind unchanged.
        auto kind = [](int k) { return k == 9 ? 10 : k; };
        if (dataset == 2704) {
          if (!LineInts(s, 8, i)) return false;
          code = i[0];
          // Position k in the list names the slot for value k: value 1 goes to slot 0, values 3 to
          // 6 to slots 2 to 5. The eighth value has no entry and is dropped.
          IntegersTo(r, i, {kNotKept, 0, kNotKept, 2, 3, 4, 5});
          if (!LineInts(s, 1, i)) return false;
          h = i[0];
        } else if (dataset == 3056) {
          if (!LineInts(s, 8, i)) return false;
          code = i[0];
          // Value 1 is marked as not kept because it must pass through kind() before it goes into
          // slot 0.
          IntegersTo(r, i, {kNotKept, kNotKept, kNotKept, 2, 3, 4, 5});
          r.SetInteger(0, kind(i[1]));
        } else if (dataset == 3155) {
          if (!LineInts(s, 8, i)) return false;
          r.SetInteger(0, MapOldThermalKind(i[0]));
          r.SetInteger(3, i[1]);
          h = i[5];
          g = i[7];
        } else {
          if (!LineInts(s, 6, i)) return false;
          // Here value 2 belongs in slot 5, ahead of the values for slots 3 and 4, hence the
          // uneven order. The sixth value is not stored.
          IntegersTo(r, i, {kNotKept, 2, 5, 3, 4});
          r.SetInteger(0, kind(i[0]));
          if (!LineInts(s, 8, i)) return false;
          h = i[3];
          g = i[7];
        }
        std::vector<double> d;
        // Dataset 3155 has two doubles on this line, for slots 0 and 2; asking for three would
        // fail the record.
        if (dataset == 3155) {
          if (!LineDoubles(s, 2, d)) return false;
          r.SetDouble(0, d[0]);
          r.SetDouble(2, d[1]);
        } else {
          if (!LineDoubles(s, 3, d)) return false;
          for (int k = 0; k < 3; ++k) r.SetDouble(k, d[static_cast<std::size_t>(k)]);
        }
        int selectionKind = SelectionKindFromCode(code);
        // Dataset 3056, and 2704 with a code other than 1, keep the kind their code gives. For
        // 2704 g is still 0, so h = 0 gives kind 3 and h = 1 gives kind 10.
        if (dataset == 3155 || dataset == 3184 || dataset == 3192 || (dataset == 2704 && code == 1))
          selectionKind = PairRuleKind(selectionKind, g, h, nativeDatasets);
        if (!ReadSelectionSlot(s, r, 0, selectionKind)) return false;
        // The reference lines follow the selection, each present only when its integer slot holds
        // 2. With both at 2 there are two lines, slot 0 first; the && keeps that order and stops
        // at the first failure.
        return OptionalReference(s, r, 0, r.GetInteger(2) == 2) &&
               OptionalReference(s, r, 1, r.GetInteger(5) == 2);
      });
}

int ReadUnvInitialTemperature(std::istream& in, std::set<CJEXInitialTemperature>& records,
                              int dataset) {
  if (dataset != 3006) return 1;
  return ReadEntityRecords(in, records, [](std::istream& s, CJEXInitialTemperature& r) {
    std::string line;
    std::vector<int> i;
    // The line is kept as text because its second integer is optional: it is parsed for one value,
    // then again for two. If the second parse fails, the record is still accepted and slot 0 is
    // left alone.
    if (!UnvRead::Line(s, line) || !UnvRead::Ints(line, 1, i)) return false;
    // Copied out now, since the next parse reuses i.
    const int code = i[0];
    if (UnvRead::Ints(line, 2, i)) r.SetInteger(0, i[1]);
    std::vector<double> d;
    if (!LineDoubles(s, 1, d)) return false;
    r.SetDouble(0, d[0]);
    return ReadSelectionSlot(s, r, 0, SelectionKindFromCode(code));
  });
}

// Both layouts end in the same slots, with integer 0 holding the form and integer 4 a sub-code.
// Each branch also leaves two selection codes, and the shared tail uses the finished slots to
// decide whether a second selection follows.
int ReadUnvFreeConvection(std::istream& in, std::set<CJEXFreeConvection>& records, int dataset) {
  if (!IsOneOf(dataset, {2710, 3051})) return 1;
  return ReadEntityRecords(in, records, [dataset](std::istream& s, CJEXFreeConvection& r) {
    std::vector<int> i;
    std::vector<double> d;
    int code0 = 0;
    int code1 = 0;
    r.SetInteger(3, 1);
    if (dataset == 3051) {
      if (!LineInts(s, 6, i)) return false;
      // The single code of 3051 is split in two: 1 becomes form 12 with sub-code 1, anything else
      // form 13 with the code less one. Code 6 thus gives form 13, sub-code 5, which makes the
      // tail read a second selection.
      r.SetInteger(0, i[0] == 1 ? 12 : 13);
      r.SetInteger(4, i[0] == 1 ? 1 : Decrement(i[0]));
      r.SetInteger(2, i[1]);
      code0 = i[2];
      code1 = i[3];
      r.SetInteger(1, i[4]);
      r.SetReference(0, i[5]);
      if (!LineDoubles(s, 3, d)) return false;
      r.SetDouble(3, d[0]);
      r.SetDouble(0, d[0]);
      r.SetDouble(4, d[1]);
      r.SetDouble(2, d[2]);
    } else {
      if (!LineInts(s, 8, i)) return false;
      const int form = i[0];
      r.SetInteger(0, form);
      r.SetInteger(2, i[1]);
      code0 = FreeConvectionCode(i[2], i[6]);
      code1 = FreeConvectionCode(i[3], i[7]);
      r.SetInteger(3, i[4]);
      if (!UnvRead::SkipLines(s, 2) || !LineInts(s, 3, i)) return false;
      r.SetInteger(4, i[0]);
      r.SetInteger(1, i[1]);
      r.SetReference(0, i[2]);
      std::vector<double> q, rr, sv, u, dir;
      // All five lines are read whatever the form is, because the file has them in every record;
      // the switch below then picks the values that the form uses.
      if (!LineDoubles(s, 5, q) || !LineDoubles(s, 4, rr) || !LineDoubles(s, 4, sv) ||
          !LineDoubles(s, 3, u) || !LineDoubles(s, 3, dir))
        return false;
      r.SetDouble(2, q[2]);
      double d3 = 0.0;
      double d4 = 0.0;
      // Chooses what goes into double slots 3 and 4. A value that a form does not set is stored as
      // 0, as slot 3 is for form 8.
      switch (form) {
        case 1:
          d3 = q[2];
          break;
        case 2:
          d3 = q[0];
          d4 = q[1];
          break;
        case 3:
        case 5:
          d3 = rr[0];
          break;
        case 4:
          d3 = q[3];
          d4 = q[4];
          break;
        case 6:
          d3 = rr[0];
          d4 = rr[1];
          break;
        case 7:
        case 9:
          d3 = sv[3];
          d4 = sv[2];
          break;
        case 8:
          d4 = sv[2];
          break;
        case 10:
        case 11:
          d3 = rr[2];
          d4 = rr[3];
          break;
        case 12:
          d3 = sv[0];
          d4 = sv[1];
          break;
        case 13:
          // Form 13 replaces the q[2] already put in slot 2: by u[0] when integer 1 is 3, by u[1]
          // when it is 4 or 5. Otherwise q[2] stays.
          if (r.GetInteger(1) == 3) r.SetDouble(2, u[0]);
          if (r.GetInteger(1) == 4 || r.GetInteger(1) == 5) r.SetDouble(2, u[1]);
          break;
        default:
          break;
      }
      r.SetDouble(3, d3);
      r.SetDouble(4, d4);
      if (r.GetInteger(4) != 12) r.SetDouble(0, u[2]);
      for (int k = 0; k < 3; ++k) r.SetDouble(5 + k, dir[static_cast<std::size_t>(k)]);
    }
    if (!ReadSelectionSlot(s, r, 0, SelectionKindFromCode(code0))) return false;
    const int form = r.GetInteger(0);
    // The second selection is in the file only under these conditions. Reading it when absent
    // would consume the next record's lines, and skipping it when present would make its first
    // line pass for an id.
    const bool second = r.GetInteger(2) == 0 || form == 7 || form == 8 || form == 10 ||
                        form == 11 || (form == 13 && r.GetInteger(4) >= 5);
    return !second || ReadSelectionSlot(s, r, 1, SelectionKindFromCode(code1));
  });
}

int ReadUnvForcedConvection(std::istream& in, std::set<CJEXForcedConvection>& records,
                            int dataset) {
  if (dataset != 3138) return 1;
  return ReadEntityRecords(in, records, [](std::istream& s, CJEXForcedConvection& r) {
    std::vector<int> i;
    if (!LineInts(s, 5, i)) return false;
    r.SetInteger(0, i[0]);
    int code0 = i[1];
    int code1 = i[2];
    r.SetInteger(1, i[3]);
    const int k = i[4];
    // Codes 13, 14 and 15 are stored as 1, 13 and 14; others pass unchanged. The raw code stays in
    // k, because after this a stored 13 means file code 14.
    r.SetInteger(2, k == 13 ? 1 : k == 14 ? 13 : k == 15 ? 14 : k);
    if (!LineInts(s, 2, i)) return false;
    // A flag of 1 on this second line overrides the selection code read from the first line.
    if (i[0] == 1) code0 = 5;
    if (i[1] == 1) code1 = 5;
    std::vector<double> d;
    if (!LineDoubles(s, 1, d) || !UnvRead::SkipLines(s, 1)) return false;
    r.SetDouble(0, d[0]);
    if (!ReadSelectionSlot(s, r, 0, SelectionKindFromCode(code0)) ||
        !ReadSelectionSlot(s, r, 1, SelectionKindFromCode(code1)))
      return false;
    if (!OptionalReference(s, r, 0, r.GetInteger(1) == 1)) return false;
    // Runs after the optional reference on purpose: with integer 1 at 1 that line is in the file
    // and has to be consumed, even though code 13 then clears both the flag and the reference.
    if (k == 13) {
      r.SetInteger(1, 0);
      r.SetReference(0, 0);
    }
    return true;
  });
}

namespace {

// A row whose one-line member reads the kind into its set of the model.
#define BRENN_ENTITY_ROW(numbers, ReadKind, member, error)     \
  EntityDatasetRow {                                           \
    numbers,                                                   \
        [](UnvReader&, std::istream& in, UnvModel& m, int d) { \
          return ReadKind(in, m.member, d) != 0 ? 1 : 0;       \
        },                                                     \
        error                                                  \
  }
// The same for a kind that takes the reader's flag.
#define BRENN_ENTITY_ROW_FLAG(numbers, ReadKind, member, error)              \
  EntityDatasetRow {                                                         \
    numbers,                                                                 \
        [](UnvReader& r, std::istream& in, UnvModel& m, int d) {             \
          return ReadKind(in, m.member, d, r.NativeDatasets()) != 0 ? 1 : 0; \
        },                                                                   \
        error                                                                \
  }

}  // namespace

// The table is built on the first call and lives until the program ends, so callers may hold on to
// the reference. Each row's function reduces its reader's result to 0 or 1, and the flag rows ask
// the reader for NativeDatasets() when a dataset is read, not when the table is built.
const std::vector<EntityDatasetRow>& EntityDatasetRows() {
  using V = std::vector<int>;
  // The parentheses around each V{...} are needed: the preprocessor would otherwise split the list
  // at its commas into extra macro arguments. A number added to a row must also be accepted by the
  // reader it names; ReadUnvTabularData, for one, returns 1 for numbers outside its own list.
  static const std::vector<EntityDatasetRow> rows = {
      BRENN_ENTITY_ROW((V{3048, 3183}), ReadUnvTabularData, tabularData,
                       "Error reading tabular data\n"),
      BRENN_ENTITY_ROW_FLAG((V{2704, 3056, 3155, 3184, 3192}), ReadUnvThermalBcs, thermalBcs,
                            "Error reading thermal bcs\n"),
      BRENN_ENTITY_ROW((V{3006}), ReadUnvInitialTemperature, initialTemperatures,
                       "Error reading initial temperature\n"),
      BRENN_ENTITY_ROW((V{2710, 3051}), ReadUnvFreeConvection, freeConvections,
                       "Error reading free convection\n"),
      BRENN_ENTITY_ROW((V{3138}), ReadUnvForcedConvection, forcedConvections,
                       "Error reading forced convection\n"),
      BRENN_ENTITY_ROW_FLAG((V{3163}), ReadUnvScreen, screens, "Error reading screen\n"),
      BRENN_ENTITY_ROW_FLAG((V{3187}), ReadUnvFan, fans, "Error reading fan\n"),
      BRENN_ENTITY_ROW_FLAG((V{3162, 3193}), ReadUnvRecirculationFan, recirculationFans,
                            "Error reading recirculation fan\n"),
      BRENN_ENTITY_ROW_FLAG((V{3058}), ReadUnvFanPump, fanPumps, "Error reading fan pump\n"),
      BRENN_ENTITY_ROW_FLAG((V{3164}), ReadUnvSymmetryPlane, symmetryPlanes,
                            "Error reading symmetry plane\n"),
      BRENN_ENTITY_ROW_FLAG((V{3000, 3156, 3186}), ReadUnvThermalCoupling, thermalCouplings,
                            "Error reading thermal coupling\n"),
      BRENN_ENTITY_ROW((V{3150}), ReadUnvSurfaceProperties, surfaceProperties,
                       "Error reading surface properties\n"),
      BRENN_ENTITY_ROW_FLAG((V{3165}), ReadUnvFlowSurface, flowSurfaces,
                            "Error reading flow surface\n"),
      BRENN_ENTITY_ROW_FLAG((V{3173}), ReadUnvVent, vents, "Error reading vent\n"),
      BRENN_ENTITY_ROW_FLAG((V{3154}), ReadUnvFlowBlockage, flowBlockages,
                            "Error reading flow blockage\n"),
      BRENN_ENTITY_ROW((V{3161}), ReadUnvFanCurve, fanCurves, "Error reading fan curve\n"),
      BRENN_ENTITY_ROW((V{3168}), ReadUnvGenericFlow, genericFlows, "Error reading generic flow\n"),
      BRENN_ENTITY_ROW((V{3034}), ReadUnvGenericThermal, genericThermals,
                       "Error reading generic thermal\n"),
      BRENN_ENTITY_ROW_FLAG((V{3189}), ReadUnvRotatingFrame, rotatingFrames,
                            "Error reading rotating frame\n"),
      BRENN_ENTITY_ROW_FLAG((V{3190}), ReadUnvPeriodicity, periodicities,
                            "Error reading periodicity\n"),
      BRENN_ENTITY_ROW((V{2705, 3191}), ReadUnvPeltierCooler, peltierCoolers,
                       "Error reading peltier cooler\n"),
      BRENN_ENTITY_ROW_FLAG((V{3196}), ReadUnvSupersonicInlet, supersonicInlets,
                            "Error reading supersonic inlet\n"),
      BRENN_ENTITY_ROW((V{2711, 3010}), ReadUnvReverseSide, reverseSides,
                       "Error reading reverse side\n"),
      BRENN_ENTITY_ROW((V{3016}), ReadUnvMergeSet, mergeSets, "Error reading merge set\n"),
      BRENN_ENTITY_ROW((V{3017}), ReadUnvEliminationSet, eliminationSets,
                       "Error reading elimination set\n"),
      BRENN_ENTITY_ROW((V{3019}), ReadUnvDeactivationSet, deactivationSets,
                       "Error reading element deactivation set\n"),
      BRENN_ENTITY_ROW((V{3054}), ReadUnvOrbit, orbits, "Error reading orbit\n"),
      BRENN_ENTITY_ROW((V{2706}), ReadUnvArticulation, articulations,
                       "Error reading articulation\n"),
      BRENN_ENTITY_ROW((V{3085}), ReadUnvRadiationRequest, radiationRequests,
                       "Error reading radiation request\n"),
      BRENN_ENTITY_ROW((V{2709}), ReadUnvRadiativeHeating, radiativeHeatings,
                       "Error reading radiative heating\n"),
      BRENN_ENTITY_ROW((V{3087}), ReadUnvDiurnalHeating, diurnalHeatings,
                       "Error reading diurnal heating\n"),
      BRENN_ENTITY_ROW((V{2708}), ReadUnvGroupReport, groupReports, "Error reading group report\n"),
      BRENN_ENTITY_ROW((V{3136}), ReadUnvNonGeometricElement, nonGeometricElements,
                       "Error reading non geom elem\n"),
      BRENN_ENTITY_ROW((V{3035}), ReadUnvTextEntity, textEntities, "Error reading text entity\n"),
      BRENN_ENTITY_ROW_FLAG((V{3059}), ReadUnvDuctInletOutlet, ductInletOutlets,
                            "Error reading duct inlet/outlet\n"),
      BRENN_ENTITY_ROW_FLAG((V{3084}), ReadUnvDuctProperty, ductProperties,
                            "Error reading duct property\n"),
      BRENN_ENTITY_ROW((V{3055}), ReadUnvPrintout, printouts, "Error reading printout\n"),
      BRENN_ENTITY_ROW_FLAG((V{3195}), ReadUnvSelectedResults, selectedResults,
                            "Error reading selected results\n"),
      BRENN_ENTITY_ROW((V{3089}), ReadUnvElementRadiationSwitch, elementRadiationSwitches,
                       "Error reading element radiation switch\n"),
  };
  return rows;
}

}  // namespace Brenn
