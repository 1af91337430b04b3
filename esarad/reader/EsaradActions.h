// What the ESARAD parser does with each construct as it recognises it:
// declarations and assignments fill the symbol table, shell constructors add
// primitives to the model, ROTATE and TRANSLATE add transform steps (copying
// primitives first when they are assigned to a new name), DEFINE_OPTICAL
// defines or changes optical sets.
//
// The actions work on the parser's current name (the last name read in a
// defining position), its current declaration type and the current shell
// attributes. They also hold the bounds of EsaradLimits.h: passing one throws
// EsaradLimitError.
//
// A declared name is entered into the table when the actions next use the
// table or print a message, or at Flush: the index slot it goes to is loaded
// meanwhile, while the parser reads on. Everything the table and the messages
// show is as if the name had been entered at once; a duplicate is reported
// with the line of its declaration, before any later message. Scanner and
// parser print through Messages() for that order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "esarad/reader/EsaradLimits.h"
#include "esarad/reader/EsaradMessages.h"
#include "esarad/reader/EsaradModel.h"
#include "esarad/reader/EsaradSymbolTable.h"
#include "esarad/reader/EsaradValue.h"

namespace Brenn {

// Shell parameter codes (nodes1 0 ... point6 33) and their kinds.
struct EsaParamName {
  int kind = kEsaReal;
  int code = 0;
};

// Special shell attribute codes.
enum EsaSpecialAttr {
  kEsaThick = 23,
  kEsaBulkAttr = 34,
  kEsaOpt1 = 35,
  kEsaOpt2 = 36,
  kEsaNbase1 = 37,
  kEsaNbase2 = 38,
  kEsaNdelta1 = 39,
  kEsaNdelta2 = 40,
  kEsaSide1 = 41,
  kEsaSide2 = 42
};

// Codes of the DEFINE_OPTICAL items.
enum EsaOpticalCode {
  kEsaOpticalName = 0,
  kEsaPropEnv = 1,
  kEsaIrEmiss = 2,
  kEsaIrRefl = 3,
  kEsaIrTransm = 4,
  kEsaIrSpecRefl = 5,
  kEsaSolarAbsorb = 6,
  kEsaSolarRefl = 7,
  kEsaSolarTransm = 8,
  kEsaSolarSpecRefl = 9
};

// Codes of the ROTATE and TRANSLATE items.
enum EsaTransformCode {
  kEsaObjectName = 0,
  kEsaXDist = 1,
  kEsaYDist = 2,
  kEsaZDist = 3,
  kEsaXAng = 4,
  kEsaYAng = 5,
  kEsaZAng = 6,
  kEsaErrorCode = 7
};

// A value as the messages show it: a number, a bracketed list of at most
// eight, or "(a shell list)"; empty for none.
std::string ValueText(const EsaValueList& value);

// One item of a ROTATE, TRANSLATE or DEFINE_OPTICAL list.
struct EsaItem {
  int code = 0;
  EsaValueList value;
};

// A name of at most kEsaMaxNameLength characters, held in place: the current
// name changes with nearly every statement.
class EsaShortName {
 public:
  std::string_view View() const { return std::string_view(text_, size_); }
  // name has at most kEsaMaxNameLength characters.
  void Assign(std::string_view name) {
    size_ = static_cast<std::uint8_t>(name.size());
    std::memcpy(text_, name.data(), name.size());
  }

 private:
  char text_[kEsaMaxNameLength] = {};
  std::uint8_t size_ = 0;
};
static_assert(kEsaMaxNameLength < 256, "a short name's length fits a byte");

class CEsaradActions {
 public:
  CEsaradActions(CEsaradModel& model, CSymbolTable& table, EsaradMessages& messages,
                 const EsaradLimits& limits = EsaradLimits());
  // The message sink refers to its own actions.
  CEsaradActions(const CEsaradActions&) = delete;
  CEsaradActions& operator=(const CEsaradActions&) = delete;

  // The sink for every message of a read (see above).
  EsaradMessages& Messages() { return messages_; }
  const EsaradLimits& Limits() const { return limits_; }

  // Names in a defining position; longer than 31 characters they are cut, with
  // a warning.
  void SetCurrentName(std::string_view name);
  std::string_view CurrentName() const { return currentName_.View(); }
  void SetDeclarationType(int type) { declarationType_ = type; }
  // A statement begins.
  void NextStatement() { ++statement_; }
  int DeclarationType() const { return declarationType_; }

  // The model name after BEGIN_MODEL: current name and first symbol (a shell).
  void EnterModelName(std::string_view name);
  // Enters the current name with the current declaration type (see above).
  void DeclareCurrentName();
  // Enters a declared name that waits; called when the parse ends.
  void Flush() {
    if (declared_) Enter();
  }
  // The value of a name inside an expression (a copy of the symbol's value).
  EsaValueList Reference(std::string_view name);
  // The same value where the table holds it, valid until the table next
  // changes; null for an unknown name.
  const EsaValueList* ReferenceInPlace(std::string_view name);
  // name = name + ...: the shell list the current name holds, taken out of the
  // table into into, so that the statement appends to it without copying it;
  // false (nothing taken) when the name holds no shell list. While it is
  // taken, the name must not be referred to: GiveBack() first.
  bool TakeForAppend(EsaValueList& into);
  // True when a reference to name refers to the current name.
  bool IsCurrentNameRef(std::string_view name) const { return ShortName(name) == currentName_.View(); }
  // The name a name of the file stands for in the table: itself, or for one
  // longer than kEsaMaxNameLength the short name it was given where it was
  // first defined (its first characters, or, where those are another long
  // name's already, fewer of them with a number), so that two long names
  // that begin alike stay apart; a long name not defined yet is cut.
  // A name of the full length that a longer name took first is told apart
  // in the same way.
  std::string_view ShortName(std::string_view name) const {
    if (name.size() < kEsaMaxNameLength || longNames_.empty()) return name.substr(0, kEsaMaxNameLength);
    const auto found = longNames_.find(std::string(name));
    return found != longNames_.end() ? std::string_view(found->second)
                                     : name.substr(0, kEsaMaxNameLength);
  }
  // True for a reference to the name whose list is taken.
  bool IsTaken(std::string_view name) const { return taken_ != nullptr && IsCurrentNameRef(name); }
  // Puts the list taken back into the table as it was (the members of value
  // that it held then), charged as a reference to it; nothing when nothing is
  // taken.
  void GiveBack(const EsaValueList& value);
  // The statement has its value: what it took is no longer the table's.
  void EndAppend() { taken_ = nullptr; }
  // left - right. Of shells: the members of the union left but those that are,
  // or are copies of, the shells of right; a shell of right that left does not
  // hold is named and takes nothing away. Anything else as Substract does.
  EsaValueList Subtract(EsaValueList left, EsaValueList right);
  // Binds value to name; a shell value assigned with copy allowed, under the
  // SHELL declaration type and to another name than the model's, is replaced by
  // copies of its primitives named after name.
  void AssignSymbol(std::string_view name, EsaValueList value, bool copy);
  // The value of the declared name (the current name): AssignSymbol with
  // copy allowed; a name declared before takes the value, which is said.
  void AssignDeclared(EsaValueList value);
  // Names, at line, the value a name declared again took in place of the one
  // it held (before, as ValueText shows it).
  void NameRedeclaredValue(int line, const std::string& before);
  void Delete(std::string_view name);
  void WarnRecursiveAttributes(int line = 0);

  // Shell constructors.
  void ResetShellAttributes();
  // keyword: the parameter's word, for the message of a value that is missing.
  void StoreParameter(EsaParamName parameter, const EsaValueList& value,
                      const char* keyword = nullptr);
  // The same for a number alone.
  void StoreParameter(EsaParamName parameter, double number) {
    if (parameter.kind == kEsaPoint)
      return StoreParameter(parameter, MakeEsaValue(kEsaReal, number));
    attributes_.AddParameter(parameter.kind, parameter.code, number);
  }
  // line: the item's line in a shell's list, where what the host has no place
  // for is named (0 elsewhere: nothing is named).
  // given: the attribute's keyword and, when the value is a name, " = "
  // and the name, for the words of a value that fails.
  void ProcessSpecialAttr(int code, EsaValueList value, int line = 0,
                          const std::string& given = std::string());
  void SetColour(int colour) { attributes_.colour = colour; }
  // Names, as a warning at the line, what the file gives that the host has
  // no place for: "Warning, <where>: <what> is read but not imported (<why>)".
  void NameNotImported(int line, const std::string& where, const std::string& what,
                       const std::string& why);
  // Names, as a warning at the line, an item given again in one record
  // (where: "shell a", "ROTATE", ...): the last value is taken.
  void NameGivenTwice(int line, const std::string& where, const std::string& keyword);
  // Names, at the line, a mesh count of the current shell that is not a whole
  // number: the count is truncated.
  void NameNotWhole(int line, const char* keyword, double number);
  int AddEsaradPrimitive(int type, int form, std::string_view name);
  // Adds the primitive and binds it to the current name. line: where the
  // shell's constructor stands; defaults: what the list did not give and the
  // values taken in its place ("nodes1 = 1"), named there.
  void EndShell(int type, int form, int line = 0,
                const std::vector<std::string>& defaults = std::vector<std::string>());
  // A half-space adds no primitive; the current name gets the index -1.
  void EndHalfSpace();
  const EsaShellAttributes& ShellAttributes() const { return attributes_; }

  // Transform objects and optical definitions, at their closing parenthesis.
  void StoreRotation(const std::vector<EsaItem>& items);
  void StoreTranslation(const std::vector<EsaItem>& items);
  void StoreOptical(const std::vector<EsaItem>& items);

 private:
  // Passes messages on to the reader's sink once a declared name that waits
  // is in the table.
  class OrderedMessages : public EsaradMessages {
   public:
    OrderedMessages(CEsaradActions& actions, EsaradMessages& sink)
        : actions_(actions), sink_(sink) {}
    void Out(const std::string& text) override {
      actions_.Flush();
      sink_.Out(text);
    }
    void Log(const std::string& text) override {
      actions_.Flush();
      sink_.Log(text);
    }
    void Err(const std::string& text) override {
      actions_.Flush();
      sink_.Err(text);
    }

   private:
    CEsaradActions& actions_;
    EsaradMessages& sink_;
  };

  // Enters the declared name that waits.
  void Enter();
  // Counts items that name references or copies duplicate.
  void Charge(std::size_t items) {
    copied_ += items;
    if (copied_ > limits_.maxCopiedItems) TooLarge();
  }
  [[noreturn]] void TooLarge() const;
  // Copies the primitive at index, as the k-th copy named after name, and
  // returns the copy's index (-1 for none): number is the name's number in the
  // model, kNoCopyName until the first copy of that name is made.
  int CopyPrimitiveCharged(int index, std::string_view name, int k, std::uint32_t& number);
  static constexpr std::uint32_t kNoCopyName = ~std::uint32_t{0};
  // Stops the read (EsaradLimitError naming the assembly being made, name)
  // when the model holds as many primitives as a read may create.
  void CheckPrimitiveLimit(std::string_view name) const {
    // One primitive past the bound is kept, which tells a model that went past
    // it from one of exactly as many.
    if (model_.Size() > limits_.maxPrimitives) TooManyPrimitives(name);
  }
  [[noreturn]] void TooManyPrimitives(std::string_view name) const;
  void StoreTransform(const std::vector<EsaItem>& items, bool rotation);
  // Names a list of numbers shorter than its kind (a point, a bulk, an optical
  // set) given to what (a declared name, or a shell's attribute): which of its
  // values are missing and what they become; and a bulk's negative specific
  // heat or conductivity, which is kept as given. A shell's attribute given
  // the same list as a declared name, or as another shell, is named once.
  void NameListFaults(int kind, const EsaValueList& value, const std::string& what, bool shell);

  CEsaradModel& model_;
  CSymbolTable& table_;
  // The lines of the nbase1 and nbase2 items of the shell being read (0: not
  // given), so that the one the primitive does not take is named.
  int nbaseLines_[2] = {0, 0};
  OrderedMessages messages_;
  EsaradLimits limits_;
  EsaShortName currentName_;
  // Long names met in a defining position and the short names they were
  // given (see ShortName), and those short names.
  std::unordered_map<std::string, std::string> longNames_;
  std::unordered_set<std::string> shortNames_;
  // Names of the full length met in a defining position that kept their
  // spelling.
  std::unordered_set<std::string> fullNames_;
  int declarationType_ = kEsaNoType;
  // The declared name that waits to be entered, its type and its line.
  bool declared_ = false;
  EsaShortName declaredName_;
  int declaredType_ = kEsaNoType;
  int declaredLine_ = 0;
  // The line of the declared name last entered when it was there already; 0
  // when it was new.
  int redeclaredLine_ = 0;
  // The statements counted so far, and those of the declarations above.
  std::uint64_t statement_ = 0;
  std::uint64_t declaredStatement_ = 0;
  std::uint64_t redeclaredStatement_ = 0;
  EsaShellAttributes attributes_;
  std::size_t copied_ = 0;
  // The lists named so far: their kind, then their values.
  std::set<std::vector<double>> shortLists_;
  // The entry whose list a statement appends to (TakeForAppend), and the
  // members it held.
  CSymbolTable::Entry* taken_ = nullptr;
  std::size_t takenSize_ = 0;
  // The primitive indices of the transform being stored, kept for the next.
  std::vector<int> transformIndices_;
};

}  // namespace Brenn
