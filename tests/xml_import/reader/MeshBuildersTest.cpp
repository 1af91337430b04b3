/*
 * Reads small solution documents and checks the collectors, property bags, coordinate systems,
 * nodes and per-element data they leave in the model, together with the exact log text and the
 * count of records left out. Most tests pass element sets through one helper that first defines
 * the materials, property tables and nodes the sets may name. Coordinate systems are numbered as
 * the reader adds them, so many expected reference ids follow from the order of the sets in the
 * document. The last test calls the property converter directly, without a document.
 */
#include "xml_import/reader/ConvertFixture.h"

using namespace BrennVorn;

namespace {

class XmlMeshTest : public XmlConvertTest {
 protected:
  // Reads element sets (and what precedes them) into the model.
  // The sets, after the nodes 1 to 20 and the materials 1 to 10 that they may name.
  void ReadSets(const std::string& sets, const std::string& before = "") {
    std::string defined = "<MaterialList>";
    for (int id = 1; id <= 10; ++id)
      defined += "<Material uid=\"" + std::to_string(id) + "\" uname=\"m\" type=\"ISO\"/>";
    defined +=
        "</MaterialList><PhysicalPropertyTableList>"
        "<PhysicalPropertyTable uid=\"11\" uname=\"shell\" type=\"Thin Shell\"/>"
        "<PhysicalPropertyTable uid=\"12\" uname=\"mass\" type=\"Concentrated Mass\"/>"
        "</PhysicalPropertyTableList><NodeList>";
    for (int id = 1; id <= 20; ++id) defined += "<N>" + std::to_string(id) + " 0 0 0</N>";
    defined += "</NodeList>";
    // The caller's text goes first, so a test can define further tables, such as property 5 of the
    // shell layouts, ahead of the sets that refer to them.
    Read(Document(before + defined + "<ElementList>" + sets + "</ElementList>"));
  }
  const ElementCollector& OnlyCollector() {
    EXPECT_EQ(model.elements.Collectors().size(), 1u);
    return model.elements.Collectors().front();
  }
  // An id that is not in the collector gives an empty list, which fails the comparison with the
  // expected nodes instead of ending the test.
  static std::vector<int> NodesOf(const ElementCollector& collector, int id) {
    for (const ElementView entry : collector.Elements())
      if (entry.id == id) return entry.nodeIds.ToVector();
    return {};
  }
};

// ---------------------------------------------------------------------------
// Element sets

TEST_F(XmlMeshTest, EverySetAddsACoordinateSystem) {
  // Neither set gives axes, yet each adds a system of type 0 with a zero X direction. The systems
  // get the ids 1 and 2 in the order of the sets. The differing system ids do not keep the two
  // sets from sharing a collector.
  ReadSets(
      "<Set elementType=\"LUMP\" physicalProperty=\"12\"><E>1 1</E></Set>"
      "<Set elementType=\"LUMP\" physicalProperty=\"12\"><E>2 2</E></Set>");
  ASSERT_EQ(model.coordSystems.size(), 2u);
  EXPECT_EQ(model.coordSystems.begin()->GetId(), 1);
  EXPECT_EQ(model.coordSystems.rbegin()->GetId(), 2);
  EXPECT_EQ(model.coordSystems.begin()->XDir(), (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(model.coordSystems.begin()->GetType(), 0);
  // Equal bags: one collector holds both elements.
  EXPECT_EQ(OnlyCollector().Elements().size(), 2u);
}

// The same attributes lead to different entries depending on the element type. For the lump,
// material -2 leaves no reference, while optical property -2 is kept as a reference with that id
// and the radiation flag is on. Its physical property 3 becomes the mass property. For the beam,
// the advanced optical property 6 is stored under the plain name "optical properties", and the
// section ids go to the collector itself and not to the bag.
TEST_F(XmlMeshTest, LumpBeamAndDuctBags) {
  ReadSets(
      "<Set elementType=\"LUMP\" material=\"-2\" physicalProperty=\"3\" "
      "opticalProperty=\"-2\"><E>1 1</E></Set>"
      "<Set elementType=\"BEAM\" material=\"4\" advOpticalProperty=\"6\" forendSection=\"7\" "
      "aftendSection=\"8\"><E>2 1 2</E></Set>"
      "<Set elementType=\"DUCT\" material=\"4\" physicalProperty=\"3\"><E>3 1 2</E></Set>");
  ASSERT_EQ(model.elements.Collectors().size(), 3u);
  // The collectors come in the order of their sets, so stepping the iterator visits lump, beam and
  // duct.
  auto it = model.elements.Collectors().begin();
  const PropertyBag& lump = it->Properties();
  EXPECT_EQ(lump.References().count("material"), 0u);
  EXPECT_EQ(lump.References().at("Mass Property ppt"),
            (PropertyBag::Reference{3, PropertyBag::kPhysicalRef}));
  EXPECT_EQ(lump.References().at("optical properties"),
            (PropertyBag::Reference{-2, PropertyBag::kModelingObjectRef}));
  EXPECT_TRUE(lump.Bools().at("radiation"));
  const ElementCollector& beam = *++it;
  EXPECT_EQ(beam.GetType(), kBeam);
  EXPECT_EQ(beam.GetForeSectionId(), 7);
  EXPECT_EQ(beam.GetAftSectionId(), 8);
  EXPECT_EQ(beam.Properties().References().at("optical properties").id, 6);
  const ElementCollector& duct = *++it;
  // The whole map is compared, so an extra entry fails too: the duct's material 4 becomes its
  // fluid material, and its physical property 3 leaves no reference.
  EXPECT_EQ(duct.Properties().References(),
            (PropertyBag::Map<PropertyBag::Reference>{
                {"fluid material", {4, PropertyBag::kMaterialRef}}}));
  EXPECT_TRUE(duct.Properties().Bools().empty());
}

// With a top optical property alone, the bottom reference is still written, with id 0, and both
// "type" and "radiation type" are 1. The null shell collects as a plain kQuad4, so it is the bag
// that tells it from other shells.
TEST_F(XmlMeshTest, NullShellWithTopOpticalOnly) {
  ReadSets("<Set elementType=\"QUAD4 Null Shell\" topOpticalProperty=\"7\"><E>1 1 2 3 4</E></Set>");
  const ElementCollector& collector = OnlyCollector();
  EXPECT_EQ(collector.GetType(), kQuad4);
  const PropertyBag& bag = collector.Properties();
  EXPECT_EQ(bag.Ints(), (PropertyBag::Map<int>{{"type", 1}, {"radiation type", 1}}));
  EXPECT_EQ(bag.References().at("top optical properties").id, 7);
  EXPECT_EQ(bag.References().at("bottom optical properties").id, 0);
}

// One row of the shell layout table: the kind of physical property that the set refers to, the
// layout number expected under "type", the name under which the reference to property 5 is stored,
// and whether an entry for the top optical properties is expected.
struct ShellCase {
  const char* physicalType;
  int type;  // 0: no "type" entry
  const char* physicalName;
  bool optical;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// ShellCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ShellCase& c, std::ostream* out) { *out << c.physicalType; }

class XmlThinShellTest : public XmlMeshTest, public ::testing::WithParamInterface<ShellCase> {};

TEST_P(XmlThinShellTest, LayoutFollowsThePhysicalProperty) {
  const ShellCase& c = GetParam();
  // The set itself is the same in every case; the layout changes with the type of table 5 alone,
  // which the reader has to look up by id. The table is passed as the text that precedes the sets,
  // because the common tables 11 and 12 do not include it.
  ReadSets(
      "<Set elementType=\"QUAD4 Thin Shell\" material=\"1\" physicalProperty=\"5\" "
      "bottomOpticalProperty=\"9\"><E>1 1 2 3 4</E></Set>",
      std::string("<PhysicalPropertyTableList><PhysicalPropertyTable uid=\"5\" uname=\"P\" "
                  "type=\"") +
          c.physicalType + "\"/></PhysicalPropertyTableList>");
  const PropertyBag& bag = OnlyCollector().Properties();
  if (c.type == 0)
    EXPECT_EQ(bag.Ints().count("type"), 0u);
  else
    EXPECT_EQ(bag.Ints().at("type"), c.type);
  EXPECT_EQ(bag.References().at(c.physicalName),
            (PropertyBag::Reference{5, PropertyBag::kPhysicalRef}));
  EXPECT_EQ(bag.References().at("material").id, 1);
  // The entry may be under either of two names depending on the layout, so the counts are added: 1
  // means that one of them is there, 0 that neither is. The set gives a bottom optical property
  // only, so a top entry found here comes from the layout.
  EXPECT_EQ(bag.References().count("top optical properties") +
                bag.References().count("top optical properties uniform"),
            c.optical ? 1u : 0u);
  // Every set has its coordinate system as material orientation.
  EXPECT_EQ(bag.References().at("material orientation"),
            (PropertyBag::Reference{1, PropertyBag::kCoordSysRef}));
}

// A type that the reader does not know is treated like "Thin Shell": no "type" entry and the
// reference under "Shell Property". The non-uniform multi-layer shell is the one layout here
// without a top optical entry.
INSTANTIATE_TEST_SUITE_P(Layouts, XmlThinShellTest,
                         ::testing::Values(ShellCase{"Multi-Layer Shell Uniform", 2,
                                                     "multi-layer shell uniform ppt", true},
                                           ShellCase{"Multi-Layer Shell Non-Uniform", 3,
                                                     "multi-layer shell non-uniform ppt", false},
                                           ShellCase{"Thin Shell", 0, "Shell Property", true},
                                           ShellCase{"Unknown Kind", 0, "Shell Property", true}));

TEST_F(XmlMeshTest, SolidOrientationFromSetAttributes) {
  // The first set is complete: movType 1 is stored as orientation type 2, and movMatOrient 3 under
  // the cylindrical name. The second has movType 0, stored as 1, and its movMatOrient leaves no
  // entry. The third gives two numbers for movX where a direction needs three, so it gets neither
  // a coordinate system nor a reference to one; that is why three sets leave two systems.
  ReadSets(
      "<Set elementType=\"HEXA8\" movX=\"1 0 0\" movY=\"0 1 0\" movOrigin=\"1 2 3\" "
      "movType=\"1\" movMatOrient=\"3\"><E>1 1 2 3 4 5 6 7 8</E></Set>"
      "<Set elementType=\"HEXA8\" movType=\"0\" movMatOrient=\"3\"><E>2 1 2 3 4 5 6 7 8</E></Set>"
      "<Set elementType=\"HEXA8\" movX=\"1 0\"><E>3 1 2 3 4 5 6 7 8</E></Set>");
  ASSERT_EQ(model.elements.Collectors().size(), 3u);
  auto it = model.elements.Collectors().begin();
  // The host numbers the kind from 1: the file's cylindrical 1 is its 2.
  EXPECT_EQ(it->Properties().Ints(),
            (PropertyBag::Map<int>{{"main conduction plane and direction cylindrical", 3},
                                   {"material orientation type", 2}}));
  EXPECT_EQ(it->Properties().References().at("material orientation").id, 1);
  ++it;
  EXPECT_EQ(it->Properties().Ints(), (PropertyBag::Map<int>{{"material orientation type", 1}}));
  EXPECT_EQ(it->Properties().References().at("material orientation").id, 2);
  ++it;
  EXPECT_EQ(it->Properties().References().count("material orientation"), 0u);
  ASSERT_EQ(model.coordSystems.size(), 2u);
  const CoordSysRecord& first = *model.coordSystems.begin();
  EXPECT_EQ(first.Origin(), (std::vector<double>{1, 2, 3}));
  // The coordinate system keeps the file's own number 1; the shift to 2 applies to the entry in
  // the bag.
  EXPECT_EQ(first.GetType(), 1);
}

// Sets of one type, material and orientation end in one collector oriented by the
// first set's coordinate system, however many sets there are; each set still adds
// its own coordinate system.
TEST_F(XmlMeshTest, SetsOfOneMaterialAndOrientationShareACollector) {
  // Each set holds one element whose id is the number of the set, and each set adds one system, so
  // element, set and system share a number. Set 6 differs from set 4 in the sign of a zero in movY
  // and still has to join its collector, while sets 5 and 7 have the material and axes of set 1
  // but another element type.
  std::string sets;
  const char* const starts[] = {
      "<Set elementType=\"HEXA8\" material=\"1\" opticalProperty=\"0\">",
      "<Set elementType=\"HEXA8\" material=\"2\" opticalProperty=\"0\">",
      "<Set elementType=\"HEXA8\" material=\"1\" opticalProperty=\"0\">",
      "<Set elementType=\"HEXA8\" material=\"1\" movX=\"0 1 0\" movY=\"-1 0 0\">",
      "<Set elementType=\"QUAD4 Thin Shell\" material=\"1\" physicalProperty=\"0\">",
      "<Set elementType=\"HEXA8\" material=\"1\" movX=\"0 1 0\" movY=\"-1 0 -0\">",
      "<Set elementType=\"QUAD4 Thin Shell\" material=\"1\" physicalProperty=\"0\">",
      "<Set elementType=\"HEXA8\" material=\"1\" opticalProperty=\"0\">",
  };
  int id = 0;
  for (const char* start : starts) {
    ++id;
    // Four nodes for the shells and eight for the bricks, because a text that is too short would
    // be refused and its element would be missing from the expected lists.
    sets +=
        start + std::string("<E>") + std::to_string(id) +
        (std::string(start).find("QUAD4") != std::string::npos ? " 1 2 3 4" : " 1 2 3 4 5 6 7 8") +
        "</E></Set>";
  }
  ReadSets(sets);
  EXPECT_EQ(model.coordSystems.size(), 8u);
  // Collectors in the order of their first sets, oriented by set system 1 (zero
  // axes, for solids and shells alike) or 4 (turned axes; -0 counts as 0).
  const struct {
    int type;
    int material;
    int orientation;
    std::vector<int> elements;
  } expected[] = {
      {kHexa8, 1, 1, {1, 3, 8}},
      {kHexa8, 2, 1, {2}},
      {kHexa8, 1, 4, {4, 6}},
      {kQuad4, 1, 1, {5, 7}},
  };
  // The loop below steps one collector per expected row, so the counts have to agree before it
  // starts.
  ASSERT_EQ(model.elements.Collectors().size(), std::size(expected));
  auto collector = model.elements.Collectors().begin();
  for (const auto& e : expected) {
    EXPECT_EQ(collector->GetType(), e.type);
    EXPECT_EQ(collector->Properties().References().at("material").id, e.material);
    EXPECT_EQ(collector->Properties().References().at("material orientation"),
              (PropertyBag::Reference{e.orientation, PropertyBag::kCoordSysRef}));
    std::vector<int> ids;
    for (const ElementView entry : collector->Elements()) ids.push_back(entry.id);
    EXPECT_EQ(ids, e.elements);
    ++collector;
  }
}

TEST_F(XmlMeshTest, UnsupportedSetTypeRefusesItsElements) {
  // The second set has no elementType: its element is refused like the others, but the set gets no
  // message of its own and is not counted. The total of 4 is therefore three elements and one set.
  ReadSets(
      "<Set elementType=\"QUAD8 Multilayer Uniform Shell\"><E>1 1 2</E><E>2 1 2</E></Set>"
      "<Set><E>3 1</E></Set>");
  EXPECT_TRUE(model.elements.Collectors().empty());
  EXPECT_EQ(log,
            "Error parsing elements, type QUAD8 Multilayer Uniform Shell not supported at line 3\n"
            "Error: cannot create element 1 1 2, no collector found at line 3\n"
            "Error: cannot create element 2 1 2, no collector found at line 3\n"
            "Error: cannot create element 3 1, no collector found at line 3\n"
            "Warning: 4 records of the document were not imported (each named above): 3 element, "
            "1 element set\n");
  EXPECT_EQ(model.leftOut, 4);
}

// ---------------------------------------------------------------------------
// Elements

struct ElementCase {
  // One element text and its expected outcome. The text starts with the element id, 10 in each
  // row, followed by the node ids in the file's order; nodes holds them in the order of the model.
  // The word is the name of the type as the log writes it, which need not be the one in the file:
  // PYRA5 and PYR5 are both reported as "pyr5".
  const char* elementType;
  const char* text;
  std::vector<int> nodes;  // empty: refused
  const char* word;
  // Refused for numbers beyond the type's nodes (too many, or no integers); with
  // nodes, kept with this many numbers after them ignored.
  int extra = 0;
};

void PrintTo(const ElementCase& c, std::ostream* out) { *out << c.elementType << ": " << c.text; }

class XmlElementTest : public XmlMeshTest, public ::testing::WithParamInterface<ElementCase> {};

TEST_P(XmlElementTest, NodeOrderAndRefusals) {
  const ElementCase& c = GetParam();
  // Each set names what its kind needs: a material, a physical property (a thin
  // shell's thickness, a lumped mass's mass) and a beam's section.
  const std::string type = c.elementType;
  const std::string needs = type.find("Thin Shell") != std::string::npos
                                ? " physicalProperty=\"11\""
                            : type == "LUMP" ? " physicalProperty=\"12\""
                            : type == "BEAM" ? " forendSection=\"1\""
                                             : "";
  ReadSets("<Set elementType=\"" + type + "\" material=\"1\"" + needs + "><E>" + c.text +
           "</E></Set>");
  // A refused text leaves no element and counts as one record left out. For refused rows extra
  // only chooses the message: set, the text held too much after the nodes; zero, an id was missing
  // or unreadable. The 8 in the first message is fixed, so refused rows with extra set have to be
  // of a type with eight nodes.
  if (c.nodes.empty()) {
    EXPECT_EQ(model.elements.NumElements(), 0);
    const std::string message =
        c.extra
            ? std::string("Error: element 10 at line 3: a ") + c.word +
                  " has 8 node ids, the text holds more: " + c.text + "\n"
            : std::string("Error: unable to get ") + c.word + " elem data from " + c.text +
                  " at line 3\n";
    EXPECT_EQ(log, message +
                       "Warning: 1 record of the document was not imported (each named above): 1 "
                       "element\n");
    EXPECT_EQ(model.leftOut, 1);
    return;
  }
  EXPECT_EQ(NodesOf(OnlyCollector(), 10), c.nodes);
  if (c.extra == 0) {
    EXPECT_EQ(log, "");
    EXPECT_EQ(model.leftOut, 0);
    return;
  }
  // The message is checked in singular and plural: with extra 1 it reads "the 1 number after them
  // is ignored", with extra 9 "the 9 numbers after them are ignored". The summary line changes its
  // verb in the same way.
  const std::string numbers = std::to_string(c.extra) + (c.extra == 1 ? " number" : " numbers");
  EXPECT_EQ(log, std::string("Warning: element 10 at line 3: a ") + c.word + " has " +
                     std::to_string(c.nodes.size()) + " node ids; the " + numbers +
                     " after them " + (c.extra == 1 ? "is" : "are") +
                     " ignored\nWarning: 1 element of the document held " + numbers +
                     " after their node ids, which " + (c.extra == 1 ? "was" : "were") +
                     " ignored\n");
  // The element counts once, however many numbers after its nodes were ignored.
  EXPECT_EQ(model.leftOut, 1);
}

// Most quadratic types list corner and midside nodes mixed in the file, while the model wants the
// corners first. For QUAD8, "1 5 2 6 3 7 4 8" has its corners at the odd places and comes out as 1
// to 8. PYR13 is reordered but PYRA13 is taken as it stands, so the two names are not
// interchangeable. A HEXA8 text should hold nine numbers, the id and eight nodes; nine more are
// tolerated and a tenth refuses the element. The beam is refused because 99999999999 does not fit
// an int.
INSTANTIATE_TEST_SUITE_P(
    Types, XmlElementTest,
    ::testing::Values(
        ElementCase{"QUAD8 Thin Shell", "10 1 5 2 6 3 7 4 8", {1, 2, 3, 4, 5, 6, 7, 8}, ""},
        ElementCase{"TRI6 Null Shell", "10 1 4 2 5 3 6", {1, 2, 3, 4, 5, 6}, ""},
        ElementCase{"PYRA13",
                    "10 1 2 3 4 5 6 7 8 9 10 11 12 13",
                    {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13},
                    ""},
        ElementCase{"PYR13",
                    "10 1 2 3 4 5 6 7 8 9 10 11 12 13",
                    {1, 3, 5, 7, 13, 2, 4, 6, 8, 9, 10, 11, 12},
                    ""},
        ElementCase{"TET10", "10 1 2 3 4 5 6 7 8 9 10", {1, 3, 5, 10, 2, 4, 6, 7, 8, 9}, ""},
        ElementCase{"HEXA20",
                    "10 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20",
                    {1, 3, 5, 7, 13, 15, 17, 19, 2, 4, 6, 8, 9, 10, 11, 12, 14, 16, 18, 20},
                    ""},
        ElementCase{"WEDGE15",
                    "10 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15",
                    {1, 3, 5, 10, 12, 14, 2, 4, 6, 7, 8, 9, 11, 13, 15},
                    ""},
        ElementCase{"WEDGE15", "10 1 2 3 4 5 6 7 8 9 10 11 12 13 14", {}, "wedge15"},
        // Integers beyond the type's nodes are ignored, up to as many again as
        // the text should hold; more, or a broken number, and the text is no
        // element.
        ElementCase{"HEXA8", "10 1 2 3 4 5 6 7 8 9", {1, 2, 3, 4, 5, 6, 7, 8}, "hexa8", 1},
        ElementCase{"HEXA8",
                    "10 1 2 3 4 5 6 7 8 9 9 9 9 9 9 9 9 9",
                    {1, 2, 3, 4, 5, 6, 7, 8},
                    "hexa8",
                    9},
        ElementCase{"HEXA8", "10 1 2 3 4 5 6 7 8 9 9 9 9 9 9 9 9 9 9", {}, "hexa8", 1},
        ElementCase{"HEXA8", "10 1 2 3 4 5 6 7 8 9x", {}, "hexa8", 1},
        ElementCase{"HEXA8", "10 1 2 3 4 5 6 7 8 9.5", {}, "hexa8", 1},
        ElementCase{"QUAD8 AXISYM ZX", "10 1 2 3 4 5 6 7 8", {1, 3, 5, 7, 2, 4, 6, 8}, ""},
        ElementCase{"LUMP", "10", {}, "lump"}, ElementCase{"PYRA5", "10 1 2 x", {}, "pyr5"},
        ElementCase{"PYR5", "10 1 2", {}, "pyr5"},
        ElementCase{"BEAM", "10 1 99999999999", {}, "beam"}));

// ---------------------------------------------------------------------------
// Element-associated data

TEST_F(XmlMeshTest, ThicknessesAndAngles) {
  // Three thicknesses are stored as four values with a 0 at the end. Element 2 stands in an E4
  // entry with three values and is refused, leaving no data for it. Element 3 occurs twice and the
  // later entry replaces the earlier one, so it ends with four times 4 and not with 1. In the
  // angle list, element 4 has an id but no angle and is reported.
  Read(
      Document("<ElementAssociatedDataList><Thickness2D>"
               "<E3>1 0.1 0.2 0.3</E3><E4>2 1 2 3</E4><E3>3 1 1 1</E3><E4>3 4 4 4 4</E4>"
               "</Thickness2D><MaterialOrientationAngle2D><E>3 90</E><E>4</E>"
               "<E>5 -7.7777700E+005</E></MaterialOrientationAngle2D>"
               "</ElementAssociatedDataList>"));
  EXPECT_EQ(model.elementData.at(1).DoubleArrays().at("thicknesses EAD"),
            (PropertyBag::DoubleArray{PropertyBag::kPlainArray, {0.1, 0.2, 0.3, 0}}));
  EXPECT_EQ(model.elementData.count(2), 0u);
  EXPECT_EQ(model.elementData.at(3).DoubleArrays().at("thicknesses EAD").values,
            (std::vector<double>{4, 4, 4, 4}));
  // The file gives degrees and the bag holds radians: 90 becomes half of pi.
  EXPECT_EQ(model.elementData.at(3).Doubles().at("material orientation angle EAD"),
            1.5707963267948966);
  // The "not set" mark is no angle: never turned into radians.
  EXPECT_EQ(model.elementData.at(5).Doubles().at("material orientation angle EAD"), -777777.0);
  EXPECT_EQ(log,
            "Error reading EAD thickness: 2 1 2 3\n"
            "Error reading EAD MOA: 4\n");
}

TEST_F(XmlMeshTest, OrientationVectorsShareCoordinateSystems) {
  // The two sets hold no elements but still add the systems 1 and 2, both with the same axes.
  // Elements 1 and 2 find those axes again, as -0 counts as 0. Element 3 differs by 0.0000001 in
  // one component, which is enough for a system of its own, number 3. Element 4 has three numbers
  // instead of six and gets no entry at all.
  Read(
      Document("<MaterialList><Material uid=\"1\" uname=\"m\" type=\"ISO\"/></MaterialList>"
               "<ElementList>"
               "<Set elementType=\"HEXA8\" material=\"1\" movX=\"1 0 0\" movY=\"0 1 0\"/>"
               "<Set elementType=\"HEXA8\" material=\"1\" movX=\"1 0 0\" movY=\"0 1 0\"/>"
               "</ElementList><ElementAssociatedDataList><MaterialOrientationVector2D>"
               "<E>1 1 0 0 0 1 0</E><E>2 1 0 0 0 1 -0</E><E>3 1 0 0 0 1 0.0000001</E>"
               "<E>4 1 0 0</E></MaterialOrientationVector2D></ElementAssociatedDataList>"));
  // The later of the two set systems is taken; a different direction adds a system.
  EXPECT_EQ(model.elementData.at(1).References().at("material orientation CS EAD"),
            (PropertyBag::Reference{2, PropertyBag::kCoordSysRef}));
  EXPECT_EQ(model.elementData.at(2).References().at("material orientation CS EAD").id, 2);
  EXPECT_EQ(model.elementData.at(3).References().at("material orientation CS EAD").id, 3);
  EXPECT_EQ(model.coordSystems.size(), 3u);
  EXPECT_EQ(model.elementData.count(4), 0u);
  EXPECT_EQ(log, "Error reading EAD MOV: 4 1 0 0\n");
}

TEST_F(XmlMeshTest, OneElementCarriesAllItsData) {
  // Three lists name element 5, and their values have to meet in one bag: one array, one reference
  // and one number. The angle of 0 is a value like any other and is stored, not taken as missing.
  Read(
      Document("<ElementAssociatedDataList>"
               "<Thickness2D><E3>5 1 1 1</E3></Thickness2D>"
               "<MaterialOrientationVector2D><E>5 1 0 0 0 1 0</E></MaterialOrientationVector2D>"
               "<MaterialOrientationAngle2D><E>5 0</E></MaterialOrientationAngle2D>"
               "</ElementAssociatedDataList>"));
  ASSERT_EQ(model.elementData.size(), 1u);
  const PropertyBag& bag = model.elementData.at(5);
  EXPECT_EQ(bag.DoubleArrays().size() + bag.References().size() + bag.Doubles().size(), 3u);
}

// Nodes listed after the elements: the node table is sized from the ids the
// elements name, which here span far more than the nodes the file defines. The
// nodes still come out in id order, each id once with its first coordinates,
// whatever order the file lists them in.
TEST_F(XmlMeshTest, NodesAfterElementsInIdOrderFirstOfAnIdKept) {
  // The ids named here run up to 40 while the list defines four nodes. Node 2 is listed twice,
  // with x 2 and then 9; the x values compared below tell which of the two was kept. The empty log
  // shows that neither the early elements nor the repeated node is reported.
  std::string elements =
      "<MaterialList><Material uid=\"1\" uname=\"m\" type=\"ISO\"/></MaterialList>"
      "<ElementList><Set elementType=\"TET4\" material=\"1\">";
  for (int id = 1; id <= 10; ++id) elements += "<E>" + std::to_string(id) + " 1 2 3 40</E>";
  elements += "</Set></ElementList>";
  EXPECT_EQ(Read(Document(elements + "<NodeList><N>40 4 0 0</N><N>2 2 0 0</N><N>1 1 0 0</N>"
                                     "<N>3 3 0 0</N><N>2 9 9 9</N></NodeList>")),
            0)
      << log;
  std::vector<std::pair<int, double>> nodes;
  for (const NodeRecord& node : model.nodes) nodes.emplace_back(node.GetId(), node.GetX());
  EXPECT_EQ(nodes, (std::vector<std::pair<int, double>>{{1, 1}, {2, 2}, {3, 3}, {40, 4}}));
  EXPECT_EQ(log, "");
}

}  // namespace

namespace {

// Turning (1, 2, 3) by 90 degrees about Z gives (-2, 1, 3), and adding (10, 20, 30) gives (8, 21,
// 33). Translating first would give (-22, 11, 33), so the expected values settle the order. Of the
// three properties only "Origin" is stored: "Short" has two numbers and "Array" is not of the
// point type, and each of them is logged instead.
TEST(XmlTransformedPointTest, PointIsRotatedThenTranslated) {
  Brenn::Transform3x4 transform;
  transform.RotateZ(90);
  transform.SetTranslation(10, 20, 30);
  XMLConverter converter;
  PropertyBag bag;
  LogCapture capture;
  converter.Properties().SetTransformedPoint(bag, "Origin", PendingProperty("1 2 3", 0), transform);
  converter.Properties().SetTransformedPoint(bag, "Short", PendingProperty("1 2", 0), transform);
  converter.Properties().SetTransformedPoint(bag, "Array", PendingProperty("1 2 3", 1), transform);
  const PropertyBag::DoubleArray& point = bag.DoubleArrays().at("Origin");
  EXPECT_EQ(point.kind, PropertyBag::kPoint);
  ASSERT_EQ(point.values.size(), 3u);
  // A tolerance is needed because the sine and cosine of a converted 90 degrees need not be
  // exactly 1 and 0.
  EXPECT_NEAR(point.values[0], 8, 1e-12);
  EXPECT_NEAR(point.values[1], 21, 1e-12);
  EXPECT_NEAR(point.values[2], 33, 1e-12);
  EXPECT_EQ(bag.DoubleArrays().size(), 1u);
  EXPECT_EQ(capture.Text(),
            "Error getting vector for prop Short\n"
            "Error, expecting value of type point for property Array: line 0; the property is "
            "not imported\n");
}

}  // namespace
