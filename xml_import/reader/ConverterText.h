// Number reading and logging shared by the solution-file reader's source files.
//
// Numbers are read the way the C library's conversions read them: leading white
// space is skipped, reading stops at the first character that does not belong to
// the number, a text without a number gives 0. Integers beyond the int range are
// clamped (AsInt) or count as not read (NumberScanner), never undefined.
#pragma once

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/core/StringFunctions.h"
#include "foundation/services/MessageList.h"
#include "foundation/xml/XmlParser.h"

namespace BrennVorn {
namespace xmlimport {

// The integer at the start of text, as atoi reads it, clamped to the int range.
int AsInt(const std::string& text);
// The double at the start of text, as atof reads it.
double AsDouble(const std::string& text);

// Reads numbers one after another from a text, as a scanf format of "%d" and "%lf"
// conversions does; each call fails, reading nothing, when no number follows.
class NumberScanner {
 public:
  explicit NumberScanner(const std::string& text)
      : next_(text.c_str()), end_(text.c_str() + text.size()) {}
  bool Int(int& out);
  bool Double(double& out);
  // Reads count doubles into out (resized); false when fewer were read.
  bool Doubles(std::vector<double>& out, std::size_t count);
  // Whether the number just read ends at white space or at the text's end (so
  // "4x" or "1.5" read as an integer is not taken for 4 or 1).
  bool AtTokenEnd() const;
  // Whether nothing but white space is left.
  bool AtEnd() const;

 private:
  const char* next_;
  // The text's terminating NUL.
  const char* end_;
};

// The start of a record's text for a message: at most 60 characters, the rest
// told by "...".
std::string Excerpt(const std::string& text);

// Whether text is one number (an integer when integers is set; otherwise a
// finite one in decimal notation), with nothing but blanks around it.
bool IsWholeNumber(const std::string& text, bool integers);

// The pieces of text between blanks, tabs and line ends (a run of them
// separates like one).
std::vector<std::string> SplitAtBlanks(const std::string& text);

// The key under which x and y directions (six values) are looked up exactly: -0 is
// stored as 0. False for a NaN, which equals nothing and so is never looked up.
bool AxesKey(const double* axes, std::array<double, 6>& key);

// The value of the attribute of the element, or nullptr when absent.
const std::string* FindAttribute(const Brenn::CXMLParent& element, const char* name);

// The parts of a date-time value in the order the file writes them, and the
// value of each part a property leaves out.
extern const char* const kDateParts[7];
extern const char* const kDatePartDefaults[7];

// Writes the message built by FormatHostMessage to the process-wide log file:
// a note, an error or a warning.
#define BRENN_XML_LOG(...) ::Brenn::WriteLog(::FormatHostMessage(__VA_ARGS__))
#define BRENN_XML_ERROR(...) ::Brenn::LogError(::FormatHostMessage(__VA_ARGS__))
#define BRENN_XML_WARNING(...) ::Brenn::LogWarning(::FormatHostMessage(__VA_ARGS__))

}  // namespace xmlimport
}  // namespace BrennVorn
