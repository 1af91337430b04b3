// Articulation, radiation request, radiative heating and diurnal heating datasets.
#include "unv/reader/UnvEntityFrame.h"
#include "unv/reader/UnvEntityReaders.h"

namespace Brenn {

using namespace UnvRead;

// A dataset number other than 2706 returns 1 before anything is read from the stream.
int ReadUnvArticulation(std::istream& in, std::set<CJEXArticulation>& records, int dataset) {
  if (dataset != 2706) return 1;
  return ReadEntityRecords(in, records, [](std::istream& s, CJEXArticulation& r) {
    std::vector<int> i;
    if (!LineInts(s, 7, i)) return false;
    r.SetInteger(5, i[0]);
    // Kept aside because i is refilled by the next line; it gets no slot and serves only to choose
    // the kind of selection 0. The fifth integer, i[4], is read but not stored.
    const int form = i[1];
    r.SetInteger(0, i[2]);
    r.SetInteger(1, i[3]);
    r.SetInteger(3, i[5]);
    r.SetInteger(4, i[6]);
    if (!LineInts(s, 2, i)) return false;
    r.SetInteger(2, i[0]);
    r.SetReference(1, i[1]);
    if (!ReadDoubleSlots(s, r, 2, 0)) return false;
    // Four lines of three reals, starting at slots 2, 5, 8 and 11, continue after slots 0 and 1
    // and end at slot 13.
    for (int first = 2; first <= 11; first += 3)
      if (!ReadDoubleSlots(s, r, 3, first)) return false;
    if (r.GetInteger(5) == 1) {
      if (!ReadSelectionSlot(s, r, 0, form == 2 ? 6 : 3)) return false;
    } else {
      // No selection block is read in this case, so the kind is set directly.
      r.GetSelection(0).SetKind(1);
    }
    // Slot 1 cannot be 2 and 3 at once, so at most one of the two conditions holds for a record.
    return OptionalReference(s, r, 0, r.GetInteger(1) == 2) &&
           OptionalReference(s, r, 2, r.GetInteger(1) == 3 && r.GetInteger(4) == 2);
  });
}

int ReadUnvRadiationRequest(std::istream& in, std::set<CJEXRadiationRequest>& records,
                            int dataset) {
  if (dataset != 3085) return 1;
  return ReadEntityRecords(in, records, [](std::istream& s, CJEXRadiationRequest& r) {
    std::vector<int> c;
    // The codes in c must outlast the two lines read after them: they choose the kinds of the
    // selections further down, so those lines go straight to slots and leave c alone.
    if (!LineInts(s, 8, c) || !ReadIntegerSlots(s, r, 7, 1) || !ReadDoubleSlots(s, r, 3, 0))
      return false;
    r.SetInteger(0, c[0]);
    const int type = c[0];
    // Type 1 ends the record here, without selections. Type 2 goes on to read four of them and
    // every other type two.
    if (type == 1) return true;
    if (!ReadSelectionSlot(s, r, 0, CodeKind(c[1], c[6], 0)) ||
        !ReadSelectionSlot(s, r, 1, CodeKind(c[2], 0, 0)))
      return false;
    return type != 2 || (ReadSelectionSlot(s, r, 2, CodeKind(c[3], c[7], 0)) &&
                         ReadSelectionSlot(s, r, 3, CodeKind(c[4], 0, 0)));
  });
}

int ReadUnvRadiativeHeating(std::istream& in, std::set<CJEXRadiativeHeating>& records,
                            int dataset) {
  if (dataset != 2709) return 1;
  return ReadEntityRecords(in, records, [](std::istream& s, CJEXRadiativeHeating& r) {
    std::vector<int> c;
    if (!LineInts(s, 8, c) || !ReadIntegerSlots(s, r, 8, 0)) return false;
    // The fifth code is also a stored value: slot 9 decides below whether selections 2 and 3 are
    // read.
    r.SetInteger(9, c[4]);
    std::vector<int> i;
    std::vector<double> d;
    if (!LineInts(s, 3, i) || !LineDoubles(s, 5, d)) return false;
    r.SetInteger(8, i[0]);
    r.SetInteger(10, i[1]);
    r.SetInteger(11, i[2]);
    r.SetDouble(0, d[0]);
    r.SetDouble(1, d[1]);
    r.SetDouble(2, d[2]);
    // The last two reals skip to slots 6 and 7 because slots 3 to 5 are filled from the next line.
    r.SetDouble(6, d[3]);
    r.SetDouble(7, d[4]);
    if (!ReadDoubleSlots(s, r, 3, 3)) return false;
    if (!ReadSelectionSlot(s, r, 0, CodeKind(c[0], c[6], 6)) ||
        !ReadSelectionSlot(s, r, 1, CodeKind(c[1], 0, 6)))
      return false;
    // Selections 2 and 3 are read only when slot 9 is 2; otherwise the test stops at its first
    // part and consumes no lines.
    if (r.GetInteger(9) == 2 && (!ReadSelectionSlot(s, r, 2, CodeKind(c[2], c[7], 6)) ||
                                 !ReadSelectionSlot(s, r, 3, CodeKind(c[3], 0, 6))))
      return false;
    return OptionalReference(s, r, 0, true);
  });
}

int ReadUnvDiurnalHeating(std::istream& in, std::set<CJEXDiurnalHeating>& records, int dataset) {
  if (dataset != 3087) return 1;
  return ReadEntityRecords(in, records, [](std::istream& s, CJEXDiurnalHeating& r) {
    std::vector<int> i;
    if (!LineInts(s, 8, i)) return false;
    r.SetInteger(0, i[0]);
    const int c0 = i[1];
    const int c1 = i[2];
    // Values 3 to 7 of the line go to slots 1 to 5; values 1 and 2 are the selection codes taken
    // out above.
    for (int k = 0; k < 5; ++k) r.SetInteger(1 + k, i[static_cast<std::size_t>(3 + k)]);
    if (!LineInts(s, 8, i)) return false;
    r.SetInteger(6, i[0]);
    r.SetInteger(7, i[1]);
    r.SetInteger(8, i[2]);
    r.SetInteger(27, i[3]);
    r.SetInteger(28, i[4]);
    const int f0 = i[7];
    // These four lines fill integer slots 9 to 26 without a gap, between 8 and 27 set above. Slot
    // 22, the fourth value of the third line, later decides on the reference.
    if (!ReadIntegerSlots(s, r, 8, 9) || !ReadIntegerSlots(s, r, 2, 17) ||
        !ReadIntegerSlots(s, r, 6, 19) || !ReadIntegerSlots(s, r, 2, 25))
      return false;
    std::vector<double> d;
    if (!LineDoubles(s, 5, d)) return false;
    r.SetDouble(0, d[0]);
    r.SetDouble(1, d[1]);
    r.SetDouble(2, d[2]);
    // Slots 23 and 24 are filled here, out of sequence; the six lines that follow cover 3 to 22.
    r.SetDouble(23, d[3]);
    r.SetDouble(24, d[4]);
    if (!ReadDoubleSlots(s, r, 3, 3) || !ReadDoubleSlots(s, r, 5, 6) ||
        !ReadDoubleSlots(s, r, 5, 11) || !ReadDoubleSlots(s, r, 1, 16) ||
        !ReadDoubleSlots(s, r, 5, 17) || !ReadDoubleSlots(s, r, 1, 22))
      return false;
    if (r.GetInteger(0) == 2) {
      // f0 is tested before c0: with f0 at 1 the kind is 10 even if c0 is 2, which otherwise gives
      // 6. Codes other than 1 and 2 give kind 1, not 0.
      const int kind0 = f0 == 1 ? 10 : c0 == 1 ? 3 : c0 == 2 ? 6 : 1;
      if (!ReadSelectionSlot(s, r, 0, kind0)) return false;
      // The second group gets its kind from its code; the file carries no block for it.
      r.GetSelection(1).SetKind(c1 == 1 ? 3 : c1 == 2 ? 6 : 1);
    } else {
      r.GetSelection(0).SetKind(1);
      r.GetSelection(1).SetKind(1);
    }
    return OptionalReference(s, r, 0, r.GetInteger(22) == 2);
  });
}

}  // namespace Brenn
