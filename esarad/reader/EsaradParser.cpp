/*
 * Reads an ESARAD model by recursive descent, one token of lookahead at a time, and works out
 * values while it reads instead of building a tree. Control goes from the header to statement
 * after statement, and from there through the operator levels of an expression down to primaries.
 * Results go to the actions object, which holds the current name, the symbols and the shell being
 * gathered; shells and transforms act on it directly and yield an empty value. A syntax error
 * unwinds by exception to the entry point, which reports it and resumes at a token that can begin
 * a statement. An exceeded limit ends the read.
 */
#include "esarad/reader/EsaradParser.h"

#include <array>
#include <cmath>
#include <sstream>
#include <cstdint>
#include <string>
#include <vector>

#include "esarad/reader/EsaradLimits.h"
#include "foundation/services/ReaderDiagnostics.h"

namespace Brenn {

namespace {

// A syntax error at the lookahead token.
struct SyntaxError {};

// The value of a name that has none.
const EsaValueList kNoValue;

// The code of a shell parameter keyword (nodes1 0 ... point6 33), or -1.
constexpr int ParameterCodeOf(EsaKw keyword) {
  using K = EsaKw;
  // The numbers fall into ranges that ParameterName and ParameterDefault rely on: 0 to 3 are node
  // counts, 4 to 27 reals, 28 and up points. A new keyword must take a code in the range of its
  // kind. The codes also serve as bit positions in a 64-bit mask, so they must stay below 64. No
  // keyword has code 23.
  switch (keyword) {
    case K::nodes1:
      return 0;
    case K::nodes2:
      return 1;
    case K::nodes3:
      return 2;
    case K::nodes4:
      return 3;
    case K::angmax:
      return 4;
    case K::angmin:
      return 5;
    case K::beta:
      return 6;
    case K::beta_max:
      return 7;
    case K::beta_min:
      return 8;
    case K::flength:
      return 9;
    case K::gamma_max:
      return 10;
    case K::gamma_min:
      return 11;
    case K::height:
      return 12;
    case K::hmax:
      return 13;
    case K::hmin:
      return 14;
    case K::lat_max:
      return 15;
    case K::lat_min:
      return 16;
    case K::long_max:
      return 17;
    case K::long_min:
      return 18;
    case K::radius:
      return 19;
    case K::rmax:
      return 20;
    case K::rmin:
      return 21;
    case K::semi_ang:
      return 22;
    case K::xmax:
      return 24;
    case K::xmin:
      return 25;
    case K::ymax:
      return 26;
    case K::ymin:
      return 27;
    case K::point1:
      return 28;
    case K::point2:
      return 29;
    case K::point3:
      return 30;
    case K::point4:
      return 31;
    case K::point5:
      return 32;
    case K::point6:
      return 33;
    default:
      return -1;
  }
}

// Each ESA_KEYWORD entry of the included list expands to +1, so the sum is the number of keywords.
// The table below is indexed by the enumerator's value, which needs EsaKw to count from 0 in step
// with this list.
constexpr std::size_t kKeywordCount = 0
#define ESA_KEYWORD(id, text, fate) +1
#include "esarad/reader/EsaradKeywords.inc"
#undef ESA_KEYWORD
    ;

// ParameterCodeOf for every keyword, looked up per shell item.
constexpr std::array<std::int8_t, kKeywordCount> ParameterCodes() {
  // The array starts as zeros, and 0 is the valid code of nodes1. The loop therefore has to write
  // each entry, so that a keyword that is no parameter holds -1 instead of passing for nodes1.
  std::array<std::int8_t, kKeywordCount> codes{};
  for (std::size_t k = 0; k < kKeywordCount; ++k)
    codes[k] = static_cast<std::int8_t>(ParameterCodeOf(static_cast<EsaKw>(k)));
  return codes;
}
constexpr std::array<std::int8_t, kKeywordCount> kParameterCodes = ParameterCodes();

// The kind of the parameter of a code: nodes are integers, points points.
EsaParamName ParameterName(int code) {
  // Code 3 (nodes4) gives an integer, code 19 (radius) a real and code 28 (point1) a point.
  return {code < 4 ? kEsaInteger : code < 28 ? kEsaReal : kEsaPoint, code};
}

// The token being a shell constructor: its primitive type, form and the
// parameter keywords it accepts. A half-space has type 0.
struct ShellForm {
  EsaKw keyword;
  int type;
  int form;
  // Their order is the order in which ShellConstructor names the defaults of parameters that a
  // shell leaves out.
  std::vector<EsaKw> parameters;
  // Bit c set for the parameter of code c (see ParameterCode) in parameters.
  std::uint64_t codes = 0;
};

// The forms with their parameter codes filled in.
std::vector<ShellForm> WithCodes(std::vector<ShellForm> forms) {
  // A keyword listed in a form needs a code of its own in ParameterCodeOf, because a code of -1
  // would be an invalid shift count. As an example, SHELL_RECTANGLE lists point1, point2, point4,
  // nodes1 and nodes2, which sets bits 28, 29, 31, 0 and 1.
  for (ShellForm& form : forms)
    for (const EsaKw parameter : form.parameters)
      form.codes |= std::uint64_t{1} << kParameterCodes[static_cast<std::size_t>(parameter)];
  return forms;
}

const std::vector<ShellForm>& ShellForms() {
  using K = EsaKw;
  // Built once, on first use, and not changed afterwards: FindShellForm keeps pointers to its
  // elements. A shape given both by points and in its own coordinate system has two entries with
  // the same type and different forms. A parameter missing from an entry is a syntax error in that
  // constructor, as point3 is in SHELL_RECTANGLE.
  static const std::vector<ShellForm> forms = WithCodes({
      {K::SHELL_BOX,
       kEsaBox,
       kEsaPlainForm,
       {K::point1, K::point2, K::point3, K::point4, K::nodes1, K::nodes2, K::nodes3}},
      {K::SHELL_CONE,
       kEsaCone,
       kEsaPlainForm,
       {K::point1, K::point2, K::point3, K::point4, K::point5, K::nodes1, K::nodes2}},
      {K::SHELL_CYLINDER,
       kEsaCylinder,
       kEsaPlainForm,
       {K::point1, K::point2, K::point3, K::point4, K::nodes1, K::nodes2}},
      {K::SHELL_DISC,
       kEsaDisc,
       kEsaPlainForm,
       {K::point1, K::point2, K::point3, K::point4, K::point5, K::nodes1, K::nodes2}},
      {K::SHELL_PARABOLOID,
       kEsaParaboloid,
       kEsaPlainForm,
       {K::point1, K::point2, K::point3, K::point4, K::point5, K::nodes1, K::nodes2}},
      {K::SHELL_QUADRILATERAL,
       kEsaQuadrilateral,
       kEsaPlainForm,
       {K::point1, K::point2, K::point3, K::point4, K::nodes1, K::nodes2}},
      {K::SHELL_RECTANGLE,
       kEsaRectangle,
       kEsaPlainForm,
       {K::point1, K::point2, K::point4, K::nodes1, K::nodes2}},
      {K::SHELL_SPHERE,
       kEsaSphere,
       kEsaPlainForm,
       {K::point1, K::point2, K::point3, K::point4, K::point5, K::point6, K::nodes1, K::nodes2}},
      {K::SHELL_TRIANGLE,
       kEsaTriangle,
       kEsaPlainForm,
       {K::point1, K::point2, K::point3, K::nodes1, K::nodes2}},
      {K::SHELL_TRIANGULAR_PRISM,
       kEsaTriangularPrism,
       kEsaPlainForm,
       {K::point1, K::point2, K::point3, K::point4, K::nodes1, K::nodes2, K::nodes3, K::nodes4}},
      {K::SHELL_SCS_BOX,
       kEsaBox,
       kEsaScsForm,
       {K::xmax, K::xmin, K::ymax, K::ymin, K::height, K::nodes1, K::nodes2, K::nodes3}},
      {K::SHELL_SCS_CONE,
       kEsaCone,
       kEsaScsForm,
       {K::hmax, K::hmin, K::semi_ang, K::angmax, K::angmin, K::nodes1, K::nodes2}},
      {K::SHELL_SCS_CYLINDER,
       kEsaCylinder,
       kEsaScsForm,
       {K::hmax, K::hmin, K::radius, K::angmax, K::angmin, K::nodes1, K::nodes2}},
      {K::SHELL_SCS_DISC,
       kEsaDisc,
       kEsaScsForm,
       {K::rmax, K::rmin, K::height, K::angmax, K::angmin, K::nodes1, K::nodes2}},
      {K::SHELL_SCS_PARABOLOID,
       kEsaParaboloid,
       kEsaScsForm,
       {K::hmax, K::hmin, K::flength, K::angmax, K::angmin, K::nodes1, K::nodes2}},
      {K::SHELL_SCS_TRAPEZOID,
       kEsaTrapezoid,
       kEsaScsForm,
       {K::beta_max, K::beta_min, K::gamma_max, K::gamma_min, K::height, K::nodes1, K::nodes2}},
      {K::SHELL_SCS_RECTANGLE,
       kEsaRectangle,
       kEsaScsForm,
       {K::xmax, K::xmin, K::ymax, K::ymin, K::height, K::nodes1, K::nodes2}},
      {K::SHELL_SCS_SPHERE,
       kEsaSphere,
       kEsaScsForm,
       {K::radius, K::lat_max, K::lat_min, K::long_max, K::long_min, K::nodes1, K::nodes2}},
      {K::SHELL_SCS_TRIANGLE,
       kEsaTriangle,
       kEsaScsForm,
       {K::beta, K::gamma_max, K::gamma_min, K::height, K::nodes1, K::nodes2}},
      {K::SHELL_SCS_TRIANGULAR_PRISM,
       kEsaTriangularPrism,
       kEsaScsForm,
       {K::beta, K::gamma_max, K::gamma_min, K::hmax, K::hmin, K::nodes1, K::nodes2, K::nodes3,
        K::nodes4}},
      {K::SHELL_HALF_SPACE, 0, 0, {K::height}}});
  return forms;
}

// Returns null for a token that is no shell constructor, which Primary turns into a syntax error.
// The form returned lives as long as the program, so it stays valid while further tokens are read.
const ShellForm* FindShellForm(const EsaToken& token) {
  if (token.kind != EsaTokenKind::Keyword) return nullptr;
  // The form of each keyword, found once: a lookup per shell instead of a walk
  // through the forms.
  static const std::vector<const ShellForm*> byKeyword = [] {
    std::vector<const ShellForm*> table;
    for (const ShellForm& form : ShellForms()) {
      const std::size_t index = static_cast<std::size_t>(form.keyword);
      // Grows the table just far enough for the highest constructor keyword seen so far; the gaps
      // hold null, meaning no constructor.
      if (index >= table.size()) table.resize(index + 1, nullptr);
      table[index] = &form;
    }
    return table;
  }();
  const std::size_t index = static_cast<std::size_t>(token.keyword);
  // The table ends at the last constructor keyword, so a keyword numbered after it has to be
  // caught by the size test.
  return index < byKeyword.size() ? byKeyword[index] : nullptr;
}

// The value a shell of the form takes for the parameter of code when its list
// does not give it, as the messages show it; null for a point that marks a
// cut, which a shape given by points has only where it is given.
const char* ParameterDefault(const ShellForm& form, int code) {
  // The result is message text alone and sets no parameter. A default changed here must agree with
  // the one that the shell is really made with.
  if (code < 4) return "= 1";
  switch (code) {
    case 4:   // angmax
    case 17:  // long_max
      return "= 360";
    case 15:  // lat_max
      return "= 90";
    case 16:  // lat_min
      return "= -90";
    default:
      break;
  }
  if (code < 28) return "= 0";
  // For these shapes point4 to point6 (codes 31 to 33) mark cuts. A SHELL_CYLINDER without point4
  // thus names no default for it, while a SHELL_BOX without point4 is named with "= [0, 0, 0]".
  const bool cuts = form.form == kEsaPlainForm &&
                    (form.type == kEsaCone || form.type == kEsaCylinder || form.type == kEsaDisc ||
                     form.type == kEsaParaboloid || form.type == kEsaSphere);
  if (cuts && code >= 31) return nullptr;
  return "= [0, 0, 0]";
}

// The code of a special shell attribute keyword, or -1.
int SpecialAttribute(const EsaToken& token) {
  // ShellConstructor marks these codes in the same 64-bit mask as the parameter codes, so the two
  // sets must stay apart and below 64. colour1 is not among them, because its value is a colour
  // token and ShellAttribute reads it separately.
  if (token.kind != EsaTokenKind::Keyword) return -1;
  switch (token.keyword) {
    case EsaKw::thick:
      return kEsaThick;
    case EsaKw::bulk:
      return kEsaBulkAttr;
    case EsaKw::opt1:
      return kEsaOpt1;
    case EsaKw::opt2:
      return kEsaOpt2;
    case EsaKw::nbase1:
      return kEsaNbase1;
    case EsaKw::nbase2:
      return kEsaNbase2;
    case EsaKw::ndelta1:
      return kEsaNdelta1;
    case EsaKw::ndelta2:
      return kEsaNdelta2;
    case EsaKw::side1:
      return kEsaSide1;
    case EsaKw::side2:
      return kEsaSide2;
    default:
      return -1;
  }
}

// Shell item keywords that are read and dropped.
bool IsIgnoredKey(const EsaToken& token) {
  // The value after such a key is still read, through LooseValue, so that the item list stays in
  // step, and it is then named as not imported.
  if (token.kind != EsaTokenKind::Keyword) return false;
  using K = EsaKw;
  switch (token.keyword) {
    case K::colour2:
    case K::criticality1:
    case K::criticality2:
    case K::error_code:
    case K::label:
    case K::model1:
    case K::model2:
    case K::ratio1:
    case K::ratio2:
    case K::ratio3:
    case K::sense:
    case K::thick1:
    case K::thick2:
    case K::bulk1:
    case K::bulk2:
    case K::emittance:
    case K::conductance:
    case K::composition:
    case K::through_cond:
      return true;
    default:
      return false;
  }
}

// The code of a DEFINE_OPTICAL property keyword, or -1.
int OpticalProperty(const EsaToken& token) {
  // The codes are bit positions in DefineOptical's 32-bit mask and must stay below 32. The keyword
  // optical gives -1 here, since its value is a name and not an expression.
  if (token.kind != EsaTokenKind::Keyword) return -1;
  switch (token.keyword) {
    case EsaKw::prop_env:
      return kEsaPropEnv;
    case EsaKw::ir_emiss:
      return kEsaIrEmiss;
    case EsaKw::ir_refl:
      return kEsaIrRefl;
    case EsaKw::ir_transm:
      return kEsaIrTransm;
    case EsaKw::ir_spec_refl:
      return kEsaIrSpecRefl;
    case EsaKw::solar_absorb:
      return kEsaSolarAbsorb;
    case EsaKw::solar_refl:
      return kEsaSolarRefl;
    case EsaKw::solar_transm:
      return kEsaSolarTransm;
    case EsaKw::solar_spec_refl:
      return kEsaSolarSpecRefl;
    default:
      return -1;
  }
}

// The code of a ROTATE (or TRANSLATE) item keyword, or -1.
int TransformItem(const EsaToken& token, bool rotation) {
  // The keyword is checked against the kind of transform: x_ang inside TRANSLATE, or x_dist inside
  // ROTATE, gives -1 and so becomes a syntax error. The two keys that are not components are
  // accepted in both.
  if (token.kind != EsaTokenKind::Keyword) return -1;
  switch (token.keyword) {
    case EsaKw::object_name:
      return kEsaObjectName;
    case EsaKw::error_code:
      return kEsaErrorCode;
    case EsaKw::x_ang:
      return rotation ? kEsaXAng : -1;
    case EsaKw::y_ang:
      return rotation ? kEsaYAng : -1;
    case EsaKw::z_ang:
      return rotation ? kEsaZAng : -1;
    case EsaKw::x_dist:
      return rotation ? -1 : kEsaXDist;
    case EsaKw::y_dist:
      return rotation ? -1 : kEsaYDist;
    case EsaKw::z_dist:
      return rotation ? -1 : kEsaZDist;
    default:
      return -1;
  }
}

}  // namespace

// Counts one level of transform objects (nested in their items' values) for as
// long as it lives.
class CEsaradParser::TransformLevel {
 public:
  explicit TransformLevel(std::size_t& level) : level_(level) { ++level_; }
  // Runs on an exception too, so that after a syntax error inside nested transforms the next
  // statement starts again at the outermost level.
  ~TransformLevel() { --level_; }
  TransformLevel(const TransformLevel&) = delete;
  TransformLevel& operator=(const TransformLevel&) = delete;

 private:
  std::size_t& level_;
};

// Counts one level of nesting for as long as it lives.
class CEsaradParser::Nesting {
 public:
  Nesting(int& depth, int limit) : depth_(depth) {
    // The test comes before the increment because a constructor that throws gets no destructor
    // call, and the count would otherwise stay one too high. With a limit of 3, depths 0, 1 and 2
    // are accepted and a fourth level throws.
    if (depth_ >= limit) TooDeep();
    ++depth_;
  }
  ~Nesting() { --depth_; }
  Nesting(const Nesting&) = delete;
  Nesting& operator=(const Nesting&) = delete;

 private:
  int& depth_;
};

CEsaradParser::CEsaradParser(CEsaradScanner& scanner, CEsaradActions& actions)
    : scanner_(scanner), actions_(actions) {}

// The exception carries no text or position: ReportSyntaxError looks at the lookahead token
// instead. Callers must therefore fail while the offending token is still the lookahead, before
// any Shift().
void CEsaradParser::Fail() { throw SyntaxError{}; }

void CEsaradParser::ExpectKeyword(EsaKw keyword) {
  if (!IsKeyword(keyword)) Fail();
  Shift();
}

// The view points into the scanner's buffer. It stays good across Shift(), which reads no token,
// but not across the next Peek(), so the caller must use or copy the name before it looks at
// another token.
std::string_view CEsaradParser::ExpectName() {
  if (Peek().kind != EsaTokenKind::Name) Fail();
  const std::string_view name = scanner_.TextView();
  Shift();
  return name;
}

// Recovery asks this before it tries a statement, so the list must match what Statement and
// Declaration accept. A keyword added there but not here would be skipped after an error, though
// it is read normally before one.
bool CEsaradParser::CanBeginStatement() {
  const EsaToken& token = Peek();
  if (token.kind == EsaTokenKind::Name) return true;
  if (token.kind != EsaTokenKind::Keyword) return false;
  switch (token.keyword) {
    case EsaKw::INTEGER:
    case EsaKw::REAL:
    case EsaKw::POINT:
    case EsaKw::OPTICAL:
    case EsaKw::BULK:
    case EsaKw::SHELL:
    case EsaKw::CONDUCTIVE_INTERFACE:
    case EsaKw::CONST:
    case EsaKw::PURGE_MODEL:
    case EsaKw::DEFINE_OPTICAL:
    case EsaKw::SET_ATTRIBUTE_RECURSIVE:
    case EsaKw::DELETE:
    case EsaKw::DEFINE_CONDUCTIVE_INTERFACE:
      return true;
    default:
      return false;
  }
}

// Returns 0 when the model is accepted and 1 when it is not. The inner try separates syntax
// errors, which are recovered from, from limit errors, which leave through the outer handler
// wherever they arise, even while an error is being reported. The first loop wants at least one
// statement, so a header followed directly by END_MODEL is a syntax error.
int CEsaradParser::esaparse() {
  try {
    try {
      Header();
      do {
        if (Peek().kind == EsaTokenKind::End) {
          EndedEarly("after its last statement");
          return 1;
        }
        Statement();
        ExpectCharacter(';');
      } while (!IsKeyword(EsaKw::END_MODEL));
      Shift();
      if (Peek().kind != EsaTokenKind::End) return TextAfterEnd();
      return 0;
    } catch (const SyntaxError&) {
      ReportSyntaxError();
    }

    // Recovery: everything being built was dropped; read statements on from
    // the first token that can begin one.
    reportFrom_ = shifted_ + 3;
    headerRead_ = true;  // statements are read on without one
    // Counts the statements read whole since the last error. During recovery the end of the file,
    // or END_MODEL with nothing after it, is accepted only when this is above 0, so an error in
    // the last statement is not passed over.
    int statements = 0;
    for (;;) {
      try {
        if (Peek().kind == EsaTokenKind::End && statements > 0) {
          EndedEarly("after its last statement");
          return 0;
        }
        if (IsKeyword(EsaKw::END_MODEL)) {
          Shift();
          if (Peek().kind == EsaTokenKind::End && statements > 0) return 0;
          if (Peek().kind != EsaTokenKind::End) return TextAfterEnd();
          Fail();
        }
        if (!CanBeginStatement()) Fail();
        Statement();
        ExpectCharacter(';');
        ++statements;
      } catch (const SyntaxError&) {
        // An error soon after another is mostly its consequence, so it stays silent until three
        // more tokens have been taken. An error with shifted_ at 40 sets reportFrom_ to 43, and
        // one met at 42 is not reported.
        if (ErrorFlag() == 0) ReportSyntaxError();
        if (ErrorFlag() == 3) {
          // Nothing read since the last error: drop the token that cannot begin
          // a statement.
          if (Peek().kind == EsaTokenKind::End) return 1;
          // Dropping the lookahead this way does not count as taking a token, so the state stays
          // as it is and unusable tokens are skipped in silence until one can begin a statement.
          // Without the drop the loop would meet the same token for ever.
          havePeek_ = false;
          continue;
        }
        // Something was taken before this error, so the token it stopped at is kept and tried as
        // the start of a statement. That still makes progress, because each statement takes its
        // first token before it can fail again.
        reportFrom_ = shifted_ + 3;
        statements = 0;
      }
    }
  } catch (const EsaradLimitError& e) {
    // A limit is not recovered from: reading on would run into more of the same input, so its text
    // is reported and the read ends.
    scanner_.esaerror(e.what());
    return 1;
  }
}

void CEsaradParser::ReportSyntaxError() {
  // The wording about BEGIN_MODEL can come only from the first error, as esaparse sets headerRead_
  // before it reads on.
  if (Peek().kind == EsaTokenKind::End)
    EndedEarly("in the middle of a statement, which is not read");
  else if (!headerRead_)
    scanner_.esaerror("syntax error where BEGIN_MODEL and the model name begin the file");
  else
    scanner_.esaerror("syntax error");
}

int CEsaradParser::TextAfterEnd() {
  // The model ends at END_MODEL: statements after it would change a model
  // the file has closed, so none is read.
  const ScopedReaderLine atText(scanner_.Line());
  // The line number goes into the text only when there are no current diagnostics to carry it.
  const std::string place = ReaderDiagnostics::Current() != nullptr
                                ? std::string()
                                : "line " + std::to_string(scanner_.Line()) + ": ";
  actions_.Messages().Out(place + "Error: syntax error at \"" + std::string(scanner_.TextView()) +
                          "\": the text after END_MODEL is not read\n");
  return 1;
}

void CEsaradParser::EndedEarly(const char* where) {
  const ScopedReaderLine atEnd(scanner_.Line());
  // Without diagnostics, which name the line, the message does, as the
  // scanner's do.
  const std::string place = ReaderDiagnostics::Current() != nullptr
                                ? std::string()
                                : "line " + std::to_string(scanner_.Line()) + ": ";
  actions_.Messages().Out(place + "Error: the file ends " + where +
                          ", without END_MODEL: it may be cut short\n");
}

// The optional words are accepted in this one order: node numbering, log mode, then
// ESARAD_GENERATED. Just OVERWRITE_LOG is followed by a name, which becomes the current name until
// a statement sets another.
void CEsaradParser::Header() {
  ExpectKeyword(EsaKw::BEGIN_MODEL);
  actions_.EnterModelName(ExpectName());
  if (IsKeyword(EsaKw::ESARAD_NODE_NUMBERING) || IsKeyword(EsaKw::ESABASE_NODE_NUMBERING)) Shift();
  if (IsKeyword(EsaKw::APPEND_LOG)) {
    Shift();
  } else if (IsKeyword(EsaKw::OVERWRITE_LOG)) {
    Shift();
    actions_.SetCurrentName(ExpectName());
  }
  if (IsKeyword(EsaKw::ESARAD_GENERATED)) Shift();
  // Set last, so that an error anywhere in the header is reported as one of the header.
  headerRead_ = true;
}

void CEsaradParser::Statement() {
  actions_.NextStatement();
  const EsaToken& token = Peek();
  if (token.kind == EsaTokenKind::Name) return Assignment();
  if (token.kind != EsaTokenKind::Keyword) Fail();
  switch (token.keyword) {
    // The command is read for its syntax and changes nothing here.
    case EsaKw::PURGE_MODEL:
      Shift();
      ExpectCharacter('(');
      ExpectCharacter(')');
      return;
    case EsaKw::DEFINE_OPTICAL:
      return DefineOptical();
    case EsaKw::SET_ATTRIBUTE_RECURSIVE:
      return SetAttributeRecursive();
    case EsaKw::DELETE:
      Shift();
      actions_.Delete(ExpectName());
      return;
    case EsaKw::DEFINE_CONDUCTIVE_INTERFACE:
      return DefineConductiveInterface();
    default:
      // Any other keyword ends up here, and Declaration fails on one that names no type. A bare
      // ROTATE(...) or SHELL_BOX(...) is therefore no statement; it has to stand in an expression.
      return Declaration();
  }
}

void CEsaradParser::Declaration() {
  // CONST is read and dropped, so a constant is declared like any other name and is not protected
  // from later assignment by the parser.
  if (IsKeyword(EsaKw::CONST)) Shift();
  const EsaToken& token = Peek();
  if (token.kind != EsaTokenKind::Keyword) Fail();
  switch (token.keyword) {
    case EsaKw::INTEGER:
      actions_.SetDeclarationType(kEsaInteger);
      break;
    case EsaKw::REAL:
      actions_.SetDeclarationType(kEsaReal);
      break;
    case EsaKw::POINT:
      actions_.SetDeclarationType(kEsaPoint);
      break;
    case EsaKw::BULK:
      actions_.SetDeclarationType(kEsaBulk);
      break;
    case EsaKw::OPTICAL:
      actions_.SetDeclarationType(kEsaOptical);
      break;
    case EsaKw::SHELL:
      actions_.SetDeclarationType(kEsaShell);
      break;
    case EsaKw::CONDUCTIVE_INTERFACE:
      break;  // keeps the type in force
    default:
      Fail();
  }
  // Taken before Shift(), because token refers to the lookahead, which the next Peek() replaces.
  const bool interface = token.keyword == EsaKw::CONDUCTIVE_INTERFACE;
  Shift();
  for (;;) {
    actions_.SetCurrentName(ExpectName());
    if (interface)
      actions_.NameNotImported(0, "CONDUCTIVE_INTERFACE " + std::string(actions_.CurrentName()),
                               "the declaration", "the host holds no conductive interfaces");
    // The name is declared before its value is read. In REAL a = 2, b = a * 3 the first round
    // declares a and assigns 2, and the second can then use a and assigns 6 to b. The current name
    // also has to be in place by then, since a shell constructor in the value works on it.
    actions_.DeclareCurrentName();
    if (IsCharacter('=')) {
      Shift();
      EsaValueList value = Expression();
      // An empty value is normal: shell constructors and transforms return one after they have
      // stored their result through the actions. Assigning it would overwrite that result with
      // nothing.
      if (!value.empty()) actions_.AssignDeclared(std::move(value));
    }
    if (!IsCharacter(',')) return;
    Shift();
  }
}

void CEsaradParser::Assignment() {
  actions_.SetCurrentName(ExpectName());
  if (IsCharacter('=')) {
    Shift();
    EsaValueList value = AssignedExpression();
    if (!value.empty()) actions_.AssignSymbol(actions_.CurrentName(), std::move(value), true);
    return;
  }
  // In the form a:b.FIELD the second name replaces the first as the current name, and the messages
  // below show that one.
  if (IsCharacter(':')) {
    Shift();
    actions_.SetCurrentName(ExpectName());
    if (Peek().kind != EsaTokenKind::FieldSeparator) Fail();
  }
  if (Peek().kind != EsaTokenKind::FieldSeparator) Fail();
  // Dotted assignments are evaluated for their effects and assign nothing:
  // each is named.
  Shift();
  // Called just to bring in the field's token, as Shift() reads none, so that Line() gives the
  // line of the field.
  Peek();
  const int line = scanner_.Line();
  const std::string field = Field();
  ExpectAssign();
  const std::string value = ValueText(Expression());
  actions_.NameNotImported(line, std::string(actions_.CurrentName()) + "." + field,
                           "the value " + value,
                           field == "SENSE" ? "the host keeps a shell's sense in its points"
                                            : "the host holds no node numbering per shell list");
}

std::string CEsaradParser::Field() {
  if (!IsKeyword(EsaKw::NBASE1) && !IsKeyword(EsaKw::NBASE2) && !IsKeyword(EsaKw::SENSE)) Fail();
  std::string field(scanner_.TextView());
  Shift();
  return field;
}

void CEsaradParser::DefineOptical() {
  // The line is kept from the start, because the message about a missing name is made after the
  // closing bracket, perhaps many lines further on.
  const int start = scanner_.Line();
  Shift();
  ExpectCharacter('(');
  std::vector<EsaItem> items;
  // The codes given so far (bit per code): a code given again is named.
  std::uint32_t given = 0;
  for (;;) {
    const int itemCode = IsKeyword(EsaKw::optical) ? kEsaOpticalName : OpticalProperty(Peek());
    if (itemCode >= 0) {
      if ((given >> itemCode) & 1)
        actions_.NameGivenTwice(scanner_.Line(), "DEFINE_OPTICAL", std::string(scanner_.TextView()));
      given |= std::uint32_t{1} << itemCode;
    }
    if (IsKeyword(EsaKw::optical)) {
      Shift();
      ExpectAssign();
      actions_.SetCurrentName(ExpectName());
      // The set's name travels as the current name; the item itself has no value and records only
      // that a name was given.
      items.push_back(EsaItem{kEsaOpticalName, {}});
    } else {
      const int code = OpticalProperty(Peek());
      if (code < 0) Fail();
      const int line = scanner_.Line();
      Shift();
      ExpectAssign();
      // A property given twice is put on the list both times, in file order; the duplicate is
      // named but not removed.
      items.push_back(EsaItem{code, Expression()});
      if (code == kEsaPropEnv)
        actions_.NameNotImported(line, "DEFINE_OPTICAL", "prop_env " + ValueText(items.back().value),
                                 "the host holds no property environment");
    }
    if (!IsCharacter(',')) break;
    Shift();
  }
  ExpectCharacter(')');
  // StoreOptical receives no name as an argument, so without this test it would work with a
  // current name left by an earlier statement.
  if ((given & (std::uint32_t{1} << kEsaOpticalName)) == 0) {
    // No set to define: none is changed.
    const ScopedReaderLine atStatement(start);
    actions_.Messages().Out(
        "Error, DEFINE_OPTICAL names no optical set (no optical = ...): the statement changes "
        "nothing\n");
    return;
  }
  actions_.StoreOptical(items);
}

void CEsaradParser::SetAttributeRecursive() {
  const int start = scanner_.Line();
  Shift();
  ExpectCharacter('(');
  for (;;) {
    // Line and key text are taken now, since reading the value replaces the scanner's text and may
    // move on to a later line.
    Peek();
    const int line = scanner_.Line();
    const std::string key(scanner_.TextView());
    std::string value;
    if (IsKeyword(EsaKw::shell_name)) {
      Shift();
      ExpectAssign();
      if (Peek().kind != EsaTokenKind::String) Fail();
      value = std::string(scanner_.TextView());
      Shift();
    } else if (!ShellAttribute(false, &value)) {
      Fail();
    }
    actions_.NameNotImported(line, "SET_ATTRIBUTE_RECURSIVE", key + (value.empty() ? "" : " " + value),
                             "the command is not supported: each shell takes its own attributes");
    if (!IsCharacter(',')) break;
    Shift();
  }
  ExpectCharacter(')');
  actions_.WarnRecursiveAttributes(start);
}

void CEsaradParser::DefineConductiveInterface() {
  Shift();
  ExpectCharacter('(');
  for (;;) {
    // These six keys are read and named one by one, and nothing is stored. Another key is a syntax
    // error that gives up the whole statement.
    if (!IsKeyword(EsaKw::conductive_interface) && !IsKeyword(EsaKw::shella) &&
        !IsKeyword(EsaKw::shellb) && !IsKeyword(EsaKw::start_point) &&
        !IsKeyword(EsaKw::end_point) && !IsKeyword(EsaKw::connect_type))
      Fail();
    const int line = scanner_.Line();
    const std::string key(scanner_.TextView());
    Shift();
    ExpectAssign();
    const std::string value = LooseValue();
    actions_.NameNotImported(line, "DEFINE_CONDUCTIVE_INTERFACE",
                             key + (value.empty() ? "" : " " + value),
                             "the host holds no conductive interfaces");
    if (!IsCharacter(',')) break;
    Shift();
  }
  ExpectCharacter(')');
}

// Returns false with nothing taken when the lookahead is no shell attribute, so that the caller's
// Fail() still points at that token. Once a keyword is recognised, a bad value fails from here.
// valueText, when given, receives the value as text for messages.
bool CEsaradParser::ShellAttribute(bool inShell, std::string* valueText) {
  Peek();
  const int line = scanner_.Line();
  if (IsKeyword(EsaKw::colour1)) {
    Shift();
    ExpectAssign();
    if (Peek().kind != EsaTokenKind::Colour) Fail();
    actions_.SetColour(Peek().code);
    const std::string colour(scanner_.TextView());
    if (valueText != nullptr) *valueText = colour;
    Shift();
    if (inShell)
      actions_.NameNotImported(line, "shell " + std::string(actions_.CurrentName()),
                               "colour1 " + colour, "the host holds no colour");
    return true;
  }
  const int code = SpecialAttribute(Peek());
  if (code < 0) return false;
  // Built up for messages: opt1 = gold gives "opt1 = gold", while thick = 0.1 gives just "thick",
  // as the number is no name.
  std::string given(scanner_.TextView());
  Shift();
  ExpectAssign();
  // A name given as the value, for the words of a value that fails.
  if (Peek().kind == EsaTokenKind::Name) given += " = " + std::string(scanner_.TextView());
  EsaValueList value = Expression();
  // The text has to be made before the value is moved away in the next call.
  if (valueText != nullptr) *valueText = ValueText(value);
  actions_.ProcessSpecialAttr(code, std::move(value), inShell ? line : 0, given);
  return true;
}

std::string CEsaradParser::LooseValue() {
  const EsaToken& token = Peek();
  // Colours, strings and these quoted words are not expressions, and Expression() would fail on
  // them.
  if (token.kind == EsaTokenKind::Colour || token.kind == EsaTokenKind::String ||
      IsKeyword(EsaKw::Q_NORMAL) || IsKeyword(EsaKw::Q_CRITICAL) ||
      IsKeyword(EsaKw::Q_NON_CRITICAL)) {
    std::string text(scanner_.TextView());
    Shift();
    return text;
  }
  return ValueText(Expression());
}


// Every bracketed, listed or item value passes through here or through a matching level check, so
// input cannot make the recursion deeper than maxNesting.
EsaValueList CEsaradParser::Expression() {
  Nesting nesting(depth_, actions_.Limits().maxNesting);
  return ExpressionBody();
}

void CEsaradParser::TooDeep() { throw EsaradLimitError("yacc stack overflow"); }

// Both ways out return false, which tells the caller that the result is in value and not in
// number. With numberRead the number has already been taken and serves as the first operand: for 2
// * 3 + 1 it is 2, Multiplicative makes 6 of it and Sum makes 7.
bool CEsaradParser::ExpressionAfter(bool numberRead, double number, EsaValueList& value) {
  // The level NumberOrExpression checked: it cannot fail now.
  Nesting nesting(depth_, actions_.Limits().maxNesting);
  if (!numberRead) {
    value = ExpressionBody();
    return false;
  }
  EsaValueList operand = MakeEsaValue(kEsaReal, number);
  value = Sum(Multiplicative(&operand));
  return false;
}

EsaValueList CEsaradParser::ExpressionBody() {
  // An expression that does not open with a sign opens with a primary, and most
  // values are a primary alone (a number, a name, a point, a shell). The primary
  // is read here and goes down through the operator levels only when an
  // operator follows it.
  if (IsCharacter('-') || IsCharacter('+')) return Sum(Multiplicative(nullptr));
  EsaValueList operand = Primary();
  if (!AtOperator()) return operand;
  return Sum(Multiplicative(&operand));
}

EsaValueList CEsaradParser::AssignedExpression() {
  // The rest handles u = u + a + b, the way a union grows. Taking u's stored value and appending
  // to it avoids copying the whole list for each statement, which would cost more and more as the
  // union grows.
  if (Peek().kind != EsaTokenKind::Name || !actions_.IsCurrentNameRef(scanner_.TextView()))
    return Expression();
  Nesting nesting(depth_, actions_.Limits().maxNesting);
  // The name's text goes with the next token read.
  const std::string name(scanner_.TextView());
  Shift();
  EsaValueList value;
  if (IsCharacter('+') && actions_.TakeForAppend(value)) {
    try {
      AppendedSum(value);
    } catch (...) {
      // The symbol's value has been moved out of the table, so a failure must put it back before
      // the exception goes on; otherwise the name would lose the value it had before the
      // statement.
      actions_.GiveBack(value);
      throw;
    }
    actions_.EndAppend();
    return value;
  }
  // As ExpressionBody() after its primary.
  value = actions_.Reference(name);
  if (!AtOperator()) return value;
  return Sum(Multiplicative(&value));
}

// Appends shell names directly for as long as it can. While taken is true, value is still the
// storage taken from the table; before anything that may need the symbol's old value, GiveBack
// restores it and value continues as an ordinary sum.
void CEsaradParser::AppendedSum(EsaValueList& value) {
  bool taken = true;
  while (IsCharacter('+')) {
    Shift();
    // In u = u + a + u the last u needs the value from before the statement, which is out of the
    // table at that moment, so it is given back first. An operand that is no plain name may
    // contain such a reference too, and is treated the same way.
    if (Peek().kind != EsaTokenKind::Name || actions_.IsTaken(scanner_.TextView())) {
      actions_.GiveBack(value);
      AddOperand(value);
      taken = false;
      break;
    }
    const std::string_view name = scanner_.TextView();  // Shift() reads no token
    Shift();
    const EsaValueList* operand = actions_.ReferenceInPlace(name);
    // Direct appending is right only for a whole shell value. A number needs the rules of Add, and
    // in u + a * 2 the product has to be formed before the sum.
    if (operand == nullptr || !IsShell(*operand) || IsCharacter('*') || IsCharacter('/') ||
        Peek().kind == EsaTokenKind::Power) {
      actions_.GiveBack(value);
      AddNamedOperand(value, operand);
      taken = false;
      break;
    }
    // The operand is never value itself, since IsTaken has turned that name away; inserting a list
    // into itself from its own range would not be valid.
    value.insert(value.end(), operand->begin(), operand->end());
  }
  if (taken && !IsCharacter('-')) return;
  // Reached with a minus sign next, or after one of the breaks above. In the second case the value
  // has already been given back, so GiveBack must allow a repeated call. Sum then reads whatever
  // terms are left.
  actions_.GiveBack(value);
  value = Sum(std::move(value));
}

void CEsaradParser::AddOperand(EsaValueList& value) {
  if (Peek().kind == EsaTokenKind::Name) {
    // Mostly a member of a union: a name whose value is appended from the
    // table as it stands there, unless an operator binds the name first.
    // The name stays in the scanner's buffer: Shift() reads no token.
    const std::string_view name = scanner_.TextView();
    Shift();
    AddNamedOperand(value, actions_.ReferenceInPlace(name));
    return;
  }
  value = Add(std::move(value), Multiplicative(nullptr), actions_.Messages());
}

void CEsaradParser::AddNamedOperand(EsaValueList& value, const EsaValueList* operand) {
  if (IsCharacter('*') || IsCharacter('/') || Peek().kind == EsaTokenKind::Power) {
    // A copy, because Multiplicative moves from its first operand and would otherwise empty the
    // symbol in the table. A name without value goes on as an empty list.
    EsaValueList first = operand != nullptr ? *operand : EsaValueList{};
    value = Add(std::move(value), Multiplicative(&first), actions_.Messages());
  } else {
    AddTo(value, operand != nullptr ? *operand : kNoValue, actions_.Messages());
  }
}

// Works from left to right with each operand read as a complete product: 10 - 2 * 3 + 1 goes from
// 10 to 4 to 5.
EsaValueList CEsaradParser::Sum(EsaValueList value) {
  for (;;) {
    if (IsCharacter('+')) {
      Shift();
      AddOperand(value);
    } else if (IsCharacter('-')) {
      Shift();
      value = actions_.Subtract(std::move(value), Multiplicative(nullptr));
    } else {
      return value;
    }
  }
}

// Equal operators also group from the left: 12 / 3 * 2 is 8. A given first operand has already
// been read and is moved from, so the caller must not use it afterwards.
EsaValueList CEsaradParser::Multiplicative(EsaValueList* first) {
  EsaValueList value = PowerExpression(first);
  for (;;) {
    if (IsCharacter('*')) {
      Shift();
      value = Multiply(std::move(value), PowerExpression(nullptr), actions_.Messages());
    } else if (IsCharacter('/')) {
      Shift();
      value = Divide(std::move(value), PowerExpression(nullptr), actions_.Messages());
    } else {
      return value;
    }
  }
}

EsaValueList CEsaradParser::PowerExpression(EsaValueList* first) {
  // A sign is read as part of the base and so binds tighter than the power: -2 to the power 2
  // gives 4, not -4.
  EsaValueList value = first != nullptr ? std::move(*first) : Unary();
  if (Peek().kind != EsaTokenKind::Power) return value;
  Shift();
  // The exponent is read by a recursive call, so powers group from the right: 2 to the 3 to the 2
  // is 2 to the 9, or 512. A chain of powers needs no brackets to recurse, hence its own level
  // count.
  Nesting nesting(depth_, actions_.Limits().maxNesting);
  return Power(std::move(value), PowerExpression(nullptr), actions_.Messages());
}

EsaValueList CEsaradParser::Unary() {
  if (IsCharacter('-')) {
    Shift();
    // Each sign is one recursive call, so a long run of signs has to count towards the nesting
    // limit as brackets do.
    Nesting nesting(depth_, actions_.Limits().maxNesting);
    return UMinus(Unary(), actions_.Messages());
  }
  if (IsCharacter('+')) {
    Shift();
    Nesting nesting(depth_, actions_.Limits().maxNesting);
    return Unary();
  }
  return Primary();
}

EsaValueList CEsaradParser::Primary() {
  const EsaToken& token = Peek();
  EsaradMessages& messages = actions_.Messages();
  switch (token.kind) {
    case EsaTokenKind::Number: {
      const double number = token.number;
      Shift();
      return MakeEsaValue(kEsaReal, number);
    }
    case EsaTokenKind::Name: {
      const std::string_view name = scanner_.TextView();  // Shift() reads no token
      Shift();
      return actions_.Reference(name);
    }
    case EsaTokenKind::Character:
      if (IsCharacter('[')) return BracketList();
      if (IsCharacter('(')) {
        Shift();
        EsaValueList value = Expression();
        ExpectCharacter(')');
        return value;
      }
      Fail();
    case EsaTokenKind::Keyword:
      break;
    default:
      Fail();
  }

  const EsaKw keyword = token.keyword;
  switch (keyword) {
    // The activity words become plain integers, inactive 0, active 1, thermal 2 and radiative 3,
    // so they can be stored in a name and used wherever a value is allowed.
    case EsaKw::Q_ACTIVE:
      Shift();
      return MakeEsaValue(kEsaInteger, 1.0);
    case EsaKw::Q_INACTIVE:
      Shift();
      return MakeEsaValue(kEsaInteger, 0.0);
    case EsaKw::Q_THM_ACTIVE:
      Shift();
      return MakeEsaValue(kEsaInteger, 2.0);
    case EsaKw::Q_RAD_ACTIVE:
      Shift();
      return MakeEsaValue(kEsaInteger, 3.0);
    case EsaKw::ROTATE:
    case EsaKw::TRANSLATE:
      TransformObject();
      return {};
    case EsaKw::SIN:
    case EsaKw::COS:
    case EsaKw::TAN:
    case EsaKw::ASIN:
    case EsaKw::ACOS:
    case EsaKw::ATAN:
    case EsaKw::SQRT: {
      Shift();
      ExpectCharacter('(');
      EsaValueList argument = Expression();
      ExpectCharacter(')');
      switch (keyword) {
        case EsaKw::SIN:
          return Sine(std::move(argument), messages);
        case EsaKw::COS:
          return Cosine(std::move(argument), messages);
        case EsaKw::TAN:
          return Tangent(std::move(argument), messages);
        case EsaKw::ASIN:
          return ArcSine(std::move(argument), messages);
        case EsaKw::ACOS:
          return ArcCosine(std::move(argument), messages);
        case EsaKw::ATAN:
          return ArcTangent(std::move(argument), messages);
        // Only SQRT is left for this case; a function added to the outer list needs its own case
        // here, or it would be taken as a square root.
        default:
          return SquareRoot(std::move(argument), messages);
      }
    }
    default:
      if (FindShellForm(token) == nullptr) Fail();
      ShellConstructor();
      return {};
  }
}

EsaValueList CEsaradParser::BracketList() {
  Shift();
  // Every element but the last gives its first member, the last its whole list;
  // an element without value leaves the whole list without value. The list is
  // built as the elements are read.
  EsaValueList list;
  bool missing = false;
  for (;;) {
    double number = 0.0;
    EsaValueList element;
    // True means that the element is a number alone, held in number, with no list made for it;
    // otherwise the result is in element.
    const bool alone = NumberOrExpression(number, element);
    const bool last = !IsCharacter(',');
    if (alone) {
      if (!missing) list.emplace_back().value = number;  // a real
    } else if (element.empty()) {
      missing = true;
    } else if (!missing && last) {
      list.insert(list.end(), element.begin(), element.end());
    } else if (!missing) {
      // With p = [1, 2, 3], the list [p, 5] becomes 1, 5, whereas [5, p] becomes 5, 1, 2, 3.
      // Elements after a missing one are still read, so that their syntax is checked.
      list.push_back(element.front());
    }
    if (last) break;
    Shift();
  }
  ExpectCharacter(']');
  if (missing) return {};
  return list;
}

void CEsaradParser::ShellConstructor() {
  // Primary calls this only after FindShellForm has found the token's form, so the pointer is not
  // null here.
  const ShellForm& form = *FindShellForm(Peek());
  const int start = scanner_.Line();
  if (form.type == 0)
    actions_.NameNotImported(0, "shell " + std::string(actions_.CurrentName()), "SHELL_HALF_SPACE",
                             "the host has no half-space primitive");
  Shift();
  // Comes before the first item, so that nothing set for an earlier shell carries over into this
  // one.
  actions_.ResetShellAttributes();
  ExpectCharacter('(');
  // The items given so far: bit c for the parameter of code c and for the
  // special attribute of code c (their codes do not meet). Each colour1 is
  // named with its value already, the host holding no colour.
  std::uint64_t given = 0;
  const auto once = [&](int bit) {
    const std::uint64_t mask = std::uint64_t{1} << bit;
    if ((given & mask) != 0)
      actions_.NameGivenTwice(scanner_.Line(), "shell " + std::string(actions_.CurrentName()),
                              std::string(scanner_.TextView()));
    given |= mask;
  };
  for (;;) {
    const EsaToken& token = Peek();
    const int code = token.kind == EsaTokenKind::Keyword
                         ? kParameterCodes[static_cast<std::size_t>(token.keyword)]
                         : -1;
    // A parameter keyword that this form does not take, such as radius in SHELL_BOX, fails this
    // test, is no attribute either, and ends as a syntax error.
    if (code >= 0 && ((form.codes >> code) & 1) != 0) {
      // Called before Shift(), since a repeated item is reported with the scanner's current line
      // and text. The repeat is still stored.
      once(code);
      const int line = scanner_.Line();
      const EsaKw keyword = token.keyword;
      Shift();
      ExpectAssign();
      double number = 0.0;
      EsaValueList value;
      if (NumberOrExpression(number, value)) {
        if (form.type != 0) actions_.StoreParameter(ParameterName(code), number);
      } else if (form.type != 0) {
        actions_.StoreParameter(ParameterName(code), value, EsaKeywordText(keyword));
        // Carries the first value into the whole-number test below. For nodes1 = 5 / 2 it is 2.5,
        // which differs from its truncation 2 and is named. The isfinite check keeps out a NaN,
        // which compares unequal to everything.
        if (!value.empty()) number = value.front().value;
      }
      // A mesh count is a whole number: the creator truncates any other.
      if (code < 4 && form.type != 0 && number != std::trunc(number) && std::isfinite(number))
        actions_.NameNotWhole(line, EsaKeywordText(keyword), number);
    } else if (IsIgnoredKey(token)) {
      const int line = scanner_.Line();
      const std::string key(scanner_.TextView());
      Shift();
      ExpectAssign();
      const std::string value = LooseValue();
      actions_.NameNotImported(line, "shell " + std::string(actions_.CurrentName()),
                               key + (value.empty() ? "" : " " + value),
                               "the host has no place for it");
    } else {
      const int special = SpecialAttribute(token);
      // colour1 gives -1 here and is left out of the mask. Nothing has been taken yet, so
      // ShellAttribute sees the same token.
      if (special >= 0) once(special);
      if (!ShellAttribute(true, nullptr)) Fail();
    }
    if (!IsCharacter(',')) break;
    Shift();
  }
  ExpectCharacter(')');
  if (form.type == 0) {
    actions_.EndHalfSpace();
    return;
  }
  // What the list does not give takes its default: each is named.
  std::vector<std::string> defaults;
  // For SHELL_SCS_CYLINDER with just hmax and radius given, this adds "hmin = 0", "angmax = 360",
  // "angmin = 0", "nodes1 = 1" and "nodes2 = 1", in the order of the form's list.
  for (const EsaKw parameter : form.parameters) {
    const int code = kParameterCodes[static_cast<std::size_t>(parameter)];
    if ((given >> code) & 1) continue;
    const char* taken = ParameterDefault(form, code);
    if (taken != nullptr) defaults.push_back(std::string(EsaKeywordText(parameter)) + " " + taken);
  }
  // The other special attributes, such as bulk and the node bases, are not in this table, so
  // leaving them out is not mentioned.
  static const struct {
    int code;
    const char* text;
  } kAttributeDefaults[] = {{kEsaOpt1, "opt1 = all zero"},
                            {kEsaOpt2, "opt2 = all zero"},
                            {kEsaThick, "thick = 0"},
                            {kEsaSide1, "side1 = \"ACTIVE\""},
                            {kEsaSide2, "side2 = \"ACTIVE\""}};
  for (const auto& attribute : kAttributeDefaults)
    if (((given >> attribute.code) & 1) == 0) defaults.push_back(attribute.text);
  actions_.EndShell(form.type, form.form, start, defaults);
}

void CEsaradParser::TransformObject() {
  const bool rotation = IsKeyword(EsaKw::ROTATE);
  Shift();
  ExpectCharacter('(');
  // The item list of this nesting level, kept from one transform to the next.
  if (transformLevel_ == itemLists_.size()) itemLists_.emplace_back();
  // The reference must survive growth of itemLists_: a transform inside one of the values adds the
  // list of the next level while this one is still being filled. The container therefore has to
  // keep references valid on emplace_back, as std::deque does.
  std::vector<EsaItem>& items = itemLists_[transformLevel_];
  // Emptied at the start and not at the end, which also clears items left by a transform that
  // failed halfway.
  items.clear();
  TransformLevel level(transformLevel_);
  // The components given so far (bit per code): one given again is named.
  std::uint32_t given = 0;
  for (;;) {
    const int code = TransformItem(Peek(), rotation);
    if (code < 0) Fail();
    // The object's name and the error code are not components, so a repeat of either is not named.
    if (code != kEsaObjectName && code != kEsaErrorCode) {
      if ((given >> code) & 1)
        actions_.NameGivenTwice(scanner_.Line(), rotation ? "ROTATE" : "TRANSLATE",
                                std::string(scanner_.TextView()));
      given |= std::uint32_t{1} << code;
    }
    Shift();
    ExpectAssign();
    items.push_back(EsaItem{code, Expression()});
    if (!IsCharacter(',')) break;
    Shift();
  }
  ExpectCharacter(')');
  if (rotation)
    actions_.StoreRotation(items);
  else
    actions_.StoreTranslation(items);
}

}  // namespace Brenn
