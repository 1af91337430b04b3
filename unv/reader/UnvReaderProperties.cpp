// Physical-property, beam-section and coordinate-system datasets.
#include "foundation/core/StringFunctions.h"
#include "unv/reader/UnvReadHelpers.h"
#include "unv/reader/UnvReader.h"

namespace Brenn {

using namespace UnvRead;

namespace {

// Subtracts 1000 once at most: 1001 becomes 1, 1000 stays 1000 and 2005 becomes 1005.
int Reduce1000(int n) { return n > 1000 ? n - 1000 : n; }

int PhysicalTypeCode(int fileCode) {
  switch (fileCode) {
    case 2:
      return 21;
    case 3:
      return 22;
    case 4:
      return 161;
    default:
      return 90;
  }
}

// The value index of a real-valued property number of datasets 2437/2448/2470; -1
// for a number that is not kept.
int PhysicalValueIndex(int propertyNumber) {
  // The kept numbers fill indices 4 to 9; indices 0 to 3 come from property 1 in ReadPhysicals.
  switch (propertyNumber) {
    case 364:
      return 4;
    case 23:
      return 5;
    case 25:
      return 6;
    case 48:
      return 7;
    case 65:
      return 8;
    case 66:
      return 9;
    default:
      return -1;
  }
}

}  // namespace

// Both datasets share the start of the record and differ in which values follow, so any other
// dataset number is refused before reading.
int UnvReader::ReadPhysicals10000(std::istream& in, UnvModel& model, int dataset) {
  if (dataset != 10000 && dataset != 10502) return 1;
  return RecordLoop(in, [&](const std::string& first) {
    const long long at = CurrentLine();
    std::vector<int> ints;
    std::vector<double> d;
    if (!Ints(first, 1, ints)) return false;
    const int id = Reduce1000(ints[0]);
    std::string name;
    if (!Line(in, name)) return false;
    TrimLine(name);
    // Zeroed first because dataset 10502 supplies nothing for indices 4 and 5.
    FemPhysical::Values values{};
    if (!LineDoubles(in, 4, d)) return false;
    for (std::size_t k = 0; k < 4; ++k) values[k] = d[k];
    if (!LineInts(in, 4, ints)) return false;
    const int layers = ints[0];
    const int type = PhysicalTypeCode(ints[1]);
    if (dataset == 10000) {
      if (!LineDoubles(in, 5, d)) return false;
      // Five values go to indices 4 to 8 and the single one on the next line to index 9.
      for (std::size_t k = 0; k < 5; ++k) values[4 + k] = d[k];
      if (!LineDoubles(in, 1, d)) return false;
      values[9] = d[0];
    } else {
      if (!LineDoubles(in, 4, d)) return false;
      // This form has four values, which go to indices 6 to 9.
      for (std::size_t k = 0; k < 4; ++k) values[6 + k] = d[k];
    }
    if (!SkipLines(in, 1)) return false;
    KeepFirst(in, model.physicals, FemPhysical(id, name, type, layers, values), id, at);
    return true;
  });
}

int UnvReader::ReadPhysicals(std::istream& in, UnvModel& model) {
  return RecordLoop(in, [&](const std::string& first) {
    const long long at = CurrentLine();
    std::vector<int> head;
    // Some heads have four numbers and some three; only the first three are used.
    if (!Ints(first, 4, head) && !Ints(first, 3, head)) return false;
    FemPhysical physical;
    physical.SetId(head[0]);
    physical.SetType(head[1]);
    const long long entries = head[2];
    std::string name;
    if (!Line(in, name)) return false;
    // The name fills a field of the line: the blanks after it are no part of it.
    TrimLine(name);
    physical.SetName(name);
    std::vector<int> entry;
    std::vector<int> ints;
    std::vector<double> d;
    // Each entry must consume all of its lines whether it is kept or not, or the next entry is
    // read from the wrong place. An unlisted real property with 7 values takes 6 / 5 + 1 = 2
    // lines.
    for (long long e = 0; e < entries; ++e) {
      if (!LineInts(in, 3, entry)) return false;
      const int number = entry[0];
      const int dataType = entry[1];
      const long long count = entry[2];
      // Type 1 data stands 8 to a line and type 3 data 80 to a line, so a count of 10 takes two
      // lines or one.
      if (dataType == 1 || dataType == 3) {
        if (number == 316) {
          if (!LineInts(in, 1, ints)) return false;
          physical.SetLayers(ints[0]);
        } else if (!SkipLines(in, (count - 1) / (dataType == 1 ? 8 : 80) + 1)) {
          return false;
        }
      } else if (number == 1) {
        // One property carries the first four values together, on a single line.
        if (!LineDoubles(in, 4, d)) return false;
        for (int k = 0; k < 4; ++k) physical.SetValue(k, d[static_cast<std::size_t>(k)]);
      } else if (PhysicalValueIndex(number) >= 0) {
        if (!LineDoubles(in, 1, d)) return false;
        physical.SetValue(PhysicalValueIndex(number), d[0]);
      } else if (!SkipLines(in, (count - 1) / 5 + 1)) {
        return false;
      }
    }
    const int id = physical.GetId();
    KeepFirst(in, model.physicals, std::move(physical), id, at);
    return true;
  });
}

int UnvReader::ReadBeamSections3070(std::istream& in, UnvModel& model) {
  return RecordLoop(in, [&](const std::string& first) {
    const long long at = CurrentLine();
    std::vector<int> ints;
    std::vector<double> d;
    if (!Ints(first, 1, ints)) return false;
    const int id = Reduce1000(ints[0]);
    if (!LineInts(in, 1, ints)) return false;
    const int shape = ints[0];
    if (!LineDoubles(in, 2, d)) return false;
    const double area = d[0];
    const double perimeter = d[1];
    FemBeamSection::Dimensions dims{};
    // Tells both how many dimensions to read and whether their line exists: a shape not listed
    // keeps 0, and no line is read for it.
    int count = 0;
    switch (shape) {
      case 1:
      case 3:
      case 4:
      case 5:
        count = 2;
        break;
      case 2:
      case 6:
        count = 4;
        break;
      case 13:
        count = 3;
        break;
      default:
        break;
    }
    if (count > 0) {
      if (!LineDoubles(in, count, d)) return false;
      for (int k = 0; k < count; ++k)
        dims[static_cast<std::size_t>(k)] = d[static_cast<std::size_t>(k)];
    }
    // The record has no name, so one is made from the reduced number: 1012 gives "BeamSection_12".
    KeepFirst(in, model.beamSections,
              FemBeamSection(id, "BeamSection_" + std::to_string(id), shape, area, perimeter, 1.0,
                             1.0, 1.0, dims),
              id, at);
    return true;
  });
}

int UnvReader::ReadBeamCrossSections(std::istream& in, UnvModel& model) {
  return RecordLoop(in, [&](const std::string& first) {
    const long long at = CurrentLine();
    std::vector<int> head;
    std::vector<double> d;
    if (!Ints(first, 2, head)) return false;
    std::string name;
    if (!Line(in, name)) return false;
    TrimLine(name);
    FemBeamSection::Dimensions dims{};
    if (!LineDoubles(in, 6, d)) return false;
    // The six numbers of this line and the four of the next fill dimensions 0 to 9 in order.
    for (std::size_t k = 0; k < 6; ++k) dims[k] = d[k];
    if (!LineDoubles(in, 4, d)) return false;
    for (std::size_t k = 0; k < 4; ++k) dims[6 + k] = d[k];
    std::vector<double> moments;
    // The vector d is reused, so the d[3] passed to the section below is the fourth number of this
    // later line, not of the dimension line.
    if (!LineDoubles(in, 3, moments) || !SkipLines(in, 1) || !LineDoubles(in, 4, d) ||
        !SkipLines(in, 6))
      return false;
    // For this shape the fifth dimension moves to the fourth place. The copy has to come before
    // the fifth is cleared.
    if (head[1] == 13) {
      dims[3] = dims[4];
      dims[4] = 0.0;
    }
    // The first moments value and d[3] stand where ReadBeamSections3070 passes area and perimeter;
    // the other two take the places of its fixed 1.0 factors.
    KeepFirst(in, model.beamSections,
              FemBeamSection(head[0], name, head[1], moments[0], d[3], moments[1], moments[2], 1.0,
                             dims),
              head[0], at);
    return true;
  });
}

int UnvReader::ReadCoordSystems(std::istream& in, UnvModel& model) {
  std::vector<int> ints;
  // Two lines precede the records and belong to none of them; their content is not kept.
  if (!LineInts(in, 1, ints) || !SkipLines(in, 1)) return 1;
  return RecordLoop(in, [&](const std::string& first) {
    const long long at = CurrentLine();
    std::vector<int> head;
    if (!Ints(first, 3, head) || !SkipLines(in, 1)) return false;
    FemCoordSys csys(head[0]);
    csys.SetType(head[1]);
    std::vector<double> rows[4];
    std::string line;
    // The four lines are the x, y and z axes and then the origin, three numbers each.
    for (auto& row : rows) {
      if (!Line(in, line)) return false;
      ReplaceDExponents(line);
      if (!Doubles(line, 3, row)) return false;
    }
    csys.SetXAxis(rows[0]);
    csys.SetYAxis(rows[1]);
    csys.SetZAxis(rows[2]);
    csys.SetOrigin(rows[3]);
    KeepFirst(in, model.coordSystems, std::move(csys), head[0], at);
    return true;
  });
}

}  // namespace Brenn
