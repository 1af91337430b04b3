#pragma once

#include <string>

namespace Brenn {

// A file-name pattern, checked once and then matched against names.
//
// The pattern language: "*" any run of characters, "?" one character, "[...]" one
// character of a class (listed characters and ranges x-y, "[!...]" negates), a
// backslash takes the next character literally, and "{a|b|c}" matches one whole
// word (text up to white space) equal to one of the alternatives. Letters compare
// without regard to case.
class WildcardPattern {
 public:
  explicit WildcardPattern(const std::string& text);

  // False for an invalid pattern; true for the empty pattern; otherwise whether the
  // whole name matches the whole pattern.
  bool Matches(const std::string& name) const;

  bool IsValid() const { return valid_; }
  // True when the pattern holds no wildcard outside a character class, so that it
  // names exactly one file.
  bool IsLiteral() const { return literal_; }
  const std::string& Text() const { return text_; }
  // "nested '{'", "unmatched '['", "unmatched '{'", or empty for a valid pattern.
  const std::string& Error() const { return error_; }

 private:
  // Scans the pattern once and sets valid_, literal_ and error_.
  void Check();

  bool valid_ = true;
  bool literal_ = true;
  std::string text_;
  std::string error_;
};

// True when the whole text matches the whole pattern (rules above). Works on any
// pattern, also one that WildcardPattern would refuse: broken groups and classes
// simply fail to match.
bool WildcardMatch(const std::string& pattern, const std::string& text);

// The position of the first c in text at or after from, passing over every
// character that follows the escape character; std::string::npos when there is none.
std::string::size_type FindUnescaped(const std::string& text, char c, char escape,
                                     std::string::size_type from = 0);

}  // namespace Brenn
