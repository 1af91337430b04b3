/*
 * Checks the read side of `Attributes`, where a value is fetched by record index or by name and
 * the stored slot is handed back without a test of the record's type. Indices follow the order in
 * which names were first set, so the setter calls at the top of a test decide what the index reads
 * below them see. Bad indices and unknown names throw with a message specific to the read.
 * Searches by component name instead walk the records and stop at the first fitting one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "brenn_api/access/attributes/Attributes.h"
#include "support/ExpectException.h"

namespace {

using brenn_test::ExpectException;
using BrennVorn::Attributes;
using BrennVorn::Table;
namespace Type = BrennVorn::AttributeType;

TEST(AttributesRead, BadIndexMessages) {
  Attributes a;
  a.SetI("only", 1);
  std::vector<double> list;
  // Each closure performs one read and drops the result, so a single loop can drive reads with
  // different return types.
  const std::vector<std::pair<std::function<void(int)>, const char*>> reads = {
      {[&](int i) { a[i]; }, "Invalid attribute index for operator[]"},
      {[&](int i) { a.Type(i); }, "Invalid attribute index"},
      {[&](int i) { a.IntegerAt(i); }, "Invalid attribute index for integer"},
      {[&](int i) { a.DoubleAt(i); }, "Invalid attribute index for double"},
      {[&](int i) { a.StringAt(i); }, "Invalid attribute index for string"},
      {[&](int i) { a.VectorAt(i); }, "Invalid attribute index for vector"},
      {[&](int i) { a.IntVectorAt(i); }, "Invalid attribute index for integer vector"},
      {[&](int i) { a.DateTimeAt(i); }, "Invalid attribute index for date time"},
      {[&](int i) { a.TableAt(i); }, "Invalid attribute index for table"},
      {[&](int i) { a.TableAt(i, list); }, "Invalid attribute index for table"},
      {[&](int i) { a.RowColTableAt(i); }, "Invalid attribute index for RowColTable"},
      {[&](int i) { a.SectionRefAt(i); }, "Invalid attribute index for SectionValue"},
      {[&](int i) { a.SectionOrientationAt(i); }, "Invalid attribute index for SectionOrientation"},
      {[&](int i) { a.SectionOffsetAt(i); }, "Invalid attribute index for SectionOffset"},
  };
  for (const auto& entry : reads) {
    const auto& read = entry.first;
    const char* const message = entry.second;
    ExpectException([&] { read(-1); }, message, nullptr);
    // `Size()` is 1 here, the first index past the end; together with -1 it covers both bounds.
    ExpectException([&] { read(a.Size()); }, message, nullptr);
    // Record 0 is an integer, yet each typed read must accept it: only the index is checked, not
    // the type.
    EXPECT_NO_THROW(read(0)) << message;
  }
}

TEST(AttributesRead, MissingNameMessagesCarryTheName) {
  Attributes a;
  a.SetI("Mass", 1);
  std::vector<double> list;
  // The expected texts are not uniform: some say "Unknow", others "Unknown", and the two
  // `GetTable` forms differ. They are compared as written, so a change of wording in `Attributes`
  // has to be repeated here.
  const std::vector<std::pair<std::function<void(const char*)>, const char*>> reads = {
      {[&](const char* n) { a.TypeOf(n); }, "Unknow attribute name"},
      {[&](const char* n) { a.GetInteger(n); }, "Unknow attribute for integer"},
      {[&](const char* n) { a.GetDouble(n); }, "Unknow attribute for double"},
      {[&](const char* n) { a.GetString(n); }, "Unknow attribute for string"},
      {[&](const char* n) { a.GetVector(n); }, "Unknow attribute for vector"},
      {[&](const char* n) { a.GetIntVector(n); }, "Unknow attribute for integer vector"},
      {[&](const char* n) { a.GetDateTime(n); }, "Unknow attribute for date time"},
      {[&](const char* n) { a.GetTable(n); }, "Unknow attribute for table"},
      {[&](const char* n) { a.GetTable(n, list); }, "Unknown attribute for table"},
      {[&](const char* n) { a.GetScaleFactors(n); }, "Unknown attribute for table"},
      {[&](const char* n) { a.GetRowColTable(n); }, "Unknown attribute for RowColTable"},
      {[&](const char* n) { a.GetSectionRef(n); }, "Unknown attribute for SectionValue"},
      {[&](const char* n) { a.GetSectionOrientation(n); },
       "Unknown attribute for SectionOrientation"},
      {[&](const char* n) { a.GetSectionOffset(n); }, "Unknown attribute for SectionOffset"},
      {[&](const char* n) { a.GetMS(n); }, "No property with this name"},
      // The thin forms report through the read they stand for.
      {[&](const char* n) { a.GetB(n); }, "Unknow attribute for integer"},
      {[&](const char* n) { a.GetD(n); }, "Unknow attribute for double"},
      {[&](const char* n) { a.GetA(n); }, "Unknow attribute for vector"},
      {[&](const char* n) { a.GetIA(n); }, "Unknow attribute for integer vector"},
  };
  for (const auto& entry : reads) {
    const auto& read = entry.first;
    const char* const message = entry.second;
    // "mass" differs from the stored "Mass" in case alone, so this also shows that the lookup is
    // case sensitive.
    ExpectException([&] { read("mass"); }, message, "mass");
    // A null name is treated as an unknown one and reported as empty text.
    ExpectException([&] { read(nullptr); }, message, "");
  }
}

TEST(AttributesRead, IntegerReadsAnswerTheFlagOfABoolean) {
  Attributes a;
  a.SetI("On", 7);
  // The record now holds 7 in its integer slot and true in its flag. Being a boolean, it answers 1
  // from the flag and not the leftover 7.
  a.SetB("On", true);
  EXPECT_EQ(a.IntegerAt(0), 1);
  EXPECT_EQ(a.GetInteger("On"), 1);
  EXPECT_EQ(a.GetI("On"), 1);
  EXPECT_TRUE(a.GetB("On"));
  a.SetB("On", false);
  EXPECT_EQ(a.IntegerAt(0), 0);
  EXPECT_FALSE(a.GetB("On"));
  // Other types answer their integer slot.
  a.SetCsysId("Csys", 4, false);
  // The flag was set false, but an id record answers its integer slot: `GetCS` gives 4, and `GetB`
  // is true because 4 is not zero.
  EXPECT_EQ(a.GetCS("Csys"), 4);
  EXPECT_TRUE(a.GetB("Csys"));
}

TEST(AttributesRead, ReadsReturnTheirSlotWhateverTheType) {
  Attributes a;
  a.SetI("n", 3);
  // `SetI` filled the integer slot only, so the other reads return their empty defaults: no text,
  // 0.0, no values and a null table.
  EXPECT_EQ(a.StringAt(0), "");
  EXPECT_EQ(a.DoubleAt(0), 0.0);
  EXPECT_TRUE(a.VectorAt(0).empty());
  EXPECT_EQ(a.TableAt(0), nullptr);

  a.SetVectorField("Velocity", {3, 4, 0}, {"vx", "vy", "vz"});
  // The double slot of a vector field holds the magnitude: the root of 9 + 16 + 0 is 5.
  EXPECT_EQ(a.GetDouble("Velocity"), 5.0);
  EXPECT_EQ(a.GetVector("Velocity"), (std::vector<double>{3, 4, 0}));
}

TEST(AttributesRead, ThinFormsReturnCopies) {
  Attributes a;
  a.SetS("Title", "Plate");
  a.SetVector("Axis", {0, 0, 0, 1, 0, 0}, 0);
  a.SetIA("Ids", {4, 5});
  a.SetMS("Lines", {"ab", "cd"});
  std::string s = a.GetS("Title");
  // Changing the returned text must not reach the record, which the next line reads again.
  s += "x";
  EXPECT_EQ(a.GetString("Title"), "Plate");
  EXPECT_EQ(a.GetA("Axis").size(), 6u);
  EXPECT_EQ(a.GetDA("Axis"), a.GetV("Axis"));
  std::vector<double> v;
  a.GetV("Axis", v);
  // "Axis" was the second name set, hence index 1.
  EXPECT_EQ(v, a.VectorAt(1));
  EXPECT_EQ(a.GetIA("Ids"), (std::vector<int>{4, 5}));
  EXPECT_EQ(a.GetMS("Lines"), (std::vector<std::string>{"ab", "cd"}));
}

TEST(AttributesRead, CompoundValuesByIndexAndByName) {
  BrennVorn::DateTime when;
  when.Set(2009, 3, 7, 14, 5, 9, 42);
  BrennVorn::SectionOrientationValue orientation;
  orientation.SetReference(3);
  BrennVorn::SectionOffsetValue offset;
  offset.SetForeOffset({1, 2, 3});
  BrennVorn::SectionRefValue ref;
  ref.SetForeSectionId(8);
  Attributes a;
  // The order of these five setters fixes the indices used below: When 0, Section 1, Orientation
  // 2, Offset 3, Grid 4.
  a.SetDateTime("When", when);
  a.SetSectionRef("Section", ref);
  a.SetSectionOrientation("Orientation", orientation);
  a.SetSectionOffset("Offset", offset);
  a.SetRowColTable("Grid", BrennVorn::RowColTable());
  EXPECT_EQ(a.TypeOf("When"), Type::kDateTime);
  EXPECT_EQ(a.DateTimeAt(0), when);
  EXPECT_EQ(a.GetDateTime("When"), when);
  EXPECT_EQ(a.SectionRefAt(1).ForeSectionId(), 8);
  EXPECT_EQ(a.GetSectionRef("Section").ForeSectionId(), 8);
  EXPECT_EQ(a.SectionOrientationAt(2).Reference(), 3);
  EXPECT_EQ(a.GetSectionOrientation("Orientation").Reference(), 3);
  EXPECT_EQ(a.SectionOffsetAt(3).ForeOffset(), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(a.GetSectionOffset("Offset").ForeOffset(), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(a.TypeOf("Grid"), Type::kRowColTable);
  // A default `RowColTable` is not valid, and storing it does not make it so; the read still
  // succeeds, as validity is a matter of the value.
  EXPECT_FALSE(a.GetRowColTable("Grid").IsValid());
  EXPECT_FALSE(a.RowColTableAt(4).IsValid());
}

TEST(AttributesRead, TableWithScaleFactorList) {
  const Table t("Flux", {}, {}, {}, {}, 1);
  Attributes a;
  a.SetTable("Plain", &t);
  a.SetTable("Scaled", &t, {2.0, 3.0});
  // Starts with a stray value so that a read which leaves the list alone, instead of emptying it
  // for a table without factors, is noticed.
  std::vector<double> list = {9.0};
  // The same address comes back: the record refers to the caller's table and does not copy it, so
  // `t` has to outlive the set.
  EXPECT_EQ(a.TableAt(0, list), &t);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(a.GetTable("Scaled", list), &t);
  EXPECT_EQ(list, (std::vector<double>{2.0, 3.0}));
  EXPECT_EQ(a.GetScaleFactors("Plain"), std::vector<double>());
  EXPECT_EQ(a.GetTable("Plain"), &t);
}

TEST(AttributesRead, ComponentScale) {
  const Table t("Flux", {}, {}, {}, {}, 1);
  Attributes a;
  // With no record at all the neutral factor 1.0 is returned, so a caller can multiply without
  // asking first.
  EXPECT_EQ(a.ComponentScale("x"), 1.0);
  a.SetVectorField("Field", {1, 2, 3}, {"x", "y", "z"});  // not a table
  a.SetTable("Scaled", &t, {2.0, 3.0, 4.0}, {"x", "y", "z"});
  a.SetTable("Later", &t, {5.0, 6.0, 7.0}, {"z", "y", "x"});
  // "y" is second in both tables, with 3.0 in "Scaled" and 6.0 in "Later"; the earlier record
  // wins. "Field" comes before both but is passed over, otherwise the answer would be 2.0.
  EXPECT_EQ(a.ComponentScale("y"), 3.0);
  // "z" is third in "Scaled", giving 4.0, and first in "Later", which would give 5.0.
  EXPECT_EQ(a.TableScaleFactor("z"), 4.0);
  EXPECT_EQ(a.ComponentScale("w"), 1.0);
  EXPECT_EQ(a.ComponentScale(nullptr), 1.0);
}

TEST(AttributesRead, VectorFieldComponentTakesTheEarlierRecord) {
  Attributes a;
  a.SetTable("Scaled", nullptr, {2.0, 3.0, 4.0}, {"vx", "vy", "vz"});  // not a vector field
  a.SetVectorField("First", {1, 2, 3}, {"vx", "vy", "vz"});
  a.SetVectorField("Second", {7, 8, 9}, {"vz", "vy", "vx"});
  // The table record would give 2.0 and "Second" 9.0; the first record that is a vector field
  // decides, so 1.0 is right.
  EXPECT_EQ(a.VectorFieldComponent("vx"), 1.0);
  EXPECT_EQ(a.GetVectorFieldComponent("vz"), 3.0);
  // Unlike `ComponentScale`, this search has no neutral answer: a name that matches no component,
  // here only by case, throws.
  ExpectException([&] { a.VectorFieldComponent("VX"); },
                  "Invalid attribute name for vector field double", nullptr);
}

}  // namespace
