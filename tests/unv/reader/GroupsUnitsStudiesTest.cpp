// Material orientations, groups, units, model information and studies.
#include <gtest/gtest.h>

#include "UnvTestSupport.h"

using namespace Brenn;
using UnvTest::Dataset;
using UnvTest::ReadText;

// Three datasets feed one shared table of orientations. An orientation equal to a stored one
// reuses its number, and a new one takes the next number, so vector 1 0 0 is 1, vector 0 1 0 is 2
// and the six-number orientation is 3. The order of the datasets matters, because an element keeps
// the first orientation assigned to it: element 1 stays at 1 although dataset 748 gives it
// another.
TEST(OrientationReadersTest, EqualOrientationsAreSharedAndFirstAssignmentWins) {
  UnvModel model;
  const std::string text =
      Dataset(2438, {"1 91", "s", "1 0 0", "s", "s",     // kind 3
                     "2 91", "s", "1 0 0", "s", "s",     // same vector: shared
                     "3 91", "s", "0 1 0", "s", "s",     // next id
                     "4 94", "s", "1 0 0", "s", "s"}) +  // 94 is not a two-vector descriptor
      Dataset(748, {"1 111", "0 0 1 1 0 0",              // element 1 keeps its first
                    "5 111", "0 0 1 1 0 0",              // kind 6
                    "6 94", "skip",                      // no orientation
                    "7 21", "5", "s", "s"}) +            // mask 5: bits 1 and 4
      Dataset(3067, {"8 6", "0 0 1", "1 0 0", "9 3", "0 1 0"});
  ASSERT_EQ(ReadText(text, model), 0);
  ASSERT_EQ(model.materialOrientations.size(), 3u);
  EXPECT_EQ(model.elementOrientations.at(1), 1);
  EXPECT_EQ(model.elementOrientations.at(2), 1);
  EXPECT_EQ(model.elementOrientations.at(3), 2);
  EXPECT_EQ(model.elementOrientations.at(4), 1);
  EXPECT_EQ(model.elementOrientations.at(5), 3);
  EXPECT_EQ(model.elementOrientations.at(8), 3);  // found again by dataset 3067
  // The vector 0 1 0 was stored for element 3 in dataset 2438, so dataset 3067 reuses number 2
  // rather than adding a fourth orientation.
  EXPECT_EQ(model.elementOrientations.at(9), 2);
  EXPECT_EQ(model.elementOrientations.count(6), 0u);
  EXPECT_EQ(model.materialOrientations.rbegin()->GetKind(), FemMaterialOrientation::kTwoVectors);
}

// The elements of dataset 2412 come first because dataset 2438 sets values on elements already in
// the model. For element 1 the mask 9 is 8 + 1, and the second number of its last line, 4.5,
// becomes the element value.
TEST(OrientationReadersTest, DescriptorTwentyThreeCarriesTheElementValue) {
  UnvModel model;
  const std::string text =
      Dataset(2412, {"1 23 1 1 7 2", "0 0 0", "1 2", "2 21 1 1 7 2", "0 0 0", "1 2"}) +
      Dataset(2438, {"1 23", "9", "s", "s", "0 4.5 0",  // bits 1 and 8
                     "2 21", "24", "s", "s",            // bits 8 and 16
                     "77 23", "8", "0 1 0"});           // no such element
  ASSERT_EQ(ReadText(text, model), 0);
  EXPECT_EQ(model.elements.begin()->GetElementValue(), 4.5);
  // Element 77 gets a value but was never defined: its lines are consumed and no element is
  // created for it.
  EXPECT_EQ(model.elements.size(), 2u);
}

// Each group header ends with its number of entries, and an entry is four numbers, two entries to
// a line. Group 3 therefore spreads its three entries over two lines, and a wrong count would make
// the next header be read from the wrong place. Dataset 10006 gives names without numbers, so its
// groups are numbered on from the largest id.
TEST(GroupReadersTest, GroupsGetUniqueNamesAndKinds) {
  UnvTest::LogCapture log;
  UnvModel model;
  const std::string text =
      Dataset(2477, {"1 0 0 0 0 0 0 2", "Wall", "8 1 0 0 8 2 0 0", "2 0 0 0 0 0 0 0", "Wall  ",
                     "3 0 0 0 0 0 0 3", "Wall", "7 4 0 0 8 5 0 0", "9 6 0 0", "1 0 0 0 0 0 0 0",
                     "duplicate id"}) +
      Dataset(10006, {"empty group", "0", "0", "0 0", "faces", "0", "0", "2 0", "1 2 3 4"});
  ASSERT_EQ(ReadText(text, model), 0);
  // A group whose number is taken comes after the largest number.
  ASSERT_EQ(model.groups.size(), 6u);
  std::vector<std::string> names;
  std::vector<int> kinds;
  for (const CJEXSelection& g : model.groups) {
    names.push_back(g.GetName());
    kinds.push_back(g.GetKind());
  }
  // The set is in id order. "Wall  " is trimmed before it is compared, so it clashes with "Wall"
  // and becomes "Wall_1", and the third one becomes "Wall_2". The repeated id 1 is moved to 4, one
  // after the largest id 3, and the two solver groups get 5 and 6.
  EXPECT_EQ(names, (std::vector<std::string>{"Wall", "Wall_1", "Wall_2", "duplicate id",
                                             "empty group", "faces"}));
  EXPECT_EQ(kinds, (std::vector<int>{2, 0, 5, 0, 5, 3}));
  const CJEXSelection& mixed = *std::next(model.groups.begin(), 2);
  // Entries 7 and 8 are kept in separate lists, nodes and elements of the group side by side,
  // while the entry with code 9 is dropped with the warning checked below.
  EXPECT_EQ(mixed.GetIds(1), std::vector<int>{4});
  EXPECT_EQ(mixed.GetIds(2), std::vector<int>{5});
  // The count 2 stands for two pairs, so the four numbers 1 2 3 4 become (1,2) and (3,4).
  EXPECT_EQ(std::prev(model.groups.end())->GetList(3), (IdPairList{{1, 2}, {3, 4}}));
  EXPECT_EQ(std::prev(model.groups.end())->GetId(), 6);
  EXPECT_NE(log.Text().find("Warning: Group Wall_2 contains unsupported selection types"),
            std::string::npos);
}

// Id 2147483647 is the largest int, so the solver group has no next number to take. Its dataset is
// left out, and the group read earlier stays in the model.
TEST(GroupReadersTest, SolverGroupAfterTheLargestIdIsLeftOut) {
  UnvModel model;
  EXPECT_EQ(UnvTest::FirstLeftOut(Dataset(2477, {"2147483647 0 0 0 0 0 0 0", "last"}) +
                                      Dataset(10006, {"next", "0", "0", "0 0"}),
                                  model),
            "Error reading groups");
  EXPECT_EQ(model.groups.size(), 1u);
}

// A group whose number is taken when no number is left after the largest is left
// out, named and counted; the read goes on.
TEST(GroupReadersTest, TakenNumberWithNoneLeftLeavesTheGroupOut) {
  UnvTest::LogCapture log;
  UnvModel model;
  EXPECT_EQ(ReadText(Dataset(2467, {"2147483647 0 0 0 0 0 0 0", "last", "2147483647 0 0 0 0 0 0 1",
                                    "again", "7 1 0 0"}),
                     model),
            0);
  EXPECT_EQ(model.groups.size(), 1u);
  EXPECT_TRUE(model.leftOut);
  EXPECT_NE(log.Text().find("Warning: group 2147483647 \"again\" was not imported: its number is "
                            "taken and none is left\n"),
            std::string::npos)
      << log.Text();
}

TEST(GroupReadersTest, UniqueNameGivesUpAfterNineHundredNinetyNine) {
  std::set<CJEXSelection, GroupIdLess> groups;
  groups.insert(CJEXSelection(1, 0, "G"));
  // The ids run from 2 to 1000 beside the first group's 1. They must differ, because the set is
  // ordered by id and would drop a repeated one, leaving a free suffix.
  for (int k = 1; k <= 999; ++k) groups.insert(CJEXSelection(k + 1, 0, "G_" + std::to_string(k)));
  std::string name = "G";
  UnvReader::MakeUniqueGroupName(groups, name);
  // With G and G_1 to G_999 all taken, the name comes back unchanged, so callers can't take it as
  // proof of a unique name.
  EXPECT_EQ(name, "G");
  name = "H";
  UnvReader::MakeUniqueGroupName(groups, name);
  EXPECT_EQ(name, "H");
}

// The first two numbers are length and force, from which the others are derived: mass is force /
// length and energy is force * length. The first case gives 2 / 1000 = 0.002 and 1000 * 2 = 2000,
// and the last 4 / 2 = 2 and 2 * 4 = 8. With length 0 the mass stays at 1.0 instead of being
// divided by zero. Exponents may be written with D.
TEST(UnitReadersTest, UnitsDatasets) {
  struct Case {
    std::string dataset;
    double length, mass, offset, energy;
  } cases[] = {
      {Dataset(164,
               {"         1SI: Meter (newton)           1", "  1.0D+03  2.0D+00  1.0", "  273.15"}),
       1000.0, 0.002, 0.0, 2000.0},
      {Dataset(164, {"         1SI: Meter (newton)           2", "1 1 1", "273.15"}), 1.0, 1.0,
       -273.15, 1.0},
      {Dataset(164, {"         1SI: Meter (newton)           2", "0 5 1", "-459.67"}), 0.0, 1.0,
       -459.67, 0.0},
      {Dataset(3140, {"whatever", "2 4 1 273.15"}), 2.0, 2.0, 273.15, 8.0},
  };
  for (const Case& c : cases) {
    UnvModel model;
    ASSERT_EQ(ReadText(c.dataset, model), 0) << c.dataset;
    const UnitFactors f = model.unitRecord.GetFactors();
    EXPECT_DOUBLE_EQ(f.Length(), c.length);
    EXPECT_DOUBLE_EQ(f.Mass(), c.mass);
    // In dataset 164 the number ending the description line matters: with 1 the offset is 0, with
    // 2 it is stored as negative, so both 273.15 and -459.67 end below zero. Dataset 3140 keeps
    // the sign it is given.
    EXPECT_DOUBLE_EQ(f.TemperatureOffset(), c.offset);
    EXPECT_DOUBLE_EQ(f.Energy(), c.energy);
    EXPECT_EQ(f.Time(), 1.0);
  }
  UnvModel twice;
  // The later units dataset replaces the earlier one, so the length is 2 and not 1000.
  ASSERT_EQ(ReadText(cases[0].dataset + cases[3].dataset, twice), 0);
  EXPECT_EQ(twice.unitRecord.GetFactors().Length(), 2.0);
}

TEST(UnitReadersTest, MalformedUnitsFail) {
  // In order: a description line cut short, two factors instead of three, text where the closing
  // delimiter belongs, and a 3066 number line without its fourth value.
  const std::string bad[] = {
      Dataset(164, {"         1  short", "1 1 1", "0"}),
      Dataset(164, {"         1SI: Meter (newton)           2", "1 1", "0"}),
      "    -1\n164\n         1  description of units           2\n1 1 1\n0\nnot the end\n",
      Dataset(3066, {"x", "1 1 1"}),
  };
  for (const std::string& text : bad) {
    UnvModel model;
    std::string error;
    // Bad units fail the whole read with 1 and an error text, whereas a bad study or model
    // information dataset is only left out.
    EXPECT_EQ(ReadText(text, model, &error), 1) << text;
    EXPECT_EQ(error, "Error reading units\n");
    EXPECT_EQ(model.unitRecord.GetFactors().Length(), 1.0);
  }
}

TEST(UnitReadersTest, ModelInformationAddsCoordinateSystemZeroOnce) {
  UnvModel model;
  const std::string first = Dataset(
      10504, {"", "", "", "", "", "", "1 2 3", "1 0 0", "0 1 0", "0 0 1", "", "2", "a", "b"});
  const std::string second =
      Dataset(10504, {"", "", "", "", "", "", "9 9 9", "1 0 0", "0 1 0", "0 0 1", "", "0"});
  ASSERT_EQ(ReadText(first + second, model), 0);
  // Both datasets describe coordinate system 0. The first one stays, with origin 1 2 3, and the
  // second is still read through without an error.
  ASSERT_EQ(model.coordSystems.size(), 1u);
  EXPECT_EQ(model.coordSystems.begin()->Origin(), (std::vector<double>{1, 2, 3}));
  UnvModel bad;
  // The count 0 promises no further lines, so "extra" stands where the delimiter should be and the
  // dataset is left out.
  EXPECT_EQ(UnvTest::FirstLeftOut(Dataset(10504, {"", "", "", "", "", "", "1 2 3", "1 0 0", "0 1 0",
                                                  "0 0 1", "", "0", "extra"}),
                                  bad),
            "Error reading model info");
}

// The name in the first header replaces the placeholder STUDY_SETUP of the first study only; the
// second study keeps the placeholder. After the name, a study's three flags tell whether it takes
// all entities, has a run directory and has an include file. The study with "1 0 0" takes all
// entities and so has no entity count or list, which lets the next dataset begin right after its
// text lines.
TEST(StudyReadersTest, HeadersNameStudiesAndStudiesAreNumbered) {
  UnvModel model;
  const std::string text =
      Dataset(643, {"0 2", "Hot case  ", "0 0 1 0 0 0 0", "skipped"}) +
      Dataset(3130, {"STUDY_SETUP", "0 1 1", "", "", "", "", "/run/dir  ", "inc.dat", "2", "56 1",
                     "1 3", "STUDY_SETUP", "1 0 0", "", "", "", "", "", ""}) +
      Dataset(643, {"0 1", "Ignored", "0 0 0 0 0 0 0"}) +
      Dataset(3167, {"Old", "0 1 1", "", "", "", "", "dir", "3", "1 4", "13 5", "19 6"});
  ASSERT_EQ(ReadText(text, model), 0);
  ASSERT_EQ(model.studies.size(), 3u);
  auto it = model.studies.begin();
  EXPECT_EQ(it->GetName(), "Hot case");
  EXPECT_TRUE(it->HasRunDirectory());
  EXPECT_EQ(it->GetRunDirectory(), "/run/dir");
  EXPECT_EQ(it->GetIncludeFile(), "inc.dat");
  EXPECT_EQ(it->GetEntities(), (std::vector<CJEXStudySetup::EntityRef>{{56, 1}, {1, 3}}));
  ++it;
  EXPECT_EQ(it->GetName(), "STUDY_SETUP");
  EXPECT_TRUE(it->GetAllEntities());
  ++it;
  EXPECT_EQ(it->GetId(), 3);
  EXPECT_EQ(it->GetFormat(), 2);
  EXPECT_TRUE(it->HasIncludeFile());
  EXPECT_EQ(it->GetIncludeFile(), "");
  // In dataset 3167 the entity type 1 is turned into 56, so "1 4" becomes {56, 4}. Dataset 3130
  // keeps type 1 as it is, as {1, 3} above shows.
  EXPECT_EQ(it->GetEntities(), (std::vector<CJEXStudySetup::EntityRef>{{56, 4}, {13, 5}, {19, 6}}));
  EXPECT_EQ(model.currentStudy, 3);
}

// The first case has one line too many before the delimiter, the second announces two entities and
// lists one. In both the model keeps no study, and currentStudy stays at 1.
TEST(StudyReadersTest, MalformedStudyDatasetsAreLeftOut) {
  struct Case {
    std::string text;
    const char* error;
  } cases[] = {
      {Dataset(643, {"0 2", "n", "0 0 1 0 0 0 0", "skipped", "not the delimiter"}),
       "Error reading study setup header"},
      {Dataset(3130, {"S", "0 0 0", "", "", "", "", "", "", "2", "56 1"}),
       "Error reading study setups"},
  };
  for (const Case& c : cases) {
    UnvModel model;
    EXPECT_EQ(UnvTest::FirstLeftOut(c.text, model), c.error);
    EXPECT_TRUE(model.leftOut);
    EXPECT_TRUE(model.studies.empty());
    EXPECT_EQ(model.currentStudy, 1);
  }
}
