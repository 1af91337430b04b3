// Generic thermal, rotating frame, periodicity and Peltier cooler datasets.
#include "foundation/core/StringFunctions.h"
#include "unv/reader/UnvEntityFrame.h"
#include "unv/reader/UnvEntityReaders.h"

namespace Brenn {

using namespace UnvRead;

namespace {

// The kind of a periodic boundary from its selection type t and the geometry flag
// g; 1 when neither a mesh nor a native geometry selection applies.
int PeriodicKind(int t, int g, bool nativeDatasets) {
  // With g 0, t 0 gives 3, t 1 gives 10 and, say, t 2 gives 1. With g 1 and native datasets, t 0
  // gives 3 and other types give 13.
  if (g == 0) return t == 0 ? 3 : t == 1 ? 10 : 1;
  if (g == 1 && nativeDatasets) return t != 0 ? 13 : 3;
  return 1;
}

}  // namespace

int ReadUnvGenericThermal(std::istream& in, std::set<CJEXGenericThermal>& records, int dataset) {
  if (dataset != 3034) return 1;
  return ReadEntityRecords(in, records, [](std::istream& s, CJEXGenericThermal& r) {
    std::vector<int> i;
    if (!LineInts(s, 8, i)) return false;
    // The two selection codes are kept aside because the second line overwrites the vector before
    // the selections are reached.
    const int c1 = i[0];
    const int c2 = i[1];
    // Values 2 to 7 become slots 0 to 5, and the next line adds slots 6 to 9. Slots 0 and 1 later
    // tell whether each selection is present, slots 8 and 9 whether each keyword line is.
    for (int k = 0; k < 6; ++k) r.SetInteger(k, i[static_cast<std::size_t>(2 + k)]);
    if (!LineInts(s, 4, i)) return false;
    for (int k = 0; k < 4; ++k) r.SetInteger(6 + k, i[static_cast<std::size_t>(k)]);
    if (!ReadDoubleSlots(s, r, 3, 0)) return false;
    std::string keyword;
    // A keyword line exists only when its flag is 1. Reading it regardless would swallow the line
    // that follows and shift the rest of the record.
    if (r.GetInteger(8) == 1) {
      if (!Line(s, keyword)) return false;
      TrimRight(keyword);
      r.SetTypeKeyword(keyword);
    }
    if (r.GetInteger(9) == 1) {
      if (!Line(s, keyword)) return false;
      TrimRight(keyword);
      r.SetSubtypeKeyword(keyword);
    }
    // A selection whose flag is not 1 takes no lines from the stream and its code is ignored; the
    // record is still accepted.
    return (r.GetInteger(0) != 1 || ReadSelectionSlot(s, r, 0, SelectionKindFromCode(c1))) &&
           (r.GetInteger(1) != 1 || ReadSelectionSlot(s, r, 1, SelectionKindFromCode(c2)));
  });
}

int ReadUnvRotatingFrame(std::istream& in, std::set<CJEXRotatingFrame>& records, int dataset,
                         bool nativeDatasets) {
  if (dataset != 3189) return 1;
  return ReadEntityRecords(in, records, [nativeDatasets](std::istream& s, CJEXRotatingFrame& r) {
    std::vector<int> i;
    std::vector<double> d;
    // The first line's single value is dropped, yet the line has to be consumed; of the second
    // only the geometry flag is used.
    if (!LineInts(s, 1, i) || !LineInts(s, 8, i)) return false;
    const int g = i[7];
    if (!ReadDoubleSlots(s, r, 5, 0) || !ReadDoubleSlots(s, r, 2, 5) || !SkipLines(s, 2))
      return false;
    // With g 1 and no native datasets the record is accepted without reading a selection;
    // otherwise slot 0 is read with kind 3.
    return !(g == 0 || nativeDatasets) || ReadSelectionSlot(s, r, 0, 3);
  });
}

int ReadUnvPeriodicity(std::istream& in, std::set<CJEXPeriodicity>& records, int dataset,
                       bool nativeDatasets) {
  if (dataset != 3190) return 1;
  return ReadEntityRecords(in, records, [nativeDatasets](std::istream& s, CJEXPeriodicity& r) {
    std::vector<int> i;
    if (!LineInts(s, 3, i)) return false;
    r.SetInteger(0, i[0]);
    r.SetInteger(1, i[1]);
    r.SetReference(0, i[2]);
    if (!LineInts(s, 8, i)) return false;
    const int t1 = i[3];
    const int t2 = i[4];
    const int g = i[7];
    std::vector<double> d;
    if (!LineDoubles(s, 5, d)) return false;
    // The file gives slots 3 to 5 first. Slots 0 to 2 follow and straddle two lines: 0 and 1 end
    // this one, and 2 stands alone on the next.
    r.SetDouble(3, d[0]);
    r.SetDouble(4, d[1]);
    r.SetDouble(5, d[2]);
    r.SetDouble(0, d[3]);
    r.SetDouble(1, d[4]);
    if (!LineDoubles(s, 1, d) || !SkipLines(s, 2)) return false;
    r.SetDouble(2, d[0]);
    const int kind1 = PeriodicKind(t1, g, nativeDatasets);
    int kind2 = PeriodicKind(t2, g, nativeDatasets);
    // A second side without a usable type takes the first side's kind: g 0 with types 1 and 5
    // gives 10 and 1, which becomes 10 and 10. Both selections are still read separately.
    if (kind2 == 1) kind2 = kind1;
    if (!ReadSelectionSlot(s, r, 0, kind1) || !ReadSelectionSlot(s, r, 1, kind2)) return false;
    // Kind 1 alone would not do as the test, since an unlisted type with g 0 yields it too.
    if (!nativeDatasets && g == 1)
      WarnWithName(
          "Warning: periodicity %s's selection is geometry based.  The imported selection will be "
          "empty.\n",
          r.GetName());
    return true;
  });
}

int ReadUnvPeltierCooler(std::istream& in, std::set<CJEXPeltierCooler>& records, int dataset) {
  if (!IsOneOf(dataset, {2705, 3191})) return 1;
  const bool old = dataset == 2705;
  return ReadEntityRecords(in, records, [old](std::istream& s, CJEXPeltierCooler& r) {
    std::vector<int> i;
    int c1 = 0;
    int c2 = 0;
    if (old) {
      if (!LineInts(s, 8, i)) return false;
      // The older layout starts with two selection codes, so the three switches sit at 2, 4 and 6
      // instead of 0, 2 and 4.
      c1 = i[0];
      c2 = i[1];
      r.SetInteger(0, i[2]);
      r.SetInteger(1, i[4]);
      r.SetInteger(2, i[6]);
    } else {
      if (!LineInts(s, 6, i)) return false;
      r.SetInteger(0, i[0]);
      r.SetInteger(1, i[2]);
      r.SetInteger(2, i[4]);
    }
    if (!LineInts(s, 8, i)) return false;
    r.SetInteger(3, i[0]);
    r.SetInteger(4, i[2]);
    const int g = i[7];
    if (!ReadDoubleSlots(s, r, 3, 0) || !ReadDoubleSlots(s, r, 3, 3)) return false;
    // Dataset 2705 has both selections read by their own codes. Dataset 3191 uses kind 3 for both,
    // and only when g is 0; with another g none are read and the references follow directly.
    if (old) {
      if (!ReadSelectionSlot(s, r, 0, SelectionKindFromCode(c1)) ||
          !ReadSelectionSlot(s, r, 1, SelectionKindFromCode(c2)))
        return false;
    } else if (g == 0) {
      if (!ReadSelectionSlot(s, r, 0, 3) || !ReadSelectionSlot(s, r, 1, 3)) return false;
    }
    // Integers 0 to 2 double as presence switches: 1, 0, 1 means that references 0 and 2 are
    // expected, in that order.
    return OptionalReference(s, r, 0, r.GetInteger(0) == 1) &&
           OptionalReference(s, r, 1, r.GetInteger(1) == 1) &&
           OptionalReference(s, r, 2, r.GetInteger(2) == 1);
  });
}

}  // namespace Brenn
