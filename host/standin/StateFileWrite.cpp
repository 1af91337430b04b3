// Writing the state file (the format is described in StateFile.h).
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "host/standin/StateFile.h"
#include "host/standin/StateFileNames.h"
#include "host/standin/Store.h"

namespace standin {

namespace {

using Trel::Caeapi::EADRecord;
using Trel::Caeapi::UnitDimensions;

// The one escape of texts and attribute values. Tab, line feed and carriage
// return become character references, so that attribute normalisation and
// line-end handling of a reader give them back unchanged; every other byte
// that is no ASCII character takes its file form (StateFileNames.h), so every
// text the host holds is saved and reads back with the same bytes.
void Escape(std::string& out, const std::string& text) {
  for (const char ch : text) {
    // Taken as unsigned, a byte above 0x7F is a number from 0x80 to 0xFF even where char is
    // signed, which is the range that the default branch tests and that AppendStateChar is handed.
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\t':
        out += "&#9;";
        break;
      case '\n':
        out += "&#10;";
        break;
      case '\r':
        out += "&#13;";
        break;
      default:
        // Tab, line feed and carriage return never get here, so the lower bound catches the
        // remaining control characters. The text is handled byte by byte: a UTF-8 character of two
        // bytes leads to two calls of AppendStateChar.
        if (c < 0x20 || c >= 0x80) {
          AppendStateChar(out, c);
        } else {
          out += ch;
        }
    }
  }
}

// XML elements written with two blanks of indent per level; an element is
// closed with "/>" when it got no children.
class XmlOut {
 public:
  // The stream is held by reference and has to outlive this object. Output collects in the buffer
  // and there is no flush on destruction, so the user must call Flush after the last End.
  explicit XmlOut(std::ostream& out) : out_(out) {}

  // Leaves the start tag without its ">" so that attributes can follow. The name is kept as a
  // pointer until End writes the closing tag, so it must stay valid that long; string literals do.
  void Start(const char* name) {
    // The order matters: the parent's ">" and line end must be in the buffer before this element's
    // blanks, and Indent must run before the push, so that it counts only the ancestors.
    OpenParent();
    Indent();
    buffer_ += '<';
    buffer_ += name;
    open_.push_back({name, true});
  }
  // Closes the innermost open element. Each call must match an earlier Start, because back() on an
  // empty stack is undefined.
  void End() {
    const Open top = open_.back();
    // Popped before Indent runs, so the closing tag gets the same indent as its start tag: an
    // element with one ancestor has two blanks before both.
    open_.pop_back();
    if (top.startTagOpen) {
      buffer_ += "/>\n";
    } else {
      Indent();
      buffer_ += "</";
      buffer_ += top.name;
      buffer_ += ">\n";
    }
    // The size is tested only here, so the buffer can grow past the limit while text or number
    // elements are added, and it goes out at the next End.
    if (buffer_.size() > kFlushSize) Flush();
  }
  // <name>text</name>
  void TextElement(const char* name, const std::string& text) {
    // The element is complete after this call and is never put on the stack, so it can take no
    // attributes or children. An empty text gives a start tag and an end tag, not the "/>" form.
    OpenParent();
    Indent();
    buffer_ += '<';
    buffer_ += name;
    buffer_ += '>';
    Escape(buffer_, text);
    buffer_ += "</";
    buffer_ += name;
    buffer_ += ">\n";
  }
  void NumbersElement(const char* name, const double* values, std::size_t count) {
    // Like TextElement, this writes a whole element on one line; numbers need no escaping, so they
    // go to the buffer directly.
    OpenParent();
    Indent();
    buffer_ += '<';
    buffer_ += name;
    buffer_ += '>';
    AppendNumbers(values, count);
    buffer_ += "</";
    buffer_ += name;
    buffer_ += ">\n";
  }

  // Attributes go straight to the end of the buffer, so they are valid only between Start and the
  // first child or text element of the same element. Nothing checks this; a later call would put
  // the attribute text after the child.
  void Attr(const char* name, const std::string& value) {
    AttrStart(name);
    Escape(buffer_, value);
    buffer_ += '"';
  }
  // The value must not be null, since a std::string is built from it.
  void Attr(const char* name, const char* value) { Attr(name, std::string(value)); }
  // A bool or a plain enum value promotes to int and lands here. A long would be ambiguous between
  // the int and double overloads, so such a value needs a cast at the call.
  void Attr(const char* name, int value) {
    AttrStart(name);
    buffer_ += std::to_string(value);
    buffer_ += '"';
  }
  void Attr(const char* name, double value) {
    AttrStart(name);
    AppendNumber(value);
    buffer_ += '"';
  }
  // Writes "0" as well as "1", for values that should be visible in the file either way; Flag
  // leaves the attribute out when the value is false.
  void Bool(const char* name, bool on) { Attr(name, on ? 1 : 0); }
  // name="1" only when on.
  void Flag(const char* name, bool on) {
    if (on) Attr(name, 1);
  }
  void NonZero(const char* name, int value) {
    if (value != 0) Attr(name, value);
  }
  void NonZero(const char* name, double value) {
    // Negative zero compares equal to 0, so the sign bit is tested too; otherwise -0.0 would be
    // dropped and its sign lost. NaN differs from 0 and is written.
    if (value != 0 || std::signbit(value)) Attr(name, value);
  }
  void NonEmpty(const char* name, const std::string& value) {
    if (!value.empty()) Attr(name, value);
  }
  // Space-separated lists, written only when not empty.
  void Ints(const char* name, const std::vector<int>& values) {
    Ints(name, values.data(), values.size());
  }
  void Ints(const char* name, const int* values, std::size_t count) {
    // The return comes before AttrStart, so an empty list leaves no attribute at all. The values
    // 3, 0 and 5 give name="3 0 5"; zeros inside a list are kept.
    if (count == 0) return;
    AttrStart(name);
    for (std::size_t i = 0; i < count; ++i) {
      if (i != 0) buffer_ += ' ';
      buffer_ += std::to_string(values[i]);
    }
    buffer_ += '"';
  }
  void Numbers(const char* name, const std::vector<double>& values) {
    Numbers(name, values.data(), values.size());
  }
  void Numbers(const char* name, const double* values, std::size_t count) {
    if (count == 0) return;
    AttrStart(name);
    AppendNumbers(values, count);
    buffer_ += '"';
  }
  // Three values, written unless all are 0.
  void Triple(const char* name, const double* values) {
    // The values stand or fall together: 0, 0 and 2 are written as "0 0 2", so a value's place
    // tells which of the three it is. The sign bits are tested for the same reason as in NonZero.
    if (values[0] != 0 || values[1] != 0 || values[2] != 0 || std::signbit(values[0]) ||
        std::signbit(values[1]) || std::signbit(values[2])) {
      Numbers(name, values, 3);
    }
  }
  void Dims(const char* name, const UnitDimensions& unit) {
    // This order of the seven exponents is part of the file format and is repeated for "cell-dims"
    // in Property; the two must stay the same. A unit with length 1 and time -1 gives "-1 1 0 0 0
    // 0 0".
    const int exponents[7] = {unit.time,     unit.length, unit.mass,  unit.temperature,
                              unit.absolute, unit.angle,  unit.charge};
    Ints(name, exponents, 7);
  }

  void Flush() {
    // This hands the bytes to the stream without flushing the stream itself. Clearing the buffer
    // afterwards keeps the bytes from going out twice.
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    buffer_.clear();
  }

 private:
  static constexpr std::size_t kFlushSize = 1 << 16;
  // One element whose End is still to come. startTagOpen is true while the ">" of its start tag
  // has not been written, that is, until its first child.
  struct Open {
    const char* name;
    bool startTagOpen;
  };

  // Only the first child finds the flag set and writes the ">"; later children leave the parent
  // alone. For the root element the stack is empty and there is nothing to do.
  void OpenParent() {
    if (!open_.empty() && open_.back().startTagOpen) {
      buffer_ += ">\n";
      open_.back().startTagOpen = false;
    }
  }
  // The depth is the number of open elements: inside "services", which sits in "host-state", an
  // "env" element gets four blanks.
  void Indent() { buffer_.append(2 * open_.size(), ' '); }
  void AttrStart(const char* name) {
    buffer_ += ' ';
    buffer_ += name;
    buffer_ += "=\"";
  }
  // %.17g in the C locale's form, whatever the process locale is.
  void AppendNumber(double value) {
    // The longest result has 24 characters: a sign, 17 digits, a point, "e", the exponent's sign
    // and three exponent digits. It fits, so the error code of to_chars needs no test.
    char text[40];
    // 17 significant digits are enough to get the identical double back on reading. The price is
    // longer text for some values: 0.1 becomes 0.10000000000000001, while 2 stays "2".
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, 17);
    buffer_.append(text, result.ptr);
  }
  void AppendNumbers(const double* values, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      if (i != 0) buffer_ += ' ';
      AppendNumber(values[i]);
    }
  }

  std::ostream& out_;
  std::string buffer_;
  // The open elements, outermost first; the last one receives attributes and children.
  std::vector<Open> open_;
};

// Walks the store once and writes it as one XML tree. Entities are nested under the part that
// lists them, and the shared set written_ keeps an entity or property set from appearing again
// further down. An object serves for one Write only, because written_ is never cleared.
class Writer {
 public:
  Writer(const Store& store, std::ostream& out) : store_(store), x_(out) {}

  // The order of the steps decides where things end up. Parts come first and claim the entities
  // and sets they hold; Unlisted, the tables and the last loop then write what is left. Run
  // earlier, those would claim entries that belong inside a part.
  void Write() {
    x_.Start("host-state");
    x_.Attr("version", 1);
    x_.Attr("next-key", store_.NextKey());
    Services();
    Catalogues();
    for (const auto& [key, fem] : store_.fems) Fem(fem);
    for (const auto& [key, sim] : store_.sims) Sim(sim);
    Unlisted();
    // Table marks its set through OwnSet, so the loop below does not write the same set again.
    for (int key : store_.standaloneTables) Table(key);
    // Sets that no entity above holds (made by views for objects of their own).
    for (const auto& [key, set] : store_.propertySets) {
      // What is left is written with owner, type and neutral name in full, as there is no
      // enclosing entity to derive them from. For that reason Properties is called directly and
      // not through OwnSet. No mark is needed, since this loop meets each key once and is the last
      // to look at written_.
      if (written_.count(key) != 0) continue;
      x_.Start("property-set");
      x_.Attr("key", key);
      x_.Attr("owner", set->ownerKey);
      x_.Attr("type", set->typeName);
      x_.Attr("neutral", set->neutralName);
      Properties(*set);
      x_.End();
    }
    x_.End();
    // End writes out only a buffer above the size limit, so the remainder, which for a small store
    // is the whole file, goes out here.
    x_.Flush();
  }

 private:
  void Services() {
    const ServicesState& services = store_.services;
    x_.Start("services");
    x_.Bool("english-units", services.englishUnits);
    x_.Attr("version", services.version);
    for (const auto& [name, value] : services.environment) {
      x_.Start("env");
      x_.Attr("name", name);
      x_.Attr("value", value);
      x_.End();
    }
    for (const auto& [from, to] : services.translations) {
      x_.Start("translation");
      x_.Attr("from", from);
      x_.Attr("to", to);
      x_.End();
    }
    for (const auto& [name, value] : services.customerDefaults) {
      x_.Start("customer-default");
      x_.Attr("name", name);
      x_.Bool("value", value);
      x_.End();
    }
    // Closed before the entries below, so "pdm" and "command" are children of the root and not of
    // "services".
    x_.End();
    for (const auto& [name, entry] : store_.pdm) {
      x_.Start("pdm");
      x_.Attr("name", name);
      x_.Attr("local", entry.local);
      for (const auto& [extension, file] : entry.related) {
        x_.Start("related");
        x_.Attr("ext", extension);
        x_.Attr("file", file);
        x_.End();
      }
      x_.End();
    }
    // Without command attributes the element is left out, not written empty.
    if (!store_.commandAttributes.empty()) {
      x_.Start("command");
      for (const auto& [name, attribute] : store_.commandAttributes) {
        x_.Start("attr");
        x_.Attr("name", name);
        // Only the field that the kind selects is saved. Its "value" is written even when it is
        // empty, 0 or false.
        switch (attribute.kind) {
          case AttributeKind::Text:
            x_.Attr("kind", "text");
            x_.Attr("value", attribute.text);
            break;
          case AttributeKind::Integer:
            x_.Attr("kind", "int");
            x_.Attr("value", attribute.integer);
            break;
          case AttributeKind::Bool:
            x_.Attr("kind", "bool");
            x_.Bool("value", attribute.flag);
            break;
        }
        x_.End();
      }
      x_.End();
    }
  }

  // Runs before the parts are written, so a template is the first to claim its property set.
  void Catalogues() {
    for (const auto& [neutral, type] : store_.solutionTypes) {
      x_.Start("solution-type");
      x_.Attr("neutral", neutral);
      x_.Attr("type", type);
      x_.End();
    }
    for (const auto& type : store_.laminateTypes) {
      x_.Start("laminate-type");
      x_.Attr("type", type);
      x_.End();
    }
    for (const auto& [keyword, names] : store_.lbcTypes) {
      x_.Start("lbc-type");
      x_.Attr("keyword", keyword);
      x_.Attr("card", names.first);
      x_.Attr("type", names.second);
      x_.End();
    }
    for (const auto& [familyType, key] : store_.templates) {
      x_.Start("template");
      x_.Attr("family", familyType.first);
      x_.Attr("type", familyType.second);
      x_.Attr("key", key);
      // Membership in these two key sets is saved as attributes of the template. They must come
      // before OwnSet, whose property elements end the start tag.
      if (store_.celsiusTemplates.count(key) != 0) x_.Attr("temperatures", "celsius");
      if (store_.metricTemplates.count(key) != 0) x_.Attr("units", "metric");
      // A template's set is expected to have owner 0 and the template's type as both type name and
      // neutral name; only deviations from that show up in the file.
      OwnSet(key, 0, familyType.second, familyType.second);
      x_.End();
    }
  }

  // ---- property sets ----

  // The set-* attributes of a set that differ from what its creation gives
  // (owner, type, neutral name), or no-set="1" when the owner has none; then
  // its properties. Call after the owner's own attributes.
  void OwnSet(int key, int owner, const std::string& type, const std::string& neutral) {
    // Key 0 means that there is no set, so the store is not asked for it.
    const PropertySetData* set = key != 0 ? store_.FindPropertySet(key) : nullptr;
    // A set that was already written counts as absent here too, so its properties appear only once
    // in the file, under the first element that claimed it.
    if (!set || written_.count(key) != 0) {
      x_.Flag("no-set", true);
      return;
    }
    // Marked so that another owner, Table or the last loop of Write does not write this set a
    // second time.
    written_.insert(key);
    // A missing attribute stands for the value the caller passed in. The arguments at each call
    // site are therefore part of the file format: changing one changes what files without the
    // attribute mean.
    if (set->ownerKey != owner) x_.Attr("set-owner", set->ownerKey);
    if (set->typeName != type) x_.Attr("set-type", set->typeName);
    if (set->neutralName != neutral) x_.Attr("set-neutral", set->neutralName);
    Properties(*set);
  }

  // A second table of an entity: <name key=...> with its properties.
  void SecondSet(const char* name, int key, int owner, const std::string& type,
                 const std::string& neutral) {
    // These are the conditions under which OwnSet would write no-set="1". Testing them before
    // Start avoids an element without content, so OwnSet finds a set to write here.
    if (key == 0 || !store_.FindPropertySet(key) || written_.count(key) != 0) return;
    x_.Start(name);
    x_.Attr("key", key);
    OwnSet(key, owner, type, neutral);
    x_.End();
  }

  void Properties(const PropertySetData& set) {
    // The set's own order is kept.
    for (const auto& property : set.properties) Property(*property);
  }

  // Most fields are written only when they differ from a default, so that a plain property stays
  // short. All attributes must be written before the "item" and "inherited" children at the end.
  void Property(const PropertyData& p) {
    x_.Start("property");
    x_.Attr("name", p.name);
    x_.NonEmpty("neutral", p.neutralName);
    x_.Attr("kind", ValueKindName(p.kind));
    x_.Flag("unset", p.unset);
    x_.Flag("at-default", p.atDefault);
    x_.Flag("specified", p.specified);
    x_.Flag("expression", p.expression);
    x_.NonZero("table", p.tableKey);
    // One factor other than 1 brings all three into the file, so that place tells them apart: 1, 2
    // and 1 give factors="1 2 1".
    if (p.Factor(0) != 1 || p.Factor(1) != 1 || p.Factor(2) != 1) {
      const double factors[3] = {p.Factor(0), p.Factor(1), p.Factor(2)};
      x_.Numbers("factors", factors, 3);
    }
    static const char* const kDimsNames[3] = {"dims", "dims-2", "dims-3"};
    for (int i = 0; i < 3; ++i) {
      // Each unit is tested by itself, so "dims-2" can appear without "dims".
      if (!IsDimensionless(p.Unit(i))) x_.Dims(kDimsNames[i], p.Unit(i));
    }
    // The kind's own scalar is "value", always written; the other payload
    // fields under their own names when they are not what a fresh property has.
    const PropertyScalar scalar = ScalarOf(p.kind);
    switch (scalar) {
      case PropertyScalar::Flag:
        x_.Bool("value", p.flag);
        break;
      case PropertyScalar::Integer:
        x_.Attr("value", p.integer);
        break;
      case PropertyScalar::Number:
        x_.Attr("value", p.number);
        break;
      case PropertyScalar::Text:
        x_.Attr("value", p.Text());
        break;
      case PropertyScalar::None:
        break;
    }
    // The guards here and below skip the field already saved as "value". A property of an integer
    // kind that also holds the number 2.5 gets its integer as "value" and, beside it,
    // number="2.5".
    if (scalar != PropertyScalar::Flag) x_.Flag("flag", p.flag);
    x_.Flag("flag2", p.flag2);
    if (scalar != PropertyScalar::Integer) x_.NonZero("integer", p.integer);
    x_.NonZero("orientation-kind", p.orientationKind);
    if (scalar != PropertyScalar::Number) x_.NonZero("number", p.number);
    if (scalar != PropertyScalar::Text) x_.NonEmpty("text", p.Text());
    x_.Numbers("values", p.numbers);
    x_.Ints("ints", p.Integers());
    // One reference goes into "ref", several go into "refs". An SsmoArray uses "refs" even for a
    // single entry, so the attribute name alone shows that it is a list.
    if (p.refs.size() == 1 && p.kind != ValueKind::SsmoArray) {
      x_.Attr("ref", p.refs[0].key);
    } else if (!p.refs.empty()) {
      std::vector<int> keys;
      for (const EntityRef& ref : p.refs) keys.push_back(ref.key);
      x_.Ints("refs", keys);
    }
    // The date 1900, 1, 1 is the default and is left out; if one part differs, all three are
    // written. The time below works the same way with four zeros.
    if (p.Date()[0] != 1900 || p.Date()[1] != 1 || p.Date()[2] != 1) x_.Ints("date", p.Date(), 3);
    if (p.Time()[0] != 0 || p.Time()[1] != 0 || p.Time()[2] != 0 || p.Time()[3] != 0) {
      x_.Ints("time", p.Time(), 4);
    }
    x_.NonZero("rows", p.rows);
    x_.NonZero("columns", p.columns);
    x_.Numbers("cells", p.Cells());
    if (!p.CellUnits().empty()) {
      // The units are laid end to end, seven numbers each, in the order used by XmlOut::Dims; two
      // units give 14 numbers. There is no separator between units, so the fixed group length is
      // what tells them apart.
      std::vector<int> exponents;
      for (const UnitDimensions& u : p.CellUnits()) {
        exponents.insert(exponents.end(),
                         {u.time, u.length, u.mass, u.temperature, u.absolute, u.angle, u.charge});
      }
      x_.Ints("cell-dims", exponents);
    }
    // Each string has an element of its own, which keeps strings with blanks whole and also
    // records empty ones.
    for (const std::string& item : p.Strings()) x_.TextElement("item", item);
    for (const auto& [element, inherited] : p.Inherited()) {
      x_.Start("inherited");
      x_.Attr("element", element);
      x_.NonZero("material", inherited.materialKey);
      x_.NonZero("csys", inherited.csysKey);
      x_.Flag("material-flag", inherited.materialFlag);
      x_.Flag("csys-flag", inherited.csysFlag);
      x_.End();
    }
    x_.End();
  }

  // ---- parts ----

  // Writes `key` of `entities` with `write` unless it was written before
  // (an entity sits in one list only).
  template <class Data, class WriteOne>
  void Listed(const std::vector<int>& keys, const std::map<int, Data>& entities, WriteOne write) {
    // The part's list gives the order. The elements land inside the part's open element, so the
    // writers are called with false and leave out the part key.
    for (int key : keys) {
      const auto found = entities.find(key);
      // A key without an entity is skipped before it is marked. The tag matters because an entity
      // and its own property set often share a key: material 12 is marked as -12, so when Material
      // calls OwnSet, set 12 still counts as not written.
      if (found == entities.end() || !written_.insert(EntityTag(key)).second) continue;
      (this->*write)(found->second, false);
    }
  }
  // Entities of a family that no part lists, at the top with their part key.
  template <class Data, class WriteOne>
  void Rest(const std::map<int, Data>& entities, WriteOne write) {
    for (const auto& [key, data] : entities) {
      // Entities claimed by a part were marked in Listed and are passed over; the others follow in
      // key order.
      if (written_.insert(EntityTag(key)).second) (this->*write)(data, true);
    }
  }
  // Entity keys and set keys share `written_`: entities are tagged negative.
  static int EntityTag(int key) { return -key; }

  void Fem(const FemData& fem) {
    x_.Start("fem");
    x_.Attr("key", fem.key);
    x_.Attr("file", fem.file);
    x_.Attr("solver", fem.solver);
    x_.Attr("analysis", fem.analysis);
    x_.NonEmpty("geometry", fem.geometryFile);
    x_.Flag("update-pending", fem.updatePending);
    x_.Flag("label-conflicts", fem.labelConflicts);
    // Unit kind 1 is the default for a reader, so a value of 0 is written here, unlike with
    // NonZero.
    if (fem.unitKind != 1) x_.Attr("unit-kind", fem.unitKind);
    x_.NonZero("fields-mode", fem.fieldsMode);
    x_.NonZero("group-start", fem.groupStartNumber);
    x_.Flag("work", store_.workFemKey == fem.key);
    // The attributes of the part must all be written before this point, because the first listed
    // entity ends the start tag.
    Listed(fem.csys, store_.csys, &Writer::Csys);
    Listed(fem.variables, store_.variables, &Writer::Variable);
    Listed(fem.fieldTables, store_.fieldTables, &Writer::FieldTable);
    Listed(fem.materials, store_.materials, &Writer::Material);
    Listed(fem.physicals, store_.physicals, &Writer::Physical);
    Listed(fem.sections, store_.sections, &Writer::Section);
    Listed(fem.ssmos, store_.ssmos, &Writer::Ssmo);
    Listed(fem.groups, store_.groups, &Writer::Group);
    Listed(fem.nodeCollectors, store_.nodeCollectors, &Writer::NodeCollector);
    Listed(fem.meshCollectors, store_.meshCollectors, &Writer::MeshCollector);
    Listed(fem.meshMatings, store_.meshMatings, &Writer::MeshMating);
    // The element is needed only when there is an error count or at least one element entry.
    if (fem.layup.errors != 0 || !fem.layup.csysByElement.empty()) {
      x_.Start("layup");
      x_.NonZero("errors", fem.layup.errors);
      for (const auto& [element, csys] : fem.layup.csysByElement) {
        x_.Start("layup-csys");
        x_.Attr("element", element);
        x_.Attr("csys", csys);
        x_.End();
      }
      x_.End();
    }
    x_.End();
  }

  // The fems are written before the sims, so an entity that both list stays under its fem and is
  // skipped here.
  void Sim(const SimData& sim) {
    x_.Start("sim");
    x_.Attr("key", sim.key);
    x_.Attr("file", sim.file);
    x_.Attr("fem", sim.femKey);
    x_.NonZero("fields-mode", sim.fieldsMode);
    x_.Flag("work", store_.workSimKey == sim.key);
    Listed(sim.variables, store_.variables, &Writer::Variable);
    Listed(sim.fieldTables, store_.fieldTables, &Writer::FieldTable);
    Listed(sim.materials, store_.materials, &Writer::Material);
    Listed(sim.physicals, store_.physicals, &Writer::Physical);
    Listed(sim.ssmos, store_.ssmos, &Writer::Ssmo);
    Listed(sim.regions, store_.regions, &Writer::Region);
    Listed(sim.dofSets, store_.dofSets, &Writer::DofSet);
    Listed(sim.lbcs, store_.lbcs, &Writer::Lbc);
    // Solutions have a loop of their own because their writer takes the active state, which only
    // the sim knows, where the writers used with Listed take the unlisted flag. Unknown keys are
    // skipped in the same way.
    for (int key : sim.solutions) {
      const auto found = store_.solutions.find(key);
      if (found != store_.solutions.end()) Solution(found->second, sim.activeSolutionKey == key);
    }
    x_.End();
  }

  // Must run after all parts, since only then does written_ tell which entities no part holds. The
  // families named here are those whose writers use the unlisted flag to add the part key.
  void Unlisted() {
    Rest(store_.variables, &Writer::Variable);
    Rest(store_.fieldTables, &Writer::FieldTable);
    Rest(store_.materials, &Writer::Material);
    Rest(store_.physicals, &Writer::Physical);
    Rest(store_.sections, &Writer::Section);
    Rest(store_.ssmos, &Writer::Ssmo);
    Rest(store_.groups, &Writer::Group);
    Rest(store_.regions, &Writer::Region);
    Rest(store_.dofSets, &Writer::DofSet);
    Rest(store_.lbcs, &Writer::Lbc);
  }

  void Table(int key) {
    const PropertySetData* set = store_.FindPropertySet(key);
    if (!set || written_.count(key) != 0) return;
    x_.Start("table");
    x_.Attr("key", key);
    x_.Attr("type", set->typeName);
    x_.Attr("neutral", set->neutralName);
    // The set's own type and neutral name are passed as the expected ones, so OwnSet can add only
    // "set-owner", and that only when the owner is not the table itself.
    OwnSet(key, key, set->typeName, set->neutralName);
    x_.End();
  }

  // ---- entities (unlisted ones carry their part key) ----

  void Part(bool unlisted, int partKey) {
    // Inside a part the nesting already shows where the entity belongs; at the top the key is
    // needed, unless it is 0.
    if (unlisted) x_.NonZero("part", partKey);
  }

  void Csys(const CsysData& c, bool /*unlisted*/) {
    x_.Start("csys");
    x_.Attr("key", c.key);
    x_.Attr("label", c.label);
    x_.Attr("type", c.type);
    // Written even when all values are 0, unlike the vectors that go through Triple.
    x_.Numbers("origin", c.origin, 3);
    x_.Numbers("x", c.x, 3);
    x_.Numbers("y", c.y, 3);
    x_.Numbers("z", c.z, 3);
    x_.End();
  }

  void Variable(const VariableData& v, bool unlisted) {
    x_.Start("variable");
    x_.Attr("key", v.key);
    Part(unlisted, v.partKey);
    x_.Attr("name", v.name);
    x_.Attr("unit", v.unitName);
    x_.Flag("dependent", v.dependent);
    x_.NonZero("mode", v.mode);
    x_.End();
  }

  // Rows hold the independent values, then the dependent ones; the columns
  // name their variables by key, with the variable's name and unit for the
  // reader of the file.
  void FieldTable(const FieldTableData& t, bool unlisted) {
    x_.Start("field-table");
    x_.Attr("key", t.key);
    Part(unlisted, t.partKey);
    x_.Attr("name", t.name);
    for (int variable : t.independent) Column("independent", variable);
    for (int variable : t.dependent) Column("dependent", variable);
    const std::size_t width = static_cast<std::size_t>(t.Width());
    const std::size_t count = t.values.size();
    // With no columns, all values go into a single row. If there are no values either, the step is
    // 0, but the loop does not start, so it cannot run forever.
    const std::size_t step = width == 0 ? count : width;
    for (std::size_t first = 0; first < count; first += step) {
      // The minimum keeps the last row inside the data when the count is no multiple of the width:
      // 7 values at width 3 give rows of 3, 3 and 1.
      x_.NumbersElement("row", t.values.data() + first, std::min(step, count - first));
    }
    x_.End();
  }

  void Column(const char* name, int variable) {
    x_.Start(name);
    x_.Attr("ref", variable);
    // A key that is not in the store still gets its column with "ref", so the number of columns
    // matches the table; only name and unit are missing.
    const auto found = store_.variables.find(variable);
    if (found != store_.variables.end()) {
      x_.Attr("name", found->second.name);
      x_.Attr("unit", found->second.unitName);
    }
    x_.End();
  }

  void Material(const MaterialData& m, bool unlisted) {
    x_.Start("material");
    x_.Attr("key", m.key);
    Part(unlisted, m.partKey);
    x_.Attr("label", m.label);
    x_.Attr("name", m.name);
    x_.Attr("class", m.className);
    x_.NonEmpty("category", m.category);
    x_.Flag("flag", m.flag);
    // The set is looked up under the material's own key, and the class name serves as both
    // expected type and expected neutral name. Several of the entities below follow the same
    // pattern.
    OwnSet(m.key, m.key, m.className, m.className);
    x_.End();
  }

  void Plies(const std::vector<PlyData>& plies) {
    for (const PlyData& ply : plies) {
      x_.Start("ply");
      x_.NonZero("material", ply.materialKey);
      // Angle, thickness and number are written even when 0; only a missing material is left out.
      x_.Attr("angle", ply.angle);
      x_.Attr("thickness", ply.thickness);
      x_.Attr("number", ply.plyNumber);
      x_.End();
    }
  }

  // The type needs its namespace here, because inside the class the plain name finds this method.
  void NameLists(const standin::NameLists& lists) {
    for (const auto& [kindList, names] : lists) {
      x_.Start("name-list");
      x_.Attr("kind", kindList.first);
      x_.Attr("list", kindList.second);
      for (const std::string& name : names) x_.TextElement("name", name);
      x_.End();
    }
  }

  void Physical(const PhysicalData& p, bool unlisted) {
    x_.Start("physical");
    x_.Attr("key", p.key);
    Part(unlisted, p.partKey);
    x_.Attr("label", p.label);
    x_.Attr("name", p.name);
    x_.Attr("class", p.className);
    // Saved in the negative, so the usual loaded state takes no space and a missing attribute
    // means loaded.
    x_.Flag("not-loaded", !p.loaded);
    x_.Flag("laminate", p.laminate);
    x_.Flag("inherited", p.inherited);
    x_.Flag("zoned", p.zoned);
    // OwnSet comes first because it can still add attributes to "physical", while SecondSet starts
    // child elements. Should a second key be the same as the entity's key, the set is already
    // marked and no second table is written.
    OwnSet(p.key, p.key, p.className, p.className);
    SecondSet("laminate-table", p.laminateSetKey, p.key, p.className, p.className);
    SecondSet("detail-table", p.detailSetKey, p.key, p.className, p.className);
    Plies(p.plies);
    NameLists(p.nameLists);
    for (int key : p.zones) {
      const auto found = store_.zones.find(key);
      if (found == store_.zones.end()) continue;
      const ZoneData& zone = found->second;
      x_.Start("zone");
      x_.Attr("key", zone.key);
      x_.NonZero("stacking", zone.stackingRecipe);
      x_.NonZero("reference-plane", zone.referencePlaneLocation);
      x_.NonZero("bottom-fiber", zone.bottomFiberDistance);
      x_.Ints("elements", zone.elements);
      // The set has the zone's key, but its expected type is the class of the physical that holds
      // the zone.
      OwnSet(zone.key, zone.key, p.className, p.className);
      Plies(zone.plies);
      NameLists(zone.nameLists);
      x_.End();
    }
    x_.End();
  }

  void Section(const SectionData& s, bool unlisted) {
    x_.Start("section");
    x_.Attr("key", s.key);
    // The fem's key goes into the same "part" attribute as other entities' part keys.
    Part(unlisted, s.femKey);
    x_.Attr("name", s.name);
    x_.Attr("type", s.typeName);
    x_.Flag("between", s.between);
    x_.NonZero("fore", s.foreKey);
    x_.NonZero("aft", s.aftKey);
    x_.NonZero("fraction", s.fraction);
    OwnSet(s.key, s.key, s.typeName, s.typeName);
    x_.End();
  }

  void Ssmo(const SsmoData& o, bool unlisted) {
    x_.Start("ssmo");
    x_.Attr("key", o.key);
    Part(unlisted, o.partKey);
    x_.Attr("label", o.label);
    x_.Attr("name", o.name);
    x_.Attr("type", o.typeName);
    x_.NonZero("kind", o.kind);
    x_.NonZero("solution", o.solutionKey);
    x_.Flag("not-loaded", !o.loaded);
    OwnSet(o.key, o.key, o.typeName, o.typeName);
    x_.End();
  }

  void Group(const GroupData& g, bool unlisted) {
    x_.Start("group");
    x_.Attr("key", g.key);
    Part(unlisted, g.femKey);
    x_.Attr("label", g.label);
    // A missing "id" means that it equals the label: label 5 with id 5 writes only label="5".
    // Region and DofSet do the same.
    if (g.id != g.label) x_.Attr("id", g.id);
    x_.Attr("name", g.name);
    x_.NonZero("type-code", g.typeCode);
    // The first list of each pair has the plain name and the second ends in "-1"; empty lists are
    // left out.
    x_.Ints("nodes", g.nodes[0]);
    x_.Ints("nodes-1", g.nodes[1]);
    x_.Ints("elements", g.elements[0]);
    x_.Ints("elements-1", g.elements[1]);
    x_.End();
  }

  void TargetSets(const std::vector<TargetSetData>& sets) {
    for (const TargetSetData& set : sets) {
      // Written even when both lists are empty, so the number and order of the sets are kept.
      x_.Start("target-set");
      x_.Attr("kind", set.kind);
      x_.Ints("ids", set.ids);
      x_.Ints("second", set.second);
      x_.End();
    }
  }

  void Region(const RegionData& r, bool unlisted) {
    x_.Start("region");
    x_.Attr("key", r.key);
    Part(unlisted, r.simKey);
    x_.Attr("label", r.label);
    if (r.id != r.label) x_.Attr("id", r.id);
    x_.Attr("name", r.name);
    x_.Attr("type", r.typeName);
    OwnSet(r.key, r.key, r.typeName, r.typeName);
    TargetSets(r.targetSets);
    x_.End();
  }

  void DofSet(const DofSetData& d, bool unlisted) {
    x_.Start("dof-set");
    x_.Attr("key", d.key);
    Part(unlisted, d.simKey);
    x_.Attr("label", d.label);
    if (d.id != d.label) x_.Attr("id", d.id);
    x_.Attr("name", d.name);
    x_.Ints("nodes", d.nodes);
    x_.Ints("masks", d.masks);
    x_.End();
  }

  void Lbc(const LbcData& l, bool unlisted) {
    x_.Start("lbc");
    x_.Attr("key", l.key);
    Part(unlisted, l.simKey);
    x_.Attr("name", l.name);
    x_.Attr("neutral", l.neutralName);
    x_.Attr("card", l.cardName);
    x_.Attr("type", l.typeName);
    x_.Triple("location", l.location.data());
    x_.Flag("not-fully-meshed", !l.fullyMeshed);
    x_.Flag("sets-not-meshed", !l.targetSetsMeshed);
    x_.Flag("computes-distribution", l.computesDistribution);
    // Unlike most entities, a load has separate type and neutral names, and both are handed on as
    // the expected values of its set.
    OwnSet(l.key, l.key, l.typeName, l.neutralName);
    TargetSets(l.targetSets);
    // The element itself records that a distribution is present, so it is written even with no
    // quantities and no locations.
    if (l.distribution.present) {
      x_.Start("distribution");
      for (const std::string& name : l.distribution.propertyNames) x_.TextElement("quantity", name);
      for (const LbcLocationData& at : l.distribution.locations) {
        x_.Start("location");
        x_.Attr("type", at.type);
        x_.Attr("id", at.id);
        x_.NonZero("sub-id", at.subId);
        x_.Numbers("values", at.values);
        // The keys are left out when all are 0 and there is one for each value. With three values,
        // the keys 0, 0, 0 write nothing and 0, 7, 0 write "0 7 0"; two zeros are also written,
        // because their count differs.
        bool anyTable = false;
        for (int table : at.tableKeys) anyTable = anyTable || table != 0;
        if (anyTable || at.tableKeys.size() != at.values.size()) x_.Ints("tables", at.tableKeys);
        x_.Triple("coordinates", at.coordinates.data());
        x_.Triple("direction", at.direction.data());
        x_.NonZero("csys", at.csysKey);
        // Index 1 is the default, so an index of 0 does appear in the file.
        if (at.targetSetIndex != 1) x_.Attr("set", at.targetSetIndex);
        x_.NonZero("aux", at.auxIndex);
        x_.End();
      }
      x_.End();
    }
    x_.End();
  }

  void LbcGroups(const std::array<std::vector<int>, 3>& groups) {
    // The kind counts from 1 and the array from 0, so groups[1] is written with kind="2". Empty
    // groups are skipped, which is why each group has to carry its kind.
    for (int kind = 1; kind <= 3; ++kind) {
      const std::vector<int>& lbcs = groups[static_cast<std::size_t>(kind - 1)];
      if (lbcs.empty()) continue;
      x_.Start("group");
      x_.Attr("kind", kind);
      x_.Ints("lbcs", lbcs);
      x_.End();
    }
  }

  void Solution(const SolutionData& s, bool active) {
    x_.Start("solution");
    x_.Attr("key", s.key);
    x_.Attr("name", s.name);
    x_.Attr("solver", s.solver);
    x_.Attr("analysis", s.analysis);
    x_.Attr("type", s.typeName);
    x_.Attr("neutral", s.neutralName);
    x_.Flag("active", active);
    x_.Flag("finished", s.finished);
    // A set counts as the solution's own only when it has the solution's key. Otherwise 0 is
    // passed, which writes no-set="1"; a set under another key is then left for another owner or
    // for the last loop of Write. Steps follow the same rule.
    OwnSet(s.propertiesKey == s.key ? s.key : 0, s.key, s.typeName, s.neutralName);
    SecondSet("solver-parameters", s.solverParametersKey, s.key, s.typeName, s.neutralName);
    LbcGroups(s.lbcGroups);
    for (int key : s.steps) {
      const auto found = store_.steps.find(key);
      if (found == store_.steps.end()) continue;
      const StepData& step = found->second;
      x_.Start("step");
      x_.Attr("key", step.key);
      x_.Attr("name", step.name);
      x_.Attr("neutral", step.neutralName);
      // A step holds its own active state, while that of a solution is worked out by Sim from the
      // active solution's key.
      x_.Flag("active", step.active);
      OwnSet(step.propertiesKey == step.key ? step.key : 0, step.key, step.neutralName,
             step.neutralName);
      LbcGroups(step.lbcGroups);
      x_.End();
    }
    x_.End();
  }

  // ---- mesh ----

  void NodeCollector(const NodeCollectorData& n, bool /*unlisted*/) {
    x_.Start("node-collector");
    x_.Attr("key", n.key);
    x_.NonZero("default-displacement", n.defaultDisplacement);
    x_.NonZero("default-reference", n.defaultReference);
    for (std::size_t i = 0; i < n.nodes.size(); ++i) {
      const Trel::Caeapi::NodeRecord& node = n.nodes[i];
      x_.Start("node");
      x_.Attr("id", node.id);
      const double xyz[3] = {node.x, node.y, node.z};
      x_.Numbers("xyz", xyz, 3);
      // The two lists may be shorter than the list of nodes. A node past their end gets no
      // attribute, just like one with the value 0.
      if (i < n.displacement.size()) x_.NonZero("dcs", n.displacement[i]);
      if (i < n.reference.size()) x_.NonZero("rcs", n.reference[i]);
      x_.End();
    }
    x_.End();
  }

  void MeshCollector(const MeshCollectorData& m, bool /*unlisted*/) {
    x_.Start("mesh-collector");
    x_.Attr("key", m.key);
    x_.Attr("name", m.name);
    x_.Attr("kind", m.kind);
    // Has to come before the element collectors, which are children and end the start tag.
    OwnSet(m.key, m.key, m.kind, m.kind);
    for (int key : m.elementCollectors) {
      const auto found = store_.elementCollectors.find(key);
      if (found != store_.elementCollectors.end()) ElementCollector(found->second);
    }
    x_.End();
  }

  void ElementCollector(const ElementCollectorData& c) {
    x_.Start("element-collector");
    x_.Attr("key", c.key);
    x_.Attr("name", c.name);
    x_.Attr("family", c.family);
    x_.Attr("recipe", c.recipe);
    x_.Attr("type", c.typeName);
    x_.Attr("max-nodes", c.maxNodes);
    x_.Bool("export", c.exported);
    x_.Bool("active", c.active);
    x_.Flag("reference", c.reference);
    x_.NonEmpty("reference-name", c.referenceName);
    if (!c.subset.empty()) {
      // Copied because Ints reads its values from a vector or a plain array.
      std::vector<int> subset(c.subset.begin(), c.subset.end());
      x_.Ints("subset", subset);
    }
    OwnSet(c.key, c.key, c.family, c.family);
    SecondSet("reference-table", c.referenceSetKey, c.key, c.referenceName, c.referenceName);
    for (int i = 0; i < c.NumElements(); ++i) {
      x_.Start("element");
      x_.Attr("id", c.ids[static_cast<std::size_t>(i)]);
      // Every element takes a fixed number of slots in the flat node list, of which only those in
      // use are written. With 8 slots, element 2 starts at index 16, and a node count of 4 gives
      // the entries 16 to 19. The index is widened before the multiplication so that a large mesh
      // does not overflow int.
      x_.Ints("nodes", c.nodes.data() + static_cast<std::size_t>(i) * c.slots,
              static_cast<std::size_t>(c.NodeCount(i)));
      // The map is searched by the element's position in the collector, not by its id, and holds
      // entries only for some positions.
      const auto ead = c.ead.find(i);
      if (ead != c.ead.end()) Ead(ead->second);
      x_.End();
    }
    for (const auto& [kind, entries] : c.thicknessMaps) {
      x_.Start("thickness-map");
      x_.Attr("kind", kind);
      for (const ThicknessEntry& entry : entries) {
        x_.Start("entry");
        x_.Attr("a", entry.a);
        x_.Attr("b", entry.b);
        x_.Attr("value", entry.value);
        x_.End();
      }
      x_.End();
    }
    for (const auto& [kind, entries] : c.orientationMaps) {
      x_.Start("orientation-map");
      x_.Attr("kind", kind);
      for (const OrientationEntry& entry : entries) {
        x_.Start("entry");
        x_.Attr("element", entry.element);
        // The flag decides, not the value, so an angle of 0 stays distinct from no angle.
        if (entry.hasAngle) x_.Attr("angle", entry.angle);
        x_.NonZero("csys", entry.csysKey);
        x_.End();
      }
      x_.End();
    }
    if (c.beam.present) {
      x_.Start("beam");
      x_.Flag("tapered", c.beam.tapered);
      for (const SectionRefData& section : c.beam.sections) {
        x_.Start("section-ref");
        x_.Flag("tapered", section.tapered);
        // An end that is not there is left out; one that is there has its three vectors written in
        // full, even when they are 0.
        if (section.hasFore) SectionEnd("fore", section.fore);
        if (section.hasAft) SectionEnd("aft", section.aft);
        x_.End();
      }
      x_.End();
    }
    Constraints(c.constraints);
    x_.End();
  }

  void SectionEnd(const char* name, const SectionEndData& end) {
    x_.Start(name);
    x_.NonZero("section", end.sectionKey);
    x_.Numbers("a", end.a, 3);
    x_.Numbers("b", end.b, 3);
    x_.Numbers("c", end.c, 3);
    x_.End();
  }

  void Constraints(const ConstraintCollData& c) {
    // Element collectors and mesh matings both call this without a test of their own, so the case
    // of no constraints is settled here.
    if (!c.present) return;
    x_.Start("constraints");
    x_.Attr("mating-kind", c.matingKind);
    x_.Ints("side-types", c.sideTypes, 2);
    for (const ConstraintData& constraint : c.constraints) {
      x_.Start("constraint");
      x_.Attr("key-id", constraint.keyId);
      x_.Attr("constant", constraint.constant);
      x_.Ints("nodes", constraint.nodes);
      x_.Numbers("coefficients", constraint.coefficients);
      x_.End();
    }
    x_.End();
  }

  // Each field whose flag bit is set, under its own name.
  void Ead(const EADRecord& r) {
    x_.Start("ead");
    // The fields go through Attr and Numbers, which do not drop zeros. A mass of 0 with its bit
    // set is written, and the presence of the attribute is what records the bit.
    const auto on = [&](std::uint32_t bit) { return (r.flags & bit) != 0; };
    if (on(EADRecord::kMass)) x_.Attr("mass", r.mass);
    if (on(EADRecord::kMaterialOrientationCsys))
      x_.Attr("material-csys", r.materialOrientationCsys);
    if (on(EADRecord::kMaterialOrientationAngle)) {
      x_.Attr("material-angle", r.materialOrientationAngle);
    }
    if (on(EADRecord::kTranslationalSpringStiffness)) {
      x_.Attr("translational-spring", r.translationalSpringStiffness);
    }
    if (on(EADRecord::kRotationalSpringStiffness)) {
      x_.Attr("rotational-spring", r.rotationalSpringStiffness);
    }
    if (on(EADRecord::kSectionDirection)) x_.Numbers("section-direction", r.sectionDirection, 3);
    if (on(EADRecord::kThicknesses)) x_.Numbers("thicknesses", r.thicknesses, 4);
    if (on(EADRecord::kEndAPinFlags)) x_.Attr("end-a-pins", r.endAPinFlags);
    if (on(EADRecord::kEndBPinFlags)) x_.Attr("end-b-pins", r.endBPinFlags);
    if (on(EADRecord::kEndAOffsets)) x_.Numbers("end-a-offsets", r.endAOffsets, 3);
    if (on(EADRecord::kEndBOffsets)) x_.Numbers("end-b-offsets", r.endBOffsets, 3);
    if (on(EADRecord::kSectionOrientationNode)) x_.Attr("section-node", r.sectionOrientationNode);
    if (on(EADRecord::kShellOffset)) x_.Attr("shell-offset", r.shellOffset);
    if (on(EADRecord::kElementOrientationVector)) {
      x_.Numbers("element-vector", r.elementOrientationVector, 3);
    }
    if (on(EADRecord::kElementOrientationCsys)) x_.Attr("element-csys", r.elementOrientationCsys);
    if (on(EADRecord::kElementOrientationNode)) x_.Attr("element-node", r.elementOrientationNode);
    // The cast selects the int overload of Attr, so the value is written as a number.
    if (on(EADRecord::kElementIsHorizontal))
      x_.Attr("horizontal", static_cast<int>(r.elementIsHorizontal));
    x_.End();
  }

  void MeshMating(const MeshMatingData& m, bool /*unlisted*/) {
    x_.Start("mesh-mating");
    x_.Attr("key", m.key);
    x_.Attr("name", m.name);
    Constraints(m.constraints);
    x_.End();
  }

  // Held by reference and only read; the store must stay unchanged while Write runs, since its
  // maps are being iterated.
  const Store& store_;
  XmlOut x_;
  // Keys of the property sets written (positive) and of the entities written
  // (negative, EntityTag).
  std::set<int> written_;
};

}  // namespace

// Each call uses a new Writer and so starts with an empty written_. Write ends with a flush of its
// buffer, so the stream has been handed everything on return; a failed write shows in the state of
// the stream, which is for the caller to test.
void SaveState(const Store& store, std::ostream& out) { Writer(store, out).Write(); }

}  // namespace standin
