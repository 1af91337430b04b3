// The material record and its table list, without a host.
#include <gtest/gtest.h>

#include "brenn_api/managers/materials/Material.h"
#include "brenn_api/managers/materials/MaterialTableAttributes.h"
#include "support/ExpectException.h"
#include "foundation/core/Exception.h"

namespace BrennVorn {
namespace {

using brenn_test::ExpectException;

// Lets the tests write a table as a braced list of {x, y} pairs.
MaterialTable Points(std::initializer_list<TablePoint> points) { return MaterialTable(points); }

TEST(MaterialTableAttributesTest, LookupsTakeTheFirstRecordOfAName) {
  MaterialTableAttributes tables;
  tables.Add("Conductivity", Points({{0, 1}, {100, 2}}));
  tables.Add("Specific Heat", Points({{0, 5}}));
  // A repeated name is stored as a further record, not merged or refused. Lookups by name stop at
  // record 0, so this one is reachable through its index 2.
  tables.Add("Conductivity", Points({{0, 9}}));
  EXPECT_EQ(tables.Size(), 3);
  EXPECT_EQ(tables.Find("Conductivity"), 0);
  // Names are compared with regard to case.
  EXPECT_EQ(tables.Find("conductivity"), -1);
  EXPECT_EQ(tables.GetTable("Conductivity").size(), 2u);
  EXPECT_EQ(tables.GetTable(2)[0].y, 9);
  EXPECT_EQ(tables.At(1).name, "Specific Heat");
  // An absent name and an index outside the list both raise Brenn::Invariant, so callers test with
  // Find first, which answers -1.
  EXPECT_THROW(tables.GetTable("Density"), Brenn::Invariant);
  EXPECT_THROW(tables.At(3), Brenn::Invariant);
  EXPECT_THROW(tables.GetTable(-1), Brenn::Invariant);
  tables.Clear();
  EXPECT_EQ(tables.Size(), 0);
}

TEST(MaterialTableAttributesTest, OrderComparesCountThenNameThenPoints) {
  const auto make = [](std::initializer_list<MaterialTableAttributes::Entry> entries) {
    MaterialTableAttributes tables;
    for (const auto& entry : entries) tables.Add(entry.name, entry.table);
    return tables;
  };
  struct Case {
    const char* what;
    MaterialTableAttributes first;
    MaterialTableAttributes second;
    bool less;
  };
  // In several cases a later criterion points the other way, which proves the order of comparison.
  // In "by name" the points 5, 5 exceed 0, 0, yet "a" comes first; in "by x" the first table has
  // the larger y but the smaller x.
  const Case cases[] = {
      {"fewer records first", make({{"b", {}}}), make({{"a", {}}, {"a", {}}}), true},
      {"by name", make({{"a", Points({{5, 5}})}}), make({{"b", Points({{0, 0}})}}), true},
      {"shorter table first", make({{"a", Points({{9, 9}})}}),
       make({{"a", Points({{0, 0}, {1, 1}})}}), true},
      {"by x", make({{"a", Points({{1, 9}})}}), make({{"a", Points({{2, 0}})}}), true},
      {"then by y", make({{"a", Points({{1, 1}})}}), make({{"a", Points({{1, 2}})}}), true},
      {"equal sets are not ordered", make({{"a", Points({{1, 1}})}}),
       make({{"a", Points({{1, 1}})}}), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.first < c.second, c.less) << c.what;
    // When one side is less, the reverse must be false, or the order could not be used for
    // sorting. For the equal sets the reverse would repeat the same check.
    if (c.less) {
      EXPECT_FALSE(c.second < c.first) << c.what;
    }
  }
}

TEST(MaterialRecordTest, AMaterialWithoutHostAnswersFromWhatItHolds) {
  Material material;
  material.Attribs().SetD("Density", 7.8);
  // The attribute is present but holds the unset marker, so its kind is kNotSet and not kConstant.
  material.Attribs().SetD("Emissivity", kUnsetDouble);
  Table table;
  material.Attribs().SetTable("Specific Heat", &table);
  // A table can sit in the attributes, like Specific Heat, or in the separate table list, like
  // Conductivity. GetPropertyKind looks in both and reports kTable for either.
  material.TableAttribs().Add("Conductivity", Points({{0, 50}, {100, 45}}));

  EXPECT_TRUE(material.PropExists("Density"));
  EXPECT_TRUE(material.PropExists("Conductivity"));
  EXPECT_FALSE(material.PropExists("Poisson"));
  EXPECT_FALSE(material.PropExists(nullptr));

  EXPECT_EQ(material.GetPropertyKind("Density"), Material::kConstant);
  EXPECT_EQ(material.GetPropertyKind("Emissivity"), Material::kNotSet);
  EXPECT_EQ(material.GetPropertyKind("Specific Heat"), Material::kTable);
  EXPECT_EQ(material.GetPropertyKind("Conductivity"), Material::kTable);
  EXPECT_DOUBLE_EQ(material.GetD("Density"), 7.8);
  EXPECT_EQ(material.GetTable("Conductivity").size(), 2u);

  // A name the record cannot answer is passed on to the host material, and since there is none the
  // error is about the material, not the property.
  ExpectException([&] { material.GetD("Poisson"); }, "Null material", nullptr);
  ExpectException([&] { material.GetPropertyKind("Poisson"); }, "Null material", nullptr);
  // Density is held, but as a constant, so it does not serve as a table.
  ExpectException([&] { material.GetTable("Density"); }, "Null material", nullptr);
  EXPECT_FALSE(material.IsPlyMaterial());
  EXPECT_FALSE(material.HostFlag());
  EXPECT_FALSE(material.HostPropertyTable());
}

TEST(MaterialRecordTest, ARecordBuiltWithoutHostMaterialKeepsNoId) {
  // The id 12 is dropped and stays 0 because the host material is null, while the tag 3 is kept.
  const Material material(Material::VornMaterial(), 12, 3);
  EXPECT_EQ(material.Id(), 0);
  EXPECT_EQ(material.Tag(), 3);
  EXPECT_EQ(material.Name(), "");
}

}  // namespace
}  // namespace BrennVorn
