#include "tss/reader/TssPrimitive.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <utility>

#include "foundation/core/Exception.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/jexutl/UnvLines.h"
#include "foundation/services/ReaderDiagnostics.h"
#include "tss/reader/KeywordParser.h"
#include "tss/reader/Placement.h"

namespace Brenn {

namespace {

// A record's three translation or rotation slots, held compactly. A record's
// own steps are never nested, so their level is always 0.
struct PackedSlots {
  double value[3] = {0.0, 0.0, 0.0};
  int8_t kind[3] = {0, 0, 0};
  int8_t axis[3] = {0, 0, 0};

  PlacementSlots Unpack() const {
    PlacementSlots slots{};
    for (std::size_t i = 0; i < 3; ++i) slots[i] = PlacementStep{kind[i], axis[i], value[i], 0};
    return slots;
  }
  void Pack(const PlacementSlots& slots) {
    for (std::size_t i = 0; i < 3; ++i) {
      value[i] = slots[i].value;
      kind[i] = static_cast<int8_t>(slots[i].kind);
      axis[i] = static_cast<int8_t>(slots[i].axis);
    }
  }
};

// The values that few records give; allocated with the first of them, so that
// the common record carries one pointer for all of them.
struct Extras {
  // All parameters of a record that has more than fit in place.
  std::vector<double> params;
  std::string color;
  std::vector<int32_t> nodeIds;
  std::vector<double> betaBoundaries;
  std::vector<double> gammaBoundaries;
  std::vector<double> thetaBoundaries;
  int32_t iconductor = 0;
  int32_t initialId = 0;
  InitialTemperature initialTemperature;
  // The line of each boundary list's first keyword (beta, gamma, theta).
  int32_t boundaryLines[3] = {0, 0, 0};
  // A polygon's count of points as its "n=" line gives it (-1 without one),
  // and that line.
  int32_t declaredPoints = -1;
  int32_t declaredPointsLine = 0;
  // The number of each point (p1 is 1), kept once a point comes out of its
  // place in the list: a later number before an earlier one, or a number given
  // again. Empty while the points came as p1, p2, p3, ... in order.
  std::vector<uint8_t> pointNumbers;
};

const Extras& NoExtras() {
  static const Extras none;
  return none;
}

// Owns a record's Extras; copying copies them.
class ExtrasPtr {
 public:
  ExtrasPtr() = default;
  ExtrasPtr(const ExtrasPtr& other)
      : extras_(other.extras_ ? std::make_unique<Extras>(*other.extras_) : nullptr) {}
  ExtrasPtr& operator=(const ExtrasPtr& other) {
    if (this != &other)
      extras_ = other.extras_ ? std::make_unique<Extras>(*other.extras_) : nullptr;
    return *this;
  }
  ExtrasPtr(ExtrasPtr&&) noexcept = default;
  ExtrasPtr& operator=(ExtrasPtr&&) noexcept = default;
  ~ExtrasPtr() = default;

  const Extras& Get() const { return extras_ ? *extras_ : NoExtras(); }
  Extras& Make() {
    if (!extras_) extras_ = std::make_unique<Extras>();
    return *extras_;
  }
  bool Present() const { return extras_ != nullptr; }

 private:
  std::unique_ptr<Extras> extras_;
};

// The material and optical names of a record. Records next to each other
// mostly name the same ones, so equal names are held once and shared.
struct SurfaceNames {
  std::string material;
  std::array<std::string, 2> optics;  // top, bottom
  uint8_t opticsCount = 0;

  bool operator==(const SurfaceNames& other) const {
    return opticsCount == other.opticsCount && material == other.material && optics == other.optics;
  }
};

const SurfaceNames& NoNames() {
  static const SurfaceNames none;
  return none;
}

// The names of the record whose lines are being applied, edited in a buffer
// and shared once the lines are done (see tssPrimitive::ProcessLines).
struct NamesEdit {
  SurfaceNames names;
  bool editing = false;
  // The names last shared: the next record that names the same takes them.
  std::shared_ptr<const SurfaceNames> last;
};

NamesEdit& CurrentNamesEdit() {
  static thread_local NamesEdit edit;
  return edit;
}

const AssemblyContext& NoAssembly() {
  static const AssemblyContext none;
  return none;
}

}  // namespace

// A record's values. A geometry file holds many records, so what every record
// has is kept small and what few records have lives in Extras.
struct tssPrimitive::Impl {
  // Every primitive kind has at most six parameters.
  static constexpr std::size_t kParamsInPlace = 6;
  struct Data {
    double height = 0.0;
    double thickness = 0.0;
    // The parameters, while they fit here; see paramsMoved.
    double params[kParamsInPlace] = {};
    std::vector<CPoint> points;
    PackedSlots rotations;
    PackedSlots translations;
    int32_t opticsIds[2] = {0, 0};
    int32_t opticsIdCount = 0;
    int32_t nbeta = 1;
    int32_t ngamma = 1;
    int32_t ntheta = 1;
    // The line that gave each count (nbeta, ngamma, ntheta); 0 when none did.
    int32_t countLines[3] = {0, 0, 0};
    int32_t active = kActiveBoth;
    int32_t sides = kSidesSingle;
    int32_t units = kUnitsMeters;
    uint8_t paramCount = 0;
    // The parameters are in Extras: there were more than fit in place.
    bool paramsMoved = false;
  };

  Data data;
  // Null while the record names no material and no optics.
  std::shared_ptr<const SurfaceNames> names;
  std::string name;
  double unitsFactor = 1.0;
  // Shared by every record of one assembly; null outside assemblies.
  std::shared_ptr<const AssemblyContext> assembly;
  ExtrasPtr extras;
  int32_t line = 0;
  int32_t id = 0;
  int32_t type = 0;
  bool noBoundaries = true;
  // A mesh count or the units were refused: the record is not made into a
  // primitive.
  bool refused = false;
  bool unitsGiven = false;
  bool thicknessGiven = false;
  bool activeGiven = false;

  const AssemblyContext& Assembly() const { return assembly ? *assembly : NoAssembly(); }
  const SurfaceNames& Names() const { return names ? *names : NoNames(); }
  // The names to change while the lines are applied.
  SurfaceNames& EditNames() {
    NamesEdit& edit = CurrentNamesEdit();
    if (!edit.editing) {
      edit.names = Names();
      edit.editing = true;
    }
    return edit.names;
  }
  // Takes the edited names, shared with the last record that had the same.
  void FinishNames() {
    NamesEdit& edit = CurrentNamesEdit();
    if (!edit.editing) return;
    edit.editing = false;
    if (edit.names == Names()) return;
    if (edit.last == nullptr || !(*edit.last == edit.names))
      edit.last = std::make_shared<const SurfaceNames>(edit.names);
    names = edit.last;
  }
  Extras& More() { return extras.Make(); }

  static const std::vector<KeywordHandler<Impl, std::string_view>>& Table();
  static const Parser& LineParser();
};

namespace {

using Impl = tssPrimitive::Impl;

bool AfterEquals(std::string_view text, std::string_view& value) {
  return ValueAfterEquals(text, value);
}

// Every token of the value after '=', in order.
template <class Add>
void ForEachValue(std::string_view text, Add add) {
  std::string_view value;
  if (!AfterEquals(text, value)) return;
  TokenCursor tokens(value);
  for (std::string_view token = tokens.Next(kTssValueDelimiterSet); !token.empty();
       token = tokens.Next(kTssValueDelimiterSet))
    add(token);
}

// The record's lists live as long as the model: they grow once per keyword
// rather than value by value, from values gathered in a buffer reused from
// call to call.
const std::vector<double>& GatherReals(std::string_view text) {
  static thread_local std::vector<double> values;
  values.clear();
  ForEachValue(text, [](std::string_view t) { values.push_back(EvalReal(t)); });
  return values;
}

void AppendReals(std::string_view text, std::vector<double>& out) {
  const std::vector<double>& values = GatherReals(text);
  if (out.empty()) out.reserve(values.size());
  out.insert(out.end(), values.begin(), values.end());
}

void ReadReal(std::string_view text, double& out) { ReadOneValue(text, out); }

void ReadInt(std::string_view text, int32_t& out) {
  std::string_view value;
  if (AfterEquals(text, value)) out = EvalIntToken(value, kTssValueDelimiterSet);
}

// The text without blanks at either end.
std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::string_view();
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The text without its double quotes, in a buffer reused from call to call.
std::string_view WithoutQuotes(std::string_view text) {
  static thread_local std::string clean;
  clean.resize(text.size());
  std::size_t kept = 0;
  for (const char c : text)
    if (c != '"') clean[kept++] = c;
  clean.resize(kept);
  return clean;
}

void OnActive(Impl& r, std::string_view text) {
  std::string_view v;
  if (!AfterEquals(text, v)) return;
  r.activeGiven = true;
  // The word, in any case, without quotes and blanks around it.
  std::string word(Trimmed(WithoutQuotes(v)));
  word = word.substr(0, word.find_first_of(" ,"));
  for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The top side is the one its normal leaves (out, up), the bottom the other.
  static const struct {
    const char* word;
    int32_t active;
  } kWords[] = {{"none", kActiveNone}, {"out", kActiveOut},  {"up", kActiveOut},
                {"top", kActiveOut},   {"in", kActiveIn},    {"down", kActiveIn},
                {"bottom", kActiveIn}, {"both", kActiveBoth}};
  for (const auto& known : kWords) {
    if (word != known.word) continue;
    r.data.active = known.active;
    return;
  }
  ReportReaderError("Error: primitive \"" + r.name + "\": active= " + std::string(Trimmed(v)) +
                    " names no side (none, out, up, top, in, down, bottom or both); both sides "
                    "stay active");
}

// A value that the host's primitives have no place for: named at its line,
// and the primitive imported without it.
void NameNotCarried(const Impl& r, std::string_view text, const char* what) {
  ReportReaderError("Error: primitive \"" + r.name + "\": " + std::string(Trimmed(text)) +
                    " is not imported: the host's primitives have no place for " + what);
}

void OnSides(Impl& r, std::string_view text) {
  std::string_view v;
  if (!AfterEquals(text, v)) return;
  if (StartsWith(v, "single")) {
    r.data.sides = kSidesSingle;
    return;
  }
  // Only three letters are compared: "double" and "doubtful" alike.
  if (StartsWith(v, "dou")) {
    r.data.sides = kSidesDouble;
    // The host's primitive is one surface: nodes on its two sides are not
    // held apart.
    NameNotCarried(r, text, "nodes on both sides of a surface");
    return;
  }
  ReportReaderError("Error: primitive \"" + r.name + "\": " + std::string(Trimmed(text)) +
                    " names no side count (single or double); it is read as single");
}

// A polygon's count of points, which its points give: checked against them
// once the record is read.
void OnPointCount(Impl& r, std::string_view text) {
  std::string_view v;
  if (!AfterEquals(text, v)) return;
  Extras& extras = r.More();
  extras.declaredPoints = EvalIntToken(v, kTssValueDelimiterSet);
  extras.declaredPointsLine = CurrentReaderLine();
}

// The height of a record is no dimension of any kind: each takes its
// dimensions from its param line.
void OnHeight(Impl& r, std::string_view text) {
  ReadReal(text, r.data.height);
  NameNotCarried(r, text, "a height beside the dimensions of its param line");
}

// An include names another file whose records belong here; the reader reads
// one geometry file, so what it holds is missing: said, with the line.
void OnInclude(Impl& r, std::string_view text) {
  ReportReaderError("Error: primitive \"" + r.name + "\" includes another file (" +
                    std::string(text) + "); included files are not read, so what it holds " +
                    "is not imported");
}

void OnInitialId(Impl& r, std::string_view text) {
  ReadInt(text, r.More().initialId);
  NameNotCarried(r, text, "node numbers");
}

void OnNodeIds(Impl& r, std::string_view text) {
  ForEachValue(text, [&r](std::string_view t) { r.More().nodeIds.push_back(EvalInt(t)); });
  NameNotCarried(r, text, "node numbers");
}

void OnIconductor(Impl& r, std::string_view text) {
  ReadInt(text, r.More().iconductor);
  NameNotCarried(r, text, "conductor numbers");
}

void OnTranslation(Impl& r, std::string_view text) {
  PlacementSlots slots = r.data.translations.Unpack();
  ReadTranslation(text, slots);
  r.data.translations.Pack(slots);
}

void OnRotation(Impl& r, std::string_view text) {
  PlacementStep step;
  // The keyword is rot1, rot2 or rot3: its digit names the slot.
  if (!ReadRotationAxis(text, step)) return;
  PlacementSlots slots = r.data.rotations.Unpack();
  slots[static_cast<std::size_t>(text[3] - '1')] = step;
  r.data.rotations.Pack(slots);
}

void OnOptics(Impl& r, std::string_view text) {
  std::string_view v;
  if (!AfterEquals(WithoutQuotes(text), v)) return;
  SurfaceNames& names = r.EditNames();
  uint8_t& count = names.opticsCount;
  // A record's two sides take two names: the names past them are said, not
  // dropped in silence.
  std::string left;
  // The names between commas; empty ones are skipped.
  std::size_t pos = 0;
  while (pos <= v.size()) {
    std::size_t next = v.find(',', pos);
    if (next == std::string_view::npos) next = v.size();
    const std::string_view name = Trimmed(v.substr(pos, next - pos));
    if (!name.empty()) {
      if (count < 2)
        names.optics[count++].assign(name);
      else
        left.append(left.empty() ? "" : ", ").append(name);
    }
    pos = next + 1;
  }
  // One name serves both sides.
  if (count == 1) names.optics[count++] = names.optics[0];
  if (!left.empty())
    ReportReaderError("Error: primitive \"" + r.name + "\" names more optical properties in its optics " +
                      "lines than its two sides take (top " + names.optics[0] + ", bottom " +
                      names.optics[1] + "): " + left + " not imported");
}

void OnMaterial(Impl& r, std::string_view text) {
  std::string_view v;
  if (AfterEquals(WithoutQuotes(text), v)) r.EditNames().material.assign(Trimmed(v));
}

void OnThickness(Impl& r, std::string_view text) {
  std::string_view v;
  if (!AfterEquals(text, v)) return;
  r.thicknessGiven = true;
  if (!ReadOneValue(text, r.data.thickness)) return;
  if (r.data.thickness < 0)
    ReportReaderWarning("Warning: primitive \"" + r.name + "\": " + std::string(Trimmed(text)) +
                        " is below 0; the thickness is imported as written");
}

// A submodel gathers records for the thermal network: the host's primitives
// have no place for it.
void OnSubmodel(Impl& r, std::string_view text) {
  ReportReaderError("Error: primitive \"" + r.name + "\" names a submodel (" +
                    std::string(Trimmed(text)) +
                    "); the host's primitives have no place for it, so the primitive is "
                    "imported without it");
}

void OnInitialTemp(Impl& r, std::string_view text) {
  std::string_view v;
  if (!AfterEquals(text, v)) return;
  InitialTemperature& temperature = r.More().initialTemperature;
  temperature.value = EvalRealToken(v, kTssValueDelimiterSet);
  const std::size_t comma = text.find(',');
  if (comma == std::string::npos) return;
  const std::string_view unit = std::string_view(text).substr(comma + 1);
  static const char* const kUnits[] = {"celsius", "fahrenheit", "kelvin", "rankine"};
  for (int32_t code = 0; code < 4; ++code)
    if (unit == kUnits[code]) temperature.unitCode = code;
}

// An initial temperature belongs to the thermal model, not to the host's
// primitives.
void OnInitialTempNamed(Impl& r, std::string_view text) {
  OnInitialTemp(r, text);
  NameNotCarried(r, text, "an initial temperature");
}

void OnColor(Impl& r, std::string_view text) {
  std::string_view v;
  if (AfterEquals(text, v)) r.More().color.assign(v);
  NameNotCarried(r, text, "a color");
}

void OnUnits(Impl& r, std::string_view text) {
  r.unitsGiven = true;
  std::string word;
  if (ReadUnitsWord(text, r.data.units, word)) {
    r.unitsFactor = TssUnitsCodeFactor(r.data.units);
    return;
  }
  // Its lengths would be read in a unit the file does not name.
  ReportReaderError(UnitsRefusal("primitive", r.name, word, "is not imported"));
  r.refused = true;
}

// The most divisions a mesh count may ask for in one direction.
constexpr int32_t kTssMaxMeshCount = 10000;

void ReadCount(Impl& r, std::string_view text, const char* keyword, int32_t& count) {
  double value = 0.0;
  if (!ReadOneValue(text, value)) return;
  if (!(value > -2147483648.0 && value < 2147483648.0)) value = kTssMaxMeshCount + 1.0;
  const int32_t n = static_cast<int32_t>(std::trunc(value));
  // A count of divisions is a whole number: a fraction is cut, and said.
  if (value != std::trunc(value) && n > 0 && n <= kTssMaxMeshCount)
    ReportReaderError("Error: primitive \"" + r.name + "\": " + std::string(Trimmed(text)) +
                      " is not a whole number of divisions; it is read as " +
                      std::to_string(n));
  if (n > kTssMaxMeshCount) {
    // A count no host can mesh: refused like a count below 1.
    ReportReaderError(std::string(" Error : ") + keyword + " for primitive \"" + r.name + "\" > " +
                      std::to_string(kTssMaxMeshCount) + ".");
    r.refused = true;
    return;
  }
  if (n > 0) {
    count = n;
    r.data.countLines[&count - &r.data.nbeta] = CurrentReaderLine();
    return;
  }
  // The record keeps its count (1 unless an earlier keyword gave another).
  ReportReaderError(std::string(" Error : ") + keyword + " for primitive \"" + r.name + "\" <= 0.");
}

void OnNbeta(Impl& r, std::string_view text) { ReadCount(r, text, "nbeta", r.data.nbeta); }
void OnNgamma(Impl& r, std::string_view text) { ReadCount(r, text, "ngamma", r.data.ngamma); }
void OnNtheta(Impl& r, std::string_view text) { ReadCount(r, text, "ntheta", r.data.ntheta); }


void OnPoint(Impl& r, std::string_view text) {
  std::string_view v;
  if (!AfterEquals(text, v)) return;
  // Every value is evaluated (and reported when it does not evaluate), even
  // when there are more than three.
  double values[3] = {0.0, 0.0, 0.0};
  std::size_t count = 0;
  ForEachValue(text, [&values, &count](std::string_view t) {
    const double value = EvalReal(t);
    if (count < 3) values[count] = value;
    ++count;
  });
  if (count != 3) {
    ReportReaderWarning(" TSSx warning: bad point specification");
    return;
  }
  // The keyword is p1 to p20: each point takes the place its number gives.
  int number = 0;
  for (std::size_t i = 1; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    number = 10 * number + (text[i] - '0');
  std::vector<CPoint>& points = r.data.points;
  const CPoint point(values[0], values[1], values[2]);
  if (!r.extras.Present() || r.extras.Get().pointNumbers.empty()) {
    if (static_cast<std::size_t>(number) == points.size() + 1) {
      if (points.empty()) points.reserve(4);
      points.push_back(point);
      return;
    }
    // Out of its place: from here on every point keeps its number.
    std::vector<uint8_t>& numbers = r.More().pointNumbers;
    for (std::size_t i = 0; i < points.size(); ++i) numbers.push_back(static_cast<uint8_t>(i + 1));
  }
  std::vector<uint8_t>& numbers = r.More().pointNumbers;
  // A number given again takes the place of the first (named as a keyword
  // given twice); otherwise the point goes in before the first higher number.
  std::size_t at = 0;
  while (at < numbers.size() && numbers[at] < number) ++at;
  if (at < numbers.size() && numbers[at] == number) {
    points[at] = point;
    return;
  }
  points.insert(points.begin() + static_cast<std::ptrdiff_t>(at), point);
  numbers.insert(numbers.begin() + static_cast<std::ptrdiff_t>(at), static_cast<uint8_t>(number));
}

// Names a record whose point numbers leave a gap (p1, p2, p4): its points are
// taken in the order of their numbers, which may not be the shape meant.
void NamePointGaps(const Impl& r) {
  const std::vector<uint8_t>& numbers = r.extras.Get().pointNumbers;
  bool gap = false;
  for (std::size_t i = 0; i < numbers.size(); ++i)
    gap = gap || static_cast<std::size_t>(numbers[i]) != i + 1;
  if (!gap) return;
  std::string given;
  for (const uint8_t n : numbers) given.append(given.empty() ? "p" : ", p").append(std::to_string(n));
  std::string missing;
  for (std::size_t n = 1, i = 0; n < static_cast<std::size_t>(numbers.back()); ++n) {
    while (i < numbers.size() && static_cast<std::size_t>(numbers[i]) < n) ++i;
    if (i < numbers.size() && static_cast<std::size_t>(numbers[i]) == n) continue;
    missing.append(missing.empty() ? "p" : ", p").append(std::to_string(n));
  }
  ReportReaderError("Error: primitive \"" + r.name + "\" gives no " + missing + " (its points are " +
                    given + "); its points are taken in the order of their numbers");
}

void OnParam(Impl& r, std::string_view text) {
  Impl::Data& d = r.data;
  if (d.paramsMoved) {
    AppendReals(text, r.More().params);
    return;
  }
  const std::vector<double>& values = GatherReals(text);
  if (d.paramCount + values.size() <= Impl::kParamsInPlace) {
    std::copy(values.begin(), values.end(), d.params + d.paramCount);
    d.paramCount = static_cast<uint8_t>(d.paramCount + values.size());
    return;
  }
  std::vector<double>& all = r.More().params;
  all.reserve(d.paramCount + values.size());
  all.assign(d.params, d.params + d.paramCount);
  all.insert(all.end(), values.begin(), values.end());
  d.paramCount = 0;
  d.paramsMoved = true;
}

// The line of a boundary list is that of its first keyword.
void NoteBoundaryLine(Impl& r, std::size_t direction) {
  int32_t& line = r.More().boundaryLines[direction];
  if (line == 0) line = CurrentReaderLine();
}

void OnBetaBoundaries(Impl& r, std::string_view text) {
  r.noBoundaries = false;
  NoteBoundaryLine(r, 0);
  AppendReals(text, r.More().betaBoundaries);
}

void OnGammaBoundaries(Impl& r, std::string_view text) {
  r.noBoundaries = false;
  NoteBoundaryLine(r, 1);
  AppendReals(text, r.More().gammaBoundaries);
}

void OnGammaAdd(Impl& r, std::string_view text) {
  NoteBoundaryLine(r, 1);
  AppendReals(text, r.More().gammaBoundaries);
}

void OnThetaBoundaries(Impl& r, std::string_view text) {
  NoteBoundaryLine(r, 2);
  AppendReals(text, r.More().thetaBoundaries);
}

// Whether the boundaries divide their span in equal steps (to the printed
// precision of a file's numbers).
bool EvenlySpaced(const std::vector<double>& b) {
  const double step = (b.back() - b.front()) / static_cast<double>(b.size() - 1);
  const double tolerance = 1e-6 * std::max(std::fabs(step), 1e-300);
  for (std::size_t i = 1; i < b.size(); ++i)
    if (std::fabs((b[i] - b[i - 1]) - step) > tolerance) return false;
  return true;
}

// A list of two boundaries or more gives its direction's count of divisions.
// The host meshes a primitive in even divisions: a graded list is named at
// its line and arrives as that many even divisions.
void CountFromBoundaries(const Impl& r, const std::vector<double>& boundaries, const char* keyword,
                         int32_t line, int32_t& count, int32_t& countLine) {
  if (boundaries.size() < 2) return;
  count = static_cast<int32_t>(boundaries.size() - 1);
  countLine = line;
  if (EvenlySpaced(boundaries)) return;
  std::string values;
  for (const double b : boundaries) {
    char number[32];
    std::snprintf(number, sizeof number, "%g", b);
    values.append(values.empty() ? "" : ", ").append(number);
  }
  const ScopedReaderLine atKeyword(line);
  ReportReaderError("Error: primitive \"" + r.name + "\": " + keyword + " (" + values +
                    ") are graded; the host's primitives are meshed in even divisions, so it "
                    "is imported with " +
                    std::to_string(count) + " even divisions");
}

}  // namespace

const std::vector<KeywordHandler<Impl, std::string_view>>& Impl::Table() {
  static const std::vector<KeywordHandler<Impl, std::string_view>> table = [] {
    std::vector<KeywordHandler<Impl, std::string_view>> t = {
        {"active", OnActive},        {"sides", OnSides},
        {"submodel", OnSubmodel, false, KeywordUse::kNamed},
        {"include", OnInclude, false, KeywordUse::kNamed},
        {"initial_id", OnInitialId, false, KeywordUse::kNamed},
        {"node_ids", OnNodeIds, false, KeywordUse::kNamed, KeywordRepeat::kAppends},
        {"node_add", OnNodeIds, false, KeywordUse::kNamed, KeywordRepeat::kFree},
        {"iconductor", OnIconductor, false, KeywordUse::kNamed},
        {"tx", OnTranslation},       {"ty", OnTranslation},
        {"tz", OnTranslation},       {"rot1", OnRotation},
        {"rot2", OnRotation},        {"rot3", OnRotation},
        {"optics", OnOptics, true, KeywordUse::kCarried, KeywordRepeat::kFree},  {"material", OnMaterial, true},
        {"thickness", OnThickness},  {"initial_temp", OnInitialTempNamed, false, KeywordUse::kNamed},
        {"color", OnColor, true, KeywordUse::kNamed},    {"units", OnUnits},
        {"nbeta", OnNbeta},          {"ngamma", OnNgamma},
        {"ntheta", OnNtheta},        {"height", OnHeight, false, KeywordUse::kNamed},
    };
    for (int i = 1; i <= 20; ++i) t.push_back({"p" + std::to_string(i), OnPoint});
    const std::vector<KeywordHandler<Impl, std::string_view>> tail = {
        // A param list may go on over several lines.
        {"param", OnParam, false, KeywordUse::kCarried, KeywordRepeat::kFree},
        {"beta_boundaries", OnBetaBoundaries, false, KeywordUse::kCarried,
         KeywordRepeat::kAppends},
        {"beta_add", OnBetaBoundaries, false, KeywordUse::kCarried, KeywordRepeat::kFree},
        {"gamma_boundaries", OnGammaBoundaries, false, KeywordUse::kCarried,
         KeywordRepeat::kAppends},
        {"gamma_add", OnGammaAdd, false, KeywordUse::kCarried, KeywordRepeat::kFree},
        {"theta_boundaries", OnThetaBoundaries, false, KeywordUse::kCarried,
         KeywordRepeat::kAppends},
        {"theta_add", OnThetaBoundaries, false, KeywordUse::kCarried, KeywordRepeat::kFree},
        // A polygon's count of points ("n= 5"), which its points give.
        {"n=", OnPointCount},
    };
    t.insert(t.end(), tail.begin(), tail.end());
    return t;
  }();
  return table;
}

std::vector<std::pair<std::string, KeywordUse>> tssPrimitive::Keywords() {
  return KeywordUses(Impl::Table());
}

std::vector<std::pair<std::string, KeywordRepeat>> tssPrimitive::Repeats() {
  return KeywordRepeats(Impl::Table());
}

int32_t tssPrimitive::GetCountLine(std::size_t direction) const {
  return direction < 3 ? pimpl_->data.countLines[direction] : 0;
}

const Parser& Impl::LineParser() {
  static const Parser parser(KeywordsOf(Table()), true);
  return parser;
}

tssPrimitive::tssPrimitive(int32_t type, int32_t id, const std::string& name)
    : pimpl_(std::make_unique<Impl>()) {
  pimpl_->type = type;
  pimpl_->id = id;
  pimpl_->name = name;
}

tssPrimitive::tssPrimitive(const tssPrimitive& other)
    : pimpl_(std::make_unique<Impl>(*other.pimpl_)) {}

tssPrimitive& tssPrimitive::operator=(const tssPrimitive& other) {
  if (this != &other) pimpl_ = std::make_unique<Impl>(*other.pimpl_);
  return *this;
}

tssPrimitive::tssPrimitive(tssPrimitive&& other) noexcept = default;
tssPrimitive& tssPrimitive::operator=(tssPrimitive&& other) noexcept = default;
tssPrimitive::~tssPrimitive() = default;

void tssPrimitive::SetAssembly(AssemblyContext context) {
  pimpl_->assembly = std::make_shared<const AssemblyContext>(std::move(context));
}

void tssPrimitive::SetAssembly(std::shared_ptr<const AssemblyContext> context) {
  pimpl_->assembly = std::move(context);
}

int32_t tssPrimitive::ProcessLines(const std::vector<std::string>& lines) {
  return ProcessLines(LineRange(lines));
}

int32_t tssPrimitive::ProcessLines(LineRange lines) {
  Impl& r = *pimpl_;
  // Reused from record to record: a record's lines are cut without allocating.
  static thread_local KeywordScratch scratch;
  static thread_local KeywordOccurrences seen;
  // Nothing is left of an edit that an exception cut short.
  CurrentNamesEdit().editing = false;
  seen.kind = "primitive";
  seen.name = &r.name;
  const std::size_t failures = EvalFailures();
  // An unsupported record (type 0) is read for its messages about values only.
  DispatchLines(Impl::Table(), Impl::LineParser(), r, lines, scratch, r.type != 0,
                r.type != 0 ? &seen : nullptr);
  seen.name = nullptr;
  r.FinishNames();
  if (r.type != 0 && EvalFailures() != failures) {
    // A value that does not evaluate would be imported as 0: the record is
    // left out, and the closing line counts it.
    ReportReaderError("Error: primitive \"" + r.name +
                      "\" is not imported: a value of it does not evaluate (named above)");
    r.refused = true;
  }
  if (r.type != 0 && r.extras.Present() && !r.extras.Get().pointNumbers.empty()) NamePointGaps(r);
  PlacementSlots translations = r.data.translations.Unpack();
  ScaleTranslations(translations, r.unitsGiven, r.unitsFactor, r.Assembly().unitsCode);
  // A record without units of its own is in the units of the assembly around
  // it, for its dimensions and points as for its placement.
  if (!r.unitsGiven) r.unitsFactor = TssUnitsCodeFactor(r.Assembly().unitsCode);
  r.data.translations.Pack(translations);
  const Extras& more = r.extras.Get();
  if (more.declaredPoints >= 0 && r.type != 0 &&
      static_cast<std::size_t>(more.declaredPoints) != r.data.points.size()) {
    const ScopedReaderLine atCount(more.declaredPointsLine);
    ReportReaderError("Error: primitive \"" + r.name + "\": n= " +
                      std::to_string(more.declaredPoints) + " but it gives " +
                      std::to_string(r.data.points.size()) + " points; its points are imported");
  }
  // Every list gives its count, also a theta list or a gamma_add without a
  // beta or gamma_boundaries keyword: a list read and left unused would be
  // lost without a word.
  if (r.extras.Present() && r.type != 0) {
    const Extras& extras = r.extras.Get();
    Impl::Data& d = r.data;
    CountFromBoundaries(r, extras.betaBoundaries, "beta_boundaries", extras.boundaryLines[0],
                        d.nbeta, d.countLines[0]);
    CountFromBoundaries(r, extras.gammaBoundaries, "gamma_boundaries", extras.boundaryLines[1],
                        d.ngamma, d.countLines[1]);
    CountFromBoundaries(r, extras.thetaBoundaries, "theta_boundaries", extras.boundaryLines[2],
                        d.ntheta, d.countLines[2]);
  }
  // A record whose mesh cannot be made or whose units are not known is
  // dropped (its error is reported).
  return r.refused ? 1 : 0;
}

bool tssPrimitive::HasThicknessLine() const { return pimpl_->thicknessGiven; }
bool tssPrimitive::HasActiveLine() const { return pimpl_->activeGiven; }

int32_t tssPrimitive::GetId() const { return pimpl_->id; }
int32_t tssPrimitive::GetType() const { return pimpl_->type; }
void tssPrimitive::SetType(int32_t type) { pimpl_->type = type; }
const char* tssPrimitive::GetName() const { return pimpl_->name.c_str(); }
int32_t tssPrimitive::GetLine() const { return pimpl_->line; }
void tssPrimitive::SetLine(int32_t line) { pimpl_->line = line; }
void tssPrimitive::SetName(const std::string& name) { pimpl_->name = name; }
const std::string& tssPrimitive::GetMaterial() const { return pimpl_->Names().material; }

std::string tssPrimitive::GetOpticsName(std::size_t index) const {
  const SurfaceNames& names = pimpl_->Names();
  return index < names.opticsCount ? names.optics[index] : std::string();
}

int32_t tssPrimitive::GetActive() const { return pimpl_->data.active; }
int32_t tssPrimitive::GetSides() const { return pimpl_->data.sides; }
double tssPrimitive::GetThickness() const { return pimpl_->data.thickness; }
double tssPrimitive::GetHeight() const { return pimpl_->data.height; }
int32_t tssPrimitive::GetNbeta() const { return pimpl_->data.nbeta; }
void tssPrimitive::SetNbeta(int32_t n) { pimpl_->data.nbeta = n; }
int32_t tssPrimitive::GetNgamma() const { return pimpl_->data.ngamma; }
void tssPrimitive::SetNgamma(int32_t n) { pimpl_->data.ngamma = n; }
int32_t tssPrimitive::GetNtheta() const { return pimpl_->data.ntheta; }
void tssPrimitive::SetNtheta(int32_t n) { pimpl_->data.ntheta = n; }
int32_t tssPrimitive::GetUnits() const { return pimpl_->data.units; }
void tssPrimitive::SetUnits(int32_t code) { pimpl_->data.units = code; }
double tssPrimitive::GetUnitsFactor() const { return pimpl_->unitsFactor; }
void tssPrimitive::SetUnitsFactor(double factor) { pimpl_->unitsFactor = factor; }
std::vector<double> tssPrimitive::GetParams() const {
  const Impl::Data& d = pimpl_->data;
  if (d.paramsMoved) return pimpl_->extras.Get().params;
  return std::vector<double>(d.params, d.params + d.paramCount);
}
std::vector<CPoint> tssPrimitive::GetPoints() const { return pimpl_->data.points; }
std::vector<PlacementStep> tssPrimitive::GetTranslations() const {
  const PlacementSlots steps = pimpl_->data.translations.Unpack();
  return std::vector<PlacementStep>(steps.begin(), steps.end());
}
std::vector<PlacementStep> tssPrimitive::GetRotations() const {
  const PlacementSlots steps = pimpl_->data.rotations.Unpack();
  return std::vector<PlacementStep>(steps.begin(), steps.end());
}

namespace {

// The steps chosen from every frame of the chain, outermost first.
std::vector<PlacementStep> ChainSteps(const std::shared_ptr<const AssemblyFrame>& innermost,
                                      PlacementSlots AssemblyFrame::*steps) {
  std::vector<const AssemblyFrame*> frames;
  for (const AssemblyFrame* f = innermost.get(); f != nullptr; f = f->outer.get())
    frames.push_back(f);
  std::vector<PlacementStep> all;
  all.reserve(frames.size() * 3);
  for (auto it = frames.rbegin(); it != frames.rend(); ++it)
    all.insert(all.end(), ((*it)->*steps).begin(), ((*it)->*steps).end());
  return all;
}

}  // namespace

std::vector<PlacementStep> tssPrimitive::GetAssemblyTranslations() const {
  return ChainSteps(pimpl_->Assembly().innermost, &AssemblyFrame::translations);
}

std::vector<PlacementStep> tssPrimitive::GetAssemblyRotations() const {
  return ChainSteps(pimpl_->Assembly().innermost, &AssemblyFrame::rotations);
}

int32_t tssPrimitive::GetAssemblyId() const { return pimpl_->Assembly().id; }
const std::string& tssPrimitive::GetAssemblyName() const { return pimpl_->Assembly().name; }
const std::string& tssPrimitive::GetColor() const { return pimpl_->extras.Get().color; }

int32_t tssPrimitive::GetColorCode() const {
  static const struct {
    const char* name;
    int32_t code;
  } kColors[] = {{"blue", 1},    {"grey", 2}, {"turquoise", 4}, {"green", 7}, {"yellow", 8},
                 {"orange", 10}, {"red", 11}, {"violet", 12},   {"pink", 14}};
  for (const auto& c : kColors)
    if (GetColor() == c.name) return c.code;
  return 15;
}

int32_t tssPrimitive::GetIconductor() const { return pimpl_->extras.Get().iconductor; }
int32_t tssPrimitive::GetInitialId() const { return pimpl_->extras.Get().initialId; }
const InitialTemperature& tssPrimitive::GetInitialTemperature() const {
  return pimpl_->extras.Get().initialTemperature;
}
const std::vector<int32_t>& tssPrimitive::GetNodeIds() const {
  return pimpl_->extras.Get().nodeIds;
}
const std::vector<double>& tssPrimitive::GetBetaBoundaries() const {
  return pimpl_->extras.Get().betaBoundaries;
}
const std::vector<double>& tssPrimitive::GetGammaBoundaries() const {
  return pimpl_->extras.Get().gammaBoundaries;
}
const std::vector<double>& tssPrimitive::GetThetaBoundaries() const {
  return pimpl_->extras.Get().thetaBoundaries;
}
bool tssPrimitive::HasNoBoundaries() const { return pimpl_->noBoundaries; }
void tssPrimitive::AddOpticsId(int32_t id) {
  Impl::Data& d = pimpl_->data;
  if (d.opticsIdCount < 2) d.opticsIds[d.opticsIdCount] = id;
  ++d.opticsIdCount;
}

int32_t tssPrimitive::GetOpticsId(std::size_t index) const {
  const Impl::Data& d = pimpl_->data;
  CheckInvariant(d.opticsIdCount == 2 && index < 2);
  return d.opticsIds[index];
}

}  // namespace Brenn
