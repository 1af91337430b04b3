#include "esarad/import/EsaradImporter.h"

#include <cmath>

#include "esarad/reader/EsaradLimits.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/core/StringTable.h"
#include "foundation/services/MessageList.h"
#include "foundation/services/ReaderDiagnostics.h"
#include "foundation/services/TextFileCheck.h"
#include "foundation/units/UnitSelector.h"
#include "import_model/model/PrimitiveSupport.h"
#include "import_model/model/TypedEntities.h"
#include "import_model/send/SendModel.h"

namespace BrennVorn {

using Brenn::CEsaradPrimitive;
using Brenn::Transform3x4;

namespace {

// "Primitive Label": the first node label of a primitive.
constexpr int kPrimitiveLabel = 2201;

// True when every point and dimension of the geometry is a finite number: a
// degenerate shape (an SCS triangle with a zero angle) gives none.
bool FiniteGeometry(const PropertyBag& geometry) {
  for (const auto& value : geometry.Doubles())
    if (!std::isfinite(value.second)) return false;
  for (const auto& array : geometry.DoubleArrays())
    for (double value : array.second.values)
      if (!std::isfinite(value)) return false;
  return true;
}

}  // namespace

int32_t CEsaradImporter::Import(const std::string& path, HostModel& model) {
  Clear();
  Brenn::ReaderDiagnostics diagnostics;
  // Opened once: the descriptor checked as text is the one read.
  Brenn::InputFile in(path);
  if (!Brenn::CheckTextModelFile(in, path)) return 1;
  diagnostics.SetFile(path);
  const int32_t readStatus = ReadFile(path, in);
  if (Brenn::CEsaradModel::Global().Size() > Brenn::kMaxImportPrimitives) {
    // The read stopped at the bound (its message names the assembly): the
    // host is left as it was rather than given a part of the model.
    diagnostics.SetLine(0);
    diagnostics.Error(::FormatHostMessage(
        "Error: the model expands past the %d primitives an import may create; nothing is "
        "imported\n",
        static_cast<int>(Brenn::kMaxImportPrimitives)));
    return 1;
  }
  const std::size_t before = model.primitives.size();
  Translate(model);
  const int imported = static_cast<int>(model.primitives.size() - before);
  const int dropped = static_cast<int>(Brenn::CEsaradModel::Global().Size()) - imported;
  if (dropped > 0)
    Brenn::LogError(::FormatHostMessage(
        "Error: %d of %d primitives of %s were not imported%s%s\n", dropped, imported + dropped,
        path.c_str(), notImported_.empty() ? "" : ": ", NotImportedNames(notImported_).c_str()));
  // A file that yields nothing is no model: text the reader skipped, or a
  // file of another kind.
  if (readStatus == 0 && imported + dropped == 0)
    diagnostics.Error("Error: no primitives were read\n");
  if (withoutBulk_ > 0)
    Brenn::LogWarning(::FormatHostMessage(
        "Warning: %d primitives of %s (the first %s) have no bulk and are imported without a "
        "material\n",
        withoutBulk_, path.c_str(), firstWithoutBulk_.c_str()));
  if (readStatus == 0 && dropped == 0 && diagnostics.Errors() == 0) return 0;
  // What was read is kept; the log names what was not.
  return imported > 0 ? kImportPartial : 1;
}

void CEsaradImporter::Clear() {
  notImported_.clear();
  withoutBulk_ = 0;
  firstWithoutBulk_.clear();
  materialIds_.clear();
  opticalIds_.clear();
  thinShellIds_.clear();
}

int32_t CEsaradImporter::ReadFile(const std::string& path, Brenn::InputFile& in) {
  Brenn::WriteLog(::FormatHostMessage("Reading file %s\n\n", path.c_str()));
  Brenn::CEsaradModel& esarad = Brenn::CEsaradModel::Global();
  const int result = esarad.ReadFile(path, in);
  Brenn::WriteLog(
      ::FormatHostMessage("Nb of primitives read= %d\n", static_cast<int>(esarad.Size())));
  Brenn::WriteLog(::FormatHostMessage("\nFinished reading input file\n\n"));
  return result == 0 ? 0 : 1;
}

int32_t CEsaradImporter::Translate(HostModel& model) {
  const Brenn::CEsaradModel& esarad = Brenn::CEsaradModel::Global();
  const int32_t result = Translate(esarad.Primitives(), model);
  // An optical set is a model's value even where no shell takes it.
  ImportUnusedOpticals(esarad.DeclaredOpticals(), model);
  return result;
}

int32_t CEsaradImporter::Translate(const std::vector<CEsaradPrimitive>& primitives,
                                   HostModel& model) {
  model.unitSystem = 0;
  for (const CEsaradPrimitive& primitive : primitives) {
    PrimitiveRecord record(primitive.GetId(), primitive.GetName());
    Transform3x4 transform;
    BuildTransform(primitive, transform);
    Brenn::SetReaderLine(primitive.GetLine());
    if (!PlacementFinite(primitive.GetName(), transform) ||
        !CreateShape(primitive, record, transform)) {  // reported
      notImported_.push_back(primitive.GetName());
      continue;
    }
    if (!FiniteGeometry(record.Properties())) {
      Brenn::ReportReaderError(::FormatHostMessage(
          "Error: Primitive %s does not have a valid geometry\n", primitive.GetName().c_str()));
      notImported_.push_back(primitive.GetName());
      continue;
    }
    if (!ShapeHasArea(record)) {
      notImported_.push_back(primitive.GetName());
      continue;
    }
    SetAttributes(primitive, record, model, transform);
    // The base of the shell's node numbers is the first label of its nodes.
    if (primitive.GetNBase() > 0)
      record.GetProperties().SetInt(stSF::Get(kPrimitiveLabel), primitive.GetNBase());
    CreateMaterials(primitive, record, model);
    CreateOpticals(primitive, record, model);
    CreateThinShell(primitive, record, model);
    model.primitives.insert(record);
  }
  Brenn::SetReaderLine(0);
  return 0;
}

void CEsaradImporter::BuildTransform(const CEsaradPrimitive& primitive, Transform3x4& transform) {
  for (const Brenn::EsaStep& step : primitive.GetSteps()) {
    if (step.axis < 1 || step.axis > 3) continue;
    if (step.kind == 1) {
      double d[3] = {0.0, 0.0, 0.0};
      d[step.axis - 1] = step.value;
      transform.Translate(d[0], d[1], d[2]);
    } else if (step.kind == 0) {
      Transform3x4 turn;
      if (step.axis == 1) turn.RotateX(step.value);
      if (step.axis == 2) turn.RotateY(step.value);
      if (step.axis == 3) turn.RotateZ(step.value);
      transform.PreMultiply(turn);
    }
  }
}

void CEsaradImporter::SetAttributes(const CEsaradPrimitive& primitive, PrimitiveRecord& record,
                                    HostModel& model, const Transform3x4& transform) {
  if (primitive.GetForm() == Brenn::kEsaScsForm) PlacePrimitive(model, transform, record);
}

void CEsaradImporter::CreateMaterials(const CEsaradPrimitive& primitive, PrimitiveRecord& record,
                                      HostModel& model) {
  if (!primitive.HasBulk()) {
    // Without a BULK the shell has no material: none is made up for it.
    if (withoutBulk_++ == 0) firstWithoutBulk_ = primitive.GetName();
    return;
  }
  const std::array<double, 3>& bulk = primitive.GetBulk();
  auto found = materialIds_.find(bulk);
  if (found == materialIds_.end()) {
    const int id = NextRecordId(model.materials);
    MaterialRecord material(id, "Material_" + std::to_string(id));
    material.SetType(MaterialRecord::kIsotropic);
    PropertyBag& values = material.GetProperties();
    // A value a short bulk list left out keeps its mark of a slot not set:
    // the material does not hold it (the reader named the list).
    const auto given = [](double value) { return value != Brenn::kEsaBulkNotSet; };
    if (given(bulk[0])) values.SetDouble(stSF::Get(1831), bulk[0]);
    // A bulk holds SI values; a thermal one is divided by the factor of its
    // unit kind, so that an English host holds it in the energy unit of its
    // other thermal values.
    const Brenn::UnitSelector& scale = Brenn::UnitSelector::Get();
    if (given(bulk[1]))
      values.SetDouble(stSF::Get(1832), bulk[1] / scale.Factor(Brenn::kSpecificHeatUnitKind));
    if (given(bulk[2]))
      values.SetDouble(stSF::Get(1833), bulk[2] / scale.Factor(Brenn::kConductivityUnitKind));
    model.materials.insert(material);
    found = materialIds_.emplace(bulk, id).first;
  }
  ReferMaterial(record, found->second);
}

int CEsaradImporter::OpticalId(const Brenn::EsaOpticalSet& set, const std::string& user,
                               HostModel& model) {
  const auto found = opticalIds_.find(set);
  if (found != opticalIds_.end()) return found->second;
  const std::string& kind = stSF::Get(1816);
  // String-table ids of the properties filled from slots 1 to 8 of a set.
  static const int kSlotNames[8] = {792, 795, 794, 797, 800, 799, 793, 798};
  const int id = NextRecordId(model.advancedOpticals);
  AdvancedOpticalProperties optical(id, "Optical_" + std::to_string(id));
  optical.SetNeutralName(kind);
  optical.SetCardName(kind);
  optical.SetSubtype(kind);
  PropertyBag& bag = optical.GetProperties();
  for (int slot = 0; slot < 8; ++slot) bag.SetDouble(stSF::Get(kSlotNames[slot]), set[slot]);
  bag.SetBool(stSF::Get(796), true);
  // Said once, of the first user of the set.
  const std::string what = user + " (" + optical.GetName() + ")";
  NameOpticalLimits(what, {{"ir_emiss", set[0]},
                           {"ir_refl", set[1]},
                           {"ir_transm", set[2]},
                           {"ir_spec_refl", set[6]}});
  NameOpticalLimits(what, {{"solar_absorb", set[3]},
                           {"solar_refl", set[4]},
                           {"solar_transm", set[5]},
                           {"solar_spec_refl", set[7]}});
  model.advancedOpticals.insert(optical);
  opticalIds_.emplace(set, id);
  return id;
}

void CEsaradImporter::ImportUnusedOpticals(
    const std::vector<Brenn::CEsaradModel::NamedOptical>& opticals, HostModel& model) {
  for (const Brenn::CEsaradModel::NamedOptical& optical : opticals) {
    if (opticalIds_.count(optical.set) != 0) continue;
    const int id = OpticalId(optical.set, "Optical set " + optical.name, model);
    Brenn::WriteLog(::FormatHostMessage(
        "Optical set %s, which no shell takes, is imported as optical property Optical_%d\n",
        optical.name.c_str(), id));
  }
}

void CEsaradImporter::CreateOpticals(const CEsaradPrimitive& primitive, PrimitiveRecord& record,
                                     HostModel& model) {
  int ids[2] = {0, 0};
  const Brenn::EsaOpticalSet* sets[2] = {&primitive.GetOpt1(), &primitive.GetOpt2()};
  for (int side = 0; side < 2; ++side)
    ids[side] = OpticalId(*sets[side], "Primitive " + primitive.GetName() + ", side " +
                                           std::to_string(side + 1),
                          model);
  const bool side1 = primitive.IsSide1Active();
  const bool side2 = primitive.IsSide2Active();
  const int radiationType = side1 && side2 ? 0 : side1 ? 1 : side2 ? 2 : 3;
  ReferOpticals(record, radiationType, ids[0], ids[1]);
}

void CEsaradImporter::CreateThinShell(const CEsaradPrimitive& primitive, PrimitiveRecord& record,
                                      HostModel& model) {
  const double thickness = primitive.GetThick();
  AssignThinShell(model, thinShellIds_, thickness, record);
}

}  // namespace BrennVorn
