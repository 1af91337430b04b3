/*
 * Turns the text lines of a material or optical record into property values, unit texts and value
 * tables. Parse hands the lines to ApplyLines, which gathers them, drops a leading "units =" and
 * dispatches them through a keyword table whose handlers write straight into the record's data.
 * The same tables feed the parsers and the Keywords and Repeats lists, so these stay in step.
 * Table lines collect in definitions while the handlers run; Register must follow, because it
 * looks up there the tables that conductivity slots give by name. Failed evaluations show as a
 * change in the EvalFailures count across a read.
 */
#include "tss/reader/TssMaterials.h"


#include "foundation/core/TextUtils.h"
#include "foundation/jexutl/UnvLines.h"
#include "foundation/services/ReaderDiagnostics.h"
#include "tss/reader/KeywordParser.h"

namespace Brenn {

namespace {

using MaterialHandler = KeywordHandler<tssMaterialData>;
using OpticalHandler = KeywordHandler<tssOpticalData>;

// Works on a copy, since handlers get their text as const. Unit texts and names are compared in
// this form, so "density, kg/m^3" is seen as "density,kg/m^3".
std::string WithoutBlanksAndQuotes(const std::string& text) {
  std::string clean = text;
  RemoveBlanks(clean);
  RemoveChar(clean, '"');
  return clean;
}

std::string WithoutBlanks(const std::string& text) {
  std::string clean = text;
  RemoveBlanks(clean);
  return clean;
}

// Gathers, cuts and dispatches the lines of a record. Keywords are whole
// words, so "units_density" is not cut before "density" and "vir_eps" not
// before "ir_eps"; "units =" before a keyword ("units = density, kg/m^3", as
// the writers write it) is part of that line's form, and any other text before
// a line's first keyword is named. A keyword given twice is named.
template <class Record>
void ApplyLines(const std::vector<KeywordHandler<Record>>& table, const tssMatParser& parser,
                LineRange lines, Record& record, const char* kind, const std::string& name) {
  // The range given to DispatchLines points into these two vectors, so they must stay alive and
  // unresized until it returns.
  std::vector<std::string> gathered;
  std::vector<int> numbers;
  parser.GatherLines(lines, gathered, numbers);
  for (std::string& line : gathered) {
    const std::size_t first = line.find_first_not_of(" \t");
    // Five characters are compared, so "units_density = ..." passes this test too; the check for
    // '=' below is what leaves such a line whole.
    if (first == std::string::npos || !EqualsIgnoreCase("units", line.substr(first, 5))) continue;
    std::size_t at = line.find_first_not_of(" \t", first + 5);
    if (at == std::string::npos || line[at] != '=') continue;
    at = line.find_first_not_of(" \t", at + 1);
    // "units = density, kg/m^3" becomes "density, kg/m^3", which starts with the keyword
    // "density,". A line with nothing after its '=' is left as it is.
    if (at != std::string::npos) line.erase(0, at);
  }
  // Kept between calls so that its storage can serve record after record; one exists per thread
  // and per record type.
  static thread_local KeywordScratch scratch;
  KeywordOccurrences seen;
  seen.kind = kind;
  seen.name = &name;
  // Line numbers are matched to lines by index, so they are passed on only when there is exactly
  // one for each gathered line. Otherwise messages go without them rather than name a wrong line.
  const int* lineNumbers =
      !numbers.empty() && numbers.size() == gathered.size() ? numbers.data() : nullptr;
  DispatchLines(table, parser, record,
                LineRange(gathered.data(), gathered.data() + gathered.size(), lineNumbers),
                scratch, true, &seen);
}

// Reads the one value of a keyword's line into p, by the rules of every TSS
// file (ReadOneValue). A value that does not evaluate leaves p as it was,
// named with its keyword.
bool ReadValue(const std::string& text, PropertyValue& p) {
  double value = 0.0;
  // Taken before the read: ReadOneValue can also return false without a failed evaluation, and a
  // changed count tells the two apart, so that the message below speaks of evaluation only when
  // that was the cause.
  const std::size_t failures = EvalFailures();
  if (!ReadOneValue(text, value)) {
    const std::size_t equals = text.find('=');
    if (EvalFailures() != failures && equals != std::string::npos)
      ReportReaderError("Error: " + text.substr(0, equals) + " is not imported: its value \"" +
                        text.substr(equals + 1) + "\" does not evaluate");
    return false;
  }
  p.value = value;
  p.set = true;
  return true;
}

// "name, unit", "units_name = unit" or "name = number".
void ReadScalarWithUnit(const std::string& text, const std::string& name, PropertyValue& p) {
  // The unit and the value go to different fields of p, so their lines may come in either order
  // and neither erases the other. For "density", "density,kg/m^3" gives the unit "kg/m^3",
  // "units_density=kg/m^3" gives the same, and "density=7800" gives the value. A unit alone leaves
  // p.set false.
  const std::string clean = WithoutBlanksAndQuotes(text);
  // Tested before the '=' forms because this form needs no equals sign.
  if (StartsWith(clean, name + ",")) {
    p.unitText = clean.substr(clean.find(',') + 1);
    return;
  }
  std::string rest;
  if (!ValueAfterEquals(clean, rest)) return;
  if (StartsWith(clean, "units_")) {
    p.unitText = rest;
    return;
  }
  if (ReadValue(clean, p)) p.name = name;
}

void OnColor(tssMaterialData& m, const std::string& text) {
  ValueAfterEquals(WithoutBlanks(text), m.color);
}

void OnDensity(tssMaterialData& m, const std::string& text) {
  ReadScalarWithUnit(text, "density", m.density);
}

void OnSpecHeat(tssMaterialData& m, const std::string& text) {
  ReadScalarWithUnit(text, "spec_heat", m.specHeat);
}

// "units = spec-heat, unit": the spelling of the material writers.
void OnSpecHeatHyphen(tssMaterialData& m, const std::string& text) {
  // Has its own handler because ReadScalarWithUnit compares with "spec_heat," and would not
  // recognise the hyphen. The keyword itself ends in the comma, so the unit is what follows the
  // first one.
  const std::string clean = WithoutBlanksAndQuotes(text);
  m.specHeat.unitText = clean.substr(clean.find(',') + 1);
}

void OnCondUnits(tssMaterialData& m, const std::string& text) {
  const std::string clean = WithoutBlanksAndQuotes(text);
  std::string unit;
  if (StartsWith(clean, "cond,"))
    unit = clean.substr(clean.find(',') + 1);
  else if (!ValueAfterEquals(clean, unit))
    return;
  // One unit line serves the three directions; a record has no keyword for the unit of a single
  // direction.
  m.betaCond.unitText = unit;
  m.gammaCond.unitText = unit;
  m.thetaCond.unitText = unit;
}

// A table line read into slot, with its kind, and recorded as a definition.
// A table a value of which does not evaluate is not read (named).
bool TableRead(const std::string& text, std::size_t failures) {
  // The caller must take the count before it calls ParseTableLine; taken afterwards, it would hide
  // the failures of that very table.
  if (EvalFailures() == failures) return true;
  ReportReaderError("Error: \"" + text.substr(0, text.find('=')) +
                    "\" is not imported: a value of its table does not evaluate (named above)");
  return false;
}

void ReadTable(tssMaterialData& m, const std::string& text, const char* kind, ValueTable& slot) {
  std::string rest;
  if (!ValueAfterEquals(text, rest)) return;
  const std::size_t failures = EvalFailures();
  // Parsed into a local first, so a table with a bad value leaves the slot and the definitions as
  // they were.
  ValueTable table = ParseTableLine(rest);
  if (!TableRead(text, failures)) return;
  slot = std::move(table);
  // The kind must be set before the copy below, since BindTable matches on name and kind together.
  // A line that merely names a table is copied into definitions as well, without columns, so the
  // table line it refers to has to come earlier to be found first.
  slot.kind = kind;
  m.definitions.push_back(slot);
}

void OnSpecHeatTable(tssMaterialData& m, const std::string& text) {
  ReadTable(m, text, "spec_heat", m.specHeatTable);
}

void OnVariableConductivity(tssMaterialData& m, const std::string& text) {
  // Set before anything is read, so a line without a usable value, or with an unknown word, ends
  // as uniform and not as whatever an earlier line left.
  m.conductivityKind = kConductivityUniform;
  // A value is read as a value, quoted (as every value is written) or not.
  std::string rest;
  if (!ValueAfterEquals(WithoutBlanksAndQuotes(text), rest)) return;
  if (EqualsIgnoreCase(rest, "directional")) {
    m.conductivityKind = kConductivityDirectional;
  } else if (!EqualsIgnoreCase(rest, "uniform")) {
    ReportReaderError("Error: variable_conductivity = " + rest +
                      " is neither uniform nor directional; the conductivity is read as uniform");
  }
}

void ReadEvaluated(const std::string& text, const char* name, PropertyValue& p) {
  // The name is set only after a successful read. Optical values pass a null name, which leaves
  // p.name untouched.
  if (ReadValue(WithoutBlanks(text), p) && name != nullptr) p.name = name;
}

void OnBetaCond(tssMaterialData& m, const std::string& t) {
  ReadEvaluated(t, "beta_cond", m.betaCond);
}
void OnThetaCond(tssMaterialData& m, const std::string& t) {
  ReadEvaluated(t, "theta_cond", m.thetaCond);
}
void OnGammaCond(tssMaterialData& m, const std::string& t) {
  ReadEvaluated(t, "gamma_cond", m.gammaCond);
}

// The kind literal must be spelled as OnTableDefinition spells it, or BindTable would never match
// the slot with its table.
#define TSS_TABLE_HANDLER(Function, member, kind) \
  void Function(tssMaterialData& m, const std::string& t) { ReadTable(m, t, kind, m.member); }
TSS_TABLE_HANDLER(OnBetaCtemp, betaCtemp, "ctemp")
TSS_TABLE_HANDLER(OnBetaPtime, betaPtime, "ptime")
TSS_TABLE_HANDLER(OnBetaTpress, betaTpress, "tpress")
TSS_TABLE_HANDLER(OnThetaCtemp, thetaCtemp, "ctemp")
TSS_TABLE_HANDLER(OnThetaPtime, thetaPtime, "ptime")
TSS_TABLE_HANDLER(OnThetaTpress, thetaTpress, "tpress")
TSS_TABLE_HANDLER(OnGammaCtemp, gammaCtemp, "ctemp")
TSS_TABLE_HANDLER(OnGammaPtime, gammaPtime, "ptime")
TSS_TABLE_HANDLER(OnGammaTpress, gammaTpress, "tpress")
#undef TSS_TABLE_HANDLER

void OnTableDefinition(tssMaterialData& m, const std::string& text) {
  std::string rest;
  if (!ValueAfterEquals(text, rest)) return;
  const std::size_t failures = EvalFailures();
  // A definition fills no slot: it waits in definitions until Register copies it into the slots
  // that name it.
  ValueTable table = ParseTableLine(rest);
  if (!TableRead(text, failures)) return;
  if (text.find("ptime") != std::string::npos)
    table.kind = "ptime";
  else if (text.find("ctemp") != std::string::npos)
    table.kind = "ctemp";
  else
    table.kind = "tpress";
  m.definitions.push_back(std::move(table));
}

// Every handler is given its text with its blanks: a table line's values are
// parted by them, and the other handlers remove them themselves.
const std::vector<MaterialHandler>& MaterialTable() {
  // The host's materials have no place for a colour, nor for conductivity
  // tables over time or pressure: the importer names them.
  constexpr KeywordUse kNamed = KeywordUse::kNamed;
  // The unit of a value has two spellings, "units = density, ..." and
  // "units_density = ...": given both ways, it is given twice.
  static const std::vector<MaterialHandler> table = {
      {"color", OnColor, true, kNamed},
      {"density,", OnDensity, true},
      {"units_density", OnDensity, true, KeywordUse::kCarried, KeywordRepeat::kReplaces, "density,"},
      {"spec_heat,", OnSpecHeat, true},
      {"spec-heat,", OnSpecHeatHyphen, true, KeywordUse::kCarried, KeywordRepeat::kReplaces, "spec_heat,"},
      {"units_spec_heat", OnSpecHeat, true, KeywordUse::kCarried, KeywordRepeat::kReplaces, "spec_heat,"},
      {"cond,", OnCondUnits, true},
      {"units_cond", OnCondUnits, true, KeywordUse::kCarried, KeywordRepeat::kReplaces, "cond,"},
      {"density", OnDensity, true},
      {"spec_heat", OnSpecHeat, true},
      {"spec_heat_table", OnSpecHeatTable, true},
      {"variable_conductivity", OnVariableConductivity, true},
      {"beta_cond", OnBetaCond, true},
      {"beta_ctemp", OnBetaCtemp, true},
      {"beta_ptime", OnBetaPtime, true, kNamed},
      {"beta_tpress", OnBetaTpress, true, kNamed},
      {"theta_cond", OnThetaCond, true},
      {"theta_ctemp", OnThetaCtemp, true},
      {"theta_ptime", OnThetaPtime, true, kNamed},
      {"theta_tpress", OnThetaTpress, true, kNamed},
      {"gamma_cond", OnGammaCond, true},
      {"gamma_ctemp", OnGammaCtemp, true},
      {"gamma_ptime", OnGammaPtime, true, kNamed},
      {"gamma_tpress", OnGammaTpress, true, kNamed},
      // A record defines as many tables as it likes.
      {"table_ctemp", OnTableDefinition, true, KeywordUse::kCarried, KeywordRepeat::kFree},
      {"table_ptime", OnTableDefinition, true, kNamed, KeywordRepeat::kFree},
      {"table_tpress", OnTableDefinition, true, kNamed, KeywordRepeat::kFree},
  };
  // Built on the first call and kept for the life of the process, so the reference stays valid for
  // the parser and the keyword lists.
  return table;
}

const tssMatParser& MaterialParser() {
  // Made from the table that ApplyLines also dispatches with, so a new row there is recognised and
  // handled without a change here.
  static const tssMatParser parser(KeywordsOf(MaterialTable()));
  return parser;
}

#define TSS_OPTICAL_SCALAR(Function, member) \
  void Function(tssOpticalData& o, const std::string& t) { ReadEvaluated(t, nullptr, o.member); }
TSS_OPTICAL_SCALAR(OnIrEps, irEps)
TSS_OPTICAL_SCALAR(OnIrTrans, irTrans)
TSS_OPTICAL_SCALAR(OnIrSpec, irSpec)
TSS_OPTICAL_SCALAR(OnIrTspec, irTspec)
TSS_OPTICAL_SCALAR(OnIrRefract, irRefract)
TSS_OPTICAL_SCALAR(OnSolEps, solEps)
TSS_OPTICAL_SCALAR(OnSolTrans, solTrans)
TSS_OPTICAL_SCALAR(OnSolSpec, solSpec)
TSS_OPTICAL_SCALAR(OnSolTspec, solTspec)
TSS_OPTICAL_SCALAR(OnSolRefract, solRefract)
#undef TSS_OPTICAL_SCALAR

void ReadOpticalTable(const std::string& text, ValueTable& slot) {
  std::string rest;
  if (ValueAfterEquals(WithoutBlanks(text), rest)) slot = ParseTableLine(rest);
}

// These tables get no kind and are not recorded as definitions: an optical record has no list to
// bind from, so its values must stand on the line itself.
#define TSS_OPTICAL_TABLE(Function, member) \
  void Function(tssOpticalData& o, const std::string& t) { ReadOpticalTable(t, o.member); }
TSS_OPTICAL_TABLE(OnVsolEps, vsolEps)
TSS_OPTICAL_TABLE(OnVsolTrans, vsolTrans)
TSS_OPTICAL_TABLE(OnVirEps, virEps)
TSS_OPTICAL_TABLE(OnVirTrans, virTrans)
#undef TSS_OPTICAL_TABLE

const std::vector<OpticalHandler>& OpticalTable() {
  // The advanced optical properties have no place for specular
  // transmissivities, the infrared index of refraction or tabulated values:
  // the importer names them.
  constexpr KeywordUse kNamed = KeywordUse::kNamed;
  static const std::vector<OpticalHandler> table = {
      {"ir_eps", OnIrEps},
      {"ir_trans", OnIrTrans},
      {"ir_spec", OnIrSpec},
      {"ir_tspec", OnIrTspec, false, kNamed},
      {"ir_refract", OnIrRefract, false, kNamed},
      {"sol_eps", OnSolEps},
      {"sol_trans", OnSolTrans},
      {"sol_spec", OnSolSpec},
      {"sol_tspec", OnSolTspec, false, kNamed},
      {"sol_refract", OnSolRefract},
      {"vsol_eps", OnVsolEps, false, kNamed},
      {"vsol_trans", OnVsolTrans, false, kNamed},
      {"vir_eps", OnVirEps, false, kNamed},
      {"vir_trans", OnVirTrans, false, kNamed},
  };
  return table;
}

}  // namespace

std::vector<std::pair<std::string, KeywordUse>> tssMaterial::Keywords() {
  return KeywordUses(MaterialTable());
}

std::vector<std::pair<std::string, KeywordUse>> tssOptical::Keywords() {
  return KeywordUses(OpticalTable());
}

std::vector<std::pair<std::string, KeywordRepeat>> tssMaterial::Repeats() {
  return KeywordRepeats(MaterialTable());
}

std::vector<std::pair<std::string, KeywordRepeat>> tssOptical::Repeats() {
  return KeywordRepeats(OpticalTable());
}

namespace {

const tssMatParser& OpticalParser() {
  static const tssMatParser parser(KeywordsOf(OpticalTable()));
  return parser;
}

}  // namespace

ValueTable ParseTableLine(const std::string& text) {
  ValueTable table;
  // Set even when the text is empty; it tells that a table line was read, not that the table holds
  // numbers.
  table.valid = true;
  StringTokenizer tokens(text);
  // "t1 c w 100 1.0 200 2.0" gives the name "t1", the texts "c" and "w", the first column 100, 200
  // and the second 1.0, 2.0. A bare "t1" leaves both columns empty, which is how a slot refers to
  // a table.
  table.name = tokens.NextToken(kTssValueDelimiters);
  table.secondText = tokens.NextToken(kTssValueDelimiters);
  table.thirdText = tokens.NextToken(kTssValueDelimiters);
  bool first = true;
  // An empty token marks the end of the text. An odd count of numbers leaves the first column one
  // longer than the second.
  for (std::string token = tokens.NextToken(kTssValueDelimiters); !token.empty();
       token = tokens.NextToken(kTssValueDelimiters)) {
    (first ? table.firstColumn : table.secondColumn)
        .push_back(EvalRealToken(token, kTssValueDelimiterSet));
    first = !first;
  }
  return table;
}

int32_t BindTable(const std::vector<ValueTable>& definitions, ValueTable& slot) {
  // A slot with values of its own in the second column is kept and never replaced by a definition
  // of the same name.
  if (!slot.valid || !slot.secondColumn.empty()) return 0;
  for (const ValueTable& definition : definitions) {
    if (definition.name != slot.name || definition.kind != slot.kind) continue;
    // The second column is known to be empty here, so the sizes differ only when the slot line
    // gave exactly one number: "t1 c w 100" is reported as Nx (0) != Ny (1).
    if (slot.firstColumn.size() != slot.secondColumn.size()) {
      ReportReaderError("Error : size mismatch for table " + slot.name + ". Nx (" +
                        std::to_string(slot.secondColumn.size()) + ") != Ny (" +
                        std::to_string(slot.firstColumn.size()) + ").");
      return 1;
    }
    // A full copy, texts and columns included, so the slot does not depend on the definitions
    // afterwards.
    slot = definition;
    return 0;
  }
  // A name without a definition also gives 0: the slot stays valid with empty columns, and the
  // return value does not tell this from a bound slot.
  return 0;
}

int32_t tssMaterial::SetDefaults() {
  // tssModel::AddMaterial looks for this mark to let a file's record of the same name take the
  // place of the default.
  isDefault_ = true;
  data_.color = "white";
  // The braces follow the member order of PropertyValue: set, value, name, unitText. Reordering
  // that struct would change what these lines mean.
  data_.density = PropertyValue{true, 1.0, "density", "kg/m^3"};
  data_.specHeat = PropertyValue{true, 1.0, "spec_heat", "kJ/(kg-C)"};
  data_.conductivityKind = kConductivityUniform;
  data_.betaCond = PropertyValue{true, 1.0, "beta_cond", "kW-m/(m^2-C)"};
  data_.gammaCond = PropertyValue{true, 1.0, "gamma_cond", "kW-m/(m^2-C)"};
  data_.thetaCond = PropertyValue{true, 1.0, "theta_cond", "kW-m/(m^2-C)"};
  Register();
  return 0;
}

int32_t tssMaterial::Parse(const std::vector<std::string>& lines) { return Parse(LineRange(lines)); }

int32_t tssMaterial::Parse(LineRange lines) {
  // The lines are applied on top of what data_ already holds; nothing is reset first.
  ApplyLines(MaterialTable(), MaterialParser(), lines, data_, "material", name_);
  return Register();
}

int32_t tssMaterial::Register() {
  tssMaterialData& m = data_;
  // This slot alone decides the result: on a mismatch the function returns before the other slots
  // are bound, and AppendParsed then drops the record.
  const int32_t result = BindTable(m.definitions, m.betaPtime);
  if (result != 0) return result;
  // Results are ignored here, so a size mismatch in one of these tables is reported but the record
  // is kept.
  for (ValueTable* slot : {&m.betaCtemp, &m.betaTpress, &m.thetaPtime, &m.thetaCtemp,
                           &m.thetaTpress, &m.gammaPtime, &m.gammaCtemp, &m.gammaTpress})
    BindTable(m.definitions, *slot);
  return 0;
}

int32_t tssOptical::Parse(const std::vector<std::string>& lines) { return Parse(LineRange(lines)); }

int32_t tssOptical::Parse(LineRange lines) {
  ApplyLines(OpticalTable(), OpticalParser(), lines, data_, "optical property", name_);
  // No tables are bound for an optical record, so the result is 0 whatever the lines held; bad
  // values show up only as messages and unset properties.
  return Register();
}

}  // namespace Brenn
