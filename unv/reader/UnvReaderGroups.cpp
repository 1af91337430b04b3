// Material-orientation and group datasets.
#include <algorithm>
#include <deque>
#include <limits>
#include <map>
#include <set>
#include <tuple>

#include "foundation/core/FormatString.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/services/MessageList.h"
#include "unv/reader/UnvLineCounter.h"
#include "unv/reader/UnvReadHelpers.h"
#include "unv/reader/UnvReader.h"

namespace Brenn {

using namespace UnvRead;

namespace {

constexpr int kGroupNodeKey = 1;
constexpr int kGroupElementKey = 2;
constexpr int kGroupFirstPairKey = 3;
constexpr int kGroupSecondPairKey = 4;
constexpr int kMaxNameSuffix = 999;
constexpr const char* kFileEndsInRecord = "the file ends inside the record";

// Finds or creates the orientations of one dataset. Equal orientations (same kind,
// same six components) share the orientation with the lowest id; an index over the
// model's orientations keeps the search logarithmic.
class OrientationFinder {
 public:
  explicit OrientationFinder(UnvModel& model) : model_(model) {
    for (const FemMaterialOrientation& o : model.materialOrientations) {
      index_.emplace(Key(o.GetKind(), o.GetFirstVector(), o.GetSecondVector()), o.GetId());
      nextId_ = o.GetId() + 1;
    }
  }

  // Gives the element the orientation of that kind and vectors; an element already
  // oriented keeps its first orientation.
  void Assign(int element, int kind, const FemVector& first, const FemVector& second) {
    const auto key = Key(kind, first, second);
    auto found = index_.find(key);
    if (found == index_.end()) {
      model_.materialOrientations.insert(FemMaterialOrientation(nextId_, kind, first, second));
      found = index_.emplace(key, nextId_++).first;
    }
    model_.elementOrientations.emplace(element, found->second);
  }

 private:
  using KeyType = std::tuple<int, double, double, double, double, double, double>;
  static KeyType Key(int kind, const FemVector& a, const FemVector& b) {
    return KeyType(kind, a.x, a.y, a.z, b.x, b.y, b.z);
  }

  UnvModel& model_;
  std::map<KeyType, int> index_;
  int nextId_ = 1;
};

int KindOfDescriptor(int descriptor) {
  switch (descriptor) {
    case 81:
    case 82:
    case 84:
    case 85:
    case 111:
    case 112:
    case 113:
    case 115:
    case 116:
    case 118:
      return FemMaterialOrientation::kTwoVectors;
    default:
      return FemMaterialOrientation::kOneVector;
  }
}

bool IsMaskDescriptor(int d) { return d <= 32 || d == 191 || d == 193 || d == 196; }

FemVector VectorOf(const std::vector<double>& v, std::size_t at) {
  return {v[at], v[at + 1], v[at + 2]};
}

// The id after the largest group id; false when the largest id leaves none (a file
// can give a group the largest int).
bool NextGroupId(const UnvModel& model, int& id) {
  if (model.groups.empty()) {
    id = 1;
    return true;
  }
  const int largest = model.groups.rbegin()->GetId();
  if (largest == std::numeric_limits<int>::max()) return false;
  id = largest + 1;
  return true;
}

}  // namespace

int UnvReader::ReadMaterialOrientation3067(std::istream& in, UnvModel& model) {
  OrientationFinder finder(model);
  return RecordLoop(in, [&](const std::string& first) {
    std::vector<int> head;
    std::vector<double> a;
    std::vector<double> b(3, 0.0);
    if (!Ints(first, 2, head) || !LineDoubles(in, 3, a)) return false;
    if (head[1] == FemMaterialOrientation::kTwoVectors && !LineDoubles(in, 3, b)) return false;
    finder.Assign(head[0], head[1], VectorOf(a, 0), VectorOf(b, 0));
    return true;
  });
}

int UnvReader::ReadMaterialOrientationAxes(std::istream& in, UnvModel& model) {
  OrientationFinder finder(model);
  return RecordLoop(in, [&](const std::string& first) {
    std::vector<int> head;
    if (!Ints(first, 2, head)) return false;
    const int d = head[1];
    if ((d >= 40 && d <= 99) || d == 122 || d == 181) return SkipLines(in, 1);
    if (d >= 100 && d <= 120) {
      std::vector<double> v;
      if (!LineDoubles(in, 6, v)) return false;
      finder.Assign(head[0], KindOfDescriptor(d), VectorOf(v, 0), VectorOf(v, 3));
      return true;
    }
    if (IsMaskDescriptor(d)) {
      std::vector<int> mask;
      if (!LineInts(in, 1, mask)) return false;
      for (int bit : {1, 2, 4, 8})
        if ((mask[0] & bit) != 0 && !SkipLines(in, 1)) return false;
    }
    return true;
  });
}

int UnvReader::ReadMaterialOrientations(std::istream& in, UnvModel& model) {
  OrientationFinder finder(model);
  return RecordLoop(in, [&](const std::string& first) {
    std::vector<int> head;
    if (!Ints(first, 2, head)) return false;
    const int label = head[0];
    const int d = head[1];
    std::vector<double> a;
    std::vector<double> b;
    if (d >= 40 && d <= 99) {
      if (!SkipLines(in, 1) || !LineDoubles(in, 3, a) || !SkipLines(in, 2)) return false;
      finder.Assign(label, KindOfDescriptor(d), VectorOf(a, 0), FemVector{});
      return true;
    }
    if (d >= 100 && d <= 120) {
      if (!SkipLines(in, 1) || !LineDoubles(in, 3, a) || !LineDoubles(in, 3, b) ||
          !SkipLines(in, 1))
        return false;
      finder.Assign(label, KindOfDescriptor(d), VectorOf(a, 0), VectorOf(b, 0));
      return true;
    }
    if (d == 122 || d == 181) return SkipLines(in, 1);
    if (!IsMaskDescriptor(d)) return true;
    std::vector<int> maskLine;
    if (!LineInts(in, 1, maskLine)) return false;
    const int mask = maskLine[0];
    for (int bit : {1, 2, 4})
      if ((mask & bit) != 0 && !SkipLines(in, 2)) return false;
    if (d == 23 && (mask & 8) != 0) {
      if (!LineDoubles(in, 3, a)) return false;
      const double value = a[1];
      if (value != 0.0) model.elements.SetElementValue(label, value);
      return true;
    }
    for (int bit : {8, 16})
      if ((mask & bit) != 0 && !SkipLines(in, 1)) return false;
    return true;
  });
}

namespace {

void MakeUniqueName(const std::set<std::string>& names, std::string& name) {
  if (names.count(name) == 0) return;
  for (int k = 1; k <= kMaxNameSuffix; ++k) {
    const std::string candidate = name + "_" + std::to_string(k);
    if (names.count(candidate) == 0) {
      name = candidate;
      return;
    }
  }
}

std::set<std::string> GroupNames(const std::set<CJEXSelection, GroupIdLess>& groups) {
  std::set<std::string> names;
  for (const CJEXSelection& group : groups) names.insert(group.GetName());
  return names;
}

}  // namespace

void UnvReader::MakeUniqueGroupName(const std::set<CJEXSelection, GroupIdLess>& groups,
                                    std::string& name) {
  MakeUniqueName(GroupNames(groups), name);
}

namespace {

// The lines of a group dataset with a short look ahead, so that a damaged record
// can be told from the next record's header. Never reads past the dataset's
// closing delimiter.
class GroupLines {
 public:
  GroupLines(std::istream& in, const UnvLineCounter* counter) : in_(in), counter_(counter) {}

  // The line k places ahead of the last one taken (0: the next); null where the
  // file or the dataset ends first.
  const std::string* Peek(std::size_t k) {
    while (ahead_.size() <= k) {
      if (!ahead_.empty() && IsDelimiter(ahead_.back().first)) return nullptr;
      std::string line;
      if (!Line(in_, line)) return nullptr;
      ahead_.emplace_back(std::move(line), counter_ != nullptr ? counter_->CurrentLine() : 0);
    }
    return &ahead_[k].first;
  }
  // Takes the next line; false at the end of the file.
  bool Next(std::string& line) {
    if (Peek(0) == nullptr) return false;
    line = std::move(ahead_.front().first);
    number_ = ahead_.front().second;
    ahead_.pop_front();
    return true;
  }
  // The line number of the line last taken.
  long long Number() const { return number_; }

 private:
  std::istream& in_;
  const UnvLineCounter* counter_;
  std::deque<std::pair<std::string, long long>> ahead_;
  long long number_ = 0;
};

constexpr int kGroupHeadFields = 8;
constexpr int kMemberFields = 4;
constexpr int kMemberLineFields = 8;

// A member line has one or two members of four integers.
bool IsMemberShaped(const std::string& line) {
  int values[kMemberLineFields];
  const int n = ScanAllInts(line, values, kMemberLineFields);
  return n == kMemberFields || n == kMemberLineFields;
}

// Whether the line k ahead is a group's header: eight integers with a member count
// that is not negative, followed by a name line that is not a member line and then
// by the first of its member lines (of exactly the members it has, two at most) or,
// for a group without members, by the next header or the dataset's end, with one
// blank line between them as some writers put it.
bool StartsGroup(GroupLines& lines, std::size_t k) {
  const std::string* head = lines.Peek(k);
  int values[kGroupHeadFields];
  if (head == nullptr || ScanAllInts(*head, values, kGroupHeadFields) != kGroupHeadFields ||
      values[kGroupHeadFields - 1] < 0)
    return false;
  const long long members = values[kGroupHeadFields - 1];
  const std::string* name = lines.Peek(k + 1);
  if (name == nullptr || IsDelimiter(*name) || IsMemberShaped(*name)) return false;
  const std::string* after = lines.Peek(k + 2);
  if (after == nullptr) return false;
  if (members == 0) {
    if (IsBlankLine(*after) && (after = lines.Peek(k + 3)) == nullptr) return false;
    return IsDelimiter(*after) ||
           ScanAllInts(*after, values, kGroupHeadFields) == kGroupHeadFields;
  }
  const long long first = std::min<long long>(kMemberLineFields, kMemberFields * members);
  return ScanAllInts(*after, values, kMemberLineFields) == first;
}

}  // namespace

int UnvReader::ReadGroups(std::istream& in, UnvModel& model) {
  // The names of the stored groups, kept beside the set so that making a name unique
  // does not walk all groups for every new one.
  std::set<std::string> names = GroupNames(model.groups);
  // A record is its header of eight integers (the last its member count), its name
  // line and its member lines, four integers a member and two members a line. A
  // record that cannot be read is left out alone: its lines are passed over up to
  // the next line that has the shape of a group's header followed by a name line
  // and member lines, or to the dataset's end. Where a record is short of its last
  // member line, the next record's header stands in its place, and the same shape
  // tells it. A blank line where a record's header stands holds nothing (a writer
  // puts one after the name of a group without members).
  GroupLines lines(in, counter_);
  std::string line;
  if (!lines.Next(line)) return Fail("group", kFileEndsInRecord);
  // Leaves out a record whose fault was found at line `at`, passing over its lines
  // up to the next record. own: the record's lines left by its count (-1: not
  // known); a record that takes more is named with the last line passed over.
  // 0: the next record's header is in line; 1: the dataset ended; 2: the file ended.
  const auto leaveOut = [&](long long at, const std::string& record, const char* what,
                            long long own) {
    long long passed = 0;
    long long lastPassed = 0;
    int result = 0;
    for (;;) {
      const std::string* next = lines.Peek(0);
      if (next == nullptr) {
        result = 2;
        break;
      }
      const bool ends = IsDelimiter(*next);
      if (ends || StartsGroup(lines, 0)) {
        lines.Next(line);
        result = ends ? 1 : 0;
        break;
      }
      lines.Next(line);
      if (IsBlankLine(line)) continue;
      ++passed;
      lastPassed = lines.Number();
    }
    std::string consequence = "the record is left out";
    if (passed > std::max(own, 0LL))
      consequence += FormatString(" with its lines up to line %lld", lastPassed);
    LeaveOut(model, at, record, what, consequence);
    if (result == 2) Fail(record, kFileEndsInRecord);
    return result;
  };
  int head[kGroupHeadFields] = {};
  int values[kMemberLineFields];
  std::vector<int> entities;
  while (!IsDelimiter(line)) {
    if (IsBlankLine(line)) {
      if (!lines.Next(line)) return Fail("group", kFileEndsInRecord);
      continue;
    }
    const long long headLine = lines.Number();
    int next = 0;
    const int fields = ScanAllInts(line, head, kGroupHeadFields);
    const long long count = head[kGroupHeadFields - 1];
    if (fields != kGroupHeadFields || count < 0) {
      next = leaveOut(headLine, RecordOf("group", line),
                      fields == kGroupHeadFields ? "negative member count" : "bad group header",
                      -1);
    } else {
      const std::string record = "group " + std::to_string(head[0]);
      const long long memberLines = LinesFor(kMemberFields * count, kMemberLineFields);
      std::string name;
      if (!lines.Next(name)) return Fail(record, kFileEndsInRecord);
      const long long nameLine = lines.Number();
      if (IsDelimiter(name)) {
        LeaveOut(model, headLine, record, "name line missing");
        return 0;
      }
      // A name line of one or two members' numbers is the first member line: the
      // name is missing.
      bool left = count > 0 && IsMemberShaped(name);
      if (left) next = leaveOut(headLine, record, "name line missing", memberLines - 1);
      entities.clear();
      long long members = kMemberFields * count;
      for (long long k = 0; !left && k < memberLines; ++k, members -= kMemberLineFields) {
        const int n = static_cast<int>(std::min<long long>(kMemberLineFields, members));
        const std::string* member = lines.Peek(0);
        if (member == nullptr) return Fail(record, kFileEndsInRecord);
        left = true;
        if (IsDelimiter(*member)) {
          lines.Next(line);
          LeaveOut(model, headLine, record, "member line missing");
          next = 1;
        } else if (const int got = ScanAllInts(*member, values, kMemberLineFields);
                   (got != n || (k + 1 == memberLines && n == kMemberLineFields)) &&
                   StartsGroup(lines, 0)) {
          // The next record's header where this record's line should be.
          lines.Next(line);
          LeaveOut(model, headLine, record, "member line missing");
        } else if (got != n) {
          lines.Next(line);
          next = leaveOut(lines.Number(), record, "bad member list", memberLines - k - 1);
        } else {
          lines.Next(line);
          entities.insert(entities.end(), values, values + n);
          left = false;
        }
      }
      if (!left) {
        CutNameAtNul(model, nameLine, record, name);
        TrimLine(name);
        MakeUniqueName(names, name);
        StoreGroup(model, head[0], name, entities, names);
        if (!lines.Next(line)) return Fail(record, kFileEndsInRecord);
      }
    }
    if (next == 1) return 0;
    if (next == 2) return 1;
  }
  return 0;
}

void UnvReader::CutNameAtNul(UnvModel& model, long long line, const std::string& record,
                             std::string& name) {
  const std::string::size_type nul = name.find('\0');
  if (nul == std::string::npos) return;
  name.erase(nul);
  std::string kept = name;
  TrimLine(kept);
  LogWarning(FormatHostMessage(
      "Warning: %s:%lld: %s: its name holds a NUL byte (column %d), which a name cannot hold; "
      "the name is cut there, to \"%s\"\n",
      fileName_.c_str(), line, record.c_str(), static_cast<int>(nul + 1), kept.c_str()));
  model.leftOut = true;
}

void UnvReader::StoreGroup(UnvModel& model, int number, const std::string& name,
                           const std::vector<int>& entities, std::set<std::string>& names) {
  std::vector<int> nodes;
  std::vector<int> elements;
  bool unsupported = false;
  for (std::size_t k = 0; k + 1 < entities.size(); k += 4) {
    const int type = entities[k];
    if (type == 7)
      nodes.push_back(entities[k + 1]);
    else if (type == 8 || type == 59 || type == 60)
      elements.push_back(entities[k + 1]);
    else
      unsupported = true;
  }
  if (unsupported) model.leftOut = true;
  if (unsupported)
    LogWarning(FormatHostMessage(
        "Warning: Group %s contains unsupported selection types which will be ignored\n",
        name.c_str()));
  if (unsupported && nodes.empty() && elements.empty()) {
    // Nothing of it is left for the host to hold.
    LogWarning(FormatHostMessage(
        "Warning: group %d \"%s\" was not imported: none of its members is a node or an "
        "element\n",
        number, name.c_str()));
    return;
  }
  const int kind = !nodes.empty() && !elements.empty() ? 5
                   : !nodes.empty()                    ? 1
                   : !elements.empty()                 ? 2
                                                       : 0;
  // Converters number groups carelessly: a group whose number an earlier one has
  // takes the next free number, as the host knows groups by their names.
  int id = number;
  if (model.groups.count(CJEXSelection(0, id)) != 0 && !NextGroupId(model, id)) {
    LogWarning(FormatHostMessage(
        "Warning: group %d \"%s\" was not imported: its number is taken and none is left\n", number,
        name.c_str()));
    model.leftOut = true;
    return;
  }
  CJEXSelection group(id, kind, name);
  if (!nodes.empty()) group.AddIds(kGroupNodeKey, nodes);
  if (!elements.empty()) group.AddIds(kGroupElementKey, elements);
  if (model.groups.insert(std::move(group)).second) names.insert(name);
}

int UnvReader::ReadGroups10006(std::istream& in, UnvModel& model) {
  return RecordLoop(in, [&](const std::string& first) {
    std::string name = first;
    CutNameAtNul(model, CurrentLine(), "group", name);
    name = Trimmed(name);
    std::vector<int> ints;
    if (!LineInts(in, 1, ints) || !LineInts(in, 1, ints)) return false;
    if (ints[0] < 0) {
      Fail("group " + name, "negative element count");
      return false;
    }
    std::vector<int> elements;
    if (!IntLines(in, ints[0], 8, elements)) return false;
    std::vector<int> counts;
    if (!LineInts(in, 2, counts)) return false;
    if (counts[0] < 0 || counts[1] < 0) {
      Fail("group " + name, "negative face or edge count");
      return false;
    }
    IdPairList pairs[2];
    for (int list = 0; list < 2; ++list) {
      std::vector<int> values;
      if (!IntLines(in, 2LL * counts[static_cast<std::size_t>(list)], 8, values)) return false;
      for (std::size_t k = 0; k + 1 < values.size(); k += 2)
        pairs[list].emplace_back(values[k], values[k + 1]);
    }
    const bool hasElements = !elements.empty();
    const bool hasFirst = !pairs[0].empty();
    const bool hasSecond = !pairs[1].empty();
    int kind = 5;
    if (hasElements && !hasFirst && !hasSecond)
      kind = 2;
    else if (!hasElements && hasFirst && !hasSecond)
      kind = 3;
    else if (!hasElements && !hasFirst && hasSecond)
      kind = 4;
    int id = 0;
    if (!NextGroupId(model, id)) return false;
    CJEXSelection group(id, kind, name);
    if (hasElements) group.AddIds(kGroupElementKey, elements);
    if (hasFirst) group.AddList(kGroupFirstPairKey, pairs[0]);
    if (hasSecond) group.AddList(kGroupSecondPairKey, pairs[1]);
    model.groups.insert(std::move(group));
    return true;
  });
}

}  // namespace Brenn
