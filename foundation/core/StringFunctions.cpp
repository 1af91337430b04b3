/*
 * Parses and formats numbers, trims, splits, compares and escapes strings, and keeps the one log
 * of the process. The string functions either edit their argument in place or return a new value,
 * and the escaping ones build the result apart from the input. All log text passes through
 * WriteToLog to a stream held in file-level variables, which OpenLog sets and CloseLog clears.
 * LogFile objects and the free log functions work on that same log, so opening one through either
 * closes the one before. The reason for a failed log stays stored until CloseLogFile hands it over
 * or the next OpenLog clears it.
 */
#include "foundation/core/StringFunctions.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <memory>

#include "foundation/core/FormatString.h"
#include "foundation/core/OutputFile.h"

namespace Brenn {

namespace {

bool IsOneOf(char c, const std::string& chars) { return chars.find(c) != std::string::npos; }

// The cast to unsigned char matters: tolower is undefined for negative values other than EOF,
// which a plain char above 0x7F can be. Letters are folded byte by byte under the current C
// locale, so multi-byte UTF-8 letters are not treated as characters.
char LowerChar(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
char UpperChar(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

std::string LowerCopy(const std::string& s) {
  std::string copy(s);
  ToLower(copy);
  return copy;
}

// Reads a decimal integer as "%d" and "%ld" do; values outside [low, high] are refused
// rather than wrapped.
template <typename T>
bool ParseInteger(const std::string& s, T& out) {
  // Text after the number is ignored: "12abc" gives 12. On failure out is left untouched, which
  // ParsedOr relies on.
  const char* begin = s.c_str();
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
  // otherwise refuse a good number.
  errno = 0;
  long long value = std::strtoll(begin, &end, 10);
  if (end == begin || errno == ERANGE) return false;
  // Narrows the range for types smaller than long long: with a 32-bit int, 3000000000 converts
  // without ERANGE but is refused here.
  if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max()) return false;
  out = static_cast<T>(value);
  return true;
}

// Reads a floating-point number as "%f" and "%lf" do (the strtod subject sequence).
template <typename T, typename Convert>
bool ParseReal(const std::string& s, T& out, Convert convert) {
  const char* begin = s.c_str();
  char* end = nullptr;
  // Only an empty conversion counts as failure. The range is not checked, so "1e999" read as a
  // double is accepted as infinity.
  T value = convert(begin, &end);
  if (end == begin) return false;
  out = value;
  return true;
}

// The value parse reads from s, or fallback when it reads nothing.
template <typename T>
T ParsedOr(bool (*parse)(const std::string&, T&), const std::string& s, T fallback) {
  // The result of parse can be ignored because it writes to its argument only on success; fallback
  // is this function's own copy and so holds either the number or the original value.
  parse(s, fallback);
  return fallback;
}

// The format must match the type of value, as for printf. An empty result is taken as a failed
// conversion: it is reported on standard output and s stays as it was.
template <typename T>
void AppendFormatted(std::string& s, const char* format, const char* typeName, T value) {
  std::string text = FormatString(format, value);
  if (text.empty()) {
    std::cout << " [error converting " << typeName << ", " << value << ", to text" << std::endl;
    return;
  }
  s += text;
}

// The process-wide log, written in place so that it shows its progress; null
// while no log is open. logStream is its C stream.
std::unique_ptr<OutputFile> logFile;
// Belongs to logFile and is set and cleared together with it; a null value is how the writing
// functions know that no log is open.
std::FILE* logStream = nullptr;
// Why the last log opened could not be opened or written; empty while it
// could.
std::string logFailure;

// The errors and warnings written to the log since it was opened.
std::size_t loggedErrors = 0;
std::size_t loggedWarnings = 0;

// Does nothing when no log is open, so repeated calls are harmless and a reason left by a failed
// OpenLog survives. Commit closes the C stream, hence logStream must be cleared too, or later
// writes would use a closed stream.
void CloseLog() {
  if (logFile == nullptr) return;
  if (!logFile->Commit() && logFailure.empty()) logFailure = logFile->Error();
  logFile.reset();
  logStream = nullptr;
}

// Closes the earlier log before anything else and then drops its failure, so a caller who wants
// that reason must call CloseLogFile first. When opening fails, no log is open afterwards and the
// counts keep their old values.
bool OpenLog(const std::string& path) {
  CloseLog();
  logFailure.clear();
  logFile = std::make_unique<OutputFile>(path, OutputFile::InPlace{});
  if (!logFile->IsOpen()) {
    logFailure = logFile->Error();
    logFile.reset();
    return false;
  }
  logStream = logFile->File();
  loggedErrors = loggedWarnings = 0;
  return true;
}

// Text is dropped, and not counted, while no log is open. The result of fwrite is not looked at
// here; Commit reports a failed write when the log is closed. The counts go up once per call,
// however many lines the text has.
void WriteToLog(LogSeverity severity, const std::string& text) {
  if (logStream == nullptr || text.empty()) return;
  std::fwrite(text.data(), 1, text.size(), logStream);
  if (severity == LogSeverity::kError) ++loggedErrors;
  if (severity == LogSeverity::kWarning) ++loggedWarnings;
}

void PrintToLog(const char* format, va_list args) {
  // Checks the stream before formatting, so that printing without a log costs no formatting.
  if (logStream != nullptr) WriteToLog(LogSeverity::kNote, FormatStringV(format, args));
}

}  // namespace

bool Contains(const std::string& s, const std::string& needle) {
  return s.find(needle) != std::string::npos;
}

bool ContainsAnyOf(const std::string& s, const std::string& chars) {
  return s.find_first_of(chars) != std::string::npos;
}

// A string made up wholly of these characters is left unchanged, not emptied; TrimRightOf does the
// same.
void TrimLeftOf(std::string& s, const std::string& chars) {
  std::string::size_type first = s.find_first_not_of(chars);
  if (first != std::string::npos) s.erase(0, first);
}

void TrimRightOf(std::string& s, const std::string& chars) {
  std::string::size_type last = s.find_last_not_of(chars);
  if (last != std::string::npos) s.erase(last + 1);
}

void RemoveCharsOf(std::string& s, const std::string& chars) {
  // remove_if moves the kept characters to the front and erase cuts off the rest, so the string is
  // passed over once.
  s.erase(std::remove_if(s.begin(), s.end(), [&chars](char c) { return IsOneOf(c, chars); }),
          s.end());
}

bool ParseInt(const std::string& s, int& out) { return ParseInteger(s, out); }
bool ParseLong(const std::string& s, long& out) { return ParseInteger(s, out); }
bool ParseFloat(const std::string& s, float& out) { return ParseReal(s, out, std::strtof); }
bool ParseDouble(const std::string& s, double& out) { return ParseReal(s, out, std::strtod); }

int ToInt(const std::string& s, int fallback) { return ParsedOr(ParseInt, s, fallback); }
long ToLong(const std::string& s, long fallback) { return ParsedOr(ParseLong, s, fallback); }
float ToFloat(const std::string& s, float fallback) { return ParsedOr(ParseFloat, s, fallback); }
double ToDouble(const std::string& s, double fallback) {
  return ParsedOr(ParseDouble, s, fallback);
}

void ToLower(std::string& s) { std::transform(s.begin(), s.end(), s.begin(), LowerChar); }
void ToUpper(std::string& s) { std::transform(s.begin(), s.end(), s.begin(), UpperChar); }

void ReplaceAll(std::string& s, const std::string& needle, const std::string& replacement) {
  // An empty needle is found at every position without moving pos forward, so the loop below would
  // never end.
  if (needle.empty()) return;
  std::string result;
  std::string::size_type pos = 0;
  for (std::string::size_type hit; (hit = s.find(needle, pos)) != std::string::npos;
       pos = hit + needle.size()) {
    // The search goes on in s behind the hit, so replaced text is not searched again: "aaa" with
    // "aa" replaced by "a" gives "aa", not "a".
    result.append(s, pos, hit - pos);
    result += replacement;
  }
  result.append(s, pos, std::string::npos);
  s.swap(result);
}

void Reverse(std::string& s) { std::reverse(s.begin(), s.end()); }

// Case and separators are ignored on both sides: "Part A-1" contains "a1". When other holds
// nothing but separators it becomes empty, and the answer is true.
bool FuzzyContains(const std::string& s, const std::string& other) {
  static const std::string separators = " -,.|[]/\\\t\n";
  std::string cleanS = LowerCopy(s);
  std::string cleanOther = LowerCopy(other);
  RemoveCharsOf(cleanS, separators);
  RemoveCharsOf(cleanOther, separators);
  return Contains(cleanS, cleanOther);
}

bool StringsEqual(const std::string& a, const std::string& b, bool caseSensitive) {
  return caseSensitive ? a == b : LowerCopy(a) == LowerCopy(b);
}

void AppendInt(std::string& s, int value) { AppendFormatted(s, "%d", "int", value); }
void AppendLong(std::string& s, long value) { AppendFormatted(s, "%ld", "long", value); }
// The value is widened because "%g" reads a double.
void AppendFloat(std::string& s, float value) {
  AppendFormatted(s, "%g", "float", static_cast<double>(value));
}
// "%g" keeps six significant digits: 1234567.0 is appended as "1.23457e+06", so the text need not
// read back as the same number.
void AppendDouble(std::string& s, double value) { AppendFormatted(s, "%g", "double", value); }

void EscapeControls(std::string& s) {
  std::string result;
  result.reserve(s.size());
  for (char c : s) {
    // Plain char may be signed or unsigned; as signed char, bytes from 0x80 up are negative on
    // either kind of platform and reach the branch for them below.
    const signed char value = static_cast<signed char>(c);
    if (c == '\r') {
      result += "\\r";
    } else if (c == '\n') {
      result += "\\n";
    } else if (c == '\t') {
      result += "\\t";
    } else if (value < 0) {
      result += "<?-" + std::to_string(static_cast<int>(value)) + ">";
    } else if (std::iscntrl(static_cast<unsigned char>(c))) {
      result += "<CTRL-";
      // Adding 64 turns a control code into the character of its key: 1 becomes "A", 27 becomes
      // "[". Carriage return, line feed and tab never get here, having been handled above.
      result += static_cast<char>(value + 64);
      result += ">";
    } else {
      result += c;
    }
  }
  s.swap(result);
}

std::string EscapedCopy(const std::string& s) {
  std::string copy(s);
  EscapeControls(copy);
  return copy;
}

// Runs of delimiters count as one and empty tokens are dropped: "a,,b" gives "a" and "b", where
// Split gives "a", "" and "b".
std::vector<std::string> Tokenize(const std::string& text, const std::string& delims) {
  std::vector<std::string> tokens;
  std::string::size_type pos = 0;
  while (pos <= text.size()) {
    std::string::size_type next = text.find_first_of(delims, pos);
    if (next == std::string::npos) next = text.size();
    if (next > pos) tokens.push_back(text.substr(pos, next - pos));
    // After the last token next is text.size(), so pos goes one beyond it and the loop ends.
    pos = next + 1;
  }
  return tokens;
}

std::vector<std::string> Split(const std::string& text, const std::string& delims) {
  std::vector<std::string> fields;
  std::string::size_type pos = 0;
  for (std::string::size_type next; (next = text.find_first_of(delims, pos)) != std::string::npos;
       pos = next + 1) {
    fields.push_back(text.substr(pos, next - pos));
  }
  // The rest after the last delimiter is a field even when empty, so there is one field more than
  // there are delimiters: "a," gives "a" and "", and an empty text gives one empty field.
  fields.push_back(text.substr(pos));
  return fields;
}

bool TokensEqual(const std::string& a, const std::string& b, const std::string& delims) {
  std::vector<std::string> tokensA = Tokenize(a, delims);
  std::vector<std::string> tokensB = Tokenize(b, delims);
  // Two texts without any token are not equal here, although CompareTokens returns 0 for them.
  if (tokensA.empty() || tokensA.size() != tokensB.size()) return false;
  return std::equal(
      tokensA.begin(), tokensA.end(), tokensB.begin(),
      [](const std::string& x, const std::string& y) { return StringsEqual(x, y, false); });
}

int CompareTokens(const std::string& a, const std::string& b, const std::string& delims) {
  std::vector<std::string> tokensA = Tokenize(a, delims);
  std::vector<std::string> tokensB = Tokenize(b, delims);
  for (std::size_t i = 0; i < tokensA.size() && i < tokensB.size(); ++i) {
    // Tokens are ordered as text, not as numbers: "10" comes before "9". The sign is reduced to -1
    // or 1 because compare promises no particular size.
    int order = LowerCopy(tokensA[i]).compare(LowerCopy(tokensB[i]));
    if (order != 0) return order < 0 ? -1 : 1;
  }
  // All shared tokens match, so the text with fewer tokens comes first.
  if (tokensA.size() == tokensB.size()) return 0;
  return tokensA.size() < tokensB.size() ? -1 : 1;
}

std::string FormatDuration(double seconds) {
  // Truncate to whole seconds; NaN and values beyond the integer range are not
  // converted unchecked.
  const double clamped = std::isnan(seconds) ? 0.0 : std::clamp(seconds, -9.2e18, 9.2e18);
  // The bound 9.2e18 lies just below 2^63, about 9.223e18, so this cast cannot overflow.
  const long long whole = static_cast<long long>(clamped);

  std::string text;
  long long rest = whole;
  // Zero parts are left out but the seconds are always written: 3605 gives "1hr 5sec" and 0 gives
  // "0sec". Negative values fail both tests and stay in seconds, so -75 gives "-75sec".
  if (rest / 3600 > 0) {
    text += std::to_string(rest / 3600) + "hr ";
    rest %= 3600;
  }
  if (rest / 60 > 0) {
    text += std::to_string(rest / 60) + "min ";
    rest %= 60;
  }
  text += std::to_string(rest) + "sec";
  return text;
}

namespace {

// The length of the well-formed UTF-8 sequence that starts at i (2 to 4), or 0
// when the bytes there are none.
std::size_t Utf8SequenceAt(const std::string& text, std::size_t i) {
  const auto byte = [&text](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t length = 0;
  // The allowed range of the second byte, narrowed below for some lead bytes; later bytes always
  // use the full 0x80 to 0xBF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    // A smaller second byte would encode a value below U+10000, which has a shorter form.
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    // Covers ASCII, stray continuation bytes, 0xC0 and 0xC1 (which could only start overlong
    // forms) and everything above 0xF4.
    return 0;
  }
  // Must come before the bytes behind the lead are read: a sequence cut off by the end of the text
  // counts as none.
  if (i + length > text.size()) return 0;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

std::string Utf8Text(const std::string& text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      result += text[i++];
    } else if (const std::size_t length = Utf8SequenceAt(text, i)) {
      result.append(text, i, length);
      i += length;
    } else {
      // A byte that is no part of a UTF-8 sequence is taken as the Latin-1
      // character of the same number.
      result += static_cast<char>(0xC0 | (c >> 6));
      // The byte's top two bits went into the lead byte and its low six go here: 0xE9 becomes 0xC3
      // 0xA9.
      result += static_cast<char>(0x80 | (c & 0x3F));
      ++i;
    }
  }
  return result;
}

std::string XmlCommentText(const std::string& text) {
  std::string result;
  result.reserve(text.size());
  for (const char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 && c != '\t' && c != '\n' && c != '\r') continue;
    // "--" may not stand inside an XML comment, so a blank parts the hyphens: "a--b" becomes "a-
    // -b". The test looks at the result because a dropped control byte can bring two hyphens
    // together.
    if (c == '-' && !result.empty() && result.back() == '-') result += ' ';
    result += c;
  }
  return result;
}

// Apostrophes pass unchanged, so an attribute value written with this text needs double quotes
// around it.
std::string XmlEscape(const std::string& text) {
  std::string result;
  result.reserve(text.size() + text.size() / 8);
  for (std::string::size_type i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // The files written carry no declaration, so they are UTF-8: a UTF-8
    // sequence is written as it is, and any other byte above 0x7F as the
    // reference to the Latin-1 character of its number, so that the file stays
    // well-formed whatever bytes a name holds.
    if (static_cast<unsigned char>(c) >= 0x80) {
      if (const std::size_t length = Utf8SequenceAt(text, i)) {
        result.append(text, i, length);
        // The loop's own ++i takes the last byte of the sequence.
        i += length - 1;
      } else {
        static const char kDigits[] = "0123456789ABCDEF";
        const unsigned char byte = static_cast<unsigned char>(c);
        result += "&#x";
        // The two hexadecimal digits of the byte, high half first: 0xE9 is written as "&#xE9;".
        result += kDigits[byte >> 4];
        result += kDigits[byte & 0x0F];
        result += ';';
      }
      continue;
    }
    switch (c) {
      case '&':
        result += "&amp;";
        break;
      case '"':
        result += "&quot;";
        break;
      case '<':
        result += "&lt;";
        break;
      case '>':
        // "]]>" may not stand in character data. Look at what was written, not
        // at the input: dropped control bytes can bring two "]" together.
        if (result.size() >= 2 && result[result.size() - 1] == ']' &&
            result[result.size() - 2] == ']')
          result += "&gt;";
        else
          result += c;
        break;
      // A reader normalises literal tab, line feed and carriage return (in attribute
      // values all three become blanks); character references come back unchanged.
      case '\t':
        result += "&#9;";
        break;
      case '\n':
        result += "&#10;";
        break;
      case '\r':
        result += "&#13;";
        break;
      default:
        // XML 1.0 has no way to write the other control bytes, not even as references.
        if (static_cast<unsigned char>(c) >= 0x20) result += c;
        break;
    }
  }
  return result;
}

// An empty path opens nothing and leaves a log that is already open alone, whereas Open closes it
// in that case too.
LogFile::LogFile(const std::string& path) {
  if (!path.empty()) OpenLog(path);
}

// Closes the process-wide log, whichever object or function opened it.
LogFile::~LogFile() { CloseLog(); }

void LogFile::Open(const std::string& path) {
  CloseLog();
  if (!path.empty()) OpenLog(path);
}

bool LogFile::IsOpen() const { return logStream != nullptr; }

void LogFile::Write(const std::string& text) { WriteToLog(LogSeverity::kNote, text); }

void LogFile::Printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  PrintToLog(format, args);
  va_end(args);
}

void LogFile::Close() { CloseLog(); }

bool OpenLogFile(const std::string& path) { return OpenLog(path); }

// Reports a failed opening as well as a failed write, since both leave their reason in logFailure.
// The reason is handed over once: a second call returns true with an empty text.
bool CloseLogFile(std::string& failure) {
  CloseLog();
  failure = logFailure;
  logFailure.clear();
  return failure.empty();
}

void WriteLog(const std::string& text) { WriteToLog(LogSeverity::kNote, text); }

void WriteLog(LogSeverity severity, const std::string& text) { WriteToLog(severity, text); }

void LogError(const std::string& text) { WriteToLog(LogSeverity::kError, text); }

void LogWarning(const std::string& text) { WriteToLog(LogSeverity::kWarning, text); }

// The count stays readable after the log is closed; the next log that opens successfully resets
// it.
std::size_t LoggedErrors() { return loggedErrors; }

std::size_t LoggedWarnings() { return loggedWarnings; }

void PrintLog(const char* format, ...) {
  va_list args;
  va_start(args, format);
  PrintToLog(format, args);
  va_end(args);
}

}  // namespace Brenn
