// Group report, non-geometric element, text entity, duct, printout, selected results
// and element radiation switch datasets.
#include "foundation/core/StringFunctions.h"
#include "unv/reader/UnvEntityFrame.h"
#include "unv/reader/UnvEntityReaders.h"

namespace Brenn {

using namespace UnvRead;

// Fills integers 0 to 10 from three number lines, then reads one selection, or two when integer 0
// is not zero. The codes c[1] and c[2] are not stored; they only pick the kinds of those
// selections.
int ReadUnvGroupReport(std::istream& in, std::set<CJEXGroupReport>& records, int dataset) {
  // Another dataset number is refused before anything is taken from the stream.
  if (dataset != 2708) return 1;
  return ReadEntityRecords(in, records, [](std::istream& s, CJEXGroupReport& r) {
    std::vector<int> c;
    std::vector<int> i;
    if (!LineInts(s, 5, c) || !LineInts(s, 7, i)) return false;
    r.SetInteger(0, c[0]);
    // Stored before the next line is read, because i is used again for it.
    for (int k = 0; k < 7; ++k) r.SetInteger(1 + k, i[static_cast<std::size_t>(k)]);
    if (!LineInts(s, 3, i) || !SkipLines(s, 2)) return false;
    for (int k = 0; k < 3; ++k) r.SetInteger(8 + k, i[static_cast<std::size_t>(k)]);
    if (!ReadSelectionSlot(s, r, 0, SelectionKindFromCode(c[1]))) return false;
    if (r.GetInteger(0) == 0) return true;
    // Codes 5 and 6 bypass the code table and give kind 0, but the slot is still read.
    return ReadSelectionSlot(s, r, 1, c[2] == 5 || c[2] == 6 ? 0 : SelectionKindFromCode(c[2]));
  });
}

// Of the eight integers on the first line only four are kept. The second becomes a reference, so
// i[2] and i[3] land in integers 1 and 2.
int ReadUnvNonGeometricElement(std::istream& in, std::set<CJEXNonGeometricElement>& records,
                               int dataset) {
  if (dataset != 3136) return 1;
  return ReadEntityRecords(in, records, [](std::istream& s, CJEXNonGeometricElement& r) {
    std::vector<int> i;
    std::vector<double> d;
    if (!LineInts(s, 8, i) || !SkipLines(s, 1) || !LineDoubles(s, 5, d) || !SkipLines(s, 1))
      return false;
    r.SetInteger(0, i[0]);
    r.SetReference(0, i[1]);
    r.SetInteger(1, i[2]);
    r.SetInteger(2, i[3]);
    SetDoubles(r, 0, d);
    return true;
  });
}

// The text line is stored as it was read, with no trimming or check here.
int ReadUnvTextEntity(std::istream& in, std::set<CJEXTextEntity>& records, int dataset) {
  if (dataset != 3035) return 1;
  return ReadEntityRecords(in, records, [](std::istream& s, CJEXTextEntity& r) {
    std::vector<int> i;
    std::string text;
    if (!LineInts(s, 1, i) || !Line(s, text)) return false;
    r.SetInteger(0, i[0]);
    r.SetText(text);
    return true;
  });
}

int ReadUnvDuctInletOutlet(std::istream& in, std::set<CJEXDuctInletOutlet>& records, int dataset,
                           bool nativeDatasets) {
  if (dataset != 3059) return 1;
  return ReadEntityRecords(in, records, [nativeDatasets](std::istream& s, CJEXDuctInletOutlet& r) {
    std::vector<int> i;
    std::vector<double> d;
    if (!LineInts(s, 8, i) || !LineDoubles(s, 2, d)) return false;
    // The form is not stored; it only helps to choose the selection kind, and the five values
    // after it fill integers 0 to 4.
    const int form = i[0];
    for (int k = 0; k < 5; ++k) r.SetInteger(k, i[static_cast<std::size_t>(1 + k)]);
    SetDoubles(r, 0, d);
    const bool nodes = r.GetInteger(0) == 1;
    // Any form other than 1 or 2 keeps kind 3. With integer 0 equal to 1, form 1 gives kind 2,
    // while form 2 gives 2 for native datasets and 6 for others.
    int kind = 3;
    if (form == 1) kind = nodes ? 2 : 3;
    if (form == 2) kind = nativeDatasets && nodes ? 2 : 6;
    // The order of the calls is the order in the stream, and the first failure stops the rest.
    // Integers 2 and 4 must be set by now, as they decide whether each reference is expected.
    return ReadSelectionSlot(s, r, 0, kind) && OptionalReference(s, r, 0, r.GetInteger(2) == 2) &&
           OptionalReference(s, r, 1, r.GetInteger(4) == 2);
  });
}

// The form in i[1] is not stored, so the integers after it shift down by one: i[2] to i[4] become
// integers 1 to 3.
int ReadUnvDuctProperty(std::istream& in, std::set<CJEXDuctProperty>& records, int dataset,
                        bool nativeDatasets) {
  if (dataset != 3084) return 1;
  return ReadEntityRecords(in, records, [nativeDatasets](std::istream& s, CJEXDuctProperty& r) {
    std::vector<int> i;
    std::vector<double> d;
    if (!LineInts(s, 7, i) || !LineDoubles(s, 2, d)) return false;
    r.SetInteger(0, i[0]);
    const int form = i[1];
    for (int k = 0; k < 3; ++k) r.SetInteger(1 + k, i[static_cast<std::size_t>(2 + k)]);
    SetDoubles(r, 0, d);
    const int kindOfProperty = r.GetInteger(0);
    int kind = 3;
    // Form 2 with property kind 3 gives selection kind 3 in a native dataset but 6 otherwise;
    // property kind 4 gives 6 in both.
    if (form == 2 && !(nativeDatasets && (kindOfProperty == 3 || kindOfProperty == 5))) kind = 6;
    return ReadSelectionSlot(s, r, 0, kind) &&
           OptionalReference(s, r, 0, r.GetInteger(1) == 2 || r.GetInteger(2) == 3);
  });
}

int ReadUnvPrintout(std::istream& in, std::set<CJEXPrintout>& records, int dataset) {
  if (dataset != 3055) return 1;
  return ReadEntityRecords(in, records, [](std::istream& s, CJEXPrintout& r) {
    std::vector<int> i;
    if (!LineInts(s, 4, i) || !SkipLines(s, 1)) return false;
    r.SetInteger(0, i[0]);
    r.SetInteger(1, i[1]);
    const int type = i[0];
    const int mode = i[1];
    // Modes up to 1 carry no selection, so the record ends here and nothing more may be read.
    if (mode <= 1) return true;
    if (!ReadSelectionSlot(s, r, 0, SelectionKindFromCode(i[2]))) return false;
    // Mode 3 has a second selection for every type. Type 11 also has one in other modes except 4
    // and 5: in mode 2, type 11 reads two and type 10 reads one.
    const bool second = mode == 3 || (type == 11 && mode != 4 && mode != 5);
    return !second || ReadSelectionSlot(s, r, 1, SelectionKindFromCode(i[3]));
  });
}

int ReadUnvSelectedResults(std::istream& in, std::set<CJEXSelectedResults>& records, int dataset,
                           bool nativeDatasets) {
  if (dataset != 3195) return 1;
  return ReadEntityRecords(in, records, [nativeDatasets](std::istream& s, CJEXSelectedResults& r) {
    std::vector<int> i;
    if (!LineInts(s, 3, i)) return false;
    // Integers 0 and 19 come from this line and the tables below fill 1 to 18 and 20, so each of
    // the 21 is set once.
    r.SetInteger(19, i[1]);
    r.SetInteger(0, i[2]);
    // Each entry is the integer slot for the number at that position: the sixth number of the
    // first line goes to slot 14. The table's length is also the count of numbers the line must
    // hold.
    static const int line4[] = {1, 2, 3, 4, 5, 14, 16, 8};
    static const int line5[] = {15, 6, 7, 11, 12, 13, 10, 9};
    static const int line6[] = {17, 18, 20};
    for (const auto& slots : {std::vector<int>(std::begin(line4), std::end(line4)),
                              std::vector<int>(std::begin(line5), std::end(line5)),
                              std::vector<int>(std::begin(line6), std::end(line6))}) {
      if (!LineInts(s, static_cast<int>(slots.size()), i)) return false;
      for (std::size_t k = 0; k < slots.size(); ++k) r.SetInteger(slots[k], i[k]);
    }
    if (!LineInts(s, 8, i)) return false;
    // Copied out of i for the choice of selection kind further down; the other six numbers are not
    // used.
    const int t = i[0];
    const int g = i[7];
    std::vector<double> d;
    std::string text;
    if (!LineDoubles(s, 1, d) || !Line(s, text)) return false;
    r.SetDouble(0, d[0]);
    r.SetText(text);
    bool geometryOnly = false;
    const int kind = FlowSelectionKind(t, g, nativeDatasets, 0, false, geometryOnly);
    // The warning does not fail the record: its selection slot is still read below.
    if (geometryOnly)
      LogWarning(
          "Warning: selected result's selection is geometry based.  The imported selection will "
          "be empty\n");
    return ReadSelectionSlot(s, r, 0, kind);
  });
}

int ReadUnvElementRadiationSwitch(std::istream& in, std::set<CJEXElementRadiationSwitch>& records,
                                  int dataset) {
  if (dataset != 3089) return 1;
  return ReadEntityRecords(in, records, [](std::istream& s, CJEXElementRadiationSwitch& r) {
    std::vector<int> i;
    if (!LineInts(s, 8, i)) return false;
    r.SetInteger(0, i[2]);
    // The first selection's kind depends on i[0] and i[7] together; the second has only i[1], with
    // 0 in place of the other value.
    return ReadSelectionSlot(s, r, 0, CodeKind(i[0], i[7], 0)) &&
           ReadSelectionSlot(s, r, 1, CodeKind(i[1], 0, 0));
  });
}

}  // namespace Brenn
