// The state file: a saved store reads back to the same model and saves again
// to the same bytes; a broken file names file, line and column and leaves the
// store as it was.
#include <cctype>
#include <clocale>
#include <cmath>
#include <fstream>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include <expat.h>

#include "Trel/Caeapi/Caeapi.h"
#include "host/HostFixture.h"
#include "host/standin/StateFile.h"
#include "host/standin/views/PropertyTableView.h"

namespace {

using namespace Trel::Caeapi;
using standin::CsysType;
using standin::EntityRef;
using standin::StateFileError;
namespace dims = standin::dims;
namespace ead = standin::ead;

// Writes the store alone, as text. The tests compare these strings byte for byte, so the same
// model must give the same output each time.
std::string Save(const standin::Host& host) {
  std::ostringstream out;
  standin::SaveState(*host.StorePtr(), out);
  return out.str();
}

// The name in file is never opened; it only appears at the front of error messages, as in
// "bad.xml:2:3: ...".
void Load(standin::Host& host, const std::string& text, const std::string& file = "<state>") {
  std::istringstream in(text);
  standin::LoadState(in, *host.StorePtr(), file);
}

// A store that uses every kind of data the store keeps, with texts and numbers
// that need escaping or full precision.
void BuildRichModel(standin::Host& host) {
  // The order of the calls matters: the handles returned for coordinate systems, materials, tables
  // and sections are passed to later calls as references, so a thing must be built before whatever
  // refers to it.
  auto& b = host.Build();
  // Quotes, ampersands and angle brackets would break the XML if written raw. A raw tab in an
  // attribute would come back as a space, because an XML parser normalizes white space there.
  b.Services()
      .EnglishUnits(true)
      .Env("ZOPH_BASE_DIR", "/opt/vorn & \"co\"")
      .Translate("Warning <1>", "Warnung\t'1'")
      .CustomerDefault("CAE_DefaultLBCImport", false)
      .Version("Vorn 75007");
  host.Inject()
      .ManagedFile("db:plate", "/w/plate.fem")
      .RelatedFile("db:plate", ".map", "/w/plate.map")
      .Attr("exportFileType", "Mapping Constraint File")
      .Attr("solutionCount", 2)
      .Attr("allSolutions", true);
  b.SolutionType("advanced_thermal_neutral", "Advanced Thermal")
      .LaminateType("Laminate")
      .LbcType("Heat Flux", "Heat Flux Card", "Heat Flux Type");
  b.Template("material", "IsotropicMaterial").Double("Density", 0, dims::Density()).Unset();
  b.Template("lbc", "Heat Flux").Double("flux", 0, dims::HeatFlux());
  // The end of this function looks this template up by family and type with at(), which throws if
  // it is renamed or removed here.
  b.Template("ssmo", "Thermostat").Double("Cut-in Temperature", 5, dims::Temperature());

  auto fem = b.Fem("/w/plate.fem")
                 .Solver("VORN THERMAL / FLOW")
                 .Analysis("Thermal")
                 .GeometryFile("/w/plate.prt")
                 .UpdatePending()
                 .LabelConflicts()
                 .GroupStartNumber(10);
  auto cs = fem.Csys(3, CsysType::Cylindrical, {0.1, 0, 0}, {1, 0, 0}, {0, 1, 0});
  fem.LayupCsys(1, cs).LayupErrors(2);
  // Used three times further down: as the table behind a number, as a field property and as the
  // source of a load's distribution. All three must still refer to this one table after a load.
  auto cp = fem.FieldTable("Cp", {{"Temperature", dims::Temperature()}},
                           {{"Cp", dims::SpecificHeat()}}, {{273, 0.9}, {373.15, 0.95}});
  // The name mixes one-byte, two-byte and four-byte UTF-8 characters, yet the host treats it as
  // plain bytes.
  auto al = fem.Material(1, "Aluminium ä 😀", "IsotropicMaterial")
                .Double("ThermalConductivity", 0.237, dims::Conductivity())
                .Table("Specific Heat", {{273, 0.9}, {373, 0.95}}, dims::Temperature(),
                       dims::SpecificHeat())
                .Category("Metal")
                .Flag();
  auto ply = fem.Material(2, "Ply", "PlyMaterial").MaterialProperty("E", 7e10, dims::Pressure());
  // A value of 1e-300 survives only if numbers are written with an exponent or in full; a fixed
  // number of decimals would turn it into 0.
  auto shell = fem.Physical(1, "Shell 1", "ThinShell")
                   .Double("thickness", 1e-300, dims::Length())
                   .MaterialRef("material", al)
                   .Inherited(1, al, cs, true, false);
  auto laminate =
      fem.Laminate(2, "Lam", "Laminate").Ply(ply, 45, 0.125, 1).NameList(0, 1, {"a", "b c"});
  laminate.LaminateTable().Int("Plies", 1);
  // An XML parser turns a raw carriage return and line feed into a single line break, or into a
  // space within an attribute, so both characters must be escaped to come back.
  laminate.DetailTable().Text("Note", "line 1\r\nline 2");
  // Two edge cases sit in this zone: a ply whose material reference is empty, and a name list that
  // ends in an empty text and must still come back with two entries.
  laminate.Zone()
      .Ply(ply, 0, 0.2, 1)
      .Ply(EntityRef(), 90, 0.3, 2)
      .StackingRecipe(2)
      .ReferencePlaneLocation(1)
      .BottomFiberDistance(0.5)
      .NameList(1, 0, {"z", ""})
      .Elements({1, 2})
      .Int("zone prop", 3);
  auto rod = fem.Section("Rod", "R1").Double("radius", 0.01, dims::Length());
  auto rod2 = fem.Section("Rod", "R2");
  fem.Section("Rod", "Mid").Between(rod, rod2, 0.5);
  // The last of the three lines is empty. Dropping trailing empty entries on the way would leave
  // only two.
  auto orbit = fem.Ssmo(1, "Orbit", "OrbitObject", 4)
                   .NotLoaded()
                   .MultiText("Lines", {"one", "two\ttabs", ""});
  auto top = fem.Group(1, "Top").Nodes({1, 2}).Elements({1}, 1).Id(7).TypeCode(3);
  // Coordinates that are easy to lose: -0.0 equals 0.0 in a comparison but has its own sign,
  // 5e-324 is the smallest positive double, and one third needs 17 significant digits to read back
  // exactly.
  fem.Nodes()
      .Node(1, 0, 0, 0)
      .Node(2, 1, 0, 0, cs, cs)
      .Node(3, 1, 1, -0.0)
      .Node(4, 0, 1, 5e-324)
      .Node(5, 2, 0.1, 1.0 / 3)
      .DefaultCsys(cs, EntityRef());
  auto shells = fem.MeshCollector("Shell(1)", "Shell").PhysicalRef("physical", shell);
  // One collector holds a four-node and a three-node element, so the node count belongs to the
  // element. Element 2 also gets an element record with nothing set in it, and it alone is in the
  // subset.
  auto quads = shells.ElementCollector("QUAD4_1", "QUAD4 Thin Shell")
                   .MaterialRef("material", al)
                   .Double("thickness", 1.0, dims::Length())
                   .Element(1, {1, 2, 3, 4})
                   .Element(2, {2, 5, 3})
                   .Ead(1, ead::Thicknesses({1, 1, 1.2, 1.2}).MaterialCsys(3).Horizontal())
                   .Ead(2, ead::Spec())
                   .Subset({2})
                   .Thickness(0, {{1, 1, 1.0}, {1, 2, 1.5}})
                   .OrientationAngle(0, 1, 30)
                   .OrientationCsys(1, 2, cs)
                   .NotExported()
                   .Inactive();
  quads.Constraints(1, 2, 3).Constraint(4, 0.5, {{1, 1.0}, {2, -1.0}});
  // This element collector has an empty name, which must be kept as such. Its single element
  // carries nearly every setting an element record offers, all at once.
  auto beams = fem.MeshCollector("Beam(1)", "Beam")
                   .ElementCollector("", "BEAM")
                   .Reference("Ref Beam")
                   .Element(10, {1, 2})
                   .Ead(10, ead::Spec()
                                .PinFlags(1, 2)
                                .EndOffsets(0, 0, 1, 0, 0, -1)
                                .SectionDirection(0, 1, 0)
                                .SectionNode(3)
                                .Mass(2.5)
                                .MaterialAngle(15)
                                .ElementCsys(3)
                                .ElementNode(4)
                                .ElementVector(1, 0, 0)
                                .TranslationalSpring(1e6)
                                .RotationalSpring(2e6)
                                .ShellOffset(0.25))
                   .Beam(true)
                   .BeamSection(true, {rod, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                                {rod2, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}})
                   .BeamSection(false, {rod, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}})
                   .Type("BEM_2X")
                   .Recipe("Beam X")
                   .MaxNodes(3);
  beams.ReferenceTable().Double("area", 2.0, dims::Area());
  fem.MeshMating("Glue").Constraints(1, 2, 2).Constraint(5, 0.0, {{1, 1.0}, {2, -1.0}});

  auto sim = b.Sim("/w/plate.sim", fem);
  // Label 1 is also taken by a material of the FEM. Labels are counted per part, so they can't
  // identify a material across the whole store; keys do that.
  sim.Material(1, "Water", "FluidMaterial").Double("Density", 1000, dims::Density());
  auto surface = sim.Region(1, "Surface", "ConvectionRegion")
                     .Id(5)
                     .TargetSet(9, {1, 2}, {2, 3})
                     .Double("h", 10, dims::FilmCoefficient());
  auto fixed = sim.DofSet(1, "Fixed").Node(1, 7).Node(2, 63).Id(3);
  auto solution = sim.Solution("Solution 1", "VORN THERMAL / FLOW", "Thermal", "thermal_neutral")
                      .Active()
                      .TypeName("Thermal X");
  sim.Solution("Solution 2", "VORN THERMAL / FLOW", "Thermal", "advanced_thermal_neutral");
  // One chain with a property of nearly every kind, so that a kind the file format can't carry
  // shows up here. It includes references that name nothing, an infinite number, texts with blanks
  // at both ends and values marked as unset or at their default. A new kind of property should get
  // an entry here too.
  solution.Int("Run Directory Options", 2)
      .NeutralName("run_dir")
      .Specified()
      .Bool("Foreground", true)
      .Double("Ambient", 293.15, dims::Temperature())
      .AtDefault()
      .Double("Conductivity", 0, dims::Conductivity())
      .AsTable(cp, {2, 1, 1})
      .Double("Missing", 0)
      .Unset()
      .Double("Infinite", std::numeric_limits<double>::infinity())
      .ScalarField("Expr", 1.5, dims::Temperature())
      .Expression()
      .DoubleField("Both", 0.1, dims::Power())
      .VectorField("Gravity", {0, 0, -9.81}, dims::Length(), dims::Length(), dims::Time())
      .Field("Cp field", cp)
      .Text("Title", "A \"quoted\" <title> & more")
      .MultiText("Notes", {"n1", " n2 "})
      .DateTime("When", 2024, 2, 29, 23, 59, 58, 999)
      .VectorPoints("Direction", {1, 1, 1}, {2, 3, 4})
      .Point("Origin", {0.5, 0.25, 0.125})
      .Axis("Axis", {0, 0, 0}, {0, 0, 1})
      .DoubleArray("Times", {0, 0.1, 0.2}, dims::Time())
      .IntArray("Ids", {1, -2, 3})
      .Menu("Mode", {"Steady", "Transient"}, "Transient")
      .MenuText("Solver", {"A", "B"}, "B")
      .RowColTable("Grid", {{1, 2}, {3, 4}}, {dims::Length(), dims::Time()})
      .CsysRef("Axis System", cs)
      .MaterialRef("No material", EntityRef())
      .PhysicalRef("Shell", shell)
      .SsmoRef("Orbit", orbit)
      .SsmoArray("Objects", {orbit, EntityRef()})
      .GroupRef("Top", top)
      .DofSetRef("Fixed", fixed)
      .RegionRef("Surface", surface)
      .Section("Section", rod)
      .TaperedSection("Tapered", rod, rod2)
      .SectionOrientation("Orientation", true, {0, 1, 0}, 2)
      .SectionOffset("Offset", true, false, {0, 0, 1}, {0, 0, -1})
      .MaterialPropertyCurve("k(T)", {{273, 1}, {373, 2}}, dims::Conductivity());
  // Solver parameters live in a property set with a key of its own, apart from the solution's
  // properties, so the test below has to compare them separately.
  solution.SolverParameters().Int("Maximum Iterations", 100).NeutralName("max_iter");
  auto heat = solution.Lbc(kLoads, "Heat Load(1)", "Heat Load")
                  .Double("heat load", 10.0, dims::Power())
                  .TargetSet(0, 2, {1})
                  .Distribution({"heat load", "second quantity"})
                  .At(1, 1, 0, {10.0, 2})
                  .AtTable(0, cp)
                  .AtCoordinates(1, 2, 3)
                  .AtDirection(0, 0, 1)
                  .AtCsys(cs)
                  .AtAuxIndex(2)
                  .At(2, 1, 3, {11.0, 3}, 2)
                  .Location(1, 2, 3)
                  .Meshed(false, true)
                  .CardName("card")
                  .TypeName("type");
  auto step = solution.Step("Step 1", "step_neutral").Active().Double("End Time", 10, dims::Time());
  solution.Step("Step 2", "step_neutral");
  // The step points at a load that the solution already holds, while the next line gives the step
  // a constraint of its own. The file has to keep these two cases apart.
  step.Reference(kLoads, heat);
  step.Lbc(kConstraints, "Temp", "Temperature").Double("temperature", 300, dims::Temperature());
  solution.Lbc(kSimulationObjects, "Flux", "Heat Flux").Double("flux", 5, dims::HeatFlux());
  sim.Ssmo(2, "Output", "OutputRequest").OfSolution(solution).Bool("On", true);
  b.Dialog("Orbit").Int("Planet", 2).SsmoRef("Orbit and Attitude Parameters", orbit);
  b.Dialog("Empty", "EmptyNeutral");

  // A second FEM, made the work FEM, with a block mesh.
  b.Fem("/w/block.fem").Work().HexBlock(2, 2, 2, 0.5);

  // What views make besides the builder: a distribution the host computes,
  // objects of no part and a table of their own.
  standin::Store& store = *host.StorePtr();
  store.lbcs.at(heat.Key()).computesDistribution = true;
  // The leading 0 is the owner. Keys of entities start at 1, so 0 can't name a part and means that
  // there is none.
  store.AddMaterial(0, 1, "Loose", "IsotropicMaterial");
  const int variable = store.AddVariable(0, "Time", "Time", false, 1);
  store.AddFieldTable(0, "Loose table", {variable}, {}, {1, 2, 3});
  store.NewPropertySet(0, 0, "Result", "Result neutral");
  // A template that gives its temperatures in degrees Celsius, and every
  // value in a metric host's units.
  store.celsiusTemplates.insert(store.templates.at({"ssmo", "Thermostat"}));
  store.metricTemplates.insert(store.templates.at({"ssmo", "Thermostat"}));
}

using StateFileTest = HostTest;

// Equal bytes alone would not reveal something that saving leaves out both times, so the test also
// compares the two models through the query's text renderings and reads a few values through the
// views.
TEST_F(StateFileTest, SavedStoreLoadsToTheSameModelAndSavesToTheSameBytes) {
  BuildRichModel(host_);
  const std::string first = Save(host_);

  standin::Host loaded;
  Load(loaded, first, "rich.xml");
  EXPECT_EQ(Save(loaded), first);

  // The model itself, compared through the host's own renderings (no keys).
  const standin::StoreQuery& a = host_.Query();
  const standin::StoreQuery& b = loaded.Query();
  for (const standin::FemData* fem : a.Fems()) {
    // The key comes from the saved host and is used on the loaded one as well, which works because
    // a load keeps the keys written in the file.
    const int k = fem->key;
    EXPECT_EQ(b.MaterialsText(k), a.MaterialsText(k));
    EXPECT_EQ(b.PhysicalsText(k), a.PhysicalsText(k));
    EXPECT_EQ(b.SectionsText(k), a.SectionsText(k));
    EXPECT_EQ(b.SsmosText(k), a.SsmosText(k));
    EXPECT_EQ(b.GroupsText(k), a.GroupsText(k));
    EXPECT_EQ(b.MeshText(k), a.MeshText(k));
    EXPECT_EQ(b.NodesText(k), a.NodesText(k));
    EXPECT_EQ(b.EadText(k), a.EadText(k));
    EXPECT_EQ(b.MeshMatingsText(k), a.MeshMatingsText(k));
  }
  for (const standin::SimData* sim : a.Sims()) {
    const int k = sim->key;
    EXPECT_EQ(b.MaterialsText(k), a.MaterialsText(k));
    EXPECT_EQ(b.SsmosText(k), a.SsmosText(k));
    EXPECT_EQ(b.RegionsText(k), a.RegionsText(k));
    EXPECT_EQ(b.DofSetsText(k), a.DofSetsText(k));
    EXPECT_EQ(b.LbcsText(k), a.LbcsText(k));
    EXPECT_EQ(b.LbcGroupsText(k), a.LbcGroupsText(k));
  }
  // The rendering of a solution's properties does not stand in for its solver parameters, so both
  // keys are compared.
  for (const standin::SolutionData* solution : a.Solutions()) {
    EXPECT_EQ(b.PropertiesText(solution->key, true), a.PropertiesText(solution->key, true));
    EXPECT_EQ(b.PropertiesText(solution->solverParametersKey),
              a.PropertiesText(solution->solverParametersKey));
  }
  for (int table : host_.StorePtr()->standaloneTables) {
    EXPECT_EQ(b.PropertiesText(table), a.PropertiesText(table));
  }

  // References come back with their families, and the views answer from the
  // loaded store.
  const standin::PropertyData* physical = b.Prop(a.Solution("Solution 1")->key, "Shell");
  ASSERT_TRUE(physical);
  EXPECT_EQ(physical->refs.at(0).family, standin::Family::Physical);
  // The property holds one reference that is empty, not an empty list, for which at(0) would
  // throw.
  EXPECT_EQ(b.Prop(a.Solution("Solution 1")->key, "No material")->refs.at(0), EntityRef());
  // The plate FEM was built first, so this holds only if the file records which FEM is the work
  // FEM.
  EXPECT_STREQ(loaded.Master()->WorkFem()->FileName(), "/w/block.fem");
  EXPECT_STREQ(loaded.Master()->WorkSim()->ActiveSolution()->Name(), "Solution 1");
  EXPECT_TRUE(loaded.Recorder().Events().empty()) << "the recorder is no part of the state";
  // The reads through the views above must not have been recorded as misuse either.
  loaded.Recorder().ExpectNoMisuse();
}

// The next key to hand out is saved along with the entities. Adding the same material on both
// sides must therefore give it the same key, and the two saves stay equal.
TEST_F(StateFileTest, KeysGoOnAfterALoadAsBeforeTheSave) {
  BuildRichModel(host_);
  standin::Host loaded;
  Load(loaded, Save(host_));
  for (standin::Host* host : {&host_, &loaded}) {
    // Wraps the work FEM that is already in the store, found by its key. The builder gets a bare
    // pointer, so the host must outlive it.
    auto fem = standin::FemBuilder(host->StorePtr().get(), host->Query().WorkFem()->key);
    fem.Material(9, "New", "IsotropicMaterial");
  }
  EXPECT_EQ(Save(loaded), Save(host_));
  EXPECT_EQ(loaded.Query().Material("New")->key, host_.Query().Material("New")->key);
}

// Objects of one type that a state holds alike keep values of their own: a
// value written in one after the load, also once a property before it was
// taken out of its table, leaves the others as they were; a negative zero
// stays negative.
TEST_F(StateFileTest, ObjectsLoadedAlikeKeepValuesOfTheirOwn) {
  // M1 and M2 have equal properties, while M3 differs only in the sign of its zero density. All
  // three have the same conductivity, the one that is then changed in some of them.
  auto fem = host_.Build().Fem("/w/alike.fem");
  for (int label : {1, 2, 3}) {
    fem.Material(label, "M" + std::to_string(label), "IsotropicMaterial")
        .Double("Density", label == 3 ? -0.0 : 0.0, dims::Density())
        .Double("ThermalConductivity", 0.2, dims::Conductivity());
  }
  const std::string saved = Save(host_);
  standin::Host loaded;
  Load(loaded, saved);
  EXPECT_EQ(Save(loaded), saved);

  standin::Store& store = *loaded.StorePtr();
  // Looks the set up afresh on each call. Finding a property by name also gives the set its own
  // copy if the property was shared until then, which is why a write through the result stays
  // within one material.
  const auto set = [&](const char* name) {
    return store.FindPropertySet(loaded.Query().Material(name)->key);
  };
  const auto conductivity = [&](const char* name) {
    return set(name)->Find("ThermalConductivity")->number;
  };
  set("M1")->Find("ThermalConductivity")->number = 5;
  // Erasing the density moves the conductivity from the second place to the first. The lookup that
  // follows must go by the name and not by a place remembered from before.
  auto& second = set("M2")->properties;
  second.erase(second.begin());
  set("M2")->Find("ThermalConductivity")->number = 7;
  EXPECT_EQ(conductivity("M1"), 5);
  EXPECT_EQ(conductivity("M2"), 7);
  EXPECT_EQ(conductivity("M3"), 0.2);
  // EXPECT_EQ takes 0.0 and -0.0 as equal, so the sign bit is checked instead.
  EXPECT_FALSE(std::signbit(set("M1")->Find("Density")->number));
  EXPECT_TRUE(std::signbit(set("M3")->Find("Density")->number));

  // A value read through the host reads what is written after it was taken,
  // and reading makes no copy.
  const Ptr<IPropertyTable> third =
      standin::MakePropertyTableView(loaded.StorePtr(), loaded.Query().Material("M3")->key);
  // This view is taken before the value changes and kept across the write, so that it can be read
  // again afterwards.
  const auto read =
      dynamic_pointer_cast<const IDoubleValue>(third->Property("ThermalConductivity"));
  ASSERT_TRUE(read);
  // The list holds pointers, so comparing it with this copy compares addresses. If reading gave M3
  // a property object of its own, the addresses would differ even though the values were equal.
  const auto before = set("M3")->properties;
  EXPECT_EQ(read->Value(), 0.2);
  EXPECT_EQ(set("M3")->properties, before);
  dynamic_pointer_cast<IDoubleValue>(third->PropertyForWrite("ThermalConductivity"))->SetValue(3);
  // The view was taken when the value was 0.2. It must fetch the value at each read, or it would
  // still answer 0.2 here.
  EXPECT_EQ(read->Value(), 3);
  EXPECT_EQ(conductivity("M1"), 5);
}

// Properties read alike in many objects are held once, and the one read for
// that serves the next property read: nothing of an earlier property (a
// neutral name, numbers, a reference) stays in a later one, and each keeps
// its own values.
TEST_F(StateFileTest, PropertiesReadAfterSharedOnesKeepOnlyTheirOwnValues) {
  // Tables 1 and 2 agree in a, but differ in the last number of b and in the reference of c. Table
  // 3 has an a without neutral name and dimensions, and a b equal to that of table 1. The text is
  // laid out just as saving writes it, so that the last check can compare the bytes.
  const std::string text =
      "<host-state version=\"1\" next-key=\"4\">\n"
      "  <services english-units=\"0\" version=\"Vorn 75007\"/>\n"
      "  <table key=\"1\" type=\"T\" neutral=\"T\">\n"
      "    <property name=\"a\" neutral=\"alpha\" kind=\"double\" dims=\"0 1 0 0 0 0 0\" "
      "value=\"2\"/>\n"
      "    <property name=\"b\" kind=\"point\" values=\"1 2 3\"/>\n"
      "    <property name=\"c\" kind=\"material\" ref=\"1\"/>\n"
      "  </table>\n"
      "  <table key=\"2\" type=\"T\" neutral=\"T\">\n"
      "    <property name=\"a\" neutral=\"alpha\" kind=\"double\" dims=\"0 1 0 0 0 0 0\" "
      "value=\"2\"/>\n"
      "    <property name=\"b\" kind=\"point\" values=\"1 2 4\"/>\n"
      "    <property name=\"c\" kind=\"material\" ref=\"0\"/>\n"
      "  </table>\n"
      "  <table key=\"3\" type=\"T\" neutral=\"T\">\n"
      "    <property name=\"a\" kind=\"double\" value=\"2\"/>\n"
      "    <property name=\"b\" kind=\"point\" values=\"1 2 3\"/>\n"
      "    <property name=\"c\" kind=\"material\" ref=\"0\"/>\n"
      "  </table>\n"
      "</host-state>\n";
  standin::Host loaded;
  Load(loaded, text);
  const standin::Store& store = *loaded.StorePtr();
  // As held, without the copy a lookup by name makes of a property held once.
  const auto property = [&](int key, const char* name) {
    // The store is const here, and the property is taken by its place in the set, so looking at it
    // does not separate it from the others that share it.
    const standin::PropertySetData& set = *store.FindPropertySet(key);
    return set.properties.at(set.Place(name)).get();
  };
  EXPECT_EQ(property(1, "a"), property(2, "a"));  // held once
  // This b is read right after an a with the neutral name "alpha", so a name left over from that
  // one would show here.
  EXPECT_EQ(property(2, "b")->neutralName, "");
  EXPECT_EQ(property(2, "b")->numbers, (std::vector<double>{1, 2, 4}));
  // A reference kept from table 1 would make this two entries, or leave the key at 1.
  EXPECT_EQ(property(2, "c")->refs.size(), 1u);
  EXPECT_EQ(property(2, "c")->refs[0].key, 0);
  // Key 1 is the table itself. The load refuses a reference to a key that is not in the file, so
  // some entity with that key has to be there.
  EXPECT_EQ(property(1, "c")->refs[0].key, 1);
  EXPECT_EQ(property(3, "a")->neutralName, "");
  // Name, kind and value agree, but neutral name and dimensions do not. Properties may be shared
  // only if they are equal in everything.
  EXPECT_NE(property(3, "a"), property(1, "a"));
  EXPECT_EQ(property(3, "a")->number, 2);
  // The b of table 2 was read in between and differs, and still table 3 finds the earlier equal
  // one again.
  EXPECT_EQ(property(3, "b"), property(1, "b"));
  EXPECT_EQ(Save(loaded), text);
}

// The rich model is loaded over with a small one. Anything that survived from before would show in
// the bytes, in a work sim that is still set, or in the list of materials.
TEST_F(StateFileTest, LoadReplacesTheWholeModel) {
  BuildRichModel(host_);
  standin::Host small;
  small.Build().Fem("/w/small.fem");
  Load(host_, Save(small));
  EXPECT_EQ(Save(host_), Save(small));
  EXPECT_STREQ(Master()->WorkFem()->FileName(), "/w/small.fem");
  EXPECT_EQ(Master()->WorkSim(), nullptr);
  EXPECT_TRUE(host_.StorePtr()->materials.empty());
}

TEST_F(StateFileTest, NumbersAreWrittenTheSameUnderAnyLocale) {
  BuildRichModel(host_);
  const std::string plain = Save(host_);
  // The pointer that setlocale returns may be overwritten by the next call to it, so the name is
  // copied into a string.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  // A failed call leaves the locale as it was, so the test can be skipped here with nothing to
  // restore.
  if (!std::setlocale(LC_ALL, "de_DE.utf8")) GTEST_SKIP() << "no German locale";
  // Both the C locale and the global C++ locale are switched, as number formatting may depend on
  // either. Under German rules one half is written as 0,5, and a stream may group digits, as in
  // 1.000.
  const std::locale previousGlobal = std::locale::global(std::locale("de_DE.utf8"));
  std::string localized;
  standin::Host loaded;
  // Catches an exception inside the macro, so that the lines restoring the locales are reached in
  // any case and later tests don't run under German rules.
  EXPECT_NO_THROW({
    localized = Save(host_);
    Load(loaded, localized);
  });
  // The C++ locale is put back first, because setting a named one also changes the C locale; the
  // line after it then has the last word on that.
  std::locale::global(previousGlobal);
  std::setlocale(LC_ALL, previous.c_str());
  EXPECT_EQ(localized, plain);
  // The load ran under the German locale and this save runs under the former one, so equal bytes
  // show that the numbers were also read correctly.
  EXPECT_EQ(Save(loaded), plain);
}

// The host's texts are 8-bit characters: whatever bytes a text holds, the
// file is well-formed UTF-8 that shows each byte above 0x7F as its ISO-8859-1
// letter, and it reads back to the same bytes.
TEST_F(StateFileTest, EveryByteOfAHostTextIsSavedReadablyAndReadBack) {
  std::string everyByte;
  // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
  // never end. Byte 0 is left out here and covered by the text "nul", whose length of 4 takes in
  // the terminating zero.
  for (int c = 1; c < 256; ++c) everyByte += static_cast<char>(c);
  for (const std::string& text :
       {std::string("W\xFFll \xC3\xA9"), std::string("bell\a"), std::string("latin1 \xe4"),
        std::string("cut \xe2\x82"), std::string("nul", 4), std::string("\xEE\x80\x81"),
        everyByte}) {
    SCOPED_TRACE(text);
    standin::Host host;
    // The text is used as a file name, as a material name and as an entry in a list of lines, so
    // that each of these places has to escape it.
    auto fem = host.Build().Fem(text);
    fem.Material(1, text, "IsotropicMaterial");
    fem.MeshCollector("Shell(1)", "Shell").MultiText("Lines", {text, "plain"});
    const std::string saved = Save(host);

    // Expat is called directly, so the check that the file is well-formed does not rest on the
    // loader under test. XML_TRUE marks the data as complete, which makes an element left open an
    // error too.
    XML_Parser parser = XML_ParserCreate(nullptr);
    EXPECT_EQ(XML_STATUS_OK,
              XML_Parse(parser, saved.data(), static_cast<int>(saved.size()), XML_TRUE))
        << XML_ErrorString(XML_GetErrorCode(parser));
    // Freed only after the check, since the failure message asks the parser for its error code.
    XML_ParserFree(parser);

    standin::Host loaded;
    Load(loaded, saved);
    EXPECT_EQ(loaded.Query().Fems().at(0)->file, text);
    // Looks the material up by the same bytes, so a name that changed on the way would give null.
    ASSERT_NE(loaded.Query().Material(text), nullptr);
    EXPECT_EQ(Save(loaded), saved);
  }
  standin::Host host;
  host.Build().Fem("W\xFFll");
  // Byte 0xFF is the letter U+00FF in ISO-8859-1, which UTF-8 writes as the two bytes C3 BF.
  EXPECT_NE(Save(host).find("file=\"W\xC3\xBFll\""), std::string::npos) << Save(host);
}

// One row of the table below: a faulty text and the error that loading it must give. The pointers
// refer to string literals, so nothing has to be freed.
struct BrokenCase {
  // Also becomes the name of the test, with other characters turned into underscores, so two cases
  // must still differ after that.
  const char* name;
  const char* text;
  const char* message;  // the whole message, file:line:column included
};

// Lines and columns count from 1, and for a faulty element they give the start of its tag. In
// "element in the wrong parent", the second line has one blank and the 13 characters of the fem
// tag before the lbc tag, hence 2:15. The messages are compared whole, so a change of wording in
// the loader has to be repeated here.
const BrokenCase kBroken[] = {
    {"empty", "", "bad.xml:1:1: expected well-formed XML, found no element found"},
    {"mismatched tag", "<host-state version=\"1\">\n  <fem key=\"1\">\n</host-state>\n",
     "bad.xml:3:3: expected well-formed XML, found mismatched tag"},
    {"unknown element", "<host-state version=\"1\">\n  <planet/>\n</host-state>\n",
     "bad.xml:2:3: expected <services>, <pdm>, <command>, <solution-type>, <laminate-type>, "
     "<lbc-type>, <template>, <fem>, <sim>, <table>, <property-set> or an entity of no part in "
     "<host-state>, found <planet>"},
    {"element in the wrong parent",
     "<host-state version=\"1\">\n <fem key=\"1\"><lbc key=\"2\"/></fem>\n</host-state>",
     "bad.xml:2:15: expected <csys>, <variable>, <field-table>, <material>, <physical>, "
     "<section>, <ssmo>, <group>, <node-collector>, <mesh-collector>, <mesh-mating> or <layup> in "
     "<fem>, found <lbc>"},
    {"wrong root", "<state/>", "bad.xml:1:1: expected <host-state>, found <state>"},
    {"missing attribute", "<host-state version=\"1\">\n  <fem file=\"/w/a.fem\"/>\n</host-state>",
     "bad.xml:2:3: expected attribute \"key\" on <fem>, found none"},
    {"unknown attribute", "<host-state version=\"1\"><fem key=\"1\" colour=\"red\"/></host-state>",
     "bad.xml:1:25: expected no attribute \"colour\" on <fem>"},
    {"bad number",
     "<host-state version=\"1\">\n<fem key=\"1\">\n  <csys key=\"2\" origin=\"0 0 x\"/>\n</fem>\n"
     "</host-state>",
     "bad.xml:3:3: expected a list of numbers in attribute \"origin\" of <csys>, found \"0 0 x\""},
    {"wrong count of numbers",
     "<host-state version=\"1\"><fem key=\"1\"><csys key=\"2\" origin=\"0 0\"/></fem></host-state>",
     "bad.xml:1:38: expected 3 numbers in attribute \"origin\" of <csys>, found \"0 0\""},
    {"bad integer", "<host-state version=\"1\"><fem key=\"1.5\"/></host-state>",
     "bad.xml:1:25: expected an integer in attribute \"key\" of <fem>, found \"1.5\""},
    {"bad flag", "<host-state version=\"1\"><fem key=\"1\" work=\"yes\"/></host-state>",
     "bad.xml:1:25: expected 0 or 1 in attribute \"work\" of <fem>, found \"yes\""},
    {"unknown value kind",
     "<host-state version=\"1\"><table key=\"1\" type=\"T\">\n<property name=\"p\" "
     "kind=\"colour\"/>"
     "</table></host-state>",
     "bad.xml:2:1: expected a value kind in attribute \"kind\" of <property>, found \"colour\""},
    {"property without a name",
     "<host-state version=\"1\"><table key=\"1\" type=\"T\">\n<property kind=\"int\"/>"
     "</table></host-state>",
     "bad.xml:2:1: expected attribute \"name\" on <property>, found none"},
    {"both ref and refs",
     "<host-state version=\"1\"><table key=\"1\" type=\"T\">\n<property name=\"m\" "
     "kind=\"material\" ref=\"1\" refs=\"1\"/></table></host-state>",
     "bad.xml:2:1: expected ref or refs on <property>, found both"},
    {"wrong count of exponents",
     "<host-state version=\"1\"><table key=\"1\" type=\"T\">\n<property name=\"d\" "
     "kind=\"double\" dims=\"0 1\"/></table></host-state>",
     "bad.xml:2:1: expected 7 integers in attribute \"dims\" of <property>, found \"0 1\""},
    {"unknown attribute after a property held once",
     "<host-state version=\"1\"><table key=\"1\" type=\"T\"><property name=\"d\" "
     "kind=\"int\"/></table>\n<table key=\"2\" type=\"T\"><property name=\"d\" "
     "kind=\"int\"/>\n<property name=\"e\" kind=\"int\" colour=\"red\"/></table></host-state>",
     "bad.xml:3:1: expected no attribute \"colour\" on <property>"},
    {"dangling ref",
     "<host-state version=\"1\">\n<table key=\"1\" type=\"T\">\n"
     "  <property name=\"m\" kind=\"material\" ref=\"99\"/>\n</table>\n</host-state>",
     "bad.xml:3:3: expected ref to name an entity of this file, found key 99, which names none"},
    {"ref of the wrong family",
     "<host-state version=\"1\">\n<fem key=\"1\"/>\n<sim key=\"2\" fem=\"3\"/>\n"
     "<table key=\"3\" type=\"T\"/>\n</host-state>",
     "bad.xml:3:1: expected fem to name a Fem, found key 3 of a PropertyTable"},
    {"key used twice",
     "<host-state version=\"1\"><fem key=\"1\"/>\n<sim key=\"1\" fem=\"1\"/></host-state>",
     "bad.xml:2:1: expected a key not used before, found key 1 again"},
    {"key out of range", "<host-state version=\"1\"><fem key=\"0\"/></host-state>",
     "bad.xml:1:25: expected a key from 1 to 16777215 in attribute \"key\" of <fem>, found \"0\""},
    {"row of the wrong width",
     "<host-state version=\"1\"><fem key=\"1\"><variable key=\"2\" name=\"T\"/>"
     "<field-table key=\"3\" name=\"t\"><independent ref=\"2\"/>\n<row>1 2</row></field-table>"
     "</fem></host-state>",
     "bad.xml:2:1: expected 1 values in <row> (one per column), found 2"},
    {"column naming another variable",
     "<host-state version=\"1\"><fem key=\"1\"><variable key=\"2\" name=\"T\"/>"
     "<field-table key=\"3\" name=\"t\">\n<independent ref=\"2\" name=\"X\"/></field-table>"
     "</fem></host-state>",
     "bad.xml:2:1: expected the name of variable 2, \"T\", found \"X\""},
    {"text where none belongs", "<host-state version=\"1\">\n  stray\n</host-state>",
     "bad.xml:2:1: expected <services>, <pdm>, <command>, <solution-type>, <laminate-type>, "
     "<lbc-type>, <template>, <fem>, <sim>, <table>, <property-set> or an entity of no part in "
     "<host-state>, found text"},
    {"document type declaration",
     "<!DOCTYPE host-state [<!ENTITY a \"aaaa\">]>\n<host-state version=\"1\"/>",
     "bad.xml:1:22: expected <host-state>, found a document type declaration"},
    {"temperatures on an unknown scale",
     "<host-state version=\"1\">\n<template key=\"1\" family=\"ssmo\" type=\"T\" "
     "temperatures=\"kelvin\"/>\n</host-state>",
     "bad.xml:2:1: expected \"celsius\" in attribute \"temperatures\" of <template>, found "
     "\"kelvin\""},
    {"values in units of no host",
     "<host-state version=\"1\">\n<template key=\"1\" family=\"ssmo\" type=\"T\" "
     "units=\"imperial\"/>\n</host-state>",
     "bad.xml:2:1: expected \"metric\" in attribute \"units\" of <template>, found "
     "\"imperial\""},
    {"other version", "<host-state version=\"2\"/>",
     "bad.xml:1:1: expected 1 in attribute \"version\" of <host-state>, found \"2\""},
    {"next key below a key",
     "<host-state version=\"1\" next-key=\"2\">\n<fem key=\"5\"/>\n</host-state>",
     "bad.xml:1:1: expected a next-key above every key of the file (5), found 2"},
    {"next key beyond the keys",
     "<host-state version=\"1\" next-key=\"2147483647\">\n<fem key=\"5\"/>\n</host-state>",
     "bad.xml:1:1: expected a key from 1 to 16777215 in attribute \"next-key\" of <host-state>, "
     "found \"2147483647\""},
    {"node id 0 in an element",
     "<host-state version=\"1\"><fem key=\"1\"><mesh-collector key=\"2\" name=\"m\" kind=\"Shell\">"
     "<element-collector key=\"3\">\n<element id=\"1\" nodes=\"1 0 2\"/></element-collector>"
     "</mesh-collector></fem></host-state>",
     "bad.xml:2:1: expected node ids other than 0 in attribute \"nodes\" of <element>, found "
     "\"1 0 2\""},
    {"subset of the wrong length",
     "<host-state version=\"1\"><fem key=\"1\"><mesh-collector key=\"2\" name=\"m\" kind=\"Shell\">"
     "\n<element-collector key=\"3\" subset=\"1 0\"><element id=\"1\" nodes=\"1\"/>"
     "</element-collector></mesh-collector></fem></host-state>",
     "bad.xml:2:1: expected 1 subset flags (one per element) on <element-collector>, found 2"},
};

// Templates left unread at the load are read on first use to what a whole
// load reads: the host's own file and the shapes a template can take (items,
// an empty element, no set, set attributes, a start tag inside a line, CRLF).
TEST(UnreadTemplatesTest, ReadOnUseToWhatTheWholeFileReads) {
  // Opened as binary so that line endings reach the loader as they are in the file, on platforms
  // that would otherwise convert them.
  std::ifstream own(std::string(BRENN_SOURCE_DIR) + "/host/data/templates.xml", std::ios::binary);
  std::ostringstream ownText;
  ownText << own.rdbuf();
  // The keys 4, 2, 7 and 9 are not in ascending order, and one template starts on the line where
  // another ends, so its text can't be found by cutting the file into lines.
  const std::string shapes =
      "<?xml version=\"1.0\"?>\r\n<!-- templates -->\r\n<host-state version=\"1\">\r\n"
      "  <lbc-type keyword=\"Heat Load\" card=\"Heat Load\" type=\"Heat Load\"/>\r\n"
      "  <template key=\"4\" family=\"lbc\" type=\"A &amp; B\"><property name=\"x\" "
      "kind=\"double\" dims=\"0 1 0 0 0 0 0\" value=\"1.5\"/>\r\n"
      "    <property name=\"m\" kind=\"menu-text\" value=\"b\"><item>a</item><item>b</item>"
      "</property></template><template key=\"2\" family=\"ssmo\" type=\"Empty\"/>\r\n"
      "  <template key=\"7\" family=\"ssmo\" type=\"None\" no-set=\"1\"></template>\r\n"
      "  <template key=\"9\" family=\"step\" type=\"S\" set-type=\"T\" set-neutral=\"N\" "
      "set-owner=\"0\"><!-- c --><property name=\"y\" kind=\"int\" value=\"3\"/></template>\r\n"
      "</host-state>\r\n";
  for (const std::string& text : {ownText.str(), shapes}) {
    standin::Host whole, onUse;
    std::istringstream wholeIn(text), onUseIn(text);
    standin::LoadState(wholeIn, *whole.StorePtr(), "t.xml");
    standin::LoadStateLeavingTemplatesUnread(onUseIn, *onUse.StorePtr(), "t.xml");
    // The index from family and type to key must be complete right after the load, although the
    // templates themselves are still unread; lookups start from it.
    ASSERT_EQ(onUse.StorePtr()->templates, whole.StorePtr()->templates);
    // Has to stand before the save below, which reads the remaining templates. Fewer property sets
    // at this point show that reading really was put off.
    EXPECT_LT(onUse.StorePtr()->propertySets.size(), whole.StorePtr()->propertySets.size());
    // Saving looks up every template.
    EXPECT_EQ(Save(onUse), Save(whole));
    onUse.Recorder().ExpectNoMisuse();
  }
}

// A template that does not read names its file, line and column as a whole
// load does, when it is first used: it is then empty and the host says so.
TEST(UnreadTemplatesTest, ABrokenTemplateIsNamedAtItsSpotWhenFirstUsed) {
  // Ends inside the second template, which each of the two texts below completes with a different
  // fault. The first template is valid and serves as a control.
  const std::string head =
      "<host-state version=\"1\">\n"
      "  <template key=\"1\" family=\"ssmo\" type=\"Good\"/>\n"
      "  <template key=\"2\" family=\"ssmo\" type=\"Bad\">";
  for (const std::string& broken :
       {head + "<property name=\"a\" kind=\"colour\"/></template>\n</host-state>\n",
        head + "\n  <property name=\"a\" kind=\"int\"/>\n"
               "  <property name=\"b\" kind=\"int\" size=\"2\"/>\n</template></host-state>"}) {
    // Receives the message of a complete load, which then serves as the expected text for the late
    // read. The wording is thus not repeated here.
    std::string whole;
    try {
      std::istringstream in(broken);
      standin::Store store;
      standin::LoadState(in, store, "bad.xml");
      ADD_FAILURE() << "loaded without error";
    } catch (const StateFileError& e) {
      whole = e.what();
    }
    standin::Host host;
    std::istringstream in(broken);
    // Must not throw, even though the same text just failed in a complete load: the faulty
    // property lies in a template that is not read yet.
    standin::LoadStateLeavingTemplatesUnread(in, *host.StorePtr(), "bad.xml");
    standin::Store& store = *host.StorePtr();
    // Using the valid template first shows that reading one does not touch the other; the misuse
    // report is still empty after it.
    ASSERT_NE(store.FindPropertySet(store.templates.at({"ssmo", "Good"})), nullptr);
    EXPECT_EQ(host.Recorder().MisuseReport(), "");
    // This lookup is the first use and triggers the read. With no load running that could throw to
    // its caller, the fault ends up in the recorder and the caller gets an empty set instead of
    // null.
    const standin::PropertySetData* bad =
        store.FindPropertySet(store.templates.at({"ssmo", "Bad"}));
    ASSERT_NE(bad, nullptr);
    EXPECT_TRUE(bad->properties.empty());
    EXPECT_EQ(host.Recorder().MisuseReport(), "misuse of host templates: " + whole + "\n");
  }
}

// Has no host of its own; the test builds one for each case.
class BrokenStateFileTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenStateFileTest, NamesTheSpotAndLeavesTheStoreAsItWas) {
  standin::Host host;
  // The store is filled before the load so that there is something to lose. A load that cleared or
  // partly filled it before reaching the fault would change the bytes compared at the end.
  BuildRichModel(host);
  const std::string before = Save(host);
  try {
    Load(host, GetParam().text, "bad.xml");
    // Records the failure but goes on, so the check that the store is unchanged runs as well.
    ADD_FAILURE() << "loaded without error";
  } catch (const StateFileError& e) {
    EXPECT_EQ(std::string(e.what()), GetParam().message);
  }
  EXPECT_EQ(Save(host), before);
}

// Makes one test of each row. GoogleTest allows only letters, digits and underscores in these
// names, so "bad number" becomes "bad_number".
INSTANTIATE_TEST_SUITE_P(Cases, BrokenStateFileTest, ::testing::ValuesIn(kBroken),
                         [](const ::testing::TestParamInfo<BrokenCase>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c; ++c) {
                             // The cast is needed because isalnum is undefined for negative
                             // values, which a plain char may hold.
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           }
                           return name;
                         });

}  // namespace
