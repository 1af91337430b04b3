// Reading whole model texts: the grammar, its recovery, the model and its purge.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "EsaradTestSupport.h"

namespace {

using namespace Brenn;
using esarad_test::Model;
using esarad_test::Reader;

const std::string kBox = esarad_test::Box();

std::vector<std::string> Names(const CEsaradModel& model) {
  std::vector<std::string> names;
  for (const CEsaradPrimitive& p : model.Primitives()) names.push_back(p.GetName());
  return names;
}

std::vector<int> Ids(const CEsaradModel& model) {
  std::vector<int> ids;
  for (const CEsaradPrimitive& p : model.Primitives()) ids.push_back(p.GetId());
  return ids;
}

TEST(EsaradReader, ExpressionsFollowPrecedenceAndStoreUnrounded) {
  Reader r;
  ASSERT_EQ(r.Read(Model("REAL a = 2 * 3 ** 2, b = 1 - 2 - 3, c = 2 ** 3 ** 2, "
                         "d = 1 + 2 * 3 ** 2, e = -2 ** 2, f = SQRT(16) + (1 + 1) * +2;\n"
                         "INTEGER i = 7 / 2;")),
            0);
  const struct {
    const char* name;
    double value;
  } cases[] = {{"a", 18}, {"b", -4}, {"c", 512}, {"d", 19}, {"e", 4}, {"f", 8}, {"i", 3.5}};
  for (const auto& c : cases) {
    const EsaValueList value = r.Value(c.name);
    ASSERT_EQ(value.size(), 1u) << c.name;
    EXPECT_EQ(value[0].value, c.value) << c.name;
  }
  EXPECT_EQ(r.Value("i")[0].type, kEsaInteger);
  EXPECT_EQ(r.messages.out, "");
}

TEST(EsaradReader, BracketListsTakeFirstMembersButTheLastWhole) {
  Reader r;
  r.Read(
      Model("POINT p = [1, 2, 3];\nPOINT q = [p, 4];\nPOINT s = [4, p];\nPOINT u = [1, nope, 3];"));
  auto values = [&](const char* name) {
    std::vector<double> v;
    for (const EsaValue& node : r.Value(name)) v.push_back(node.value);
    return v;
  };
  EXPECT_EQ(values("q"), (std::vector<double>{1, 4}));
  EXPECT_EQ(values("s"), (std::vector<double>{4, 1, 2, 3}));
  EXPECT_EQ(r.Value("s")[0].type, kEsaPoint);
  // An element without value leaves the whole list without value.
  EXPECT_TRUE(values("u").empty());
  // q is a point of two values, s one of four (both named).
  EXPECT_EQ(r.messages.out,
            "Warning, q holds 2 values where a point holds 3: z is taken as 0\n"
            "Warning, s holds 4 values where a point holds 3: the last value is dropped\n"
            "Error, entry nope not found\n");
}

TEST(EsaradReader, ShellAssignmentsCopyExceptIntoTheModelSymbol) {
  Reader r;
  ASSERT_EQ(r.Read(Model("SHELL a, b, c, u;\na = " + kBox + ";\nb = " + kBox + ";\nc = " + kBox +
                         ";\nu = a + b;\nm = u + a + a;")),
            0);
  // u holds copies u_1 and u_2; the model lists u's copies and a (once); b and c go.
  EXPECT_EQ(Names(r.model), (std::vector<std::string>{"a", "u_1", "u_2"}));
  EXPECT_EQ(Ids(r.model), (std::vector<int>{1, 4, 5}));
  ASSERT_EQ(r.model.GetAssemblies().size(), 2u);
  EXPECT_EQ(r.model.GetAssemblies()[0].name, "ASY_m");
  EXPECT_EQ(r.model.GetAssemblies()[0].memberNames,
            (std::vector<std::string>{"u_1", "u_2", "a", "a"}));
  EXPECT_EQ(r.model.GetAssemblies()[1].name, "ASY_u");
}

TEST(EsaradReader, SumsWithNamedOperandsAddAsTheOperatorDoes) {
  Reader r;
  ASSERT_EQ(r.Read(Model("SHELL a = " + kBox + ", b = " + kBox + ";\nSHELL u;\nu = a + nope + b;\n"
                         "REAL y = 2, x = 1 + y, z = 1 + a;")),
            0);
  // An unknown member is warned about and left out of the union.
  ASSERT_EQ(r.Value("u").size(), 2u);
  EXPECT_EQ(r.Value("x")[0].value, 3);
  EXPECT_TRUE(r.Value("z").empty());
  EXPECT_EQ(r.messages.out,
            "Error, entry nope not found\nWarning, trying to add a shell that's NULL\n"
            "Error in Add, incompatible types\n");
}

// name = name + ... appends to the list the name holds: it means what the
// same sum means with the name in parentheses (which reads the name's value
// as a copy), also when the sum refers to the name again, meets an unknown or
// numeric operand, subtracts, or breaks off at a syntax error; and it costs
// only what it adds.
TEST(EsaradReader, AppendingToANameMeansTheSumAndCostsWhatItAdds) {
  const std::string shells = "SHELL a = " + kBox + ", b = " + kBox + ", c = " + kBox + ";\n";
  const std::string cases[] = {
      "m = a;\nm = m + b + c;",
      "m = a;\nm = m + b + m + c;",
      "m = a;\nm = m + nope + b;",
      "m = a + b;\nm = m + c - a;",
      "m = a;\nm = m + b * 2;",
      "m = a;\nm = m + (c);",
      "m = a;\nm = m + b + ;\nm = m + c;",
      "SHELL u = a;\nu = u + b + c;\nm = u;",
      "REAL r = 2;\nr = r + 1;\nm = a;",
      "m = a;\nm = m;\nm = m + " + std::string(40, 'b') + ";",
  };
  const auto parenthesized = [](std::string text) {
    for (const char* name : {"m", "u", "r"}) {
      const std::string from = std::string("\n") + name + " = " + name + " +";
      const std::string to = std::string("\n") + name + " = (" + name + ") +";
      for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
        text.replace(at, from.size(), to);
    }
    return text;
  };
  for (const std::string& statements : cases) {
    SCOPED_TRACE(statements);
    const std::string text = Model(shells + statements);
    Reader appended, copied;
    appended.Read(text);
    copied.Read(parenthesized(text));
    ASSERT_NE(parenthesized(text), text);
    EXPECT_EQ(appended.result, copied.result);
    EXPECT_EQ(appended.messages.out, copied.messages.out);
    EXPECT_EQ(Names(appended.model), Names(copied.model));
    EXPECT_EQ(Ids(appended.model), Ids(copied.model));
    for (const char* name : {"m", "u", "r"}) {
      const EsaValueList got = appended.Value(name), expected = copied.Value(name);
      ASSERT_EQ(got.size(), expected.size()) << name;
      for (std::size_t k = 0; k < got.size(); ++k) {
        EXPECT_EQ(got[k].type, expected[k].type);
        EXPECT_EQ(got[k].index, expected[k].index);
        EXPECT_EQ(got[k].value, expected[k].value);
      }
    }
  }

  // A model of 2,000 shells built up one member a statement reads whole
  // within a budget of copies that one copy of its list a statement would
  // pass at once.
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "SHELL s" + std::to_string(i) + " = " + kBox + ";\n";
  text += "m = s0;\n";
  for (int i = 1; i < 2000; ++i) text += "m = m + s" + std::to_string(i) + ";\n";
  Reader whole;
  whole.limits.maxCopiedItems = 10000;
  EXPECT_EQ(whole.Read(Model(text)), 0) << whole.messages.out;
  EXPECT_EQ(whole.model.Size(), 2000u);
  Reader copies;
  copies.limits.maxCopiedItems = 10000;
  EXPECT_EQ(copies.Read(parenthesized(Model(text))), 1);
  EXPECT_NE(copies.messages.out.find("model too large: its statements copy more than 10000 "
                                     "values"),
            std::string::npos)
      << copies.messages.out;
}

TEST(EsaradReader, ModelWithoutMembersKeepsEveryPrimitive) {
  Reader r;
  ASSERT_EQ(r.Read(Model("SHELL a = " + kBox + ", b = " + kBox + ";")), 0);
  EXPECT_EQ(Names(r.model), (std::vector<std::string>{"a", "b"}));
}

TEST(EsaradReader, EachReadStartsFromEmpty) {
  Reader r;
  r.Read(Model("SHELL a = " + kBox + ", b = " + kBox + ";\nm = a + b;"));
  ASSERT_EQ(r.model.Size(), 2u);
  r.Read("BEGIN_MODEL n\nSHELL z = " + kBox + ";\nn = z;\n/*\n*/ x END_MODEL");
  EXPECT_EQ(Names(r.model), (std::vector<std::string>{"z"}));
  EXPECT_EQ(Ids(r.model), (std::vector<int>{1}));
  EXPECT_TRUE(r.Value("a").empty());
  // The second file counts its lines from 1.
  EXPECT_EQ(r.messages.out.substr(r.messages.out.rfind("line")),
            "line 5: syntax error at \"END_MODEL\", continuing ...\n");
}

TEST(EsaradReader, FilesAreReadAndUnopenableOnesLogged) {
  for (const char* name : {"panel.esa", "panel_crlf.esa"}) {
    esarad_test::RecordingMessages messages;
    CSymbolTable table(messages);
    CEsaradModel model(messages);
    EXPECT_EQ(
        ReadEsaradFile(std::string(BRENN_TEST_DATA) + "/esarad/" + name, model, table, messages), 0)
        << name;
    EXPECT_EQ(Names(model), (std::vector<std::string>{"Panel", "Plate"})) << name;
    EXPECT_EQ(messages.out, "") << name;
  }
  // The program's model reads with the program's symbol table.
  EXPECT_EQ(CEsaradModel::Global().ReadFile(std::string(BRENN_TEST_DATA) + "/esarad/panel.esa"), 0);
  EXPECT_EQ(Names(CEsaradModel::Global()), (std::vector<std::string>{"Panel", "Plate"}));
  EXPECT_TRUE(CSymbolTable::Global().IsModelName("sat"));

  esarad_test::RecordingMessages messages;
  CSymbolTable table(messages);
  CEsaradModel model(messages);
  EXPECT_EQ(ReadEsaradFile("/nonexistent/x.esa", model, table, messages), 2);
  EXPECT_EQ(messages.log, "Error opening file /nonexistent/x.esa: No such file or directory\n");
  EXPECT_EQ(model.Size(), 0u);

  // A folder is no file to read: it is named as what it is, and nothing is kept.
  const std::string folder = std::string(BRENN_TEST_DATA) + "/esarad";
  messages.log.clear();
  EXPECT_EQ(ReadEsaradFile(folder, model, table, messages), 2);
  EXPECT_EQ(messages.err, "");
  EXPECT_EQ(messages.log, "Error opening file " + folder + ": a directory, not a regular file\n");
  EXPECT_EQ(model.Size(), 0u);
}

TEST(EsaradReader, SyntaxErrorsRecoverAtTheNextStatement) {
  const struct {
    const char* text;
    int result;
    const char* out;
    const char* symbols;  // names that must have a value afterwards
  } cases[] = {
      // The erroneous token can itself begin the next statement.
      {"BEGIN_MODEL m REAL b; REAL a = 1 b = 2; REAL c = 3; END_MODEL", 0,
       "line 1: syntax error at \"b\", continuing ...\n", "a b c"},
      // Errors within three tokens of the last one are not reported again.
      {"BEGIN_MODEL m REAL a = 1 ) REAL b ] REAL c = 3; END_MODEL", 0,
       "line 1: syntax error at \")\", continuing ...\n", "a c"},
      // After three good tokens the next error is reported.
      {"BEGIN_MODEL m REAL a = 1 ); REAL b = 2; REAL c = 3 ]; REAL d = 4; END_MODEL", 0,
       "line 1: syntax error at \")\", continuing ...\n"
       "line 1: syntax error at \"]\", continuing ...\n",
       "a b d"},
      // Input ending after a recovered statement is accepted, END_MODEL or not;
      // without it, the early end is said.
      {"BEGIN_MODEL m REAL a = 1 ) REAL b = 2;", 0,
       "line 1: syntax error at \")\", continuing ...\n"
       "line 1: Error: the file ends after its last statement, without END_MODEL: it may be cut "
       "short\n",
       "b"},
      // Input ending while tokens are discarded stops the parse.
      {"BEGIN_MODEL m REAL a = 1 ) ) )", 1, "line 1: syntax error at \")\", continuing ...\n", "a"},
      {"BEGIN_MODEL m REAL a = 1;", 1,
       "line 1: Error: the file ends after its last statement, without END_MODEL: it may be cut "
       "short\n",
       "a"},
      {"BEGIN_MODEL m REAL a = 1; REAL b = [1,", 1,
       "line 1: Error: the file ends in the middle of a statement, which is not read, without "
       "END_MODEL: it may be cut short\n",
       "a"},
      // Text after END_MODEL is an error and is not read; the statements
      // before it stand.
      {"BEGIN_MODEL m REAL a = 1; END_MODEL ; REAL b = 2;", 1,
       "line 1: Error: syntax error at \";\": the text after END_MODEL is not read\n", "a"},
      // A file without statements.
      {"BEGIN_MODEL m END_MODEL", 1, "line 1: syntax error at \"END_MODEL\", continuing ...\n", ""},
      // The reserved X is no name; a missing header is an error at the first token.
      {"BEGIN_MODEL m REAL X = 1; REAL X1 = 2; END_MODEL", 0,
       "line 1: syntax error at \"X\", continuing ...\n", "X1"},
      {"REAL a = 1; END_MODEL", 0,
       "line 1: syntax error where BEGIN_MODEL and the model name begin the file at \"REAL\", "
       "continuing ...\n"
       "Warning, model name not found in symbol table, unable to purge\n",
       "a"},
      {"BEGIN_MODEL m SHELL s = SHELL_BOX(); REAL a = 1; END_MODEL", 0,
       "line 1: syntax error at \")\", continuing ...\n", "a"},
      // A NUL byte is a misplaced character, not the end of the file.
      {"BEGIN_MODEL m REAL a = 1; \x01 REAL b = 2; END_MODEL", 0,
       "line 1: syntax error at \"\x01\", continuing ...\n", "a b"},
  };
  for (const auto& c : cases) {
    Reader r;
    EXPECT_EQ(r.Read(c.text), c.result) << c.text;
    EXPECT_EQ(r.messages.out, c.out) << c.text;
    std::istringstream names(c.symbols);
    for (std::string name; names >> name;) EXPECT_FALSE(r.Value(name).empty()) << c.text << name;
  }

  Reader r;
  const char withNul[] = "BEGIN_MODEL m REAL a = 1; \0 REAL b = 2; END_MODEL";
  EXPECT_EQ(r.Read(std::string(withNul, sizeof(withNul) - 1)), 0);
  EXPECT_FALSE(r.Value("b").empty());
  EXPECT_NE(r.messages.out.find("syntax error"), std::string::npos);
}

TEST(EsaradReader, ErrorLineCountsCommentLines) {
  Reader r;
  r.Read("BEGIN_MODEL m\nREAL a = 1;\n/* one\ntwo\nthree */\nREAL b = ];\nEND_MODEL");
  EXPECT_EQ(r.messages.out, "line 6: syntax error at \"]\", continuing ...\n");
}

TEST(EsaradReader, StatementsAndNames) {
  Reader r;
  const std::string name31(31, 'n');
  ASSERT_EQ(r.Read(Model("REAL " + name31 +
                         " = 1;\nx = 1;\n"
                         "CONST INTEGER k = 3;\nCONDUCTIVE_INTERFACE ci;\n"
                         "REAL d = 5;\nDELETE d;\nPURGE_MODEL();\n"
                         "k.NBASE1 = 9;\nm : k.SENSE = 8;\n"
                         "DEFINE_CONDUCTIVE_INTERFACE(shella = \"x\", connect_type = \"NORMAL\", "
                         "start_point = [0, 0, 0]);")),
            0);
  EXPECT_EQ(r.Value(name31)[0].value, 1.0);
  // What the host has no place for is named, each item with its value.
  EXPECT_EQ(r.messages.out,
            "Error, entry x not found\n"
            "Warning, CONDUCTIVE_INTERFACE ci: the declaration is read but not imported (the host "
            "holds no conductive interfaces)\n"
            "Warning, k.NBASE1: the value 9 is read but not imported (the host holds no node "
            "numbering per shell list)\n"
            "Warning, k.SENSE: the value 8 is read but not imported (the host keeps a shell's "
            "sense in its points)\n"
            "Warning, DEFINE_CONDUCTIVE_INTERFACE: shella \"x\" is read but not imported (the "
            "host holds no conductive interfaces)\n"
            "Warning, DEFINE_CONDUCTIVE_INTERFACE: connect_type \"NORMAL\" is read but not "
            "imported (the host holds no conductive interfaces)\n"
            "Warning, DEFINE_CONDUCTIVE_INTERFACE: start_point [0, 0, 0] is read but not imported "
            "(the host holds no conductive interfaces)\n");
  // CONDUCTIVE_INTERFACE keeps the type in force; dotted assignments assign nothing.
  EXPECT_EQ(r.table.Find("ci")->type, kEsaInteger);
  EXPECT_EQ(r.Value("k")[0].value, 3.0);
  EXPECT_EQ(r.table.Find("d"), nullptr);
}

TEST(EsaradReader, LongNamesAreCutConsistently) {
  Reader r;
  const std::string longName(40, 'L');
  ASSERT_EQ(r.Read(Model("SHELL " + longName + ";\n" + longName + " = " + kBox +
                         ";\nm = " + longName + ";")),
            0);
  ASSERT_EQ(r.model.Size(), 1u);
  EXPECT_EQ(r.model.Primitives()[0].GetName(), std::string(31, 'L'));
  EXPECT_NE(r.messages.out.find("Warning, name " + longName + " cut to " + std::string(31, 'L')),
            std::string::npos);
}

TEST(EsaradReader, HostileInputStopsWithAClearError) {
  // Nesting too deep for the parser's stacks.
  Reader deep;
  EXPECT_EQ(deep.Read("BEGIN_MODEL m REAL a = " + std::string(100000, '(') + "1"), 1);
  EXPECT_NE(deep.messages.out.find("yacc stack overflow"), std::string::npos);
  Reader minus;
  EXPECT_EQ(minus.Read("BEGIN_MODEL m REAL a = " + std::string(100000, '-') + "1;"), 1);
  EXPECT_NE(minus.messages.out.find("yacc stack overflow"), std::string::npos);

  // Lists doubled line after line would exhaust memory: the copy budget stops
  // them, and the primitive limit stops copies of copies. Small limits keep the
  // test light; the mechanism is the same at the real ones.
  const auto doubling = [](const std::string& declarations) {
    std::string text = "SHELL a = " + kBox + ";\n" + declarations;
    for (int i = 0; i < 40; ++i) text += "a = a + a;\n";
    return Model(text);
  };
  Reader big;
  big.limits.maxCopiedItems = 10000;
  EXPECT_EQ(big.Read(doubling("REAL r;\n")), 1);
  EXPECT_NE(big.messages.out.find("model too large"), std::string::npos);
  EXPECT_EQ(big.model.Size(), 1u);

  Reader many;
  many.limits.maxPrimitives = 1000;
  EXPECT_EQ(many.Read(doubling("")), 1);
  EXPECT_NE(many.messages.out.find("too many primitives"), std::string::npos);

  // A model of exactly as many primitives as the bound reads whole.
  Reader exact;
  exact.limits.maxPrimitives = 2;
  EXPECT_EQ(exact.Read(Model("SHELL a = SHELL_TRIANGLE(point1 = [1, 2, 3]);\n"
                             "SHELL b = SHELL_TRIANGLE(point1 = [1, 2, 3]);")),
            0)
      << exact.messages.out;
  EXPECT_EQ(exact.model.Size(), 2u);
}

TEST(EsaradReader, ModelPrintListsPrimitivesAndParameters) {
  Reader r;
  r.Read(
      Model("SHELL a = SHELL_SCS_CYLINDER(radius = 2, nodes1 = 3);\n"
            "SHELL b = SHELL_TRIANGLE(point1 = [1, 2, 3]);"));
  std::ostringstream out;
  r.model.Print(out);
  EXPECT_EQ(out.str(),
            "----------------------------------------------\nEsarad Model\n"
            "\nPrimitive name: a\nPrimitive ID: 1\nPrimitive type: 3\nPrimitive method: 2\n"
            "\tParameter type: 2\n\tParameter offset: 19\n\tParameter value: 2\n\n"
            "\tParameter type: 1\n\tParameter offset: 0\n\tParameter value: 3\n\n\n"
            "\nPrimitive name: b\nPrimitive ID: 2\nPrimitive type: 10\nPrimitive method: 1\n"
            "\tParameter type: 3\n\tParameter offset: 28\n\tParameter value: 1, 2, 3\n\n\n"
            "----------------------------------------------\n");
}

}  // namespace
