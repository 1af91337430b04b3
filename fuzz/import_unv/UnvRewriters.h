// Rewrites of a universal file, each either keeping what the file means (the
// format ignores it) or changing it (the reader must name the change). The
// metamorphic tests run every fixture through each; the same rewrites of the
// fixtures seed the universal-file fuzz targets.
#pragma once

#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace unvrewrite {

// The file's lines without their line ends; the last one may be empty.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', from)) {
    lines.push_back(text.substr(from, at - from));
    from = at + 1;
  }
  lines.push_back(text.substr(from));
  return lines;
}

inline std::string Join(const std::vector<std::string>& lines, const char* end = "\n") {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) text += lines[i] + (i + 1 < lines.size() ? end : "");
  return text;
}

inline bool IsDelimiter(const std::string& line) {
  return line.rfind("    -1", 0) == 0 && line.find_first_not_of(" \r", 6) == std::string::npos;
}

// The index of the number line of the first dataset numbered number; 0 when none.
inline std::size_t DatasetLine(const std::vector<std::string>& lines, const std::string& number) {
  bool open = false;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (!IsDelimiter(lines[i])) continue;
    open = !open;
    if (!open) continue;
    std::string n = lines[i + 1];
    n.erase(0, n.find_first_not_of(' '));
    n.erase(n.find_last_not_of(" \r") + 1);
    if (n == number) return i + 1;
  }
  return 0;
}

// Replaces the exponent letter of every real number (1.5E+00) by letter.
inline std::string Exponents(const std::string& text, char letter) {
  std::string out = text;
  for (std::size_t i = 1; i + 2 < out.size(); ++i)
    if ((out[i] == 'E' || out[i] == 'e') && std::isdigit(static_cast<unsigned char>(out[i - 1])) &&
        (out[i + 1] == '+' || out[i + 1] == '-') &&
        std::isdigit(static_cast<unsigned char>(out[i + 2])))
      out[i] = letter;
  return out;
}

// Writes every exponent of a real with a decimal point (1.5E+03) without its letter
// and in three digits (1.5+003), as Fortran's E format writes exponents beyond 99;
// a two-digit exponent keeps the field's width.
inline std::string LetterlessExponents(const std::string& text) {
  const auto digit = [&text](std::size_t at) {
    return at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0;
  };
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool letter = c == 'E' || c == 'e' || c == 'D' || c == 'd';
    if (letter && i > 0 && digit(i - 1) && i + 1 < text.size() &&
        (text[i + 1] == '+' || text[i + 1] == '-')) {
      std::size_t digits = 0;
      while (digit(i + 2 + digits)) ++digits;
      // The digits before the letter are a fraction's: a point stands before them.
      std::size_t back = i;
      while (back > 0 && digit(back - 1)) --back;
      if (digits >= 1 && digits <= 3 && back > 0 && text[back - 1] == '.') {
        out += text[i + 1];
        out += std::string(3 - digits, '0');
        ++i;  // the sign is written; the digits follow as they are
        continue;
      }
    }
    out += c;
  }
  return out;
}

// The first material dataset 10003 given again after it, each material
// renumbered past the file's (its number plus 1000), when its materials carry
// a table: the copy's tables count from 1 again, and a table read before
// holds each of their numbers. The text itself when there is no such dataset
// or its records cannot be followed.
inline std::string MaterialTablesNumberedAgain(const std::string& text) {
  const std::vector<std::string> lines = Lines(text);
  const std::size_t at = DatasetLine(lines, "10003");
  if (at == 0) return text;
  const auto ints = [](const std::string& line) {
    std::vector<long> values;
    const char* p = line.c_str();
    for (char* end = nullptr;; p = end) {
      const long v = std::strtol(p, &end, 10);
      if (end == p) break;
      values.push_back(v);
    }
    return values;
  };
  std::vector<std::string> copy = {"    -1", " 10003"};
  long tables = 0;
  std::size_t i = at + 1;
  while (i < lines.size() && !IsDelimiter(lines[i])) {
    const std::vector<long> head = ints(lines[i]);
    if (head.size() < 2) return text;
    const bool solid = head[1] == 11 || head[1] == 12 || head[1] == 15;
    if (!solid && head[1] != 13 && head[1] != 14) return text;
    copy.push_back(std::to_string(head[0] + 1000) + " " + std::to_string(head[1]));
    const std::size_t values = solid ? 7 : 3, flags = solid ? 5 : 2;
    if (i + 2 + values + flags > lines.size()) return text;
    copy.insert(copy.end(), lines.begin() + static_cast<long>(i) + 1,
                lines.begin() + static_cast<long>(i + 2 + values + flags));
    long blocks = 0;
    for (std::size_t f = i + 2 + values; f < i + 2 + values + flags; ++f)
      for (const long flag : ints(lines[f])) blocks += flag == 1 ? 1 : 0;
    i += 2 + values + flags;
    for (; blocks > 0; --blocks, ++tables) {
      if (i + 3 > lines.size()) return text;
      const std::vector<long> counts = ints(lines[i + 2]);
      if (counts.size() < 2 || counts[0] < 0 || counts[0] > 100000 || counts[1] > 100000)
        return text;
      const std::size_t points =
          static_cast<std::size_t>(counts[1] > 0 ? counts[0] * counts[1] : counts[0]);
      if (i + 3 + points > lines.size()) return text;
      copy.insert(copy.end(), lines.begin() + static_cast<long>(i),
                  lines.begin() + static_cast<long>(i + 3 + points));
      i += 3 + points;
    }
  }
  if (tables == 0 || i >= lines.size()) return text;
  copy.push_back(lines[i]);
  std::vector<std::string> out(lines.begin(), lines.begin() + static_cast<long>(i) + 1);
  out.insert(out.end(), copy.begin(), copy.end());
  out.insert(out.end(), lines.begin() + static_cast<long>(i) + 1, lines.end());
  return Join(out);
}

struct Rewriter {
  const char* name;
  // True: the rewrite keeps the model; false: it changes it, and the import names
  // it with `named` and does not end "No errors found".
  bool keeps;
  const char* named;
  // The rewritten text; the text itself when the rewrite does not apply.
  std::function<std::string(const std::string&)> rewrite;
};

inline const std::vector<Rewriter>& Rewriters() {
  static const std::vector<Rewriter> rewriters = {
      {"CR LF line ends", true, "",
       [](const std::string& t) { return Join(Lines(t), "\r\n"); }},
      {"D exponents", true, "", [](const std::string& t) { return Exponents(t, 'D'); }},
      {"d exponents", true, "", [](const std::string& t) { return Exponents(t, 'd'); }},
      {"exponents without their letter", true, "", LetterlessExponents},
      {"blanks after every line", true, "",
       [](const std::string& t) {
         std::vector<std::string> lines = Lines(t);
         for (std::string& line : lines)
           if (!line.empty() && line.find('\x1a') == std::string::npos) line += "   ";
         return Join(lines);
       }},
      {"a final DOS end-of-file byte", true, "",
       [](const std::string& t) { return !t.empty() && t.back() == '\x1a' ? t : t + "\x1a"; }},
      {"blank lines between datasets", true, "",
       [](const std::string& t) {
         std::vector<std::string> lines = Lines(t), out;
         bool open = false;
         for (const std::string& line : lines) {
           out.push_back(line);
           if (IsDelimiter(line) && !(open = !open)) out.push_back("");
         }
         return Join(out);
       }},
      {"blank lines between node records", true, "",
       [](const std::string& t) {
         std::vector<std::string> lines = Lines(t);
         const std::size_t at = DatasetLine(lines, "2411");
         if (at == 0) return t;
         std::vector<std::string> out(lines.begin(), lines.begin() + static_cast<long>(at) + 1);
         std::size_t i = at + 1;
         for (; i + 1 < lines.size() && !IsDelimiter(lines[i]); i += 2) {
           if (lines[i].find_first_not_of(" \r") == std::string::npos) return t;
           out.push_back(lines[i]);
           if (IsDelimiter(lines[i + 1])) {
             ++i;
             break;
           }
           out.push_back(lines[i + 1]);
           out.push_back("");
         }
         out.insert(out.end(), lines.begin() + static_cast<long>(i), lines.end());
         return Join(out);
       }},
      {"a node's coordinate line dropped", false, "the record is left out",
       [](const std::string& t) {
         std::vector<std::string> lines = Lines(t);
         const std::size_t at = DatasetLine(lines, "2411");
         if (at == 0 || at + 2 >= lines.size() || IsDelimiter(lines[at + 1])) return t;
         lines.erase(lines.begin() + static_cast<long>(at) + 2);
         return Join(lines);
       }},
      {"a node given twice", false, "repeat a label given before",
       [](const std::string& t) {
         std::vector<std::string> lines = Lines(t);
         const std::size_t at = DatasetLine(lines, "2411");
         if (at == 0 || at + 2 >= lines.size() || IsDelimiter(lines[at + 1])) return t;
         lines.insert(lines.begin() + static_cast<long>(at) + 3,
                      {lines[at + 1], lines[at + 2]});
         return Join(lines);
       }},
      {"an unknown unit code", false, "is not one the format defines",
       [](const std::string& t) {
         // A units dataset of code 12 before the file's own; the file's last one
         // gives the factors, the unknown code is named all the same.
         return std::string("    -1\n   164\n        12XX: not a code               2\n"
                            "  1.0000000000000000E+00  1.0000000000000000E+00  "
                            "1.0000000000000000E+00\n  2.7314999999999998E+02\n    -1\n") +
                t;
       }},
      {"a material dataset given again", false, "material tables were left out: a table read",
       MaterialTablesNumberedAgain},
      {"a damaged dataset number", false, "cannot be read; the dataset",
       [](const std::string& t) {
         std::vector<std::string> lines = Lines(t);
         for (const char* number : {"2412", "2411"}) {
           const std::size_t at = DatasetLine(lines, number);
           if (at == 0) continue;
           lines[at] = std::string("  ") + number[0] + number[1] + "x" + number[3];
           return Join(lines);
         }
         return t;
       }},
  };
  return rewriters;
}

}  // namespace unvrewrite
