// Thermal coupling, surface property, flow surface, vent, flow blockage, fan curve
// and generic flow datasets.
#include "unv/reader/UnvEntityFrame.h"
#include "unv/reader/UnvEntityReaders.h"

namespace Brenn {

using namespace UnvRead;

namespace {

// The selection kind of a record with a selection type t and a geometry flag g:
// mesh-based 10 (pairs) or 3, geometry-based read as 13 or 3 when the file holds the
// solver's own finite-element datasets, otherwise fallback.
int TypedKind(int t, int g, bool nativeDatasets, int fallback) {
  // For t=1, g=0 gives 10, and g=1 gives 13 with native datasets but the fallback without. For
  // another t the first two cases give 3. A g other than 0 or 1 gives the fallback even with
  // native datasets.
  if (g == 0 || (g == 1 && nativeDatasets)) return t == 1 ? (g == 0 ? 10 : 13) : 3;
  return fallback;
}

// Removes an offset of 10 from values above 10: 12 gives 2, while 10 stays 10.
int Above10(int n) { return n > 10 ? n - 10 : n; }

// The number of point lines of a count line "a b": a divided by b; 0 or less reads
// none. A divisor of 0 makes the record malformed.
bool PointLines(std::istream& in, long long& lines) {
  std::vector<int> c;
  if (!LineInts(in, 2, c) || c[1] == 0) return false;
  // The division drops the remainder: "6 2" gives 3 lines and "7 2" also gives 3. Widening first
  // avoids overflow when the smallest int is divided by -1.
  lines = static_cast<long long>(c[0]) / c[1];
  return true;
}

}  // namespace

// The three datasets differ in their integer lines. Each branch fills the integer slots and works
// out the two selection kinds, and the shared code below then reads the value, the selections and
// the optional reference in file order.
int ReadUnvThermalCoupling(std::istream& in, std::set<CJEXThermalCoupling>& records, int dataset,
                           bool nativeDatasets) {
  if (!IsOneOf(dataset, {3000, 3156, 3186})) return 1;
  return ReadEntityRecords(
      in, records, [dataset, nativeDatasets](std::istream& s, CJEXThermalCoupling& r) {
        std::vector<int> i;
        int kinds[2] = {0, 0};
        int g = 0;
        if (dataset == 3000) {
          if (!LineInts(s, 8, i)) return false;
          // Saved because i is reused for the next line, which holds the flags needed to turn
          // these codes into kinds.
          const int c1 = i[1];
          const int c2 = i[2];
          IntegersTo(r, i, {0, kNotKept, kNotKept, 5, 1, 3, 4, 6});
          if (!LineInts(s, 8, i)) return false;
          r.SetInteger(8, i[1]);
          // Code 1 with its flag set on the second line means pairs, kind 10. Other combinations
          // go through the general code table.
          kinds[0] = c1 == 1 && i[6] == 1 ? 10 : SelectionKindFromCode(c1);
          kinds[1] = c2 == 1 && i[7] == 1 ? 10 : SelectionKindFromCode(c2);
        } else if (dataset == 3186) {
          if (!LineInts(s, 6, i)) return false;
          IntegersTo(r, i, {0, 4, kNotKept, 5, 1, 8});
          if (!LineInts(s, 8, i)) return false;
          // Only the first two values go to slots. The types at positions 3 and 4 and the geometry
          // flag at position 7 are used to choose the selection kinds.
          IntegersTo(r, i, {3, 6});
          g = i[7];
          kinds[0] = TypedKind(i[3], g, nativeDatasets, 0);
          kinds[1] = TypedKind(i[4], g, nativeDatasets, 0);
        } else {
          if (!LineInts(s, 8, i)) return false;
          // Two codes are renumbered for this dataset, 5 to 7 and 7 to 11; other codes are stored
          // unchanged.
          r.SetInteger(0, i[0] == 5 ? 7 : i[0] == 7 ? 11 : i[0]);
          // The stored value is one higher than in the file, so 4 becomes 5. The sum is done in
          // long long so that the largest int does not overflow.
          r.SetInteger(3, static_cast<int>(static_cast<long long>(i[1]) + 1));
          g = i[7];
          kinds[0] = kinds[1] = g == 0 ? 3 : 0;
        }
        std::vector<double> d;
        if (!LineDoubles(s, 1, d)) return false;
        const bool tabulated = r.GetInteger(5) == 1;
        // The single number has two meanings. For 2.5, a tabulated coupling stores 0 and 2.5, to
        // go with the reference read at the end, and a constant one stores 2.5 and 1.0. Slot 5
        // must therefore be settled before this point.
        r.SetDouble(0, tabulated ? 0.0 : d[0]);
        r.SetDouble(1, tabulated ? d[0] : 1.0);
        if (!ReadSelectionSlot(s, r, 0, kinds[0])) return false;
        // Type 4 has no second selection in the file, so only its kind is set. Trying to read one
        // would consume the lines that follow.
        if (r.GetInteger(0) == 4)
          r.GetSelection(1).SetKind(kinds[1]);
        else if (!ReadSelectionSlot(s, r, 1, kinds[1]))
          return false;
        if (dataset != 3000 && !nativeDatasets && g == 1)
          WarnWithName(
              "Warning: thermal coupling %s's selection is geometry based.  The imported selection "
              "will be empty.\n",
              r.GetName());
        // The reference comes after the selections in the file, and only for a tabulated coupling.
        return OptionalReference(s, r, 0, tabulated);
      });
}

int ReadUnvSurfaceProperties(std::istream& in, std::set<CJEXSurfaceProperties>& records,
                             int dataset) {
  if (dataset != 3150) return 1;
  return ReadEntityRecords(in, records, [](std::istream& s, CJEXSurfaceProperties& r) {
    std::vector<int> i;
    std::vector<double> d;
    // Eight integers must be present, though only the first six are kept. The skipped line still
    // has to exist for the record to be accepted.
    if (!LineInts(s, 8, i) || !LineDoubles(s, 3, d) || !SkipLines(s, 1)) return false;
    for (int k = 0; k < 6; ++k) r.SetInteger(k, i[static_cast<std::size_t>(k)]);
    SetDoubles(r, 0, d);
    return true;
  });
}

int ReadUnvFlowSurface(std::istream& in, std::set<CJEXFlowSurface>& records, int dataset,
                       bool nativeDatasets) {
  if (dataset != 3165) return 1;
  return ReadEntityRecords(in, records, [nativeDatasets](std::istream& s, CJEXFlowSurface& r) {
    std::vector<int> i;
    if (!LineInts(s, 7, i)) return false;
    r.SetReference(0, i[0]);
    r.SetReference(1, i[1]);
    r.SetInteger(0, i[2]);
    r.SetInteger(1, i[3]);
    r.SetInteger(2, i[4]);
    // These two fields may carry the offset of 10 in the file, so 13 is stored as 3.
    r.SetInteger(3, Above10(i[5]));
    r.SetInteger(4, Above10(i[6]));
    if (!LineInts(s, 8, i)) return false;
    const int t = i[0];
    const int g = i[7];
    if (!ReadDoubleSlots(s, r, 5, 0) || !ReadDoubleSlots(s, r, 5, 5) ||
        !ReadDoubleSlots(s, r, 1, 10) || !SkipLines(s, 1))
      return false;
    // The first selection can be of pairs, depending on t. The second ignores t and is 3 when the
    // selection can be read as mesh or native geometry, and 1 otherwise.
    const bool meshOrNative = g == 0 || (g == 1 && nativeDatasets);
    const int kind1 = TypedKind(t, g, nativeDatasets, 1);
    const int kind2 = meshOrNative ? 3 : 1;
    if (!ReadSelectionSlot(s, r, 0, kind1)) return false;
    // A second selection follows in the file only when slot 0 is not 0. Otherwise its kind is
    // still set, so both selections end with a kind.
    if (r.GetInteger(0) != 0) return ReadSelectionSlot(s, r, 1, kind2);
    r.GetSelection(1).SetKind(kind2);
    return true;
  });
}

int ReadUnvVent(std::istream& in, std::set<CJEXVent>& records, int dataset, bool nativeDatasets) {
  if (dataset != 3173) return 1;
  return ReadEntityRecords(in, records, [nativeDatasets](std::istream& s, CJEXVent& r) {
    std::vector<int> i;
    if (!LineInts(s, 8, i)) return false;
    for (int k = 0; k < 3; ++k) r.SetInteger(k, i[static_cast<std::size_t>(k)]);
    r.SetInteger(6, i[6]);
    r.SetInteger(10, i[7]);
    if (!LineInts(s, 8, i)) return false;
    for (int k = 0; k < 3; ++k) r.SetInteger(7 + k, i[static_cast<std::size_t>(k)]);
    const int t = i[4];
    const int g = i[7];
    std::vector<double> d;
    if (!ReadDoubleSlots(s, r, 5, 0) || !ReadDoubleSlots(s, r, 5, 5) || !LineDoubles(s, 2, d))
      return false;
    // One value goes to slot 10 or slot 11 according to slot 7, which the second integer line has
    // just filled. The slot not chosen is left alone.
    r.SetDouble(r.GetInteger(7) == 1 ? 10 : 11, d[0]);
    r.SetDouble(12, d[1]);
    const int kind = TypedKind(t, g, nativeDatasets, 1);
    if (g == 1 && !nativeDatasets)
      WarnWithName(
          "Warning: vent %s's selection is geometry based.  The imported selection will be "
          "empty.\n",
          r.GetName());
    // The order is that of the file: the selection, then one reference for each of slots 8 and 9
    // that equals 2. The chain stops at the first part that fails.
    return ReadSelectionSlot(s, r, 0, kind) && OptionalReference(s, r, 0, r.GetInteger(8) == 2) &&
           OptionalReference(s, r, 1, r.GetInteger(9) == 2);
  });
}

int ReadUnvFlowBlockage(std::istream& in, std::set<CJEXFlowBlockage>& records, int dataset,
                        bool nativeDatasets) {
  if (dataset != 3154) return 1;
  return ReadEntityRecords(in, records, [nativeDatasets](std::istream& s, CJEXFlowBlockage& r) {
    std::vector<int> i;
    std::vector<double> d;
    if (!LineInts(s, 8, i) || !LineDoubles(s, 3, d)) return false;
    for (int k = 0; k < 5; ++k) r.SetInteger(k, i[static_cast<std::size_t>(k)]);
    r.SetReference(0, i[5]);
    const int g = i[7];
    SetDoubles(r, 0, d);
    // With native datasets the selection is read as kind 3 whatever g is. Without them a nonzero g
    // reads no selection lines and leaves the selection with kind 1, and the user is warned only
    // for g=1.
    if (g == 0 || nativeDatasets) return ReadSelectionSlot(s, r, 0, 3);
    r.GetSelection(0).SetKind(1);
    if (g == 1)
      WarnWithName(
          "Warning: flow blockage %s's selection is geometry based.  The imported selection "
          "will be empty\n",
          r.GetName());
    return true;
  });
}

int ReadUnvFanCurve(std::istream& in, std::set<CJEXFanCurve>& records, int dataset) {
  if (dataset != 3161) return 1;
  return ReadEntityRecords(in, records, [](std::istream& s, CJEXFanCurve& r) {
    std::vector<int> i;
    std::vector<double> d;
    if (!LineInts(s, 5, i)) return false;
    r.SetInteger(0, i[1]);
    r.SetInteger(1, i[2]);
    long long lines = 0;
    // The first two lines are checked for their numbers but not kept. They must be consumed so
    // that the count line for the points comes next.
    if (!LineInts(s, 1, i) || !LineDoubles(s, 2, d) || !SkipLines(s, 1) || !PointLines(s, lines))
      return false;
    for (long long k = 0; k < lines; ++k) {
      if (!LineDoubles(s, 2, d)) return false;
      r.AddPoint(d[0], d[1]);
    }
    return true;
  });
}

int ReadUnvGenericFlow(std::istream& in, std::set<CJEXGenericFlow>& records, int dataset) {
  if (dataset != 3168) return 1;
  return ReadEntityRecords(in, records, [](std::istream& s, CJEXGenericFlow& r) {
    std::string type;
    std::string subtype;
    if (!Line(s, type) || !Line(s, subtype)) return false;
    // Only trailing blanks are removed, so leading ones stay part of the keyword.
    TrimRight(type);
    TrimRight(subtype);
    r.SetTypeKeyword(type);
    r.SetSubtypeKeyword(subtype);
    std::vector<int> i;
    if (!LineInts(s, 8, i)) return false;
    for (int k = 0; k < 8; ++k) r.SetInteger(2 + k, i[static_cast<std::size_t>(k)]);
    if (!LineInts(s, 8, i)) return false;
    // These two values say which of the two selections follow at the end of the record.
    r.SetInteger(0, i[3]);
    r.SetInteger(1, i[4]);
    const int g = i[7];
    if (!ReadDoubleSlots(s, r, 5, 0) || !ReadDoubleSlots(s, r, 3, 5) || !SkipLines(s, 1))
      return false;
    // Returns before the selection reads below, so a geometry-based record is kept with its
    // options and doubles but takes no selections.
    if (g != 0) {
      WarnWithName(
          "Warning: generic flow %s's selection is geometry based.  The imported selection will "
          "be empty\n",
          r.GetName());
      return true;
    }
    // Each selection is read only when its flag is 1, the first before the second. A flag with
    // another value consumes no lines.
    return (r.GetInteger(0) != 1 || ReadSelectionSlot(s, r, 0, 3)) &&
           (r.GetInteger(1) != 1 || ReadSelectionSlot(s, r, 1, 3));
  });
}

}  // namespace Brenn
