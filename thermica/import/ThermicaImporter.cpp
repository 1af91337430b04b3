#include "thermica/import/ThermicaImporter.h"

#include <algorithm>

#include "foundation/core/FormatString.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/core/StringTable.h"
#include "foundation/services/MessageList.h"
#include "foundation/services/ReaderDiagnostics.h"
#include "foundation/services/TextFileCheck.h"
#include "foundation/units/UnitSelector.h"
#include "foundation/units/UnitsConverter.h"
#include "import_model/model/PrimitiveSupport.h"
#include "import_model/model/TypedEntities.h"
#include "import_model/send/SendModel.h"

namespace BrennVorn {

using Brenn::CThermicaModel;
using Brenn::CThermicaObject;
using Brenn::ThermicaStep;
using Brenn::Transform3x4;

namespace {

// The numbers of a parameter's text (at least three, missing ones 0), or
// empty when the table has no such parameter.
std::vector<double> Numbers(const CThermicaObject& object, const CThermicaObject::Table& table,
                            const std::string& keyword) {
  const auto found = table.find(keyword);
  if (found == table.end()) return {};
  bool given = false;
  return object.GetPoint(Brenn::ThermicaParameter::kNumber, found->second, given);
}

// The top and bottom values of a two-sided parameter: its first and second
// number, one number holding for both sides; empty when the table has no such
// parameter.
std::vector<double> TwoSides(const CThermicaObject& object, const CThermicaObject::Table& table,
                             const std::string& keyword) {
  const auto found = table.find(keyword);
  if (found == table.end()) return {};
  bool given = false;
  std::vector<double> values =
      object.GetPoint(Brenn::ThermicaParameter::kNumber, found->second, given);
  const std::string_view text = found->second;
  const std::size_t start = text.find_first_not_of(' ');
  const bool one = start == std::string_view::npos ||
                   text.find_first_not_of(' ', text.find(' ', start)) == std::string_view::npos;
  if (one) values[1] = values[0];
  return values;
}

// The import unit system of the file's units code: the metre, centimetre or
// millimetre system, so that the file's lengths keep their meaning.
int UnitSystemOf(int unitsCode) {
  switch (unitsCode) {
    case CThermicaModel::kCentimeter:
      return 5;
    case CThermicaModel::kMillimeter:
      return 4;
    default:
      return 0;
  }
}

// Quantities of the material values.
constexpr int kSpecificHeatQuantity = 7;
constexpr int kDensityQuantity = 13;
constexpr int kConductivityQuantity = 23;

double FromSi(int quantity, double value, int unitSystem) {
  return Brenn::UnitsConverter::Get().ConvertBetween(quantity, value, 0, unitSystem);
}

// The thermal parameters the import carries into the host; every other one
// (also the label NAME, which a primitive has no place for) is named in the
// log.
bool IsCarriedThermal(std::string_view keyword) {
  static const char* const kCarried[] = {"ALPHA", "EPSILON", "SPECA", "SPECE",
                                         "TAUA",  "TAUE",    "THICK", "MATERIAL"};
  for (const char* carried : kCarried)
    if (keyword == carried) return true;
  return false;
}

// Why an object whose shape the host has no primitive for is not imported;
// null for the shapes that are imported.
const char* ShapeNotImported(std::string_view type) {
  if (type == "ANT") return "an antenna (ANTENNA) has no radiation primitive";
  if (type == "COPY") return "the object its $COPY names was not read before it";
  if (type == "BOX5" || type == "BOXCG5")
    return type == "BOX5"
               ? "a box of five faces (BOX5) has no radiation primitive (a box primitive has six)"
               : "a box of five faces (BOXCG5) has no radiation primitive (a box primitive has "
                 "six)";
  return nullptr;
}

// The text of the NODE and ELEM counts of a mesh when a count the file gives
// is below 1, which the mesh takes as 1; empty otherwise.
std::string CountsBelowOne(const CThermicaObject::Table& mesh) {
  std::vector<int> given[2];
  const char* const keys[2] = {"NODE", "ELEM"};
  for (int k = 0; k < 2; ++k) {
    const auto found = mesh.find(keys[k]);
    if (found != mesh.end()) given[k] = Brenn::ParseIdList(found->second);
  }
  for (std::size_t i = 0; i < 3; ++i) {
    // As the mesh reads them: NODE's count (1 when it gives none), raised to
    // ELEM's.
    int count = i < given[0].size() ? given[0][i] : 1;
    if (i < given[1].size()) count = std::max(count, given[1][i]);
    if (count >= 1) continue;
    std::string text;
    for (int k = 0; k < 2; ++k) {
      if (given[k].empty()) continue;
      text += std::string(text.empty() ? "" : " ") + keys[k] + "=(";
      for (std::size_t j = 0; j < given[k].size(); ++j)
        text += (j > 0 ? "," : "") + std::to_string(given[k][j]);
      text += ")";
    }
    return text;
  }
  return {};
}

// Mesh counts as the file writes them: "(n1,n2,...)".
std::string CountsText(const std::vector<int>& counts) {
  std::string text = "(";
  for (std::size_t j = 0; j < counts.size(); ++j)
    text += (j > 0 ? "," : "") + std::to_string(counts[j]);
  return text + ")";
}

// The text of the NODE or ELEM of a mesh that gives a third count above 1,
// which only a solid takes (every other shape is meshed in two directions);
// empty when there is none. A third count of 1 divides nothing.
std::string ThirdCount(const CThermicaObject::Table& mesh) {
  for (const char* key : {"NODE", "ELEM"}) {
    const auto found = mesh.find(key);
    if (found == mesh.end()) continue;
    const std::vector<int> counts = Brenn::ParseIdList(found->second);
    if (counts.size() < 3 || counts[2] <= 1) continue;
    return std::string(key) + "=" + CountsText(counts);
  }
  return {};
}

// The text of a mesh's NODE and ELEM when both are given and differ, with the
// counts the mesh takes (the larger of the two in each direction); empty
// otherwise.
std::string NodeAndElem(const CThermicaObject::Table& mesh, int directions) {
  const auto node = mesh.find("NODE");
  const auto elem = mesh.find("ELEM");
  if (node == mesh.end() || elem == mesh.end()) return {};
  const std::vector<int> nodes = Brenn::ParseIdList(node->second);
  const std::vector<int> elems = Brenn::ParseIdList(elem->second);
  if (nodes == elems) return {};
  std::vector<int> taken = {Brenn::MeshCount1(mesh), Brenn::MeshCount2(mesh),
                            Brenn::MeshCount3(mesh)};
  taken.resize(static_cast<std::size_t>(directions));
  return "NODE=" + CountsText(nodes) + " and ELEM=" + CountsText(elems) +
         " are both given: each direction takes the larger count, " + CountsText(taken);
}

// The object on the object's id path (itself or one that holds it,
// outermost first) that is placed by reference axes, which the import does
// not read; null when there is none.
template <typename Test>
const CThermicaObject* OnPath(const CThermicaModel::Objects& objects, const CThermicaObject& object,
                              Test test) {
  std::vector<int> prefix;
  for (int id : object.GetIdPath()) {
    prefix.push_back(id);
    const auto found = objects.find(Brenn::IdPathText(prefix));
    if (found != objects.end() && test(found->second)) return &found->second;
  }
  return nullptr;
}

const CThermicaObject* PlacedByReferenceAxes(const CThermicaModel::Objects& objects,
                                             const CThermicaObject& object) {
  return OnPath(objects, object,
                [](const CThermicaObject& level) { return level.GetReferenceAxis() != nullptr; });
}

// The object on the object's id path whose "SHIFT" makes no motion; null when
// there is none.
const CThermicaObject* ShiftedByNoMotion(const CThermicaModel::Objects& objects,
                                         const CThermicaObject& object) {
  return OnPath(objects, object,
                [](const CThermicaObject& level) { return !level.GetShiftProblem().empty(); });
}

}  // namespace

CThermicaImporter::~CThermicaImporter() { CThermicaModel::Instance().Release(); }

void CThermicaImporter::Reset() {
  notImported_.clear();
  shellIdByThickness_.clear();
  materialIdByName_.clear();
  opticalIdByName_.clear();
}

int32_t CThermicaImporter::Import(const std::string& path, HostModel& model) {
  Reset();
  Brenn::ReaderDiagnostics diagnostics;
  // Opened once: the descriptor checked as text is the one read.
  Brenn::InputFile in(path);
  if (!Brenn::CheckTextModelFile(in, path)) return 1;
  diagnostics.SetFile(path);
  const int32_t readStatus = ReadFile(path, in);
  // Its reader named the units word: nothing of the file has a known length.
  if (CThermicaModel::Instance().GetUnits() == CThermicaModel::kUnitsNotKnown) return 1;
  const std::size_t before = model.primitives.size();
  const int32_t dropped = Translate(model);
  const int imported = static_cast<int>(model.primitives.size() - before);
  const int repeated = CThermicaModel::Instance().RepeatedObjects();
  // A file that yields nothing is no model: text the reader skipped, or a
  // file of another kind.
  if (readStatus == 0 && dropped == 0 && repeated == 0 && imported == 0)
    diagnostics.Error("Error: no primitives were read\n");
  // Only the primitives that reached the model count as read.
  Brenn::WriteLog(::FormatHostMessage("Number of primitives read= %d\n", imported));
  if (repeated > 0)
    Brenn::LogError(::FormatHostMessage(
        "Error: %d objects of %s were not imported: an object of the same id was read before "
        "each\n",
        repeated, path.c_str()));
  if (dropped > 0)
    Brenn::LogError(::FormatHostMessage("Error: %d primitives of %s were not imported: %s\n",
                                        static_cast<int>(dropped), path.c_str(),
                                        NotImportedNames(notImported_).c_str()));
  if (readStatus == 0 && dropped == 0 && repeated == 0 && diagnostics.Errors() == 0) return 0;
  // What was read is kept; the log names what was not.
  return imported > 0 ? kImportPartial : 1;
}

int32_t CThermicaImporter::ReadFile(const std::string& path, Brenn::InputFile& in) {
  const Brenn::ThermicaReadResult result = Brenn::ReadThermicaFile(path, in);
  return result.opened && !result.stopped && result.warnings == 0 ? 0 : 1;
}

int32_t CThermicaImporter::Translate(HostModel& model) {
  const CThermicaModel& thermica = CThermicaModel::Instance();
  model.unitSystem = UnitSystemOf(thermica.GetUnits());
  int nextId = NextRecordId(model.primitives);
  CreateMaterials(model);

  using Converter = int32_t (*)(const CThermicaObject&, PrimitiveRecord&, Transform3x4);
  static const std::map<int, Converter> kConverters = {
      {Brenn::kThermicaBox, &ConvertBox},
      {Brenn::kThermicaCone, &ConvertCone},
      {Brenn::kThermicaCylinder, &ConvertCylinder},
      {Brenn::kThermicaDisc, &ConvertDisc},
      {Brenn::kThermicaParaboloid, &ConvertParaboloid},
      {Brenn::kThermicaQuadrangle, &ConvertQuadrangle},
      {Brenn::kThermicaRectangle, &ConvertRectangle},
      {Brenn::kThermicaSphere, &ConvertSphere},
      {Brenn::kThermicaTriangle, &ConvertTriangle},
      {Brenn::kThermicaPrism, &ConvertPrism},
  };
  const CThermicaModel::Objects& objects = thermica.GetObjects();
  int32_t dropped = 0;
  // Thermal parameters the host has no place for: by keyword, the first
  // object that gives one, its line and the number of objects.
  struct Unread {
    std::string first;
    int line = 0;
    int objects = 0;
  };
  std::map<std::string, Unread> unread;
  for (const auto& entry : objects) {
    const CThermicaObject& object = entry.second;
    const Brenn::ThermicaShapeRecord* shape = object.GetShapeRecord().get();
    // An object without a shape places the objects under it.
    if (object.GetKind() == Brenn::kThermicaNone && shape == nullptr) continue;
    Brenn::SetReaderLine(object.GetLine());
    const std::string name(object.GetName());
    const char* why = shape != nullptr ? ShapeNotImported(shape->Type()) : nullptr;
    if (why != nullptr || object.GetKind() == Brenn::kThermicaNone) {
      Brenn::ReportReaderError(
          ::FormatHostMessage("Error: Primitive %s is not imported: %s\n", name.c_str(),
                              why != nullptr ? why : "its shape has no radiation primitive"));
      ++dropped;
      notImported_.push_back(name);
      continue;
    }
    const auto leaveOut = [&](const std::string& what) {
      Unread& keyword = unread[what];
      if (keyword.objects++ == 0) {
        keyword.first = name;
        keyword.line = object.GetLine();
      }
    };
    for (const auto& parameter : object.GetThermalParameters())
      if (!IsCarriedThermal(parameter.first)) leaveOut(std::string(parameter.first));
    // The colour of "$INFO" and the label of a TMESH: a primitive has no
    // place for either.
    const auto colour = object.GetInfoParameters().find("COLOUR");
    if (colour != object.GetInfoParameters().end())
      leaveOut("$INFO COLOUR=" + std::string(colour->second));
    const auto label = object.GetMeshParameters().find("NAME");
    if (label != object.GetMeshParameters().end()) leaveOut("TMESH NAME");
    const std::string belowOne = CountsBelowOne(object.GetMeshParameters());
    if (!belowOne.empty()) {
      Brenn::ReportReaderError(::FormatHostMessage(
          "Error: Primitive %s: TMESH %s gives a count below 1; it is meshed with 1 instead\n",
          name.c_str(), belowOne.c_str()));
    }
    // The solids (a box, a prism) are meshed in three directions, every other
    // shape in two.
    const bool solid =
        object.GetKind() == Brenn::kThermicaBox || object.GetKind() == Brenn::kThermicaPrism;
    const std::string both = NodeAndElem(object.GetMeshParameters(), solid ? 3 : 2);
    if (!both.empty())
      Brenn::ReportReaderWarning(
          ::FormatHostMessage("Warning: Primitive %s: TMESH %s\n", name.c_str(), both.c_str()));
    const std::string third = solid ? std::string() : ThirdCount(object.GetMeshParameters());
    if (!third.empty() && shape != nullptr) {
      Brenn::ReportReaderError(::FormatHostMessage(
          "Error: Primitive %s: TMESH %s gives a third count, which a %s primitive does not take "
          "(it is meshed in two directions); it is not read\n",
          name.c_str(), third.c_str(), std::string(shape->Type()).c_str()));
    }
    const auto converter = kConverters.find(object.GetKind());
    if (converter == kConverters.end()) {
      Brenn::ReportReaderError(::FormatHostMessage("Error: Primitive %s, unrecognized type %d\n",
                                                   std::string(object.GetName()).c_str(),
                                                   object.GetKind()));
      ++dropped;
      notImported_.push_back(name);
      continue;
    }
    if (!MeshCountsValid(object)) {
      ++dropped;
      notImported_.push_back(name);
      continue;
    }
    // A placement by reference axes ("$AXIS ORIGIN=..."), of the object or
    // of one that holds it, is not read: the primitive would not lie where
    // the file puts it.
    if (const CThermicaObject* placed = PlacedByReferenceAxes(objects, object)) {
      const Brenn::ScopedReaderLine atAxes(placed->GetReferenceAxisLine());
      const std::string holder =
          placed == &object ? std::string("it is")
                            : "the object " + std::string(placed->GetName()) + " that holds it is";
      Brenn::ReportReaderError(::FormatHostMessage(
          "Error: Primitive %s is not imported: %s placed by reference axes (%s), which the "
          "import does not read\n",
          name.c_str(), holder.c_str(), placed->GetReferenceAxes().c_str()));
      ++dropped;
      notImported_.push_back(name);
      continue;
    }
    if (const CThermicaObject* placed = ShiftedByNoMotion(objects, object)) {
      const Brenn::ScopedReaderLine atShift(placed->GetShiftProblemLine());
      const std::string holder =
          placed == &object
              ? std::string("")
              : " (a SHIFT of the object " + std::string(placed->GetName()) + ", which holds it)";
      Brenn::ReportReaderError(::FormatHostMessage("Error: Primitive %s is not imported: %s%s\n",
                                                   name.c_str(), placed->GetShiftProblem().c_str(),
                                                   holder.c_str()));
      ++dropped;
      notImported_.push_back(name);
      continue;
    }
    if (!object.GetRepeatedAxis().empty()) {
      const Brenn::ScopedReaderLine atAxis(object.GetRepeatedAxisLine());
      Brenn::ReportReaderError(::FormatHostMessage("Error: Primitive %s: %s\n", name.c_str(),
                                                   object.GetRepeatedAxis().c_str()));
    }
    Transform3x4 transform;
    BuildTransform(objects, object, transform);
    PrimitiveRecord record(nextId, std::string(object.GetName()));
    if (!PlacementFinite(record.GetName(), transform) ||
        converter->second(object, record, transform) != 0 || !ShapeHasArea(record)) {
      ++dropped;
      notImported_.push_back(name);
      continue;
    }
    NameUnreadShapeParameters(object);
    NameMissingParents(objects, object);
    NameDefaults(object);
    FindMaterial(object, record, model);
    CreateOpticals(object, record, model);
    CreateThinShell(object, record, model);
    model.primitives.insert(record);
    ++nextId;
  }
  for (const auto& [keyword, entry] : unread) {
    Brenn::SetReaderLine(entry.line);
    Brenn::ReportReaderError(::FormatHostMessage(
        "Error: %s of %d objects (the first %s) is not imported: the host's primitives have no "
        "place for it\n",
        keyword.c_str(), entry.objects, entry.first.c_str()));
  }
  Brenn::SetReaderLine(0);
  return dropped;
}

namespace {

// The object of the id path, or, for one read with several shapes, the
// object of its last shape (each shape of an object carries the object's
// placement); null when the file has neither.
const CThermicaObject* ObjectOfPath(const CThermicaModel::Objects& objects,
                                    std::vector<int>& ids) {
  auto found = objects.find(Brenn::IdPathText(ids));
  if (found != objects.end()) return &found->second;
  ids.push_back(-1);
  found = objects.find(Brenn::IdPathText(ids));
  ids.pop_back();
  return found == objects.end() ? nullptr : &found->second;
}

// The id path of the object as its header gives it: without the number
// that tells the shapes of one object apart.
std::vector<int> HeaderIds(const CThermicaObject& object) {
  const Brenn::ThermicaIds path = object.GetIdPath();
  std::vector<int> ids(path.begin(), path.end());
  if (!ids.empty() && ids.back() < 0) ids.pop_back();
  return ids;
}

}  // namespace

void CThermicaImporter::NameMissingParents(const CThermicaModel::Objects& objects,
                                           const CThermicaObject& object) {
  const std::vector<int> ids = HeaderIds(object);
  std::vector<int> prefix;
  std::string missing;
  for (std::size_t i = 0; i + 1 < ids.size(); ++i) {
    prefix.push_back(ids[i]);
    if (ObjectOfPath(objects, prefix) != nullptr) continue;
    std::string text;
    for (std::size_t k = 0; k < prefix.size(); ++k)
      text += (k > 0 ? "," : "") + std::to_string(prefix[k]);
    missing += (missing.empty() ? "<" : ", <") + text + ">";
  }
  if (missing.empty()) return;
  const Brenn::ScopedReaderLine atHeader(object.GetLine());
  Brenn::ReportReaderWarning(::FormatHostMessage(
      "Warning: Primitive %s: the file has no object %s, which its id path places it in; it is "
      "placed without it\n",
      std::string(object.GetName()).c_str(), missing.c_str()));
}

void CThermicaImporter::NameDefaults(const CThermicaObject& object) {
  const CThermicaObject::Table& thermal = object.GetThermalParameters();
  const std::string name(object.GetName());
  const Brenn::ScopedReaderLine atHeader(object.GetLine());
  // The mesh: its counts and the sides that take part.
  const CThermicaObject::Table& mesh = object.GetMeshParameters();
  std::string meshTaken;
  if (mesh.find("NODE") == mesh.end() && mesh.find("ELEM") == mesh.end())
    meshTaken = "no NODE (it is meshed as one element each way)";
  // A SIDE word other than POS, NEG, NONE and BOTH is a syntax error of the scan.
  if (mesh.find("SIDE") == mesh.end())
    meshTaken += (meshTaken.empty() ? "" : ", ") +
                 std::string("no SIDE (both its sides are taken as active, as SIDE=BOTH)");
  if (!meshTaken.empty())
    Brenn::ReportReaderWarning(
        ::FormatHostMessage("Warning: Primitive %s gives %s\n", name.c_str(), meshTaken.c_str()));
  if (thermal.empty()) {
    Brenn::ReportReaderWarning(::FormatHostMessage(
        "Warning: Primitive %s gives no $THERMAL: it is imported without optical properties and "
        "without a thickness\n",
        name.c_str()));
    return;
  }
  std::string taken;
  const auto add = [&taken, &thermal](const char* keyword, const std::string& what) {
    if (thermal.find(keyword) != thermal.end()) return;
    taken += (taken.empty() ? "no " : ", no ") + std::string(keyword) + " (" + what + ")";
  };
  add("ALPHA", "its solar absorptivity is taken as 1 on both sides");
  add("EPSILON", "its infrared emissivity is taken as 1 on both sides");
  add("THICK", "its thickness is taken as 1 mm, " +
                   Brenn::FormatString("%g", DefaultThickness()) + " in the file's units");
  if (taken.empty()) return;
  Brenn::ReportReaderWarning(
      ::FormatHostMessage("Warning: Primitive %s gives %s\n", name.c_str(), taken.c_str()));
}

double CThermicaImporter::DefaultThickness() {
  const int units = CThermicaModel::Instance().GetUnits();
  if (units == CThermicaModel::kCentimeter) return 0.1;
  if (units == CThermicaModel::kMillimeter) return 1.0;
  return 0.001;  // one millimetre in the file's units
}

void CThermicaImporter::BuildTransform(const CThermicaModel::Objects& objects,
                                       const CThermicaObject& object, Transform3x4& transform) {
  const std::vector<int> ids = HeaderIds(object);
  std::vector<int> prefix;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    prefix.push_back(ids[i]);
    // The object itself carries its own placement, whatever shape it is.
    const bool self = i + 1 == ids.size();
    const CThermicaObject* found = self ? &object : ObjectOfPath(objects, prefix);
    if (found == nullptr) continue;
    const CThermicaObject& level = *found;
    // The "$AXIS" placement, then inside it the "SHIFT"s.
    Brenn::ComposeAxisSteps(transform, level.GetTranslations(), level.GetRotations());
    transform.PostMultiply(level.GetShift());
  }
}

std::vector<double> CThermicaImporter::TransformPoint(Brenn::CPoint& point,
                                                      const Transform3x4& transform) {
  transform.Apply(point, 0.0, 0.0, 0.0);
  return {point.X(), point.Y(), point.Z()};
}

int32_t CThermicaImporter::CheckGeometry(const CThermicaObject& object) {
  Brenn::ReportReaderError(
      ::FormatHostMessage("Error: Primitive %s does not have a valid geometry\n",
                          std::string(object.GetName()).c_str()));
  return 1;
}

bool CThermicaImporter::MeshCountsValid(const Brenn::CThermicaObject& object) {
  int colour = 0;
  int label = 0;
  int n[3] = {1, 1, 1};
  GetMeshSettings(object, colour, n[0], n[1], n[2], label);
  return BrennVorn::MeshCountsValid(std::string(object.GetName()), n, 3);
}

void CThermicaImporter::GetMeshSettings(const CThermicaObject& object, int& colour, int& n1,
                                        int& n2, int& n3, int& label) {
  const auto info = object.GetInfoParameters().find("COLOUR");
  colour = Brenn::ThermicaColourCode(info == object.GetInfoParameters().end() ? "" : info->second);
  const CThermicaObject::Table& mesh = object.GetMeshParameters();
  n1 = Brenn::MeshCount1(mesh);
  n2 = Brenn::MeshCount2(mesh);
  n3 = Brenn::MeshCount3(mesh);
  label = Brenn::MeshLabel(object.GetThermalParameters());
  if (label < 1) label = Brenn::MeshLabel(mesh);
}

void CThermicaImporter::CreateMaterials(HostModel& model) {
  const std::string& opticalKind = stSF::Get(1750);
  for (const Brenn::ThermicaMaterial& m : CThermicaModel::Instance().GetMaterials()) {
    const int materialId = NextRecordId(model.materials);
    MaterialRecord material(materialId);
    material.SetName(m.name);
    material.SetType(MaterialRecord::kIsotropic);
    // A materials file holds SI values whatever length unit the geometry
    // uses; the model's values are in its unit system, the geometry's.
    PropertyBag& values = material.GetProperties();
    // A value the file does not give as a number was named when read: it is
    // left unset, never taken as 0.
    if (m.given[8])
      values.SetDouble(stSF::Get(1831), FromSi(kDensityQuantity, m.d[8], model.unitSystem));
    // A thermal value is divided by the factor of its unit kind, so that an
    // English host holds it in the energy unit of its other thermal values.
    const Brenn::UnitSelector& scale = Brenn::UnitSelector::Get();
    if (m.given[7])
      values.SetDouble(stSF::Get(1832),
                       FromSi(kSpecificHeatQuantity, m.d[7], model.unitSystem) /
                           scale.Factor(Brenn::kSpecificHeatUnitKind));
    if (m.given[6])
      values.SetDouble(stSF::Get(1833),
                       FromSi(kConductivityQuantity, m.d[6], model.unitSystem) /
                           scale.Factor(Brenn::kConductivityUnitKind));
    model.materials.insert(material);
    materialIdByName_.emplace(m.name, materialId);

    const int opticalId = NextRecordId(model.opticals);
    OpticalProperties optical(opticalId, m.name);
    optical.SetNeutralName(opticalKind);
    optical.SetCardName(opticalKind);
    optical.SetSubtype(opticalKind);
    PropertyBag& surface = optical.GetProperties();
    surface.SetInt(stSF::Get(1090), 1);
    surface.SetBool(stSF::Get(1096), true);
    const std::pair<int, int> surfaceValues[] = {{1094, 1}, {1093, 2}, {1097, 0}, {1100, 4}, {1099, 5}};
    for (const auto& [id, field] : surfaceValues)
      if (m.given[field]) surface.SetDouble(stSF::Get(id), m.d[field]);
    model.opticals.insert(optical);
    opticalIdByName_.emplace(m.name, opticalId);
  }
}

void CThermicaImporter::FindMaterial(const CThermicaObject& object, PrimitiveRecord& record,
                                     HostModel&) const {
  const CThermicaObject::Table& thermal = object.GetThermalParameters();
  const auto name = thermal.find("MATERIAL");
  if (name == thermal.end()) return;
  const auto found = materialIdByName_.find(std::string(name->second));
  if (found == materialIdByName_.end()) {
    Brenn::ReportReaderWarning(::FormatHostMessage("Warning, unable to find material %s\n",
                                                   std::string(name->second).c_str()));
    return;
  }
  ReferMaterial(record, found->second);
}

void CThermicaImporter::CreateOpticals(const CThermicaObject& object, PrimitiveRecord& record,
                                       HostModel& model) const {
  const CThermicaObject::Table& thermal = object.GetThermalParameters();
  if (thermal.empty()) return;
  const auto material = thermal.find("MATERIAL");
  if (material != thermal.end() && !opticalIdByName_.count(std::string(material->second))) {
    Brenn::ReportReaderWarning(::FormatHostMessage("Warning, can't find material %s\n",
                                                   std::string(material->second).c_str()));
  }

  // Top and bottom values: the first and second number of a parameter.
  double alpha[2] = {1.0, 1.0};
  double epsilon[2] = {1.0, 1.0};
  double taua = 0.0;
  double taue = 0.0;
  const std::vector<double> alphas = TwoSides(object, thermal, "ALPHA");
  if (!alphas.empty()) std::copy(alphas.begin(), alphas.begin() + 2, alpha);
  const std::vector<double> epsilons = TwoSides(object, thermal, "EPSILON");
  if (!epsilons.empty()) std::copy(epsilons.begin(), epsilons.begin() + 2, epsilon);
  const std::vector<double> tauas = Numbers(object, thermal, "TAUA");
  const std::vector<double> taues = Numbers(object, thermal, "TAUE");
  if (!tauas.empty()) taua = tauas[0];
  if (!taues.empty()) taue = taues[0];
  const std::vector<double> specas = TwoSides(object, thermal, "SPECA");
  const std::vector<double> speces = TwoSides(object, thermal, "SPECE");
  const std::string name(object.GetName());
  for (int s = 0; s < 2; ++s) {
    const std::string what = "Primitive " + name + (s == 0 ? ", top side" : ", bottom side");
    BrennVorn::NameOpticalLimits(what, {{"ALPHA", alpha[s]}, {"TAUA", taua}});
    BrennVorn::NameOpticalLimits(what, {{"EPSILON", epsilon[s]}, {"TAUE", taue}});
    if (!specas.empty()) BrennVorn::NameOpticalLimits(what, {{"SPECA", specas[s]}});
    if (!speces.empty()) BrennVorn::NameOpticalLimits(what, {{"SPECE", speces[s]}});
  }

  const std::string& kind = stSF::Get(1816);
  AdvancedOpticalProperties sides[2] = {AdvancedOpticalProperties(1, "Optical"),
                                        AdvancedOpticalProperties(1, "Optical")};
  for (int s = 0; s < 2; ++s) {
    PropertyBag& bag = sides[s].GetProperties();
    bag.SetDouble(stSF::Get(797), alpha[s]);
    bag.SetDouble(stSF::Get(792), epsilon[s]);
    if (!tauas.empty()) bag.SetDouble(stSF::Get(799), taua);
    if (!taues.empty()) bag.SetDouble(stSF::Get(794), taue);
    if (!specas.empty()) bag.SetDouble(stSF::Get(798), (1.0 - alpha[s] - taua) * specas[s]);
    if (!speces.empty()) bag.SetDouble(stSF::Get(793), (1.0 - epsilon[s] - taue) * speces[s]);
    bag.SetBool(stSF::Get(796), true);
  }

  // Records already in the model with the same values are shared.
  int ids[2] = {0, 0};
  for (const HostEntity& existing : model.advancedOpticals) {
    for (int s = 0; s < 2; ++s) {
      if (ids[s] == 0 && existing.Properties() == sides[s].Properties()) ids[s] = existing.GetId();
    }
    if (ids[0] != 0 && ids[1] != 0) break;
  }
  for (int s = 0; s < 2; ++s) {
    if (ids[s] != 0) continue;
    // The materials' plain optical properties are modeling objects too: an
    // id of theirs would be given to another object when sent.
    ids[s] = std::max(NextRecordId(model.advancedOpticals), NextRecordId(model.opticals));
    sides[s].SetId(ids[s]);
    sides[s].SetName("Optical_" + std::to_string(ids[s]));
    sides[s].SetNeutralName(kind);
    sides[s].SetCardName(kind);
    sides[s].SetSubtype(kind);
    model.advancedOpticals.insert(sides[s]);
  }

  int side = 0;
  const auto sideText = object.GetMeshParameters().find("SIDE");
  if (sideText != object.GetMeshParameters().end()) {
    if (sideText->second == "POS")
      side = 1;
    else if (sideText->second == "NEG")
      side = 2;
    else if (sideText->second == "NONE")
      side = 3;
  }
  ReferOpticals(record, side, ids[0], ids[1]);
}

void CThermicaImporter::CreateThinShell(const CThermicaObject& object, PrimitiveRecord& record,
                                        HostModel& model) {
  const CThermicaObject::Table& thermal = object.GetThermalParameters();
  if (thermal.empty()) return;
  double thickness = DefaultThickness();
  const std::vector<double> thick = Numbers(object, thermal, "THICK");
  if (!thick.empty()) thickness = thick[0];
  if (thickness < 0.0) {
    const Brenn::ScopedReaderLine atHeader(object.GetLine());
    Brenn::ReportReaderError(::FormatHostMessage(
        "Error: Primitive %s: THICK=%g is a negative thickness; the primitive is imported without "
        "a shell property\n",
        std::string(object.GetName()).c_str(), thickness));
    return;
  }
  AssignThinShell(model, shellIdByThickness_, thickness, record);
}

}  // namespace BrennVorn
