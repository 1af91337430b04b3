// Flow device datasets: screens, fans, recirculation fans, duct fans and pumps, and
// symmetry planes.
#include "foundation/core/StringFunctions.h"
#include "foundation/services/MessageList.h"
#include "unv/reader/UnvEntityFrame.h"
#include "unv/reader/UnvEntityReaders.h"

namespace Brenn {

using namespace UnvRead;

namespace UnvRead {

// Fills one record per lambda call from the lines of a flow device dataset and reports selections
// that cannot be taken over. Each reader here rejects a foreign dataset number first, then gives
// ReadEntityRecords a lambda whose false result marks a missing or malformed line. The lambda must
// consume the lines in file order, because the selection type and geometry flag it meets early
// decide how the selection lines further down are read. WarnWithName supplies the record's name as
// the sole argument, so a format passed to it must hold exactly one %s.
void WarnWithName(const char* format, const std::string& name) {
  LogWarning(FormatHostMessage(format, name.c_str()));
}

}  // namespace UnvRead

int ReadUnvScreen(std::istream& in, std::set<CJEXScreen>& records, int dataset,
                  bool nativeDatasets) {
  if (dataset != 3163) return 1;
  return ReadEntityRecords(in, records, [nativeDatasets](std::istream& s, CJEXScreen& r) {
    std::vector<int> i;
    std::vector<double> d;
    // The two skipped lines hold nothing the record keeps, but they must be consumed so that the
    // selection read below starts on its own line.
    if (!LineInts(s, 8, i) || !LineDoubles(s, 2, d) || !SkipLines(s, 2)) return false;
    r.SetInteger(0, i[0]);
    r.SetInteger(1, i[1]);
    r.SetDouble(0, d[0]);
    r.SetDouble(1, d[1]);
    bool geometryOnly = false;
    const int kind = FlowSelectionKind(i[4], i[7], nativeDatasets, 0, false, geometryOnly);
    if (geometryOnly)
      WarnWithName(
          "Warning: screen %s's selection is geometry based.  The imported selection will be "
          "empty\n",
          r.GetName());
    return ReadSelectionSlot(s, r, 0, kind);
  });
}

int ReadUnvFan(std::istream& in, std::set<CJEXFan>& records, int dataset, bool nativeDatasets) {
  if (dataset != 3187) return 1;
  return ReadEntityRecords(in, records, [nativeDatasets](std::istream& s, CJEXFan& r) {
    std::vector<int> i;
    if (!LineInts(s, 8, i)) return false;
    for (int k = 0; k < 4; ++k) r.SetInteger(k, i[static_cast<std::size_t>(k)]);
    // The fifth value is a reference, not an integer slot, so the slots run on without a gap:
    // values 0 to 3 go to slots 0 to 3 and values 5 to 7 to slots 4 to 6.
    r.SetReference(0, i[4]);
    for (int k = 0; k < 3; ++k) r.SetInteger(4 + k, i[static_cast<std::size_t>(5 + k)]);
    if (!LineInts(s, 8, i)) return false;
    for (int k = 0; k < 4; ++k) r.SetInteger(7 + k, i[static_cast<std::size_t>(k)]);
    const int alignment = i[4];
    // One file value is split over slots 11 and 12: 0 gives 0 and 1, 1 gives 1 and 1, 3 gives 1
    // and 2, and other values such as 2 give 0 and 0.
    r.SetInteger(11, alignment == 0 ? 0 : alignment == 1 || alignment == 3 ? 1 : 0);
    r.SetInteger(12, alignment == 0 || alignment == 1 ? 1 : alignment == 3 ? 2 : 0);
    // Taken out now because the next LineInts refills the vector; the flag is needed only after
    // the numeric lines.
    const int g = i[7];
    if (!LineInts(s, 4, i)) return false;
    r.SetInteger(13, i[0]);
    const int t = i[1];
    r.SetInteger(14, i[2]);
    r.SetInteger(15, i[3]);
    std::vector<double> d;
    for (int line = 0; line < 3; ++line) {
      if (!LineDoubles(s, 5, d)) return false;
      for (int k = 0; k < 5; ++k) r.SetDouble(5 * line + k, d[static_cast<std::size_t>(k)]);
    }
    if (!LineDoubles(s, 2, d)) return false;
    // The same file position serves two slots: with integer 13 equal to 1 the value lands in slot
    // 15, otherwise in 16, and the other slot is not set here. Integer 13 must therefore be stored
    // before this line.
    r.SetDouble(r.GetInteger(13) == 1 ? 15 : 16, d[0]);
    r.SetDouble(17, d[1]);
    bool geometryOnly = false;
    const int kind = FlowSelectionKind(t, g, nativeDatasets, 1, false, geometryOnly);
    if (geometryOnly)
      WarnWithName(
          "Warning: fan %s's selection is geometry based.  The imported selection will be "
          "empty.\n",
          r.GetName());
    // The selection comes first, then up to two references. A reference is expected only where its
    // integer, 14 or 15, is 2, and the chain stops at the first failure.
    return ReadSelectionSlot(s, r, 0, kind) && OptionalReference(s, r, 1, r.GetInteger(14) == 2) &&
           OptionalReference(s, r, 2, r.GetInteger(15) == 2);
  });
}

int ReadUnvRecirculationFan(std::istream& in, std::set<CJEXRecirculationFan>& records, int dataset,
                            bool nativeDatasets) {
  if (!IsOneOf(dataset, {3162, 3193})) return 1;
  // Dataset 3193 has a line of two selection types and two skipped lines that 3162 lacks; the rest
  // of the layout is shared.
  const bool current = dataset == 3193;
  return ReadEntityRecords(
      in, records, [current, nativeDatasets](std::istream& s, CJEXRecirculationFan& r) {
        std::vector<int> i;
        if (!LineInts(s, 8, i)) return false;
        for (int k = 0; k < 5; ++k) r.SetInteger(k, i[static_cast<std::size_t>(k)]);
        r.SetReference(0, i[5]);
        if (!LineInts(s, 8, i)) return false;
        const int g = i[7];
        int t1 = 0;
        int t2 = 0;
        if (current) {
          if (!LineInts(s, 2, i) || !SkipLines(s, 1)) return false;
          t1 = i[0];
          t2 = i[1];
        }
        std::vector<double> d;
        // Lines of 5, 5 and 2 values fill double slots 0 to 11 in sequence, as slot runs on across
        // the lines.
        const int counts[] = {5, 5, 2};
        int slot = 0;
        for (int count : counts) {
          if (!LineDoubles(s, count, d)) return false;
          for (double value : d) r.SetDouble(slot++, value);
        }
        if (current && !SkipLines(s, 1)) return false;
        bool geometryOnly = false;
        // Dataset 3162 carries no selection types, so both of its selections are read with kind 1.
        const int kind1 =
            current ? FlowSelectionKind(t1, g, nativeDatasets, 1, true, geometryOnly) : 1;
        const int kind2 =
            current ? FlowSelectionKind(t2, g, nativeDatasets, 1, true, geometryOnly) : 1;
        if (!ReadSelectionSlot(s, r, 0, kind1) || !ReadSelectionSlot(s, r, 1, kind2)) return false;
        // Tested on the flag itself and after both selections, so a record gets one warning at
        // most and none when a selection fails to read.
        if (!nativeDatasets && g == 1)
          WarnWithName(
              "Warning: recirculation fan %s's selection is geometry based.  The imported "
              "selection "
              "will be empty\n",
              r.GetName());
        return true;
      });
}

// The last parameter is unnamed because the selection kind here follows from the record's first
// value alone.
int ReadUnvFanPump(std::istream& in, std::set<CJEXFanPump>& records, int dataset, bool) {
  if (dataset != 3058) return 1;
  return ReadEntityRecords(in, records, [](std::istream& s, CJEXFanPump& r) {
    std::vector<int> i;
    std::vector<double> d;
    if (!LineInts(s, 7, i) || !LineDoubles(s, 2, d)) return false;
    // Shifted by one, since value 0 picks the selection kind: slot 2 tested below is the file's
    // fourth value, i[3].
    for (int k = 0; k < 5; ++k) r.SetInteger(k, i[static_cast<std::size_t>(1 + k)]);
    r.SetDouble(0, d[0]);
    r.SetDouble(1, d[1]);
    return ReadSelectionSlot(s, r, 0, i[0] == 2 ? 6 : 3) &&
           OptionalReference(s, r, 0, r.GetInteger(2) == 2);
  });
}

int ReadUnvSymmetryPlane(std::istream& in, std::set<CJEXSymmetryPlane>& records, int dataset,
                         bool nativeDatasets) {
  if (dataset != 3164) return 1;
  return ReadEntityRecords(in, records, [nativeDatasets](std::istream& s, CJEXSymmetryPlane& r) {
    std::vector<int> i;
    // Only the type at index 4 and the flag at index 7 are used; the record gets no numeric slots,
    // just its selection.
    if (!LineInts(s, 8, i) || !SkipLines(s, 3)) return false;
    bool geometryOnly = false;
    const int kind = FlowSelectionKind(i[4], i[7], nativeDatasets, 1, false, geometryOnly);
    if (geometryOnly)
      WarnWithName(
          "Warning: symmetry plane %s's selection is geometry based.  The imported selection "
          "will be empty\n",
          r.GetName());
    return ReadSelectionSlot(s, r, 0, kind);
  });
}

}  // namespace Brenn
