// Loads, constraints and simulation objects of a solution document: each element
// becomes its typed object in its set with its kind keyword and its reads; the
// conversions of older settings; unknown types; and the parts of a document that
// nothing reads.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/xml_import/reader/ConvertFixture.h"

namespace {

using BrennVorn::EntitySet;
using BrennVorn::HostEntity;
using BrennVorn::HostModel;
using BrennVorn::PropertyBag;
using ::testing::HasSubstr;
using ::testing::Not;

// Builds documents from small pieces and reads them. Object writes one element at a given path,
// and Prop, Units and Sel supply what goes inside or beside it. Tests with a single document use
// Read and the fixture's model; tables of cases use ReadInto with a new model for each row, so
// that objects from one row cannot be counted in the next. Both put the log of the latest reading
// in the same field, replacing the one before.
class ObjectBuildersTest : public XmlConvertTest {
 protected:
  // One object element inside its list elements.
  static std::string Object(const std::string& path, const std::string& type,
                            const std::string& body, int uid = 1) {
    // The path is split at its dots: the last part is the object's element and the parts before it
    // are the lists around it. "Loads.ThermalLoadList.ThermalLoad" with uid 1 gives Loads, in it
    // ThermalLoadList, and in that a ThermalLoad with uid 1 and the name O1.
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t dot; (dot = path.find('.', start)) != std::string::npos; start = dot + 1)
      parts.push_back(path.substr(start, dot - start));
    const std::string element = path.substr(start);
    std::string open, close;
    for (const std::string& part : parts) {
      open += "<" + part + ">";
      // Opening tags are added at the end and closing tags at the front, which keeps the nesting
      // right for a path of any depth.
      close = "</" + part + ">" + close;
    }
    // The name is made from the uid, so a log message about object 2 can be recognised by "O2". An
    // empty type leaves the attribute out altogether, which is not the same as writing it with an
    // empty value.
    return open + "<" + element + " uid=\"" + std::to_string(uid) + "\" uname=\"O" +
           std::to_string(uid) + "\"" + (type.empty() ? "" : " type=\"" + type + "\"") + ">" +
           body + "</" + element + ">" + close;
  }
  // Reads document into a model of its own, for tables of cases.
  int ReadInto(HostModel& target, const std::string& document) {
    // The capture is set up before the conversion so that it receives what the reader logs, and
    // its text is fetched before it goes out of scope.
    LogCapture capture;
    BrennVorn::XMLConverter converter;
    std::istringstream in(document);
    const int status = converter.Convert(in, target);
    log = capture.Text();
    return status;
  }
  // Once the body holds this block, Document adds none of its own. Tests that use it therefore
  // have the units ahead of the objects, where the added block would come after them.
  static std::string Units() { return "<Units><System>Meters</System></Units>"; }
  static std::string Sel(int step, const std::string& items) {
    return "<Selection step=\"" + std::to_string(step) + "\">" + items + "</Selection>";
  }
};

// Every element reaches its builder: the object lands in its set with its kind
// keyword and the first read of its kind.
TEST_F(ObjectBuildersTest, EachElementBecomesItsTypedObject) {
  // The set is a pointer to a member of HostModel, so a row can name the set it expects although
  // the model is created only inside the loop.
  struct Case {
    const char* path;
    const char* type;
    EntitySet HostModel::*set;
    const char* keyword;
    const char* property;
  };
  // The element path and the type together decide the set and the keyword, and the keyword often
  // differs from the type in the file: "Mixing Plane with Joint Mesh Interface" becomes "3D Flow
  // Mixing Plane Joint". Some elements accept a type they do not know, as the rows with "x", "any"
  // and "Whatever" show; the last of these becomes a contact coupling.
  const Case cases[] = {
      {"Loads.ThermalLoadList.ThermalLoad", "Heat Flux", &HostModel::heatFluxes, "Heat Flux",
       "Heat Flux"},
      {"Loads.ThermalLoadList.ThermalLoad", "Heat Generation", &HostModel::heatGenerations,
       "Heat Generation", "Heat Generation"},
      {"Constraints.TemperatureList.Temperature", "", &HostModel::temperatures, "Temperature",
       "Temperature"},
      {"Constraints.InitialConditionsList.InitialPressure", "x", &HostModel::initialConditions,
       "Initial Fluid Pressure", "Pressure"},
      {"Constraints.ConvectionList.Convection", "Forced Convection to Environment",
       &HostModel::forcedConvections, "Forced Convection", "Multiplier"},
      {"Constraints.ConvectionList.Convection", "Free Convection", &HostModel::freeConvections,
       "Free Convection", "Characteristic Length"},
      {"SimulationObjects.FlowBcList.FlowBc", "Opening", &HostModel::flowBoundaryConditions,
       "Opening", "Pressure Value"},
      {"SimulationObjects.RotatingFrameList.RotatingFrame", "any", &HostModel::framesOfReference,
       "Rotating Frame of Reference", "Rotation Rate"},
      {"SimulationObjects.ThermalCouplingList.ThermalCoupling", "Gap Radiation Thermal Coupling",
       &HostModel::radiationCouplings, "Radiation Thermal Coupling", "Gray Body View Factor"},
      {"SimulationObjects.ThermalCouplingList.ThermalCoupling", "Whatever",
       &HostModel::thermalCouplings, "Contact Thermal Coupling", "Total Conductance"},
      {"SimulationObjects.FlowBlockageList.FlowBlockage", "Porous Blockage Isotropic",
       &HostModel::flowBlockages, "Porous Blockage - Isotropic", "Permeability Value"},
      {"SimulationObjects.DeactivationSetList.DeactivationSet", "Deactivation Set Advanced",
       &HostModel::advancedDeactivationSets, "Deactivation Set Advanced", "Radiation Option"},
      {"SimulationObjects.ReportList.Report", "Track During Flow Solve", &HostModel::reports,
       "Report Track During Solve", "Number of Iterations between Outputs"},
      {"SimulationObjects.MixingPlaneList.MixingPlaneDisjoint",
       "Mixing Plane with Joint Mesh Interface", &HostModel::mixingPlanes,
       "3D Flow Mixing Plane Joint", "Number of Segments"},
      {"SimulationObjects.OverrideSetThermalList.OverrideSetEmissivity", "Specific Heat",
       &HostModel::overrideSets, "Override Thermal Specific Heat", "Specific Heat"},
      {"SimulationObjects.DuctBCList.DuctBC", "Duct to 3D Flow Connection",
       &HostModel::ductFlowConditions, "Duct to 3D Flow Connection", "Head Loss"},
  };
  // The element every object selects: a selection of an element the document
  // does not define is left out.
  const std::string kElementFour =
      "<NodeList><N>1 0 0 0</N><N>2 1 0 0</N><N>3 0 1 0</N><N>4 0 0 1</N></NodeList>"
      "<ElementList><Set elementType=\"TET4\"><E>4 1 2 3 4</E></Set></ElementList>";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " / " + c.type);
    HostModel model;
    // The object carries the property its kind reads, one named "Unread" that must not turn up in
    // its bag, and a selection of the element defined before it. The class attribute on the root
    // goes with the one solution checked at the end.
    ASSERT_EQ(
        0, ReadInto(model, Document(Units() + kElementFour + Object(c.path, c.type,
                                                     Prop(c.property, "2") + Prop("Unread", "1") +
                                                         Sel(1, "<el>4</el>")),
                                    "class=\"Thermal\"")));
    const EntitySet& set = model.*c.set;
    ASSERT_EQ(1u, set.size());
    const HostEntity& object = *set.begin();
    EXPECT_EQ(c.keyword, object.GetNeutralName());
    PropertyBag bag = object.Properties();
    // Some kinds store the value as an integer and others as a double. The sum accepts either, but
    // requires that it is stored in just one of the two.
    const std::size_t stored = bag.Ints().count(c.property) + bag.Doubles().count(c.property);
    EXPECT_EQ(1u, stored);
    EXPECT_EQ(0u, bag.Ints().count("Unread"));
    ASSERT_EQ(1u, object.Selections().size());
    EXPECT_EQ(std::vector<int>{4}, object.Selections()[0].GetIds(3));
    ASSERT_EQ(1u, model.solutions.size());
    ASSERT_EQ(1u, model.solutions.begin()->LoadIds().size());
    // The addresses are compared: the solution has to point at the very object in the model's set,
    // not at a copy with the same content.
    EXPECT_EQ(&object, model.solutions.begin()->LoadIds()[0]);
  }
}

// An unknown type is logged by its builder's message and dropped with its
// properties and selections; the next object gets none of them. The dropped
// object is named with its line and counted; the rest of the document is read.
TEST_F(ObjectBuildersTest, UnknownTypesAreDroppedWholly) {
  const std::string flow = "SimulationObjects.FlowBcList.FlowBc";
  // The types are matched by case, so "inlet" is unknown. The first flow object carries a property
  // and a selection and the second does not, so anything left over from the dropped one would show
  // up in the Outlet. The convection is dropped by another builder with a message of its own.
  ASSERT_EQ(0, Read(Document(
                   Object(flow, "inlet", Prop("Mode", "3") + Sel(1, "<el>1</el>")) +
                   Object(flow, "Outlet", Prop("Velocity", "1"), 2) +
                   Object("Constraints.ConvectionList.Convection", "Odd", Prop("Exponent", "1")))));
  EXPECT_THAT(log, HasSubstr("Error, flow bc O1 has unknown type inlet \n"
                             "Warning: line 3: FlowBc 1 \"O1\" not imported\n"));
  EXPECT_THAT(log, HasSubstr("Warning: 2 records of the document were not imported (each named "
                             "above): 1 Convection, 1 FlowBc\n"));
  // The two dropped objects are counted, and the properties and selections that went with them are
  // not counted again.
  EXPECT_EQ(model.leftOut, 2);
  ASSERT_EQ(1u, model.flowBoundaryConditions.size());
  const HostEntity& outlet = *model.flowBoundaryConditions.begin();
  EXPECT_EQ(2, outlet.GetId());
  // The Outlet was read right after the dropped object, so these two checks show that nothing
  // pending was carried over to it.
  EXPECT_EQ(0u, outlet.Properties().Ints().count("Mode"));
  EXPECT_TRUE(outlet.Selections().empty());
  EXPECT_TRUE(model.convections.empty());
  EXPECT_THAT(log, HasSubstr("Warning: convection O1 has unknown type Odd; not imported\n"));
}

// Older settings converted on the way in.
TEST_F(ObjectBuildersTest, OlderSettingsAreConverted) {
  // One object in a document of the given version, with the name and the integer that it must end
  // up with. The stored name can differ from the one in the file.
  struct Case {
    const char* version;
    std::string object;
    const char* stored;
    int expected;
  };
  const std::string loop = "SimulationObjects.FlowBcList.FlowBc";
  const std::string conv = "Constraints.ConvectionList.Convection";
  const std::string gap = "SimulationObjects.ConvectionCouplingList.ConvectionCoupling";
  const std::string surface = "SimulationObjects.FlowSurfaceList.FlowSurface";
  // Rows come in groups that show both sides of a rule. Specify 1 becomes 2 in versions 5 and 6,
  // while 0 and 3 stay. An older turbulence setting of 0 becomes option 1 and 2 stays 2, but an
  // option given in the file wins, so 3 is kept beside an older 1. A coupling's Type 3 becomes
  // Type Option 4, and a Type Option of 7 is taken as it is. Roughness 2 becomes 0 in version 5
  // and stays 2 in version 6.
  const Case cases[] = {
      {"5", Object(conv, "Convection to Environment", Prop("Specify", "1")), "Specify", 2},
      {"5", Object(conv, "Convection to Environment", Prop("Specify", "3")), "Specify", 3},
      {"6", Object(conv, "Convection to Environment", Prop("Specify", "1")), "Specify", 2},
      {"6", Object(conv, "Convection to Environment", Prop("Specify", "0")), "Specify", 0},
      {"6", Object("Loads.ThermalLoadList.ThermalLoad", "Heat Load", Prop("Per Element", "1")),
       "distributionType", 5},
      {"6", Object(loop, "Recirculation Loop", Prop("Turbulence Characteristics", "0")),
       "Turbulence Characteristics Options", 1},
      {"6", Object(loop, "Recirculation Loop", Prop("Turbulence Characteristics", "2")),
       "Turbulence Characteristics Options", 2},
      {"6",
       Object(loop, "Recirculation Loop",
              Prop("Turbulence Characteristics", "1") +
                  Prop("Turbulence Characteristics Options", "3")),
       "Turbulence Characteristics Options", 3},
      {"6", Object(gap, "Across Gap Convection Coupling", Prop("Type", "3")), "Type Option", 4},
      {"6", Object(gap, "Across Gap Convection Coupling", Prop("Type Option", "7")), "Type Option",
       7},
      {"5", Object(surface, "Boundary Flow Surface", Prop("Roughness", "2")), "Roughness", 0},
      {"5", Object(surface, "Boundary Flow Surface with Obstructions", Prop("Wall Friction", "2")),
       "Wall Friction", 2},
      {"6", Object(surface, "Boundary Flow Surface", Prop("Roughness", "2")), "Roughness", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.version) + " " + c.object);
    HostModel model;
    ASSERT_EQ(0, ReadInto(model,
                          Document(Units() + c.object, std::string("class=\"Thermal\" version=\"") +
                                                           c.version + "\"")));
    // The document holds one object, so whichever of these sets is not empty holds it. A new row
    // whose object goes to another set needs that set added to the list.
    const HostEntity* object = nullptr;
    for (const EntitySet* set : {&model.convections, &model.flowBoundaryConditions,
                                 &model.convectionCouplings, &model.flowSurfaces,
                                 &model.heatLoads})
      if (!set->empty()) object = &*set->begin();
    ASSERT_NE(nullptr, object);
    // No row expects -1, so a setting that was not found fails the comparison as well.
    int value = -1;
    EXPECT_TRUE(object->Properties().GetInt(c.stored, value));
    EXPECT_EQ(c.expected, value);
  }
}

// In a version 5 file a roughness of 2 stands for a slip wall, so the top side gets the flag. The
// bottom side has 1, which is an ordinary roughness: its flag is stored as false and the number is
// kept. The two sides are converted independently of each other.
TEST_F(ObjectBuildersTest, RoughnessOfVersionFiveSetsTheSlipFlag) {
  ASSERT_EQ(0, Read(Document(Units() + Object("SimulationObjects.FlowSurfaceList.FlowSurface",
                                              "Embedded Flow Surface",
                                              Prop("Top Surface Roughness", "2") +
                                                  Prop("Bottom Surface Roughness", "1")),
                             "class=\"Flow\" version=\"5\"")));
  ASSERT_EQ(1u, model.flowSurfaces.size());
  PropertyBag bag = model.flowSurfaces.begin()->Properties();
  EXPECT_TRUE(bag.Bools().at("Top Surface Slip Wall"));
  EXPECT_FALSE(bag.Bools().at("Bottom Surface Slip Wall"));
  EXPECT_EQ(1, bag.Ints().at("Bottom Surface Roughness"));
}

// A contact turns its selections into regions: the first the source, the last
// the target; the object keeps its selections too, so that it travels back.
TEST_F(ObjectBuildersTest, ContactSelectionsBecomeRegions) {
  // Three selections give three regions with the ids 1 to 3. The middle one becomes a region too
  // but is neither source nor target. A missing type is accepted for this element, and the object
  // gets the manual contact keyword.
  ASSERT_EQ(
      0,
      Read(Document(Object("SimulationObjects.ThermalCouplingContactList.SurfaceSurfaceContact", "",
                           Sel(1, "<el>1</el>") + Sel(2, "<el>2</el>") + Sel(3, "<fa>3 1</fa>")))));
  ASSERT_EQ(1u, model.surfaceContacts.size());
  const HostEntity& contact = *model.surfaceContacts.begin();
  EXPECT_EQ("Manual Surface-to-Surface Thermal Contact", contact.GetNeutralName());
  EXPECT_EQ(3u, contact.Selections().size());
  ASSERT_EQ(3u, model.regions.size());
  const auto& refs = contact.Properties().References();
  EXPECT_EQ(1, refs.at("Source Region").id);
  EXPECT_EQ(3, refs.at("Target Region").id);
  // The kind is checked along with the id, because the id 3 alone could mean an object of another
  // sort.
  EXPECT_EQ(PropertyBag::kRegionRef, refs.at("Target Region").kind);
}

// The settings the solver input writer gives every heat generation (the layer
// it applies to) and every coupling and contact (the direction in which their
// sides' overlap is projected) are stored as the integers and flags they are.
TEST_F(ObjectBuildersTest, LayerAndOverlapSettingsAreStored) {
  // The integers are a list because a surface contact has two projection directions, one for
  // merging and one for connecting. The flag is the yes or no setting that goes with them.
  struct Case {
    const char* path;
    const char* type;
    EntitySet HostModel::*set;
    std::vector<std::pair<const char*, int>> ints;
    const char* flag;
  };
  // The advanced couplings appear with three types since the name of their flag depends on the
  // type: a perfect contact merges its overlapping elements, whereas the one-way and user function
  // couplings connect them.
  const Case cases[] = {
      {"Loads.ThermalLoadList.ThermalLoad", "Heat Generation", &HostModel::heatGenerations,
       {{"Apply to", 1}, {"Layer Number", 2}}, "Specify Layer to Apply to"},
      {"SimulationObjects.ThermalCouplingList.ThermalCoupling", "Thermal Coupling",
       &HostModel::thermalCouplings, {{"Overlap Projection Direction", 2}},
       "Only Connect Overlapping Elements"},
      {"SimulationObjects.ThermalCouplingList.ThermalCoupling", "Gap Radiation Thermal Coupling",
       &HostModel::radiationCouplings, {{"Overlap Projection Direction", 3}},
       "Only Connect Overlapping Elements"},
      {"SimulationObjects.AdvancedThermalCouplingList.AdvancedThermalCoupling", "Perfect Contact",
       &HostModel::advancedCouplings, {{"Overlap Projection Direction", 1}},
       "Only Merge Overlapping Elements"},
      {"SimulationObjects.AdvancedThermalCouplingList.AdvancedThermalCoupling", "1 Way",
       &HostModel::advancedCouplings, {{"Overlap Projection Direction", 2}},
       "Only Connect Overlapping Elements"},
      {"SimulationObjects.AdvancedThermalCouplingList.AdvancedThermalCoupling", "User Function",
       &HostModel::advancedCouplings, {{"Overlap Projection Direction", 3}},
       "Only Connect Overlapping Elements"},
      {"SimulationObjects.ThermalCouplingContactList.SurfaceSurfaceContact",
       "Surface-to-Surface Contact", &HostModel::surfaceContacts,
       {{"Overlap Projection Direction Merge", 2}, {"Overlap Projection Direction Connect", 3}},
       "Only Merge Overlapping Elements"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " / " + c.type);
    // The flag is written as 1 and the integers with the values from the row, so the same row
    // serves to build the document and to check the result.
    std::string body = Prop(c.flag, "1");
    for (const auto& [name, value] : c.ints) body += Prop(name, std::to_string(value));
    HostModel read;
    ASSERT_EQ(0, ReadInto(read, Document(Units() + Object(c.path, c.type, body),
                                         "class=\"Thermal\"")));
    // The log is printed on failure because it names the property or object that the reader left
    // out.
    EXPECT_THAT(log, Not(HasSubstr("not imported"))) << log;
    ASSERT_EQ(1u, (read.*c.set).size());
    const PropertyBag bag = (read.*c.set).begin()->Properties();
    for (const auto& [name, value] : c.ints) {
      // Counting first lets a missing setting fail under its own name, before its value is looked
      // up.
      ASSERT_EQ(1u, bag.Ints().count(name)) << name;
      EXPECT_EQ(value, bag.Ints().at(name)) << name;
    }
    ASSERT_EQ(1u, bag.Bools().count(c.flag));
    EXPECT_TRUE(bag.Bools().at(c.flag));
  }
}

// Solar heating becomes the space variant when a planet property is present;
// the all-elements kind carries only the all-elements selection.
TEST_F(ObjectBuildersTest, SolarHeatingVariantAndAllElementsSelection) {
  const std::string path = "SimulationObjects.SolarHeatingList.SolarHeating";
  // Object 1 has the property "Planet" and goes to the space set under a keyword with "Space" at
  // the end. Object 2 has none and stays an ordinary solar heating, so one document covers both
  // ways.
  ASSERT_EQ(0,
            Read(Document(
                Object(path, "All Elements Solar Heating",
                       Prop("Planet", "4") + Prop("Earth Day Number", "3") + Sel(1, "<el>1</el>")) +
                Object(path, "Selected Elements Solar Heating", Sel(1, "<el>1</el>"), 2))));
  ASSERT_EQ(1u, model.spaceSolarHeatings.size());
  const HostEntity& space = *model.spaceSolarHeatings.begin();
  EXPECT_EQ("All Elements Solar Heating Space", space.GetNeutralName());
  EXPECT_EQ(4, space.Properties().Ints().at("Planet"));
  // The day number is held as a double although the file gives a whole number, while the planet is
  // held as an integer.
  EXPECT_EQ(1u, space.Properties().Doubles().count("Earth Day Number"));
  // The file selects element 1, but a single selection of kind 14 is left: the selection from the
  // file is not kept beside it. The object for selected elements keeps its own.
  ASSERT_EQ(1u, space.Selections().size());
  EXPECT_EQ(14, space.Selections()[0].GetKind());
  ASSERT_EQ(1u, model.solarHeatings.size());
  EXPECT_EQ("Selected Elements Solar Heating", model.solarHeatings.begin()->GetNeutralName());
  EXPECT_EQ(1u, model.solarHeatings.begin()->Selections().size());
}

// Orthotropic conductivity: three components, or 0 for the missing ones with an
// error line.
TEST_F(ObjectBuildersTest, OrthotropicConductivityComponents) {
  // The value has two numbers where three are needed. The result is {1, 2, 0}: the numbers that
  // were read keep their places, the missing third is filled with 0, and the log reports it. The
  // property is stored in spite of the error.
  ASSERT_EQ(
      0, Read(Document(Object(
             "SimulationObjects.OverrideSetThermalList.OverrideSetOrthotropicThermalConductivity",
             "Orthotropic Thermal Conductivity", Prop("Thermal Conductivity", "1 2")))));
  ASSERT_EQ(1u, model.overrideSets.size());
  const auto& arrays = model.overrideSets.begin()->Properties().DoubleArrays();
  ASSERT_EQ(1u, arrays.count("Thermal Conductivity"));
  EXPECT_EQ((std::vector<double>{1, 2, 0}), arrays.at("Thermal Conductivity").values);
  EXPECT_EQ(PropertyBag::kVectorField, arrays.at("Thermal Conductivity").kind);
  EXPECT_THAT(log, HasSubstr("Error getting vector for prop Thermal Conductivity\n"));
}

// A value without a number is an error naming the object and the line, and is
// left out, counted; a converted setting likewise.
TEST_F(ObjectBuildersTest, ValueWithoutANumberIsLeftOut) {
  ASSERT_EQ(0, Read(Document("\n" +
                                 Object("Loads.ThermalLoadList.ThermalLoad", "Heat Load",
                                        Prop("Heat Load", "many")) +
                                 "\n" +
                                 Object("Constraints.ConvectionList.Convection",
                                        "Convection to Environment", Prop("Specify", "one"), 2),
                             "version=\"5\"")));
  // The message gives the element name, uid, object name, line, property and the text as it was
  // written, which is enough to find the place in the file. The integer setting below has a
  // wording of its own.
  EXPECT_THAT(log, HasSubstr("Error: ThermalLoad 1 \"O1\", line 4: property \"Heat Load\" is not "
                             "a number: \"many\"; the value is not imported\n"));
  EXPECT_THAT(log, HasSubstr("Error: Convection 2 \"O2\", line 5: property \"Specify\" is not an "
                             "integer: \"one\""));
  // Two values are counted, one for each object. The objects themselves are imported, and the
  // unreadable setting has no entry in their bags rather than a default.
  EXPECT_EQ(model.leftOut, 2);
  ASSERT_EQ(1u, model.heatLoads.size());
  EXPECT_EQ(0u, model.heatLoads.begin()->Properties().Doubles().count("Heat Load"));
  ASSERT_EQ(1u, model.convections.size());
  EXPECT_EQ(0u, model.convections.begin()->Properties().Ints().count("Specify"));
}

// What no handler reads is told once per element path with its count, the
// outermost unread element standing for what it holds; an unknown element is
// told even when it holds nothing.
TEST_F(ObjectBuildersTest, UnreadElementsAreToldOncePerPath) {
  // The document is written out by hand because it needs elements without a uid and repeated
  // elements side by side. It mixes unknown elements with known ones that hold parts nobody asks
  // for, such as the Description of a load and the Origin in the model information; those two are
  // expected to stay out of the log.
  ASSERT_EQ(
      0,
      Read(Document("<Mystery><Inner/><Inner a=\"1\"/></Mystery><Mystery/><EmptyList>\n</EmptyList>"
                    "<ModelInformation><Origin>0 0 0</Origin></ModelInformation>"
                    "<Loads><ThermalLoadList><Odd uid=\"1\" uname=\"a\"/><Odd/>"
                    "<ThermalLoad uid=\"3\" uname=\"h\" type=\"Heat Load\">"
                    "<Description>d</Description>" +
                    Prop("Heat Load", "1") + "</ThermalLoad></ThermalLoadList></Loads>")));
  // Both Mystery elements count together although one is empty, and the Inner elements are covered
  // by the one that holds them.
  EXPECT_THAT(log, HasSubstr("Warning: 2 elements \"Mystery\" not read\n"));
  EXPECT_THAT(log, Not(HasSubstr("Mystery.Inner")));
  // The path is given in full from below the root. Loads and its list are not reported themselves,
  // because the ThermalLoad beside the unknown elements was read.
  EXPECT_THAT(log, HasSubstr("Warning: 2 elements \"Loads.ThermalLoadList.Odd\" not read\n"));
  EXPECT_THAT(log, Not(HasSubstr("Description")));
  // An element that holds nothing but a line break is still reported.
  EXPECT_THAT(log, HasSubstr("Warning: 1 element \"EmptyList\" not read\n"));
  EXPECT_THAT(log, Not(HasSubstr("Origin")));
  EXPECT_THAT(log, Not(HasSubstr("\"Loads\"")));
  EXPECT_EQ(1u, model.heatLoads.size());
}

// Modeling objects: their reads, their conversions, no solution membership.
TEST_F(ObjectBuildersTest, ModelingObjectsAndTheirConversions) {
  // The uids run from 1 to 7 across the different lists, and the checks use them to tell apart
  // objects of the same kind. The two external conditions differ in whether the newer option is
  // given, and the two fluids in which index accompanies the viscosity.
  ASSERT_EQ(
      0, Read(Document(
             Units() +
                 Object("ThermostatList.Thermostat", "", Prop("Sensor", "4") + Prop("Gain", "2")) +
                 Object("DuctHeadLossList.DuctHeadLoss", "", Prop("Cone Angle", "30"), 2) +
                 Object("ExternalConditionsList.ExternalCondition", "",
                        Prop("Turbulence Characteristics", "0"), 3) +
                 Object("ExternalConditionsList.ExternalCondition", "",
                        Prop("Turbulence Characteristics", "0") +
                            Prop("Turbulence Characteristics Options", "3"),
                        4) +
                 Object("LayerList.Layer", "", Prop("Material Orientation", "1 0 0 0 1 0"), 5) +
                 Object("NonNewtonianFluidList.NonNewtonianFluid", "",
                        Prop("Plastic Viscosity", "2") + Prop("Consistency Index", "-1"), 6) +
                 Object("NonNewtonianFluidList.NonNewtonianFluid", "",
                        Prop("Plastic Viscosity", "2") + Prop("Herschel Power Law Index", "0"), 7),
             "class=\"Thermal\"")));
  ASSERT_EQ(1u, model.thermostats.size());
  const PropertyBag& thermostat = model.thermostats.begin()->Properties();
  // The sensor number is stored as a reference to an element set and not as a plain number. The
  // "Gain" in the file leaves no entry among the doubles.
  EXPECT_EQ(4, thermostat.References().at("Sensor").id);
  EXPECT_EQ(PropertyBag::kElementSetRef, thermostat.References().at("Sensor").kind);
  EXPECT_TRUE(thermostat.Doubles().empty());
  // The file gives the cone angle in degrees and the bag holds radians: 30 becomes about 0.5236.
  EXPECT_DOUBLE_EQ(30 / 57.29577951308232,
                   model.ductHeadLosses.begin()->Properties().Doubles().at("Cone Angle"));
  ASSERT_EQ(2u, model.externalConditions.size());
  // The same rule as for a recirculation loop: the older 0 becomes option 1, and an option given
  // in the file, here 3, is kept. The set is ordered by id, so condition 3 comes first and
  // condition 4 last.
  EXPECT_EQ(1, model.externalConditions.begin()->Properties().Ints().at(
                   "Turbulence Characteristics Options"));
  EXPECT_EQ(3, model.externalConditions.rbegin()->Properties().Ints().at(
                   "Turbulence Characteristics Options"));
  const PropertyBag& layer = model.layers.begin()->Properties();
  ASSERT_EQ(1u, layer.References().count("material orientation"));
  // The six numbers of the layer's orientation, two directions of three, become a coordinate
  // system of the model, and the layer refers to it by id. A record made from the id alone is
  // enough to look it up in the set. The reference has the name in lower case, and none is left
  // under the spelling used in the file.
  EXPECT_EQ(1u, model.coordSystems.count(
                    BrennVorn::CoordSysRecord(layer.References().at("material orientation").id)));
  EXPECT_EQ(0u, layer.References().count("Material Orientation"));
  const PropertyBag& fluid = model.nonNewtonianFluids.begin()->Properties();
  // Written in the file's pressure unit, held in Pa*s^n: a file in metres holds
  // them as they stand.
  EXPECT_DOUBLE_EQ(2, fluid.Doubles().at("Plastic Viscosity"));
  // The -1 comes through unchanged, and in the second fluid an index of 0 has no effect on the
  // viscosity next to it.
  EXPECT_EQ(-1.0, fluid.Doubles().at("Consistency Index"));
  EXPECT_EQ(2.0, model.nonNewtonianFluids.rbegin()->Properties().Doubles().at("Plastic Viscosity"));
  // Modeling objects are used by other objects and are not loads, so the solution must not list
  // them.
  EXPECT_TRUE(model.solutions.begin()->LoadIds().empty());
}

// The solver input file of a model with one object of every kind: every load,
// constraint and simulation object is imported, apart from the kinds the reader
// has no element for, which are told in the log.
TEST_F(ObjectBuildersTest, EveryKindOfTheSolverInputIsImported) {
  // This reads a file from the test data folder, whose path comes from a macro, and so uses the
  // form of Convert that takes a path. The model is local and starts empty, so the counts below
  // belong to this file alone.
  BrennVorn::XMLConverter converter;
  HostModel imported;
  LogCapture capture;
  converter.Convert(std::string(BRENN_TEST_DATA) + "/host/every_kind_export.xml", imported);
  log = capture.Text();
  // No object of the file may be dropped because of its type. Elements that the reader does not
  // handle are reported in other words, as "not read".
  EXPECT_THAT(log, Not(HasSubstr("unknown")));
  std::size_t objects = 0;
  // The sum covers the sets listed here and no others. A new kind of object needs its set added to
  // this list, or the total falls short even though the object was imported.
  for (EntitySet HostModel::*set : {&HostModel::temperatures,
                                    &HostModel::initialTemperatures,
                                    &HostModel::simpleRadiations,
                                    &HostModel::convections,
                                    &HostModel::heatFluxes,
                                    &HostModel::heatGenerations,
                                    &HostModel::heatLoads,
                                    &HostModel::freeConvections,
                                    &HostModel::forcedConvections,
                                    &HostModel::initialFlows,
                                    &HostModel::initialConditions,
                                    &HostModel::flowBoundaryConditions,
                                    &HostModel::supersonicInlets,
                                    &HostModel::flowSurfaces,
                                    &HostModel::flowBlockages,
                                    &HostModel::screens,
                                    &HostModel::fluidDomains,
                                    &HostModel::symmetryPlanes,
                                    &HostModel::framesOfReference,
                                    &HostModel::thermalCouplings,
                                    &HostModel::radiationCouplings,
                                    &HostModel::advancedCouplings,
                                    &HostModel::convectionCouplings,
                                    &HostModel::interfaceResistances,
                                    &HostModel::surfaceContacts,
                                    &HostModel::radiations,
                                    &HostModel::elementSubdivisions,
                                    &HostModel::orbitalHeatings,
                                    &HostModel::solarHeatings,
                                    &HostModel::spaceSolarHeatings,
                                    &HostModel::radiativeHeatings,
                                    &HostModel::articulations,
                                    &HostModel::peltierCoolers,
                                    &HostModel::jouleHeatings,
                                    &HostModel::ductFlowConditions,
                                    &HostModel::deactivationSets,
                                    &HostModel::advancedDeactivationSets,
                                    &HostModel::reports,
                                    &HostModel::outputRequests,
                                    &HostModel::periodicities,
                                    &HostModel::particleInjections,
                                    &HostModel::mixingPlanes,
                                    &HostModel::overrideSets})
    objects += (imported.*set).size();
  // The file's 94 objects less the four mappings, the two fluid domains and the
  // older rotating frame, which the reader has no element for.
  EXPECT_EQ(87u, objects);
  // The file has one solution, and it has to hold as many objects as the sets together. An object
  // that reached its set but was not entered in the solution would make the two numbers differ.
  ASSERT_EQ(1u, imported.solutions.size());
  EXPECT_EQ(objects, imported.solutions.begin()->LoadIds().size());
  // These three lines account for the difference between 94 and 87: four mappings, two fluid
  // domains and one rotating frame. Mappings and fluid domains are reported by their list, as
  // nothing in it was read. The frame is reported by its own path.
  EXPECT_THAT(log, HasSubstr("\"Constraints.MappingList\" not read"));
  EXPECT_THAT(log, HasSubstr("\"SimulationObjects.FluidDomainList\" not read"));
  EXPECT_THAT(log,
              HasSubstr("\"SimulationObjects.RotatingFrameList.RotatingFrameVorn75\" not read"));
}

}  // namespace
