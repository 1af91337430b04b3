// Structural rewrites of a TSS geometry, material or optical file, for the
// tests that import every rewrite of every fixture through vornhost: each
// keyword line deleted, each value of a list deleted, each list lengthened by
// its last value, each record copied under its own name, each keyword's case
// changed and each number written in other forms. Rewrites that keep the
// file's meaning say so.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace tss_rewrite {

struct Rewrite {
  std::string name;  // what was done, and where
  std::string text;  // the rewritten file
  bool keepsMeaning = false;
  // It restates what the file gives another way (a line that gives a
  // default, a second optical name equal to the first): the same model,
  // though the log may say more.
  bool restates = false;
  // A spelling no TSS file means a number by (a Fortran exponent, a decimal
  // comma, text after the number): the import names it at its line (or at
  // its record's header line) with its keyword.
  bool mustName = false;
  std::size_t line = 0;    // the line rewritten (from 1)
  std::size_t record = 0;  // the header line of its record; 0 before the first
};

// A file's lines, each with its line end (a carriage return stays with its
// line).
struct Lines {
  std::vector<std::string> body;  // without the line feed
  std::string Join() const {
    std::string text;
    for (const std::string& line : body) text += line + "\n";
    return text;
  }
};

inline Lines Split(const std::string& text) {
  Lines lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.body.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The line without its comment and its carriage return.
inline std::string Content(const std::string& line) {
  std::string content = line.substr(0, line.find('#'));
  if (!content.empty() && content.back() == '\r') content.pop_back();
  return content;
}

inline bool Blank(const std::string& content) {
  return content.find_first_not_of(" \t") == std::string::npos;
}

// A line of a material file's table that goes on from the line above: its
// numbers alone.
inline bool Continuation(const std::string& content) {
  const std::size_t first = content.find_first_not_of(" \t");
  return first != std::string::npos && content.find('=') == std::string::npos &&
         std::string("+-.0123456789").find(content[first]) != std::string::npos;
}

// A record header: a line of words without an equals sign.
inline bool Header(const std::string& content) {
  return !Blank(content) && content.find('=') == std::string::npos && !Continuation(content);
}

// The values of a keyword line: the comma-separated spans after its first
// equals sign, as positions in the line.
struct ValueSpan {
  std::size_t begin, end;
};

inline std::vector<ValueSpan> Values(const std::string& content) {
  std::vector<ValueSpan> spans;
  const std::size_t equals = content.find('=');
  if (equals == std::string::npos) return spans;
  std::size_t begin = equals + 1;
  for (;;) {
    const std::size_t comma = content.find(',', begin);
    const std::size_t end = comma == std::string::npos ? content.size() : comma;
    spans.push_back({begin, end});
    if (comma == std::string::npos) break;
    begin = comma + 1;
  }
  return spans;
}

// The line folded for comparison: lower case, without blanks and quotes.
inline std::string Folded(const std::string& content) {
  std::string folded;
  for (const char c : content)
    if (c != ' ' && c != '"' && c != '\t')
      folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return folded;
}

// Lines that give what a record has without them.
inline bool GivesDefault(const std::string& content) {
  const std::string folded = Folded(content);
  for (const char* line :
       {"units=meters", "units=m", "active=both", "sides=single", "variable_conductivity=uniform"})
    if (folded == line) return true;
  return false;
}

// Other spellings of a number: the table of number forms. Those that keep
// its value (a sign, a leading or trailing point, an e or E exponent, all
// digits) and those no TSS file means it by (mustName: a d or D exponent, a
// decimal comma, text after the number, a second decimal point, a number that
// overflows).
struct NumberForm {
  std::string text;
  bool keepsValue;
};

inline std::vector<NumberForm> NumberForms(const std::string& number) {
  std::vector<NumberForm> forms;
  const bool exponent = number.find_first_of("eE") != std::string::npos;
  const bool fraction = number.find('.') != std::string::npos;
  const std::size_t digits = number[0] == '-' || number[0] == '+' ? 1 : 0;
  if (!fraction && !exponent) {
    forms.push_back({number + ".0", true});
    forms.push_back({number + ".", true});
    forms.push_back({number + "e0", true});
    forms.push_back({number + "E0", true});
    forms.push_back({number + "D0", false});
    forms.push_back({number + "d0", false});
  } else if (!exponent) {
    forms.push_back({number + "0", true});
    if (number.compare(digits, 2, "0.") == 0)
      forms.push_back({number.substr(0, digits) + number.substr(digits + 1), true});
    // The comma where the point stands.
    std::string comma = number;
    comma[comma.find('.')] = ',';
    if (comma.back() != ',') forms.push_back({comma, false});
  } else {
    std::string fortran = number;
    fortran[fortran.find_first_of("eE")] = 'D';
    forms.push_back({fortran, false});
  }
  char exact[40];
  std::snprintf(exact, sizeof exact, "%.17e", std::strtod(number.c_str(), nullptr));
  if (exact != number) forms.push_back({exact, true});
  if (number[0] != '-' && number[0] != '+') forms.push_back({"+" + number, true});
  forms.push_back({number + "mm", false});
  // A second decimal point, and a number beyond the range of a double.
  forms.push_back({number.substr(0, number.find_first_of("eE")) + (fraction ? ".5" : ".0.5"), false});
  forms.push_back({"1e400", false});
  return forms;
}

inline std::vector<Rewrite> RewritesOf(const std::string& text) {
  const Lines lines = Split(text);
  const std::size_t n = lines.body.size();
  std::vector<Rewrite> out;
  const auto with = [&lines](std::size_t i, const std::string& line) {
    Lines changed = lines;
    changed.body[i] = line;
    return changed.Join();
  };
  std::size_t record = 0;
  std::set<std::string> numberFields;
  static const std::regex number(R"([+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?)");
  for (std::size_t i = 0; i < n; ++i) {
    const std::string& line = lines.body[i];
    const std::string content = Content(line);
    if (Blank(content)) continue;
    const std::string where = " at line " + std::to_string(i + 1);
    if (Header(content)) record = i + 1;
    // Each rewrite of this line learns where it is.
    struct Stamp {
      std::vector<Rewrite>& out;
      std::size_t from, line, record;
      ~Stamp() {
        for (std::size_t k = from; k < out.size(); ++k) {
          out[k].line = line;
          out[k].record = record;
        }
      }
    } stamp{out, out.size(), i + 1, record};
    {
      Lines changed = lines;
      changed.body.erase(changed.body.begin() + static_cast<long>(i));
      out.push_back({"line deleted" + where, changed.Join(), false, GivesDefault(content)});
    }
    if (Header(content)) {
      // The keyword in capitals.
      const std::size_t first = content.find_first_not_of(" ");
      const std::size_t last = content.find_first_of(" \t", first);
      std::string upper = line;
      for (std::size_t k = first; k < (last == std::string::npos ? content.size() : last); ++k)
        upper[k] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[k])));
      if (upper != line) out.push_back({"header keyword in capitals" + where, with(i, upper), true});
      // The record copied under its own name, right after it.
      std::size_t next = i + 1;
      while (next < n && !Header(Content(lines.body[next]))) ++next;
      Lines changed = lines;
      changed.body.insert(changed.body.begin() + static_cast<long>(next),
                          lines.body.begin() + static_cast<long>(i),
                          lines.body.begin() + static_cast<long>(next));
      out.push_back({"record copied under its name" + where, changed.Join(), false});
      continue;
    }
    // A table's continuation has numbers only; the rest have a keyword.
    const std::size_t equals = Continuation(content) ? 0 : content.find('=');
    // The keyword in capitals and with its first letter alone in capitals.
    std::string upper = line, title = line;
    for (std::size_t k = 0; k < equals; ++k) {
      upper[k] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[k])));
      if (k == content.find_first_not_of(' ')) title[k] = upper[k];
    }
    // A directive's line (*define) names a variable before its "=", whose
    // case is its own: its capitals are no keyword's.
    const bool directive = content.find_first_not_of(' ') != std::string::npos &&
                           content[content.find_first_not_of(' ')] == '*';
    if (directive) upper = title = line;
    if (upper != line) out.push_back({"keyword in capitals" + where, with(i, upper), true});
    if (title != line && title != upper)
      out.push_back({"keyword capitalised" + where, with(i, title), true});
    const std::vector<ValueSpan> spans = Values(content);
    if (spans.size() >= 2) {
      for (std::size_t k = 0; k < spans.size(); ++k) {
        // The value and the comma before it (after it, for the first).
        const std::size_t from = k == 0 ? spans[0].begin : spans[k - 1].end;
        const std::size_t to = k == 0 ? spans[1].begin : spans[k].end;
        std::string shorter = line;
        shorter.erase(from, to - from);
        // One optical name serves both sides.
        const bool sameOptics =
            Folded(content).rfind("optics=", 0) == 0 && spans.size() == 2 &&
            Folded(content.substr(spans[0].begin, spans[0].end - spans[0].begin)) ==
                Folded(content.substr(spans[1].begin, spans[1].end - spans[1].begin));
        out.push_back({"value " + std::to_string(k + 1) + " deleted" + where, with(i, shorter),
                       false, sameOptics});
      }
      std::string longer = line;
      const ValueSpan& tail = spans.back();
      longer.insert(tail.end, "," + content.substr(tail.begin, tail.end - tail.begin));
      out.push_back({"list lengthened" + where, with(i, longer), false});
    }
    // Each number in its other forms: the table of forms over every numeric
    // field of the file, each keyword's first line (and the first line of
    // numbers that goes on a table), which is where a reader's rule for that
    // field shows.
    const std::string field = Continuation(content) ? "" : Folded(content.substr(0, equals));
    if (!numberFields.insert(field).second) continue;
    const std::size_t from = Continuation(content) ? 0 : equals + 1;
    const std::string values = content.substr(from);
    for (auto it = std::sregex_iterator(values.begin(), values.end(), number);
         it != std::sregex_iterator(); ++it) {
      const std::size_t at = from + static_cast<std::size_t>(it->position());
      const std::string found = it->str();
      // A whole token only: not a part of a name.
      const auto delimiter = [](char c) {
        return c == ' ' || c == ',' || c == '"' || c == '=' || c == '\t';
      };
      if (at > 0 && !delimiter(content[at - 1])) continue;
      if (at + found.size() < content.size() && !delimiter(content[at + found.size()])) continue;
      for (const NumberForm& form : NumberForms(found)) {
        std::string spelled = line;
        spelled.replace(at, found.size(), form.text);
        Rewrite rewrite{"number " + found + " as " + form.text + where, with(i, spelled),
                        form.keepsValue};
        rewrite.mustName = !form.keepsValue;
        out.push_back(std::move(rewrite));
      }
    }
  }
  return out;
}

// The material and optical files beside a geometry file (its stem with .mat
// or .opt), those that exist.
inline std::vector<std::string> CompanionFiles(const std::string& geometry) {
  std::vector<std::string> files;
  for (const char* extension : {".mat", ".opt"}) {
    std::filesystem::path companion(geometry);
    companion.replace_extension(extension);
    if (std::filesystem::exists(companion)) files.push_back(companion.string());
  }
  return files;
}

// Every TSS geometry file under the folder, in a fixed order.
inline std::vector<std::string> GeometryFiles(const std::string& folder) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.is_regular_file() && entry.path().extension() == ".tss")
      files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace tss_rewrite
