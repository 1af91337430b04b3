/*
 * Carries out the statements of an ESARAD model file: names become symbol table entries, and
 * shells, copies and transforms become primitives of the model. SetCurrentName fixes the name the
 * following actions work on, and DeclareCurrentName only notes a declaration, which Enter later
 * puts in the table. Shell attributes and parameters gather in one shared set until EndShell turns
 * them into a primitive and stores its index under the name. Values reach the table through
 * AssignSymbol, which decides whether shells are copied or stored as they are. Copying is charged
 * against limits that end the read with an exception.
 */
#include "esarad/reader/EsaradActions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "esarad/reader/EsaradLimits.h"
#include "foundation/services/ReaderDiagnostics.h"

namespace Brenn {

namespace {

// A number truncated toward zero, kept inside the range of int.
int TruncateToInt(double value) {
  // NaN passes through std::clamp unchanged, and casting it to int is undefined behaviour, so it
  // is answered here.
  if (std::isnan(value)) return 0;
  // Casting a double outside the range of int is undefined behaviour, so the limit comes before
  // the cast: 3e9 gives 2147483647, while 2.9 gives 2 and -2.9 gives -2.
  const double limited = std::clamp(value, static_cast<double>(std::numeric_limits<int>::min()),
                                    static_cast<double>(std::numeric_limits<int>::max()));
  return static_cast<int>(limited);
}

// Copies up to the first n numbers of the list into out; later slots stay.
template <std::size_t N>
void TakeNumbers(const EsaValueList& value, std::array<double, N>& out) {
  // Numbers past the end of out are ignored: a list of five fills an array of three with its first
  // three.
  const std::size_t n = std::min(N, value.size());
  for (std::size_t i = 0; i < n; ++i) out[i] = value[i].value;
}

// The slot of the optical set (0-based) that each optical code sets.
int OpticalSlot(int code) {
  // The slots must keep the order of the names in ListKindOf's optical entry, because messages
  // find a missing value's name by its position. StoreOptical logs and skips a code that gives -1.
  switch (code) {
    case kEsaIrEmiss:
      return 0;
    case kEsaIrRefl:
      return 1;
    case kEsaIrTransm:
      return 2;
    case kEsaSolarAbsorb:
      return 3;
    case kEsaSolarRefl:
      return 4;
    case kEsaSolarTransm:
      return 5;
    case kEsaIrSpecRefl:
      return 6;
    case kEsaSolarSpecRefl:
      return 7;
    default:
      return -1;
  }
}

// The number of values of a list of the kind, and the file's words for them.
struct ListKind {
  // Includes the article, as it is set into sentences such as "holds 2 values where a point holds
  // 3".
  const char* name;
  std::size_t size;
  // Sized for the longest kind; a shorter kind leaves null pointers behind its names, so loops
  // must stop at size.
  const char* values[8];
  const char* missing;  // what a missing value becomes
};
// The entries are static, so the returned pointer stays valid. Null means that lists of this kind
// are not checked.
const ListKind* ListKindOf(int kind) {
  static const ListKind kPoint{"a point", 3, {"x", "y", "z"}, "taken as 0"};
  static const ListKind kBulk{"a bulk", 3, {"density", "specific heat", "conductivity"}, "not set"};
  static const ListKind kOptical{"an optical set",
                                 8,
                                 {"ir_emiss", "ir_refl", "ir_transm", "solar_absorb", "solar_refl",
                                  "solar_transm", "ir_spec_refl", "solar_spec_refl"},
                                 "taken as 0"};
  switch (kind) {
    case kEsaPoint:
      return &kPoint;
    case kEsaBulk:
      return &kBulk;
    case kEsaOptical:
      return &kOptical;
    default:
      return nullptr;
  }
}

}  // namespace

// Writes a value for messages: nothing for an empty list, a bare number for one value, brackets
// for more, and at most eight numbers followed by an ellipsis. NameRedeclaredValue also compares
// these texts to tell whether a value changed.
std::string ValueText(const EsaValueList& value) {
  if (value.empty()) return "";
  if (IsShell(value)) return "(a shell list)";
  std::ostringstream text;
  if (value.size() > 1) text << '[';
  for (std::size_t k = 0; k < value.size() && k < 8; ++k) text << (k > 0 ? ", " : "") << value[k].value;
  if (value.size() > 8) text << ", ...";
  if (value.size() > 1) text << ']';
  return text.str();
}

// Warns about a list with too few or too many values, or a bulk with negative thermal values; the
// list itself is not changed. With shell true, a list of the same kind and numbers that was named
// before stays silent, so a value used by many shells is reported once.
void CEsaradActions::NameListFaults(int kind, const EsaValueList& value, const std::string& what,
                                    bool shell) {
  const ListKind* list = ListKindOf(kind);
  if (list == nullptr || value.empty()) return;
  // A bulk's thermal values below 0 (a density below 0 is named where the
  // material reaches the host).
  std::string negative;
  int negatives = 0;
  for (std::size_t k = 1; kind == kEsaBulk && k < value.size() && k < 3; ++k) {
    // Written so that NaN, which compares false, is not counted as negative.
    if (!(value[k].value < 0.0)) continue;
    ++negatives;
    std::ostringstream number;
    number << value[k].value;
    // A bulk of 2700, -900, -200 gives "a negative specific heat (-900) and a negative
    // conductivity (-200)".
    negative += std::string(negative.empty() ? "" : " and ") + "a negative " + list->values[k] +
                " (" + number.str() + ")";
  }
  const bool isShort = value.size() < list->size;
  const bool isLong = value.size() > list->size;
  if (!isShort && !isLong && negative.empty()) return;
  // The kind leads the key because the same numbers may be a fault for one kind and not for
  // another.
  std::vector<double> key{static_cast<double>(kind)};
  for (const EsaValue& node : value) key.push_back(node.value);
  // The insertion stands first so that it also happens when shell is false: a list reported at its
  // assignment to a name is then not reported again by the shells that take it.
  if (!shortLists_.insert(std::move(key)).second && shell) return;
  if (!negative.empty())
    messages_.Out("Warning, " + what + " gives " + negative +
                  (negatives == 1 ? "; the value is kept\n" : "; the values are kept\n"));
  if (isLong) {
    // Only the first values are taken: the others are dropped, with a word.
    const std::size_t extra = value.size() - list->size;
    // A point given five values reads "holds 5 values where a point holds 3: the last 2 values are
    // dropped".
    messages_.Out("Warning, " + what + " holds " + std::to_string(value.size()) + " values where " +
                  list->name + " holds " + std::to_string(list->size) + ": the last " +
                  (extra == 1 ? std::string("value is") : std::to_string(extra) + " values are") +
                  " dropped\n");
    return;
  }
  if (!isShort) return;
  std::string missing;
  // Joins the names of the absent values: a bulk with one value gives "specific heat and
  // conductivity", and an optical set with five gives "solar_transm, ir_spec_refl and
  // solar_spec_refl".
  for (std::size_t k = value.size(); k < list->size; ++k)
    missing += std::string(k == value.size()     ? ""
                           : k + 1 == list->size ? " and "
                                                 : ", ") +
               list->values[k];
  const std::size_t n = value.size();
  messages_.Out("Warning, " + what + " holds " + std::to_string(n) +
                (n == 1 ? " value" : " values") + " where " + list->name + " holds " +
                std::to_string(list->size) + ": " + missing +
                (list->size - n == 1 ? " is " : " are ") + list->missing + "\n");
}

CEsaradActions::CEsaradActions(CEsaradModel& model, CSymbolTable& table, EsaradMessages& messages,
                               const EsaradLimits& limits)
    : model_(model), table_(table), messages_(*this, messages), limits_(limits) {}

// Makes name the current one, brought within kEsaMaxNameLength so that different long names stay
// different. shortNames_ holds the full-length names already in use, longNames_ maps a name from
// the file to its replacement, and fullNames_ holds the full-length names that stand for
// themselves. Shorter names pass unchanged and cannot clash, since a replacement has exactly the
// full length.
void CEsaradActions::SetCurrentName(std::string_view name) {
  if (name.size() == kEsaMaxNameLength) {
    // A name of the full length is a short name a longer one may be given:
    // the first to take it keeps it, and the other is told apart.
    const std::string full(name);
    const auto renamed = longNames_.find(full);
    // A name replaced earlier must get the same replacement again, or its later uses would miss
    // its symbol.
    if (renamed != longNames_.end()) {
      currentName_.Assign(renamed->second);
    } else if (fullNames_.count(full) != 0 || shortNames_.insert(full).second) {
      // Without this record, the second use of the name would find itself in shortNames_ and be
      // taken for a clash.
      fullNames_.insert(full);
      currentName_.Assign(name);
    } else {
      std::string given;
      // The empty test forces a first pass. Numbering starts at _2, and the name is shortened by
      // the length of the suffix, so the result keeps the full length; a taken _2 leads to _3.
      for (int k = 2; given.empty() || shortNames_.count(given) != 0; ++k) {
        const std::string suffix = "_" + std::to_string(k);
        given = full.substr(0, kEsaMaxNameLength - suffix.size()) + suffix;
      }
      shortNames_.insert(given);
      longNames_.emplace(full, given);
      messages_.Out("Warning, name " + full + " renamed to " + given +
                    ": a longer name that begins with it was given that name first\n");
      currentName_.Assign(given);
    }
  } else if (name.size() > kEsaMaxNameLength) {
    const std::string full(name);
    auto found = longNames_.find(full);
    // Only the first meeting with a long name picks a replacement and warns; later ones reuse the
    // stored one.
    if (found == longNames_.end()) {
      // The first characters, unless another long name has them already:
      // then fewer, and a number that sets the two apart.
      std::string given = full.substr(0, kEsaMaxNameLength);
      for (int k = 2; shortNames_.count(given) != 0; ++k) {
        const std::string suffix = "_" + std::to_string(k);
        given = full.substr(0, kEsaMaxNameLength - suffix.size()) + suffix;
      }
      shortNames_.insert(given);
      found = longNames_.emplace(full, given).first;
      messages_.Out("Warning, name " + full + " cut to " + given + "\n");
    }
    currentName_.Assign(found->second);
  } else {
    currentName_.Assign(name);
  }
}

// Enters the model's name at once as a shell entry. AssignSymbol treats this name apart: shells
// assigned to it are not copied.
void CEsaradActions::EnterModelName(std::string_view name) {
  SetCurrentName(name);
  Flush();
  table_.Insert(currentName_.View(), kEsaShell);
}

// Keeps name, type, line and statement aside, because the current name and declaration type can
// change before Enter uses them. Flush comes first, so that this declaration does not overwrite
// the record of one still waiting.
void CEsaradActions::DeclareCurrentName() {
  Flush();
  if (declarationType_ == kEsaNoType) return;  // enters nothing
  table_.Prefetch(currentName_.View());
  declaredName_ = currentName_;
  declaredType_ = declarationType_;
  declaredLine_ = CurrentReaderLine();
  declaredStatement_ = statement_;
  declared_ = true;
}

void CEsaradActions::Enter() {
  declared_ = false;
  // A duplicate is reported with the line of its declaration.
  const ScopedReaderLine atDeclaration(declaredLine_);
  // A nonzero result of Insert means the name was already there. The line is then kept for
  // AssignDeclared or EndShell, which report the replaced value; 0 means there is nothing to
  // report.
  redeclaredLine_ = table_.Insert(declaredName_.View(), declaredType_) != 0 ? declaredLine_ : 0;
  redeclaredStatement_ = declaredStatement_;
}

// Assigns a value to the current name and, if this same statement declared the name again, reports
// what was replaced. The statement numbers are compared so that a redeclaration without a value
// does not attach to a later assignment.
void CEsaradActions::AssignDeclared(EsaValueList value) {
  Flush();
  const int again = redeclaredStatement_ == statement_ ? redeclaredLine_ : 0;
  redeclaredLine_ = 0;
  if (again == 0) return AssignSymbol(currentName_.View(), std::move(value), true);
  const CSymbolTable::Entry* entry = table_.FindSilently(currentName_.View());
  // The old value has to be put into text before AssignSymbol replaces it.
  const std::string before = entry != nullptr ? ValueText(entry->value) : std::string();
  AssignSymbol(currentName_.View(), std::move(value), true);
  NameRedeclaredValue(again, before);
}

void CEsaradActions::NameRedeclaredValue(int line, const std::string& before) {
  const CSymbolTable::Entry* entry = table_.FindSilently(currentName_.View());
  const std::string after = entry != nullptr ? ValueText(entry->value) : std::string();
  // Shell lists all have the same text, so equal texts prove nothing for them and the change is
  // reported anyway.
  if (after == before && after != "(a shell list)") return;
  // The entry stays, as the message of the declaration says; its value is
  // what changed.
  const ScopedReaderLine atDeclaration(line);
  messages_.Out("Error, entry " + std::string(currentName_.View()) +
                " declared again: it keeps its first declaration, but the value given here (" +
                after + ") replaces the one it held (" + (before.empty() ? "none" : before) +
                ")\n");
}

// Does not return: the exception ends the action at the point where the limit is passed.
void CEsaradActions::TooLarge() const {
  throw EsaradLimitError(
      "model too large: its statements copy more than " + std::to_string(limits_.maxCopiedItems) +
      " values from the names they refer to and the shells they copy, the most a read "
      "copies; refer to large lists fewer times, and build a large union by adding its "
      "members to one name (u = u + a + b;), which copies nothing");
}

void CEsaradActions::TooManyPrimitives(std::string_view name) const {
  throw EsaradLimitError(
      "too many primitives: " +
      (name.empty() ? std::string("the model") : "copying assembly " + std::string(name)) +
      " goes past the " + std::to_string(limits_.maxPrimitives) +
      " primitives an import may create");
}

// Moves the shell list of the current name out of the table, so that a union can grow by appending
// to it without copying it. The entry stays empty until a value is stored again, and GiveBack
// undoes the taking. Returns false, with into untouched, when the name is unknown or holds no
// shell list.
bool CEsaradActions::TakeForAppend(EsaValueList& into) {
  Flush();
  CSymbolTable::Entry* entry = table_.FindSilently(currentName_.View());
  if (entry == nullptr || !IsShell(entry->value)) return false;
  into = std::move(entry->value);
  // A moved-from vector has unspecified contents, so it is emptied explicitly.
  entry->value.clear();
  taken_ = entry;
  takenSize_ = into.size();
  return true;
}

// Restores the list taken by TakeForAppend and drops what was appended since: with four shells
// taken and two added, the first four go back. The value must still begin with the taken items and
// hold at least takenSize_ of them. Without a taken entry it does nothing.
void CEsaradActions::GiveBack(const EsaValueList& value) {
  if (taken_ == nullptr) return;
  CSymbolTable::Entry& entry = *taken_;
  taken_ = nullptr;
  entry.value.clear();
  entry.value.insert(entry.value.end(), value.begin(), value.begin() + takenSize_);
  // Unlike the taking, giving back copies the items, so they count toward the limit.
  Charge(takenSize_);
}

// Returns a copy the caller may change; an unknown name gives an empty list, just like a name
// without a value.
EsaValueList CEsaradActions::Reference(std::string_view name) {
  const EsaValueList* value = ReferenceInPlace(name);
  if (value == nullptr) return {};
  return *value;
}

// Gives the list inside the table without copying it, so the pointer must not be used after the
// entry changes. Null means an unknown name, while a pointer to an empty list means a name without
// a value.
const EsaValueList* CEsaradActions::ReferenceInPlace(std::string_view name) {
  Flush();
  // References are cut like defining names, so that a long name finds its symbol.
  const CSymbolTable::Entry* entry = table_.Find(ShortName(name));
  if (entry == nullptr) return nullptr;
  Charge(entry->value.size());
  return &entry->value;
}

// Copies one primitive as member k of the named list and returns the index of the copy, or -1 for
// an index without a primitive, such as that of a half-space.
int CEsaradActions::CopyPrimitiveCharged(int index, std::string_view name, int k,
                                         std::uint32_t& number) {
  if (!model_.IsIndex(index)) return -1;  // nothing copied
  // Both limits are tested before the copy, so a model that is too large stops before it grows
  // further.
  CheckPrimitiveLimit(name);
  Charge(model_.CopyCost(index));
  // The name is registered at the first real copy and its number handed back through the
  // reference, so all copies of one list share it and a list of half-spaces registers none.
  if (number == kNoCopyName) number = model_.CopyName(name);
  return model_.CopyPrimitiveNamed(index, number, k) - 1;
}

// For two shell lists, removes from left the members that also occur in right; other operands go
// to Substract. With left a, b, c and right b, b, d the result is a, c, and d is reported as no
// member.
EsaValueList CEsaradActions::Subtract(EsaValueList left, EsaValueList right) {
  if (!IsShell(left) || !IsShell(right))
    return Substract(std::move(left), std::move(right), messages_);
  std::vector<int> away;
  away.reserve(right.size());
  for (const EsaValue& shell : right) {
    if (shell.index < 0) {
      messages_.Out(
          "Error in Substract, shells are not cut by half-spaces; the union is kept "
          "whole\n");
      return left;
    }
    // Origins are compared instead of indices, because assigning a shell to a name can give it a
    // copy with an index of its own.
    away.push_back(model_.OriginOf(shell.index));
  }
  std::vector<bool> met(away.size(), false);
  EsaValueList rest;
  for (const EsaValue& shell : left) {
    const int origin = model_.OriginOf(shell.index);
    bool taken = false;
    // The loop goes on after a match, so that a shell listed twice in right has both places marked
    // as met and neither is reported.
    for (std::size_t k = 0; k < away.size(); ++k) {
      if (away[k] != origin) continue;
      taken = true;
      met[k] = true;
    }
    if (!taken) rest.push_back(shell);
  }
  for (std::size_t k = 0; k < away.size(); ++k) {
    if (met[k]) continue;
    messages_.Out("Error in Substract, the shell " + model_.NameAt(right[k].index) +
                  " is not a member of the union it is taken from; shells are not cut by "
                  "others, so it takes nothing away\n");
  }
  return rest;
}

// Stores a value under name. With copy true, a shell list assigned in a shell declaration gets
// primitives of its own, so later transforms of one name leave the other alone; callers that have
// just made the primitives pass false.
void CEsaradActions::AssignSymbol(std::string_view name, EsaValueList value, bool copy) {
  Flush();
  if (copy && IsShell(value) && declarationType_ == kEsaShell && !table_.IsModelName(name)) {
    // Into a list of its own: the value may hold room to grow that the table
    // would keep.
    EsaValueList copies;
    copies.reserve(value.size());
    std::uint32_t number = kNoCopyName;  // the copies' name in the model, once one is made
    for (std::size_t k = 0; k < value.size(); ++k)
      copies.push_back(EsaValue{
          kEsaShell, 0.0, CopyPrimitiveCharged(value[k].index, name, static_cast<int>(k), number)});
    value = std::move(copies);
  } else if (!value.empty() && !IsShell(value)) {
    // The expected number of values comes from the declared type of the entry, so the entry is
    // looked up before the value is moved into the table.
    const CSymbolTable::Entry* entry = table_.FindSilently(name);
    if (entry != nullptr && (IsNumeric(value) || value.front().type == entry->type))
      NameListFaults(entry->type, value, entry->name, false);
  }
  table_.Update(name, std::move(value));
}

// Goes through SetCurrentName so that a long name is shortened as it was when defined; the deleted
// name stays the current one.
void CEsaradActions::Delete(std::string_view name) {
  SetCurrentName(name);
  Flush();
  table_.Remove(currentName_.View());
}

void CEsaradActions::WarnRecursiveAttributes(int line) {
  // A warning of the read, counted, not a line of the log alone; at the
  // command's first line.
  Flush();
  // A line of 0 means the caller has none to give, and the reader's present line is used.
  const ScopedReaderLine atCommand(line > 0 ? line : CurrentReaderLine());
  messages_.Out("Warning: command SET_ATTRIBUTE_RECURSIVE not yet supported\n");
}

void CEsaradActions::NameNotImported(int line, const std::string& where, const std::string& what,
                                     const std::string& why) {
  Flush();
  const ScopedReaderLine atLine(line > 0 ? line : CurrentReaderLine());
  messages_.Out("Warning, " + where + ": " + what + " is read but not imported (" + why + ")\n");
}

// The lines are cleared with the attributes, since a line above 0 tells EndShell that this shell
// was given a base.
void CEsaradActions::ResetShellAttributes() {
  attributes_.Reset();
  nbaseLines_[0] = nbaseLines_[1] = 0;
}

void CEsaradActions::StoreParameter(EsaParamName parameter, const EsaValueList& value,
                                    const char* keyword) {
  // Starts at zero, so missing coordinates of a short point are 0.
  std::array<double, 3> values{};
  if (value.empty()) {
    // The value's own error came first; what the shell keeps in its place is
    // said.
    if (keyword != nullptr)
      messages_.Log("Error storing parameter, data NULL: " + std::string(keyword) + " of shell " +
                    std::string(currentName_.View()) + " has no value and is taken as " +
                    (parameter.kind == kEsaPoint ? "[0, 0, 0]" : "0") + "\n");
    else
      messages_.Log("Error storing parameter, data NULL\n");
  } else if (value.front().type == kEsaInteger || value.front().type == kEsaReal ||
             value.front().type == kEsaPoint) {
    TakeNumbers(value, values);
    if (parameter.kind == kEsaPoint)
      NameListFaults(kEsaPoint, value,
                     "point" + std::to_string(parameter.code - 27) + " of shell " +
                         std::string(currentName_.View()),
                     true);
  } else {
    messages_.Log("Error, trying to store a parameter of unknown type " +
                  std::to_string(value.front().type) + "\n");
  }
  // Reached on the error paths too: the parameter is then stored as zeros rather than left out.
  attributes_.AddParameter(parameter.kind, parameter.code, values);
}

// Stores one attribute for the shell being read. An empty value changes nothing and is only
// logged. A line of 0 turns off the warnings on thickness and node increment.
void CEsaradActions::ProcessSpecialAttr(int code, EsaValueList value, int line,
                                        const std::string& given) {
  if (value.empty()) {
    // The value's own error (a name not found, a set that failed) came
    // first; what the shell takes in its place is said.
    std::string keeps = "it keeps what was given before (none, or its default, when nothing was)";
    if (code == kEsaOpt1 || code == kEsaOpt2) {
      const auto& set = code == kEsaOpt1 ? attributes_.opt1 : attributes_.opt2;
      const bool zero = std::all_of(set.begin(), set.end(), [](double v) { return v == 0.0; });
      keeps = std::string("side ") + (code == kEsaOpt1 ? "1" : "2") + " takes " +
              (zero ? "an all-zero optical set" : "the optical set given before");
    }
    messages_.Log("Error in ProcessSpecialAttr, data is NULL" +
                  (given.empty() ? std::string()
                                 : ": " + given + " of shell " +
                                       std::string(currentName_.View()) + " has no value; " +
                                       keeps) +
                  "\n");
    return;
  }
  // Single-number attributes use this first value and ignore the rest of the list.
  const double first = value.front().value;
  switch (code) {
    case kEsaThick:
      attributes_.thick = first;
      if (line > 0 && first < 0.0) {
        const ScopedReaderLine atLine(line);
        std::ostringstream number;
        number << first;
        messages_.Out("Warning, shell " + std::string(currentName_.View()) + ": its thick " +
                      number.str() + " is below 0; the thickness is kept as given\n");
      }
      break;
    case kEsaBulkAttr:
      TakeNumbers(value, attributes_.bulk);
      NameListFaults(kEsaBulk, value, "bulk of shell " + std::string(currentName_.View()), true);
      break;
    case kEsaOpt1:
      TakeNumbers(value, attributes_.opt1);
      NameListFaults(kEsaOptical, value, "opt1 of shell " + std::string(currentName_.View()), true);
      break;
    case kEsaOpt2:
      TakeNumbers(value, attributes_.opt2);
      NameListFaults(kEsaOptical, value, "opt2 of shell " + std::string(currentName_.View()), true);
      break;
    case kEsaNbase1:
      attributes_.nbase1 = TruncateToInt(first);
      // Kept because it is not known until EndShell, when both sides are set, whether this base is
      // used; the warning then points here.
      nbaseLines_[0] = line;
      break;
    case kEsaNbase2:
      attributes_.nbase2 = TruncateToInt(first);
      nbaseLines_[1] = line;
      break;
    case kEsaNdelta1:
    case kEsaNdelta2: {
      const bool side1 = code == kEsaNdelta1;
      int& ndelta = side1 ? attributes_.ndelta1 : attributes_.ndelta2;
      // An increment of 1 matches the numbering of the host and passes without a warning.
      ndelta = TruncateToInt(first);
      // The host numbers a shell's nodes one by one: another step is lost.
      if (line > 0 && ndelta != 1)
        NameNotImported(line, "shell " + std::string(currentName_.View()),
                        std::string(side1 ? "ndelta1 " : "ndelta2 ") + std::to_string(ndelta),
                        "the host holds no node numbering increment");
      break;
    }
    case kEsaSide1:
      attributes_.side1 = first != 0.0;
      break;
    case kEsaSide2:
      attributes_.side2 = first != 0.0;
      break;
    default:
      messages_.Log("Error, Unknown attribute in ProcessSpecialAttr\n");
  }
}

void CEsaradActions::NameGivenTwice(int line, const std::string& where,
                                    const std::string& keyword) {
  Flush();
  const ScopedReaderLine atLine(line > 0 ? line : CurrentReaderLine());
  messages_.Out("Warning, " + where + ": " + keyword +
                " is given more than once; the last value is taken\n");
}

// Warns that a mesh count has a fraction and names the count used, by the same truncation as the
// other whole numbers: 4.7 gives 4.
void CEsaradActions::NameNotWhole(int line, const char* keyword, double number) {
  Flush();
  const ScopedReaderLine atLine(line > 0 ? line : CurrentReaderLine());
  std::ostringstream text;
  text << keyword << " " << number << " is not a whole number; the mesh count is "
       << TruncateToInt(number);
  messages_.Out("Warning, shell " + std::string(currentName_.View()) + ": " + text.str() + "\n");
}

// The limit is tested before the primitive is added, and the new primitive is the last one, so its
// index is the size less one.
int CEsaradActions::AddEsaradPrimitive(int type, int form, std::string_view name) {
  CheckPrimitiveLimit(name);
  model_.AddPrimitive(type, form, name, attributes_);
  return static_cast<int>(model_.Size()) - 1;
}

// Finishes the shell being read: names the defaults taken, warns of a base that is lost, makes the
// primitive from the gathered attributes and stores its index under the current name.
void CEsaradActions::EndShell(int type, int form, int line,
                              const std::vector<std::string>& defaults) {
  if (!defaults.empty()) {
    Flush();
    const ScopedReaderLine atShell(line > 0 ? line : CurrentReaderLine());
    std::string list;
    for (const std::string& taken : defaults) list += (list.empty() ? "" : ", ") + taken;
    messages_.Out("Warning, shell " + std::string(currentName_.View()) +
                  ": not given, taken by default: " + list + "\n");
  }
  // The primitive takes side 2's base when side 2 alone is active, else side
  // 1's (see CEsaradModel::AddPrimitive): a base given for the other side is
  // lost.
  const int unused = !attributes_.side1 && attributes_.side2 ? 0 : 1;
  // With side 2 alone active, nbase1 is the unused one; with side 1, both or neither active, it is
  // nbase2. An unused base of 0 is not worth a warning.
  const int base = unused == 0 ? attributes_.nbase1 : attributes_.nbase2;
  if (nbaseLines_[unused] > 0 && base != 0)
    NameNotImported(nbaseLines_[unused], "shell " + std::string(currentName_.View()),
                    std::string(unused == 0 ? "nbase1 " : "nbase2 ") + std::to_string(base),
                    "the host holds one node numbering base, that of the shell's active side");
  const int index = AddEsaradPrimitive(type, form, currentName_.View());
  Flush();
  // A redeclaration counts here only if it came in this statement and for this very name.
  const int again = redeclaredStatement_ == statement_ &&
                            declaredName_.View() == currentName_.View()
                        ? redeclaredLine_
                        : 0;
  redeclaredLine_ = 0;
  const CSymbolTable::Entry* entry =
      again != 0 ? table_.FindSilently(currentName_.View()) : nullptr;
  const std::string before = entry != nullptr ? ValueText(entry->value) : std::string();
  // The primitive was made for this name a moment ago, so it is stored without another copy.
  AssignSymbol(currentName_.View(), MakeEsaValue(kEsaShell, 0.0, index), false);
  if (again != 0) NameRedeclaredValue(again, before);
}

// Index -1 marks a shell without a primitive; copying, Subtract and StoreTransform each check for
// it.
void CEsaradActions::EndHalfSpace() {
  AssignSymbol(currentName_.View(), MakeEsaValue(kEsaShell, 0.0, -1), false);
}

// Applies one rotation or translation to all shells the items name. If the current name has no
// value yet, copies are transformed and stored under it, and the originals stay put; otherwise the
// named primitives themselves are changed.
void CEsaradActions::StoreTransform(const std::vector<EsaItem>& items, bool rotation) {
  Flush();
  // The buffer is a member so that its memory is reused from one transform to the next.
  std::vector<int>& indices = transformIndices_;
  indices.clear();
  double components[3] = {0.0, 0.0, 0.0};
  // The codes of the x, y and z components must follow one another, because the distance from the
  // first serves as the axis index.
  const int first = rotation ? kEsaXAng : kEsaXDist;
  for (const EsaItem& item : items) {
    if (item.code == kEsaObjectName) {
      for (const EsaValue& member : item.value) indices.push_back(member.index);
    } else if (item.code == kEsaErrorCode) {
      messages_.Log(rotation ? "Unknown parameter in rotation\n"
                             : "Unknown parameter in translation\n");
    } else if (item.code >= first && item.code < first + 3 && !item.value.empty()) {
      // An axis not given stays 0, and of repeated ones the last counts.
      components[item.code - first] = item.value.front().value;
    }
  }
  // A component beyond the range of numbers (1e400, 1e308 * 10) leaves the
  // shells nowhere: it is named here, and the import leaves them out.
  static const char* const kAxes[] = {"x", "y", "z"};
  for (int k = 0; k < 3; ++k) {
    if (std::isfinite(components[k])) continue;
    messages_.Out(std::string("Error, ") + (rotation ? "ROTATE " : "TRANSLATE ") + kAxes[k] +
                  (rotation ? "_ang" : "_dist") + " is not a finite number (" +
                  (std::isnan(components[k]) ? "nan" : components[k] > 0 ? "inf" : "-inf") +
                  "): the shells it names are not imported\n");
  }

  // Assigned to a name without value: the transform works on copies.
  const CSymbolTable::Entry* target = table_.Find(currentName_.View());
  if (target == nullptr || target->value.empty()) {
    std::uint32_t number = kNoCopyName;  // the copies' name in the model, once one is made
    // Each index is overwritten with that of its copy, so the loop at the end moves the copies.
    for (std::size_t k = 0; k < indices.size(); ++k)
      indices[k] =
          CopyPrimitiveCharged(indices[k], currentName_.View(), static_cast<int>(k), number);
    if (!indices.empty()) {
      EsaValueList copies;
      copies.reserve(indices.size());
      for (const int index : indices) copies.push_back(EsaValue{kEsaShell, 0.0, index});
      // The list already holds fresh copies; passing true could copy them a second time.
      AssignSymbol(currentName_.View(), std::move(copies), false);
    }
  }

  for (const int index : indices) {
    if (index == -1) continue;  // a half-space has no primitive
    if (rotation)
      model_.RotatePrimitive(index, components[0], components[1], components[2]);
    else
      model_.TranslatePrimitive(index, components[0], components[1], components[2]);
  }
}

void CEsaradActions::StoreRotation(const std::vector<EsaItem>& items) {
  StoreTransform(items, true);
}

void CEsaradActions::StoreTranslation(const std::vector<EsaItem>& items) {
  StoreTransform(items, false);
}

// Builds an optical set of eight values and stores it under the current name. When the items
// include an optical name, the set starts from the value the current name holds, so properties not
// given keep their numbers; otherwise they are 0.
void CEsaradActions::StoreOptical(const std::vector<EsaItem>& items) {
  Flush();
  const bool named = std::any_of(items.begin(), items.end(),
                                 [](const EsaItem& item) { return item.code == kEsaOpticalName; });
  EsaValueList set;
  if (named) {
    const CSymbolTable::Entry* entry = table_.Find(currentName_.View());
    if (entry != nullptr) set = entry->value;
  }
  // The first element carries the optical type that marks the whole list, and plain reals fill the
  // other slots up to eight.
  if (set.empty()) set = MakeEsaValue(kEsaOptical, 0.0);
  while (set.size() < 8) set.push_back(EsaValue{kEsaReal, 0.0, 0});
  for (const EsaItem& item : items) {
    if (item.code == kEsaOpticalName || item.code == kEsaPropEnv) continue;
    const int slot = OpticalSlot(item.code);
    if (slot < 0) {
      messages_.Log("Unknown parameter in optical\n");
      continue;
    }
    // Only the number is replaced, so the first element keeps its type. Giving just ir_refl 0.2
    // changes slot 1 and no other.
    if (!item.value.empty()) set[static_cast<std::size_t>(slot)].value = item.value.front().value;
  }
  AssignSymbol(currentName_.View(), std::move(set), false);
}

}  // namespace Brenn
