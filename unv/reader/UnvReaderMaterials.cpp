// Material datasets: the pre-processor's 1714/1716 and the solver's 10003/10503.
#include <algorithm>
#include <cstring>
#include <limits>
#include <map>

#include "foundation/core/StringFunctions.h"
#include "foundation/expr/ExprEvaluator.h"
#include "foundation/services/MessageList.h"
#include "unv/reader/UnvReadHelpers.h"
#include "unv/reader/UnvReader.h"

namespace Brenn {

using namespace UnvRead;

namespace {

// Passing this limit only logs an error; ReadMaterialTable still reads and stores the points
// beyond it.
constexpr int kMaxTablePoints = 100;
// Both ends of the range are sampled, so 20 points make 19 intervals.
constexpr int kFunctionPoints = 20;
// The column constants are zero-based offsets, and a field exists only if its line is longer than
// the offset.
constexpr std::string::size_type kUnitColumn = 40;
constexpr std::string::size_type kRangeColumn = 21;
constexpr std::string::size_type kNameColumn = 12;

// Material type flags of the slots that decide a pre-processor material's type.
int TypeFlagOfSlot(int slot) {
  // Each result is a single bit, so ReadMaterialProperty can OR them together while ReadMaterials
  // tests them from 8 down to 1. Slots 2 and 25 together give 5, which ends as a fluid because bit
  // 4 is tested before bit 1.
  switch (slot) {
    case 2:
      return 1;
    case 3:
      return 2;
    case 25:
      return 4;
    case 26:
      return 8;
    default:
      return 0;
  }
}

// A line shorter than the prefix compares unequal and does not throw, since position 0 is valid
// even in an empty string.
bool BeginsWith(const std::string& line, const char* prefix) {
  return line.compare(0, std::strlen(prefix), prefix) == 0;
}

// The quantity code of a table or function variable; 0 when unrecognised.
int VariableCode(const std::string& line) {
  // Names are matched as prefixes, so trailing text on the line is ignored. No name here is a
  // prefix of another, so the order of the rows does not matter.
  static const std::pair<const char*, int> names[] = {
      {"TIME", FemTable::kTime},
      {"TEMPERATURE", FemTable::kTemperature},
      {"ANGLE OF INCIDENCE", FemTable::kAngleOfIncidence},
      {"DIRECTION OF INCIDENCE", FemTable::kDirectionOfIncidence}};
  for (const auto& name : names)
    if (BeginsWith(line, name.first)) return name.second;
  // ReadMaterialTable takes 0 as its signal to skip the table's data.
  return 0;
}

// The quantity goes to UnitConversion::Convert, while system and mode go to SetFromUnitCode to
// build the source factors.
struct UnitEntry {
  int quantity;
  int system;
  int mode;
};

// The map is built on the first call and afterwards only read. Keys are matched exactly, spaces
// and punctuation included.
const std::map<std::string, UnitEntry>& UnitNames() {
  static const std::map<std::string, UnitEntry> table = [] {
    std::map<std::string, UnitEntry> t;
    // A name's place in its list is its unit system number, so entries must not be reordered or
    // dropped. "LBF SEC^2/FT^4" stands second and becomes quantity 15, system 2, mode 2.
    auto row = [&t](int quantity, std::initializer_list<const char*> names) {
      int system = 1;
      for (const char* name : names) t[name] = UnitEntry{quantity, system++, 2};
    };
    row(15, {"KILOGRAM/METER^3", "LBF SEC^2/FT^4", "KGF SEC^2/M^4", "POUND MASS/FOOT^3",
             "KILOGRAM/MILLIMETER^3", "KILOGRAM/CENTIMETER^3", "LBF SEC^2/IN^4", "KGF SEC^2/MM^4",
             "TONNE/MILLIMETER^3"});
    row(7,
        {"J/KG/K", "LBF FT/(LBF SEC^2/FT)/F", "KGF M/(KGF SEC^2/M)/C", "PDL FT/LBM/F", "MN MM/KG/C",
         "CN CM/KG/C", "LBF IN/(LBF SEC^2/IN)/F", "KGF MM/(KGF SEC^2/MM)/C", "N MM/TONNE/C"});
    row(26, {"J/M/K/SEC", "LBF FT/FT/F/SEC", "KGF M/M/C/SEC", "PDL FT/FT/F/SEC", "MN MM/MM/C/SEC",
             "CN CM/CM/C/SEC", "LBF IN/IN/F/SEC", "KGF MM/MM/C/SEC", "N MM/MM/C/SEC"});
    row(84, {"J/KG", "FT^2/SEC^2", "M^2/SEC^2", "FT POUND", "MN MM/KG", "CN CM/KG", "IN^2/SEC^2",
             "MM^2/SEC^2", "N MM/TONNE"});
    row(17, {"KG/M/SEC", "LBF SEC^2/FT^2/SEC", "KGF SEC^2/M^2/SEC", "LBM/FT/SEC", "KG/MM/SEC",
             "KG/CM/SEC", "LBF SEC^2/IN^2/SEC", "KGF SEC^2/MM^2/SEC", "TONNE/MM/SEC"});
    // Temperature names share a system in pairs and differ by mode: 1 for the absolute scales
    // Kelvin and Rankine, 2 for the other two.
    t["CELCIUS"] = UnitEntry{3, 1, 2};
    t["KELVIN"] = UnitEntry{3, 1, 1};
    t["FAHRENHEIT"] = UnitEntry{3, 7, 2};
    t["RANKINE"] = UnitEntry{3, 7, 1};
    return t;
  }();
  return table;
}

// Reads count values three to a line (the last line the rest), after replacing 'D'
// exponents; false at a missing or short line.
bool ReadValueLines(std::istream& in, long long count, std::vector<double>& out) {
  // Old contents are dropped first, so the caller can reuse the vector. A count of zero or less
  // reads no line and succeeds with an empty result.
  out.clear();
  std::string line;
  std::vector<double> values;
  // For a count of 7, left runs 7, 4, 1, so the lines are asked for 3, 3 and 1 values.
  for (long long left = count; left > 0; left -= 3) {
    if (!Line(in, line)) return false;
    ReplaceDExponents(line);
    if (!Doubles(line, static_cast<int>(std::min<long long>(3, left)), values)) return false;
    out.insert(out.end(), values.begin(), values.end());
  }
  return true;
}

// The slots of a solver material's values in file order, and the record type, by
// the file's type code; empty for an unknown code.
struct MaterialLayout {
  int recordType;
  // Entry i belongs to the i-th value and the i-th table flag of the record, so the order is that
  // of the file.
  std::vector<int> slots;
  // Each value line holds five numbers. The total may exceed the number of slots: the solid layout
  // reads 35 values and uses the first 23.
  int valueLines;
  // The sum must be at least the number of slots, because ReadMaterials10003 indexes the flags by
  // slot position.
  std::vector<int> flagsPerLine;
};

// The layouts are static, so the returned pointer stays valid and the caller does not own it. The
// orthotropic one differs from the solid one only in holding slots 3, 4 and 5 where the solid one
// holds slot 2.
const MaterialLayout* LayoutOf(int code) {
  static const MaterialLayout solid = {
      FemMaterial::kIsotropic,
      {0, 1, 13, 19, 17, 16, 2, 6, 7, 8, 28, 11, 20, 22, 23, 14, 15, 21, 27, 18, 24, 29, 9},
      7,
      {8, 8, 8, 8, 3}};
  static const MaterialLayout orthotropic = {
      FemMaterial::kOrthotropic,
      {0, 1, 13, 19, 17, 16, 3, 4, 5, 6, 7, 8, 28, 11, 20, 22, 23, 14, 15, 21, 27, 18, 24, 29, 9},
      7,
      {8, 8, 8, 8, 3}};
  static const MaterialLayout gas = {FemMaterial::kGas, {0, 2, 9, 25, 10, 12, 26}, 3, {8, 7}};
  // A fluid record has as many lines as a gas record but leaves out slot 26, so its seventh value
  // is read and ignored.
  static const MaterialLayout fluid = {FemMaterial::kFluid, {0, 2, 9, 25, 10, 12}, 3, {8, 7}};
  switch (code) {
    case 11:
    case 15:
      return &solid;
    case 12:
      return &orthotropic;
    case 13:
      return &gas;
    case 14:
      return &fluid;
    default:
      return nullptr;
  }
}

// A property's value count of the counted form: the product of the counts, kept
// within a bound so that it cannot overflow (the lines it skips end at the end of
// the file anyway).
long long BoundedProduct(long long product, int factor) {
  // With the running product held within the int range and an int factor, the next multiplication
  // stays near 2^62 at most and fits a long long.
  constexpr long long kBound = std::numeric_limits<int>::max();
  const long long next = product * factor;
  // Both signs are clamped because a factor read from the file may be negative. Counts of 100000
  // and 100000 give 2147483647 instead of 10^10.
  return std::max(-kBound, std::min(kBound, next));
}

}  // namespace

// Converts the value in place from the named unit to the target factors. A name missing from the
// table leaves the value as it was read, without a message.
void UnvReader::ConvertUnitName(const std::string& unitName, const UnitFactors& target,
                                double& value) {
  const auto entry = UnitNames().find(unitName);
  if (entry == UnitNames().end()) return;
  UnitFactors source;
  source.SetFromUnitCode(entry->second.system, entry->second.mode);
  UnitConversion(source, target).Convert(entry->second.quantity, 1, &value, &value);
}

// Works on copies of a material's arrays, which the caller must write back. Run it after all
// values are read, since a source slot may come later in the file than its target.
void UnvReader::FillMaterialFallbacks(FemMaterial::Values& values, FemMaterial::Flags& defined,
                                      FemMaterial::TableIds& tableIds,
                                      FemMaterial::Flags& isTable) {
  auto fill = [&](std::size_t target, std::size_t source) {
    // A defined slot still counts as missing when its value is not positive and no table stands
    // behind it.
    const bool missing = !defined[target] || (values[target] <= 0.0 && tableIds[target] == 0);
    if (missing && defined[source] && (values[source] > 0.0 || tableIds[source] > 0)) {
      // Value, table id and table flag move together, so the target refers to the same table as
      // its source. If slot 1 holds 0 without a table and slot 11 holds 0.3, slot 1 becomes 0.3.
      values[target] = values[source];
      tableIds[target] = tableIds[source];
      isTable[target] = isTable[source];
      defined[target] = true;
    }
  };
  // The two calls touch four different slots, so their order does not matter.
  fill(16, 28);
  fill(1, 11);
}

int UnvReader::ReadMaterialTable(std::istream& in, FemMaterial& material, int slot, UnvModel& model,
                                 const std::string& unitName) {
  // The new number is one more than the count of tables already in the model.
  const int id = static_cast<int>(model.tables.size()) + 1;
  const long long at = CurrentLine();
  std::vector<int> n;
  if (!LineInts(in, 1, n)) return 1;
  // No variables means no table data follows. The property keeps the value 1.0 that
  // ReadMaterialProperty has already set.
  if (n[0] <= 0) return 0;
  if (n[0] >= 2) {
    LogError(FormatHostMessage("\nError, material tables with 2 variables not supported yet\n"));
    // The skip below also consumes the closing dashes, so the caller must be told not to skip one
    // more line. The rest of the material is still read.
    blockConsumed_ = true;
    return SkipPastDashes(in) ? 0 : 1;
  }
  std::string line;
  if (!Line(in, line)) return 1;
  const int variable = VariableCode(line);
  if (!SkipLines(in, 1) || !LineInts(in, 1, n)) return 1;
  const long long points = n[0];
  if (variable == 0) {
    // Steps over the x lines, one line between and the y lines. For 7 points this is (6 / 3) * 2 +
    // 3 = 7: three lines, one line, three lines.
    const long long skip = ((points - 1) / 3) * 2 + 3;
    return SkipLines(in, std::max(0LL, skip)) ? 0 : 1;
  }
  if (points > kMaxTablePoints) LogError("Error, nb of points greater than 100\n");
  std::vector<double> x;
  std::vector<double> y;
  // On success x and y both hold exactly the announced number of points, so one index serves both
  // below.
  if (!ReadValueLines(in, points, x) || !SkipLines(in, 1) || !ReadValueLines(in, points, y))
    return 1;
  const UnitFactors factors = model.unitRecord.GetFactors();
  FemTable table(id, "", 1, 0, variable, 0);
  for (std::size_t i = 0; i < x.size(); ++i) {
    // Only y is converted to the model's units; x is stored as it stands in the file.
    ConvertUnitName(unitName, factors, y[i]);
    table.AddPoint(x[i], y[i], 0.0);
  }
  StoreTable(model, std::move(table), at);
  // The flag and the id have to be set together, so that the slot is known as a table and leads to
  // this one.
  material.SetTable(slot, true);
  material.SetTableId(slot, id);
  return 0;
}

// Turns a one-variable expression into a table of sampled points. A return of 1 does not end the
// reading: ReadMaterialProperty skips the rest of the block and warns.
int UnvReader::ReadMaterialFunction(std::istream& in, FemMaterial& material, int slot,
                                    UnvModel& model, const std::string&) {
  const int id = static_cast<int>(model.tables.size()) + 1;
  const long long at = CurrentLine();
  std::vector<int> n;
  if (!LineInts(in, 1, n)) return 1;
  if (n[0] <= 0) return 0;
  if (n[0] >= 2) {
    LogWarning(FormatHostMessage(
        "\nWarning: Material properties defined as functions with multiple variables are not "
        "supported yet\n"));
    return 1;
  }
  std::string line;
  if (!Line(in, line)) return 1;
  const int variable = VariableCode(line);
  std::vector<double> range;
  if (!Line(in, line)) return 1;
  ReplaceDExponents(line);
  // The length test must precede substr, which throws when its start lies beyond the end of the
  // string.
  if (line.size() <= kRangeColumn || !Doubles(line.substr(kRangeColumn), 2, range)) return 1;
  std::string expression;
  if (!SkipLines(in, 2) || !Line(in, expression)) return 1;
  ExprEvaluator& evaluator = ExprEvaluator::Instance();
  // The evaluator is a shared instance, so variables left from an earlier use must not reach this
  // expression.
  evaluator.ClearVariables();
  FemTable table(id, "", 1, 0, variable, 0);
  for (int i = 0; i < kFunctionPoints; ++i) {
    // The division is done in floating point. A range of 0 to 190 gives steps of 10: i = 3 samples
    // 30 and i = 19 samples 190.
    const double x = range[0] + i * (range[1] - range[0]) / (kFunctionPoints - 1);
    evaluator.SetVariable("v1", x);
    double y = 0.0;
    int assigned = 0;
    // The table is stored only after the loop, so an expression that fails at any point leaves no
    // partial table in the model.
    if (evaluator.Evaluate(expression, y, assigned) != 0) return 1;
    table.AddPoint(x, y, 0.0);
  }
  StoreTable(model, std::move(table), at);
  material.SetTable(slot, true);
  material.SetTableId(slot, id);
  return 0;
}

// Reads one property block, from its name line through its closing line, and must leave the stream
// exactly at the next block. A return of 1 makes ReadMaterials give up the dataset.
int UnvReader::ReadMaterialProperty(std::istream& in, FemMaterial& material, int& typeFlags,
                                    UnvModel& model) {
  std::string nameLine;
  if (!Line(in, nameLine)) return 1;
  const int slot = FemMaterial::FindPropertySlot(nameLine);
  // An unknown property is passed over as a whole block and is not an error; it adds nothing to
  // the type flags.
  if (slot < 0) return SkipPastDashes(in) ? 0 : 1;
  // The flag records that the property is present, even if it turns out to be NULL_PROPERTY. This
  // is why ReadMaterials also asks whether slot 26 is defined.
  typeFlags |= TypeFlagOfSlot(slot);
  std::vector<int> n;
  std::string line;
  if (!SkipLines(in, 1) || !LineInts(in, 1, n) || !SkipLines(in, n[0]) || !SkipLines(in, 1) ||
      !Line(in, line))
    return 1;
  const std::string unitName = line.size() > kUnitColumn ? Trimmed(line.substr(kUnitColumn)) : "";
  std::string kind;
  if (!Line(in, kind)) return 1;
  // This member outlives the call, so a value left by the previous property has to be cleared
  // before the readers below may set it.
  blockConsumed_ = false;
  if (BeginsWith(kind, "CONSTANT")) {
    if (!Line(in, line)) return 1;
    ReplaceDExponents(line);
    double value = LeadingDouble(line, 0.0);
    ConvertUnitName(unitName, model.unitRecord.GetFactors(), value);
    material.SetValue(slot, value);
    material.SetDefined(slot, true);
  } else if (BeginsWith(kind, "NULL_PROPERTY")) {
    material.SetValue(slot, 0.0);
    material.SetDefined(slot, false);
  } else if (BeginsWith(kind, "TABLE")) {
    // The positive value keeps FillMaterialFallbacks from treating the slot as missing, even when
    // no table gets stored for it.
    material.SetValue(slot, 1.0);
    material.SetDefined(slot, true);
    if (ReadMaterialTable(in, material, slot, model, unitName) != 0) return 1;
  } else if (BeginsWith(kind, "FUNCTION")) {
    material.SetValue(slot, 1.0);
    material.SetDefined(slot, true);
    if (ReadMaterialFunction(in, material, slot, model, unitName) != 0) {
      // The function reader may have stopped at any line of the block, so reading picks up again
      // behind the closing dashes.
      if (!SkipPastDashes(in)) return 1;
      blockConsumed_ = true;
      LogWarning(FormatHostMessage(
          "Warning: Material %s has a function-defined %s which is not yet supported.\n",
          material.GetName().c_str(), nameLine.c_str()));
    }
  } else {
    // In the counted form this line is itself a number: how many counts follow.
    if (!Ints(kind, 1, n)) return 1;
    long long count = 1;
    // The loop keeps its own copy of the count because LineInts overwrites n on each pass.
    for (long long v = n[0]; v > 0; --v) {
      if (!LineInts(in, 1, n) || !SkipLines(in, 1)) return 1;
      // Counts of 3 and 3 make 9 value lines to pass over.
      count = BoundedProduct(count, n[0]);
    }
    if (!Line(in, line)) return 1;
    if (BeginsWith(line, "CONSTANT")) {
      // The values of the counted form are skipped, so the material's slot stays as it was.
      if (!SkipLines(in, count)) return 1;
    } else if (!BeginsWith(line, "NULL_PROPERTY")) {
      return 1;
    }
  }
  // A block already read through its closing dashes has no closing line left.
  if (blockConsumed_) return 0;
  return SkipLines(in, 1) ? 0 : 1;
}

// Reads material records until a delimiter stands where a record would begin. A file that ends
// inside a record returns 1, but the materials already handed over stay in the model.
int UnvReader::ReadMaterials(std::istream& in, UnvModel& model) {
  std::string line;
  std::vector<int> n;
  for (;;) {
    if (!Line(in, line)) return 1;  // line A
    if (IsDelimiter(line)) return 0;
    if (!Line(in, line)) return 1;  // line B
    // Another kind of record ends the dataset, and is accepted only if the delimiter is the fourth
    // line after this one.
    if (!BeginsWith(line, "MATERIAL")) {
      if (!SkipLines(in, 3) || !Line(in, line)) return 1;
      return IsDelimiter(line) ? 0 : 1;
    }
    if (!SkipLines(in, 1) || !Line(in, line) || !Ints(line, 1, n)) return 1;  // C, D
    const long long at = CurrentLine();
    FemMaterial material;
    material.SetId(n[0]);
    if (line.size() > kNameColumn) {
      std::string name = Trimmed(line.substr(kNameColumn));
      // For a name of blanks only, find_first_not_of returns npos, and the minimum limits the
      // erase to the whole string.
      name.erase(0, std::min(name.size(), name.find_first_not_of(" \t")));
      material.SetName(name);
    }
    for (int k = 0; k < 3; ++k)  // E1-E3
      if (!LineInts(in, 1, n) || !SkipLines(in, n[0])) return 1;
    // These entries take two lines each; 2LL widens the product so that a large count cannot
    // overflow an int.
    if (!LineInts(in, 1, n) || !SkipLines(in, 2LL * n[0])) return 1;                 // E4
    if (!LineInts(in, 1, n) || !SkipLines(in, n[0]) || !SkipLines(in, 1)) return 1;  // E5
    if (!LineInts(in, 1, n)) return 1;                                               // F
    for (long long c = n[0]; c > 0; --c) {
      if (!SkipLines(in, 2) || !LineInts(in, 1, n) || !SkipLines(in, 4LL + n[0])) return 1;
    }
    if (!SkipLines(in, 1) || !LineInts(in, 1, n) || !SkipLines(in, 1)) return 1;  // G, H, I
    int typeFlags = 0;
    for (long long p = n[0]; p > 0; --p)  // J
      if (ReadMaterialProperty(in, material, typeFlags, model) != 0) return 1;
    // The first line without a colon ends the loop and is consumed too, so the count read next
    // must be on the line after it.
    do {  // K
      if (!Line(in, line)) return 1;
    } while (line.find(':') != std::string::npos);
    if (!LineInts(in, 1, n)) return 1;  // L
    if (n[0] != 0 && (!LineInts(in, 1, n) || !SkipLines(in, n[0]))) return 1;
    if (!SkipLines(in, 1)) return 1;  // M

    FemMaterial::Values values = material.GetValues();
    FemMaterial::Flags defined = material.GetDefinedFlags();
    FemMaterial::TableIds tableIds = material.GetTableIds();
    FemMaterial::Flags isTable = material.GetTableFlags();
    FillMaterialFallbacks(values, defined, tableIds, isTable);
    material.SetValues(values);
    material.SetDefinedFlags(defined);
    material.SetTableIds(tableIds);
    material.SetTableFlags(isTable);
    int type = FemMaterial::kUndetermined;
    // The highest bit decides. A material with bit 8 is a gas only if slot 26 ended up defined;
    // with NULL_PROPERTY there it becomes a fluid.
    if (typeFlags & 8)
      type = material.IsDefined(26) ? FemMaterial::kGas : FemMaterial::kFluid;
    else if (typeFlags & 4)
      type = FemMaterial::kFluid;
    else if (typeFlags & 2)
      type = FemMaterial::kOrthotropic;
    else if (typeFlags & 1)
      type = FemMaterial::kIsotropic;
    material.SetType(type);
    // The id is copied out first because the material itself is moved into the call.
    const int id = material.GetId();
    KeepFirst(in, model.materials, std::move(material), id, at);
  }
}

// A number already in the model is refused, and its recorded line stays that of the table holding
// it. The id is read before the move, as the table is given up to the set.
bool UnvReader::StoreTable(UnvModel& model, FemTable table, long long line) {
  const int id = table.GetId();
  if (!model.tables.insert(std::move(table)).second) return false;
  tableLines_[id] = line;
  return true;
}

void UnvReader::NameRepeatedTable(UnvModel& model, int dataset, int table, long long line,
                                  const std::string& taker) {
  // The model is marked before the message is considered, so the mark is set even when no warning
  // is written.
  model.leftOut = true;
  if (!repeatedTables_.Count()) return;
  const auto held = tableLines_.find(table);
  const long long heldLine = held == tableLines_.end() ? 0 : held->second;
  LogWarning(FormatHostMessage(
      "Warning: %s:%lld: dataset %d: table %d is left out: the table %d read at line %lld keeps "
      "the number; %s\n",
      fileName_.c_str(), line, dataset, table, table, heldLine, taker.c_str()));
}

int UnvReader::ReadMaterials10003(std::istream& in, UnvModel& model, int dataset) {
  // Numbering restarts at 1 for each dataset and runs on across its materials, so a number may
  // already be held by a table read earlier.
  int nextTableId = 1;
  std::string line;
  if (!Line(in, line)) return 1;
  std::vector<int> head;
  while (!IsDelimiter(line)) {
    if (!Ints(line, 2, head)) return 1;
    const long long materialAt = CurrentLine();
    std::string name;
    if (!Line(in, name)) return 1;
    TrimLine(name);
    const MaterialLayout* layout = LayoutOf(head[1]);
    if (layout == nullptr) {
      errorText_ = "Material " + name + " : Unknown material type";
      return 1;
    }
    std::vector<double> values;
    std::vector<double> lineValues;
    for (int k = 0; k < layout->valueLines; ++k) {
      if (!LineDoubles(in, 5, lineValues)) return 1;
      values.insert(values.end(), lineValues.begin(), lineValues.end());
    }
    std::vector<int> flags;
    std::vector<int> lineFlags;
    for (int count : layout->flagsPerLine) {
      if (!LineInts(in, count, lineFlags)) return 1;
      flags.insert(flags.end(), lineFlags.begin(), lineFlags.end());
    }
    FemMaterial material;
    const std::size_t used = layout->slots.size();
    for (std::size_t i = 0; i < used; ++i) {
      const int slot = layout->slots[i];
      material.SetValue(slot, values[i]);
      // A zero or negative value counts as undefined, which lets the fallbacks fill the slot.
      material.SetDefined(slot, values[i] > 0.0);
    }
    FemMaterial::Values v = material.GetValues();
    FemMaterial::Flags defined = material.GetDefinedFlags();
    FemMaterial::TableIds tableIds = material.GetTableIds();
    FemMaterial::Flags isTable = material.GetTableFlags();
    FillMaterialFallbacks(v, defined, tableIds, isTable);
    // This must follow the fallbacks: for the slots of the layout the file's own flags replace
    // whatever was copied, and the table loop below relies on them.
    for (std::size_t i = 0; i < used; ++i)
      isTable[static_cast<std::size_t>(layout->slots[i])] = flags[i] != 0;
    // The position only moves forward, so tables go to the flagged slots in layout order. With
    // fluid flags 0 1 0 1, the first table goes to slot 2 and the second to slot 25.
    std::size_t nextPosition = 0;
    // Flags beyond the used slots count too: their tables must be read to keep the place in the
    // file, though no property takes them.
    const long long tableCount = std::count(flags.begin(), flags.end(), 1);
    for (long long t = 0; t < tableCount; ++t) {
      std::vector<int> a;
      std::vector<int> q;
      std::vector<int> c;
      if (!LineInts(in, 2, a)) return 1;
      const long long at = CurrentLine();
      if (!LineInts(in, 3, q) || !LineInts(in, 2, c)) return 1;
      // Counts of 5 and 3 mean 15 lines, while 5 and 0 mean 5. The cast comes before the
      // multiplication so that it is done in long long.
      const long long lines = c[1] > 0 ? static_cast<long long>(c[0]) * c[1] : c[0];
      FemTable table(nextTableId++, "", a[1], q[0], q[1], q[2]);
      std::vector<double> p;
      for (long long k = 0; k < lines; ++k) {
        if (!LineDoubles(in, 3, p)) return 1;
        // The file puts the dependent value first, so the two numbers change places here.
        table.AddPoint(p[1], p[0], 0.0);
      }
      const int tableId = table.GetId();
      const bool stored = StoreTable(model, std::move(table), at);
      while (nextPosition < used && !isTable[static_cast<std::size_t>(layout->slots[nextPosition])])
        ++nextPosition;
      std::string taker = FormatHostMessage("no property takes it");
      if (nextPosition < used) {
        const auto slot = static_cast<std::size_t>(layout->slots[nextPosition++]);
        // The slot gets the number even when the table was refused, and then refers to the table
        // already holding it; the warning names this property.
        tableIds[slot] = tableId;
        defined[slot] = true;
        taker = FormatHostMessage("material %d \"%s\" takes that table for its %s", head[0],
                                  name.c_str(), FemMaterial::PropertyInfo()[slot].property);
      }
      if (!stored) NameRepeatedTable(model, dataset, tableId, at, taker);
    }
    // The earlier material object only collected the values; the kept one is built from the
    // adjusted arrays.
    FemMaterial material10003(head[0], layout->recordType, name, v, isTable, tableIds);
    material10003.SetDefinedFlags(defined);
    KeepFirst(in, model.materials, std::move(material10003), head[0], materialAt);
    if (!Line(in, line)) return 1;
  }
  return 0;
}

}  // namespace Brenn
