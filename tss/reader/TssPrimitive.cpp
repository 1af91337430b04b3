#include "tss/reader/TssPrimitive.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "foundation/core/Exception.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/jexutl/UnvLines.h"
#include "foundation/services/ReaderDiagnostics.h"
#include "tss/reader/KeywordParser.h"
#include "tss/reader/Placement.h"

namespace Brenn {

struct tssPrimitive::Impl {
  int32_t line = 0;
  struct Data {
    std::string color;
    std::array<std::string, 2> optics;  // top, bottom
    std::size_t opticsCount = 0;
    std::vector<int32_t> opticsIds;
    std::string material;
    int32_t iconductor = 0;
    int32_t initialId = 0;
    int32_t nbeta = 1;
    int32_t ngamma = 1;
    int32_t ntheta = 1;
    double height = 0.0;
    double thickness = 0.0;
    InitialTemperature initialTemperature;
    int32_t active = kActiveBoth;
    int32_t sides = kSidesSingle;
    int32_t units = kUnitsMeters;
    PlacementSlots rotations{};
    PlacementSlots translations{};
    std::vector<double> params;
    std::vector<CPoint> points;
    std::vector<int32_t> nodeIds;
    std::vector<double> betaBoundaries;
    std::vector<double> gammaBoundaries;
    std::vector<double> thetaBoundaries;
  };

  Data data;
  int32_t id = 0;
  std::string name;
  int32_t type = 0;
  double unitsFactor = 1.0;
  AssemblyContext assembly;
  bool noBoundaries = true;
  bool unitsGiven = false;

  static const std::vector<KeywordHandler<Impl>>& Table();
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
  for (std::string_view token = tokens.Next(kTssValueDelimiters); !token.empty();
       token = tokens.Next(kTssValueDelimiters))
    add(token);
}

// The record's lists live as long as the model: they grow once per keyword
// rather than value by value.
void AppendReals(std::string_view text, std::vector<double>& out) {
  std::size_t count = 0;
  ForEachValue(text, [&count](std::string_view) { ++count; });
  out.reserve(out.size() + count);
  ForEachValue(
      text, [&out](std::string_view t) { out.push_back(EvalRealToken(t, kTssValueDelimiters)); });
}

void ReadReal(std::string_view text, double& out) {
  std::string_view value;
  if (AfterEquals(text, value)) out = EvalRealToken(value, kTssValueDelimiters);
}

void ReadInt(std::string_view text, int32_t& out) {
  std::string_view value;
  if (AfterEquals(text, value)) out = EvalIntToken(value, kTssValueDelimiters);
}

// The text without its double quotes, in a buffer reused from call to call.
std::string_view WithoutQuotes(std::string_view text) {
  static thread_local std::string clean;
  clean.clear();
  for (char c : text)
    if (c != '"') clean += c;
  return clean;
}

void OnActive(Impl& r, const std::string& text) {
  std::string_view v;
  if (!AfterEquals(text, v)) return;
  if (StartsWith(v, "none")) r.data.active = kActiveNone;
  if (StartsWith(v, "out") || StartsWith(v, "up")) r.data.active = kActiveOut;
  if (StartsWith(v, "in") || StartsWith(v, "down")) r.data.active = kActiveIn;
  if (StartsWith(v, "both")) r.data.active = kActiveBoth;
}

void OnSides(Impl& r, const std::string& text) {
  std::string_view v;
  if (!AfterEquals(text, v)) return;
  if (StartsWith(v, "single")) r.data.sides = kSidesSingle;
  // Only three letters are compared: "double" and "doubtful" alike.
  if (StartsWith(v, "dou")) r.data.sides = kSidesDouble;
}

void OnIgnored(Impl&, const std::string&) {}

void OnInitialId(Impl& r, const std::string& text) { ReadInt(text, r.data.initialId); }

void OnNodeIds(Impl& r, const std::string& text) {
  ForEachValue(text, [&r](std::string_view t) {
    r.data.nodeIds.push_back(EvalIntToken(t, kTssValueDelimiters));
  });
}

void OnIconductor(Impl& r, const std::string& text) { ReadInt(text, r.data.iconductor); }

void OnTranslation(Impl& r, const std::string& text) { ReadTranslation(text, r.data.translations); }

void OnRotation(Impl& r, const std::string& text) {
  PlacementStep step;
  // The keyword is rot1, rot2 or rot3: its digit names the slot.
  if (ReadRotationAxis(text, step))
    r.data.rotations[static_cast<std::size_t>(text[3] - '1')] = step;
}

void OnOptics(Impl& r, const std::string& text) {
  std::string_view v;
  if (!AfterEquals(WithoutQuotes(text), v)) return;
  std::size_t& count = r.data.opticsCount;
  if (count >= 2) return;
  // The names between commas; empty ones are skipped.
  std::size_t pos = 0;
  while (pos <= v.size() && count < 2) {
    std::size_t next = v.find(',', pos);
    if (next == std::string_view::npos) next = v.size();
    if (next > pos) r.data.optics[count++].assign(v.substr(pos, next - pos));
    pos = next + 1;
  }
  // One name serves both sides.
  if (count == 1) r.data.optics[count++] = r.data.optics[0];
}

void OnMaterial(Impl& r, const std::string& text) {
  std::string_view v;
  if (AfterEquals(WithoutQuotes(text), v)) r.data.material.assign(v);
}

void OnThickness(Impl& r, const std::string& text) { ReadReal(text, r.data.thickness); }

void OnInitialTemp(Impl& r, const std::string& text) {
  std::string_view v;
  if (!AfterEquals(text, v)) return;
  r.data.initialTemperature.value = EvalRealToken(v, kTssValueDelimiters);
  const std::size_t comma = text.find(',');
  if (comma == std::string::npos) return;
  const std::string_view unit = std::string_view(text).substr(comma + 1);
  static const char* const kUnits[] = {"celsius", "fahrenheit", "kelvin", "rankine"};
  for (int32_t code = 0; code < 4; ++code)
    if (unit == kUnits[code]) r.data.initialTemperature.unitCode = code;
}

void OnColor(Impl& r, const std::string& text) {
  std::string_view v;
  if (AfterEquals(text, v)) r.data.color.assign(v);
}

void OnUnits(Impl& r, const std::string& text) {
  r.unitsGiven = true;
  std::string_view v;
  if (!AfterEquals(text, v)) return;
  if (StartsWith(v, "meters") || StartsWith(v, "m")) {
    r.data.units = kUnitsMeters;
  } else if (StartsWith(v, "feet")) {
    r.data.units = kUnitsFeet;
  } else if (StartsWith(v, "inches") || StartsWith(v, "in")) {
    r.data.units = kUnitsInches;
  } else if (StartsWith(v, "cm")) {
    r.data.units = kUnitsCm;
  } else {
    return;
  }
  r.unitsFactor = TssUnitsCodeFactor(r.data.units);
}

void ReadCount(Impl& r, const std::string& text, const char* keyword, int32_t& count) {
  std::string_view v;
  if (!AfterEquals(text, v)) return;
  const int32_t n = EvalIntToken(v, kTssValueDelimiters);
  if (n > 0) {
    count = n;
    return;
  }
  ReportReaderError(std::string(" Error : ") + keyword + " for primitive \"" + r.name + "\" <= 0.");
}

void OnNbeta(Impl& r, const std::string& text) { ReadCount(r, text, "nbeta", r.data.nbeta); }
void OnNgamma(Impl& r, const std::string& text) { ReadCount(r, text, "ngamma", r.data.ngamma); }
void OnNtheta(Impl& r, const std::string& text) { ReadCount(r, text, "ntheta", r.data.ntheta); }

void OnHeight(Impl& r, const std::string& text) { ReadReal(text, r.data.height); }

void OnPoint(Impl& r, const std::string& text) {
  std::string_view v;
  if (!AfterEquals(text, v)) return;
  // Every value is evaluated (and reported when it does not evaluate), even
  // when there are more than three.
  double values[3] = {0.0, 0.0, 0.0};
  std::size_t count = 0;
  ForEachValue(text, [&values, &count](std::string_view t) {
    const double value = EvalRealToken(t, kTssValueDelimiters);
    if (count < 3) values[count] = value;
    ++count;
  });
  if (count != 3) {
    ReportReaderWarning(" TSSx warning: bad point specification");
    return;
  }
  if (r.data.points.empty()) r.data.points.reserve(4);
  r.data.points.emplace_back(values[0], values[1], values[2]);
}

void OnParam(Impl& r, const std::string& text) { AppendReals(text, r.data.params); }

void OnBetaBoundaries(Impl& r, const std::string& text) {
  r.noBoundaries = false;
  AppendReals(text, r.data.betaBoundaries);
}

void OnGammaBoundaries(Impl& r, const std::string& text) {
  r.noBoundaries = false;
  AppendReals(text, r.data.gammaBoundaries);
}

void OnGammaAdd(Impl& r, const std::string& text) { AppendReals(text, r.data.gammaBoundaries); }

void OnThetaBoundaries(Impl& r, const std::string& text) {
  AppendReals(text, r.data.thetaBoundaries);
}

void CountFromBoundaries(const std::vector<double>& boundaries, int32_t& count) {
  if (boundaries.size() >= 2) count = static_cast<int32_t>(boundaries.size() - 1);
}

}  // namespace

const std::vector<KeywordHandler<Impl>>& Impl::Table() {
  static const std::vector<KeywordHandler<Impl>> table = [] {
    std::vector<KeywordHandler<Impl>> t = {
        {"active", OnActive},     {"sides", OnSides},           {"submodel", OnIgnored},
        {"include", OnIgnored},   {"initial_id", OnInitialId},  {"node_ids", OnNodeIds},
        {"node_add", OnNodeIds},  {"iconductor", OnIconductor}, {"tx", OnTranslation},
        {"ty", OnTranslation},    {"tz", OnTranslation},        {"rot1", OnRotation},
        {"rot2", OnRotation},     {"rot3", OnRotation},         {"optics", OnOptics},
        {"material", OnMaterial}, {"thickness", OnThickness},   {"initial_temp", OnInitialTemp},
        {"color", OnColor},       {"units", OnUnits},           {"nbeta", OnNbeta},
        {"ngamma", OnNgamma},     {"ntheta", OnNtheta},         {"height", OnHeight},
    };
    for (int i = 1; i <= 20; ++i) t.push_back({"p" + std::to_string(i), OnPoint});
    const std::vector<KeywordHandler<Impl>> tail = {
        {"param", OnParam},
        {"beta_boundaries", OnBetaBoundaries},
        {"beta_add", OnBetaBoundaries},
        {"gamma_boundaries", OnGammaBoundaries},
        {"gamma_add", OnGammaAdd},
        {"theta_boundaries", OnThetaBoundaries},
        {"theta_add", OnThetaBoundaries},
    };
    t.insert(t.end(), tail.begin(), tail.end());
    return t;
  }();
  return table;
}

const Parser& Impl::LineParser() {
  static const Parser parser(KeywordsOf(Table()));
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

void tssPrimitive::SetAssembly(AssemblyContext context) { pimpl_->assembly = std::move(context); }

int32_t tssPrimitive::ProcessLines(const std::vector<std::string>& lines) {
  return ProcessLines(LineRange(lines));
}

int32_t tssPrimitive::ProcessLines(LineRange lines) {
  Impl& r = *pimpl_;
  // Reused from record to record: a record's lines are cut without allocating.
  static thread_local KeywordScratch scratch;
  DispatchLines(Impl::Table(), Impl::LineParser(), r, lines, scratch);
  ScaleTranslations(r.data.translations, r.unitsGiven, r.unitsFactor, r.assembly.unitsCode);
  if (!r.noBoundaries) {
    CountFromBoundaries(r.data.betaBoundaries, r.data.nbeta);
    CountFromBoundaries(r.data.gammaBoundaries, r.data.ngamma);
    CountFromBoundaries(r.data.thetaBoundaries, r.data.ntheta);
  }
  return 0;
}

int32_t tssPrimitive::GetId() const { return pimpl_->id; }
int32_t tssPrimitive::GetType() const { return pimpl_->type; }
void tssPrimitive::SetType(int32_t type) { pimpl_->type = type; }
const char* tssPrimitive::GetName() const { return pimpl_->name.c_str(); }
int32_t tssPrimitive::GetLine() const { return pimpl_->line; }
void tssPrimitive::SetLine(int32_t line) { pimpl_->line = line; }
void tssPrimitive::SetName(const std::string& name) { pimpl_->name = name; }
const std::string& tssPrimitive::GetMaterial() const { return pimpl_->data.material; }

std::string tssPrimitive::GetOpticsName(std::size_t index) const {
  return index < pimpl_->data.opticsCount ? pimpl_->data.optics[index] : std::string();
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
std::vector<double> tssPrimitive::GetParams() const { return pimpl_->data.params; }
std::vector<CPoint> tssPrimitive::GetPoints() const { return pimpl_->data.points; }
std::vector<PlacementStep> tssPrimitive::GetTranslations() const {
  const PlacementSlots& steps = pimpl_->data.translations;
  return std::vector<PlacementStep>(steps.begin(), steps.end());
}
std::vector<PlacementStep> tssPrimitive::GetRotations() const {
  const PlacementSlots& steps = pimpl_->data.rotations;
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
  return ChainSteps(pimpl_->assembly.innermost, &AssemblyFrame::translations);
}

std::vector<PlacementStep> tssPrimitive::GetAssemblyRotations() const {
  return ChainSteps(pimpl_->assembly.innermost, &AssemblyFrame::rotations);
}

int32_t tssPrimitive::GetAssemblyId() const { return pimpl_->assembly.id; }
const std::string& tssPrimitive::GetAssemblyName() const { return pimpl_->assembly.name; }
const std::string& tssPrimitive::GetColor() const { return pimpl_->data.color; }

int32_t tssPrimitive::GetColorCode() const {
  static const struct {
    const char* name;
    int32_t code;
  } kColors[] = {{"blue", 1},    {"grey", 2}, {"turquoise", 4}, {"green", 7}, {"yellow", 8},
                 {"orange", 10}, {"red", 11}, {"violet", 12},   {"pink", 14}};
  for (const auto& c : kColors)
    if (pimpl_->data.color == c.name) return c.code;
  return 15;
}

int32_t tssPrimitive::GetIconductor() const { return pimpl_->data.iconductor; }
int32_t tssPrimitive::GetInitialId() const { return pimpl_->data.initialId; }
const InitialTemperature& tssPrimitive::GetInitialTemperature() const {
  return pimpl_->data.initialTemperature;
}
const std::vector<int32_t>& tssPrimitive::GetNodeIds() const { return pimpl_->data.nodeIds; }
const std::vector<double>& tssPrimitive::GetBetaBoundaries() const {
  return pimpl_->data.betaBoundaries;
}
const std::vector<double>& tssPrimitive::GetGammaBoundaries() const {
  return pimpl_->data.gammaBoundaries;
}
const std::vector<double>& tssPrimitive::GetThetaBoundaries() const {
  return pimpl_->data.thetaBoundaries;
}
bool tssPrimitive::HasNoBoundaries() const { return pimpl_->noBoundaries; }
void tssPrimitive::AddOpticsId(int32_t id) { pimpl_->data.opticsIds.push_back(id); }

int32_t tssPrimitive::GetOpticsId(std::size_t index) const {
  const std::vector<int32_t>& ids = pimpl_->data.opticsIds;
  CheckInvariant(ids.size() == 2 && index < 2);
  return ids[index];
}

}  // namespace Brenn
