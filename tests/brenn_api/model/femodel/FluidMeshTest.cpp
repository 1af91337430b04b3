// Fluid-domain meshing: the decision, the mesher's input files, the run through
// the host and the read-back of the mesher's universal file. Each test works in
// a fresh current directory.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "brenn_api/managers/elements/ElementIteratorColl.h"
#include "brenn_api/managers/elements/ElementManager.h"
#include "brenn_api/managers/nodes/NodeManager.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "brenn_api/model/solution/Solution.h"
#include "foundation/core/OutputFile.h"
#include "foundation/services/HostServices.h"
#include "foundation/units/UnitsConverter.h"
#include "host/HostFixture.h"
#include "host/standin/ProgramRunner.h"

namespace BrennVorn {
namespace {

using Trel::Caeapi::kLoads;

// Host target-set kinds of geometric faces and bodies.
constexpr int kHostFaces = 6;
constexpr int kHostBodies = 7;

// A file that does not exist gives an empty string rather than a failure, so a check that the
// result is not empty covers both existence and content.
std::string ReadFile(const std::string& name) {
  std::ifstream in(name);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces an existing file. The temporary stream closes at the end of the statement, so the text
// is on disk when the function returns.
void WriteFile(const std::string& name, const std::string& text) { std::ofstream(name) << text; }

// A fresh temporary current directory for the test's files.
class InTempDirectory {
 public:
  InTempDirectory() {
    // mkdtemp overwrites the X characters in place, so the pattern has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/fluidmeshXXXXXX";
    directory_ = mkdtemp(pattern);
    // With a null buffer, getcwd allocates the result itself; it is copied into previous_ and
    // freed here.
    char* previous = getcwd(nullptr, 0);
    previous_ = previous;
    std::free(previous);
    EXPECT_EQ(0, chdir(directory_.c_str()));
  }
  ~InTempDirectory() {
    // Leaves the directory before deleting it, as the process would otherwise be left with a
    // current directory that no longer exists.
    EXPECT_EQ(0, chdir(previous_.c_str()));
    // The overload with an error code does not throw, which matters in a destructor: an escaping
    // exception would end the test program.
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }

 private:
  std::string directory_;
  std::string previous_;
};

// Prepares a FEM with geometry, a simulation and an active solution carrying the fluid meshing
// options. Tests add nodes, elements and loads through the builders first and then call Loaded(),
// which reads the host into a model. From there the model writes vornmesh.unv and fluiddom.dat,
// has the scripted runner play the mesher, and adds the mesh read back to its node and element
// managers.
class FluidMeshTest : public HostTest {
 protected:
  FluidMeshTest()
      : fem_(host_.Build().Fem("/w/block.fem").GeometryFile("/w/block.prt")),
        sim_(host_.Build().Sim("/w/block.sim", fem_)),
        solution_(sim_.Solution("Solution 1", "VORN", "Thermal", "thermal_neutral").Active()) {
    // The defaults for the control file, which tests override one at a time. Source 1 with other
    // features 2 comes out as method 3. The two tolerance values differ on purpose of the check:
    // with tolerance kind 0 the file must show the relative value 0.25 and not 3.0.
    solution_.Int("Source of Domain Geometry", 1)
        .Int("Other Geometric Features", 2)
        .Int("Remove Small Features", 1)
        .Int("Tolerance", 0)
        .Double("Relative Value", 0.25)
        .Double("Absolute Value", 3.0)
        .Int("Allow mesh size variations inside fluid domains", 1);
  }
  void TearDown() override {
    HostTest::TearDown();
    Brenn::UnitsConverter::Release();
    HostServices::Release();
    // Left set, the kit directory would let a later test start the mesher where it expects none to
    // run.
    unsetenv("ZOPH_JEX_DIR");
  }

  // Builds a new model from the host as it stands at the call, so changes made through the
  // builders must come before it. The managers then hold the host's own mesh, to which the
  // read-back adds.
  std::unique_ptr<FeModel> Loaded() {
    auto model = std::make_unique<FeModel>(Master(), nullptr, FeModel::kModeRead, "", "", "", "",
                                           "", "", nullptr, -1, false, 0);
    model->GetFromVorn(true, nullptr);
    return model;
  }

  // The mesher's input files, each on its own, as the meshing run writes them.
  static void WriteMesher(FeModel& model) {
    Brenn::OutputFile file("vornmesh.unv", Brenn::OutputFile::CStream{});
    // A failed ASSERT returns from this helper only; the calling test goes on and fails at its own
    // check of the file.
    ASSERT_TRUE(file.IsOpen());
    model.WriteMesherUnv(file);
    // The tests read the file by its final name next, so its content has to be committed here.
    ASSERT_TRUE(file.Commit());
  }
  static void WriteDomains(FeModel& model, const char* fileName) {
    Brenn::OutputFile file("fluiddom.dat", Brenn::OutputFile::CStream{});
    ASSERT_TRUE(file.IsOpen());
    model.WriteFluidDomainFile(file, fileName);
    ASSERT_TRUE(file.Commit());
  }

  // A "Fluid Mesh" load of the solution on body 1, without a fluid selected.
  standin::LbcBuilder FluidDomain(const std::string& name, int material, int sizeType,
                                  const char* sizeName, double size) {
    // The size name must suit the size type: the callers pair 1 with "Relative Element Size" and 0
    // with "Absolute Element Size". With no fluid selected, the material line ends in -1, so
    // material 2 is written as "2 -1". The builder is returned so that a second target set can be
    // added.
    return solution_.Lbc(kLoads, name, "fluid_mesh")
        .CardName("Fluid Mesh")
        .Int("Fluid Material", material)
        .MaterialRef("Select Fluid", standin::EntityRef())
        .Int("Element Size Type", sizeType)
        .Double(sizeName, size)
        .TargetSet(0, kHostBodies, {1});
  }

  // Declared first, so the temporary directory is entered before the other members of this class
  // are built and left after they are gone. The builders below depend on this order too: sim_
  // needs fem_, and solution_ needs sim_.
  InTempDirectory directory_;
  standin::FemBuilder fem_;
  standin::SimBuilder sim_;
  standin::SolutionBuilder solution_;
};

TEST_F(FluidMeshTest, DecisionFollowsAnalysisLoadsAndRunDirectory) {
  struct Case {
    const char* analysis;
    bool solveFlow;
    const char* loadType;
    bool runDirectory;
    bool needed;
    const char* directory;
  };
  // A coupled analysis needs a fluid mesh only with "Solve Flow" on; without it even the run
  // directory is empty. The thermal analysis needs one for its "Fluid Mesh" load although the flag
  // is off. The flow analysis with just a heat load needs none, yet its run directory is still
  // ".".
  const Case cases[] = {
      {"Coupled Thermal-Flow", false, "Fluid Mesh", false, false, ""},
      {"Coupled Thermal-Flow", true, "Fluid Mesh", false, true, "."},
      {"Thermal", false, "Fluid Mesh", false, true, "."},
      {"Thermal", false, "Fluid Mesh", true, true, "/runs/a"},
      {"Flow", true, "Heat Load", false, false, "."},
  };
  for (const Case& c : cases) {
    // Each case gets a host of its own, so loads and solutions do not pile up. The model is
    // declared last in the body and therefore ends before the host it is bound to.
    standin::Host host;
    auto sim = host.Build().Sim("/w/a.sim", host.Build().Fem("/w/a.fem"));
    auto solution = sim.Solution("S", "VORN", c.analysis, "neutral").Active();
    // The location is set in every case, including those that expect ".", so it is the "Run
    // Directory" flag that decides whether it is used.
    solution.Bool("Solve Flow", c.solveFlow)
        .Bool("Run Directory", c.runDirectory)
        .Text("Run Directory Location", "/runs/a");
    // Load name and keyword are the same throughout; the card name is what varies, and so what
    // tells a fluid mesh load from a heat load.
    solution.Lbc(kLoads, "load", "keyword").CardName(c.loadType);
    FeModel model(host.Master(), nullptr, FeModel::kModeRead, "", "", "", "", "", "", nullptr, -1,
                  false, 0);
    model.GetFromVorn(true, nullptr);
    EXPECT_EQ(c.needed, model.NeedsFluidMesh()) << c.analysis << " " << c.loadType;
    EXPECT_EQ(c.directory, model.RunDirectory()) << c.analysis << " " << c.loadType;
  }
}

TEST_F(FluidMeshTest, SolidMeshFileDegeneratesAndWrapsNodeLines) {
  auto nodes = fem_.Nodes();
  // Nodes are added from 12 down to 1, yet the file has to begin with node 1.
  for (int id = 12; id >= 1; --id) nodes.Node(id, id, 0.5, -1.25);
  // Two of the eight node places are zero. The record is written with the six real nodes and code
  // 112, not as an eight-node element.
  fem_.MeshCollector("Solid", "Solid")
      .ElementCollector("bricks", "HEXA8")
      .Type("SOL_8")
      .Element(3, {1, 2, 3, 4, 5, 6, 0, 0});
  fem_.MeshCollector("Solid", "Solid")
      .ElementCollector("tets", "TET10")
      .Type("SOL_10")
      .Element(4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  fem_.MeshCollector("Beam", "Beam")
      .ElementCollector("bars", "BEAM")
      .Type("BEM_2")
      .Element(5, {1, 2});
  auto model = Loaded();
  WriteMesher(*model);
  const std::string text = ReadFile("vornmesh.unv");
  const std::string expectedStart =
      "    -1\n"
      "  2411\n"
      "         1         1         1        11\n"
      "   1.0000000000000000E+00   5.0000000000000000E-01  -1.2500000000000000E+00\n";
  EXPECT_EQ(expectedStart, text.substr(0, expectedStart.size()));
  // The text starts with the line that closes the node dataset. Each collector then gets a 2412
  // dataset of its own. Node lines hold eight ids, so the ten nodes of element 4 wrap after 8. The
  // beam collector yields a dataset without records: the mesher gets solid elements only.
  const std::string expectedElements =
      "    -1\n"
      "    -1\n"
      "  2412\n"
      "         3       112         1         1         4         6\n"
      "         1         2         3         4         5         6\n"
      "    -1\n"
      "    -1\n"
      "  2412\n"
      "         4       118         1         1         4        10\n"
      "         1         2         3         4         5         6         7         8\n"
      "         9        10\n"
      "    -1\n"
      "    -1\n"
      "  2412\n"
      "    -1\n";
  // Guards the subtraction below, which would wrap for a shorter text and make substr throw.
  ASSERT_GE(text.size(), expectedElements.size());
  EXPECT_EQ(expectedElements, text.substr(text.size() - expectedElements.size()));
}

// The mesher reads its two input files as a pair: when the domain file fails, the
// previous run's mesh file stays as it was too, and no temporary file is left.
TEST_F(FluidMeshTest, AFailedDomainFileLeavesBothInputFilesAsTheyWere) {
  WriteFile("vornmesh.unv", "earlier mesh\n");
  WriteFile("fluiddom.dat", "earlier domains\n");
  auto nodes = fem_.Nodes();
  nodes.Node(1, 0, 0, 0);
  // Text where a number is expected makes the domain file fail. The option belongs to
  // ALLOW_MESH_VARIATION, the last block of that file, so the failure comes late, when the mesh
  // file could already have been replaced.
  solution_.Text("Allow mesh size variations inside fluid domains", "yes");
  auto model = Loaded();
  EXPECT_ANY_THROW(model->MeshFluidDomains("mesh.bun", true));
  EXPECT_EQ("earlier mesh\n", ReadFile("vornmesh.unv"));
  EXPECT_EQ("earlier domains\n", ReadFile("fluiddom.dat"));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    names.push_back(entry.path().filename().string());
  // Directory iteration has no defined order. Comparing the full list also reveals a leftover
  // temporary file under whatever name.
  std::sort(names.begin(), names.end());
  EXPECT_EQ((std::vector<std::string>{"fluiddom.dat", "vornmesh.unv"}), names);
}

TEST_F(FluidMeshTest, MethodCodeOfTheGeometrySource) {
  struct Case {
    int source;
    int other;
    int method;
  };
  // Source 0 gives method 4. Source 1 leaves the choice to the other features: 0 gives 1, 1 gives
  // 0 and 2 gives 3, while the unlisted value 7 falls back to 5, the same as source 2.
  const Case cases[] = {{0, 2, 4}, {1, 0, 1}, {1, 1, 0}, {1, 2, 3}, {1, 7, 5}, {2, 0, 5}};
  for (const Case& c : cases) {
    // Setting an option again replaces its earlier value, so the one solution serves all cases,
    // each with a newly loaded model.
    solution_.Int("Source of Domain Geometry", c.source).Int("Other Geometric Features", c.other);
    auto model = Loaded();
    WriteDomains(*model, "mesh.bun");
    const std::string text = ReadFile("fluiddom.dat");
    EXPECT_NE(std::string::npos, text.find("  <METHOD>\n    " + std::to_string(c.method) + "\n"))
        << c.source << " " << c.other;
  }
}

TEST_F(FluidMeshTest, ControlFileBlocksAndSupportFaces) {
  auto nodes = fem_.Nodes();
  // The two FIRST_ID blocks carry the highest ids in use, not the next free ones: nodes 1 to 3
  // give 3, and the single element 40 gives 40.
  for (int id = 1; id <= 3; ++id) nodes.Node(id, id, 0, 0);
  fem_.MeshCollector("Beam", "Beam").ElementCollector("bars", "BEAM").Element(40, {1, 2});
  // A fluid mesh load on faces without a body writes no FLUID_MESH block, but its faces 21 and 22
  // still count as support faces.
  solution_.Lbc(kLoads, "faces only", "k1")
      .CardName("Fluid Mesh")
      .TargetSet(0, kHostFaces, {21, 22});
  // Target set 0 holds body 1, the one to mesh; set 1 holds bodies 2 and 3, which end up under
  // IGNOR_ENTITIES. Material 2 and relative size 0.5 become the lines "2 -1" and "1 0.5".
  FluidDomain("domain", 2, 1, "Relative Element Size", 0.5).TargetSet(1, kHostBodies, {2, 3});
  // Set 0 becomes the master side and set 1 the slave side. Both faces are listed among the
  // support faces as well.
  solution_.Lbc(kLoads, "cyclic", "k3")
      .CardName("Rotational Periodicity")
      .TargetSet(0, kHostFaces, {31})
      .TargetSet(1, kHostFaces, {32});
  // Without target faces this load leaves no FLUID_FACE_MESH block behind.
  solution_.Lbc(kLoads, "empty skin", "k4").CardName("Fluid Surface Mesh");
  // Face 99 of the heat load must not appear among the support faces, which leaves 21, 22, 31 and
  // 32, hence the count of 4.
  solution_.Lbc(kLoads, "after", "k5").CardName("Heat Load").TargetSet(0, kHostFaces, {99});
  auto model = Loaded();
  WriteDomains(*model, "mesh.bun");
  const std::string text = ReadFile("fluiddom.dat");
  // The whole file is compared, so block order, indentation and even the double blank after the
  // support face count are fixed by this text.
  const std::string expected =
      "<FILENAME>\nmesh.bun\n</FILENAME>\n"
      "<NODE_FIRST_ID>\n3\n</NODE_FIRST_ID>\n"
      "<ELEM_FIRST_ID>\n40\n</ELEM_FIRST_ID>\n"
      "  <METHOD>\n    3\n  </METHOD>\n"
      "  <UNITS>\n    0\n  </UNITS>\n"
      "<FLUID_MESH>\n"
      "  <BENTITIES>\n    <NUM> 1 </NUM>\n    1\n  </BENTITIES>\n"
      "  <IGNOR_ENTITIES>\n    <NUM> 2 </NUM>\n    2\n    3\n  </IGNOR_ENTITIES>\n"
      "  <MATERIAL>\n    2 -1\n  </MATERIAL>\n"
      "  <BESIZE>\n    1 0.5\n  </BESIZE>\n"
      "</FLUID_MESH>\n"
      "<PERIODICITY>\n"
      "  <TYPE> ROTATIONAL </TYPE>\n"
      "  <NAME> cyclic </NAME>\n"
      "  <MASTER_ENTITIES>\n    <NUM> 1 </NUM>\n    31\n  </MASTER_ENTITIES>\n"
      "  <SLAVE_ENTITIES>\n    <NUM> 1 </NUM>\n    32\n  </SLAVE_ENTITIES>\n"
      "</PERIODICITY>\n"
      "<LBC_SUPPORT_FACES>\n    <NUM> 4  </NUM>\n    21\n    22\n    31\n    32\n"
      "</LBC_SUPPORT_FACES>\n"
      "<SMALL_FEATURES>\n"
      "    <SF_REMOVE>\n       1\n    </SF_REMOVE>\n"
      "    <SF_TOLERANCE>\n       0\n    </SF_TOLERANCE>\n"
      "    <SF_TOL_VALUE>\n       0.25\n    </SF_TOL_VALUE>\n"
      "</SMALL_FEATURES>\n"
      "<ALLOW_MESH_VARIATION>\n       1\n</ALLOW_MESH_VARIATION>\n";
  EXPECT_EQ(expected, text);
}

TEST_F(FluidMeshTest, SurfaceMeshBlockWithBoundaryLayer) {
  // Both optional parts are switched on. The size lines become "1" and "0 2.5": the switch, then
  // the size type with its value. The last boundary layer line holds first layer thickness, total
  // thickness and number of layers, so 0.1, 1.5 and 4.
  solution_.Lbc(kLoads, "skin", "k1")
      .CardName("Fluid Surface Mesh")
      .Bool("Specify Local Surface Mesh Density", true)
      .Int("Element Size Type", 0)
      .Double("Absolute Element Size", 2.5)
      .Bool("Create Boundary Layer Mesh", true)
      .Int("Layers Thickness", 1)
      .Int("Number of Layers", 4)
      .Double("First Layer Thickness for Total Thickness", 0.1)
      .Double("Total Thickness", 1.5)
      .TargetSet(0, kHostFaces, {7});
  auto model = Loaded();
  WriteDomains(*model, "mesh.bun");
  const std::string expected =
      "<FLUID_FACE_MESH>\n"
      "  <FENTITIES>\n    1\n    <NUM> 1  </NUM>\n    7\n  </FENTITIES>\n"
      "  <FESIZE>\n    1\n    0 2.5\n  </FESIZE>\n"
      "  <BL_MESH>\n    1\n    0\n    0.1 1.5 4\n  </BL_MESH>\n"
      "</FLUID_FACE_MESH>\n";
  // Only this block is looked for; the rest of the file is covered by the test above.
  EXPECT_NE(std::string::npos, ReadFile("fluiddom.dat").find(expected));
}

// A mesher result with each dataset framed by "-1" lines. Coordinates use D, d and E exponents or
// none. Dataset 164 is there to be skipped. In an element record the fourth number is the material
// and the last one the node count: 201 and 204 have material 3, 202 has 4. Element 203, with code
// 41 and three nodes, must not be taken as a fluid element.
const char* const kMesherOutput =
    "    -1\n"
    "  2411\n"
    "       101         1         1        11\n"
    "   1.0D+00   2.0d+00   3.0E+00\n"
    "       102         1         1        11\n"
    "   4.0   5.0   6.0\n"
    "    -1\n"
    "    -1\n"
    "   164\n"
    "  skipped unit lines\n"
    "    -1\n"
    "    -1\n"
    "  2412\n"
    "       201       111         1         3         7         4\n"
    "       101       102         1         2\n"
    "       202       111         1         4         7         4\n"
    "       101       102         2         3\n"
    "       203        41         1         4         7         3\n"
    "         1         2         3\n"
    "       204       111         1         3         7         4\n"
    "         4       102         2         3\n"
    "    -1\n"
    "    -1\n"
    " 10509\n"
    "         1         2         3\n"
    "         1         9         9\n"
    "    -1\n"
    "    -1\n"
    " 10510\n"
    "         5         6\n"
    "    -1\n";

TEST_F(FluidMeshTest, ReadBackAddsFluidNodesAndCollectors) {
  // The host's own mesh, nodes 1 to 4 and one element, makes it visible that the read-back adds to
  // a loaded model and does not replace it.
  auto nodes = fem_.Nodes();
  for (int id = 1; id <= 4; ++id) nodes.Node(id, id, 0, 0);
  fem_.MeshCollector("Solid", "Solid").ElementCollector("tets", "TET4").Element(1, {1, 2, 3, 4});
  auto model = Loaded();
  std::istringstream in(kMesherOutput);
  EXPECT_EQ(0, model->ReadMesherUnv(in));

  NodeManager& loadedNodes = *model->GetNodeManager();
  // Four nodes from the host and two from the mesher.
  EXPECT_EQ(6, loadedNodes.NumNodes());
  // Must hold before Group(1) is used; the host's nodes are group 0 and the fluid nodes follow as
  // a group of their own.
  ASSERT_EQ(2, loadedNodes.NumGroups());
  NodeCollectorData& fluid = loadedNodes.Group(1);
  EXPECT_EQ("Fluid Nodes", fluid.Name());
  const double* xyz = fluid.Coords(0, 0);
  EXPECT_DOUBLE_EQ(1.0, xyz[0]);
  EXPECT_DOUBLE_EQ(2.0, xyz[1]);
  EXPECT_DOUBLE_EQ(3.0, xyz[2]);

  ElementManager& elements = *model->GetElementManager();
  // The host's collector comes first, then one for each fluid material in the order met. The four
  // elements are the host's one plus 201, 202 and 204.
  ASSERT_EQ(3, elements.NumCollectors());
  EXPECT_EQ(4, elements.NumElements());
  const ElementCollectorData& tets3 = elements.Collector(1);
  EXPECT_EQ("Fluid Tet-3", tets3.Name());
  EXPECT_EQ("TET4", tets3.FamilyName());
  EXPECT_EQ("Tetra4", tets3.RecipeName());
  EXPECT_EQ("SOL_4", tets3.TypeName());
  // Elements are gathered by material: 204 joins 201 although 202 lies between them in the file.
  EXPECT_THAT(tets3.ElementIds(), testing::ElementsAre(201, 204));
  EXPECT_EQ("Fluid Tet-4", elements.Collector(2).Name());
  EXPECT_EQ(3, tets3.Attribs().GetI("material"));
  EXPECT_EQ(-1, tets3.Attribs().GetI("optical properties"));
  // Pairs follow the reading order.
  const auto& pairs = elements.ElementPairs();
  // Across collectors the pairs keep the order of reading: the host's element 1, then 201, 202 and
  // 204. So index 2 is 202 and index 3 is 204, unlike the grouping by collector.
  ASSERT_EQ(4u, pairs.size());
  EXPECT_EQ(202, elements.ElementIdOf(pairs[2]));
  EXPECT_EQ(204, elements.ElementIdOf(pairs[3]));
  // Collector 2 holds element 202 alone. Its nodes mix mesher nodes 101 and 102 with host nodes 2
  // and 3.
  ElementIteratorColl tet(elements, 2);
  EXPECT_EQ((std::vector<int>{101, 102, 2, 3}), tet.NodeIds());
}

// A process locale with a decimal comma must not change what the read-back
// takes from the mesher's file.
TEST_F(FluidMeshTest, ReadBackIgnoresADecimalCommaLocale) {
  const char* chosen = nullptr;
  // The same locale is spelled differently from system to system, so several names are tried. A
  // refused name leaves the current locale untouched, and therefore the skip below has nothing to
  // restore.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
    if (std::setlocale(LC_ALL, name) != nullptr) {
      chosen = name;
      break;
    }
  }
  if (chosen == nullptr) GTEST_SKIP() << "no decimal-comma locale is installed";
  // setlocale above governs the C conversion functions, while this call governs C++ streams. A
  // stream takes the global locale when it is constructed, so the input stream has to be created
  // after this line to be affected.
  const std::locale previous = std::locale::global(std::locale(chosen));
  auto model = Loaded();
  std::istringstream in(
      "    -1\n  2411\n       101         1         1        11\n"
      "   1.5D+00   2.25   -3.125E-01\n    -1\n");
  const int result = model->ReadMesherUnv(in);
  // The locale is put back before the first check, so a failing ASSERT cannot return with the
  // comma locale still in force for later tests.
  std::locale::global(previous);
  std::setlocale(LC_ALL, "C");

  EXPECT_EQ(0, result);
  NodeManager& nodes = *model->GetNodeManager();
  ASSERT_GE(nodes.NumGroups(), 1);
  // The fluid nodes are appended, so they are the last group whether or not the host part brought
  // one.
  NodeCollectorData& fluid = nodes.Group(nodes.NumGroups() - 1);
  EXPECT_EQ("Fluid Nodes", fluid.Name());
  const double* xyz = fluid.Coords(0, 0);
  EXPECT_DOUBLE_EQ(1.5, xyz[0]);
  EXPECT_DOUBLE_EQ(2.25, xyz[1]);
  EXPECT_DOUBLE_EQ(-0.3125, xyz[2]);
}

// A coordinate with its sign in the fifth column begins as the delimiter does, and
// is a record's line: the dataset ends only at "    -1" and blanks alone.
TEST_F(FluidMeshTest, ALineBeginningAsTheDelimiterDoesIsARecordsLine) {
  auto model = Loaded();
  // The first coordinate line starts with "    -1" but goes on with ".5", while the true closing
  // line has two trailing blanks. Ending the dataset too early would leave node 101 without
  // coordinates and never reach node 102.
  std::istringstream in(
      "    -1\n  2411\n       101         1         1        11\n    -1.5   2.0   3.0\n"
      "       102         1         1        11\n   4.0   5.0   6.0\n    -1  \n");
  EXPECT_EQ(0, model->ReadMesherUnv(in));
  NodeManager& nodes = *model->GetNodeManager();
  EXPECT_EQ(2, nodes.NumNodes());
  ASSERT_GE(nodes.NumGroups(), 1);
  const double* xyz = nodes.Group(nodes.NumGroups() - 1).Coords(0, 0);
  EXPECT_DOUBLE_EQ(-1.5, xyz[0]);
}

TEST_F(FluidMeshTest, MalformedDatasetsAddNothingAndOthersAreStillRead) {
  auto model = Loaded();
  struct Case {
    const char* name;
    std::string text;
  };
  // Datasets are taken whole or not at all. In "node count changes" element 201 is complete, but
  // 202 with five nodes follows for the same material, and neither is kept. "unclosed elements"
  // has a complete record too and is dropped because the closing line never comes.
  const Case cases[] = {
      {"node without coordinates", "    -1\n  2411\n       101         1         1        11\n"},
      {"bad coordinates", "    -1\n  2411\n  101 1 1 11\n  1.0 x 3.0\n    -1\n"},
      {"too many nodes", "    -1\n  2412\n  201 111 1 3 7 9\n 1 2 3 4 5 6 7 8\n 9\n    -1\n"},
      {"short node line", "    -1\n  2412\n  201 111 1 3 7 4\n 1 2 3\n    -1\n"},
      {"node count changes",
       "    -1\n  2412\n  201 111 1 3 7 4\n 1 2 3 4\n"
       "  202 111 1 3 7 5\n 1 2 3 4 5\n    -1\n"},
      {"unclosed elements", "    -1\n  2412\n  201 111 1 3 7 4\n 1 2 3 4\n"},
      {"bad triple", "    -1\n 10509\n  1 2\n    -1\n"},
  };
  // One model takes all the cases in turn, so the zero counts also show that nothing builds up
  // over them.
  for (const Case& c : cases) {
    std::istringstream in(c.text);
    model->ReadMesherUnv(in);
    EXPECT_EQ(0, model->GetNodeManager()->NumNodes()) << c.name;
    EXPECT_EQ(0, model->GetElementManager()->NumCollectors()) << c.name;
  }
  std::istringstream unclosedUnknown("    -1\n   164\n  units\n");
  // Even a dataset that is merely skipped must be closed; running into the end of the input gives
  // 1.
  EXPECT_EQ(1, model->ReadMesherUnv(unclosedUnknown));
  // A good dataset after a malformed one is read, also when the malformed record
  // runs into its dataset's closing line.
  std::istringstream mixed(
      "    -1\n  2411\n  101 1 1 11\n  bad\n    -1\n"
      "    -1\n  2412\n  201 111 1 3 7 4\n    -1\n"
      "    -1\n  2411\n  102 1 1 11\n    -1\n"
      "    -1\n  2411\n  103 1 1 11\n  1 2 3\n    -1\n");
  // Malformed datasets do not turn the result into a failure as long as the file can be followed
  // to its end.
  EXPECT_EQ(0, model->ReadMesherUnv(mixed));
  EXPECT_EQ(1, model->GetNodeManager()->NumNodes());
  EXPECT_EQ(0, model->GetElementManager()->NumCollectors());
  // The overload taking a file name gives 1 when the file cannot be opened.
  EXPECT_EQ(1, model->ReadMesherUnv("no such file"));
}

TEST_F(FluidMeshTest, DatasetReadersReportTheirEnd) {
  auto model = Loaded();
  // The dataset readers start behind the header line with the dataset number. They return 0 at the
  // closing line and 1 when the input ends between records.
  std::istringstream triples("  1 2 3\n    -1\n");
  EXPECT_EQ(0, model->ReadMesherTriples(triples));
  std::istringstream pairs("  5 6\n");
  EXPECT_EQ(1, model->ReadMesherPairs(pairs));
  // The stream ends right after an element's node lines.
  std::istringstream elements("  201 111 1 3 7 4\n 1 2 3 4");
  // Here the input ends without even a line break after the last node id, and this is told apart
  // by a 2.
  EXPECT_EQ(2, model->ReadMesherElements(elements));
}

TEST_F(FluidMeshTest, WithoutKitDirectoryNothingRuns) {
  unsetenv("ZOPH_JEX_DIR");
  auto model = Loaded();
  // Returns 0 for a run that did not happen. The input files are written before the kit directory
  // is looked up, which is why both exist below.
  EXPECT_EQ(0, model->MeshFluidDomains(nullptr, true));
  EXPECT_NE(std::string::npos, host_.Recorder().LogText().find("***Error: the fluid mesher"));
  EXPECT_TRUE(host_.Recorder().Commands().empty());
  EXPECT_FALSE(ReadFile("vornmesh.unv").empty());
  EXPECT_FALSE(ReadFile("fluiddom.dat").empty());
}

TEST_F(FluidMeshTest, MesherRunsInTheRunDirectoryAndItsMeshIsReadBack) {
  setenv("ZOPH_JEX_DIR", "/kit", 1);
  // The scripted program leaves its mesh in model.unv. A call with "model.bun" and false runs
  // jexmesher2 and reads that file, whereas the calls with nullptr and true in the tests below run
  // jexmesher1 and read jexmesh.unv.
  host_.Inject().UseScriptedRunner().Program("jexmesher2").Writes("model.unv", kMesherOutput);
  FluidDomain("domain", 1, 0, "Absolute Element Size", 2.0);
  auto model = Loaded();
  ASSERT_TRUE(model->NeedsFluidMesh());
  // Returns 1 once the mesh has been read back.
  EXPECT_EQ(1, model->MeshFluidDomains("model.bun", false));
  const auto commands = host_.Recorder().Commands();
  ASSERT_EQ(1u, commands.size());
  // The program path is built from the kit directory: /kit, then exe, then the mesher's name. The
  // run directory "." is passed after -rd.
  EXPECT_EQ("/kit/exe/jexmesher2", commands[0].program);
  EXPECT_EQ((std::vector<std::string>{"-rd", "."}), commands[0].arguments);
  // The run has to be waited for, because the mesh is read back right after it.
  EXPECT_FALSE(commands[0].background);
  EXPECT_NE(std::string::npos,
            host_.Recorder().LogText().find("\nMeshing Fluid Domains and Skins\n"
                                            "Meshing Fluid Domains and Skins - Done\n"));
  // The FEM has no mesh of its own here, so both counts come from the mesher: nodes 101 and 102,
  // and one collector each for materials 3 and 4. The elements are kept although some name nodes 1
  // to 4, which this model lacks.
  EXPECT_EQ(2, model->GetNodeManager()->NumNodes());
  EXPECT_EQ(2, model->GetElementManager()->NumCollectors());
}

// A mesher that cannot start, fails or writes nothing is an error, and the mesh an
// earlier run left is never read in its place.
TEST_F(FluidMeshTest, FailedMesherRunIsAnErrorAndNoStaleMeshIsRead) {
  setenv("ZOPH_JEX_DIR", "/kit", 1);
  struct Case {
    const char* name;
    std::function<void(standin::ScriptedRunner::Behaviour&)> behave;
    const char* error;
  };
  const Case cases[] = {
      {"refused", [](standin::ScriptedRunner::Behaviour& p) { p.Refuse(); },
       "***Error running command: /kit/exe/jexmesher1\n"},
      {"exit status",
       [](standin::ScriptedRunner::Behaviour& p) {
         // The program writes a perfectly readable mesh and still fails, so the exit status alone
         // must be enough to reject the result.
         p.ExitCode(3).Writes("jexmesh.unv", kMesherOutput);
       },
       "***Error: /kit/exe/jexmesher1 ended with exit status 3\n"},
      {"no output", [](standin::ScriptedRunner::Behaviour& p) { p.ExitCode(0); },
       "***Error: the fluid mesher wrote no mesh (jexmesh.unv)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The log is searched for this case's message, so text from the case before has to go.
    host_.Recorder().Clear();
    standin::ScriptedRunner::Behaviour& mesher =
        host_.Inject().UseScriptedRunner().Program("jexmesher1");
    // Program() hands back the same program's behaviour on each pass; assigning a default one
    // keeps the refusal or exit code of an earlier case from carrying over.
    mesher = standin::ScriptedRunner::Behaviour();
    c.behave(mesher);
    WriteFile("jexmesh.unv", kMesherOutput);  // left by an earlier run
    auto model = Loaded();
    EXPECT_EQ(0, model->MeshFluidDomains(nullptr, true));
    EXPECT_NE(std::string::npos, host_.Recorder().LogText().find(c.error));
    EXPECT_EQ(std::string::npos, host_.Recorder().LogText().find("Skins - Done"));
    // The old file holds two nodes, so any count above zero would mean that it had been read.
    EXPECT_EQ(0, model->GetNodeManager()->NumNodes());
  }
}

// An input file that cannot be put in place stops the run: the mesher never
// meshes from an earlier run's files, and no partial file is left behind.
TEST_F(FluidMeshTest, AnInputFileThatCannotBeWrittenStopsTheRun) {
  setenv("ZOPH_JEX_DIR", "/kit", 1);
  host_.Inject().UseScriptedRunner().Program("jexmesher1").Writes("jexmesh.unv", kMesherOutput);
  for (const char* blocked : {"vornmesh.unv", "fluiddom.dat"}) {
    SCOPED_TRACE(blocked);
    host_.Recorder().Clear();
    // A directory that is not empty cannot be replaced by a file of the same name, which makes
    // putting the input file in place fail.
    std::filesystem::create_directories(std::string(blocked) + "/taken");
    auto model = Loaded();
    EXPECT_EQ(0, model->MeshFluidDomains(nullptr, true));
    EXPECT_NE(std::string::npos, host_.Recorder().LogText().find(
                                     std::string("***Error: the fluid mesher's input file ") +
                                     blocked + " cannot be written\n"));
    EXPECT_TRUE(host_.Recorder().Commands().empty());
    EXPECT_EQ(0, model->GetNodeManager()->NumNodes());
    // Frees the name again, so the next pass blocks its own file alone.
    std::filesystem::remove_all(blocked);
    for (const auto& entry : std::filesystem::directory_iterator("."))
      EXPECT_EQ(std::string::npos, entry.path().filename().string().find(".part")) << entry.path();
  }
}

TEST_F(FluidMeshTest, GeometryIsWrittenOnlyForSourceZero) {
  solution_.Int("Source of Domain Geometry", 0);
  // An export from an earlier run stands in the way and has to be overwritten, not kept.
  WriteFile("block.x_t", "old");
  // Replaces the fixture's absolute path with a relative one, so block.x_t, named after the part
  // file, lands in the temporary directory.
  fem_.GeometryFile("block.prt");
  auto model = Loaded();
  EXPECT_EQ(1, model->ExportDomainGeometry());
  EXPECT_NE("old", ReadFile("block.x_t"));
  const auto effects = host_.Recorder().Of(standin::Channel::Effect);
  // The host may record other effects as well, so the geometry export is searched for among them.
  EXPECT_TRUE(std::any_of(effects.begin(), effects.end(), [](const standin::Event& e) {
    return e.operation == "IFem::WriteGeometry" && e.text.find("block.x_t") != std::string::npos;
  }));
}

}  // namespace
}  // namespace BrennVorn
