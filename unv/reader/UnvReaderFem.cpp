// Header, node and element datasets.
#include <algorithm>

#include "foundation/core/StringFunctions.h"
#include "foundation/services/MessageList.h"
#include "foundation/core/FormatString.h"
#include "unv/reader/UnvDescriptors.h"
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

// A node's label line: four whole integers (label, export and displacement
// coordinate systems, colour).
bool IsNodeLabelLine(const std::string& line, int& label) {
  int fields[4];
  if (ScanAllInts(line, fields, 4) != 4) return false;
  label = fields[0];
  return true;
}

// The header of an element record that the reader can be sure of where a record's
// line was expected: a descriptor the format defines, and a node count that fits
// it. A line of node labels is seldom one, so that a record missing a line leaves
// the next record's header in hand rather than taking it for its own.
bool IsSureHeader(int descriptor, int count) {
  if (!IsKnownUnvDescriptor(descriptor) || count < 1 || count > kMaxElementNodes) return false;
  const int fixed = UnvDescriptorNodes(descriptor);
  return fixed == 0 || fixed == count;
}

// Dataset 2412: label, descriptor, physical, material, colour, node count.
bool IsHeader2412(const std::string& line) {
  int head[6];
  return ScanAllInts(line, head, 6) == 6 &&
         IsSureHeader(UnvReader::MapLegacyElementType(head[1]), head[5]);
}

// Datasets 10001 and 10506 (seven numbers) and 10501 (six): the node count stands
// on a line of its own.
bool IsHeader10001(const std::string& line) {
  int head[7];
  return ScanAllInts(line, head, 7) == 7 && IsKnownUnvDescriptor(head[1]);
}
bool IsHeader10501(const std::string& line) {
  int head[6];
  return ScanAllInts(line, head, 6) == 6 && IsKnownUnvDescriptor(head[1]);
}

// How a line that a record should hold came.
enum class RecordLine {
  kRead,     // it holds what it should
  kMissing,  // the dataset's end or the next record's header came in its place
  kBad,      // it is the record's line, damaged
  kFileEnd
};

// A record's line read: the dataset's end is never one (it holds one integer),
// the next record's header stands in for one only when the line does not hold
// what it should.
RecordLine Classify(const std::string& line, bool ok, UnvReader::HeaderTest isHeader) {
  if (IsDelimiter(line)) return RecordLine::kMissing;
  if (ok) return RecordLine::kRead;
  return isHeader(line) ? RecordLine::kMissing : RecordLine::kBad;
}

// A line read ahead of its record, which the record's next read takes first.
struct HeldLine {
  std::string text;
  bool holding = false;
};

// Reads the next line: the one held, if any, else the stream's.
bool TakeLine(std::istream& in, HeldLine* held, std::string& line) {
  if (held == nullptr || !held->holding) return Line(in, line);
  line.swap(held->text);
  held->holding = false;
  return true;
}

// Reads a record's line that holds exactly count integers into out (room for
// count).
RecordLine IntsLine(std::istream& in, std::string& line, int count, int* out,
                    UnvReader::HeaderTest isHeader, HeldLine* held = nullptr) {
  if (!TakeLine(in, held, line)) return RecordLine::kFileEnd;
  return Classify(line, ScanAllInts(line, out, count) == count, isHeader);
}

// Reads the node lines of an element, eight labels a line, each exactly as many as
// are left; done counts the lines read.
RecordLine NodeLines(std::istream& in, std::string& line, int count, int* nodes, long long& done,
                     UnvReader::HeaderTest isHeader, HeldLine* held = nullptr) {
  for (int at = 0; at < count; at += 8) {
    ++done;
    const RecordLine got =
        IntsLine(in, line, std::min(8, count - at), nodes + at, isHeader, held);
    if (got != RecordLine::kRead) return got;
  }
  return RecordLine::kRead;
}

// Dataset 2412: whether an element's last node line, of six labels, is rather the
// next record's header, the element's own line missing: it is a header the reader
// is sure of, of a label that is not negative, and the line after it is no header
// but holds exactly what that header's first line holds (a beam line or its
// first node line). A node line that is also such a header, followed by a header
// so damaged that it has the shape of that line, is the only case it mistakes.
bool NodeLineIsNextHeader(const std::string& nodeLine, const std::string& after) {
  int head[6];
  if (IsDelimiter(after) || IsHeader2412(after) || ScanAllInts(nodeLine, head, 6) != 6 ||
      head[0] < 0 || !IsHeader2412(nodeLine))
    return false;
  const int descriptor = UnvReader::MapLegacyElementType(head[1]);
  const int first = descriptor >= 11 && descriptor <= 32 ? 3 : std::min(8, head[5]);
  int fields[8];
  return ScanAllInts(after, fields, 8) == first;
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
      LogWarning(FormatHostMessage(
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
  std::string next;
  // A record is two lines, a label line of four integers and a coordinate line of
  // three reals, which their fields tell apart: a record that cannot be read is
  // left out by its own lines, and where one of them is missing the next record's
  // label line, already read, goes on.
  while (!IsDelimiter(line)) {
    // A blank line between two records holds nothing.
    if (IsBlankLine(line)) {
      if (!Line(in, line)) return Fail("node", kFileEnds);
      continue;
    }
    const long long first = CurrentLine();
    // Labels are not negative: the host knows no such node.
    const bool labelLine = IsNodeLabelLine(line, label);
    const bool labelRead = labelLine && label >= 0;
    // The record's name, made only when it fails, from its label line (line holds it
    // until the failure is told).
    auto recordName = [&] { return labelLine ? Record("node", label) : RecordOf("node", line); };
    if (!Line(in, next)) return Fail(recordName(), kFileEnds);
    int nextLabel = 0;
    const bool nextEnds = IsDelimiter(next);
    const bool nextIsLabel = !nextEnds && IsNodeLabelLine(next, nextLabel);
    if (labelRead && !nextEnds && !nextIsLabel && ScanAllDoubles(next, xyz, 3) == 3) {
      if (!nodeRuns_.empty() && label <= nodeRuns_.back().second)
        lateNodes_.emplace_back(label, first);
      else if (!nodeRuns_.empty() && static_cast<long long>(label) == nodeRuns_.back().second + 1LL)
        nodeRuns_.back().second = label;
      else
        nodeRuns_.emplace_back(label, label);
      nodes.Add(label, xyz[0], xyz[1], xyz[2]);
      if (!Line(in, line)) return Fail(Record("node", label), kFileEnds);
      room.Stored(0, nodes.NodeBytes(), 0,
                  [&nodes](std::size_t more, std::size_t) { nodes.ReserveMore(more); });
      continue;
    }
    const std::string record = recordName();
    if (!labelRead)
      LeaveOut(model, first, record, labelLine ? "negative label" : "bad label line");
    else if (nextEnds || nextIsLabel)
      LeaveOut(model, first, record, "coordinate line missing");
    else
      LeaveOut(model, CurrentLine(), record, "bad coordinate");
    if (labelLine) leftOutNodes_.push_back(label);
    meshLeftOut_ = true;
    if (nextEnds) return 0;
    if (nextIsLabel) {
      line.swap(next);
    } else if (!Line(in, line)) {  // past the record's second line
      return Fail(record, kFileEnds);
    }
  }
  return 0;
}

namespace {

bool IsNodeHeader(const std::string& line) {
  int label = 0;
  return IsNodeLabelLine(line, label);
}

}  // namespace

UnvReader::HeaderTest UnvReader::RecordHeader(int dataset) {
  switch (dataset) {
    case 2411:
    case 3060:
    case 3146:
      return IsNodeHeader;
    case 2412:
      return IsHeader2412;
    case 10001:
    case 10506:
      return IsHeader10001;
    case 10501:
      return IsHeader10501;
    default:
      return nullptr;
  }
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

int UnvReader::SkipElement(std::istream& in, UnvModel& model, long long faultLine,
                           const std::string& firstLine, const std::string& fault, long long own,
                           bool inLine, std::string& line, HeaderTest isHeader) {
  int label = 0;
  const bool labelled = ScanInts(firstLine, 1, &label);
  const std::string record = labelled ? Record("element", label) : std::string("element");
  // The lines passed over: up to own more of the record, unless the dataset's end
  // or the next record's header comes first.
  long long passed = 0;
  int result = 0;
  if (inLine) {
    result = IsDelimiter(line) ? 1 : 0;
  } else {
    for (;;) {
      if (!Line(in, line)) {
        result = 2;
        break;
      }
      if (IsDelimiter(line)) {
        result = 1;
        break;
      }
      if ((own >= 0 && passed >= own) || isHeader(line)) break;
      ++passed;
    }
  }
  std::string consequence = "the record is left out";
  if (own < 0 && passed > 0)
    consequence += FormatString(" with its lines up to line %lld",
                                CurrentLine() - (result == 2 ? 0 : 1));
  LeaveOut(model, faultLine, record, fault.c_str(), consequence);
  if (labelled) leftOutElements_.push_back(label);
  meshLeftOut_ = true;
  if (result == 2) Fail(record, kFileEnds);
  return result;
}

int UnvReader::ReadElements(std::istream& in, UnvModel& model) {
  bool undefinedMaterial = false;
  std::string line;
  if (!Line(in, line)) return Fail("element", kFileEnds);
  int head[6] = {};
  int beam[3];
  int nodes[kMaxElementNodes];
  TableRoom room(counter_);
  // The material ids of consecutive elements are mostly the same: each new run is
  // entered once.
  bool anyMaterial = false;
  int lastMaterial = 0;
  std::string first;
  // The first line of the record in line, read ahead when its header was taken for
  // the node line of the record before.
  HeldLine held;
  // A record is its header of six integers, a beam line of three for beams and its
  // node lines, each exactly the labels left, eight at most. A record that cannot
  // be read is left out by its own lines: where its header gives them, as many as
  // it gives; where a line is missing, the next record's header, already read,
  // goes on; where its header is damaged, up to the next header the reader is sure
  // of. A six-node element whose node line is missing takes the next header for
  // its nodes: the line after it tells.
  while (!IsDelimiter(line)) {
    const long long firstLine = CurrentLine() - (held.holding ? 1 : 0);
    // The header moves to first; line takes the record's next lines.
    first.swap(line);
    std::string fault;
    long long own = -1;  // lines of the record after its header, when known
    const bool headRead = ScanAllInts(first, head, 6) == 6;
    const int label = head[0];
    const int count = head[5];
    const int descriptor = headRead ? MapLegacyElementType(head[1]) : 0;
    const bool isBeam = descriptor >= 11 && descriptor <= 32;
    const int fixed = UnvDescriptorNodes(descriptor);
    if (!headRead || count < 1) {
      fault = "bad element header";
    } else if (label < 0) {
      fault = "negative label";
      own = (isBeam ? 1 : 0) + std::max(LinesFor(count, 8), LinesFor(fixed, 8));
    } else if (fixed != 0 && count != fixed) {
      fault = FormatString("node count %d is not the %d of descriptor %d", count, fixed, head[1]);
      own = (isBeam ? 1 : 0) + std::max(LinesFor(count, 8), LinesFor(fixed, 8));
    } else if (count > kMaxElementNodes) {
      fault = "more nodes than an element can have";
      own = (isBeam ? 1 : 0) + LinesFor(count, 8);
    }
    int next = 0;
    if (!fault.empty()) {
      next = SkipElement(in, model, firstLine, first, fault, own, false, line, IsHeader2412);
    } else {
      int fore = 0;
      int aft = 0;
      long long done = 0;
      RecordLine got = RecordLine::kRead;
      const char* missing = "node line missing";
      const char* bad = "bad node list";
      if (isBeam) {
        ++done;
        got = IntsLine(in, line, 3, beam, IsHeader2412, &held);
        fore = beam[1];
        aft = beam[2];
        if (got != RecordLine::kRead) {
          missing = "beam line missing";
          bad = "bad beam line";
        }
      }
      if (got == RecordLine::kRead)
        got = NodeLines(in, line, count, nodes, done, IsHeader2412, &held);
      own = (isBeam ? 1 : 0) + LinesFor(count, 8) - done;
      switch (got) {
        case RecordLine::kFileEnd:
          return Fail(Record("element", label), kFileEnds);
        case RecordLine::kMissing:
          next = SkipElement(in, model, firstLine, first, missing, 0, true, line, IsHeader2412);
          break;
        case RecordLine::kBad:
          next = SkipElement(in, model, CurrentLine(), first, bad, own, false, line, IsHeader2412);
          break;
        case RecordLine::kRead: {
          const bool mayBeHeader = count % 8 == 6 && IsHeader2412(line);
          std::string lastNodes;
          if (mayBeHeader) lastNodes = line;
          if (!Line(in, line)) return Fail(Record("element", label), kFileEnds);
          if (mayBeHeader && NodeLineIsNextHeader(lastNodes, line)) {
            held.text.swap(line);
            held.holding = true;
            line.swap(lastNodes);
            next = SkipElement(in, model, firstLine, first, "node line missing", 0, true, line,
                               IsHeader2412);
            break;
          }
          if (head[3] == -1) undefinedMaterial = true;
          model.elements.Append(label, descriptor, head[2], head[3], head[4], fore, aft, 0.0,
                                firstLine, nodes, static_cast<std::size_t>(count));
          if (!anyMaterial || head[3] != lastMaterial) {
            model.elementMaterialIds.insert(head[3]);
            anyMaterial = true;
            lastMaterial = head[3];
          }
          room.Stored(static_cast<unsigned long long>(count), FemElementTable::RowBytes(),
                      sizeof(int), [&model](std::size_t rows, std::size_t labels) {
                        model.elements.ReserveMore(rows, labels);
                      });
          continue;
        }
      }
    }
    if (next == 1) break;
    if (next == 2) return 1;
  }
  if (undefinedMaterial)
    LogWarning(FormatHostMessage(
        "Warning: Some elements reference undefined material -1.\nPlease make sure that the unv "
        "is exported without the part.\n"));
  return 0;
}

int UnvReader::ReadElements10001(std::istream& in, UnvModel& model, int dataset) {
  const bool shortHead = dataset == 10501;
  const HeaderTest isHeader = shortHead ? IsHeader10501 : IsHeader10001;
  const int headFields = shortHead ? 6 : 7;
  std::string line;
  if (!Line(in, line)) return Fail("element", kFileEnds);
  int head[7] = {};
  int count = 0;
  double value[1];
  int nodes[kMaxElementNodes];
  auto reduce = [](int n) { return n > 1000 ? n - 1000 : n; };
  std::string first;
  // As in 2412, with the record's lines: its header, a value line for descriptor
  // 23, its node count line, its node lines and the extra lines its header
  // announces.
  while (!IsDelimiter(line)) {
    const long long firstLine = CurrentLine();
    first = line;
    int next = 0;
    if (ScanAllInts(line, head, headFields) != headFields) {
      next = SkipElement(in, model, firstLine, first, "bad element header", -1, false, line,
                         isHeader);
      if (next == 1) return 0;
      if (next == 2) return 1;
      continue;
    }
    const int label = head[0];
    const int descriptor = head[1];
    const int physical = reduce(head[2]);
    const int fore = reduce(head[3]);
    const int aft = shortHead ? 0 : reduce(head[4]);
    const int material = shortHead ? head[4] : head[5];
    const int extraLines = shortHead ? head[5] : head[6];
    // A fault found before the node count is read is reported once the count says
    // how many lines the record has.
    double elementValue = 0.0;
    std::string fault = label < 0 ? "negative label" : "";
    long long faultLine = firstLine;
    RecordLine got = RecordLine::kRead;
    const char* missing = "element value missing";
    if (descriptor == 23) {
      if (!Line(in, line)) return Fail(Record("element", label), kFileEnds);
      got = Classify(line, ScanAllDoubles(line, value, 1) == 1, isHeader);
      if (got == RecordLine::kRead) elementValue = value[0];
      if (got == RecordLine::kBad) {
        if (fault.empty()) {
          fault = "bad element value";
          faultLine = CurrentLine();
        }
        got = RecordLine::kRead;
      }
    }
    if (got == RecordLine::kRead) {
      missing = "node count missing";
      got = IntsLine(in, line, 1, &count, isHeader);
      if (got == RecordLine::kBad) {
        next = SkipElement(in, model, CurrentLine(), first, "bad node count", -1, false, line,
                           isHeader);
        if (next == 1) return 0;
        if (next == 2) return 1;
        continue;
      }
    }
    const int fixed = UnvDescriptorNodes(descriptor);
    const long long extras = extraLines != 0 ? LinesFor(count, 5) : 0;
    long long own = LinesFor(count, 8) + extras;
    if (got == RecordLine::kRead && fault.empty()) {
      faultLine = CurrentLine();
      if (count < 1) {
        fault = "bad node count";
        own = -1;
      } else if (fixed != 0 && count != fixed) {
        fault =
            FormatString("node count %d is not the %d of descriptor %d", count, fixed, descriptor);
        own = std::max(LinesFor(count, 8), LinesFor(fixed, 8)) + extras;
      } else if (count > kMaxElementNodes) {
        fault = "more nodes than an element can have";
      }
    }
    if (got == RecordLine::kRead && fault.empty()) {
      long long done = 0;
      missing = "node line missing";
      got = NodeLines(in, line, count, nodes, done, isHeader);
      own -= done;
      if (got == RecordLine::kBad) {
        fault = "bad node list";
        faultLine = CurrentLine();
      }
      // The extra lines, whatever they hold, up to the dataset's end or a header.
      for (long long k = 0; got == RecordLine::kRead && k < extras; ++k) {
        missing = "extra lines missing";
        if (!Line(in, line))
          got = RecordLine::kFileEnd;
        else if (IsDelimiter(line) || isHeader(line))
          got = RecordLine::kMissing;
        --own;
      }
    }
    if (got == RecordLine::kFileEnd) return Fail(Record("element", label), kFileEnds);
    if (got == RecordLine::kMissing) {
      next = SkipElement(in, model, firstLine, first, missing, 0, true, line, isHeader);
      if (next == 1) return 0;
      continue;
    }
    if (fault.empty()) {
      model.elements.Append(label, descriptor, physical, material, 7, fore, aft, elementValue,
                            firstLine, nodes, static_cast<std::size_t>(count));
      model.elementMaterialIds.insert(material);
      if (!Line(in, line)) return Fail(Record("element", label), kFileEnds);
      continue;
    }
    next = SkipElement(in, model, faultLine, first, fault, own, false, line, isHeader);
    if (next == 1) return 0;
    if (next == 2) return 1;
  }
  return 0;
}

}  // namespace Brenn
