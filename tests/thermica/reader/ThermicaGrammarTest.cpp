#include <gtest/gtest.h>

#include <string>

#include "ThermicaReadTest.h"

namespace Brenn {
namespace {

// A geometry text, and what reading it must give: the syntax-error lines
// printed, the warnings, whether the parse stopped early and the object keys.
struct RecoveryCase {
  const char* name;
  std::string text;
  std::string errors;  // the "line N: ..." lines, concatenated
  int warnings;
  bool stopped;
  const char* keys;
};

// Names the case in test listings.
void PrintTo(const RecoveryCase& c, std::ostream* os) { *os << c.name; }

std::string Head() { return "$DATA UNITS = meter SPACE = 1\n"; }
const std::string kRect = " $TSHAPE RECTANGLE P1=(0,0,0)";

class ThermicaRecovery : public ThermicaReadTest,
                         public ::testing::WithParamInterface<RecoveryCase> {};

TEST_P(ThermicaRecovery, ReportsRecoversAndCounts) {
  const RecoveryCase& c = GetParam();
  const ThermicaReadResult result = Read(c.text);
  std::string errors;
  const std::string messages = Messages();
  for (auto at = messages.find("line "); at != std::string::npos;
       at = messages.find("line ", at + 1))
    errors += messages.substr(at, messages.find('\n', at) + 1 - at);
  EXPECT_EQ(errors, c.errors);
  EXPECT_EQ(result.warnings, c.warnings);
  EXPECT_EQ(result.stopped, c.stopped);
  EXPECT_EQ(Keys(), c.keys);
  const bool success = c.warnings == 0 && !c.stopped;
  EXPECT_EQ(messages.find("Model read successfuly \n\n") != std::string::npos, success);
  if (!success) {
    EXPECT_NE(messages.find("Model read unsuccessfuly (" + std::to_string(c.warnings) +
                            ") warnings \n\n"),
              std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ThermicaRecovery,
    ::testing::Values(
        RecoveryCase{"UnitsWithoutSpace", "$DATA UNITS = mm\n<1> A" + kRect + "\n<2> B\n$END\n",
                     "line 2: syntax error at \"<\", continuing ...\n", 1, false, "1- 2- "},
        // An error after a complete parameter hands the object over first.
        RecoveryCase{"TwoErrorsAfterCompleteItems",
                     Head() + "<1> A" + kRect + "\n zz\n<2> B" + kRect + " zz\n<3> C\n$END\n",
                     "line 3: syntax error at \"zz\", continuing ...\n"
                     "line 4: syntax error at \"zz\", continuing ...\n",
                     2, false, "1- 2- 3- "},
        // An error inside an item loses its object; a second one inside the
        // next object ends an error form that had no object yet.
        RecoveryCase{"ErrorsInsideTuples",
                     Head() + "<1> A $TSHAPE RECTANGLE P1=(0,0,x)\n<2> B" + kRect +
                         " P2=(0,x)\n<3> C\n$END\n",
                     "line 2: syntax error at \"x\", continuing ...\n"
                     "line 3: syntax error at \"x\", continuing ...\n",
                     1, false, "3- "},
        // Nothing after "$END" is read: the model ends there.
        RecoveryCase{"TextAfterEnd", Head() + "<1> A\n$END\nzz yy\n",
                     "line 4: error: syntax error at \"zz\": the text after \"$END\" is not "
                     "read\n",
                     1, false, "1- "},
        RecoveryCase{"ObjectAfterEnd", Head() + "<1> A\n$END\n<2> B\n$END\n",
                     "line 4: error: syntax error at \"<\": the text after \"$END\" is not "
                     "read\n",
                     1, false, "1- "},
        RecoveryCase{"NoObject", Head() + "$END\n",
                     "line 2: syntax error at \"$END\", continuing ...\n", 1, false, ""},
        RecoveryCase{"EmptyFile", "", "line 1: syntax error at \"\", continuing ...\n", 0, true,
                     ""},
        RecoveryCase{"TruncatedObject", Head() + "<1> A" + kRect + "\n<2> B $TSHAPE DISC DIAM=",
                     "line 3: syntax error at \"\", continuing ...\n", 0, true, "1- "},
        // Fewer than three tokens accepted since the last error: the second
        // error is not reported and recovers the same way.
        RecoveryCase{"ErrorSoonAfterAnError", Head() + "<1> A $AXIS = \n<2 x <3> C\n$END\n",
                     "line 2: syntax error at \"=\", continuing ...\n", 1, false, "3- "},
        // Missing values, unknown keywords, stray characters.
        RecoveryCase{"BrokenItems",
                     Head() + "<1> A $INFO COLOUR = pink\n<2> B $TSHAPE RECTANGLE / \n" +
                         "<3> C $THERMAL THICK = (1)\n<4> D $C_PROPERTY C_MATERIAL = 5\n" +
                         "<5> E $TSHAPE SHIFT P1=POINT/Q()\n<6> F $TSHAPE FACET / f\n" +
                         "<7> G $TSHAPE MESH SIDE = up\n<8> H\n$END\n",
                     "line 2: syntax error at \"pink\", continuing ...\n"
                     "line 4: syntax error at \"<\", continuing ...\n"
                     "line 4: syntax error at \"(\", continuing ...\n"
                     "line 5: syntax error at \"5\", continuing ...\n"
                     "line 6: syntax error at \")\", continuing ...\n"
                     "line 8: syntax error at \"<\", continuing ...\n"
                     "line 8: syntax error at \"up\", continuing ...\n",
                     1, false, "8- "},
        RecoveryCase{"NulByte", Head() + "<1> A" + std::string(1, '\0') + "\n<2> B\n$END\n",
                     "line 2: syntax error at \"" + std::string(1, '\0') + "\", continuing ...\n",
                     1, false, "1- 2- "}),
    [](const ::testing::TestParamInfo<RecoveryCase>& info) { return info.param.name; });

using ThermicaGrammarTest = ThermicaReadTest;

TEST_F(ThermicaGrammarTest, MaterialsBlockAndWordsOfNames) {
  ReadBody(
      "$D_PROPERTY D_MATERIAL = m D_NAME = ../mats/alu D_COATING = c\n"
      "<1> a.b ( 2 ) / DX SIDE black box5 -1.50 : ^\n");
  EXPECT_EQ(Model().GetMaterialsFile(), "../mats/alu");
  // Every word of the name as written, keywords and numbers too.
  EXPECT_EQ(Object("1-").GetName(), "a.b ( 2 ) / DX SIDE black box5 -1.50 : ^-1-");

  ReadBody("$D_PROPERTY D_NAME =\n<1> A\n");
  EXPECT_EQ(Model().GetMaterialsFile(), "None");
}

TEST_F(ThermicaGrammarTest, LongListsDoNotDeepenTheDescent) {
  std::string body = "<1>";
  for (int i = 0; i < 100000; ++i) body += " w";
  body += "\n$TSHAPE";
  for (int i = 0; i < 100000; ++i) body += " POINT/p 1";
  body += " RECTANGLE P1=p\n$AXIS";
  for (int i = 0; i < 100000; ++i) body += " TRAX=1";
  const ThermicaReadResult result = ReadBody(body);
  // The point defined again is named, once.
  EXPECT_EQ(result.warnings, 1);
  EXPECT_EQ(Object("1-").GetTranslations().size(), 100000u);
  EXPECT_EQ(Object("1-").GetShapeParameters().at("P1"), "1 0 0 ");
}

}  // namespace
}  // namespace Brenn
