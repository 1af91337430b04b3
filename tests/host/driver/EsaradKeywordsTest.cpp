// The ESARAD reader's table of keywords, walked through vornhost, each keyword
// in a metric or an English host in turn: every keyword of the table stands in a fixture under
// tests/data/esarad, and its import does what the table says of it. A
// keyword the table reads changes the host when its line is taken out; one
// it names is named at its line; a reserved one is a syntax error at its
// line; an inert one changes nothing and is not named. Then what the host
// holds of the node numbering goes back out and in.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/host/driver/EsaradImports.h"
#include "tests/host/driver/RadiationImportFixture.h"

namespace {

using ::testing::HasSubstr;
using vornhost_test::ModelOf;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;

const std::string kData = std::string(BRENN_TEST_DATA) + "/esarad";

struct Keyword {
  std::string text;
  std::string fate;
};

// The reader's table, as the reader itself includes it.
const std::vector<Keyword>& Table() {
  static const std::vector<Keyword> table = {
#define ESA_KEYWORD(id, text, fate) {text, #fate},
#define ESA_COLOUR(text, code) {text, "Named"},
#include "esarad/reader/EsaradKeywords.inc"
#undef ESA_COLOUR
#undef ESA_KEYWORD
  };
  return table;
}

// The text with its comments blanked out, line ends kept.
std::string WithoutComments(std::string text) {
  for (std::size_t at = text.find("/*"); at != std::string::npos; at = text.find("/*", at)) {
    const std::size_t end = text.find("*/", at + 2);
    if (end == std::string::npos) break;
    for (std::size_t k = at; k < end + 2; ++k)
      if (text[k] != '\n') text[k] = ' ';
  }
  return text;
}

bool IsWordCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Where a keyword stands in a fixture: the file and the line (from 1).
struct Place {
  std::string file;
  int line = 0;
};

// The fixtures, those made for the keywords first.
std::vector<std::string> Fixtures() {
  std::vector<std::string> first;
  std::vector<std::string> rest;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kData)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".esa") continue;
    const std::string path = entry.path().string();
    (path.find("/keywords/") != std::string::npos ? first : rest).push_back(path);
  }
  std::sort(first.begin(), first.end());
  std::sort(rest.begin(), rest.end());
  first.insert(first.end(), rest.begin(), rest.end());
  return first;
}

// The first place of the keyword in the fixtures, as a token of its own (a
// quoted keyword with its quotes); file empty when there is none.
Place FirstPlace(const std::string& keyword) {
  static const std::vector<std::string> fixtures = Fixtures();
  static std::map<std::string, std::string> texts;
  for (const std::string& file : fixtures) {
    auto found = texts.find(file);
    if (found == texts.end()) found = texts.emplace(file, WithoutComments(ReadFile(file))).first;
    const std::string& text = found->second;
    for (std::size_t at = text.find(keyword); at != std::string::npos;
         at = text.find(keyword, at + 1)) {
      const std::size_t end = at + keyword.size();
      if (keyword.front() != '"' && ((at > 0 && IsWordCharacter(text[at - 1])) ||
                                     (end < text.size() && IsWordCharacter(text[end]))))
        continue;
      return {file, 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'))};
    }
  }
  return {};
}

// The text without its line (from 1).
std::string WithoutLine(const std::string& text, int line) {
  std::size_t begin = 0;
  for (int k = 1; k < line; ++k) begin = text.find('\n', begin) + 1;
  const std::size_t end = text.find('\n', begin);
  return text.substr(0, begin) + (end == std::string::npos ? "" : text.substr(end + 1));
}

// The lines of out that the import gives for a line of file.
std::vector<std::string> LinesAt(const std::string& out, const std::string& file, int line) {
  const std::string head = file + ":" + std::to_string(line) + ": ";
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string text; std::getline(in, text);)
    if (text.rfind(head, 0) == 0) lines.push_back(text);
  return lines;
}

std::string ClosingLine(const std::string& out) { return vornhost_test::ClosingLineOf(out); }

// True when the text holds the word as a word of its own.
bool HoldsWord(const std::string& text, const std::string& word) {
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const std::size_t end = at + word.size();
    if (word.front() == '"' || ((at == 0 || !IsWordCharacter(text[at - 1])) &&
                                (end >= text.size() || !IsWordCharacter(text[end]))))
      return true;
  }
  return false;
}

// The warnings and errors of an import of file, each without its place.
std::vector<std::string> Messages(const std::string& out, const std::string& file) {
  std::vector<std::string> messages;
  std::istringstream in(out);
  for (std::string text; std::getline(in, text);) {
    if (text.rfind(file + ":", 0) != 0) continue;
    const std::size_t at = text.find(": ", file.size() + 1);
    if (at != std::string::npos) messages.push_back(text.substr(at + 2));
  }
  return messages;
}

// True when one warning or error that the import gives, and the other does
// not, names the keyword: only such a line counts as naming it.
bool NamedAnew(const vornhost_test::EsaradImport& import,
               const vornhost_test::EsaradImport& other, const std::string& keyword) {
  const std::vector<std::string> before = Messages(other.outcome.out, other.path);
  for (const std::string& message : Messages(import.outcome.out, import.path)) {
    if (message.find("Warning") == std::string::npos && message.find("Error") == std::string::npos)
      continue;
    if (!HoldsWord(message, keyword)) continue;
    if (std::find(before.begin(), before.end(), message) == before.end()) return true;
  }
  return false;
}

// The item "keyword = value" of a list at the line of text (from 1): its
// begin and the end of its value; npos when the keyword stands there in no
// such item.
std::pair<std::size_t, std::size_t> ItemAt(const std::string& text, int line,
                                           const std::string& keyword) {
  const std::size_t none = std::string::npos;
  std::size_t begin = 0;
  for (int k = 1; k < line; ++k) begin = text.find('\n', begin) + 1;
  const std::size_t end = text.find('\n', begin);
  for (std::size_t at = text.find(keyword, begin); at != none && at < end;
       at = text.find(keyword, at + 1)) {
    const std::size_t after = at + keyword.size();
    if ((at > 0 && IsWordCharacter(text[at - 1])) || IsWordCharacter(text[after])) continue;
    std::size_t equals = text.find_first_not_of(" \t", after);
    if (equals == none || text[equals] != '=') return {none, none};
    int depth = 0;
    std::size_t k = equals + 1;
    for (; k < text.size(); ++k) {
      const char c = text[k];
      if (c == '[' || c == '(') ++depth;
      if ((c == ']' || c == ')') && depth-- == 0) break;
      if ((c == ',' || c == ';') && depth == 0) break;
    }
    if (k == text.size() || text[k] == ';') return {none, none};
    while (k > equals + 1 && (text[k - 1] == ' ' || text[k - 1] == '\t' || text[k - 1] == '\n' ||
                              text[k - 1] == '\r'))
      --k;
    return {at, k};
  }
  return {none, none};
}

// The text with its keyword at the place made a longer word: x added
// (inside the quotes of a quoted keyword).
std::string Lengthened(const std::string& text, int line, const std::string& keyword) {
  std::size_t begin = 0;
  for (int k = 1; k < line; ++k) begin = text.find('\n', begin) + 1;
  for (std::size_t at = text.find(keyword, begin); at != std::string::npos;
       at = text.find(keyword, at + 1)) {
    const std::size_t after = at + keyword.size();
    if (keyword.front() != '"' &&
        ((at > 0 && IsWordCharacter(text[at - 1])) || IsWordCharacter(text[after])))
      continue;
    const std::size_t insert = keyword.front() == '"' ? after - 1 : after;
    return text.substr(0, insert) + "x" + text.substr(insert);
  }
  return text;
}

class EsaradKeywordsTest : public vornhost_test::RadiationImportTest,
                           public ::testing::WithParamInterface<bool> {
 protected:
  bool Inches() const { return GetParam(); }

  using Imported = vornhost_test::EsaradImport;
  std::vector<Imported> ImportAll(const std::vector<std::string>& texts) {
    return vornhost_test::ImportEsaradTexts(dir_, texts, Inches());
  }
  // Each keyword at its first place made a longer word, or (twiceOnly) each
  // that gives a value in a list given twice there.
  // part: 0 or 1 for the keywords of that half of the table, -1 for all.
  void CheckLongerOrTwice(bool twiceOnly, int part);
};

TEST_P(EsaradKeywordsTest, EveryKeywordOfTheTableDoesWhatItsFateSays) {
  ASSERT_GE(Table().size(), 200u);
  // Where each keyword stands, and the imports to make: each fixture that
  // holds a first place as it stands, and the text without the line of each
  // keyword whose fate is judged against it.
  std::vector<Place> places;
  std::vector<std::string> texts;
  std::map<std::string, std::size_t> originals;  // fixture -> its import
  std::vector<std::size_t> withouts(Table().size(), 0);
  // Each keyword is judged in one host, the hosts taking the table's keywords
  // in turn: every keyword is walked once and both hosts walk keywords.
  const auto inThisHost = [this](std::size_t k) { return k % 2 == (Inches() ? 1u : 0u); };
  for (std::size_t k = 0; k < Table().size(); ++k) {
    const Place place = FirstPlace(Table()[k].text);
    ASSERT_FALSE(place.file.empty()) << Table()[k].text << ": no fixture holds the keyword";
    places.push_back(place);
    if (inThisHost(k) && originals.emplace(place.file, texts.size()).second)
      texts.push_back(ReadFile(place.file));
  }
  for (std::size_t k = 0; k < Table().size(); ++k) {
    if (!inThisHost(k)) continue;
    if (Table()[k].fate != "Read" && Table()[k].fate != "Inert") continue;
    withouts[k] = texts.size();
    texts.push_back(WithoutLine(ReadFile(places[k].file), places[k].line));
  }
  const std::vector<Imported> imports = ImportAll(texts);

  for (std::size_t k = 0; k < Table().size(); ++k) {
    if (!inThisHost(k)) continue;
    const Keyword& keyword = Table()[k];
    const Place& place = places[k];
    SCOPED_TRACE(keyword.text + " (" + keyword.fate + ") at " + place.file + ":" +
                 std::to_string(place.line));
    const Imported& original = imports[originals.at(place.file)];
    const std::vector<std::string> said = LinesAt(original.outcome.out, original.path, place.line);
    const auto saysKeyword = [&](const std::string& what) {
      return std::any_of(said.begin(), said.end(),
                         [&](const std::string& line) { return line.find(what) != line.npos; });
    };
    if (keyword.fate == "Named") {
      // One line names it: the keyword and the warning together.
      EXPECT_TRUE(std::any_of(said.begin(), said.end(), [&](const std::string& line) {
        return line.find(": Warning") != line.npos && HoldsWord(line, keyword.text);
      })) << "not named";
    } else if (keyword.fate == "Refused") {
      EXPECT_TRUE(saysKeyword("syntax error at \"" + keyword.text + "\"")) << "not refused";
    } else {
      const Imported& without = imports[withouts[k]];
      if (keyword.fate == "Read") {
        // Either the host holds another model, or a warning or an error of
        // the import without the line names the keyword (the default taken
        // in its place): the keyword appearing elsewhere in the log counts
        // for nothing.
        EXPECT_TRUE(original.model != without.model || NamedAnew(without, original, keyword.text))
            << "the import without the line is the same, and no line names " << keyword.text
            << ":\n"
            << without.outcome.out;
      } else {
        ASSERT_EQ("Inert", keyword.fate);
        EXPECT_TRUE(original.model == without.model) << "the host differs without the line";
        EXPECT_EQ(ClosingLine(original.outcome.out), ClosingLine(without.outcome.out));
        EXPECT_TRUE(said.empty()) << "named";
      }
    }
  }
}

// The messages an import gives for a line of its file, without the place.
std::vector<std::string> MessagesAt(const vornhost_test::EsaradImport& import, int line) {
  std::vector<std::string> messages;
  const std::string head = import.path + ":" + std::to_string(line) + ": ";
  for (const std::string& said : LinesAt(import.outcome.out, import.path, line))
    messages.push_back(said.substr(head.size()));
  return messages;
}

// Each keyword at its first place made a longer word (thick as thickx, "RED"
// as "REDx") is not read as the keyword: a warning or an error at its line
// says what was met. Each keyword that gives a value in a list, given twice
// there, is named at its line by a warning that names it; the last value is
// taken.
void EsaradKeywordsTest::CheckLongerOrTwice(bool twiceOnly, int part) {
  struct Case {
    std::size_t keyword;
    bool twice;  // else lengthened
    std::size_t text;
  };
  std::vector<Case> cases;
  std::vector<std::string> texts;
  std::map<std::string, std::size_t> originals;
  std::vector<Place> places(Table().size());
  for (std::size_t k = 0; k < Table().size(); ++k) {
    if (k % 2 != (Inches() ? 1u : 0u) || Table()[k].fate == "Refused") continue;
    if (part >= 0 && static_cast<int>(k / 2 % 2) != part) continue;
    const Place place = FirstPlace(Table()[k].text);
    ASSERT_FALSE(place.file.empty()) << Table()[k].text;
    places[k] = place;
    const std::string text = ReadFile(place.file);
    if (originals.emplace(place.file, texts.size()).second) texts.push_back(text);
    if (!twiceOnly) {
      cases.push_back({k, false, texts.size()});
      texts.push_back(Lengthened(text, place.line, Table()[k].text));
      continue;
    }
    const auto item = ItemAt(text, place.line, Table()[k].text);
    // object_name gathers every shell it is given; the others keep one value.
    if (item.first == std::string::npos || Table()[k].text == "object_name" ||
        Table()[k].fate != "Read")
      continue;
    cases.push_back({k, true, texts.size()});
    texts.push_back(text.substr(0, item.first) + text.substr(item.first, item.second - item.first) +
                    ", " + text.substr(item.first));
  }
  const std::vector<Imported> imports = ImportAll(texts);
  for (const Case& c : cases) {
    const Keyword& keyword = Table()[c.keyword];
    const Place& place = places[c.keyword];
    SCOPED_TRACE(keyword.text + (c.twice ? " given twice" : " lengthened") + " at " + place.file +
                 ":" + std::to_string(place.line));
    const Imported& original = imports[originals.at(place.file)];
    const Imported& rewritten = imports[c.text];
    if (c.twice) {
      const std::vector<std::string> said = MessagesAt(rewritten, place.line);
      EXPECT_TRUE(std::any_of(said.begin(), said.end(), [&](const std::string& line) {
        return line.find("Warning") != line.npos && HoldsWord(line, keyword.text) &&
               line.find("is given more than once") != line.npos;
      })) << rewritten.outcome.out;
      continue;
    }
    bool named = false;
    // At the line or at the next token's, past a comment.
    for (int line = place.line; line <= place.line + 3; ++line) {
      const std::vector<std::string> before = MessagesAt(original, line);
      for (const std::string& message : MessagesAt(rewritten, line))
        named = named || ((message.find("Warning") != message.npos ||
                           message.find("Error") != message.npos) &&
                          std::find(before.begin(), before.end(), message) == before.end());
    }
    EXPECT_TRUE(named) << "read as the keyword, or not named:\n" << rewritten.outcome.out;
  }
}

// The longer words in two parts, each in its own time.
TEST_P(EsaradKeywordsTest, LongerWordsAreNotReadAsKeywords) { CheckLongerOrTwice(false, 0); }

TEST_P(EsaradKeywordsTest, MoreLongerWordsAreNotReadAsKeywords) { CheckLongerOrTwice(false, 1); }

TEST_P(EsaradKeywordsTest, KeywordsGivenTwiceAreNamed) { CheckLongerOrTwice(true, -1); }

// The first label of a shell's nodes (the base of the numbering of its active
// side) is the host's primitive label, which the export writes back as the
// base of the side the reader takes it from.
TEST_P(EsaradKeywordsTest, NodeNumberingBaseGoesOutAndBackIn) {
  const std::string text =
      "BEGIN_MODEL m\n"
      "SHELL front = SHELL_RECTANGLE(point1 = [0, 0, 0], point2 = [1, 0, 0],\n"
      "  point4 = [0, 1, 0], nbase1 = 100.7, side2 = \"INACTIVE\");\n"
      "SHELL back = SHELL_RECTANGLE(point1 = [0, 0, 1], point2 = [1, 0, 1],\n"
      "  point4 = [0, 1, 1], side1 = \"INACTIVE\", nbase2 = 200);\n"
      "SHELL plain = SHELL_RECTANGLE(point1 = [0, 0, 2], point2 = [1, 0, 2],\n"
      "  point4 = [0, 1, 2]);\n"
      "m = front + back + plain;\n"
      "END_MODEL\n";
  const Outcome in = Import("ESARAD", Write("in.esa", text), Inches());
  ASSERT_EQ(0, in.status) << in.out << in.err;
  EXPECT_THAT(in.out, HasSubstr("No errors found"));
  const vornhost_test::State state = Back();
  EXPECT_EQ(100, vornhost_test::Number(state.primitives.at("front"), "Primitive Label"));
  EXPECT_EQ(200, vornhost_test::Number(state.primitives.at("back"), "Primitive Label"));
  EXPECT_FALSE(state.primitives.at("plain").properties.at("Primitive Label").specified);

  const std::string saved = File("first.xml");
  std::filesystem::copy_file(Saved(), saved);
  const Outcome out = Export(saved, "ESARAD", File("out.esa"), Inches());
  ASSERT_EQ(0, out.status) << out.out << out.err;
  const std::string written = ReadFile(File("out.esa"));
  EXPECT_THAT(written, HasSubstr("\tnbase1 = 100 ); \n"));
  EXPECT_THAT(written, HasSubstr("\tnbase2 = 200 ); \n"));
  EXPECT_EQ(2, vornhost_test::Count(written, "nbase"));

  const Outcome back = Import("ESARAD", File("out.esa"), Inches());
  ASSERT_EQ(0, back.status) << back.out << back.err;
  EXPECT_THAT(back.out, HasSubstr("No errors found"));
  const vornhost_test::State again = Back();
  EXPECT_EQ(100, vornhost_test::Number(again.primitives.at("front"), "Primitive Label"));
  EXPECT_EQ(200, vornhost_test::Number(again.primitives.at("back"), "Primitive Label"));
}

INSTANTIATE_TEST_SUITE_P(Hosts, EsaradKeywordsTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "English" : "Metric");
                         });

}  // namespace
