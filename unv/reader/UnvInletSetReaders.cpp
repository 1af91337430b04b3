// Supersonic inlet, reverse side, merge, elimination and deactivation set datasets.
#include "unv/reader/UnvEntityFrame.h"
#include "unv/reader/UnvEntityReaders.h"

namespace Brenn {

using namespace UnvRead;

// Turns the lines of inlet, reverse side and set datasets into records, each with a selection in
// slot 0 where the dataset provides one. The lambdas place values by explicit slot number, because
// file order and slot order differ between and within datasets. Values that determine the
// selection are saved before the line vector is refilled, and the selection is read last. The
// supersonic inlet derives its kind from a type and geometry flag, the others from a code or form
// value in the record's first line.
int ReadUnvSupersonicInlet(std::istream& in, std::set<CJEXSupersonicInlet>& records, int dataset,
                           bool nativeDatasets) {
  if (dataset != 3196) return 1;
  return ReadEntityRecords(in, records, [nativeDatasets](std::istream& s, CJEXSupersonicInlet& r) {
    std::vector<int> i;
    if (!LineInts(s, 6, i)) return false;
    r.SetInteger(0, i[0]);
    r.SetInteger(1, i[3]);
    r.SetInteger(2, i[4]);
    if (!LineInts(s, 8, i)) return false;
    const int t = i[4];
    const int g = i[7];
    std::vector<double> d;
    if (!LineDoubles(s, 5, d)) return false;
    r.SetDouble(0, d[0]);
    r.SetDouble(1, d[1]);
    r.SetDouble(2, d[2]);
    // The last two values of this line belong to slots 6 and 7; slots 3 to 5 are filled from the
    // next line.
    r.SetDouble(6, d[3]);
    r.SetDouble(7, d[4]);
    if (!LineDoubles(s, 3, d) || !SkipLines(s, 1)) return false;
    SetDoubles(r, 3, d);
    bool geometryOnly = false;
    const int kind = FlowSelectionKind(t, g, nativeDatasets, 0, false, geometryOnly);
    if (geometryOnly)
      WarnWithName(
          "Warning: supersonic inlet %s's selection is geometry based.  The imported selection "
          "will be empty.\n",
          r.GetName());
    return ReadSelectionSlot(s, r, 0, kind);
  });
}

int ReadUnvReverseSide(std::istream& in, std::set<CJEXReverseSide>& records, int dataset) {
  if (!IsOneOf(dataset, {2711, 3010})) return 1;
  const bool old = dataset == 2711;
  return ReadEntityRecords(in, records, [old](std::istream& s, CJEXReverseSide& r) {
    std::vector<int> i;
    std::vector<double> d;
    if (!LineInts(s, old ? 6 : 5, i)) return false;
    // Saved because the older layout refills the vector before the selection is read.
    const int form = i[0];
    r.SetInteger(0, i[1]);
    r.SetInteger(1, i[2]);
    if (old) {
      // Slots 3 and 4 are swapped against file order: trailing values 7, 8, 9 give slot 2 = 7,
      // slot 4 = 8 and slot 3 = 9.
      r.SetInteger(2, i[3]);
      r.SetInteger(4, i[4]);
      r.SetInteger(3, i[5]);
      if (!LineInts(s, 3, i)) return false;
      r.SetInteger(5, i[0]);
      r.SetInteger(6, i[1]);
      if (!LineDoubles(s, 4, d)) return false;
      r.SetDouble(0, d[0]);
      r.SetDouble(4, d[1]);
      r.SetDouble(1, d[2]);
      r.SetDouble(2, d[3]);
      if (!LineDoubles(s, 2, d)) return false;
      r.SetDouble(5, d[0]);
      r.SetDouble(6, d[1]);
    } else {
      // Here the last two values are crossed: 7, 8 give slot 3 = 7 and slot 2 = 8. Slot 4 has no
      // value in this layout and gets the constant 2.
      r.SetInteger(2, i[4]);
      r.SetInteger(3, i[3]);
      r.SetInteger(4, 2);
      if (!LineDoubles(s, 5, d)) return false;
      r.SetDouble(0, d[0]);
      r.SetDouble(1, d[1]);
      r.SetDouble(2, d[2]);
      // The fourth value, d[3], is read but not stored.
      r.SetDouble(4, d[4]);
    }
    return ReadSelectionSlot(s, r, 0, form == 2 ? 6 : 3);
  });
}

int ReadUnvMergeSet(std::istream& in, std::set<CJEXMergeSet>& records, int dataset) {
  if (dataset != 3016) return 1;
  return ReadEntityRecords(in, records, [](std::istream& s, CJEXMergeSet& r) {
    std::vector<int> i;
    if (!LineInts(s, 3, i)) return false;
    r.SetInteger(0, i[1]);
    r.SetReference(0, i[2]);
    // The first value is the selection's code, so it is consumed here rather than stored in a
    // slot.
    return ReadSelectionSlot(s, r, 0, SelectionKindFromCode(i[0]));
  });
}

int ReadUnvEliminationSet(std::istream& in, std::set<CJEXEliminationSet>& records, int dataset) {
  if (dataset != 3017) return 1;
  return ReadEntityRecords(in, records, [](std::istream& s, CJEXEliminationSet& r) {
    std::vector<int> i;
    std::vector<double> d;
    if (!LineInts(s, 2, i) || !LineDoubles(s, 1, d)) return false;
    const int criterion = i[0];
    r.SetInteger(0, criterion);
    // Criteria 1 to 3 each own a double slot: criterion 2 with value 0.5 sets slot 1 to 0.5. For
    // other criteria the value line is read but dropped.
    if (criterion >= 1 && criterion <= 3) r.SetDouble(criterion - 1, d[0]);
    // Only criterion 4 is followed by a selection; the rest end the record here.
    return criterion != 4 || ReadSelectionSlot(s, r, 0, SelectionKindFromCode(i[1]));
  });
}

int ReadUnvDeactivationSet(std::istream& in, std::set<CJEXDeactivationSet>& records, int dataset) {
  if (dataset != 3019) return 1;
  return ReadEntityRecords(in, records, [](std::istream& s, CJEXDeactivationSet& r) {
    std::vector<int> i;
    // The order of the two operands matters: i[0] may be used only once the line has been read.
    return LineInts(s, 1, i) && ReadSelectionSlot(s, r, 0, SelectionKindFromCode(i[0]));
  });
}

}  // namespace Brenn
