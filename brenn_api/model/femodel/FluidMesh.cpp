// Meshing of fluid domains by the solver kit's mesher: the mesher's input files
// ("vornmesh.unv", the solid mesh; "fluiddom.dat", the meshing controls; and the
// part geometry), the run, and the read-back of its mesh (MesherUnvReader.cpp).
// Every file is written in and read from the current directory.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "brenn_api/lbc/manager/LbcManager.h"
#include "brenn_api/managers/elements/ElementIteratorColl.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "brenn_api/model/femodel/FeModelImpl.h"
#include "foundation/core/FormatString.h"
#include "foundation/core/OutputFile.h"
#include "foundation/core/TextUtils.h"
#include "foundation/core/UnsetValue.h"
#include "foundation/services/HostServices.h"
#include "foundation/units/UnitsConverter.h"

namespace BrennVorn {

namespace {

constexpr const char* kMesherUnv = "vornmesh.unv";
constexpr const char* kFluidDomainFile = "fluiddom.dat";
// Used only when no file name is given; otherwise ResultFileName derives the name of the mesher's
// mesh from that name.
constexpr const char* kMesherResult = "jexmesh.unv";
constexpr const char* kFirstMesher = "jexmesher1";
constexpr const char* kSecondMesher = "jexmesher2";
using Brenn::kUnsetDouble;

// Target-set kinds of the mesher's controls: geometric faces and bodies.
constexpr int kFaces = 8;
// These are compared with the kind of a load's target set. A set that is not defined keeps kind 0
// and so matches neither.
constexpr int kBodies = 9;

// The element written for a collector's universal type: some types whose last
// corner node is 0 are written as the lower type with fewer nodes.
struct Degeneration {
  // The type as the collector reports it; it is compared with the collector's type, not with the
  // type already chosen for writing.
  int type;
  int zeroNode;  // position (from 1) of the node that is 0
  int lowerType;
};
// A type 45 element whose seventh node is 0 is written as type 42 with its first six nodes. No
// lower type appears as a type to be lowered, so one replacement never leads to another.
constexpr Degeneration kDegenerations[] = {{44, 4, 41}, {45, 7, 42}, {115, 7, 112}, {116, 16, 113}};

// Writes one id per line and no count: each caller writes the count first, from the same list, so
// the two must stay together.
void WriteIds(std::FILE* file, const std::vector<int>& ids, const char* indent) {
  for (const int id : ids) std::fprintf(file, "%s%d\n", indent, id);
}

// One target set of a load: its kind and ids (in the set's order).
struct LoadSet {
  int kind = 0;
  std::vector<int> ids;
};

// An undefined target set gives kind 0 and no ids, so callers can test the kind and the list
// without asking whether the load has a k-th set.
LoadSet SetOf(const LbcIterator& load, int k) {
  TargetSet set = load.GetTargetSet(k);
  LoadSet result;
  if (!set.IsDefined()) return result;
  result.kind = set.Kind();
  result.ids = set.AllIds();
  return result;
}

// The element size of a load: relative when the size type is not 0.
void WriteElementSize(std::FILE* file, const LbcIterator& load) {
  // The size type chooses which property is read and also goes in front of the value, since the
  // number alone does not tell which it is. A size type of 1 with a relative size of 0.05 gives
  // the line "1 0.05".
  const int sizeType = load.GetI("Element Size Type");
  std::fprintf(file, "    %d ", sizeType);
  std::fprintf(
      file, "%g\n",
      load.GetD(sizeType != 0 ? "Relative Element Size" : "Absolute Element Size", kUnsetDouble));
}

// The first set holds the bodies to mesh, which the caller has checked. The second set counts as
// bodies to ignore only when it is of that kind; any other kind, or no set, is written as an
// explicit count of 0, so the block is there in either case.
void WriteFluidMesh(std::FILE* file, const LbcIterator& load, const LoadSet& first,
                    const LoadSet& second) {
  std::fputs("<FLUID_MESH>\n  <BENTITIES>\n", file);
  std::fprintf(file, "    <NUM> %d </NUM>\n", static_cast<int>(first.ids.size()));
  WriteIds(file, first.ids, "    ");
  std::fputs("  </BENTITIES>\n  <IGNOR_ENTITIES>\n", file);
  if (second.kind == kBodies) {
    std::fprintf(file, "    <NUM> %d </NUM>\n", static_cast<int>(second.ids.size()));
    WriteIds(file, second.ids, "    ");
  } else {
    std::fputs("    <NUM> 0 </NUM>\n", file);
  }
  std::fputs("  </IGNOR_ENTITIES>\n  <MATERIAL>\n", file);
  std::fprintf(file, "    %d ", load.GetI("Fluid Material"));
  std::fprintf(file, "%d\n", load.GetMaterialId("Select Fluid", -1));
  std::fputs("  </MATERIAL>\n  <BESIZE>\n", file);
  WriteElementSize(file, load);
  std::fputs("  </BESIZE>\n</FLUID_MESH>\n", file);
}

// Writes a form code on one line and that form's values on the next. The code is 1 when the first
// layer is specified, 3 for a ratio with a layer count, and 0 for a first layer with a total
// thickness. A "Layers Thickness" other than 0 or 1 writes nothing.
void WriteBoundaryLayer(std::FILE* file, const LbcIterator& load) {
  const int layersThickness = load.GetI("Layers Thickness");
  const int layers = load.GetI("Number of Layers");
  // The ratio form has its own layer count; a load without that property falls back to "Number of
  // Layers". With the property absent, a ratio of 1.2 and 5 layers, the ratio form writes "3" and
  // then "1.2 5".
  const int ratioLayers = load.PropExists("Relative Thickness Ratio Number of Layers")
                              ? load.GetI("Relative Thickness Ratio Number of Layers")
                              : layers;
  if (layersThickness == 0 && load.GetB("Specify First Layer")) {
    std::fprintf(file, "    %d\n", 1);
    std::fprintf(file, "    %g ",
                 load.GetD("First Layer Thickness for Relative Thickness Ratio", kUnsetDouble));
    std::fprintf(file, "%g 1\n", load.GetD("Thickness Ratio", kUnsetDouble));
  } else if (layersThickness == 0) {
    std::fprintf(file, "    %d\n", 3);
    std::fprintf(file, "    %g %d\n", load.GetD("Thickness Ratio", kUnsetDouble), ratioLayers);
  } else if (layersThickness == 1) {
    std::fprintf(file, "    %d\n", 0);
    std::fprintf(file, "    %g ",
                 load.GetD("First Layer Thickness for Total Thickness", kUnsetDouble));
    std::fprintf(file, "%g %d\n", load.GetD("Total Thickness", kUnsetDouble), layers);
  }
}

// Unlike a fluid mesh load, this one is written for any kind of first set: the leading flag is 1
// for faces and 0 for everything else. The size and boundary layer parts also start with a flag,
// and their values follow only when it is 1.
void WriteFluidSurfaceMesh(std::FILE* file, const LbcIterator& load, const LoadSet& first) {
  std::fputs("<FLUID_FACE_MESH>\n  <FENTITIES>\n", file);
  std::fprintf(file, "    %d\n", first.kind == kFaces ? 1 : 0);
  std::fprintf(file, "    <NUM> %d  </NUM>\n", static_cast<int>(first.ids.size()));
  WriteIds(file, first.ids, "    ");
  std::fputs("  </FENTITIES>\n  <FESIZE>\n", file);
  const bool localDensity = load.GetB("Specify Local Surface Mesh Density");
  std::fprintf(file, "    %d\n", localDensity ? 1 : 0);
  if (localDensity) WriteElementSize(file, load);
  std::fputs("  </FESIZE>\n  <BL_MESH>\n", file);
  const bool boundaryLayer = load.GetB("Create Boundary Layer Mesh");
  std::fprintf(file, "    %d\n", boundaryLayer ? 1 : 0);
  if (boundaryLayer) WriteBoundaryLayer(file, load);
  std::fputs("  </BL_MESH>\n</FLUID_FACE_MESH>\n", file);
}

// The first target set becomes the master side and the second the slave side, so the order of the
// load's sets matters. The caller makes sure that both hold faces.
void WritePeriodicity(std::FILE* file, const LbcIterator& load, bool rotational,
                      const LoadSet& first, const LoadSet& second) {
  std::fputs("<PERIODICITY>\n", file);
  std::fprintf(file, "  <TYPE> %s </TYPE>\n", rotational ? "ROTATIONAL" : "TRANSLATIONAL");
  std::fprintf(file, "  <NAME> %s </NAME>\n", load.Name().c_str());
  std::fputs("  <MASTER_ENTITIES>\n", file);
  std::fprintf(file, "    <NUM> %d </NUM>\n", static_cast<int>(first.ids.size()));
  WriteIds(file, first.ids, "    ");
  std::fputs("  </MASTER_ENTITIES>\n  <SLAVE_ENTITIES>\n", file);
  std::fprintf(file, "    <NUM> %d </NUM>\n", static_cast<int>(second.ids.size()));
  WriteIds(file, second.ids, "    ");
  std::fputs("  </SLAVE_ENTITIES>\n</PERIODICITY>\n", file);
}

// The mesher's method code of the solution's geometry source.
int MethodCode(int source, int otherFeatures) {
  // Source 0 gives 4 whatever the other features are; it is also the one source for which
  // ExportDomainGeometry writes a geometry file. The features count only for source 1, where their
  // codes are not passed through: 0 becomes 1, 1 becomes 0 and 2 becomes 3.
  if (source == 0) return 4;
  if (source != 1) return 5;
  switch (otherFeatures) {
    case 0:
      return 1;
    case 1:
      return 0;
    case 2:
      return 3;
    default:
      return 5;
  }
}

// The mesher's result file: "jexmesh.unv", or the given name with its extension
// (from its last ".") replaced by ".unv".
std::string ResultFileName(const char* fileName) {
  // "model.dat" gives "model.unv", and "model" without an extension gives the same.
  if (fileName == nullptr) return kMesherResult;
  std::string name = fileName;
  const std::string::size_type dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return name + ".unv";
}

}  // namespace

// Besides answering, this sets the run directory that MeshFluidDomains hands to the mesher, so it
// has to be called first. The early return for a solution without flow leaves the directory as it
// was.
bool FeModel::NeedsFluidMesh() {
  Impl& m = *impl_;
  Solution& solution = m.solution;
  if (solution.AnalysisName() == "Coupled Thermal-Flow" && !solution.GetB("Solve Flow")) {
    return false;
  }
  m.runDirectory = ".";
  // The switch and the path are two properties: the location is read only when the switch exists
  // and is on, otherwise the current directory stays in force.
  if (solution.PropExists("Run Directory") && solution.GetB("Run Directory")) {
    m.runDirectory = solution.GetS("Run Directory Location");
  }
  LbcManager& loads = *solution.GetLbcManager();
  for (LbcIterator load(&loads); load.Index() < loads.Size(); ++load) {
    // Only this type asks for the mesher; a solution that has surface mesh or periodicity loads
    // alone gets false.
    if (load.TypeName() == "Fluid Mesh") return true;
  }
  return false;
}

int FeModel::MeshFluidDomains(const char* fileName, bool firstMesher) {
  // The converter is shared by the whole process, so its target system is saved here, changed for
  // the export and the two input files, and put back afterwards. Until then failures are noted in
  // a variable instead of returned, because an early return would leave the changed system behind
  // for everyone else.
  Brenn::UnitsConverter& converter = Brenn::UnitsConverter::Get();
  const int target = converter.GetTargetSystem();
  converter.SetTargetSystem(IsHostEnglishUnits() ? 10 : 9);
  ExportDomainGeometry();
  // The mesher reads the two files as a pair: both are whole before either
  // replaces the previous run's, and a failure in either leaves both as they were.
  Brenn::OutputFile mesherUnv(kMesherUnv, Brenn::OutputFile::CStream{});
  Brenn::OutputFile domainFile(kFluidDomainFile, Brenn::OutputFile::CStream{});
  // Names the first input file that failed; null after the block means that both were committed.
  const char* failed = nullptr;
  if (!mesherUnv.IsOpen()) {
    failed = kMesherUnv;
  } else if (!domainFile.IsOpen()) {
    failed = kFluidDomainFile;
  } else {
    // The two writers return nothing, so a failed write is looked for only in the Finish results
    // below.
    WriteMesherUnv(mesherUnv);
    WriteFluidDomainFile(domainFile, fileName);
    if (!mesherUnv.Finish()) {
      failed = kMesherUnv;
    } else if (!domainFile.Finish()) {
      failed = kFluidDomainFile;
    } else if (!mesherUnv.Commit()) {
      failed = kMesherUnv;
    } else if (!domainFile.Commit()) {
      failed = kFluidDomainFile;
    }
  }
  // This comes before the first return. The read-back of the mesh further down therefore runs
  // under the caller's target system again.
  converter.SetTargetSystem(target);

  HostServices& services = HostServices::Get();
  // The mesher must never run on the input files of an earlier run.
  if (failed != nullptr) {
    services.LogLine(Brenn::FormatString(
        "***Error: the fluid mesher's input file %s cannot be written\n", failed));
    return 0;
  }
  // A mesh left by an earlier run must never be taken for this run's.
  const std::string result = ResultFileName(fileName);
  // The result is ignored because usually there is nothing to remove. Removing comes before the
  // kit directory is looked up, so even a run that cannot start leaves no old mesh under this
  // name, and the existence test after the run can only find a new one.
  std::remove(result.c_str());

  const char* kitDirectory = std::getenv("ZOPH_JEX_DIR");
  if (kitDirectory == nullptr) {
    services.LogLine("***Error: the fluid mesher cannot run: ZOPH_JEX_DIR is not set\n");
    return 0;
  }
  // With a kit directory of "/opt/kit" and "/" as separator, the first mesher's command is
  // "/opt/kit/exe/jexmesher1".
  const std::string& separator = Brenn::PathSeparatorText();
  const std::string command = std::string(kitDirectory) + separator + "exe" + separator +
                              (firstMesher ? kFirstMesher : kSecondMesher);
  services.LogLine("\nMeshing Fluid Domains and Skins\n");
  services.AddCommandArgument("-rd");
  services.AddCommandArgument(impl_->runDirectory);
  int status = 0;
  // The return value tells only whether the command was started; how the mesher ended is in the
  // status, which is tested separately below.
  if (services.StartCommand(command, status, 0) != 1) {
    services.LogLine("***Error running command: ");
    services.LogLine(command);
    services.LogLine("\n");
    return 0;
  }
  if (status != 0) {
    services.LogLine(
        Brenn::FormatString("***Error: %s ended with exit status %d\n", command.c_str(), status));
    return 0;
  }
  if (!services.FileExists(result)) {
    services.LogLine(
        Brenn::FormatString("***Error: the fluid mesher wrote no mesh (%s)\n", result.c_str()));
    return 0;
  }
  if (ReadMesherUnv(result.c_str()) != 0) {
    services.LogLine(
        Brenn::FormatString("***Error: the fluid mesh %s cannot be read\n", result.c_str()));
    return 0;
  }
  services.LogLine("Meshing Fluid Domains and Skins - Done\n");
  return 1;
}

// Returns 1 on every path, also when no FEM is bound and nothing is done, so the result says
// nothing about whether a file was written.
int FeModel::ExportDomainGeometry() {
  Impl& m = *impl_;
  if (!m.vornFem) return 1;
  // The host may give a null name, from which a string must not be built; it is taken as empty.
  std::string geometry = m.vornFem->GeometryFileName() ? m.vornFem->GeometryFileName() : "";
  const std::string::size_type dot = geometry.rfind('.');
  if (dot != std::string::npos) geometry.erase(dot);
  // A geometry file "block.prt" is exported as "block.x_t".
  geometry += ".x_t";
  // The old export is removed before the source is looked at, so for a source other than 0 no
  // geometry of an earlier run remains under this name.
  if (HostServices::Get().FileExists(geometry)) std::remove(geometry.c_str());
  if (m.solution.GetI("Source of Domain Geometry") == 0) m.vornFem->WriteGeometry(geometry.c_str());
  return 1;
}

// Writes universal file datasets, each opened by a -1 line and its number and closed by another -1
// line: one 2411 for the nodes, then one 2412 per element collector.
void FeModel::WriteMesherUnv(Brenn::OutputFile& file) {
  Impl& m = *impl_;
  std::FILE* out = file.File();

  std::fprintf(out, "%6d\n%6d\n", -1, 2411);
  NodeManager& nodes = m.nodeManager;
  // This sorts the manager's own list, so the new order remains after the file is written.
  nodes.SortById();
  for (NodeIterator node(&nodes, -1, 0); !node.Done(); ++node) {
    double xyz[3] = {0, 0, 0};
    node.Coords(xyz);
    std::fprintf(out, "%10d%10d%10d%10d\n", node.Id(), 1, 1, 11);
    // Sixteen decimals give 17 significant digits, enough to read the same double back. The
    // longest such number takes 24 characters, so a width of 25 keeps neighbouring values apart.
    std::fprintf(out, "%25.16E%25.16E%25.16E\n", xyz[0], xyz[1], xyz[2]);
  }
  std::fprintf(out, "%6d\n", -1);

  ElementManager& elements = m.elementManager;
  std::vector<int> ids;
  for (int c = 0; c < elements.NumCollectors(); ++c) {
    // The dataset is opened and closed outside the type test, so a collector that is skipped or
    // empty still leaves a well-formed dataset without elements.
    std::fprintf(out, "%6d\n%6d\n", -1, 2412);
    ElementIteratorColl element(elements, c);
    const int type = element.ElementTypeId();
    if (type != 21 && type != 161 && type != -1) {
      for (; !element.Done(); ++element) {
        element.NodeIds(ids);
        int written = type;
        for (const Degeneration& d : kDegenerations) {
          // The size is tested before the position is read, since an element may have fewer nodes
          // than the entry asks about. An element whose node there is not 0 keeps its type and all
          // its nodes.
          if (d.type == type && static_cast<int>(ids.size()) >= d.zeroNode &&
              ids[static_cast<std::size_t>(d.zeroNode - 1)] == 0) {
            written = d.lowerType;
            // Drops the zero node and everything after it; the node count in the record is taken
            // afterwards and so matches the shortened list.
            ids.resize(static_cast<std::size_t>(d.zeroNode - 1));
          }
        }
        const int count = static_cast<int>(ids.size());
        std::fprintf(out, "%10d%10d%10d%10d%10d%10d\n", element.Id(), written, 1, 1, 4, count);
        for (int i = 0; i < count; ++i) {
          std::fprintf(out, "%10d", ids[static_cast<std::size_t>(i)]);
          // Breaks the line after every eighth node and after the last one. Ten nodes give lines
          // of eight and two; eight nodes give a single line, because both conditions then hold at
          // the same node.
          if ((i + 1) % 8 == 0 || i + 1 == count) std::fputc('\n', out);
        }
      }
    }
    std::fprintf(out, "%6d\n", -1);
  }
}

void FeModel::WriteFluidDomainFile(Brenn::OutputFile& file, const char* fileName) {
  Impl& m = *impl_;
  std::FILE* out = file.File();
  Solution& solution = m.solution;

  std::fprintf(out, "<FILENAME>\n%s\n</FILENAME>\n", fileName != nullptr ? fileName : "");
  std::fprintf(out, "<NODE_FIRST_ID>\n%d\n</NODE_FIRST_ID>\n", m.nodeManager.MaxNodeId());
  std::fprintf(out, "<ELEM_FIRST_ID>\n%d\n</ELEM_FIRST_ID>\n", m.elementManager.MaxElementId());
  const int method = MethodCode(solution.GetI("Source of Domain Geometry"),
                                solution.GetI("Other Geometric Features"));
  std::fprintf(out, "  <METHOD>\n    %d\n  </METHOD>\n", method);
  std::fprintf(out, "  <UNITS>\n    %d\n  </UNITS>\n", IsHostEnglishUnits() ? 1 : 0);

  std::vector<int> supportFaces;
  LbcManager& loads = *solution.GetLbcManager();
  for (LbcIterator load(&loads); load.Index() < loads.Size(); ++load) {
    const LoadSet first = SetOf(load, 0);
    const LoadSet second = SetOf(load, 1);
    for (const LoadSet* set : {&first, &second}) {
      // Faces are gathered from every load the walk reaches, before its type is looked at, so
      // loads that have nothing to do with meshing count too. Faces shared by loads are kept
      // twice: sets 3, 5 and 5 give a count of 3.
      if (!set->ids.empty() && set->kind == kFaces) {
        supportFaces.insert(supportFaces.end(), set->ids.begin(), set->ids.end());
      }
    }
    const std::string& type = load.TypeName();
    const bool rotational = type == "Rotational Periodicity";
    const bool periodic = rotational || type == "Translational Periodicity";
    if (type != "Fluid Mesh" && type != "Fluid Surface Mesh" && !periodic) continue;
    // A meshing load without a first selection ends the walk.
    if (first.ids.empty()) break;
    if (type == "Fluid Mesh") {
      // A selection that is not made of bodies skips just this load and the walk goes on, whereas
      // an empty one has already ended it.
      if (first.kind == kBodies) WriteFluidMesh(out, load, first, second);
    } else if (type == "Fluid Surface Mesh") {
      WriteFluidSurfaceMesh(out, load, first);
    } else if (first.kind == kFaces && second.kind == kFaces) {
      WritePeriodicity(out, load, rotational, first, second);
    }
  }

  // Written after the walk because the count stands before the ids and is known only once the
  // loads have been gone through.
  std::fputs("<LBC_SUPPORT_FACES>\n", out);
  std::fprintf(out, "    <NUM> %d  </NUM>\n", static_cast<int>(supportFaces.size()));
  WriteIds(out, supportFaces, "    ");
  std::fputs("</LBC_SUPPORT_FACES>\n", out);

  const int removeSmall = solution.GetI("Remove Small Features");
  const int tolerance = solution.GetI("Tolerance");
  // The choice runs the other way round from WriteElementSize: here a value other than 0 selects
  // the absolute number, there the relative one.
  const double value =
      solution.GetD(tolerance != 0 ? "Absolute Value" : "Relative Value", kUnsetDouble);
  std::fputs("<SMALL_FEATURES>\n", out);
  // The tolerance and its value are written even when the removal setting is 0, so the block has
  // the same shape for every solution.
  std::fprintf(out, "    <SF_REMOVE>\n       %d\n    </SF_REMOVE>\n", removeSmall);
  std::fprintf(out, "    <SF_TOLERANCE>\n       %d\n    </SF_TOLERANCE>\n", tolerance);
  std::fprintf(out, "    <SF_TOL_VALUE>\n       %g\n    </SF_TOL_VALUE>\n", value);
  std::fputs("</SMALL_FEATURES>\n", out);
  std::fprintf(out, "<ALLOW_MESH_VARIATION>\n       %d\n</ALLOW_MESH_VARIATION>\n",
               solution.GetI("Allow mesh size variations inside fluid domains"));
}

}  // namespace BrennVorn
