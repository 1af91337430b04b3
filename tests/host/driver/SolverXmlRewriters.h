// Rewriters of solution files: each rewrites a document in one of the ways
// the format allows (and the document means what it meant) or in a way that
// changes what it means (and the reader must say so). A rewriter that finds
// nothing to rewrite in a document answers the empty text.
#pragma once

#include <cctype>
#include <string>
#include <vector>

namespace solver_xml_rewriters {

// Makes variants of a solution document by plain text search and splicing, without an XML parser.
// Rewriters() is the table a test walks: each entry takes the whole document and returns a new
// one, or the empty text for "nothing to do", which the test skips. Entries that restructure
// elements get half-open ranges from FirstElement or FirstText and cut, copy or insert at them;
// entries that restyle attributes go through EachStartTag and Attributes. No state passes between
// entries, so they may run in any order. An entry with keepsMeaning false needs a non-null named,
// since the test searches the log for it.
struct Rewriter {
  const char* name;
  // Whether the rewritten document means what the original does.
  bool keepsMeaning;
  // A plain function pointer, so the table's lambdas must capture nothing.
  std::string (*rewrite)(const std::string& document);
  // A line the import's log holds for a rewrite that changes the meaning.
  const char* named;
};

// The element from the first "<name" (a start tag of that name) to its end
// tag: [begin, end) in document, or npos for begin when there is none.
inline std::pair<std::size_t, std::size_t> FirstElement(const std::string& document,
                                                        const std::string& name,
                                                        std::size_t from = 0) {
  for (std::size_t at = document.find("<" + name, from); at != std::string::npos;
       at = document.find("<" + name, at + 1)) {
    const char next = document[at + 1 + name.size()];
    // The search for "<N" also hits "<NodeList", where the next character is "o". Only a blank,
    // "/" or ">" ends a tag's name.
    if (next != '>' && next != ' ' && next != '/' && next != '\t' && next != '\n' && next != '\r')
      continue;
    const std::size_t close = document.find('>', at);
    if (close == std::string::npos) break;
    // An empty element has no end tag. Without this return, the search below would run on to the
    // end tag of a later element of the same name.
    if (document[close - 1] == '/') return {at, close + 1};
    const std::string endTag = "</" + name + ">";
    const std::size_t end = document.find(endTag, close);
    if (end == std::string::npos) break;
    return {at, end + endTag.size()};
  }
  return {std::string::npos, std::string::npos};
}

// The text of the first leaf element of the name that holds text: [begin, end).
inline std::pair<std::size_t, std::size_t> FirstText(const std::string& document,
                                                     const std::string& name) {
  // The ">" is part of the search text, so a start tag with attributes does not match here, unlike
  // in FirstElement.
  const std::string start = "<" + name + ">";
  for (std::size_t at = document.find(start); at != std::string::npos;
       at = document.find(start, at + 1)) {
    const std::size_t begin = at + start.size();
    const std::size_t end = document.find("</" + name + ">", begin);
    if (end == std::string::npos) break;
    // In a leaf the next "<" is that of its own end tag, at end. An earlier one opens a child or a
    // comment, so this element is passed over.
    if (document.find('<', begin) < end) continue;
    // In an element of blanks alone the first other character is the "<" at end, which fails the
    // test, and the search goes on. Callers may rely on a non-blank character inside the range.
    if (document.find_first_not_of(" \t\r\n", begin) < end) return {begin, end};
  }
  return {std::string::npos, std::string::npos};
}

// Every start tag's attributes, rewritten by edit (which gets the text between
// the element's name and its closing ">" or "/>").
template <typename Edit>
std::string EachStartTag(const std::string& document, Edit edit) {
  std::string out;
  std::size_t at = 0;
  for (std::size_t open; (open = document.find('<', at)) != std::string::npos;) {
    out.append(document, at, open - at);
    const std::size_t close = document.find('>', open);
    if (close == std::string::npos) break;
    std::string tag = document.substr(open, close + 1 - open);
    // End tags, declarations and comments have "/", "?" or "!" here and are copied as they are.
    // The cast matters because isalpha is undefined for negative char values.
    if (tag.size() > 2 && std::isalpha(static_cast<unsigned char>(tag[1]))) {
      std::size_t nameEnd = 1;
      while (nameEnd < tag.size() && !std::isspace(static_cast<unsigned char>(tag[nameEnd])) &&
             tag[nameEnd] != '>' && tag[nameEnd] != '/')
        ++nameEnd;
      // The index where the closing "/>" or ">" begins. For <N uid="1"/>, 12 characters long,
      // nameEnd is 2 and tail is 10, so edit gets the 8 characters from the blank to the last
      // quote.
      const std::size_t tail = tag[tag.size() - 2] == '/' ? tag.size() - 2 : tag.size() - 1;
      if (nameEnd < tail)
        tag = tag.substr(0, nameEnd) + edit(tag.substr(nameEnd, tail - nameEnd)) + tag.substr(tail);
    }
    out += tag;
    at = close + 1;
  }
  out.append(document, std::min(at, document.size()), std::string::npos);
  return out;
}

// The attributes of a tag's text (name="value" pairs, double-quoted as the
// fixtures write them).
inline std::vector<std::string> Attributes(const std::string& text) {
  std::vector<std::string> attributes;
  std::size_t at = 0;
  // Each piece runs from its first non-blank character through its second double quote, so name,
  // equals sign and quotes stay together. The blanks between pieces are lost, and callers put in
  // their own.
  while ((at = text.find_first_not_of(" \t\r\n", at)) != std::string::npos) {
    const std::size_t quote = text.find('"', at);
    if (quote == std::string::npos) break;
    const std::size_t end = text.find('"', quote + 1);
    if (end == std::string::npos) break;
    attributes.push_back(text.substr(at, end + 1 - at));
    at = end + 1;
  }
  return attributes;
}

// Turns "came out the same" into the empty text, so that a rewrite without effect is not imported
// as if it tested something.
inline std::string Changed(const std::string& before, const std::string& after) {
  return after == before ? std::string() : after;
}

// Built on the first call and kept for the whole run. The test's checks hold references to the
// entries, so the table must not be rebuilt or changed later.
inline const std::vector<Rewriter>& Rewriters() {
  static const std::vector<Rewriter> kRewriters = {
      // ---- the same document in other words
      {"CrLfLineEnds", true,
       [](const std::string& d) {
         std::string out;
         // An XML parser hands on a carriage return and line feed pair as a single line feed, so
         // the content stays what it was.
         for (const char c : d) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
         return Changed(d, out);
       },
       nullptr},
      {"AttributesReversed", true,
       [](const std::string& d) {
         return Changed(d, EachStartTag(d, [](const std::string& text) {
                          std::vector<std::string> attributes = Attributes(text);
                          std::string out;
                          // The order of attributes carries no meaning in XML: uid="1" uname="a"
                          // becomes uname="a" uid="1".
                          for (auto it = attributes.rbegin(); it != attributes.rend(); ++it)
                            out += " " + *it;
                          return out;
                        }));
       },
       nullptr},
      {"SingleQuotesAndBlanksAroundEquals", true,
       [](const std::string& d) {
         return Changed(d, EachStartTag(d, [](const std::string& text) {
                          std::string out;
                          for (const std::string& attribute : Attributes(text)) {
                            const std::size_t eq = attribute.find('=');
                            // Skips the equals sign and the opening quote, and pop_back takes the
                            // closing one. For uid="1", eq is 3, the text from 5 on is 1" and the
                            // value is 1. This relies on there being no blanks around the equals
                            // sign in the input.
                            std::string value = attribute.substr(eq + 2);
                            value.pop_back();
                            // A value that holds an apostrophe keeps its double quotes, as a
                            // single quote would end it early.
                            const char quote = value.find('\'') == std::string::npos ? '\'' : '"';
                            out += "\n  " + attribute.substr(0, eq) + " = " + quote + value + quote;
                          }
                          return out;
                        }));
       },
       nullptr},
      {"BlanksAroundValues", true,
       [](const std::string& d) {
         std::string out;
         for (std::size_t at = 0; at < d.size();) {
           const std::size_t open = d.find("<Value>", at);
           if (open == std::string::npos) {
             out.append(d, at, std::string::npos);
             break;
           }
           out.append(d, at, open - at);
           const std::size_t end = d.find("</Value>", open);
           // Blanks around numbers only: a text value holds its blanks.
           const std::string text = d.substr(open + 7, end - open - 7);
           const bool numbers = !text.empty() &&
                                text.find_first_not_of("0123456789+-.eE \t\r\n") ==
                                    std::string::npos;
           out += numbers ? "<Value>\n  " + text + " \t</Value>" : "<Value>" + text + "</Value>";
           // 8 is the length of "</Value>", as 7 above is that of "<Value>". Both tags were
           // written out anew, so copying resumes behind the end tag.
           at = end + 8;
         }
         return Changed(d, out);
       },
       nullptr},
      {"CommentsBetweenElements", true,
       [](const std::string& d) {
         std::string out;
         std::size_t at = 0;
         // Each pass copies through the line end and adds the remark at the start of the next
         // line. A line ending in "?>" gets none.
         for (std::size_t end; (end = d.find(">\n", at)) != std::string::npos; at = end + 2)
           out.append(d, at, end + 2 - at) +=
               d.compare(end - 1, 1, "?") == 0 ? "" : "<!-- a remark -->";
         out.append(d, at, std::string::npos);
         return Changed(d, out);
       },
       nullptr},
      {"EncodingDeclared", true,
       [](const std::string& d) {
         const std::string plain = "<?xml version=\"1.0\"?>";
         // Only a document that begins with exactly this declaration is rewritten, as the splice
         // relies on its length.
         if (d.compare(0, plain.size(), plain) != 0) return std::string();
         return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + d.substr(plain.size());
       },
       nullptr},
      {"CharacterReferenceInAName", true,
       [](const std::string& d) {
         const std::size_t at = d.find("uname=\"");
         if (at == std::string::npos || d[at + 7] == '"') return std::string();
         // For uname="Shell" the value becomes &#83;hell. The cast keeps a byte above 127 from
         // being written as a negative number.
         return d.substr(0, at + 7) + "&#" + std::to_string(static_cast<unsigned char>(d[at + 7])) +
                ";" + d.substr(at + 8);
       },
       nullptr},
      {"NodesLast", true,
       [](const std::string& d) {
         const auto nodes = FirstElement(d, "NodeList");
         const std::size_t end = d.rfind("</SolutionFile>");
         if (nodes.first == std::string::npos || end == std::string::npos) return std::string();
         const std::string block = d.substr(nodes.first, nodes.second - nodes.first);
         // Takes the block out and puts it back just before the root's end tag, so whatever refers
         // to nodes now comes before they are defined.
         std::string out = d.substr(0, nodes.first) + d.substr(nodes.second, end - nodes.second) +
                           block + "\n" + d.substr(end);
         return Changed(d, out);
       },
       nullptr},
      // ---- documents that mean something else, or say it in a word the reader
      // does not know
      {"FirstNodeDropped", false,
       [](const std::string& d) {
         // Only the definition goes. The references to the node stay, and the expected message is
         // about an element that still uses it.
         const auto node = FirstElement(d, "N");
         if (node.first == std::string::npos) return std::string();
         return d.substr(0, node.first) + d.substr(node.second);
       },
       "which is not defined; the element is not imported"},
      {"PropertyGivenTwice", false,
       [](const std::string& d) {
         const auto property = FirstElement(d, "Property");
         if (property.first == std::string::npos) return std::string();
         return d.substr(0, property.second) +
                d.substr(property.first, property.second - property.first) +
                d.substr(property.second);
       },
       "is given a second time"},
      {"ValueGivenTwice", false,
       [](const std::string& d) {
         // The first constant's value, given again.
         for (std::size_t from = 0;;) {
           const auto property = FirstElement(d, "Property", from);
           if (property.first == std::string::npos) return std::string();
           const std::string text = d.substr(property.first, property.second - property.first);
           const std::size_t value = text.find("<Value>");
           // Passes over properties that have "type=" anywhere in their text or hold no value. The
           // search then resumes behind them, so from grows with each pass and the loop ends.
           if (text.find("type=") == std::string::npos && value != std::string::npos) {
             const std::size_t end = text.find("</Value>", value) + 8;
             // Offsets in text count from the property's start, hence the added property.first.
             // With the property at 100 and <Value>5</Value> at 20 in it, end is 36 and the copy
             // goes in at 136.
             return d.substr(0, property.first + end) + text.substr(value, end - value) +
                    d.substr(property.first + end);
           }
           from = property.second;
         }
       },
       "holds 2 \"Value\" elements"},
      {"UnknownEmptyElement", false,
       [](const std::string& d) {
         const auto property = FirstElement(d, "Property");
         if (property.first == std::string::npos) return std::string();
         return d.substr(0, property.second) + "<Suppressed/>" + d.substr(property.second);
       },
       ".Suppressed\" not read"},
      {"ValueSplit", false,
       [](const std::string& d) {
         const auto value = FirstText(d, "Value");
         if (value.first == std::string::npos) return std::string();
         // One past the first non-blank character, which FirstText guarantees is there: "12.5"
         // becomes "1<br/>2.5".
         const std::size_t at = d.find_first_not_of(" \t\r\n", value.first) + 1;
         return d.substr(0, at) + "<br/>" + d.substr(at);
       },
       "holds an element inside its value"},
      {"SecondIdInAnItem", false,
       [](const std::string& d) {
         const auto item = FirstText(d, "el");
         if (item.first == std::string::npos) return std::string();
         // The leading blank makes the id a word of its own: "12" becomes "12 987654". The number
         // must match the one in the expected message and be an id no fixture defines.
         return d.substr(0, item.second) + " 987654" + d.substr(item.second);
       },
       "names element 987654, which the document does not define"},
      {"UnitTheReaderCannotConvert", false,
       [](const std::string& d) {
         const auto system = FirstText(d, "System");
         if (system.first == std::string::npos) return std::string();
         return d.substr(0, system.first) + "Kilometers" + d.substr(system.second);
       },
       "the unit system \"Kilometers\" is not known"},
  };
  return kRewriters;
}

}  // namespace solver_xml_rewriters
