// Structural rewrites of solution files: each property, each reference and
// each object deleted in turn, each object copied under a new id, each axis
// and unit word replaced by one no reader knows, and the numbers written in
// the other forms an XML number may take. Each rewrite says what it means, so
// that a test can hold the import against it.
#pragma once

#include <cctype>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace solver_xml_rewrites {

// One element of a document: its name, its attributes' text, where its start
// tag ends and where it ends (after its end tag), and its dotted path below
// the root.
struct Element {
  std::string name;
  std::string path;
  std::string attributes;
  std::size_t begin = 0;
  std::size_t startEnd = 0;  // after the start tag's ">"
  std::size_t end = 0;       // after the end tag's ">" (startEnd for an empty element)
};

// The elements of a well-formed document in document order (comments,
// declarations and character data passed over).
inline std::vector<Element> Elements(const std::string& d) {
  std::vector<Element> elements;
  std::vector<std::size_t> open;
  for (std::size_t at = d.find('<'); at != std::string::npos; at = d.find('<', at + 1)) {
    if (d.compare(at, 4, "<!--") == 0) {
      at = d.find("-->", at);
      if (at == std::string::npos) break;
      continue;
    }
    if (d.compare(at, 9, "<![CDATA[") == 0) {
      at = d.find("]]>", at);
      if (at == std::string::npos) break;
      continue;
    }
    if (d.compare(at, 2, "<?") == 0 || d.compare(at, 2, "<!") == 0) {
      at = d.find('>', at);
      if (at == std::string::npos) break;
      continue;
    }
    const std::size_t close = d.find('>', at);
    if (close == std::string::npos) break;
    if (d[at + 1] == '/') {
      if (!open.empty()) {
        elements[open.back()].end = close + 1;
        open.pop_back();
      }
      at = close;
      continue;
    }
    Element element;
    std::size_t nameEnd = at + 1;
    while (nameEnd < close && !std::isspace(static_cast<unsigned char>(d[nameEnd])) &&
           d[nameEnd] != '/')
      ++nameEnd;
    element.name = d.substr(at + 1, nameEnd - at - 1);
    const bool empty = d[close - 1] == '/';
    element.attributes = d.substr(nameEnd, (empty ? close - 1 : close) - nameEnd);
    element.begin = at;
    element.startEnd = close + 1;
    element.end = close + 1;
    if (open.size() > 1)
      element.path = elements[open.back()].path + "." + element.name;
    else if (open.size() == 1)
      element.path = element.name;
    elements.push_back(element);
    if (!empty) open.push_back(elements.size() - 1);
    at = close;
  }
  return elements;
}

// The value of attribute name in a start tag's attribute text; found tells
// whether it is there.
inline std::string Attribute(const std::string& attributes, const std::string& name,
                             bool* found = nullptr) {
  for (std::size_t at = attributes.find(name); at != std::string::npos;
       at = attributes.find(name, at + 1)) {
    const bool starts = at == 0 || std::isspace(static_cast<unsigned char>(attributes[at - 1]));
    std::size_t eq = at + name.size();
    while (eq < attributes.size() && std::isspace(static_cast<unsigned char>(attributes[eq]))) ++eq;
    if (!starts || eq >= attributes.size() || attributes[eq] != '=') continue;
    const std::size_t quote = attributes.find_first_of("\"'", eq);
    const std::size_t endQuote = attributes.find(attributes[quote], quote + 1);
    if (found) *found = true;
    return attributes.substr(quote + 1, endQuote - quote - 1);
  }
  if (found) *found = false;
  return std::string();
}

// What a rewrite means, for the import to be held against.
enum class Meaning {
  kSame,           // the same model: the host gets what the original gives it
  kNamed,          // a word the reader does not know: the log names it
  kPropertyGone,   // one property less: only the object that held it may change
  kObjectGone,     // one object less: only that object may go
  kObjectCopied,   // one object more: a second object with the first one's values
  kReferenceGone,  // one reference less
};

// A rewrite: the document with [begin, end) replaced by text, or whole.
struct Splice {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::string text;
  std::string whole;  // the rewritten document, when it is not one splice
};

inline Splice Cut(std::size_t begin, std::size_t end, const std::string& text) {
  return {begin, end, text, std::string()};
}

struct Rewrite {
  std::string name;  // what was rewritten, for the failure message
  Splice splice;
  Meaning meaning;
  std::string word;  // the object's name, or the word the log must name

  std::string Document(const std::string& d) const {
    if (!splice.whole.empty()) return splice.whole;
    return d.substr(0, splice.begin) + splice.text + d.substr(splice.end);
  }
};

// The objects of a document: elements with an identity (a "uname"), below
// the root.
inline bool IsObject(const Element& element) {
  bool named = false;
  Attribute(element.attributes, "uname", &named);
  return named && !element.path.empty();
}

// One rewrite per object deleted, and one per object copied under an id no
// other object has (objects without a uid are not copied: they take none
// from the file).
inline std::vector<Rewrite> ObjectsDeletedAndCopied(const std::string& d) {
  std::vector<Rewrite> rewrites;
  const std::vector<Element> elements = Elements(d);
  long highest = 0;
  for (const Element& element : elements)
    highest = std::max(highest, std::atol(Attribute(element.attributes, "uid").c_str()));
  const std::string fresh = std::to_string(highest + 1000);
  for (const Element& element : elements) {
    if (!IsObject(element)) continue;
    const std::string uname = Attribute(element.attributes, "uname");
    const std::string what = element.path + " \"" + uname + "\"";
    rewrites.push_back({what + " deleted", Cut(element.begin, element.end, ""),
                        Meaning::kObjectGone, uname});
    bool hasUid = false;
    const std::string uid = Attribute(element.attributes, "uid", &hasUid);
    if (!hasUid) continue;
    std::string copy = d.substr(element.begin, element.end - element.begin);
    const std::size_t at = copy.find("uid=\"" + uid + "\"");
    if (at == std::string::npos) continue;
    copy.replace(at, uid.size() + 6, "uid=\"" + fresh + "\"");
    rewrites.push_back({what + " copied as uid " + fresh,
                        Cut(element.end, element.end, "\n" + copy), Meaning::kObjectCopied,
                        uname});
  }
  return rewrites;
}

// The attributes by which an element set names the objects it uses.
inline const std::vector<std::string>& ReferenceAttributes() {
  static const std::vector<std::string> kNames = {
      "material",          "physicalProperty",      "opticalProperty", "topOpticalProperty",
      "bottomOpticalProperty", "forendSection",     "aftendSection",   "thicknessTable"};
  return kNames;
}

// One rewrite per reference to another object (an attribute of
// ReferenceAttributes that names an id other than 0), deleted.
inline std::vector<Rewrite> ReferencesDeleted(const std::string& d) {
  std::vector<Rewrite> rewrites;
  for (const Element& element : Elements(d)) {
    for (const std::string& name : ReferenceAttributes()) {
      bool found = false;
      const std::string value = Attribute(element.attributes, name, &found);
      if (!found || value == "0") continue;
      const std::size_t at = d.find(name + "=\"" + value + "\"", element.begin);
      if (at == std::string::npos || at >= element.startEnd) continue;
      bool typed = false;
      const std::string type = Attribute(element.attributes, "elementType", &typed);
      rewrites.push_back({element.path + (typed ? " \"" + type + "\"" : std::string()) + " at " +
                              std::to_string(element.begin) + ": " + name + "=\"" + value +
                              "\" deleted",
                          Cut(at, at + name.size() + value.size() + 3, ""),
                          Meaning::kReferenceGone, name});
    }
  }
  return rewrites;
}

// A word no reader knows as an axis, a unit or a unit system.
inline const char* UnknownWord() { return "Furlongs per Fortnight"; }

// One rewrite per axis word (a table's "x" that is no list of numbers) and
// per unit system, replaced by UnknownWord.
inline std::vector<Rewrite> WordsUnknown(const std::string& d) {
  std::vector<Rewrite> rewrites;
  for (const Element& element : Elements(d)) {
    bool found = false;
    const std::string axis = Attribute(element.attributes, "x", &found);
    if (found && !axis.empty() &&
        axis.find_first_not_of("0123456789+-.eE \t") != std::string::npos) {
      const std::size_t at = d.find("x=\"" + axis + "\"", element.begin);
      if (at != std::string::npos && at < element.startEnd)
        rewrites.push_back({element.path + " at " + std::to_string(element.begin) + ": axis \"" +
                                axis + "\" replaced",
                            Cut(at + 3, at + 3 + axis.size(), UnknownWord()),
                            Meaning::kNamed, UnknownWord()});
    }
    if (element.path == "Units.System" && element.end > element.startEnd)
      rewrites.push_back({"unit system replaced",
                          Cut(element.startEnd, d.find('<', element.startEnd),
                                  UnknownWord()),
                          Meaning::kNamed, UnknownWord()});
  }
  return rewrites;
}

// ---- numbers in other forms

// A decimal number's parts: "-12.50E+3" is sign "-", digits "1250", point
// after 2 digits, exponent 3. False for a text that is no decimal number.
struct Decimal {
  std::string sign;
  std::string digits;
  long point = 0;
  long exponent = 0;
  bool fraction = false;  // written with a point or an exponent
};

inline bool ParseDecimal(const std::string& word, Decimal& decimal) {
  std::size_t at = 0;
  if (at < word.size() && (word[at] == '+' || word[at] == '-')) decimal.sign = word[at++];
  bool point = false;
  for (; at < word.size(); ++at) {
    const char c = word[at];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      decimal.digits += c;
    } else if (c == '.' && !point) {
      point = true;
      decimal.fraction = true;
      decimal.point = static_cast<long>(decimal.digits.size());
    } else {
      break;
    }
  }
  if (decimal.digits.empty()) return false;
  if (!point) decimal.point = static_cast<long>(decimal.digits.size());
  if (at < word.size()) {
    if (word[at] != 'e' && word[at] != 'E') return false;
    decimal.fraction = true;
    const std::string exponent = word.substr(at + 1);
    std::size_t e = exponent[0] == '+' || exponent[0] == '-' ? 1 : 0;
    if (e >= exponent.size() ||
        exponent.find_first_not_of("0123456789", e) != std::string::npos)
      return false;
    decimal.exponent = std::atol(exponent.c_str());
  }
  return true;
}

// A number form: how one decimal word is written anew (the same value), or
// the empty text where the form does not apply to it.
using NumberForm = std::string (*)(const std::string& word, const Decimal& decimal);

struct NamedForm {
  const char* name;
  NumberForm form;
};

inline const std::vector<NamedForm>& NumberForms() {
  static const std::vector<NamedForm> kForms = {
      // "+5", "+2.5E3": a sign on a number without one.
      {"leading plus",
       [](const std::string& word, const Decimal& decimal) {
         return decimal.sign.empty() ? "+" + word : std::string();
       }},
      // "0005": zeros before the first digit.
      {"leading zeros",
       [](const std::string& word, const Decimal& decimal) {
         return decimal.sign + "00" + word.substr(decimal.sign.size());
       }},
      // "2.5000", "2.5000E3": zeros after the last digit of a fraction.
      {"trailing zeros",
       [](const std::string& word, const Decimal& decimal) {
         if (!decimal.fraction) return std::string();
         const std::size_t e = word.find_first_of("eE");
         const std::string mantissa = word.substr(0, e);
         const std::string zeros = mantissa.find('.') == std::string::npos ? ".000" : "000";
         return mantissa + zeros + (e == std::string::npos ? std::string() : word.substr(e));
       }},
      // "0.25e4" for "2.5E3", "0.25e1" for "2.5": the point before the first
      // digit, the exponent in lower case.
      {"exponent form",
       [](const std::string&, const Decimal& decimal) {
         if (!decimal.fraction) return std::string();
         return decimal.sign + "0." + decimal.digits + "e" +
                std::to_string(decimal.exponent + decimal.point);
       }},
  };
  return kForms;
}

// The elements whose text is a name or a word, never a number.
inline bool HoldsWords(const std::string& name) {
  return name == "Description" || name == "System" || name == "ModelInformation";
}

// The document with every number in the text of a leaf element (one whose
// every word is a decimal number) written in form; the empty text when the
// form changes nothing.
inline std::string NumbersRewritten(const std::string& d, NumberForm form) {
  std::string out;
  std::size_t copied = 0;
  for (const Element& element : Elements(d)) {
    if (element.end <= element.startEnd || HoldsWords(element.name)) continue;
    const std::size_t textEnd = d.find('<', element.startEnd);
    if (textEnd + 2 + element.name.size() + 1 != element.end) continue;  // not a leaf
    const std::string text = d.substr(element.startEnd, textEnd - element.startEnd);
    std::string rewritten;
    bool all = true;
    bool any = false;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t start = text.find_first_not_of(" \t\r\n", at);
      if (start == std::string::npos) {
        rewritten += text.substr(at);
        break;
      }
      rewritten += text.substr(at, start - at);
      std::size_t stop = text.find_first_of(" \t\r\n", start);
      if (stop == std::string::npos) stop = text.size();
      const std::string word = text.substr(start, stop - start);
      Decimal decimal;
      if (!ParseDecimal(word, decimal)) {
        all = false;
        break;
      }
      const std::string written = form(word, decimal);
      any = any || !written.empty();
      rewritten += written.empty() ? word : written;
      at = stop;
    }
    if (!all || !any) continue;
    out += d.substr(copied, element.startEnd - copied) + rewritten;
    copied = textEnd;
  }
  if (copied == 0) return std::string();
  return out + d.substr(copied);
}

inline std::vector<Rewrite> NumbersInOtherForms(const std::string& d) {
  std::vector<Rewrite> rewrites;
  for (const NamedForm& form : NumberForms()) {
    std::string document = NumbersRewritten(d, form.form);
    if (!document.empty())
      rewrites.push_back({std::string("numbers in ") + form.name, {0, 0, {}, std::move(document)},
                          Meaning::kSame, std::string()});
  }
  return rewrites;
}

// The root element's name: the first element after the declaration,
// comments and processing instructions.
inline std::string RootName(const std::string& d) {
  const std::vector<Element> elements = Elements(d.substr(0, std::min<std::size_t>(d.size(), 4096)));
  return elements.empty() ? std::string() : elements.front().name;
}

}  // namespace solver_xml_rewrites
