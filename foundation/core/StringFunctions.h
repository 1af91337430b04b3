#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Free functions on narrow standard strings and the one process-wide log file.
// Functions that change a text take it by reference and change it in place; the
// others return a new string.
namespace Brenn {

bool Contains(const std::string& s, const std::string& needle);
bool ContainsAnyOf(const std::string& s, const std::string& chars);
// A letter, a digit or an underscore (ASCII): a character of a word or name.
inline bool IsWordCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Erase the leading (trailing) characters that belong to chars; a text made only of
// such characters is left unchanged.
void TrimLeftOf(std::string& s, const std::string& chars);
void TrimRightOf(std::string& s, const std::string& chars);
void RemoveCharsOf(std::string& s, const std::string& chars);

// Read one number the way "%d", "%ld", "%f" and "%lf" scan it (leading blanks skipped,
// trailing text ignored); true when a value was read. An integer out of the type's
// range counts as not read, and out stays untouched whenever nothing was read.
bool ParseInt(const std::string& s, int& out);
bool ParseLong(const std::string& s, long& out);
bool ParseFloat(const std::string& s, float& out);
bool ParseDouble(const std::string& s, double& out);

// The value read as above, or fallback when nothing was read.
int ToInt(const std::string& s, int fallback);
long ToLong(const std::string& s, long fallback);
float ToFloat(const std::string& s, float fallback);
double ToDouble(const std::string& s, double fallback);

void ToLower(std::string& s);
void ToUpper(std::string& s);

// Replaces every occurrence of needle, left to right without overlap; inserted text is
// not searched again. An empty needle leaves s unchanged.
void ReplaceAll(std::string& s, const std::string& needle, const std::string& replacement);
void Reverse(std::string& s);

// True when other occurs in s once both have lost blanks, "-,.|[]/\", tabs and line
// feeds and have been lower-cased.
bool FuzzyContains(const std::string& s, const std::string& other);
bool StringsEqual(const std::string& a, const std::string& b, bool caseSensitive);

// Append the value formatted with "%d", "%ld", "%g" and "%g".
void AppendInt(std::string& s, int value);
void AppendLong(std::string& s, long value);
void AppendFloat(std::string& s, float value);
void AppendDouble(std::string& s, double value);

// Make control characters visible: CR, LF and tab become "\r", "\n" and "\t", other
// control characters "<CTRL-X>", bytes from 128 "<?-N>" with N the signed byte value.
void EscapeControls(std::string& s);
std::string EscapedCopy(const std::string& s);

// The non-empty tokens of text between any characters of delims.
std::vector<std::string> Tokenize(const std::string& text, const std::string& delims);
// The fields of text between any characters of delims, empty fields kept.
std::vector<std::string> Split(const std::string& text, const std::string& delims);
// True when both texts give the same non-zero number of tokens, equal ignoring case.
bool TokensEqual(const std::string& a, const std::string& b, const std::string& delims);
// -1, 0 or 1 comparing the lower-cased token lists in byte order; a shorter list that
// is a prefix of the other sorts first.
int CompareTokens(const std::string& a, const std::string& b, const std::string& delims);

// "1hr 2min 5sec" style text of a duration in whole seconds.
std::string FormatDuration(double seconds);

// A copy fit for XML attribute values and character data: "&", "<" and the double
// quote become entity references; tab, line feed and carriage return become character
// references so that a reader gets them back unchanged; control bytes that XML 1.0
// cannot represent at all are left out; the ">" of "]]>" becomes "&gt;". A UTF-8
// sequence is copied as it is; any other byte above 0x7F becomes the reference to
// the Latin-1 character of its number, so the text is well-formed UTF-8. Every
// other byte is copied as it is.
std::string XmlEscape(const std::string& text);

// The text as UTF-8: UTF-8 sequences stay, any other byte above 0x7F becomes the
// UTF-8 form of the Latin-1 character of its number.
std::string Utf8Text(const std::string& text);

// A copy fit for the inside of an XML comment: a blank parts every two
// consecutive hyphens, since "--" may not occur in a comment, and control bytes
// that XML 1.0 cannot represent at all are left out. The text is otherwise
// copied as it is; the caller chooses its encoding first.
std::string XmlCommentText(const std::string& text);

// The process-wide log file. LogFile objects hold no data: all act on the same
// stream. Writers do nothing while no log is open.
class LogFile {
 public:
  LogFile() = default;
  // Opens the log at path when path is not empty.
  explicit LogFile(const std::string& path);
  // Closes the log if open.
  ~LogFile();

  // Closes an open log; then, when path is not empty, opens it for writing (truncated).
  void Open(const std::string& path);
  bool IsOpen() const;
  // Writes text unchanged, without adding a line end.
  void Write(const std::string& text);
  // Formats by the rules of printf and writes the whole result. The format must be a
  // literal: pass outside text as an argument of "%s", or use Write.
  void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void Close();
};

// Closes an open log, then opens path for writing (truncated); true when it opened.
// A link at path is followed only as an OutputFile follows one.
bool OpenLogFile(const std::string& path);
// Closes an open log; false, with the reason in failure, when the log last
// opened by OpenLogFile or LogFile could not be opened or some of its text did
// not reach the file (a full disk). A writer whose log is its report calls this
// to learn that the report was lost.
bool CloseLogFile(std::string& failure);
// How grave a text written to the log is. The writer says so itself: the words
// a text starts with may be translated, or may be a file's name.
enum class LogSeverity { kNote, kWarning, kError };

// Writes text unchanged to the log (a percent sign has no special meaning).
// Without a severity the text is a note.
void WriteLog(const std::string& text);
void WriteLog(LogSeverity severity, const std::string& text);
// Writes one error or one warning, unchanged, to the log.
void LogError(const std::string& text);
void LogWarning(const std::string& text);
// Formats by the rules of printf and writes the whole result to the log as a note.
void PrintLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// How many errors and warnings were written to the log since it was last
// opened: one for each text written with that severity, while the log was open.
std::size_t LoggedErrors();
std::size_t LoggedWarnings();

}  // namespace Brenn
