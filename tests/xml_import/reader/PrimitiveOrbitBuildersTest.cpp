// Radiation primitives and orbits of a solution document: the primitive shapes
// with their placement transform and surface data, and the orbit with its
// angles, fluxes, references and angular positions list.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/units/UnitSelector.h"
#include "tests/xml_import/reader/ConvertFixture.h"

namespace {

using BrennVorn::CoordSysRecord;
using BrennVorn::PrimitiveRecord;
using BrennVorn::PropertyBag;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// 90 degrees in radians. The other expected angles are multiples of it: 45 degrees is half, 180
// twice and 360 four times this value.
constexpr double kHalfPi = 1.5707963267948966;

// Helpers that write primitives as XML and look up the records read from them.
class PrimitiveBuildersTest : public XmlConvertTest {
 protected:
  // The uname is "P" followed by the uid, so a name or log message in the checks leads back to the
  // primitive that was written.
  static std::string Primitive(const std::string& type, const std::string& body,
                               const std::string& uid = "9") {
    return "<Primitive uid=\"" + uid + "\" uname=\"P" + uid + "\" type=\"" + type + "\">" + body +
           "</Primitive>";
  }
  static std::string List(const std::string& primitives) {
    return "<PrimitiveList>" + primitives + "</PrimitiveList>";
  }
  // Takes the id the reader assigned, not the uid in the XML. The probe record has an empty name,
  // so the search relies on the id alone to find the element.
  const PrimitiveRecord& WithId(int id) const {
    const auto found = model.primitives.find(PrimitiveRecord(id, ""));
    EXPECT_NE(found, model.primitives.end());
    return *found;
  }
  // Gives an empty vector when the point is not stored, which lets a test check for absence with
  // empty(). A stored array must also carry the point kind.
  static std::vector<double> Point(const PropertyBag& bag, const char* name) {
    const auto found = bag.DoubleArrays().find(name);
    if (found == bag.DoubleArrays().end()) return {};
    EXPECT_EQ(PropertyBag::kPoint, found->second.kind);
    return found->second.values;
  }
};

// Ids follow the document order; a shape reads its own properties and the
// common ones, in radians for angles, and nothing of the primitive before it.
TEST_F(PrimitiveBuildersTest, ShapesReadTheirPropertiesInDocumentOrder) {
  // The first primitive's type is unknown: it is dropped and counted.
  ASSERT_EQ(
      0,
      Read(Document(List(
          Primitive("Torus Primitive", Prop("Max X", "7") + Prop("Height", "8"), "40") +
          Primitive("Box Primitive",
                    Prop("Min X", "-1") + Prop("N3", "4") + Prop("Point 1", "1 2 3") +
                        Prop("N1", "2") + Prop("material", "5") +
                        Prop("top optical properties", "6") + Prop("radiation type", "3") +
                        Prop("Shell Property", "2"),
                    "30") +
          Primitive("Cylinder Primitive",
                    Prop("Max Angle", "90") + Prop("Min Angle", "0") + Prop("Radius", "0.5") +
                        Prop("enable g cut", "1"),
                    "1") +
          Primitive("Polygon Primitive", Prop("Point 3", "0 0 1") + Prop("Point 4", "1 1 1"), "2") +
          Primitive("box Primitive", Prop("Max X", "1"), "3")))));
  // Five primitives go in and three remain: the torus is unknown, and "box Primitive" fails
  // because the type name is matched with its case.
  ASSERT_EQ(3u, model.primitives.size());
  EXPECT_THAT(log, HasSubstr("primitive \"P40\" has unknown type \"Torus Primitive\""));
  EXPECT_THAT(log, HasSubstr("primitive \"P3\" has unknown type \"box Primitive\""));

  // The dropped torus uses up no id, so the box written with uid 30 is number 1, the cylinder 2
  // and the polygon 3.
  const PrimitiveRecord& box = WithId(1);
  EXPECT_EQ("P30", box.GetName());
  EXPECT_EQ(1, box.GetType());
  EXPECT_EQ(-1.0, box.Properties().Doubles().at("Min X"));
  // "Max X" and "Height" were written only on the torus before the box, so finding them here would
  // mean that its values leaked.
  EXPECT_EQ(0u, box.Properties().Doubles().count("Max X"));
  EXPECT_EQ(0u, box.Properties().Doubles().count("Height"));
  EXPECT_EQ(4, box.Properties().Ints().at("N3"));
  EXPECT_EQ(2, box.Properties().Ints().at("N1"));
  EXPECT_THAT(Point(box.Properties(), "Point 1"), ElementsAre(1, 2, 3));
  // Material, optical and shell data go to the second bag, apart from the geometry in the first.
  const PropertyBag& surface = box.Properties2();
  // The written 5 becomes the id of the reference, and the kind says what sort of object that id
  // belongs to.
  EXPECT_EQ((PropertyBag::Reference{5, PropertyBag::kMaterialRef}),
            surface.References().at("material"));
  // The document defines no optical property 6: the reference is kept as none.
  EXPECT_EQ((PropertyBag::Reference{6, PropertyBag::kNoRef}),
            surface.References().at("top optical properties"));
  EXPECT_EQ(3, surface.Ints().at("radiation type"));
  EXPECT_EQ(2, surface.Ints().at("Shell Property"));

  const PrimitiveRecord& cylinder = WithId(2);
  EXPECT_EQ(3, cylinder.GetType());
  // The degrees in the document are converted on reading: 90 becomes half of pi, compared exactly.
  EXPECT_EQ(kHalfPi, cylinder.Properties().Doubles().at("Max Angle"));
  EXPECT_EQ(0.0, cylinder.Properties().Doubles().at("Min Angle"));
  EXPECT_EQ(0.5, cylinder.Properties().Doubles().at("Radius"));
  EXPECT_TRUE(cylinder.Properties().Bools().at("enable g cut"));

  const PrimitiveRecord& polygon = WithId(3);
  EXPECT_EQ(12, polygon.GetType());
  EXPECT_THAT(Point(polygon.Properties(), "Point 3"), ElementsAre(0, 0, 1));
  // The polygon takes "Point 3" but not "Point 4"; the helper shows the missing point as an empty
  // vector.
  EXPECT_TRUE(Point(polygon.Properties(), "Point 4").empty());
}

// The transform places every point; with "input by" 1 a transform other than
// the identity also becomes the primitive's coordinate system.
TEST_F(PrimitiveBuildersTest, TransformPlacesPointsAndMayGiveACoordinateSystem) {
  // A quarter turn about z, then a shift by (10, 20, 30).
  const std::string turn = Prop("Transform", "0 -1 0 1 0 0 0 0 1 10 20 30");
  // The twelve numbers are a 3 by 3 rotation written row by row, followed by the shift. Here the
  // rows are the unit axes and the shift is zero, so points stay where they are.
  const std::string identity = Prop("Transform", "1 0 0 0 1 0 0 0 1 0 0 0");
  const std::string point = Prop("Point 1", "1 0 0");
  ASSERT_EQ(0, Read(Document(List(
                   Primitive("Triangle Primitive", Prop("input by", "1") + turn + point, "1") +
                   Primitive("Triangle Primitive", Prop("input by", "0") + turn + point, "2") +
                   Primitive("Triangle Primitive", Prop("input by", "1") + identity + point, "3") +
                   Primitive("Triangle Primitive", Prop("Transform", "0 -1 0") + point, "4")))));
  ASSERT_EQ(4u, model.primitives.size());
  // Only the first triangle qualifies. The second has "input by" 0, the third has the identity,
  // and the fourth has no "input by" at all.
  ASSERT_EQ(1u, model.coordSystems.size());
  const CoordSysRecord& system = *model.coordSystems.begin();
  // The axes are the columns of the rotation, not its rows. The first column of (0 -1 0), (1 0 0),
  // (0 0 1) is (0, 1, 0), the second is (-1, 0, 0).
  EXPECT_THAT(system.XDir(), ElementsAre(0, 1, 0));
  EXPECT_THAT(system.YDir(), ElementsAre(-1, 0, 0));
  EXPECT_THAT(system.ZDir(), ElementsAre(0, 0, 1));
  EXPECT_THAT(system.Origin(), ElementsAre(10, 20, 30));

  const PropertyBag& placed = WithId(1).Properties();
  // The id is taken from the stored system rather than written as a number, so the check holds
  // whatever id the reader assigns.
  EXPECT_EQ((PropertyBag::Reference{system.GetId(), PropertyBag::kCoordSysRef}),
            placed.References().at("CSYS"));
  // The rotation takes (1, 0, 0) to (0, 1, 0), and the shift by (10, 20, 30) then gives (10, 21,
  // 30). Shifting before rotating would give another point.
  EXPECT_THAT(Point(placed, "Point 1"), ElementsAre(10, 21, 30));
  EXPECT_EQ(1, placed.Ints().at("input by"));

  // Without "input by" 1 no coordinate system is attached, yet the point below is still placed by
  // the transform.
  EXPECT_EQ(0u, WithId(2).Properties().References().count("CSYS"));
  EXPECT_THAT(Point(WithId(2).Properties(), "Point 1"), ElementsAre(10, 21, 30));
  // The identity gives no coordinate system even with "input by" 1.
  EXPECT_EQ(0u, WithId(3).Properties().References().count("CSYS"));
  EXPECT_THAT(Point(WithId(3).Properties(), "Point 1"), ElementsAre(1, 0, 0));
  // The three numbers that scanned turn the first row; the rest stays identity.
  EXPECT_THAT(Point(WithId(4).Properties(), "Point 1"), ElementsAre(0, 0, 0));
  // The matrix is then (0 -1 0), (0 1 0), (0 0 1) with no shift, so (1, 0, 0) lands on the origin.
  // The short list is reported but the primitive is kept.
  EXPECT_THAT(log, HasSubstr("\"Transform\" holds 3 of 12 numbers"));
}

// Nothing read is dropped without a word: a primitive without its type, and a
// value without a number.
TEST_F(PrimitiveBuildersTest, IncompletePrimitivesAndValuesAreTold) {
  // The first primitive lacks its type and is lost as a whole; the second is complete but holds a
  // value that is no number.
  ASSERT_EQ(0, Read(Document(List("<Primitive uname=\"a\">" + Prop("Max X", "1") + "</Primitive>" +
                                  Primitive("Disc Primitive", Prop("Max Angle", "wide"))))));
  EXPECT_THAT(log, HasSubstr("Primitive without uname or type; not imported"));
  EXPECT_THAT(log, HasSubstr("property \"Max Angle\" is not a number: \"wide\"; the value is not "
                             "imported"));
  // The count adds up both kinds of loss: one for the primitive and one for the single value.
  EXPECT_EQ(model.leftOut, 2);
  ASSERT_EQ(1u, model.primitives.size());
  // The disc survives without its angle. The name stays absent, so a reader of the bag can tell a
  // value that failed from a real 0.
  EXPECT_EQ(0u, model.primitives.begin()->Properties().Doubles().count("Max Angle"));
}

// Helpers for orbit documents, and a reset of the unit selector that the flux tests change.
class OrbitBuilderTest : public XmlConvertTest {
 protected:
  // The selector outlives a test, so it returns to 1 here. TearDown also runs when an ASSERT has
  // ended the test early, which a reset in the test body would not.
  void TearDown() override { Brenn::UnitSelector::Get().Set(1); }
  static std::string Orbit(const std::string& body, int uid = 1) {
    return "<Orbit uid=\"" + std::to_string(uid) + "\" uname=\"Orbit" + std::to_string(uid) +
           "\" type=\"Orbit\">" + body + "</Orbit>";
  }
  // The uids in these tests count up from 1 in document order, so the uid passed in also equals
  // the orbit's position in the list.
  const PropertyBag& Bag(int uid) const {
    const auto found = model.orbits.find(BrennVorn::HostEntity(uid, ""));
    EXPECT_NE(found, model.orbits.end());
    return found->Properties();
  }
  // Counterpart of Point for plain number lists: empty when the name is missing, and a stored
  // array must have the plain kind.
  static std::vector<double> List(const PropertyBag& bag, const char* name) {
    const auto found = bag.DoubleArrays().find(name);
    if (found == bag.DoubleArrays().end()) return {};
    EXPECT_EQ(PropertyBag::kPlainArray, found->second.kind);
    return found->second.values;
  }
};

// The angular positions list: a constant, a table's values after the first of
// each row, and a list given as such, which wins.
TEST_F(OrbitBuilderTest, AngularPositionsList) {
  const char* kList = "Earth Angular Positions from Start Angle List";
  ASSERT_EQ(0,
            Read(Document(
                "<OrbitList>" + Orbit(Prop("Earth Angular Positions from Start Angle", "90"), 1) +
                Orbit(TableProp("Other Angular Positions from Start Angle", "x=\"Time\"",
                                {"0 90", "1 180 270", "2"}),
                      2) +
                Orbit(Prop("Earth Angular Positions from Start Angle", "90") +
                          "<Property name=\"Earth Angular Positions from Start Angle List\" "
                          "type=\"arrayFloat\"><Value>180</Value><Value>360</Value></Property>",
                      3) +
                "</OrbitList>")));
  ASSERT_EQ(3u, model.orbits.size());
  // A single constant of 90 degrees becomes a list with one entry, stored under the name that ends
  // in "List".
  EXPECT_THAT(List(Bag(1), kList), ElementsAre(kHalfPi));
  // The constant must not remain under its own name as well, or the bag would hold the same
  // setting twice.
  EXPECT_EQ(0u, Bag(1).Doubles().count("Earth Angular Positions from Start Angle"));
  // In each table row the first number is the time and is skipped. The rows "0 90", "1 180 270"
  // and "2" thus give 90, 180 and 270 degrees, the last row adding nothing.
  const std::vector<double> other = List(Bag(2), "Other Angular Positions from Start Angle List");
  ASSERT_EQ(3u, other.size());
  EXPECT_DOUBLE_EQ(kHalfPi, other[0]);
  EXPECT_DOUBLE_EQ(2 * kHalfPi, other[1]);
  EXPECT_DOUBLE_EQ(3 * kHalfPi, other[2]);
  // This orbit has both a constant of 90 and a list of 180 and 360. The result holds just the two
  // listed values, so the constant is neither used nor appended.
  const std::vector<double> given = List(Bag(3), kList);
  ASSERT_EQ(2u, given.size());
  EXPECT_DOUBLE_EQ(2 * kHalfPi, given[0]);
  EXPECT_DOUBLE_EQ(4 * kHalfPi, given[1]);
}

// Each group of properties is read with its type and unit; what the orbit does
// not list is dropped; an orbit is a modeling object, not part of the solution.
TEST_F(OrbitBuilderTest, PropertiesByTypeAndUnit) {
  // Selector 2 makes the reader divide fluxes by 9331.79. It must be set before the read, since
  // the conversion happens there.
  Brenn::UnitSelector::Get().Set(2);
  ASSERT_EQ(0,
            Read(Document(
                "<Units><System>Meters</System></Units><OrbitList>" +
                    Orbit(Prop("Planet", "3") + Prop("Earth Aim Declination", "-90") +
                          Prop("Earth Classical Orbit Inclination", "90") +
                          Prop("Other Classical Orbit Inclination", "45") +
                          Prop("Earth Solar Flux", "9331.79") + Prop("Sunlight IR Flux", "0") +
                          Prop("Mean Radius", "6371") + Prop("Earth Spinning", "1") +
                          Prop("Earth Aim Vector", "0 0 1") +
                          Prop("Earth Rotation Axis", "0 0 0 0 0 1") + Prop("Albedo", "0.3") +
                          Prop("Earth Rotation Rate", "180") + Prop("Earth Parent Orbit", "2") +
                          "<Property name=\"Earth Beta GMT Date\"><Year>2026</Year><Month>6</Month>"
                          "<Day>21</Day><Hour>12</Hour><Minute>0</Minute><Second>0</Second>"
                          "<MilliSecond>0</MilliSecond></Property>" +
                          TableProp("Earth Sun Planet Vectors Cartesian", "x=\"Time\"",
                                    {"0 1 2 3 4 5 6 7"}) +
                          Prop("Sun-Planet Distance", "1")) +
                    Orbit(Prop("Earth Solar Flux", "x"), 2) + "</OrbitList>",
                "class=\"Thermal\"")));
  // The second orbit stays in the model although its only property could not be read.
  ASSERT_EQ(2u, model.orbits.size());
  const PropertyBag& bag = Bag(1);
  EXPECT_EQ(3, bag.Ints().at("Planet"));
  EXPECT_DOUBLE_EQ(-kHalfPi, bag.Doubles().at("Earth Aim Declination"));
  EXPECT_DOUBLE_EQ(kHalfPi, bag.Doubles().at("Earth Classical Orbit Inclination"));
  EXPECT_DOUBLE_EQ(kHalfPi / 2, bag.Doubles().at("Other Classical Orbit Inclination"));
  // The flux was written as 9331.79, so dividing by that same number gives 1.
  EXPECT_DOUBLE_EQ(1, bag.Doubles().at("Earth Solar Flux"));
  // The radius is kept as written, with neither the angle nor the flux conversion applied.
  EXPECT_EQ(6371.0, bag.Doubles().at("Mean Radius"));
  EXPECT_TRUE(bag.Bools().at("Earth Spinning"));
  // Both are arrays of doubles, and the kind tells them apart: three numbers make the vector, six
  // make the axis.
  EXPECT_EQ(PropertyBag::kVector, bag.DoubleArrays().at("Earth Aim Vector").kind);
  EXPECT_EQ(PropertyBag::kAxis, bag.DoubleArrays().at("Earth Rotation Axis").kind);
  EXPECT_EQ(0.3, bag.Doubles().at("Albedo"));
  // The rate is converted like an angle, so 180 becomes pi.
  EXPECT_DOUBLE_EQ(2 * kHalfPi, bag.Doubles().at("Earth Rotation Rate"));
  EXPECT_EQ((PropertyBag::Reference{2, PropertyBag::kModelingObjectRef}),
            bag.References().at("Earth Parent Orbit"));
  // The separate date elements are gathered into one array, ordered from year down to millisecond.
  EXPECT_THAT(bag.DateTimes().at("Earth Beta GMT Date"), ElementsAre(2026, 6, 21, 12, 0, 0, 0));
  // The table itself is stored in model.tables; the orbit holds only a reference, whose id finds
  // it there.
  const PropertyBag::Reference vectors = bag.References().at("Earth Sun Planet Vectors Cartesian");
  EXPECT_EQ(PropertyBag::kTableRef, vectors.kind);
  const auto table = model.tables.find(BrennVorn::TableRecord(vectors.id, ""));
  ASSERT_NE(table, model.tables.end());
  // The row has eight numbers. The first is the time, which leaves seven dependent columns, all of
  // the same quantity.
  EXPECT_EQ(std::vector<int>(7, 29), table->DependentQuantities());
  // The distance the writer writes comes back.
  EXPECT_EQ(1.0, bag.Doubles().at("Sun-Planet Distance"));
  // The flux "x" of the second orbit is no number, and the message names the orbit it was found
  // in.
  EXPECT_THAT(log, HasSubstr("Orbit 2 \"Orbit2\", line"));
  // The class in the header creates the solution, so the empty load list below shows that the
  // orbits were not attached to it as loads.
  ASSERT_EQ(1u, model.solutions.size());
  EXPECT_TRUE(model.solutions.begin()->LoadIds().empty());
}

// With the unit selector at 1 fluxes are read as written.
TEST_F(OrbitBuilderTest, FluxesFollowTheUnitSelector) {
  Brenn::UnitSelector::Get().Set(1);
  ASSERT_EQ(0, Read(Document("<OrbitList>" + Orbit(Prop("Earth Solar Flux", "9331.79")) +
                             "</OrbitList>")));
  // The same number that gives 1 at selector 2 comes back unchanged here, so it can be compared
  // exactly.
  EXPECT_EQ(9331.79, Bag(1).Doubles().at("Earth Solar Flux"));
}

}  // namespace
