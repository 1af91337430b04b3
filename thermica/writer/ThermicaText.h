// Text pieces of the Thermica geometry file as the writer builds them: a line
// buffer that prints numbers the way a default-formatted stream does, and the
// object names the file can carry.
#pragma once

#include <charconv>
#include <cstddef>
#include <ostream>
#include <string>

#include "radiation/writer/WriterText.h"

namespace BrennVorn {

// Collects text and hands it to a stream in one write. Integers are decimal;
// doubles are "%g" with six significant digits (0.001, 1.5, -777777, 1e-07),
// exactly what an unformatted std::ostream prints, and never a non-number
// (FormatWritten).
class ThermicaText {
 public:
  ThermicaText& operator<<(const char* text) {
    text_ += text;
    return *this;
  }
  ThermicaText& operator<<(const std::string& text) {
    text_ += text;
    return *this;
  }
  ThermicaText& operator<<(int value) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text_.append(digits, end);
    return *this;
  }
  ThermicaText& operator<<(double value) {
    char digits[64];
    text_.append(digits, FormatWritten(digits, value, 6));
    return *this;
  }
  // "prefix(x, y, z)\n": a point line.
  ThermicaText& Point(const char* prefix, double x, double y, double z) {
    return *this << prefix << x << ", " << y << ", " << z << ")\n";
  }

  const std::string& Str() const { return text_; }
  std::size_t Size() const { return text_.size(); }
  void Clear() { text_.clear(); }
  // Writes the text to out and empties the buffer.
  void FlushTo(std::ostream& out) {
    out.write(text_.data(), static_cast<std::streamsize>(text_.size()));
    text_.clear();
  }

 private:
  std::string text_;
};

// The object names of one file. The reader takes an object's name as words
// joined by single blanks, where a word is a run of letters, digits and "_"
// that starts with a letter or "_" and is not one of the format's keywords.
class ThermicaNames {
 public:
  // The name as the file can carry it: every other character becomes "_",
  // runs of blanks become one, a word that would read as a number or a
  // keyword gets a leading "_"; an empty name becomes "_".
  static std::string Clean(const std::string& name);
  // The cleaned name, made unique in this file: a name already given gets
  // "_2", "_3", ... and a warning in the log, as does a name that cleaning
  // changes.
  std::string Unique(const std::string& name);
  void Clear() { used_.Clear(); }

 private:
  // Names are compared whole and kept whole.
  UniqueNames used_{nullptr, nullptr, std::string::npos, std::string::npos};
};

}  // namespace BrennVorn
