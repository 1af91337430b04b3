// Reading the state file (the format is described in StateFile.h) with Expat.
//
// The file is parsed in chunks straight into a fresh store; references are
// checked once the whole file is read, since an entity may be referred to
// before it appears (a modeling object of a solution, an unlisted variable).
// Only a file read without error replaces the target's model.
#include <expat.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <istream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/standin/StateFile.h"
#include "host/standin/StateFileNames.h"
#include "host/standin/Store.h"

namespace standin {

namespace {

using Trel::Caeapi::EADRecord;
using Trel::Caeapi::UnitDimensions;

// Keys index direct lookup tables (Store::materialByKey), so a key names at
// most this many entries; real stores stay far below it.
constexpr int kMaxKey = 1 << 24;
// No element type has more nodes; a longer list is a broken file, and the
// collector's slots (and memory) grow with the longest element.
constexpr int kMaxElementNodes = 256;
// Bytes asked of the stream at a time (65536). Parse goes back to this size as soon as a chunk has
// led to a callback, so larger reads last just as long as one unfinished token does.
constexpr int kChunk = 1 << 16;
// The largest chunk that a long token (below) grows the reading to.
constexpr int kLargestChunk = 1 << 30;

struct Position {
  unsigned long line = 0;
  unsigned long column = 0;
};

// Just the four characters XML counts as white space, tested directly so that the process locale
// has no say in where a list is split.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Splits on XML white space.
template <class Each>
void ForEachToken(std::string_view text, Each each) {
  // " 1  2 " calls `each` twice, with "1" and then "2". An empty or blank text makes no call, so
  // an empty list attribute reads as a list of no numbers and not as an error.
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    std::size_t end = i;
    while (end < text.size() && !IsBlank(text[end])) ++end;
    // After trailing blanks both indexes stand at the end of the text; without this test the
    // callback would get an empty token, which ParseNumber refuses.
    if (end > i) each(text.data() + i, text.data() + end);
    i = end;
  }
}

// The whole of [first, last) as one number (an int or a double).
template <class Number>
bool ParseNumber(const char* first, const char* last, Number& value) {
  // from_chars ignores the locale and skips neither leading blanks nor a plus sign. The end
  // pointer must reach `last`, so "12x" fails although 12 was read, and a number too large for the
  // type fails through `ec`.
  const auto result = std::from_chars(first, last, value);
  return first != last && result.ec == std::errc() && result.ptr == last;
}

bool ParseValueKind(std::string_view word, ValueKind& kind) {
  // Built on the first call by asking ValueKindName for each kind. The map holds views, so the
  // names it returns must live as long as the program. MaterialProperty has to remain the last
  // enumerator: a kind added after it would not be recognised here.
  static const std::unordered_map<std::string_view, ValueKind> kinds = [] {
    std::unordered_map<std::string_view, ValueKind> byName;
    for (int i = 0; i <= static_cast<int>(ValueKind::MaterialProperty); ++i)
      byName.emplace(ValueKindName(static_cast<ValueKind>(i)), static_cast<ValueKind>(i));
    return byName;
  }();
  const auto found = kinds.find(word);
  if (found == kinds.end()) return false;
  kind = found->second;
  return true;
}

// Takes seven exponents in the order UnitDimensions declares them; `e` must point at seven ints or
// more. Both the dims attributes and the cell-dims list come through here, so their order is the
// same.
UnitDimensions DimsOf(const int* e) {
  return UnitDimensions{e[0], e[1], e[2], e[3], e[4], e[5], e[6]};
}

// Where an element's children go; which fields are set depends on the element.
enum class Ctx {
  Document,
  HostState,
  Services,
  Pdm,
  Command,
  Set,  // holds <property> only: template, table, property set, second tables, material, ...
  Property,
  Fem,
  Sim,
  Physical,
  Zone,
  NameList,
  Region,
  Lbc,
  Distribution,
  Solution,
  Step,
  FieldTable,
  NodeCollector,
  MeshCollector,
  ElementCollector,
  Element,
  ThicknessMap,
  OrientationMap,
  Beam,
  SectionRef,
  Constraints,
  MeshMating,
  Layup,
  Empty,   // no children
  Text,    // text content: <row>, <item>, <name>, <quantity>
  Unread,  // a template left unread: its content is read when its set is first looked up
};

// The children each element may have, for messages.
const char* ExpectedChildren(Ctx ctx) {
  // Serves messages alone. What is really accepted is decided in Reader::Open, so a new child
  // element has to be added in both places or the messages will mislead. There is no default case,
  // which lets a compiler warn when a new Ctx is not handled.
  switch (ctx) {
    case Ctx::Document:
      return "<host-state>";
    case Ctx::HostState:
      return "<services>, <pdm>, <command>, <solution-type>, <laminate-type>, <lbc-type>, "
             "<template>, <fem>, <sim>, <table>, <property-set> or an entity of no part";
    case Ctx::Services:
      return "<env>, <translation> or <customer-default>";
    case Ctx::Pdm:
      return "<related>";
    case Ctx::Command:
      return "<attr>";
    case Ctx::Set:
      return "<property>";
    case Ctx::Property:
      return "<item> or <inherited>";
    case Ctx::Fem:
      return "<csys>, <variable>, <field-table>, <material>, <physical>, <section>, <ssmo>, "
             "<group>, <node-collector>, <mesh-collector>, <mesh-mating> or <layup>";
    case Ctx::Sim:
      return "<variable>, <field-table>, <material>, <physical>, <ssmo>, <region>, <dof-set>, "
             "<lbc> or <solution>";
    case Ctx::Physical:
      return "<property>, <laminate-table>, <detail-table>, <ply>, <name-list> or <zone>";
    case Ctx::Zone:
      return "<property>, <ply> or <name-list>";
    case Ctx::NameList:
      return "<name>";
    case Ctx::Region:
      return "<property> or <target-set>";
    case Ctx::Lbc:
      return "<property>, <target-set> or <distribution>";
    case Ctx::Distribution:
      return "<quantity> or <location>";
    case Ctx::Solution:
      return "<property>, <solver-parameters>, <group> or <step>";
    case Ctx::Step:
      return "<property> or <group>";
    case Ctx::FieldTable:
      return "<independent>, <dependent> or <row>";
    case Ctx::NodeCollector:
      return "<node>";
    case Ctx::MeshCollector:
      return "<property> or <element-collector>";
    case Ctx::ElementCollector:
      return "<property>, <reference-table>, <element>, <thickness-map>, <orientation-map>, "
             "<beam> or <constraints>";
    case Ctx::Element:
      return "<ead>";
    case Ctx::ThicknessMap:
    case Ctx::OrientationMap:
      return "<entry>";
    case Ctx::Beam:
      return "<section-ref>";
    case Ctx::SectionRef:
      return "<fore> or <aft>";
    case Ctx::Constraints:
      return "<constraint>";
    case Ctx::MeshMating:
      return "<constraints>";
    case Ctx::Layup:
      return "<layup-csys>";
    case Ctx::Empty:
    case Ctx::Text:
      return "no child element";
    case Ctx::Unread:
      return "anything";
  }
  return "?";
}

// Elements of an element collector, laid out once the collector is complete,
// so that the node slots are sized once and not widened element by element.
struct ElementBuffer {
  // The lists grow in file order. Two elements with 3 and 4 nodes give two ids, offsets {0, 3, 7}
  // and seven node ids, so there is one more offset than there are elements.
  std::vector<int> ids;
  std::vector<int> offsets;  // element i: nodes[offsets[i] .. offsets[i + 1])
  std::vector<int> nodes;
  // The int is the element's index in `ids`, not its id; elements without associated data have no
  // entry here.
  std::vector<std::pair<int, EADRecord>> ead;
  std::vector<char> subset;
  // Tells an absent subset attribute from an empty one: the first skips the count check in
  // LayOutElements, the second must match a collector with no elements.
  bool hasSubset = false;
};

using SharedProperties = std::shared_ptr<std::vector<std::shared_ptr<PropertyData>>>;

// One open element. Its handler sets the pointers its children will write through, and the rest
// stay null. They point into entries already stored in the Store, so an entry must be stored
// before its address is taken and must not move until the element ends.
struct Frame {
  Ctx ctx = Ctx::Document;
  std::string name;
  Position at;
  // Key that child elements use to find their owner again, for instance with
  // `s_.fems.at(parent.key)`. It stays 0 for elements whose children do not need it.
  int key = 0;
  PropertySetData* set = nullptr;  // where <property> children go
  // The properties read so far that sets of this set's type share (see
  // Reader::Share), looked up at the set's first property.
  SharedProperties* shared = nullptr;
  // The property being read, owned by the set's list. Its <item> and <inherited> children add to
  // it through this pointer after it has been put in that list.
  PropertyData* property = nullptr;
  PdmEntry* pdm = nullptr;
  std::vector<PlyData>* plies = nullptr;
  NameLists* nameLists = nullptr;
  std::vector<std::string>* texts = nullptr;
  std::vector<TargetSetData>* targetSets = nullptr;
  std::array<std::vector<int>, 3>* lbcGroups = nullptr;
  LbcDistributionData* distribution = nullptr;
  FieldTableData* table = nullptr;
  NodeCollectorData* nodeCollector = nullptr;
  ElementCollectorData* collector = nullptr;
  std::vector<ThicknessEntry>* thickness = nullptr;
  std::vector<OrientationEntry>* orientation = nullptr;
  BeamData* beam = nullptr;
  SectionRefData* sectionRef = nullptr;
  ConstraintCollData* constraints = nullptr;
  LayupData* layup = nullptr;
  // Position of an <element> in its collector's ElementBuffer, so that a following <ead> can be
  // tied to it; -1 for other elements.
  int elementIndex = -1;
  bool hasEad = false;
  ElementBuffer elements;
  // Text content: where it goes when the element ends.
  enum class TextTarget { None, Row, Item, Name, Quantity } textTarget = TextTarget::None;
  // Raw UTF-8 gathered over one or more text callbacks. It is turned into host text, or parsed as
  // numbers for a row, when the element closes, since a character might be split between two
  // pieces handled one by one.
  std::string text;
};

class Reader;

// The attributes of one start tag; each is looked up by name, and one that
// nothing looked up is an error (a misspelt attribute is no silent default).
class Attrs {
 public:
  using Pairs = std::vector<std::pair<const char*, const char*>>;

  // `pairs` and `used` are the reader's, reused from tag to tag.
  Attrs(Reader& reader, const std::string& element, const XML_Char** atts, Pairs& pairs,
        std::vector<char>& used)
      : reader_(reader), element_(element), pairs_(pairs), used_(used) {
    // The pairs point at Expat's own strings, which last only for the start-tag callback. Whatever
    // a handler wants to keep must be copied out before it returns.
    pairs_.clear();
    for (int i = 0; atts[i]; i += 2) pairs_.emplace_back(atts[i], atts[i + 1]);
    used_.assign(pairs_.size(), 0);
  }

  // Finding an attribute also marks it as used, whatever the caller does with the value. Comparing
  // the first character spares most strcmp calls, which counts because this search runs for each
  // lookup on each tag.
  const char* Find(const char* name) {
    for (std::size_t i = 0; i < pairs_.size(); ++i) {
      const char* candidate = pairs_[i].first;
      if (candidate[0] == name[0] && std::strcmp(candidate, name) == 0) {
        used_[i] = 1;
        return pairs_[i].second;
      }
    }
    return nullptr;
  }
  // Counts as a lookup too. A caller that asks only whether the attribute is there accepts it
  // without reading it, so a malformed value would then go unreported.
  bool Has(const char* name) { return Find(name) != nullptr; }

  // The fallback is returned as it stands. It is already host text, and passing it through
  // HostTextOf would turn bytes that happen to look like UTF-8 into other characters.
  std::string Text(const char* name, const std::string& fallback = std::string()) {
    const char* value = Find(name);
    return value ? HostTextOf(value) : fallback;
  }
  // The same into `out`, keeping its room; empty when the attribute is not there.
  void TextInto(const char* name, std::string& out) {
    const char* value = Find(name);
    out.assign(value ? value : "");
    out = HostTextOf(std::move(out));  // a plain text passes through as it is
  }
  // An empty value counts as given; only an absent attribute fails.
  std::string RequiredText(const char* name) {
    const char* value = Find(name);
    if (!value) Missing(name);
    return HostTextOf(value);
  }
  // The fallback stands for an absent attribute only. A value that is there but is no integer, the
  // empty text included, stops the load.
  int Int(const char* name, int fallback = 0) {
    const char* value = Find(name);
    return value ? ToInt(name, value) : fallback;
  }
  int RequiredInt(const char* name) {
    const char* value = Find(name);
    if (!value) Missing(name);
    return ToInt(name, value);
  }
  double Double(const char* name, double fallback = 0) {
    const char* value = Find(name);
    if (!value) return fallback;
    double number = 0;
    if (!ParseNumber(value, value + std::strlen(value), number)) Bad(name, "a number", value);
    return number;
  }
  // Accepts exactly "1" and "0", so "true" or "01" is an error. No return follows the last call
  // because Bad does not return.
  bool Flag(const char* name, bool fallback = false) {
    const char* value = Find(name);
    if (!value) return fallback;
    if (std::strcmp(value, "1") == 0) return true;
    if (std::strcmp(value, "0") == 0) return false;
    Bad(name, "0 or 1", value);
  }
  std::vector<int> Ints(const char* name) {
    std::vector<int> values;
    EachNumber<int>(name, [&](int value) { values.push_back(value); });
    return values;
  }
  std::vector<double> Doubles(const char* name) {
    std::vector<double> values;
    DoublesInto(name, values);
    return values;
  }
  // The list of numbers into `out`, keeping its room; empty when the
  // attribute is not there.
  void DoublesInto(const char* name, std::vector<double>& out) {
    // Cleared before the lookup because `out` may belong to a recycled property and still hold its
    // old numbers; with the attribute absent they would otherwise pass for the new ones.
    out.clear();
    EachNumber<double>(name, [&](double value) { out.push_back(value); });
  }
  // Exactly `count` numbers into `out` when the attribute is there.
  template <class Number>
  void Fixed(const char* name, Number* out, std::size_t count) {
    // Counts every number but stores only the first `count`, so a longer list is reported without
    // writing past the caller's array. For count 3, "1 2" ends with got 2 and fails. When the
    // attribute is absent, `out` keeps the defaults the caller put in it.
    std::size_t got = 0;
    if (!EachNumber<Number>(name, [&](Number value) {
          if (got < count) out[got] = value;
          ++got;
        }))
      return;
    if (got != count)
      Bad(name, std::to_string(count) + (std::is_same<Number, int>() ? " integers" : " numbers"),
          Find(name));
  }
  UnitDimensions Dims(const char* name) {
    // An absent attribute leaves all seven exponents 0.
    int exponents[7] = {0, 0, 0, 0, 0, 0, 0};
    Fixed(name, exponents, 7);
    return DimsOf(exponents);
  }

  // Fails for the first attribute nothing looked up.
  void CheckAllUsed();

  // Missing and Bad report through the reader, which knows the current position. They are declared
  // noreturn, and callers depend on that: they go on to use the value without another check.
  [[noreturn]] void Missing(const char* name);
  [[noreturn]] void Bad(const char* name, const std::string& expected, const char* found);

 private:
  int ToInt(const char* name, const char* value) {
    int number = 0;
    if (!ParseNumber(value, value + std::strlen(value), number)) Bad(name, "an integer", value);
    return number;
  }
  // Each number of the attribute's list, in turn; false when the attribute is
  // not there.
  template <class Number, class Each>
  bool EachNumber(const char* name, Each each) {
    // Numbers ahead of a malformed one have already been handed to `each` when the error is
    // thrown. That has no effect on the caller's store, since a failed load is thrown away whole.
    const char* text = Find(name);
    if (!text) return false;
    ForEachToken(text, [&](const char* first, const char* last) {
      Number value = 0;
      if (!ParseNumber(first, last, value))
        Bad(name, std::is_same<Number, int>() ? "a list of integers" : "a list of numbers", text);
      each(value);
    });
    return true;
  }

  Reader& reader_;
  // Refers to the reader's own name of the current tag, so an Attrs must not be kept beyond the
  // start tag it was made for.
  const std::string& element_;
  Pairs& pairs_;
  std::vector<char>& used_;
};

// A key read from the file that must name an entity (of `expected`, or of any
// family when None); `target`, when set, gets the entity's family.
struct PendingRef {
  // Not 0 here, because Reader::Refer drops key 0 as meaning no entity.
  int key = 0;
  Family expected = Family::None;
  // Points into a property's list of references. That list must keep its size and place until
  // Reader::Finish writes the family through this pointer.
  EntityRef* target = nullptr;
  Position at;
  std::string what;
};

// A field-table column: its variable, with the name and unit the file gives.
struct PendingColumn {
  // The variable may come later in the file than the table that uses it, so its name and unit can
  // be compared only in Reader::Finish.
  int variable = 0;
  std::string name;
  std::string unit;
  bool hasName = false;
  bool hasUnit = false;
  Position at;
};

// Parse feeds Expat, whose callbacks drive Start and End. Start opens a Frame by the context of
// the element above it, End takes it off the stack and completes it, and Finish checks what had to
// wait for the whole file. Keys, references and shared properties pile up in the members and are
// not reset, so a Reader serves one Parse.
class Reader {
 public:
  Reader(Store& store, std::string fileName) : s_(store), fileName_(std::move(fileName)) {}

  // Leaves the properties of templates unread (LoadStateLeavingTemplatesUnread).
  void LeaveTemplatesUnread() {
    // A source that is not null is what switches the mode on, so this has to run before Parse: the
    // text is gathered from the first chunk on, and Template looks at the same pointer.
    source_ = std::make_shared<UnreadSet::Source>();
    source_->fileName = fileName_;
  }
  // Reads a part of a file that starts at `origin` of that file after a first
  // line of its own: positions name the file's lines and columns.
  void ReadPartAt(const Position& origin) { origin_ = origin; }

  void Parse(std::istream& in) {
    // Held by a unique_ptr because Parse leaves by exception on each error, and the parser has to
    // be freed then as well.
    std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate("UTF-8"),
                                                                        &XML_ParserFree);
    if (!parser) throw StateFileError(fileName_ + ": cannot create an XML parser");
    parser_ = parser.get();
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, &Reader::OnStart, &Reader::OnEnd);
    XML_SetCharacterDataHandler(parser_, &Reader::OnText);
    XML_SetStartDoctypeDeclHandler(parser_, &Reader::OnDoctype);
    stack_.push_back(Frame());
    // Done before the first read, while the stream still stands where the state begins.
    if (source_) Reserve(in, source_->text);
    int chunk = kChunk;
    for (;;) {
      // The stream reads straight into Expat's own buffer, which saves a copy. A buffer has to be
      // asked for anew before each XML_ParseBuffer.
      void* buffer = XML_GetBuffer(parser_, chunk);
      if (!buffer) throw StateFileError(fileName_ + ": out of memory while reading");
      in.read(static_cast<char*>(buffer), chunk);
      const std::streamsize got = in.gcount();
      // Reaching the end during a read sets the fail and eof bits but not the bad bit, so a short
      // last chunk passes here and a real read failure does not.
      if (in.bad()) throw StateFileError(fileName_ + ": read error");
      // The text of unread templates is read again from here.
      if (source_)
        source_->text.append(static_cast<const char*>(buffer), static_cast<std::size_t>(got));
      // A read that gets fewer bytes than asked puts the stream in a failed state, which marks the
      // last chunk. A file of exactly 131072 bytes fills two chunks, and a third read of 0 bytes
      // is then the last one; Expat accepts an empty final buffer.
      const bool last = !in;
      // Compared after the parse to learn whether this chunk caused a callback; Guard does the
      // counting.
      const std::uint64_t before = events_;
      const XML_Status status =
          XML_ParseBuffer(parser_, static_cast<int>(got), last ? XML_TRUE : XML_FALSE);
      // Expat scans a token that is not yet whole (a start tag with a long
      // attribute) again from its start with every chunk: while a chunk ends
      // no token, the next is twice as long, so that a long token costs time
      // in proportion to its length, not to its square.
      chunk = events_ != before ? kChunk : std::min(chunk, kLargestChunk / 2) * 2;
      // Two kinds of failure arrive as the same status. A handler that failed has left its message
      // in error_ and stopped the parser, and that message goes first, since Expat's own text
      // would say merely that parsing was aborted.
      if (status == XML_STATUS_ERROR) {
        if (!error_.empty()) throw StateFileError(error_);
        const Position at = Here();
        throw StateFileError(Where(at) + "expected well-formed XML, found " +
                             XML_ErrorString(XML_GetErrorCode(parser_)));
      }
      if (last) break;
    }
    // From here on Here() has no position to give. Finish reports through the positions kept with
    // each reference, column and next-key instead.
    parser_ = nullptr;
    Finish();
  }

  // Room for the rest of a stream that can tell its size, so that its text is
  // kept without being copied as it grows.
  static void Reserve(std::istream& in, std::string& text) {
    // tellg gives -1 for a stream that cannot tell its position, such as a pipe. The failure state
    // is cleared and reading goes on with no room set aside, so the text merely grows as it comes.
    const std::istream::pos_type start = in.tellg();
    if (start == std::istream::pos_type(-1)) return in.clear();
    const std::istream::pos_type end = in.seekg(0, std::ios::end).tellg();
    in.clear();
    // Goes back to where the stream stood, which need not be its beginning; the size reserved is
    // what lies after that point.
    in.seekg(start);
    if (end != std::istream::pos_type(-1) && end > start)
      text.reserve(static_cast<std::size_t>(end - start));
  }

  [[noreturn]] void Fail(const std::string& what) { FailAt(Here(), what); }
  [[noreturn]] void FailAt(const Position& at, const std::string& what) {
    throw StateFileError(Where(at) + what);
  }
  const std::string& Element() const { return element_; }

 private:
  // ---- Expat callbacks: errors stop the parser; no exception crosses C code ----

  static void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** atts) {
    auto* self = static_cast<Reader*>(data);
    self->Guard([&] { self->Start(name, atts); });
  }
  static void XMLCALL OnEnd(void* data, const XML_Char* /*name*/) {
    auto* self = static_cast<Reader*>(data);
    self->Guard([&] { self->End(); });
  }
  static void XMLCALL OnText(void* data, const XML_Char* text, int length) {
    auto* self = static_cast<Reader*>(data);
    self->Guard([&] { self->Text(text, length); });
  }
  static void XMLCALL OnDoctype(void* data, const XML_Char* /*name*/, const XML_Char* /*sysid*/,
                                const XML_Char* /*pubid*/, int /*hasInternalSubset*/) {
    auto* self = static_cast<Reader*>(data);
    // Refusing the declaration also means that a state file can define no entities of its own; the
    // predefined ones and character references still work.
    self->Guard([&] { self->Fail("expected <host-state>, found a document type declaration"); });
  }

  template <class Body>
  void Guard(Body body) {
    // Counted ahead of the error test and for each kind of callback, text included, because Parse
    // uses the count as its sign that Expat got past a token.
    ++events_;
    // Expat may still make a callback or two after it was told to stop. They are ignored, so the
    // first error is the one reported and no handler runs on a half-opened element.
    if (!error_.empty()) return;
    try {
      body();
    } catch (const StateFileError& e) {
      error_ = e.what();
    } catch (const std::exception& e) {
      // Other exceptions, such as a failed allocation, carry no position, so the current one is
      // put in front. A StateFileError already has its own.
      error_ = Where(Here()) + e.what();
    }
    // XML_FALSE stops the parser for good, which makes XML_ParseBuffer return an error status to
    // Parse.
    if (!error_.empty()) XML_StopParser(parser_, XML_FALSE);
  }

  Position Here() const {
    if (!parser_) return Position();
    // Expat counts lines from 1 but columns from 0, hence the added 1.
    Position at{XML_GetCurrentLineNumber(parser_), XML_GetCurrentColumnNumber(parser_) + 1};
    if (origin_.line == 0 || at.line < 2) return at;
    // The part's first line (the second read) starts at the origin's column.
    if (at.line == 2) at.column += origin_.column - 1;
    at.line += origin_.line - 2;
    return at;
  }
  // The one place that builds the "file:line:column: " prefix, so that all read errors look alike.
  std::string Where(const Position& at) const {
    return fileName_ + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) + ": ";
  }

  void Text(const XML_Char* text, int length) {
    // Text in an unread template is not looked at now; it is checked when the template is read
    // again on its own.
    if (unreadDepth_ > 0) return;
    Frame& top = stack_.back();
    // Expat may hand over one run of text in several calls, split at line ends, references or
    // chunk borders, so the pieces are joined.
    if (top.textTarget != Frame::TextTarget::None) {
      top.text.append(text, static_cast<std::size_t>(length));
      return;
    }
    // Elsewhere the indentation between elements is let through, and any other character is an
    // error.
    for (int i = 0; i < length; ++i) {
      if (!IsBlank(text[i])) {
        Fail("expected " + std::string(ExpectedChildren(top.ctx)) + " in <" + top.name +
             ">, found text");
      }
    }
  }

  void Start(const XML_Char* name, const XML_Char** atts) {
    // Inside an unread template elements are only counted, so that End can tell the template's own
    // end tag from those of its children. No frame is pushed for them.
    if (unreadDepth_ > 0) {
      ++unreadDepth_;
      return;
    }
    // Kept in a member because Attrs refers to it and names it in its messages.
    element_ = name;
    Attrs a(*this, element_, atts, attrPairs_, attrUsed_);
    Frame frame;
    frame.name = element_;
    frame.at = Here();
    // The new frame is pushed only after Open has returned: the parent is a reference into the
    // stack, and a push could move the stack's memory under it.
    Open(stack_.back(), frame, a);
    // Has to follow Open, since it is the handler's lookups that mark attributes as used.
    a.CheckAllUsed();
    stack_.push_back(std::move(frame));
  }

  void End() {
    // For a template with one property the depth goes 1, 2 and back to 1, so the end tag met at
    // depth 1 is the template's own and falls through to KeepUnread.
    if (unreadDepth_ > 1) {
      --unreadDepth_;
      return;
    }
    // Taken off the stack before Close runs, so that stack_.back() is the parent there; Share
    // counts on it.
    Frame frame = std::move(stack_.back());
    stack_.pop_back();
    if (frame.ctx == Ctx::Unread) return KeepUnread();
    Close(frame);
  }

  [[noreturn]] void Unexpected(const Frame& parent, const std::string& name) {
    Fail("expected " + std::string(ExpectedChildren(parent.ctx)) +
         (parent.ctx == Ctx::Document ? std::string() : " in <" + parent.name + ">") + ", found <" +
         name + ">");
  }

  // ---- keys and references ----

  int Key(Attrs& a, const char* attribute = "key") {
    const int key = a.RequiredInt(attribute);
    // Gives 1 to 16777215. Key 0 is excluded because it means no entity wherever a key is referred
    // to.
    if (key <= 0 || key >= kMaxKey) {
      a.Bad(attribute, "a key from 1 to " + std::to_string(kMaxKey - 1), a.Find(attribute));
    }
    // Takes in the keys of templates and property sets as well as those of entities, so that a
    // next-key cannot collide with any of them.
    maxKey_ = std::max(maxKey_, key);
    return key;
  }
  // The key of a new entity of that family.
  int EntityKey(Attrs& a, Family family) {
    // Recording the family is what makes a key a possible target of a reference. Templates and
    // bare property sets go through Key alone, so naming one of them in a reference fails in
    // Finish.
    const int key = Key(a);
    if (!families_.emplace(key, family).second) {
      Fail("expected a key not used before, found key " + std::to_string(key) + " again");
    }
    return key;
  }
  void Refer(int key, Family expected, const std::string& what, EntityRef* target = nullptr) {
    // 0 is how absent or empty references read, so it needs no entity. The position is taken now
    // because the check comes after the parser has moved on.
    if (key == 0) return;
    refs_.push_back(PendingRef{key, expected, target, Here(), what});
  }
  void ReferAll(const std::vector<int>& keys, Family expected, const std::string& what) {
    for (int key : keys) Refer(key, expected, what);
  }

  // A property set under `key`: the owner's own unless no-set="1", with the
  // set-* attributes overriding what its creation gives.
  PropertySetData* NewSet(Attrs& a, int key, int owner, const std::string& type,
                          const std::string& neutral) {
    // With no-set the set-owner, set-type and set-neutral attributes are not looked up, so giving
    // them together with it is reported as an error. The null result makes the caller's frame
    // refuse <property> children.
    if (a.Flag("no-set")) return nullptr;
    if (s_.FindPropertySet(key)) {
      Fail("expected a property-set key not used before, found key " + std::to_string(key) +
           " again");
    }
    // A plain file names none of the three attributes and gets the owner's key, type and neutral
    // name that the caller passes in.
    PropertySetData& set = s_.NewPropertySet(
        key, a.Int("set-owner", owner), a.Text("set-type", type), a.Text("set-neutral", neutral));
    return &set;
  }
  // A second table of an entity (<solver-parameters key=...>): its key.
  int SecondSet(Frame& frame, Attrs& a, int owner, const std::string& type,
                const std::string& neutral) {
    // The second table has a key of its own, read from the element, while the owner key is that of
    // the entity. With no-set the result is 0, and the entity then refers to no table.
    const int key = Key(a);
    frame.ctx = Ctx::Set;
    frame.set = NewSet(a, key, owner, type, neutral);
    return frame.set ? key : 0;
  }

  // Adds `key` to the list of the part `partKey` (a FEM or SIM).
  void AddToPart(int partKey, std::vector<int> FemData::*femList,
                 std::vector<int> SimData::*simList, int key) {
    // Keys are unique among entities, so at most one of the two lookups finds the part. Callers
    // pass a null list for a kind of part that does not hold the entity; nothing is then added.
    const auto fem = s_.fems.find(partKey);
    if (fem != s_.fems.end() && femList) (fem->second.*femList).push_back(key);
    const auto sim = s_.sims.find(partKey);
    if (sim != s_.sims.end() && simList) (sim->second.*simList).push_back(key);
  }
  // The part of an entity: its parent part, or the part="..." of an entity
  // written at the top.
  int PartOf(const Frame& parent, Attrs& a) {
    // A nested entity does not have its part attribute looked up, so writing one there is an
    // error. At the top an absent one gives part 0.
    return parent.ctx == Ctx::HostState ? a.Int("part", 0) : parent.key;
  }

  // ---- elements ----

  void Open(Frame& parent, Frame& f, Attrs& a) {
    const std::string& n = f.name;
    // <property> goes in every element that holds a set (and is most of a
    // large state).
    if (parent.set && parent.ctx != Ctx::Property && n == "property") return Property(parent, f, a);
    // What an element means depends on its parent, so the same name can be read in several ways.
    // Each handler returns when done; a `break` means the child does not belong here and leads to
    // Unexpected.
    switch (parent.ctx) {
      case Ctx::Document:
        if (n == "host-state") return HostState(f, a);
        break;
      case Ctx::HostState:
        if (n == "services") return Services(f, a);
        if (n == "pdm") return Pdm(f, a);
        if (n == "command") {
          f.ctx = Ctx::Command;
          return;
        }
        if (n == "solution-type") return Catalogue(f, a);
        if (n == "laminate-type") return Catalogue(f, a);
        if (n == "lbc-type") return Catalogue(f, a);
        if (n == "template") return Template(f, a);
        if (n == "fem") return Fem(f, a);
        if (n == "sim") return Sim(f, a);
        if (n == "table") return Table(f, a);
        if (n == "property-set") return PropertySet(f, a);
        if (PartEntity(parent, f, a)) return;
        break;
      case Ctx::Services:
        if (n == "env" || n == "translation" || n == "customer-default") return ServicesEntry(f, a);
        break;
      case Ctx::Pdm:
        if (n == "related") {
          f.ctx = Ctx::Empty;
          parent.pdm->related[a.RequiredText("ext")] = a.RequiredText("file");
          return;
        }
        break;
      case Ctx::Command:
        if (n == "attr") return Attribute(f, a);
        break;
      case Ctx::Fem:
        if (n == "csys") return Csys(parent, f, a);
        if (n == "node-collector") return NodeCollector(parent, f, a);
        if (n == "mesh-collector") return MeshCollector(parent, f, a);
        if (n == "mesh-mating") return MeshMating(parent, f, a);
        if (n == "layup") {
          f.ctx = Ctx::Layup;
          f.layup = &s_.fems.at(parent.key).layup;
          f.layup->errors = a.Int("errors");
          return;
        }
        // The three names are ones PartEntity would take, but FemData has no list for them, so
        // they are left to fail as unexpected elements.
        if (n != "region" && n != "dof-set" && n != "lbc" && PartEntity(parent, f, a)) return;
        break;
      case Ctx::Sim:
        if (n == "solution") return Solution(parent, f, a);
        // Sections and groups belong to FEM parts only; excluding them here keeps PartEntity from
        // storing one that no list of the SIM would name.
        if (n != "section" && n != "group" && PartEntity(parent, f, a)) return;
        break;
      case Ctx::Property:
        if (n == "item") {
          f.ctx = Ctx::Text;
          f.textTarget = Frame::TextTarget::Item;
          f.property = parent.property;
          return;
        }
        if (n == "inherited") return Inherited(parent, f, a);
        break;
      case Ctx::Physical:
        if (n == "laminate-table") {
          PhysicalData& physical = s_.physicals.at(parent.key);
          physical.laminateSetKey =
              SecondSet(f, a, parent.key, physical.className, physical.className);
          return;
        }
        if (n == "detail-table") {
          PhysicalData& physical = s_.physicals.at(parent.key);
          physical.detailSetKey =
              SecondSet(f, a, parent.key, physical.className, physical.className);
          return;
        }
        if (n == "zone") return Zone(parent, f, a);
        // A physical holds plies and name lists just as a zone does. Both handlers set `plies` and
        // `nameLists` on their frame, so the code below need not know which of the two it serves.
        [[fallthrough]];
      case Ctx::Zone:
        if (n == "ply") return Ply(parent, f, a);
        if (n == "name-list") return NameList(parent, f, a);
        break;
      case Ctx::NameList:
        if (n == "name") {
          f.ctx = Ctx::Text;
          f.textTarget = Frame::TextTarget::Name;
          f.texts = parent.texts;
          return;
        }
        break;
      case Ctx::Region:
      case Ctx::Lbc:
        if (n == "target-set") return TargetSet(parent, f, a);
        if (n == "distribution" && parent.ctx == Ctx::Lbc) {
          f.ctx = Ctx::Distribution;
          f.distribution = parent.distribution;
          // Set by the element itself, so a distribution without quantities or locations still
          // differs from none at all.
          f.distribution->present = true;
          return;
        }
        break;
      case Ctx::Distribution:
        if (n == "quantity") {
          f.ctx = Ctx::Text;
          f.textTarget = Frame::TextTarget::Quantity;
          f.texts = &parent.distribution->propertyNames;
          return;
        }
        if (n == "location") return Location(parent, f, a);
        break;
      case Ctx::Solution:
        if (n == "solver-parameters") {
          SolutionData& solution = s_.solutions.at(parent.key);
          solution.solverParametersKey =
              SecondSet(f, a, solution.key, solution.typeName, solution.neutralName);
          return;
        }
        if (n == "step") return Step(parent, f, a);
        // A solution may hold LBC groups directly, besides those of its steps; both frames carry
        // an lbcGroups pointer for this.
        [[fallthrough]];
      case Ctx::Step:
        if (n == "group") return LbcGroup(parent, f, a);
        break;
      case Ctx::FieldTable:
        if (n == "independent" || n == "dependent") return Column(parent, f, a);
        if (n == "row") {
          f.ctx = Ctx::Text;
          f.textTarget = Frame::TextTarget::Row;
          f.table = parent.table;
          return;
        }
        break;
      case Ctx::NodeCollector:
        if (n == "node") return Node(parent, f, a);
        break;
      case Ctx::MeshCollector:
        if (n == "element-collector") return ElementCollector(parent, f, a);
        break;
      case Ctx::ElementCollector:
        if (n == "reference-table") {
          ElementCollectorData& c = *parent.collector;
          c.referenceSetKey = SecondSet(f, a, c.key, c.referenceName, c.referenceName);
          return;
        }
        if (n == "element") return ElementOf(parent, f, a);
        if (n == "thickness-map") return ThicknessMap(parent, f, a);
        if (n == "orientation-map") return OrientationMap(parent, f, a);
        if (n == "beam") {
          f.ctx = Ctx::Beam;
          f.beam = &parent.collector->beam;
          f.beam->present = true;
          f.beam->tapered = a.Flag("tapered");
          return;
        }
        if (n == "constraints") return Constraints(parent.collector->constraints, f, a);
        break;
      case Ctx::Element:
        if (n == "ead") return Ead(parent, f, a);
        break;
      case Ctx::ThicknessMap:
        if (n == "entry") {
          f.ctx = Ctx::Empty;
          parent.thickness->push_back(ThicknessEntry{a.Int("a"), a.Int("b"), a.Double("value")});
          return;
        }
        break;
      case Ctx::OrientationMap:
        if (n == "entry") {
          f.ctx = Ctx::Empty;
          OrientationEntry entry;
          entry.element = a.Int("element");
          // Tells an angle of 0 that was given from one that was not, which both read as 0.
          entry.hasAngle = a.Has("angle");
          entry.angle = a.Double("angle");
          entry.csysKey = a.Int("csys");
          Refer(entry.csysKey, Family::Csys, "csys");
          parent.orientation->push_back(entry);
          return;
        }
        break;
      case Ctx::Beam:
        if (n == "section-ref") {
          f.ctx = Ctx::SectionRef;
          // Growing the vector may move its entries, but the frame that pointed at the previous
          // one has closed by then, since section-refs do not nest.
          parent.beam->sections.emplace_back();
          f.sectionRef = &parent.beam->sections.back();
          f.sectionRef->tapered = a.Flag("tapered");
          return;
        }
        break;
      case Ctx::SectionRef:
        if (n == "fore" || n == "aft") return SectionEnd(parent, f, a);
        break;
      case Ctx::Constraints:
        if (n == "constraint") {
          f.ctx = Ctx::Empty;
          ConstraintData constraint;
          constraint.keyId = a.Int("key-id");
          constraint.constant = a.Double("constant");
          constraint.nodes = a.Ints("nodes");
          constraint.coefficients = a.Doubles("coefficients");
          parent.constraints->constraints.push_back(std::move(constraint));
          return;
        }
        break;
      case Ctx::MeshMating:
        if (n == "constraints") return Constraints(s_.meshMatings.at(parent.key).constraints, f, a);
        break;
      case Ctx::Layup:
        if (n == "layup-csys") {
          f.ctx = Ctx::Empty;
          const int element = a.RequiredInt("element");
          const int csys = a.RequiredInt("csys");
          Refer(csys, Family::Csys, "csys");
          // A second entry for the same element replaces the first without an error.
          parent.layup->csysByElement[element] = csys;
          return;
        }
        break;
      case Ctx::Set:
      case Ctx::Empty:
      case Ctx::Text:
      case Ctx::Unread:
        break;
    }
    Unexpected(parent, n);
  }

  void Close(Frame& f) {
    switch (f.textTarget) {
      case Frame::TextTarget::None:
        break;
      case Frame::TextTarget::Item:
        // Items are appended in file order as they close. An empty <item> gives an empty string,
        // so the count of items is kept.
        f.property->MutableStrings().push_back(HostTextOf(std::move(f.text)));
        return;
      case Frame::TextTarget::Name:
      case Frame::TextTarget::Quantity:
        f.texts->push_back(HostTextOf(std::move(f.text)));
        return;
      case Frame::TextTarget::Row:
        return Row(f);
    }
    // Waits for the end tag because the widest element is not known earlier.
    if (f.ctx == Ctx::ElementCollector) LayOutElements(f);
    // Runs at the end tag, when the <item> and <inherited> children have been added and the
    // property can be compared by its full value. The frame on top of the stack is the one that
    // holds the set.
    if (f.ctx == Ctx::Property) Share(stack_.back());
  }

  // ---- the document and the store's own data ----

  void HostState(Frame& f, Attrs& a) {
    f.ctx = Ctx::HostState;
    const int version = a.RequiredInt("version");
    // Any other version is refused outright, before a child element is read.
    if (version != 1) a.Bad("version", "1", a.Find("version"));
    hasNextKey_ = a.Has("next-key");
    nextKey_ = a.Int("next-key", 0);
    // The keys handed out from it must be keys this reader takes back.
    if (hasNextKey_ && (nextKey_ <= 0 || nextKey_ >= kMaxKey)) {
      a.Bad("next-key", "a key from 1 to " + std::to_string(kMaxKey - 1), a.Find("next-key"));
    }
    // Kept for Finish, since whether next-key lies above every key is known only after the last
    // element.
    nextKeyAt_ = Here();
  }

  void Services(Frame& f, Attrs& a) {
    f.ctx = Ctx::Services;
    // Absent attributes leave what a fresh Store starts with.
    s_.services.englishUnits = a.Flag("english-units", s_.services.englishUnits);
    s_.services.version = a.Text("version", s_.services.version);
  }

  void ServicesEntry(Frame& f, Attrs& a) {
    f.ctx = Ctx::Empty;
    if (f.name == "env") {
      // The name is read in a statement of its own because an assignment evaluates its right side
      // first; a tag lacking both attributes is thus reported for its name.
      const std::string name = a.RequiredText("name");
      s_.services.environment[name] = a.RequiredText("value");
    } else if (f.name == "translation") {
      const std::string from = a.RequiredText("from");
      s_.services.translations[from] = a.RequiredText("to");
    } else {
      const std::string name = a.RequiredText("name");
      // Flag would turn an absent value into false, so its presence is demanded first.
      if (!a.Has("value")) a.Missing("value");
      s_.services.customerDefaults[name] = a.Flag("value");
    }
  }

  void Pdm(Frame& f, Attrs& a) {
    f.ctx = Ctx::Pdm;
    // A name that appears twice goes on with the same entry: its related files add up, and the
    // later `local` replaces the earlier one.
    f.pdm = &s_.pdm[a.RequiredText("name")];
    f.pdm->local = a.RequiredText("local");
  }

  void Attribute(Frame& f, Attrs& a) {
    f.ctx = Ctx::Empty;
    const std::string name = a.RequiredText("name");
    const std::string kind = a.RequiredText("kind");
    // Checked before the kind is looked at, because Text, Int and Flag each have a default that
    // would hide the omission.
    if (!a.Has("value")) a.Missing("value");
    if (kind == "text") {
      s_.commandAttributes[name] = AttributeData::Text(a.Text("value"));
    } else if (kind == "int") {
      s_.commandAttributes[name] = AttributeData::Integer(a.Int("value"));
    } else if (kind == "bool") {
      s_.commandAttributes[name] = AttributeData::Bool(a.Flag("value"));
    } else {
      a.Bad("kind", "text, int or bool", kind.c_str());
    }
  }

  void Catalogue(Frame& f, Attrs& a) {
    f.ctx = Ctx::Empty;
    if (f.name == "solution-type") {
      const std::string neutral = a.RequiredText("neutral");
      s_.solutionTypes[neutral] = a.RequiredText("type");
    } else if (f.name == "laminate-type") {
      s_.laminateTypes.insert(a.RequiredText("type"));
    } else {
      const std::string keyword = a.RequiredText("keyword");
      const std::string card = a.RequiredText("card");
      s_.lbcTypes[keyword] = {card, a.RequiredText("type")};
    }
  }

  void Template(Frame& f, Attrs& a) {
    f.ctx = Ctx::Set;
    const std::string family = a.RequiredText("family");
    const std::string type = a.RequiredText("type");
    // Key and not EntityKey, as a template names a property set and is no entity; other elements
    // cannot refer to it.
    const int key = Key(a);
    if (!s_.templates.emplace(std::make_pair(family, type), key).second) {
      Fail("expected one template of family \"" + family + "\" and type \"" + type +
           "\", found a second");
    }
    // The scale of the template's temperature levels: the host's own unless
    // the template names another.
    if (const char* scale = a.Find("temperatures")) {
      if (std::string(scale) != "celsius") a.Bad("temperatures", "\"celsius\"", scale);
      // The mark goes on the store being loaded even when the properties are left for later.
      // ReadPropertySet reads the same start tag again, but into a throwaway store whose marks are
      // dropped.
      s_.celsiusTemplates.insert(key);
    }
    // Every value in a metric host's units, whatever the host's.
    if (const char* units = a.Find("units")) {
      if (std::string(units) != "metric") a.Bad("units", "\"metric\"", units);
      s_.metricTemplates.insert(key);
    }
    // A template with no-set has no properties to postpone, so it takes the ordinary way and ends
    // with no set.
    if (source_ && !a.Flag("no-set")) return LeaveUnread(f, a, key);
    f.set = NewSet(a, key, 0, type, type);
  }

  // A template whose content is kept as text, from its start tag on (see
  // KeepUnread), until its set is first looked up.
  void LeaveUnread(Frame& f, Attrs& a, int key) {
    // The two tests cover different clashes: `propertySets` knows the keys of sets already read,
    // and `unreadKeys_` those of earlier templates left unread.
    if (s_.propertySets.count(key) != 0 || !unreadKeys_.insert(key).second) {
      Fail("expected a property-set key not used before, found key " + std::to_string(key) +
           " again");
    }
    f.ctx = Ctx::Unread;
    // From the next callback on, Start, End and Text skip the content until End meets the
    // template's own end tag.
    unreadDepth_ = 1;
    unread_ = UnreadSet();
    unread_.source = source_;
    // Read now and not with the properties, because ReadPropertySet takes the owner from here when
    // it makes the final set.
    unread_.ownerKey = a.Int("set-owner", 0);
    // Read with the set.
    a.Find("set-type");
    a.Find("set-neutral");
    // Expat counts bytes from the first one it was given, and source_->text holds those same bytes
    // in the same order, so the index serves directly as an offset into that text.
    unread_.begin = static_cast<std::size_t>(XML_GetCurrentByteIndex(parser_));
    // A first end, right behind the start tag. A tag of 80 bytes at offset 500 gives 500 to 580;
    // if an end tag of 11 bytes follows at offset 900, KeepUnread moves the end to 911.
    unread_.end = unread_.begin + static_cast<std::size_t>(XML_GetCurrentByteCount(parser_));
    unread_.line = f.at.line;
    unread_.column = f.at.column;
    unreadKey_ = key;
  }
  // At the end tag of an unread template (none for an empty-element tag,
  // whose start tag is the whole template).
  void KeepUnread() {
    // Back to 0, so that the next element is read in the ordinary way again.
    unreadDepth_ = 0;
    const int endTag = XML_GetCurrentByteCount(parser_);
    // Expat reports a byte count of 0 at the end of an empty-element tag; the end set in
    // LeaveUnread then already covers the whole template.
    if (endTag > 0)
      unread_.end = static_cast<std::size_t>(XML_GetCurrentByteIndex(parser_)) +
                    static_cast<std::size_t>(endTag);
    s_.KeepUnread(unreadKey_, std::move(unread_));
  }

  void Table(Frame& f, Attrs& a) {
    f.ctx = Ctx::Set;
    const int key = EntityKey(a, Family::PropertyTable);
    const std::string type = a.RequiredText("type");
    const std::string neutral = a.Text("neutral", type);
    f.set = NewSet(a, key, key, type, neutral);
    s_.standaloneTables.push_back(key);
  }

  void PropertySet(Frame& f, Attrs& a) {
    f.ctx = Ctx::Set;
    const int key = Key(a);
    const int owner = a.Int("owner");
    const std::string type = a.Text("type");
    // The owner is whatever the file names, 0 if it names none. It is not put through Refer, so it
    // is not checked against the entities of the file.
    f.set = NewSet(a, key, owner, type, a.Text("neutral", type));
  }

  // ---- properties ----

  void Property(Frame& parent, Frame& f, Attrs& a) {
    f.ctx = Ctx::Property;
    // May be a recycled object whose name, neutral name, numbers and references still have their
    // memory. Those are filled in place below, which spares allocations for the many properties
    // that turn out to be repeats.
    std::shared_ptr<PropertyData> property = FreshProperty();
    PropertyData& p = *property;
    // TextInto gives an empty text for an absent attribute, so the requirement has to be tested
    // separately.
    if (!a.Has("name")) a.Missing("name");
    a.TextInto("name", p.name);
    const char* kind = a.Find("kind");
    if (!kind) a.Missing("kind");
    if (!ParseValueKind(kind, p.kind)) a.Bad("kind", "a value kind", kind);
    a.TextInto("neutral", p.neutralName);
    p.unset = a.Flag("unset");
    p.atDefault = a.Flag("at-default");
    p.specified = a.Flag("specified");
    p.expression = a.Flag("expression");
    p.tableKey = a.Int("table");
    Refer(p.tableKey, Family::FieldTable, "table");
    // A scale factor of 1 is the default for each of the three units; a given list must have
    // exactly three numbers.
    double factors[3] = {1, 1, 1};
    a.Fixed("factors", factors, 3);
    for (int i = 0; i < 3; ++i) p.SetFactor(i, factors[i]);
    p.SetUnit(0, a.Dims("dims"));
    p.SetUnit(1, a.Dims("dims-2"));
    p.SetUnit(2, a.Dims("dims-3"));
    // The kind picks the field that value="..." fills, through the same ScalarOf the writer agrees
    // on. For a kind without such a field the attribute is not looked up, so writing one is an
    // error.
    switch (ScalarOf(p.kind)) {
      case PropertyScalar::Flag:
        p.flag = a.Flag("value");
        break;
      case PropertyScalar::Integer:
        p.integer = a.Int("value");
        break;
      case PropertyScalar::Number:
        p.number = a.Double("value");
        break;
      case PropertyScalar::Text:
        p.SetText(a.Text("value"));
        break;
      case PropertyScalar::None:
        break;
    }
    // Passing the present field as the fallback keeps what value="..." has just set. A Bool with
    // value="1" and no flag attribute stays true, while an explicit flag attribute wins. `integer`
    // and `number` below work the same way.
    p.flag = a.Flag("flag", p.flag);
    p.flag2 = a.Flag("flag2");
    p.integer = a.Int("integer", p.integer);
    p.orientationKind = a.Int("orientation-kind");
    p.number = a.Double("number", p.number);
    // The values only some kinds have are set only when given.
    if (a.Has("text")) p.SetText(a.Text("text"));
    a.DoublesInto("values", p.numbers);
    if (a.Has("ints")) p.SetIntegers(a.Ints("ints"));
    if (a.Has("ref")) {
      // An empty refs list beside ref is let through; only two sources of actual keys contradict
      // each other.
      if (a.Has("refs") && !a.Ints("refs").empty())
        Fail("expected ref or refs on <property>, found both");
      p.refs.resize(1);
      p.refs[0].key = a.Int("ref");
    } else if (a.Has("refs")) {
      const std::vector<int> refs = a.Ints("refs");
      p.refs.resize(refs.size());
      for (std::size_t i = 0; i < refs.size(); ++i) p.refs[i].key = refs[i];
    }
    // Comes after the list has its final size, because Refer keeps the address of each reference
    // until Finish. Any family is accepted here, and Finish fills in the one that is found.
    for (EntityRef& ref : p.refs) Refer(ref.key, Family::None, "ref", &ref);
    if (a.Has("date")) a.Fixed("date", p.MutableDate(), 3);
    if (a.Has("time")) a.Fixed("time", p.MutableTime(), 4);
    p.rows = a.Int("rows");
    p.columns = a.Int("columns");
    if (a.Has("cells")) p.SetCells(a.Doubles("cells"));
    const std::vector<int> cellDims = a.Ints("cell-dims");
    // 14 exponents describe two cells and 13 are refused; without this test the loop below would
    // read past the end of the list.
    if (cellDims.size() % 7 != 0) {
      a.Bad("cell-dims", "7 exponents per cell", a.Find("cell-dims"));
    }
    for (std::size_t i = 0; i < cellDims.size(); i += 7)
      p.MutableCellUnits().push_back(DimsOf(&cellDims[i]));
    f.property = &p;
    // Moving the pointer into the list leaves the PropertyData itself where it is, so f.property
    // and the addresses given to Refer stay valid.
    parent.set->properties.push_back(std::move(property));
  }

  // Most objects of a type hold the properties of their type unchanged and in
  // the same order. A property read equal to one that an earlier set of the
  // same type held in the same place becomes that one, shared as the
  // properties a set made from a template share (copied on the first lookup by
  // name), so that a large state is not held once per object.
  void Share(Frame& parent) {
    PropertySetData& set = *parent.set;
    std::shared_ptr<PropertyData>& property = set.properties.back();
    if (!Shareable(*property)) return Trim(*property);
    // Looked up once per set and then kept in the frame. Entries of a std::map stay in place when
    // others are added, so the pointer holds while further types come in.
    if (!parent.shared) {
      SharedProperties& list = shared_[{set.typeName, set.neutralName}];
      if (!list) list = std::make_shared<std::vector<std::shared_ptr<PropertyData>>>();
      parent.shared = &list;
    }
    std::vector<std::shared_ptr<PropertyData>>& list = **parent.shared;
    // The property that has just closed is the last of its set, so its index is also its place
    // among the properties of the type.
    const std::size_t place = set.properties.size() - 1;
    if (list.size() <= place) list.resize(place + 1);
    // The first property seen in a place becomes the one to compare with, and it is not replaced
    // later. If three sets hold 1, 1 and 2 there, the first is kept, the second gives way to it,
    // and the third stays separate.
    if (!list[place]) {
      list[place] = property;
      property->MarkShared();
    } else if (SameValues(*list[place], *property)) {
      // The one read serves the next property read.
      spare_ = std::exchange(property, list[place]);
      // No trimming on this path: the kept property was trimmed when it was first listed, and the
      // spare is meant to retain its room.
      return;
    }
    Trim(*property);
  }
  // A property kept holds no more room than its values need (it may have
  // been read into one that held longer ones).
  static void Trim(PropertyData& p) {
    if (p.name.capacity() > p.name.size()) p.name.shrink_to_fit();
    if (p.neutralName.capacity() > p.neutralName.size()) p.neutralName.shrink_to_fit();
    if (p.numbers.capacity() > p.numbers.size()) p.numbers.shrink_to_fit();
    if (p.refs.capacity() > p.refs.size()) p.refs.shrink_to_fit();
  }
  // A property to read into: the last one read that gave way to an equal
  // one, emptied but keeping the room of its texts and lists, or a new one.
  std::shared_ptr<PropertyData> FreshProperty() {
    // A spare that someone else still holds must not be written into, so a new object is made in
    // that case.
    if (!spare_ || spare_.use_count() != 1) return std::make_shared<PropertyData>();
    std::shared_ptr<PropertyData> property = std::move(spare_);
    PropertyData& p = *property;
    // The texts and lists are taken out first because assigning a fresh PropertyData would release
    // their memory. All other fields thereby return to their defaults, so nothing of the old
    // property can leak into the next.
    std::string name = std::move(p.name);
    std::string neutralName = std::move(p.neutralName);
    std::vector<double> numbers = std::move(p.numbers);
    std::vector<EntityRef> refs = std::move(p.refs);
    p = PropertyData();
    p.name = std::move(name);
    p.neutralName = std::move(neutralName);
    p.numbers = std::move(numbers);
    p.numbers.clear();
    p.refs = std::move(refs);
    p.refs.clear();
    return property;
  }
  // Only a property whose values all stand in its plain fields and that names
  // no entity is shared: a reference is resolved into the property read.
  static bool Shareable(const PropertyData& p) {
    if (p.HoldsRareValues() || p.tableKey != 0) return false;
    // References of key 0 do not stand in the way, as Refer skips them and Finish writes nothing
    // into them.
    for (const EntityRef& ref : p.refs)
      if (ref.key != 0) return false;
    return true;
  }

  void Inherited(Frame& parent, Frame& f, Attrs& a) {
    f.ctx = Ctx::Empty;
    InheritedMaterial inherited;
    const int element = a.RequiredInt("element");
    inherited.materialKey = a.Int("material");
    inherited.csysKey = a.Int("csys");
    inherited.materialFlag = a.Flag("material-flag");
    inherited.csysFlag = a.Flag("csys-flag");
    Refer(inherited.materialKey, Family::Material, "material");
    Refer(inherited.csysKey, Family::Csys, "csys");
    // Entries are held by element, so a second one for the same element replaces the first.
    parent.property->MutableInherited()[element] = inherited;
  }

  // ---- entities of parts ----

  // Entities that FEM and SIM parts (and the top, for entities of no part)
  // share; false for another element.
  bool PartEntity(Frame& parent, Frame& f, Attrs& a) {
    const std::string& n = f.name;
    // The comma form calls the handler, which returns nothing, and then reports that the element
    // was taken. Callers turn a false result into an unexpected-element error.
    if (n == "variable") return Variable(parent, f, a), true;
    if (n == "field-table") return FieldTable(parent, f, a), true;
    if (n == "material") return Material(parent, f, a), true;
    if (n == "physical") return Physical(parent, f, a), true;
    if (n == "section") return Section(parent, f, a), true;
    if (n == "ssmo") return Ssmo(parent, f, a), true;
    if (n == "group") return Group(parent, f, a), true;
    if (n == "region") return Region(parent, f, a), true;
    if (n == "dof-set") return DofSet(parent, f, a), true;
    if (n == "lbc") return Lbc(parent, f, a), true;
    return false;
  }

  void Fem(Frame& f, Attrs& a) {
    f.ctx = Ctx::Fem;
    FemData fem;
    fem.key = f.key = EntityKey(a, Family::Fem);
    fem.file = a.Text("file");
    fem.solver = a.Text("solver");
    fem.analysis = a.Text("analysis");
    fem.geometryFile = a.Text("geometry");
    fem.updatePending = a.Flag("update-pending");
    fem.labelConflicts = a.Flag("label-conflicts");
    fem.unitKind = a.Int("unit-kind", 1);
    fem.fieldsMode = a.Int("fields-mode");
    fem.groupStartNumber = a.Int("group-start");
    // If several FEMs carry work="1", the last one read is the work part.
    if (a.Flag("work")) s_.workFemKey = fem.key;
    // Stored at the start tag, while still without children, because the handlers of nested
    // entities look the part up by key and append to its lists.
    s_.fems[fem.key] = std::move(fem);
  }

  void Sim(Frame& f, Attrs& a) {
    f.ctx = Ctx::Sim;
    SimData sim;
    sim.key = f.key = EntityKey(a, Family::Sim);
    sim.file = a.Text("file");
    sim.femKey = a.Int("fem");
    // The FEM may stand after the SIM in the file, so the link is checked at the end.
    Refer(sim.femKey, Family::Fem, "fem");
    sim.fieldsMode = a.Int("fields-mode");
    if (a.Flag("work")) s_.workSimKey = sim.key;
    s_.sims[sim.key] = std::move(sim);
  }

  void Csys(Frame& parent, Frame& f, Attrs& a) {
    f.ctx = Ctx::Empty;
    CsysData c;
    c.key = EntityKey(a, Family::Csys);
    c.femKey = parent.key;
    c.label = a.Int("label");
    c.type = a.Int("type");
    a.Fixed("origin", c.origin, 3);
    a.Fixed("x", c.x, 3);
    a.Fixed("y", c.y, 3);
    a.Fixed("z", c.z, 3);
    c.SetAxes();
    s_.csys[c.key] = c;
    s_.fems.at(parent.key).csys.push_back(c.key);
  }

  void Variable(Frame& parent, Frame& f, Attrs& a) {
    f.ctx = Ctx::Empty;
    VariableData v;
    v.key = EntityKey(a, Family::Variable);
    // Kept on the entity in addition to the part's list, so each can be found from the other.
    v.partKey = PartOf(parent, a);
    v.name = a.RequiredText("name");
    v.unitName = a.Text("unit");
    v.dependent = a.Flag("dependent");
    v.mode = a.Int("mode");
    const int key = v.key;
    s_.variables[key] = std::move(v);
    if (parent.ctx != Ctx::HostState)
      AddToPart(parent.key, &FemData::variables, &SimData::variables, key);
  }

  void FieldTable(Frame& parent, Frame& f, Attrs& a) {
    f.ctx = Ctx::FieldTable;
    FieldTableData t;
    t.key = EntityKey(a, Family::FieldTable);
    t.partKey = PartOf(parent, a);
    t.name = a.Text("name");
    const int key = t.key;
    // The assignment yields the stored table, and its address goes to the frame; columns and rows
    // are then written into the store and not into the moved-from local.
    f.table = &(s_.fieldTables[key] = std::move(t));
    if (parent.ctx != Ctx::HostState) {
      AddToPart(parent.key, &FemData::fieldTables, &SimData::fieldTables, key);
    }
  }

  void Column(Frame& parent, Frame& f, Attrs& a) {
    f.ctx = Ctx::Empty;
    FieldTableData& t = *parent.table;
    // Each row was checked against the number of columns at the time, so a column added after a
    // row would leave the earlier rows too short.
    if (!t.values.empty()) Fail("expected <row>, found <" + f.name + "> after the rows");
    PendingColumn column;
    column.variable = a.RequiredInt("ref");
    column.hasName = a.Has("name");
    column.name = a.Text("name");
    column.hasUnit = a.Has("unit");
    column.unit = a.Text("unit");
    column.at = Here();
    // Refer passes over key 0 without a check, and Finish would then look for a variable that
    // cannot exist, so 0 is refused here.
    if (column.variable == 0) a.Bad("ref", "a variable key", "0");
    Refer(column.variable, Family::Variable, "ref");
    (f.name == "independent" ? t.independent : t.dependent).push_back(column.variable);
    columns_.push_back(std::move(column));
  }

  void Row(Frame& f) {
    FieldTableData& t = *f.table;
    // Rows are laid end to end in one list, so the count of this row is the growth since here. In
    // a table of three columns "1 2" adds two values and fails.
    const std::size_t before = t.values.size();
    ForEachToken(f.text, [&](const char* first, const char* last) {
      double value = 0;
      if (!ParseNumber(first, last, value)) {
        // Reports the position of the <row> start tag, as the parser already stands at its end
        // tag.
        FailAt(f.at, "expected a number in <row>, found \"" + std::string(first, last) + "\"");
      }
      t.values.push_back(value);
    });
    const std::size_t got = t.values.size() - before;
    if (got != static_cast<std::size_t>(t.Width())) {
      FailAt(f.at, "expected " + std::to_string(t.Width()) +
                       " values in <row> (one per column), found " + std::to_string(got));
    }
  }

  void Material(Frame& parent, Frame& f, Attrs& a) {
    f.ctx = Ctx::Set;
    MaterialData m;
    m.key = f.key = EntityKey(a, Family::Material);
    m.partKey = PartOf(parent, a);
    m.label = a.Int("label");
    m.name = a.Text("name");
    m.className = a.Text("class");
    m.category = a.Text("category");
    m.flag = a.Flag("flag");
    f.set = NewSet(a, m.key, m.key, m.className, m.className);
    s_.materials[m.key] = m;
    if (parent.ctx != Ctx::HostState) {
      AddToPart(parent.key, &FemData::materials, &SimData::materials, m.key);
    }
  }

  void Physical(Frame& parent, Frame& f, Attrs& a) {
    f.ctx = Ctx::Physical;
    PhysicalData p;
    p.key = f.key = EntityKey(a, Family::Physical);
    p.partKey = PartOf(parent, a);
    p.label = a.Int("label");
    p.name = a.Text("name");
    p.className = a.Text("class");
    // The file notes the exception: without not-loaded the physical counts as loaded.
    p.loaded = !a.Flag("not-loaded");
    p.laminate = a.Flag("laminate");
    p.inherited = a.Flag("inherited");
    p.zoned = a.Flag("zoned");
    f.set = NewSet(a, p.key, p.key, p.className, p.className);
    // `p` has been moved from after this, so the code below goes through `stored`, whose plies and
    // name lists the child elements fill.
    PhysicalData& stored = s_.physicals[p.key] = std::move(p);
    f.plies = &stored.plies;
    f.nameLists = &stored.nameLists;
    if (parent.ctx != Ctx::HostState) {
      AddToPart(parent.key, &FemData::physicals, &SimData::physicals, stored.key);
    }
  }

  void Zone(Frame& parent, Frame& f, Attrs& a) {
    f.ctx = Ctx::Zone;
    ZoneData z;
    z.key = f.key = EntityKey(a, Family::Zone);
    z.physicalKey = parent.key;
    z.stackingRecipe = a.Int("stacking");
    z.referencePlaneLocation = a.Int("reference-plane");
    z.bottomFiberDistance = a.Double("bottom-fiber");
    z.elements = a.Ints("elements");
    PhysicalData& physical = s_.physicals.at(parent.key);
    // A zone has its own key and its own set, but the type of that set comes from the physical it
    // lies in.
    f.set = NewSet(a, z.key, z.key, physical.className, physical.className);
    ZoneData& stored = s_.zones[z.key] = std::move(z);
    f.plies = &stored.plies;
    f.nameLists = &stored.nameLists;
    physical.zones.push_back(stored.key);
  }

  void Ply(Frame& parent, Frame& f, Attrs& a) {
    f.ctx = Ctx::Empty;
    PlyData ply;
    ply.materialKey = a.Int("material");
    Refer(ply.materialKey, Family::Material, "material");
    ply.angle = a.Double("angle");
    ply.thickness = a.Double("thickness");
    ply.plyNumber = a.Int("number");
    parent.plies->push_back(ply);
  }

  void NameList(Frame& parent, Frame& f, Attrs& a) {
    f.ctx = Ctx::NameList;
    const int kind = a.RequiredInt("kind");
    const int list = a.RequiredInt("list");
    // One list per pair of kind and list number. emplace leaves an existing list alone and says
    // so, which is how a repeat is caught before names of two elements mix.
    const auto added =
        parent.nameLists->emplace(std::make_pair(kind, list), std::vector<std::string>());
    if (!added.second) {
      Fail("expected one <name-list> of kind " + std::to_string(kind) + " and list " +
           std::to_string(list) + ", found a second");
    }
    f.texts = &added.first->second;
  }

  void Section(Frame& parent, Frame& f, Attrs& a) {
    f.ctx = Ctx::Set;
    SectionData s;
    s.key = EntityKey(a, Family::Section);
    s.femKey = PartOf(parent, a);
    s.name = a.Text("name");
    s.typeName = a.Text("type");
    s.between = a.Flag("between");
    s.foreKey = a.Int("fore");
    s.aftKey = a.Int("aft");
    s.fraction = a.Double("fraction");
    // Both sections may be written after this one, so they are only noted here and checked in
    // Finish.
    Refer(s.foreKey, Family::Section, "fore");
    Refer(s.aftKey, Family::Section, "aft");
    f.set = NewSet(a, s.key, s.key, s.typeName, s.typeName);
    const int key = s.key;
    s_.sections[key] = std::move(s);
    if (parent.ctx != Ctx::HostState) AddToPart(parent.key, &FemData::sections, nullptr, key);
  }

  void Ssmo(Frame& parent, Frame& f, Attrs& a) {
    f.ctx = Ctx::Set;
    SsmoData o;
    o.key = EntityKey(a, Family::Ssmo);
    o.partKey = PartOf(parent, a);
    o.label = a.Int("label");
    o.name = a.Text("name");
    o.typeName = a.Text("type");
    o.kind = a.Int("kind");
    o.solutionKey = a.Int("solution");
    Refer(o.solutionKey, Family::Solution, "solution");
    o.loaded = !a.Flag("not-loaded");
    f.set = NewSet(a, o.key, o.key, o.typeName, o.typeName);
    const int key = o.key;
    s_.ssmos[key] = std::move(o);
    if (parent.ctx != Ctx::HostState) AddToPart(parent.key, &FemData::ssmos, &SimData::ssmos, key);
  }

  void Group(Frame& parent, Frame& f, Attrs& a) {
    f.ctx = Ctx::Empty;
    GroupData g;
    g.key = EntityKey(a, Family::Group);
    g.femKey = PartOf(parent, a);
    g.label = a.Int("label");
    // An absent id takes the label, so only an id that differs needs to be in the file. Regions
    // and DOF sets follow the same rule.
    g.id = a.Int("id", g.label);
    g.name = a.Text("name");
    g.typeCode = a.Int("type-code");
    g.nodes[0] = a.Ints("nodes");
    g.nodes[1] = a.Ints("nodes-1");
    g.elements[0] = a.Ints("elements");
    g.elements[1] = a.Ints("elements-1");
    const int key = g.key;
    s_.groups[key] = std::move(g);
    if (parent.ctx != Ctx::HostState) AddToPart(parent.key, &FemData::groups, nullptr, key);
  }

  void Region(Frame& parent, Frame& f, Attrs& a) {
    f.ctx = Ctx::Region;
    RegionData r;
    r.key = EntityKey(a, Family::Region);
    r.simKey = PartOf(parent, a);
    r.label = a.Int("label");
    r.id = a.Int("id", r.label);
    r.name = a.Text("name");
    r.typeName = a.Text("type");
    f.set = NewSet(a, r.key, r.key, r.typeName, r.typeName);
    RegionData& stored = s_.regions[r.key] = std::move(r);
    f.targetSets = &stored.targetSets;
    if (parent.ctx != Ctx::HostState) AddToPart(parent.key, nullptr, &SimData::regions, stored.key);
  }

  void DofSet(Frame& parent, Frame& f, Attrs& a) {
    f.ctx = Ctx::Empty;
    DofSetData d;
    d.key = EntityKey(a, Family::DofSet);
    d.simKey = PartOf(parent, a);
    d.label = a.Int("label");
    d.id = a.Int("id", d.label);
    d.name = a.Text("name");
    d.nodes = a.Ints("nodes");
    d.masks = a.Ints("masks");
    const int key = d.key;
    s_.dofSets[key] = std::move(d);
    if (parent.ctx != Ctx::HostState) AddToPart(parent.key, nullptr, &SimData::dofSets, key);
  }

  void TargetSet(Frame& parent, Frame& f, Attrs& a) {
    f.ctx = Ctx::Empty;
    TargetSetData set;
    set.kind = a.Int("kind");
    set.ids = a.Ints("ids");
    set.second = a.Ints("second");
    parent.targetSets->push_back(std::move(set));
  }

  void Lbc(Frame& parent, Frame& f, Attrs& a) {
    f.ctx = Ctx::Lbc;
    LbcData l;
    l.key = EntityKey(a, Family::Lbc);
    l.simKey = PartOf(parent, a);
    l.name = a.Text("name");
    l.neutralName = a.Text("neutral");
    // Card and type names both fall back to the neutral name, which therefore has to be read
    // before them.
    l.cardName = a.Text("card", l.neutralName);
    l.typeName = a.Text("type", l.neutralName);
    a.Fixed("location", l.location.data(), 3);
    // Both flags are stored in the positive sense but written as exceptions, so an LBC without
    // either attribute is fully meshed in every respect.
    l.fullyMeshed = !a.Flag("not-fully-meshed");
    l.targetSetsMeshed = !a.Flag("sets-not-meshed");
    l.computesDistribution = a.Flag("computes-distribution");
    f.set = NewSet(a, l.key, l.key, l.typeName, l.neutralName);
    LbcData& stored = s_.lbcs[l.key] = std::move(l);
    f.targetSets = &stored.targetSets;
    f.distribution = &stored.distribution;
    if (parent.ctx != Ctx::HostState) AddToPart(parent.key, nullptr, &SimData::lbcs, stored.key);
  }

  void Location(Frame& parent, Frame& f, Attrs& a) {
    f.ctx = Ctx::Empty;
    LbcLocationData at;
    at.type = a.Int("type");
    at.id = a.Int("id");
    at.subId = a.Int("sub-id");
    at.values = a.Doubles("values");
    if (a.Has("tables")) {
      at.tableKeys = a.Ints("tables");
    } else {
      // Without a tables attribute each value gets table key 0, meaning no table: three values
      // give {0, 0, 0}. A given list is taken as written.
      at.tableKeys.assign(at.values.size(), 0);
    }
    for (int table : at.tableKeys) Refer(table, Family::FieldTable, "tables");
    a.Fixed("coordinates", at.coordinates.data(), 3);
    a.Fixed("direction", at.direction.data(), 3);
    at.csysKey = a.Int("csys");
    Refer(at.csysKey, Family::Csys, "csys");
    at.targetSetIndex = a.Int("set", 1);
    at.auxIndex = a.Int("aux");
    parent.distribution->locations.push_back(std::move(at));
  }

  void Solution(Frame& parent, Frame& f, Attrs& a) {
    f.ctx = Ctx::Solution;
    SolutionData s;
    s.key = f.key = EntityKey(a, Family::Solution);
    s.simKey = parent.key;
    s.name = a.Text("name");
    s.solver = a.Text("solver");
    s.analysis = a.Text("analysis");
    s.neutralName = a.Text("neutral");
    s.typeName = a.Text("type", s.neutralName);
    s.finished = a.Flag("finished");
    SimData& sim = s_.sims.at(parent.key);
    // The SIM points at its active solution; if several are marked, the last one read counts.
    if (a.Flag("active")) sim.activeSolutionKey = s.key;
    f.set = NewSet(a, s.key, s.key, s.typeName, s.neutralName);
    // Stays 0 when no-set kept the solution from having a property set, so that it does not name a
    // set that is not there. Steps do the same.
    s.propertiesKey = f.set ? s.key : 0;
    SolutionData& stored = s_.solutions[s.key] = std::move(s);
    f.lbcGroups = &stored.lbcGroups;
    sim.solutions.push_back(stored.key);
  }

  void Step(Frame& parent, Frame& f, Attrs& a) {
    f.ctx = Ctx::Step;
    StepData s;
    s.key = f.key = EntityKey(a, Family::Step);
    s.solutionKey = parent.key;
    s.name = a.Text("name");
    s.neutralName = a.Text("neutral");
    s.active = a.Flag("active");
    f.set = NewSet(a, s.key, s.key, s.neutralName, s.neutralName);
    s.propertiesKey = f.set ? s.key : 0;
    StepData& stored = s_.steps[s.key] = std::move(s);
    f.lbcGroups = &stored.lbcGroups;
    s_.solutions.at(parent.key).steps.push_back(stored.key);
  }

  void LbcGroup(Frame& parent, Frame& f, Attrs& a) {
    f.ctx = Ctx::Empty;
    const int kind = a.RequiredInt("kind");
    // Kinds 1 to 3 become places 0 to 2 of a fixed array, so the check must come before the index
    // is used.
    if (kind < 1 || kind > 3) a.Bad("kind", "1, 2 or 3", a.Find("kind"));
    std::vector<int>& group = (*parent.lbcGroups)[static_cast<std::size_t>(kind - 1)];
    const std::vector<int> lbcs = a.Ints("lbcs");
    ReferAll(lbcs, Family::Lbc, "lbcs");
    // Appended and not assigned, so two <group> elements of the same kind join their LBCs in file
    // order.
    group.insert(group.end(), lbcs.begin(), lbcs.end());
  }

  // ---- mesh ----

  void NodeCollector(Frame& parent, Frame& f, Attrs& a) {
    f.ctx = Ctx::NodeCollector;
    NodeCollectorData n;
    n.key = EntityKey(a, Family::NodeCollector);
    n.femKey = parent.key;
    n.defaultDisplacement = a.Int("default-displacement");
    n.defaultReference = a.Int("default-reference");
    Refer(n.defaultDisplacement, Family::Csys, "default-displacement");
    Refer(n.defaultReference, Family::Csys, "default-reference");
    NodeCollectorData& stored = s_.nodeCollectors[n.key] = std::move(n);
    f.nodeCollector = &stored;
    s_.fems.at(parent.key).nodeCollectors.push_back(stored.key);
  }

  void Node(Frame& parent, Frame& f, Attrs& a) {
    f.ctx = Ctx::Empty;
    Trel::Caeapi::NodeRecord node;
    node.id = a.RequiredInt("id");
    double xyz[3] = {0, 0, 0};
    a.Fixed("xyz", xyz, 3);
    node.x = xyz[0];
    node.y = xyz[1];
    node.z = xyz[2];
    const int displacement = a.Int("dcs");
    const int reference = a.Int("rcs");
    Refer(displacement, Family::Csys, "dcs");
    Refer(reference, Family::Csys, "rcs");
    NodeCollectorData& n = *parent.nodeCollector;
    // The three lists run in parallel: the same index means the same node. An entry is added to
    // each for every node, with 0 where no system is named.
    n.nodes.push_back(node);
    n.displacement.push_back(displacement);
    n.reference.push_back(reference);
  }

  void MeshCollector(Frame& parent, Frame& f, Attrs& a) {
    f.ctx = Ctx::MeshCollector;
    MeshCollectorData m;
    m.key = f.key = EntityKey(a, Family::MeshCollector);
    m.femKey = parent.key;
    m.name = a.Text("name");
    m.kind = a.Text("kind");
    f.set = NewSet(a, m.key, m.key, m.kind, m.kind);
    const int key = m.key;
    s_.meshCollectors[key] = std::move(m);
    s_.fems.at(parent.key).meshCollectors.push_back(key);
  }

  void ElementCollector(Frame& parent, Frame& f, Attrs& a) {
    f.ctx = Ctx::ElementCollector;
    ElementCollectorData c;
    c.key = f.key = EntityKey(a, Family::ElementCollector);
    c.meshKey = parent.key;
    c.name = a.Text("name");
    c.family = a.Text("family");
    c.recipe = a.Text("recipe");
    c.typeName = a.Text("type");
    c.maxNodes = a.Int("max-nodes");
    c.exported = a.Flag("export", true);
    c.active = a.Flag("active", true);
    c.reference = a.Flag("reference");
    c.referenceName = a.Text("reference-name");
    // The leading 0 makes the range of element i run from offsets[i] to offsets[i + 1] for the
    // first element too.
    f.elements.offsets.push_back(0);
    f.elements.hasSubset = a.Has("subset");
    // Only the values can be checked here. How many flags are needed is known after the last
    // <element>, so LayOutElements compares the counts.
    for (int flag : a.Ints("subset")) {
      if (flag != 0 && flag != 1) a.Bad("subset", "a list of 0 and 1", a.Find("subset"));
      f.elements.subset.push_back(static_cast<char>(flag));
    }
    f.set = NewSet(a, c.key, c.key, c.family, c.family);
    ElementCollectorData& stored = s_.elementCollectors[c.key] = std::move(c);
    f.collector = &stored;
    s_.meshCollectors.at(parent.key).elementCollectors.push_back(stored.key);
  }

  void ElementOf(Frame& parent, Frame& f, Attrs& a) {
    f.ctx = Ctx::Element;
    ElementBuffer& buffer = parent.elements;
    // Taken before the id is added, so it is the index this element is about to get.
    f.elementIndex = static_cast<int>(buffer.ids.size());
    buffer.ids.push_back(a.RequiredInt("id"));
    const std::vector<int> nodes = a.Ints("nodes");
    if (nodes.size() > static_cast<std::size_t>(kMaxElementNodes)) {
      a.Bad("nodes", "at most " + std::to_string(kMaxElementNodes) + " node ids",
            ("a list of " + std::to_string(nodes.size())).c_str());
    }
    if (std::find(nodes.begin(), nodes.end(), 0) != nodes.end()) {
      a.Bad("nodes", "node ids other than 0", a.Find("nodes"));
    }
    buffer.nodes.insert(buffer.nodes.end(), nodes.begin(), nodes.end());
    buffer.offsets.push_back(static_cast<int>(buffer.nodes.size()));
  }

  void LayOutElements(Frame& f) {
    ElementCollectorData& c = *f.collector;
    ElementBuffer& buffer = f.elements;
    // Offsets {0, 3, 7} give widths 3 and 4, so each element gets 4 slots and room for 2 * 4 = 8
    // node entries is reserved. With no elements the only offset is 0 and the width stays 0.
    int widest = 0;
    for (std::size_t i = 0; i + 1 < buffer.offsets.size(); ++i) {
      widest = std::max(widest, buffer.offsets[i + 1] - buffer.offsets[i]);
    }
    // Set before the first Append, so that the layout already fits the longest element.
    c.slots = widest;
    c.ids.reserve(buffer.ids.size());
    c.nodes.reserve(buffer.ids.size() * static_cast<std::size_t>(widest));
    for (std::size_t i = 0; i < buffer.ids.size(); ++i) {
      c.Append(buffer.ids[i], buffer.nodes.data() + buffer.offsets[i],
               buffer.offsets[i + 1] - buffer.offsets[i]);
    }
    for (auto& [index, record] : buffer.ead) c.ead[index] = record;
    if (buffer.hasSubset) {
      // Without this test a list of the wrong length would pair flags with the wrong elements or
      // leave some with none. The error names the start tag of the collector, where the attribute
      // stands.
      if (buffer.subset.size() != buffer.ids.size()) {
        FailAt(f.at, "expected " + std::to_string(buffer.ids.size()) +
                         " subset flags (one per element) on <element-collector>, found " +
                         std::to_string(buffer.subset.size()));
      }
      c.subset = std::move(buffer.subset);
    }
  }

  void Ead(Frame& parent, Frame& f, Attrs& a) {
    f.ctx = Ctx::Empty;
    if (parent.hasEad) Fail("expected one <ead> in <element>, found a second");
    parent.hasEad = true;
    EADRecord r;
    // Sets the flag bit only if the attribute is there, so a mass of 0 that was given differs from
    // no mass. The value is read in a separate step because its type varies from field to field.
    const auto set = [&](const char* name, std::uint32_t bit) {
      if (!a.Has(name)) return false;
      r.flags |= bit;
      return true;
    };
    if (set("mass", EADRecord::kMass)) r.mass = a.Double("mass");
    if (set("material-csys", EADRecord::kMaterialOrientationCsys)) {
      r.materialOrientationCsys = a.Int("material-csys");
    }
    if (set("material-angle", EADRecord::kMaterialOrientationAngle)) {
      r.materialOrientationAngle = a.Double("material-angle");
    }
    if (set("translational-spring", EADRecord::kTranslationalSpringStiffness)) {
      r.translationalSpringStiffness = a.Double("translational-spring");
    }
    if (set("rotational-spring", EADRecord::kRotationalSpringStiffness)) {
      r.rotationalSpringStiffness = a.Double("rotational-spring");
    }
    if (set("section-direction", EADRecord::kSectionDirection)) {
      a.Fixed("section-direction", r.sectionDirection, 3);
    }
    if (set("thicknesses", EADRecord::kThicknesses)) a.Fixed("thicknesses", r.thicknesses, 4);
    if (set("end-a-pins", EADRecord::kEndAPinFlags)) r.endAPinFlags = a.Int("end-a-pins");
    if (set("end-b-pins", EADRecord::kEndBPinFlags)) r.endBPinFlags = a.Int("end-b-pins");
    if (set("end-a-offsets", EADRecord::kEndAOffsets)) a.Fixed("end-a-offsets", r.endAOffsets, 3);
    if (set("end-b-offsets", EADRecord::kEndBOffsets)) a.Fixed("end-b-offsets", r.endBOffsets, 3);
    if (set("section-node", EADRecord::kSectionOrientationNode)) {
      r.sectionOrientationNode = a.Int("section-node");
    }
    if (set("shell-offset", EADRecord::kShellOffset)) r.shellOffset = a.Double("shell-offset");
    if (set("element-vector", EADRecord::kElementOrientationVector)) {
      a.Fixed("element-vector", r.elementOrientationVector, 3);
    }
    if (set("element-csys", EADRecord::kElementOrientationCsys)) {
      r.elementOrientationCsys = a.Int("element-csys");
    }
    if (set("element-node", EADRecord::kElementOrientationNode)) {
      r.elementOrientationNode = a.Int("element-node");
    }
    if (set("horizontal", EADRecord::kElementIsHorizontal)) {
      const int horizontal = a.Int("horizontal");
      // Checked before the conversion to eight bits, which would quietly turn 300 into 44.
      if (horizontal < 0 || horizontal > 255) a.Bad("horizontal", "0 to 255", a.Find("horizontal"));
      r.elementIsHorizontal = static_cast<std::uint8_t>(horizontal);
    }
    // Open runs before the new frame is pushed: the collector is below the element.
    stack_[stack_.size() - 2].elements.ead.emplace_back(parent.elementIndex, r);
  }

  void ThicknessMap(Frame& parent, Frame& f, Attrs& a) {
    f.ctx = Ctx::ThicknessMap;
    const int kind = a.RequiredInt("kind");
    auto& maps = parent.collector->thicknessMaps;
    // Tested before maps[kind] below, since that access creates the map when it is not there and a
    // repeat could no longer be told.
    if (maps.count(kind) != 0)
      Fail("expected one <thickness-map> of kind " + std::to_string(kind) + ", found a second");
    f.thickness = &maps[kind];
  }

  void OrientationMap(Frame& parent, Frame& f, Attrs& a) {
    f.ctx = Ctx::OrientationMap;
    const int kind = a.RequiredInt("kind");
    auto& maps = parent.collector->orientationMaps;
    if (maps.count(kind) != 0)
      Fail("expected one <orientation-map> of kind " + std::to_string(kind) + ", found a second");
    f.orientation = &maps[kind];
  }

  void SectionEnd(Frame& parent, Frame& f, Attrs& a) {
    f.ctx = Ctx::Empty;
    const bool fore = f.name == "fore";
    SectionRefData& ref = *parent.sectionRef;
    // Both elements are read by the same code into different halves of the section reference. A
    // second <fore> in the same reference overwrites the fields it names.
    SectionEndData& end = fore ? ref.fore : ref.aft;
    (fore ? ref.hasFore : ref.hasAft) = true;
    end.sectionKey = a.Int("section");
    Refer(end.sectionKey, Family::Section, "section");
    a.Fixed("a", end.a, 3);
    a.Fixed("b", end.b, 3);
    a.Fixed("c", end.c, 3);
  }

  void Constraints(ConstraintCollData& constraints, Frame& f, Attrs& a) {
    f.ctx = Ctx::Constraints;
    // Serves element collectors and mesh matings alike; the caller passes the record to fill, and
    // the frame then hands it to the <constraint> children.
    constraints.present = true;
    constraints.matingKind = a.Int("mating-kind");
    a.Fixed("side-types", constraints.sideTypes, 2);
    f.constraints = &constraints;
  }

  void MeshMating(Frame& parent, Frame& f, Attrs& a) {
    f.ctx = Ctx::MeshMating;
    MeshMatingData m;
    m.key = f.key = EntityKey(a, Family::MeshMating);
    m.femKey = parent.key;
    m.name = a.Text("name");
    const int key = m.key;
    s_.meshMatings[key] = std::move(m);
    s_.fems.at(parent.key).meshMatings.push_back(key);
  }

  // ---- after the last element ----

  void Finish() {
    // Runs over the references in the order they were read, so the first bad one in the file is
    // the one reported.
    for (PendingRef& ref : refs_) {
      const auto found = families_.find(ref.key);
      if (found == families_.end()) {
        FailAt(ref.at, "expected " + ref.what + " to name an entity of this file, found key " +
                           std::to_string(ref.key) + ", which names none");
      }
      if (ref.expected != Family::None && found->second != ref.expected) {
        FailAt(ref.at, "expected " + ref.what + " to name a " + FamilyName(ref.expected) +
                           ", found key " + std::to_string(ref.key) + " of a " +
                           FamilyName(found->second));
      }
      // A property reference holds only its key until now; its family comes from the entity the
      // key turned out to name.
      if (ref.target) ref.target->family = found->second;
    }
    for (const PendingColumn& column : columns_) {
      // Cannot miss: the loop above has already made sure that each column's key names a variable
      // of this file.
      const VariableData& variable = s_.variables.at(column.variable);
      if (column.hasName && column.name != variable.name) {
        FailAt(column.at, "expected the name of variable " + std::to_string(column.variable) +
                              ", \"" + variable.name + "\", found \"" + column.name + "\"");
      }
      if (column.hasUnit && column.unit != variable.unitName) {
        FailAt(column.at, "expected the unit of variable " + std::to_string(column.variable) +
                              ", \"" + variable.unitName + "\", found \"" + column.unit + "\"");
      }
    }
    // A next-key at or below a used key would later be handed out to a second entity.
    if (hasNextKey_ && nextKey_ <= maxKey_) {
      FailAt(nextKeyAt_, "expected a next-key above every key of the file (" +
                             std::to_string(maxKey_) + "), found " + std::to_string(nextKey_));
    }
    // With 40 as the highest key a next-key of 41 passes the test above, and a file that gives
    // none gets 41 as well. In a file without any key numbering begins at 1.
    s_.SetNextKey(hasNextKey_ ? nextKey_ : maxKey_ + 1);
    // Comes last, once all entities, keys and reference families are in place.
    s_.Reindex();
  }

  Store& s_;
  // Used in messages only; the file is not opened by this name here.
  std::string fileName_;
  // The file's text, kept while templates are left unread.
  std::shared_ptr<UnreadSet::Source> source_;
  // The template being left unread, its key, and how deep the reading is in
  // it (0 outside; 1 in its own element).
  UnreadSet unread_;
  int unreadKey_ = 0;
  // Start, End and Text test this first, so it has to be back at 0 before any later element can be
  // read.
  int unreadDepth_ = 0;
  std::set<int> unreadKeys_;
  // Where the part read starts in its file (ReadPartAt); line 0 for a whole file.
  Position origin_;
  // Set during Parse and null at other times, which Here checks.
  XML_Parser parser_ = nullptr;
  // The first error of a callback, empty while there is none. Guard writes it, and Parse turns it
  // into an exception once control is back from Expat.
  std::string error_;
  // The callbacks Expat has made: whether a chunk ended some token.
  std::uint64_t events_ = 0;
  std::string element_;
  // The bottom frame stands for the document and is pushed by Parse, so the outermost element has
  // a parent as well.
  std::vector<Frame> stack_;
  std::shared_ptr<PropertyData> spare_;
  // Kept here with attrUsed_ so that their memory is reused from one tag to the next; an Attrs
  // clears them when it is made.
  Attrs::Pairs attrPairs_;
  std::vector<char> attrUsed_;
  // The family of each entity key met so far. It serves both to refuse repeated keys and to
  // resolve references in Finish.
  std::unordered_map<int, Family> families_;
  std::vector<PendingRef> refs_;
  std::vector<PendingColumn> columns_;
  // The properties that sets share, by the type and neutral name of the set.
  std::map<std::pair<std::string, std::string>, SharedProperties> shared_;
  int maxKey_ = 0;
  bool hasNextKey_ = false;
  int nextKey_ = 0;
  Position nextKeyAt_;
};

// Defined after Reader, like Missing and Bad, because they call into it and need its full
// definition.
void Attrs::CheckAllUsed() {
  for (std::size_t i = 0; i < pairs_.size(); ++i) {
    if (!used_[i]) {
      reader_.Fail("expected no attribute \"" + std::string(pairs_[i].first) + "\" on <" +
                   element_ + ">");
    }
  }
}

void Attrs::Missing(const char* name) {
  reader_.Fail("expected attribute \"" + std::string(name) + "\" on <" + element_ +
               ">, found none");
}

void Attrs::Bad(const char* name, const std::string& expected, const char* found) {
  // `found` may be null when a caller looked up an attribute that is not there; it is shown as an
  // empty text then.
  reader_.Fail("expected " + expected + " in attribute \"" + name + "\" of <" + element_ +
               ">, found \"" + (found ? found : "") + "\"");
}

}  // namespace

void LoadState(std::istream& in, Store& store, const std::string& fileName) {
  // All reading goes into a store of its own. An exception leaves this function before SwapModel,
  // which is how the caller's store stays as it was on any error.
  Store loaded;
  Reader(loaded, fileName).Parse(in);
  store.SwapModel(loaded);
}

void LoadStateLeavingTemplatesUnread(std::istream& in, Store& store, const std::string& fileName) {
  Store loaded;
  Reader reader(loaded, fileName);
  // Must come before Parse, which decides on its first chunk whether to keep the text.
  reader.LeaveTemplatesUnread();
  reader.Parse(in);
  store.SwapModel(loaded);
}

PropertySetData* ReadPropertySet(const UnreadSet& set, int key, Store& store) {
  // The set shares ownership of the file's text, so the text is still there however long after the
  // load the template is first used.
  const UnreadSet::Source& source = *set.source;
  // The template alone in a state of its own, on the state's second line.
  std::string part = "<host-state version=\"1\">\n";
  // Copies exactly the bytes from the template's start tag to the end of its end tag, as measured
  // during the first reading.
  part.append(source.text, set.begin, set.end - set.begin);
  part += "\n</host-state>\n";
  std::istringstream in(std::move(part));
  Store read;
  Reader reader(read, source.fileName);
  // Makes an error inside the template name the place in the real file and not in this small
  // state.
  reader.ReadPartAt(Position{set.line, set.column});
  // The template is the only element of the part, so Finish finds no entity in it; a property that
  // names one by a key other than 0 therefore fails here.
  reader.Parse(in);
  PropertySetData* from =
      read.templates.size() == 1 ? read.FindPropertySet(read.templates.begin()->second) : nullptr;
  if (!from) {
    throw StateFileError(source.fileName + ":" + std::to_string(set.line) + ":" +
                         std::to_string(set.column) + ": expected a template, found none");
  }
  // The key and the owner come from the first reading and the type names from this one. The set is
  // made only after the text has been read without error, so a failure adds nothing to `store`.
  PropertySetData& to = store.NewPropertySet(key, set.ownerKey, from->typeName, from->neutralName);
  to.properties = std::move(from->properties);
  return &to;
}

}  // namespace standin
