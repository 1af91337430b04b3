/*
 * Common ground of the radiation writers: buffered output, names a format can hold, warnings about
 * what a file changes or leaves out, and small unit and geometry helpers. RunWriter frames an
 * export: it empties the two sets of things already named, runs the body, and adds the place
 * reached to a failure. NameTableAsNumber and PrimitiveDimension warn once per export on the
 * strength of those sets, so they belong inside that body. Units go through the one shared
 * UnitsConverter, whose target system TargetSystemScope swaps and puts back.
 */
#include "radiation/writer/WriterText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "brenn_api/access/attributes/AttributeRecord.h"
#include "brenn_api/access/values/VornUnits.h"
#include "brenn_api/managers/csys/Csys.h"
#include "brenn_api/access/values/Table.h"
#include "brenn_api/lbc/manager/LbcManager.h"
#include "brenn_api/managers/elements/ElementIteratorColl.h"
#include "brenn_api/managers/materials/MaterialManager.h"
#include "brenn_api/managers/nodes/NodeManager.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "brenn_api/model/solution/Solution.h"
#include "foundation/core/Exception.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/core/StringTable.h"
#include "foundation/geometry/GeometryMath.h"
#include "foundation/services/ListedLabels.h"
#include "foundation/services/MessageList.h"
#include "foundation/units/UnitSystemTable.h"
#include "foundation/units/UnitsConverter.h"

namespace BrennVorn {

namespace {

// The operators flush as soon as this much is pending, and the buffer is 512 bytes larger. Between
// two calls fewer than 65536 bytes are therefore held, and the 16 or 64 bytes a number asks for
// always fit without a flush.
constexpr std::size_t kBlock = 1 << 16;
constexpr std::size_t kCleanNameLimit = 40;
constexpr int kCsysText = 2188;        // "CSYS"
constexpr int kNTrianglesText = 2224;  // "nTriangles"
constexpr int kMaxPolygonPoints = 20;

bool IsAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAsciiDigit(unsigned char c) { return c >= '0' && c <= '9'; }

}  // namespace

TextSink::TextSink(std::ostream& out, int precision)
    : out_(out), precision_(precision), buffer_(kBlock + 512, '\0') {}

// The result of this last flush is lost here; a caller that must know whether the file was written
// has to call Flush itself beforehand.
TextSink::~TextSink() { Flush(); }

// Gives room for size bytes at the write position but does not advance it: the caller adds to
// used_ what it really wrote. The pointer holds until the next Reserve, which may flush or
// reallocate. Growing after the flush loses nothing, since used_ is then 0.
char* TextSink::Reserve(std::size_t size) {
  if (used_ + size > buffer_.size()) {
    Flush();
    if (size > buffer_.size()) buffer_.resize(size);
  }
  return &buffer_[used_];
}

TextSink& TextSink::Write(const char* text, std::size_t size) {
  // A text of a block or more bypasses the buffer. What is pending must go out first, or the text
  // would overtake it in the file.
  if (size >= kBlock) {
    Flush();
    out_.write(text, static_cast<std::streamsize>(size));
    return *this;
  }
  std::memcpy(Reserve(size), text, size);
  used_ += size;
  if (used_ >= kBlock) Flush();
  return *this;
}

TextSink& TextSink::operator<<(const char* text) { return Write(text, std::strlen(text)); }

TextSink& TextSink::operator<<(char c) { return Write(&c, 1); }

TextSink& TextSink::operator<<(int value) {
  // Sixteen characters are ample for a 32-bit int, whose longest form, -2147483648, takes 11.
  char* start = Reserve(16);
  used_ += static_cast<std::size_t>(std::to_chars(start, start + 16, value).ptr - start);
  if (used_ >= kBlock) Flush();
  return *this;
}

TextSink& TextSink::operator<<(double value) {
  char* start = Reserve(64);
  // FormatWritten throws on nan or infinity before used_ moves, so no part of such a number enters
  // the output; the text buffered before it remains and is still written by a later flush.
  used_ += static_cast<std::size_t>(FormatWritten(start, value, precision_) - start);
  if (used_ >= kBlock) Flush();
  return *this;
}

// Returns the stream's state, which also reflects earlier failures as long as nobody clears them.
// The buffer counts as empty even when the write failed, so its bytes are not tried again.
bool TextSink::Flush() {
  if (used_ > 0) out_.write(buffer_.data(), static_cast<std::streamsize>(used_));
  used_ = 0;
  out_.flush();
  return static_cast<bool>(out_);
}

// Writes no terminator and returns the end, where callers that need a C string put the '\0'. The
// caller provides 48 characters, and the precision must be low enough for the number to fit,
// because the error code is not looked at. With precision 6, 1234567 becomes 1.23457e+06.
char* FormatG(char* out, double value, int precision) {
  // std::to_chars in the general form with a precision gives exactly what
  // printf's %.<p>g gives, without the locale and the stream machinery.
  return std::to_chars(out, out + 48, value, std::chars_format::general, precision).ptr;
}

// For numbers that go into a file; FormatG alone serves the log messages, where nan or inf may
// appear.
char* FormatWritten(char* out, double value, int precision) {
  if (!std::isfinite(value)) {
    throw Exception(std::string("a value is ") +
                    (std::isnan(value) ? "not a number (nan)" : value > 0 ? "inf" : "-inf") +
                    ", which the file cannot hold and no reader takes back");
  }
  return FormatG(out, value, precision);
}

// Drops what is not an ASCII letter, digit or '_', and digits too until a first letter or '_' was
// kept: "1-Panel 2" becomes "Panel2". The limit counts kept characters, and the suffix comes last,
// so a name that already fills the 40 loses the suffix altogether. The result can be empty.
std::string CleanName(const std::string& name, const std::string& suffix) {
  const std::string s = name + suffix;
  std::string kept;
  for (std::size_t i = 0; i < s.size() && kept.size() < kCleanNameLimit; ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const bool letter = IsAsciiLetter(c) || c == '_';
    if (letter || (!kept.empty() && IsAsciiDigit(c))) kept += static_cast<char>(c);
  }
  return kept;
}

// The fallback is returned as it is, without cleaning, so it must already suit the format.
// Different names can come out alike ("A b" and "Ab" both give "Ab"); keeping them apart is the
// work of UniqueNames.
std::string WrittenName(const std::string& name, const char* format, const char* kind,
                        const std::string& fallback) {
  const std::string cleaned = CleanName(name, "");
  if (cleaned == name) return cleaned;
  if (cleaned.empty()) {
    Brenn::LogWarning(FormatHostMessage(
        "Warning: the %s name \"%s\" holds nothing a %s name can; written as %s\n", kind,
        name.c_str(), format, fallback.c_str()));
    return fallback;
  }
  Brenn::LogWarning(FormatHostMessage(
      "Warning: the %s name \"%s\" is written as %s (a %s name holds at most %d letters, digits "
      "and '_', and no digit first)\n",
      kind, name.c_str(), cleaned.c_str(), format, static_cast<int>(kCleanNameLimit)));
  return cleaned;
}

// Clipping significant to maxLength lets Claim cut to this one length and respect both limits.
UniqueNames::UniqueNames(std::function<std::string(const std::string&)> key,
                         std::function<bool(const std::string&)> reserved, std::size_t maxLength,
                         std::size_t significant)
    : key_(std::move(key)),
      reserved_(std::move(reserved)),
      significant_(std::min(significant, maxLength)) {}

// Names are compared by their key, so two spellings with the same key count as one name. The
// reserved test gets the name itself and may be left empty.
bool UniqueNames::IsFree(const std::string& name) const {
  return taken_.count(Key(name)) == 0 && !(reserved_ && reserved_(name));
}

// A free name is given unchanged, even one longer than significant_. Otherwise it is cut so that
// the suffix ends within the significant characters: with 8 of them, a second "LongPanel" becomes
// "LongPa_2". If the suffix alone needs them all, nothing of the name remains.
std::string UniqueNames::Claim(const std::string& wanted, const char* kind, bool warn) {
  std::string given = wanted;
  if (!IsFree(given)) {
    // The counter is kept per key and starts at 2, so many claims of one name do not search from
    // the start again: "Panel" three times gives Panel, Panel_2 and Panel_3. A suffixed name taken
    // by someone else is stepped over.
    int& next = nextSuffix_.emplace(Key(wanted), 2).first->second;
    for (;; ++next) {
      const std::string suffix = "_" + std::to_string(next);
      const std::size_t room = significant_ > suffix.size() ? significant_ - suffix.size() : 0;
      given = wanted.substr(0, room) + suffix;
      if (IsFree(given)) break;
    }
    ++next;
  }
  if (warn && given != wanted) {
    Brenn::LogWarning(
        FormatHostMessage("Warning: the %s name %s is already in use; written as %s\n", kind,
                          wanted.c_str(), given.c_str()));
  }
  // The name given is recorded, not the one wanted, so a later object really called "Panel_2" has
  // to give way as well.
  taken_.insert(Key(given));
  return given;
}

std::string ExportPlace::Text() const {
  if (kind_ == nullptr) return "the start of the file";
  return std::string(kind_) + " " + name_;
}

namespace {

// The tables named as one number in the export that runs: its object and
// property. One export is written at a time, on the host's thread.
std::set<std::pair<std::string, std::string>> tablesNamed;
// The values named as held by no number in the export that runs.
std::set<std::pair<std::string, std::string>> unheldNamed;

}  // namespace

void NameTableAsNumber(const char* format, const char* kind, const std::string& name,
                       const char* property, double written) {
  // Keyed by object and property, so the same property of another object still gets its own
  // warning.
  if (!tablesNamed.emplace(std::string(kind) + " " + name, property).second) return;
  char number[48];
  *FormatG(number, written, 6) = '\0';
  Brenn::LogWarning("Warning: " +
                    TableAsNumberText(std::string(kind) + " " + name, property, format, number) +
                    "\n");
}

double PrimitiveDimension(const ElementIteratorColl& it, const char* property, const char* format) {
  const double value =
      HeldNumber(it, it.CollectorName(), property, format, "primitive", kUnsetDouble);
  // An unset marker must not reach the file as a dimension, so 0 takes its place, with one warning
  // per primitive and property in an export.
  if (!IsUnsetDouble(value)) return value;
  if (unheldNamed.emplace("primitive " + it.CollectorName(), property).second) {
    Brenn::LogWarning(
        FormatHostMessage("Warning: primitive %s: property %s holds no value; written as 0\n",
                          it.CollectorName().c_str(), property));
  }
  return 0.0;
}

// Tells whether leaving the value out loses anything. A table always counts, whatever number
// stands beside it; a plain 0 or an unset number does not.
bool UncarriedValue::Held() const { return table || (number != 0.0 && !IsUnsetDouble(number)); }

std::string UncarriedValue::Text() const {
  if (table) return "a table";
  char text[48];
  *FormatG(text, number, 6) = '\0';
  return text;
}

std::string UncarriedText(const char* what, const UncarriedValue& value) {
  if (value.table) return std::string(what) + " given as a table: it is not written";
  return std::string(what) + ": its " + value.Text() + " is not written";
}

// The place is taken by reference and its text read only in the handler, so the message names
// whatever the body had reached when it failed. The failure is logged and then thrown on as a new
// Exception with the longer text. Exceptions of other types pass through without a log entry.
int RunWriter(const char* format, const ExportPlace& place, const std::function<int()>& body) {
  // Emptied at the start rather than at the end, so that names left by an export that threw cannot
  // silence the warnings of the next one.
  tablesNamed.clear();
  unheldNamed.clear();
  try {
    return body();
  } catch (const Exception& error) {
    const std::string failure = FormatHostMessage("the %s export failed while writing %s: %s",
                                                  format, place.Text().c_str(), error.what());
    Brenn::LogError("Error: " + failure + "\n");
    throw Exception(failure);
  }
}

void LogPrimitivesNotWritten(int notWritten, int primitives) {
  if (notWritten <= 0) return;
  Brenn::LogWarning(
      FormatHostMessage("Warning: %d of %d primitives were not written\n", notWritten, primitives));
}

// Walks the caller's iterator to its end, so the caller cannot go on to read elements from it
// without a reset. At most 20 labels are collected, while the count covers them all, which lets
// ListedLabels know how many there are beyond the list.
long long NameElementsLeftOut(ElementIteratorColl& it, const char* format) {
  const std::string family = it.FamilyName();
  std::vector<int> labels;
  long long count = 0;
  for (; !it.Done(); ++it, ++count)
    if (labels.size() < 20) labels.push_back(it.Id());
  if (count == 0) return 0;
  Brenn::LogWarning(FormatHostMessage(
      "Warning: %lld %s element%s of collector %s %s not written: %s has no record for this "
      "element type (thin-shell and beam elements are written): %s\n",
      count, family.c_str(), count == 1 ? "" : "s", it.CollectorName().c_str(),
      count == 1 ? "is" : "are", format, ListedLabels(labels, count).c_str()));
  return count;
}

void LogElementsNotWritten(long long notWritten) {
  if (notWritten <= 0) return;
  Brenn::LogWarning(FormatHostMessage("Warning: %lld element%s of the mesh %s not written\n",
                                      notWritten, notWritten == 1 ? "" : "s",
                                      notWritten == 1 ? "was" : "were"));
}

// Does nothing without an active solution or its manager. Entries are gathered first and logged by
// group, so a thousand loads of one type give one warning rather than a thousand.
void NameLoadsLeftOut(FeModel& fe, const char* format) {
  if (!fe.HasActiveSolution()) return;
  LbcManager* manager = fe.GetSolution()->GetLbcManager();
  if (manager == nullptr) return;
  // By kind and type, in the order of their first entry.
  std::vector<std::pair<std::pair<int, std::string>, ListedItems>> kinds;
  for (LbcIterator it(manager); it.Index() < manager->Size(); ++it) {
    const std::pair<int, std::string> key(it.Kind(), it.cardName());
    // A linear search in a vector, because a map would order the groups by key and lose the order
    // of their first entries.
    auto found = std::find_if(kinds.begin(), kinds.end(),
                              [&key](const auto& kind) { return kind.first == key; });
    if (found == kinds.end()) found = kinds.insert(kinds.end(), {key, ListedItems()});
    found->second.Add(it.Name());
  }
  static const char* const kKindWords[] = {"load", "constraint", "simulation object"};
  for (const auto& [key, items] : kinds) {
    // Kinds 0, 1 and 2 index the words; the range check keeps any other kind from reading past the
    // array.
    const char* word = key.first >= 0 && key.first < 3 ? kKindWords[key.first] : "object";
    const long long count = items.Total();
    Brenn::LogWarning(FormatHostMessage(
        "Warning: %lld %s %s%s of the solution %s not written: %s has no record for loads, "
        "boundary conditions or temperatures: %s\n",
        count, key.second.c_str(), word, count == 1 ? "" : "s", count == 1 ? "is" : "are",
        format, items.Text().c_str()));
  }
  // The solution's own initial temperature, held apart from its loads.
  const Solution& solution = *fe.GetSolution();
  const char* const kInitial = "Initial Temperature Value";
  if (!solution.PropExists(kInitial)) return;
  // Read and said in the host's units, whatever system the writer writes in.
  const int host = Brenn::UnitsConverter::Get().GetSourceSystem();
  const TargetSystemScope hostUnits(host);
  // A table is asked for first: the number's read would hide it.
  const bool table = GivesTable(solution, kInitial);
  const double initial = solution.GetD(kInitial, kUnsetDouble);
  // With a table the number may well be unset, so only the lack of both means there is nothing to
  // report.
  if (IsUnsetDouble(initial) && !table) return;
  const char* scale = Brenn::UnitSystemTable::TemperatureUnit(
      Brenn::UnitSystemTable::Get(host >= 0 ? host : 0));
  char value[48];
  *FormatG(value, initial, 6) = '\0';
  const std::string held =
      table ? std::string("a table") : std::string(value) + " " + (scale != nullptr ? scale : "");
  Brenn::LogWarning(FormatHostMessage(
      "Warning: the initial temperature of the solution (%s) is not written: %s has no "
      "record for loads, boundary conditions or temperatures\n",
      held.c_str(), format));
}

void LogNothingToWrite(const char* format) {
  Brenn::LogError(FormatHostMessage(
      "Error: the model holds nothing %s can write (no radiation primitive, thin-shell or beam "
      "element); no file is written\n",
      format));
}

void NameElementsAsPrimitives(const std::string& collector, const std::string& family,
                              long long written, const std::string& as,
                              const std::string& first) {
  // A collector that had no element written gets no message, so callers need not check first.
  if (written == 0) return;
  Brenn::LogWarning(FormatHostMessage(
      "Warning: collector %s: its %lld %s elements are written as %s (the first %s); they read "
      "back as primitives, not elements\n",
      collector.c_str(), written, family.c_str(), as.c_str(), first.c_str()));
}

namespace {

// The file holds primitives, not elements: each is named after its element.
constexpr const char* kNamedByElementId = ", named Elem_ and the element's id";

}  // namespace

void NameFacetsAsPrimitives(const std::string& collector, const std::string& family,
                            long long written, int corners, const char* keyword, int first) {
  // Any corner count other than 3 is worded as "four". The first name is built from the element
  // id, 17 giving "Elem_17", the pattern that IsElementRecordName recognizes.
  NameElementsAsPrimitives(collector, family, written,
                           std::string(keyword) + " primitives through their first " +
                               (corners == 3 ? "three" : "four") + " nodes" + kNamedByElementId,
                           "Elem_" + std::to_string(first));
}

void NameBeamsAsCylinders(const std::string& collector, const std::string& family,
                          long long written, const char* keyword, double radius, int first) {
  // The radius is shown as passed and without a unit, so it should be the number that goes into
  // the file.
  char text[48];
  *FormatG(text, radius, 6) = '\0';
  NameElementsAsPrimitives(collector, family, written,
                           std::string(keyword) + " primitives of radius " + text +
                               " around their first two nodes" + kNamedByElementId,
                           "Elem_" + std::to_string(first));
}

void LogNotCarried(const char* format, const char* kind, const std::string& name,
                   const std::string& what) {
  Brenn::LogWarning(FormatHostMessage("Warning: %s %s: %s does not carry %s\n", kind, name.c_str(),
                                      format, what.c_str()));
}

namespace {

// The points of a material value given as a table, in the order of their
// temperatures.
std::vector<TablePoint> SortedMaterialTable(const MaterialIterator& it, const char* name) {
  std::vector<TablePoint> points = it.GetMaterialTable(name);
  // MaterialNumber relies on this order when it takes the first and last points as the ends of the
  // range. The sort is stable, so points at one temperature, such as a step, keep the order in
  // which the host gave them.
  std::stable_sort(points.begin(), points.end(),
                   [](const TablePoint& a, const TablePoint& b) { return a.x < b.x; });
  return points;
}

}  // namespace

// Returns false, with value untouched, when the property is missing, of another kind than number
// (1) or table (2), or a table without points. A table is reduced to its value at the reference
// temperature. The factor and unit serve the warning alone: value is returned without the factor,
// which the caller still has to apply.
bool MaterialNumber(const MaterialIterator& it, const char* name, const char* format,
                    double& value, double factor, const char* unit) {
  if (!it.PropExists(name)) return false;
  const int kind = it.GetPropertyKind(name);
  if (kind == 1) {
    value = it.GetD(name);
    return true;
  }
  if (kind != 2) return false;
  const std::vector<TablePoint> points = SortedMaterialTable(it, name);
  if (points.empty()) {
    Brenn::LogWarning(FormatHostMessage(
        "Warning: material %s: its %s is a table without points; %s is written without it\n",
        it.Name().c_str(), name, format));
    return false;
  }
  // The table's temperatures are on the host's scale, as the host gives them.
  constexpr int kTemperatureQuantity = 3;
  constexpr double kReferenceCelsius = 20.0;
  const Brenn::UnitsConverter& units = Brenn::UnitsConverter::Get();
  const int host = units.GetSourceSystem();
  // The reference is in degrees Celsius, whatever scale an export set system 0 to.
  const Brenn::RelativeTemperatureScope celsius(0, true);
  // The reference has to be on the scale of the table's x values before it is looked up: on a host
  // in Fahrenheit, 20 becomes 68. A negative host system means none is known, and 20 is then used
  // as it is.
  const double reference =
      host >= 0 ? units.ConvertBetween(kTemperatureQuantity, kReferenceCelsius, 0, host)
                : kReferenceCelsius;
  const char* scale = Brenn::UnitSystemTable::TemperatureUnit(
      Brenn::UnitSystemTable::Get(host >= 0 ? host : 0));
  value = Table::Interpolate(points, reference);
  char written[48];
  *FormatG(written, value * factor, 6) = '\0';
  char at[48];
  *FormatG(at, reference, 6) = '\0';
  // The ends themselves are inside the range, so a table that starts exactly at the reference is
  // not called extrapolated.
  const char* beyond = reference < points.front().x  ? ", extrapolated below its first point"
                       : reference > points.back().x ? ", extrapolated above its last point"
                                                     : "";
  const std::string inUnit = unit != nullptr ? std::string(" ") + unit : std::string();
  Brenn::LogWarning(FormatHostMessage(
      "Warning: material %s: %s does not carry a %s given as a table; written as %s%s, its value "
      "at the reference temperature %s %s%s\n",
      it.Name().c_str(), format, name, written, inUnit.c_str(), at, scale != nullptr ? scale : "",
      beyond));
  return true;
}

// An empty result stands for a missing property, one that is no table, and a table without points
// alike. Only the temperatures are converted here, not the values beside them. Sorting before the
// conversion is enough, since changing between temperature scales keeps the order. Without a known
// host system the temperatures stay as given.
std::vector<TablePoint> MaterialTableInCelsius(const MaterialIterator& it, const char* name) {
  if (!it.PropExists(name) || it.GetPropertyKind(name) != 2) return {};
  std::vector<TablePoint> points = SortedMaterialTable(it, name);
  constexpr int kTemperatureQuantity = 3;
  const Brenn::UnitsConverter& units = Brenn::UnitsConverter::Get();
  const int host = units.GetSourceSystem();
  const Brenn::RelativeTemperatureScope celsius(0, true);
  if (host >= 0)
    for (TablePoint& point : points)
      point.x = units.ConvertBetween(kTemperatureQuantity, point.x, host, 0);
  return points;
}

// The old system is saved in the initializer, before the body changes it. A negative system
// changes nothing, so an unknown host system can be passed straight in. Scopes must end in the
// reverse of their order of creation, as local variables do, or the wrong system is left set.
TargetSystemScope::TargetSystemScope(int system)
    : saved_(Brenn::UnitsConverter::Get().GetTargetSystem()) {
  if (system >= 0) Brenn::UnitsConverter::Get().SetTargetSystem(system);
}

TargetSystemScope::~TargetSystemScope() { Brenn::UnitsConverter::Get().SetTargetSystem(saved_); }

// True for "Elem_" followed by an integer with an optional minus: "Elem_12" and "Elem_-3" pass,
// while "Elem_", "Elem_-" and "Elem_1a" do not.
bool IsElementRecordName(const std::string& name) {
  if (name.compare(0, 5, "Elem_") != 0) return false;
  std::size_t i = 5;
  if (i < name.size() && name[i] == '-') ++i;
  if (i == name.size()) return false;
  for (; i < name.size(); ++i)
    if (!IsAsciiDigit(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

// On false csysId keeps its old value, so the caller must look at the result before using it.
bool PrimitiveCsys(const ElementIteratorColl& it, int& csysId) {
  const char* csysName = stSF::Get(kCsysText).c_str();
  // A primitive whose attribute is left without a coordinate system lies in
  // the global one: read as a boolean, the attribute tells whether one is
  // assigned. Any other fault of the attribute is reported.
  if (!it.PropExists(csysName) || !it.GetB(csysName)) return false;
  csysId = it.GetCS(csysName);
  return true;
}

// The point count is the triangle count plus 3, and a count below 1 means a plain triangle: 0
// gives 3, 1 gives 4 and 17 gives the full 20. With 18 the result is 0, which tells the caller to
// skip the primitive. The sum in the warning is made in long long because a huge count plus 3
// would overflow an int.
int PolygonPointCount(const ElementIteratorColl& it) {
  const int triangles = it.GetI(stSF::Get(kNTrianglesText).c_str());
  if (triangles < 1) return 3;
  if (triangles > kMaxPolygonPoints - 3) {
    Brenn::LogWarning(FormatHostMessage(
        "Warning: primitive %s is not written: the polygon has %lld points, more than the %d a "
        "primitive holds\n",
        it.CollectorName().c_str(), static_cast<long long>(triangles) + 3, kMaxPolygonPoints));
    return 0;
  }
  return triangles + 3;
}

// The point with the given y on the ray from the origin at angle (in radians) to the x axis, so x
// is y / tan(angle): y 1 at 45 degrees gives (1, 1, height). Where the sine is nearly 0 that
// quotient would blow up, and the corner is put on the z axis instead.
Brenn::CVector PrismBaseCorner(double y, double angle, double height) {
  if (Brenn::NearlyEqual(std::sin(angle), 0, true)) return Brenn::CVector(0, 0, height);
  return Brenn::CVector(y / std::tan(angle), y, height);
}

// The angle from start to end about the axis, after removing the part of both that runs along it,
// so points at different heights compare properly. The axis is normalized first, because the
// projection holds only for a unit vector. A signed angle of -90 becomes 270; an angle of 0 stays
// 0 and is not read as a full turn.
double SweepDegrees(const Brenn::CVector& start, const Brenn::CVector& end,
                    const Brenn::CVector& axis) {
  Brenn::CVector n = axis;
  n.Normalize();
  const auto across = [&n](const Brenn::CVector& v) {
    const double along = v.Dot(n);
    return Brenn::CVector(v.X() - along * n.X(), v.Y() - along * n.Y(), v.Z() - along * n.Z());
  };
  double sweep = Brenn::RadToDeg(across(start).SignedAngle(across(end), n));
  if (sweep < 0) sweep += 360;
  return sweep;
}

Brenn::Transform3x4 CsysPlacement(const Csys& csys, double loadFactor) {
  Brenn::Transform3x4 t;
  if (!csys.HasGeometry()) return t;
  double o[3] = {csys.Origin()[0], csys.Origin()[1], csys.Origin()[2]};
  if (csys.VornCsys()) {
    csys.VornCsys()->GetOrigin(o);
    for (double& v : o) v = Brenn::UnitsConverter::Get().Convert(VornUnits::kLength, v);
  } else {
    for (double& v : o) v *= loadFactor;
  }
  t.SetTranslation(o[0], o[1], o[2]);
  const std::vector<double>* axes[] = {&csys.XAxis(), &csys.YAxis(), &csys.ZAxis()};
  bool finite = std::isfinite(o[0]) && std::isfinite(o[1]) && std::isfinite(o[2]);
  for (int i = 0; i < 3; ++i) {
    const std::vector<double>& axis = *axes[i];
    t.SetColumn(i, axis[0], axis[1], axis[2]);
    finite = finite && std::isfinite(axis[0]) && std::isfinite(axis[1]) && std::isfinite(axis[2]);
  }
  // A placement that is no number would be written as one, or (compared
  // with 0) dropped without a word.
  if (!finite)
    throw Exception(FormatHostMessage(
        "the coordinate system %d places it at a value that is not a number (its origin or an "
        "axis is inf or nan), which the file cannot hold and no reader takes back",
        csys.Label()));
  return t;
}

void ScaledNodeCoords(FeModel& fe, int nodeId, double factor, double xyz[3]) {
  fe.GetNodeManager()->Get(nodeId).Coords(xyz);
  for (int i = 0; i < 3; ++i) xyz[i] *= factor;
}

// Fills ids with all the element's nodes, but the ends are the first two. An id of 0 counts as no
// node and is stopped before the node manager is asked for it. On false a and b are left as they
// were.
bool BeamEnds(FeModel& fe, const ElementIteratorColl& it, double factor, std::vector<int>& ids,
              double a[3], double b[3]) {
  it.NodeIds(ids);
  if (ids.size() < 2 || ids[0] == 0 || ids[1] == 0) {
    Brenn::LogWarning(FormatHostMessage(
        "Warning: element %d has fewer than 2 nodes and is not exported\n", it.Id()));
    return false;
  }
  ScaledNodeCoords(fe, ids[0], factor, a);
  ScaledNodeCoords(fe, ids[1], factor, b);
  return true;
}

}  // namespace BrennVorn
