/*
 * Reads geometry from short texts and from files, and checks the primitives, ids, names,
 * placements and messages that result. A record runs from its header to the next one; assemblies
 * stay open until an end line and hand their units and placement to the primitives inside them.
 * Broken, unsupported or unevaluable records are dropped and reported while the rest is kept, but
 * nesting that is too deep refuses the whole input. Log captures are created before reading,
 * because messages are written during it. Assembly ids run on from one model to the next, so tests
 * compare them with each other instead of expecting fixed numbers.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "TssCapture.h"
#include "tss/reader/TssModel.h"

namespace {

using Brenn::kTssBox;
using Brenn::PlacementStep;
using Brenn::tssModel;
using Brenn::tssPrimitive;

const std::string kData = std::string(BRENN_TEST_DATA) + "/tss/";

// Gives back the reader's code, 0 for success or 2 for assemblies nested too deeply. Many tests
// ignore it and look at the model instead.
int Read(tssModel& model, const std::string& text) {
  std::istringstream in(text);
  return model.ReadGeometry(in);
}

// Keeps the order of the list, so a comparison checks the order of the records as well as their
// names.
std::vector<std::string> Names(const std::vector<tssPrimitive>& list) {
  std::vector<std::string> names;
  for (const tssPrimitive& p : list) names.push_back(p.GetName());
  return names;
}

TEST(TssGeometryTest, ReadsNestedAssembliesDefinitionsAndCrLfFile) {
  LogCapture log;
  StdoutCapture out;
  tssModel model;
  ASSERT_EQ(model.ReadGeometryFile((kData + "geometry_crlf.tss").c_str()), 0);
  const std::vector<tssPrimitive>& boxes = model.Primitives(kTssBox);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(model.PrimitiveCount(), 2u);

  const tssPrimitive& inside = boxes[0];
  EXPECT_EQ(inside.GetId(), 1);
  EXPECT_STREQ(inside.GetName(), "b1");
  EXPECT_EQ(inside.GetParams(), (std::vector<double>{6, 1, 2, 3}));
  EXPECT_EQ(inside.GetMaterial(), "al");
  EXPECT_EQ(inside.GetOpticsName(0), "white");
  EXPECT_EQ(inside.GetOpticsName(1), "black");
  EXPECT_EQ(inside.GetActive(), Brenn::kActiveOut);
  EXPECT_EQ(inside.GetSides(), Brenn::kSidesSingle);
  EXPECT_DOUBLE_EQ(inside.GetThickness(), 0.001);
  EXPECT_EQ(inside.GetAssemblyName(), "inner");
  const std::vector<PlacementStep> moves = inside.GetAssemblyTranslations();
  const std::vector<PlacementStep> turns = inside.GetAssemblyRotations();
  // Each enclosing assembly adds three translation steps and three rotation steps, outermost
  // first. With two levels, indices 0 to 2 belong to outer and 3 to 5 to inner.
  ASSERT_EQ(moves.size(), 6u);
  ASSERT_EQ(turns.size(), 6u);
  // outer: 2 feet; inner has no units of its own, so its tx is in outer's feet.
  EXPECT_DOUBLE_EQ(moves[0].value, 0.6096);
  EXPECT_EQ(moves[0].level, 1);
  // One foot, 1 * 0.3048, since inner takes over the unit of outer.
  EXPECT_DOUBLE_EQ(moves[3].value, 0.3048);
  EXPECT_EQ(moves[3].level, 2);
  EXPECT_EQ(turns[5].axis, 3);
  EXPECT_EQ(turns[5].value, 90.0);
  EXPECT_EQ(turns[5].level, 2);

  const tssPrimitive& outside = boxes[1];
  EXPECT_EQ(outside.GetId(), 2);
  // The name b1 is taken by the box inside the assembly, so this one gets its own id, 2, as a
  // suffix.
  EXPECT_STREQ(outside.GetName(), "b1_2");
  // -1 stands for no assembly; the box comes after both have been closed.
  EXPECT_EQ(outside.GetAssemblyId(), -1);
  EXPECT_TRUE(outside.GetAssemblyTranslations().empty());
  EXPECT_EQ(outside.GetParams(), (std::vector<double>{6, 1, 1, 1}));  // w = 2 * r0
  EXPECT_EQ(outside.GetNbeta(), 2);
  EXPECT_EQ(model.OpenAssemblies(), 0u);

  EXPECT_EQ(out.Text(), "");
  // The file also holds something the reader reports as an error, yet the read returns 0 and both
  // boxes are kept.
  EXPECT_NE(log.Text().find("Error: "), std::string::npos);
}

TEST(TssGeometryTest, AssemblyIdsContinueAcrossModels) {
  const std::string text = "assembly a\ntx=1\nbox b\nparam=1\nend\n";
  tssModel first;
  Read(first, text);
  tssModel second;
  Read(second, text);
  // The second model goes on counting where the first stopped. Only the difference is fixed,
  // because tests that ran earlier in the process have used up ids too.
  EXPECT_EQ(second.Primitives(kTssBox)[0].GetAssemblyId(),
            first.Primitives(kTssBox)[0].GetAssemblyId() + 1);
}

TEST(TssGeometryTest, MissingFileIsLogged) {
  LogCapture log;
  tssModel model;
  const std::string path = kData + "no such file.tss";
  EXPECT_EQ(model.ReadGeometryFile(path.c_str()), 1);
  EXPECT_EQ(log.Text(), "Error opening file " + path + ": No such file or directory\n");
}

// Ids are shared by all kinds of primitive, so the box gets 1 and the sphere 2. Repeated param
// lines add to the list, and an end line with no assembly open does no harm.
TEST(TssGeometryTest, RecordsAndIds) {
  tssModel model;
  Read(model,
       "ignored preamble line\n"
       "box a\nparam=1\nactive=in\n"
       "sphere s\nparam=2\nparam=3\n"
       "end\n");
  ASSERT_EQ(model.Primitives(kTssBox).size(), 1u);
  ASSERT_EQ(model.Primitives(Brenn::kTssSphere).size(), 1u);
  EXPECT_EQ(model.Primitives(kTssBox)[0].GetId(), 1);
  EXPECT_EQ(model.Primitives(Brenn::kTssSphere)[0].GetId(), 2);
  EXPECT_EQ(model.Primitives(Brenn::kTssSphere)[0].GetParams(), (std::vector<double>{2, 3}));
  EXPECT_TRUE(model.Primitives(Brenn::kTssAssembly).empty());
}

// No header follows the last record, so the end of the input has to store it, with or without a
// final newline or body lines.
TEST(TssGeometryTest, LastRecordIsKeptWhateverItsSize) {
  for (const char* text : {"box a\nparam=1\n", "box a\nparam=1", "box a\n"}) {
    tssModel model;
    Read(model, text);
    EXPECT_EQ(model.Primitives(kTssBox).size(), 1u) << text;
  }
}

TEST(TssGeometryTest, NamesAreMadeUnique) {
  LogCapture log;
  tssModel model;
  Read(model,
       "arc a1\nparam=1\n"
       "box a1\nparam=1\n"
       "BOX b1\nbox b1\nbox B1\nparam=1\n"
       "box \"q#b\"\nparam=1\n");
  // The suffix is the id of the renamed record: b1_3 is the third box. The arc is not supported
  // and uses no id, but its name a1 still counts as taken. Names differ by case, so B1 stays as it
  // is, and text from # on is cut even inside quotes, leaving q.
  EXPECT_EQ(Names(model.Primitives(kTssBox)),
            (std::vector<std::string>{"a1_1", "b1", "b1_3", "B1", "q"}));
  EXPECT_EQ(model.Primitives(kTssBox)[0].GetId(), 1);
  // Primitives whose names change say so.
  EXPECT_EQ(log.Text(),
            " Warning: primitive a1 is currently not supported\n"
            "Warning: the name \"a1\" is given to an earlier record; this one is imported as "
            "\"a1_1\"\n"
            "Warning: the name \"b1\" is given to an earlier record; this one is imported as "
            "\"b1_3\"\n");
}

TEST(TssGeometryTest, HeaderWordsAndDefinitions) {
  ReaderLog out;
  tssModel model;
  Read(model,
       "box\tx\nparam=5\n"  // a tab does not end the keyword: a broken header
       "*define/global v=3\n"
       "box a\nparam=v\n"
       "*define/global u=4\n"  // inside a record: a body line, defines nothing
       "box\tb\n"
       "tx=7\n"  // the broken record's line: box a does not move
       "box c\nparam=u\n");
  const std::vector<tssPrimitive>& boxes = model.Primitives(kTssBox);
  // Box c's value does not evaluate: it is left out.
  ASSERT_EQ(boxes.size(), 1u);
  // The 3 comes from v, defined between records before box a is read.
  EXPECT_EQ(boxes[0].GetParams(), (std::vector<double>{3}));
  EXPECT_EQ(boxes[0].GetTranslations()[0].value, 0.0);
  // The three dropped records are x and b, whose headers are broken, and c, whose value uses the
  // undefined u.
  EXPECT_EQ(model.Dropped(), 3);
  // The body lines that match no keyword and the broken records are named.
  EXPECT_EQ(out.Text(),
            "Error: record \"box x\" is not read: a tab, not a blank, follows its keyword\n"
            "Warning: \"param=5\" stands before the first record and is no *define/global "
            "line; it is not read\n"
            "Error: \"*define/global u=4\" matches no keyword and is not read\n"
            "Error: record \"box b\" is not read: a tab, not a blank, follows its keyword; its "
            "lines up to the next record are skipped\n"
            " Error: Unknown variable in the value \"u\" at \"u\"\n"
            "Error: primitive \"c\" is not imported: a value of it does not evaluate (named "
            "above)\n");
}

TEST(TssGeometryTest, UnsupportedRecordsAreProcessedAndDropped) {
  ReaderLog out;
  tssModel model;
  // The wedge's lines are still processed, so its point with two values instead of three is
  // reported before the record is dropped. It uses no id, and box b gets 1.
  Read(model, "wedge w\np1=1,2\nbox b\nparam=1\n");
  EXPECT_EQ(model.PrimitiveCount(), 1u);
  EXPECT_EQ(model.Primitives(kTssBox)[0].GetId(), 1);
  EXPECT_EQ(out.Text(),
            " Warning: primitive w is currently not supported\n"
            " TSSx warning: bad point specification\n");
  EXPECT_EQ(model.Dropped(), 1);
}

TEST(TssGeometryTest, EndRecordsCloseAssemblies) {
  tssModel model;
  // Spare end lines, before or after the assembly, are ignored. The cm of the closed assembly no
  // longer applies, so tx stays 3.0 and does not become 0.03.
  Read(model, "end\nassembly a\nunits=cm\nend\nend\nbox b\ntx=3\n");
  const tssPrimitive& b = model.Primitives(kTssBox)[0];
  EXPECT_EQ(b.GetAssemblyId(), -1);
  EXPECT_EQ(b.GetTranslations()[0].value, 3.0);
  EXPECT_EQ(model.OpenAssemblies(), 0u);
}

TEST(TssGeometryTest, AssemblyRotationNeedsSlotDigitAndAxis) {
  ReaderLog out;
  tssModel model;
  // The digit picks the slot and the letter the axis: rot2=y fills index 1 with axis 2. The letter
  // q is no axis, so slot 1 keeps axis 0 and one warning is logged.
  Read(model, "assembly a\nrot1=q,5\nrot2=y,\"45\"\nbox b\nparam=1\nend\n");
  const std::vector<PlacementStep> turns = model.Primitives(kTssBox)[0].GetAssemblyRotations();
  EXPECT_EQ(turns[0].axis, 0);
  EXPECT_EQ(turns[1].axis, 2);
  EXPECT_EQ(turns[1].value, 45.0);
  EXPECT_EQ(out.Text(), " Warning: wrong coordinate system specification.\n");
}

TEST(TssGeometryTest, TooDeepNestingRefusesTheFile) {
  std::string text;
  // The <= makes one assembly more than the limit.
  for (std::size_t i = 0; i <= tssModel::kMaxAssemblyDepth; ++i) text += "assembly a\n";
  text += "box b\nparam=1\n";
  tssModel model;
  EXPECT_EQ(Read(model, "box first\nparam=1\n" + text), 2);
  // The refusal also discards box first, which was complete before the nesting went too deep.
  EXPECT_EQ(model.PrimitiveCount(), 0u);

  LogCapture log;
  const std::string path = ::testing::TempDir() + "tss_too_deep.tss";
  // The temporary stream closes at the end of this statement, so the whole text is on disk before
  // the model opens the file.
  std::ofstream(path, std::ios::binary) << text;
  tssModel fromFile;
  EXPECT_EQ(fromFile.ReadGeometryFile(path.c_str()), 2);
  EXPECT_EQ(log.Text(),
            "Error reading file " + path + ": assemblies nested deeper than 100 levels\n");
  std::remove(path.c_str());

  std::string deepest;
  for (std::size_t i = 0; i < tssModel::kMaxAssemblyDepth; ++i) deepest += "assembly a\n";
  tssModel fits;
  // Exactly the limit is accepted, even with the assemblies still open at the end of the input.
  // The box then carries three translation steps for each level.
  EXPECT_EQ(Read(fits, deepest + "box b\nparam=1\n"), 0);
  EXPECT_EQ(fits.Primitives(kTssBox)[0].GetAssemblyTranslations().size(),
            3 * tssModel::kMaxAssemblyDepth);
}

}  // namespace
