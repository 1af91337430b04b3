// The parser of ESARAD model files: a recursive-descent parser over the tokens
// of CEsaradScanner that carries out each construct through CEsaradActions as
// soon as it is complete.
//
//   file        header statement ";" { statement ";" } END_MODEL <end>
//   header      BEGIN_MODEL name [ESARAD_NODE_NUMBERING | ESABASE_NODE_NUMBERING]
//               [APPEND_LOG | OVERWRITE_LOG name] [ESARAD_GENERATED]
//   statement   declaration | assignment | command
//   expression  precedence from lowest: + - (left), * / (left), ** (right),
//               unary - + (tightest)
//
// On a syntax error the parser prints "syntax error" through the scanner, drops
// what it was building and recovers: it discards tokens until one can begin a
// statement (or is END_MODEL) and reads statements on from there, without a
// header. A further error is reported only once three tokens have been read
// successfully. The input then ending after at least one complete statement is
// accepted; ending while tokens are being discarded stops the parse with 1.
// Nesting deeper than kEsaMaxNesting stops the parse with "yacc stack overflow".
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "esarad/reader/EsaradActions.h"
#include "esarad/reader/EsaradScanner.h"

namespace Brenn {

class CEsaradParser {
 public:
  CEsaradParser(CEsaradScanner& scanner, CEsaradActions& actions);

  // Parses to the end of the input: 0 when the file was accepted, 1 when the
  // parse stopped at an unrecoverable error or a limit.
  int esaparse();

 private:
  class Nesting;
  class TransformLevel;

  const EsaToken& Peek() {
    if (!havePeek_) {
      scanner_.Scan(token_);
      havePeek_ = true;
    }
    return token_;
  }
  // Consumes the lookahead token.
  void Shift() {
    Peek();
    havePeek_ = false;
    ++shifted_;
  }
  [[noreturn]] void Fail();
  bool IsKeyword(EsaKw keyword) {
    const EsaToken& token = Peek();
    return token.kind == EsaTokenKind::Keyword && token.keyword == keyword;
  }
  bool IsCharacter(char c) {
    const EsaToken& token = Peek();
    return token.kind == EsaTokenKind::Character && token.code == static_cast<unsigned char>(c);
  }
  void ExpectKeyword(EsaKw keyword);
  void ExpectCharacter(char c) {
    if (!IsCharacter(c)) Fail();
    Shift();
  }
  void ExpectAssign() { ExpectCharacter('='); }
  // The text of the name token at the lookahead, consumed: valid until the
  // next token is read.
  std::string_view ExpectName();
  bool CanBeginStatement();
  // A syntax error at the lookahead; at the end of the input, the file's
  // early end.
  void ReportSyntaxError();
  // Names the end of the input met where END_MODEL was still to come.
  // Text after END_MODEL: named, and not read; returns the parse's result.
  int TextAfterEnd();
  void EndedEarly(const char* where);

  void Header();
  void Statement();
  void Declaration();
  void Assignment();
  // The dotted field's keyword text.
  std::string Field();
  void DefineOptical();
  void SetAttributeRecursive();
  void DefineConductiveInterface();
  // A shell attribute item; in a shell's list (inShell) what the host has no
  // place for is named. valueText, when given, takes the value as text.
  bool ShellAttribute(bool inShell, std::string* valueText);
  // The text of a loose value that is a single word, else of its value.
  std::string LooseValue();

  EsaValueList Expression();
  // An expression that is most often a number alone, as shell parameters and
  // the elements of brackets are: true with that number, which then needs no
  // value list; else false with the expression's value.
  // Inline for a number alone; nesting one level deeper, as Expression().
  bool NumberOrExpression(double& number, EsaValueList& value) {
    if (depth_ >= actions_.Limits().maxNesting) TooDeep();
    if (Peek().kind != EsaTokenKind::Number) return ExpressionAfter(false, 0.0, value);
    number = token_.number;
    Shift();
    if (!AtOperator()) return true;
    return ExpressionAfter(true, number, value);
  }
  // The rest of NumberOrExpression, one level deeper: the expression at the
  // lookahead, or the one whose first operand is the number just read.
  bool ExpressionAfter(bool numberRead, double number, EsaValueList& value);
  // Stops the parse as nesting past the limit does (see Nesting).
  [[noreturn]] static void TooDeep();
  // The expression at the current nesting level.
  EsaValueList ExpressionBody();
  // The value of an assignment: as Expression(), but for name = name + ...,
  // which appends to the list the name holds in place of copying it.
  EsaValueList AssignedExpression();
  // The members that + name adds to value, the list taken from the table for
  // name = name + ...; the rest of the expression, from the first operand that
  // is not such a member on, as Sum() after the list is given back.
  void AppendedSum(EsaValueList& value);
  // The + and - level over its first operand, value.
  EsaValueList Sum(EsaValueList value);
  // The operand after a +, added to value.
  void AddOperand(EsaValueList& value);
  // The same for an operand that opens with a name whose value (null for an
  // unknown name) was just looked up.
  void AddNamedOperand(EsaValueList& value, const EsaValueList* operand);
  // The levels below; first, when given, is their first operand, already read.
  EsaValueList Multiplicative(EsaValueList* first);
  EsaValueList PowerExpression(EsaValueList* first);
  // The lookahead is a binary operator: **, or one of + - * /, whose codes
  // are below 64.
  bool AtOperator() {
    const EsaToken& token = Peek();
    if (token.kind == EsaTokenKind::Power) return true;
    constexpr std::uint64_t kOperators = (std::uint64_t{1} << '+') | (std::uint64_t{1} << '-') |
                                         (std::uint64_t{1} << '*') | (std::uint64_t{1} << '/');
    return token.kind == EsaTokenKind::Character && token.code < 64 &&
           ((kOperators >> token.code) & 1) != 0;
  }
  EsaValueList Unary();
  EsaValueList Primary();
  EsaValueList BracketList();
  void ShellConstructor();
  void TransformObject();

  CEsaradScanner& scanner_;
  CEsaradActions& actions_;
  EsaToken token_;
  bool havePeek_ = false;
  // Tokens consumed so far, and the count at which a new error is reported
  // again: three tokens after the last error, so that errors nearer than
  // that are not reported.
  std::uint64_t shifted_ = 0;
  std::uint64_t reportFrom_ = 0;
  // The tokens still to be read successfully before a new error is reported.
  std::uint64_t ErrorFlag() const { return shifted_ >= reportFrom_ ? 0 : reportFrom_ - shifted_; }
  int depth_ = 0;
  // The header was read (or given up for the statements after it).
  bool headerRead_ = false;
  // Item lists of ROTATE and TRANSLATE, one per level of transforms nested in
  // item values; a deque, so that a deeper level leaves the others in place.
  std::deque<std::vector<EsaItem>> itemLists_;
  std::size_t transformLevel_ = 0;
};

}  // namespace Brenn
