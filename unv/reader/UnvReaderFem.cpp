// Header, node and element datasets.
#include <algorithm>

#include "foundation/core/StringFunctions.h"
#include "foundation/services/MessageList.h"
#include "unv/reader/UnvLineCounter.h"
#include "unv/reader/UnvReadHelpers.h"
#include "unv/reader/UnvReader.h"

namespace Brenn {

using namespace UnvRead;

namespace {

constexpr int kMaxElementNodes = 20;
constexpr const char* kFileEnds = "the file ends inside the record";

// The version that follows the creating program's name on the header's third line.
int HeaderVersion(const std::string& line) {
  std::string::size_type length = 0;
  if (line.find("Ostra Pellar") != std::string::npos)
    length = 12;
  else if (line.find("Ostra") != std::string::npos)
    length = 5;
  else
    return -1;
  if (line.size() <= length) return 0;
  std::string text = line.substr(length);
  TruncateAt(text, ':');
  std::string::size_type pos = text.find_first_not_of(" \t");
  if (pos == std::string::npos) return 0;
  int version = 0;
  // The leading digits of the text; at most 9 so that the value cannot overflow.
  for (int digits = 0; pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits < 9;
       ++pos, ++digits)
    version = version * 10 + (text[pos] - '0');
  return version;
}

// How reading the node lines of an element ended.
enum class NodeLines { kRead, kBad, kDatasetEnd, kFileEnd };

// Reads the node lines of an element, eight labels a line, into nodes (room for
// kMaxElementNodes; count is at most that). On a bad line, lines gets the node
// lines of the record that follow it. The dataset's closing delimiter is no node
// line.
NodeLines ReadElementNodeLines(std::istream& in, int count, std::string& line, int* nodes,
                               long long& lines) {
  const long long total = LinesFor(count, 8);
  for (int done = 0, read = 1; done < count; done += 8, ++read) {
    const int n = std::min(8, count - done);
    if (!Line(in, line)) return NodeLines::kFileEnd;
    if (IsDatasetEnd(line)) return NodeLines::kDatasetEnd;
    if (!ScanInts(line, n, nodes + done)) {
      lines = total - read;
      return NodeLines::kBad;
    }
  }
  return NodeLines::kRead;
}

// Sizes a table for the rest of a dataset from its first records: the bytes left
// in the file over the bytes those records took, and never more memory than the
// bytes left. A hint only, so that a large mesh is not copied again and again as
// its table grows: a dataset that holds more grows the table as usual. Room left
// over (other datasets follow) stays: a large table is mapped apart, and pages
// never written cost no memory, where giving them back would copy the table.
class TableRoom {
 public:
  explicit TableRoom(const UnvLineCounter* counter)
      : counter_(counter), start_(counter ? counter->Position() : 0) {}

  // After a record of `parts` parts (node labels of an element) was stored and the
  // line after it read. Once, after the first records, reserve(records, parts) is
  // asked for room for the records estimated to follow, each taking rowBytes and
  // partBytes a part.
  template <typename Reserve>
  void Stored(unsigned long long parts, std::size_t rowBytes, std::size_t partBytes,
              Reserve reserve) {
    parts_ += parts;
    if (++records_ != kSample || counter_ == nullptr) return;
    const long long left = counter_->RemainingBytes();
    const long long taken = counter_->Position() - start_;
    if (left <= 0 || taken <= 0) return;
    const unsigned long long partsEach = (parts_ + kSample - 1) / kSample;
    const unsigned long long bytesEach = rowBytes + partsEach * partBytes;
    // A little over the estimate: the line just read, and records a few bytes shorter.
    unsigned long long more = static_cast<unsigned long long>(static_cast<double>(left) * kSample /
                                                              static_cast<double>(taken));
    more += more / 256 + kSample;
    more = std::min(more, static_cast<unsigned long long>(left) / bytesEach);
    if (more > 0)
      reserve(static_cast<std::size_t>(more), static_cast<std::size_t>(more * partsEach));
  }

 private:
  static constexpr unsigned long long kSample = 64;
  const UnvLineCounter* counter_;
  long long start_;
  unsigned long long records_ = 0;
  unsigned long long parts_ = 0;
};

// "<kind> <label>", made only when a record fails.
std::string Record(const char* kind, int label) {
  return std::string(kind) + " " + std::to_string(label);
}

}  // namespace

void UnvReader::ReadHeader(std::istream& in) {
  std::string line;
  SkipLines(in, 2);
  if (Line(in, line)) {
    const int version = HeaderVersion(line);
    if (version >= 1 && version <= 8)
      WriteLog(FormatHostMessage(
          "Warning: This file is Pre-PL9, some datasets (including material, physical and lbcs) "
          "may not be read\n\n"));
  }
  SkipLines(in, 5);
}

int UnvReader::ReadNodes(std::istream& in, UnvModel& model) {
  std::string line;
  if (!Line(in, line)) return Fail("node", kFileEnds);
  int label = 0;
  double xyz[3];
  FemNodeSink& nodes = Nodes(model);
  TableRoom room(counter_);
  std::string coordinates;
  // A record is two lines, its label line and its coordinate line: a record that
  // cannot be read is left out by them, and the next record follows.
  while (!IsDelimiter(line)) {
    const long long first = CurrentLine();
    const bool labelRead = ScanAllInts(line, &label, 1) >= 1;
    if (!Line(in, coordinates))
      return Fail(labelRead ? Record("node", label) : RecordOf("node", line), kFileEnds);
    if (!labelRead) {
      LeaveOut(model, first, RecordOf("node", line), "bad label line");
      meshLeftOut_ = true;
    } else if (IsDatasetEnd(coordinates) || ScanAllDoubles(coordinates, xyz, 3) < 3) {
      LeaveOut(model, CurrentLine(), Record("node", label), "bad coordinate");
      leftOutNodes_.push_back(label);
      meshLeftOut_ = true;
    } else {
      if (!nodeRuns_.empty() && label <= nodeRuns_.back().second)
        lateNodes_.emplace_back(label, first);
      else if (!nodeRuns_.empty() && static_cast<long long>(label) == nodeRuns_.back().second + 1LL)
        nodeRuns_.back().second = label;
      else
        nodeRuns_.emplace_back(label, label);
      nodes.Add(label, xyz[0], xyz[1], xyz[2]);
    }
    // A dataset end in place of the coordinates ends the dataset.
    if (IsDatasetEnd(coordinates)) return 0;
    if (!Line(in, line)) return Fail(labelRead ? Record("node", label) : "node", kFileEnds);
    room.Stored(0, nodes.NodeBytes(), 0,
                [&nodes](std::size_t more, std::size_t) { nodes.ReserveMore(more); });
  }
  return 0;
}

int UnvReader::MapLegacyElementType(int descriptor) {
  switch (descriptor) {
    case 71:
      return 94;
    case 72:
      return 92;
    case 74:
      return 91;
    case 75:
      return 95;
    default:
      return descriptor;
  }
}

int UnvReader::LeaveOutElement(std::istream& in, UnvModel& model, long long faultLine, int label,
                               const char* fault, long long rest, std::string& line) {
  LeaveOut(model, faultLine, Record("element", label), fault);
  leftOutElements_.push_back(label);
  meshLeftOut_ = true;
  // rest -1: the line read was the dataset's closing delimiter.
  const int passed = rest < 0 ? 1 : PassOver(in, rest, line);
  if (passed == 1) return 1;
  if (passed == 2 || !Line(in, line)) {
    Fail(Record("element", label), kFileEnds);
    return 2;
  }
  return 0;
}

int UnvReader::ReadElements(std::istream& in, UnvModel& model) {
  bool undefinedMaterial = false;
  std::string line;
  if (!Line(in, line)) return Fail("element", kFileEnds);
  int head[6];
  int beam[3];
  int nodes[kMaxElementNodes];
  TableRoom room(counter_);
  // The material ids of consecutive elements are mostly the same: each new run is
  // entered once.
  bool anyMaterial = false;
  int lastMaterial = 0;
  // A record is its header, a beam line for beams and its node lines, as many as
  // the header's node count takes: a record that cannot be read is left out by
  // them, and the next record follows. A header that cannot be read, or gives no
  // node count, leaves no way to find the next record: the reader fails, and the
  // rest of the dataset is left out.
  while (!IsDelimiter(line)) {
    const long long first = CurrentLine();
    if (ScanAllInts(line, head, 6) < 6)
      return Fail(RecordOf("element", line), "bad element header");
    const int label = head[0];
    const int count = head[5];
    if (count < 1) return Fail(Record("element", label), "bad element header");
    const int descriptor = MapLegacyElementType(head[1]);
    const bool isBeam = descriptor >= 11 && descriptor <= 32;
    // The lines of the record left to pass over when it is left out.
    long long rest = 0;
    const char* fault = nullptr;
    long long faultLine = first;
    int fore = 0;
    int aft = 0;
    if (count > kMaxElementNodes) {
      fault = "more nodes than an element can have";
      rest = (isBeam ? 1 : 0) + LinesFor(count, 8);
    }
    if (fault == nullptr && isBeam) {
      if (!Line(in, line)) return Fail(Record("element", label), kFileEnds);
      if (IsDatasetEnd(line) || !ScanInts(line, 3, beam)) {
        fault = "bad beam line";
        faultLine = CurrentLine();
        rest = IsDatasetEnd(line) ? -1 : LinesFor(count, 8);
      } else {
        fore = beam[1];
        aft = beam[2];
      }
    }
    if (fault == nullptr) {
      switch (ReadElementNodeLines(in, count, line, nodes, rest)) {
        case NodeLines::kRead:
          break;
        case NodeLines::kFileEnd:
          return Fail(Record("element", label), kFileEnds);
        case NodeLines::kDatasetEnd:
          rest = -1;
          [[fallthrough]];
        case NodeLines::kBad:
          fault = "bad node list";
          faultLine = CurrentLine();
          break;
      }
    }
    if (fault != nullptr) {
      const int next = LeaveOutElement(in, model, faultLine, label, fault, rest, line);
      if (next == 1) break;
      if (next == 2) return 1;
      continue;
    }
    if (head[3] == -1) undefinedMaterial = true;
    model.elements.Append(label, descriptor, head[2], head[3], head[4], fore, aft, 0.0, first,
                          nodes, static_cast<std::size_t>(count));
    if (!anyMaterial || head[3] != lastMaterial) {
      model.elementMaterialIds.insert(head[3]);
      anyMaterial = true;
      lastMaterial = head[3];
    }
    if (!Line(in, line)) return Fail(Record("element", label), kFileEnds);
    room.Stored(static_cast<unsigned long long>(count), FemElementTable::RowBytes(), sizeof(int),
                [&model](std::size_t rows, std::size_t labels) {
                  model.elements.ReserveMore(rows, labels);
                });
  }
  if (undefinedMaterial)
    WriteLog(FormatHostMessage(
        "Warning: Some elements reference undefined material -1.\nPlease make sure that the unv "
        "is exported without the part.\n"));
  return 0;
}

int UnvReader::ReadElements10001(std::istream& in, UnvModel& model, int dataset) {
  const bool shortHead = dataset == 10501;
  std::string line;
  if (!Line(in, line)) return Fail("element", kFileEnds);
  int head[7];
  int count = 0;
  std::vector<double> value;
  int nodes[kMaxElementNodes];
  auto reduce = [](int n) { return n > 1000 ? n - 1000 : n; };
  while (!IsDelimiter(line)) {
    const long long first = CurrentLine();
    if (!ScanInts(line, shortHead ? 6 : 7, head))
      return Fail(RecordOf("element", line), "bad element header");
    const int label = head[0];
    const int descriptor = head[1];
    const int physical = reduce(head[2]);
    const int fore = reduce(head[3]);
    const int aft = shortHead ? 0 : reduce(head[4]);
    const int material = shortHead ? head[4] : head[5];
    const int extraLines = shortHead ? head[5] : head[6];
    // As in 2412, a record whose header and node count were read is left out by its
    // own lines: its value line, node lines and extra lines.
    double elementValue = 0.0;
    const char* fault = nullptr;
    long long faultLine = 0;
    if (descriptor == 23) {
      if (!Line(in, line)) return Fail(Record("element", label), kFileEnds);
      if (IsDatasetEnd(line)) {
        LeaveOutElement(in, model, CurrentLine(), label, "bad element value", -1, line);
        return 0;
      }
      if (Doubles(line, 1, value)) {
        elementValue = value[0];
      } else {
        fault = "bad element value";
        faultLine = CurrentLine();
      }
    }
    if (!Line(in, line)) return Fail(Record("element", label), kFileEnds);
    if (!ScanInts(line, 1, &count) || count < 1)
      return Fail(Record("element", label), "bad node count");
    const long long extras = extraLines != 0 ? LinesFor(count, 5) : 0;
    long long rest = LinesFor(count, 8) + extras;
    if (fault == nullptr && count > kMaxElementNodes) {
      fault = "more nodes than an element can have";
      faultLine = CurrentLine();
    }
    if (fault == nullptr) {
      long long left = 0;
      switch (ReadElementNodeLines(in, count, line, nodes, left)) {
        case NodeLines::kRead:
          rest = extras;
          break;
        case NodeLines::kFileEnd:
          return Fail(Record("element", label), kFileEnds);
        case NodeLines::kDatasetEnd:
          rest = -1;
          fault = "bad node list";
          faultLine = CurrentLine();
          break;
        case NodeLines::kBad:
          rest = left + extras;
          fault = "bad node list";
          faultLine = CurrentLine();
          break;
      }
    }
    if (fault != nullptr) {
      const int next = LeaveOutElement(in, model, faultLine, label, fault, rest, line);
      if (next == 1) return 0;
      if (next == 2) return 1;
      continue;
    }
    // Extra lines the header announces but the dataset ends before: the record is
    // left out, and the delimiter read ends the dataset.
    if (extras != 0) {
      const int passed = PassOver(in, extras, line);
      if (passed == 1) {
        LeaveOutElement(in, model, CurrentLine(), label, "bad extra lines", -1, line);
        return 0;
      }
      if (passed == 2) return Fail(Record("element", label), kFileEnds);
    }
    model.elements.Append(label, descriptor, physical, material, 7, fore, aft, elementValue, first,
                          nodes, static_cast<std::size_t>(count));
    model.elementMaterialIds.insert(material);
    if (!Line(in, line)) return Fail(Record("element", label), kFileEnds);
  }
  return 0;
}

}  // namespace Brenn
