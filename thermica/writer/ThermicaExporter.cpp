#include "thermica/writer/ThermicaExporter.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "brenn_api/access/values/VornUnits.h"
#include "brenn_api/managers/csys/CsysManager.h"
#include "brenn_api/managers/elements/ElementIteratorColl.h"
#include "brenn_api/managers/elements/ElementManager.h"
#include "brenn_api/managers/materials/MaterialManager.h"
#include "brenn_api/managers/physprops/PhysPropManager.h"
#include "brenn_api/managers/ssmo/SsmoIterator.h"
#include "brenn_api/managers/ssmo/SsmoManager.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "foundation/core/OutputFile.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/core/StringTable.h"
#include "foundation/services/MessageList.h"
#include "foundation/units/UnitsConverter.h"
#include "radiation/writer/SpecularFraction.h"
#include "thermica/reader/ThermicaParser.h"
#include "thermica/writer/ThermicaAttributes.h"

namespace BrennVorn {

using Brenn::IsWordCharacter;
using Brenn::Transform3x4;
using namespace thermica_names;

namespace {

using ShapeWriter = void (CThermicaExporter::*)(std::ostream&, const ElementIteratorColl&,
                                                const Transform3x4&);

struct PrimitiveKind {
  int typeNameId;
  ShapeWriter writer;  // null: no Thermica shape (the box has its own call)
  bool box;
};

// The primitive type names, in the order they are compared.
const PrimitiveKind kPrimitiveKinds[] = {
    {kRectanglePrimitive, &CThermicaExporter::WriteRectangle, false},
    {kBoxPrimitive, nullptr, true},
    {kConePrimitive, &CThermicaExporter::WriteCone, false},
    {kCylinderPrimitive, &CThermicaExporter::WriteCylinder, false},
    {kPrismPrimitive, &CThermicaExporter::WritePrism, false},
    {kSpherePrimitive, &CThermicaExporter::WriteSphere, false},
    {kEllipsoidPrimitive, nullptr, false},
    {kDiscPrimitive, &CThermicaExporter::WriteDisc, false},
    {kQuadrilateralPrimitive, &CThermicaExporter::WriteQuadrilateral, false},
    {kParaboloidPrimitive, &CThermicaExporter::WriteParaboloid, false},
    {kTrianglePrimitive, &CThermicaExporter::WriteTriangle, false},
    {kPolygonPrimitive, &CThermicaExporter::WritePolygon, false},
    {kTorusPrimitive, nullptr, false},
    {kHyperboloidPrimitive, nullptr, false},
    {kTrapezoidPrimitive, &CThermicaExporter::WriteTrapezoid, false},
    {kSolidBrickPrimitive, nullptr, false},
    {kSolidCylinderPrimitive, nullptr, false},
    {kSolidSpherePrimitive, nullptr, false},
};

const char* SideWord(int radiationType) {
  switch (radiationType) {
    case 1:
      return "POS";
    case 2:
      return "NEG";
    case 3:
      return "NONE";
    default:
      return "BOTH";
  }
}

// The six optical values of one side of a surface, as its optical set gives
// them.
struct SideOptics {
  double a = 0, e = 0, ta = 0, te = 0, sa = 0, se = 0;
};

// What a $THERMAL block holds of a side: absorptivity and emissivity from 0 to
// 1, transmissivities from 0 to 1 (0: none written), and the specular
// reflectivities as fractions of what absorption and transmission leave.
// ta and te are the transmissivities the file gives the side: the top's.
struct WrittenOptics {
  WrittenOptics(const SideOptics& side, double ta, double te)
      : a(UnitValue(side.a)),
        e(UnitValue(side.e)),
        ta(Transmissivity(ta)),
        te(Transmissivity(te)),
        specularA(SpecularFraction(side.sa, 1 - a - this->ta)),
        specularE(SpecularFraction(side.se, 1 - e - this->te)) {}

  double a, e, ta, te;
  WrittenFraction specularA, specularE;
};

constexpr int kMetreSystem = 0;
constexpr int kMaterial = 1732;  // "material"
constexpr int kIndexOfRefraction = 801;
constexpr int kGeneralIndexOfRefraction = 1101;
// The infrared and solar diffuse reflectivities of an advanced and of a plain
// optical object.
constexpr int kDiffuse[2] = {795, 800};
constexpr int kGeneralDiffuse[2] = {1094, 1100};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The optical object of the id; found tells whether the model has it.
SsmoIterator FindOptical(FeModel& model, int objectId, bool& found) {
  SsmoManager& objects = *model.GetSsmoManager();
  SsmoIterator object = objects.Find(objectId);
  found = object.Index() < objects.Size();
  return object;
}

SideOptics ReadSideOptics(FeModel& model, int objectId, bool emissivityOnlyForPlain) {
  SideOptics side;
  bool found = false;
  SsmoIterator object = FindOptical(model, objectId, found);
  if (!found) return side;
  // The names of the values, in the order of SideOptics' a, e, ta, te, sa, se.
  int names[6];
  static const int kPlain[6] = {kGeneralSolarAbsorptivity,   kGeneralInfraredEmissivity,
                                kGeneralSolarTransmissivity, kGeneralInfraredTransmissivity,
                                kGeneralSolarSpecular,       kGeneralInfraredSpecular};
  static const int kAdvanced[6] = {kSolarAbsorptivity,    kInfraredEmissivity, kSolarTransparency,
                                   kInfraredTransparency, kSolarSpecular,      kInfraredSpecular};
  if (object.TypeName() == Name(kOpticalProperties)) {
    // A plain object's emissivity is its "emissivity", which the solver input
    // file and the other formats write; the general one stands in only for an
    // object made without it.
    const int emissivity = object.PropExists(Name(kPlainEmissivity)) ? kPlainEmissivity
                                                                     : kGeneralInfraredEmissivity;
    if (emissivityOnlyForPlain) {
      side.e = HeldNumber(object, Name(emissivity), "Thermica", "optical property", kUnsetDouble);
      return side;
    }
    std::copy(std::begin(kPlain), std::end(kPlain), names);
    names[1] = emissivity;
  } else if (object.TypeName() == Name(kAdvancedOpticalProperties)) {
    std::copy(std::begin(kAdvanced), std::end(kAdvanced), names);
  } else {
    return side;
  }
  double* values[6] = {&side.a, &side.e, &side.ta, &side.te, &side.sa, &side.se};
  for (int i = 0; i < 6; ++i)
    *values[i] = HeldNumber(object, Name(names[i]), "Thermica", "optical property", kUnsetDouble);
  return side;
}

// Where an object's name ends in a name that ends at end with an id path:
// ids, each followed by "-" and the last of them possibly negative (the
// number of a shape split off its object), after the "-" that follows the
// object's own name. The start of that "-" with the most ids; npos when
// there is none.
std::size_t IdPathStart(const std::string& name, std::size_t end) {
  std::size_t best = std::string::npos;
  // The end of each id to look at, and whether a negative id may end there.
  std::vector<std::pair<std::size_t, bool>> ends = {{end, true}};
  while (!ends.empty()) {
    const auto [at, negative] = ends.back();
    ends.pop_back();
    if (at < 2 || name[at - 1] != '-' || !IsDigit(name[at - 2])) continue;
    std::size_t digits = at - 2;
    while (digits > 0 && IsDigit(name[digits - 1])) --digits;
    // The "-" before the digits ends the object's name or the id before.
    if (digits >= 2 && name[digits - 1] == '-') {
      best = std::min(best, digits - 1);
      ends.emplace_back(digits, false);
      // A negative id follows the id of its object.
      if (negative && name[digits - 2] == '-') ends.emplace_back(digits - 1, false);
    }
  }
  return best;
}

// The "$THERMAL" line and the optical lines of the top and the bottom side;
// the transmissivities, the top's, without a line end.
void OpticalLines(ThermicaText& text, const WrittenOptics& t, const WrittenOptics& b) {
  text << "   $THERMAL\n"
       << "      ALPHA=(" << t.a << "," << b.a << ")"
       << "   EPSILON=(" << t.e << "," << b.e << ")\n"
       << "      SPECA=(" << t.specularA.value << "," << b.specularA.value << ")"
       << "   SPECE=(" << t.specularE.value << "," << b.specularE.value << ")\n";
  if (t.ta > 0) text << "      TAUA=" << t.ta;
  if (t.te > 0) text << "   TAUE=" << t.te;
}

// Names, in the log, what of one side's optical set the file is given
// otherwise than the set gives it: once per set and value in noted (0 the
// absorptivity, 1 the emissivity, 2 and 3 the transmissivities, 4 and 5 the
// specular reflectivities). top: the side whose transmissivities are written.
void NoteWrittenOptics(FeModel& model, int id, const SideOptics& side, const WrittenOptics& written,
                       bool top, std::set<std::pair<int, int>>& noted) {
  bool found = false;
  const SsmoIterator object = FindOptical(model, id, found);
  if (!found) return;  // a side without a set is written with zeros, as read
  const std::string& name = object.Name();
  const auto first = [&noted, id](int value) { return noted.insert({id, value}).second; };
  const auto unit = [&](int value, const char* what, double given, const char* keyword) {
    if (given != UnitValue(given) && first(value))
      LogUnitValueChanged("Thermica", name, what, given, keyword);
  };
  unit(0, "solar absorptivity", side.a, "ALPHA");
  unit(1, "infrared emissivity", side.e, "EPSILON");
  // Only the top's transmissivities are written; one not set is none, as an
  // import without them gives.
  const auto transmissivity = [&](int value, const char* what, double given, const char* none) {
    if (top && !IsUnsetDouble(given) && given != Transmissivity(given) && first(value))
      LogTransmissivityChanged("Thermica", name, what, given, none);
  };
  transmissivity(2, "solar transmissivity", side.ta, "no TAUA is written (none)");
  transmissivity(3, "infrared transmissivity", side.te, "no TAUE is written (none)");
  if (written.specularA.changed && first(4))
    LogSpecularFractionChanged("Thermica", name, "solar", "SPECA", side.sa,
                               1 - written.a - written.ta, written.specularA.value);
  if (written.specularE.changed && first(5))
    LogSpecularFractionChanged("Thermica", name, "infrared", "SPECE", side.se,
                               1 - written.e - written.te, written.specularE.value);
}

}  // namespace

std::string CThermicaExporter::WithoutReadSuffix(const std::string& name) {
  // From the end: the shape's name, "-", its type, the id path, then the
  // "-" after the object's own name. Only the types the reader gives mark
  // such a suffix.
  std::size_t i = name.size();
  while (i > 0 && IsWordCharacter(name[i - 1])) --i;
  if (i == name.size() || i < 2 || name[i - 1] != '-') return name;
  const std::size_t typeEnd = --i;
  while (i > 0 && IsWordCharacter(name[i - 1])) --i;
  if (!Brenn::IsShapeTypeText(std::string_view(name).substr(i, typeEnd - i))) return name;
  const std::size_t start = IdPathStart(name, i);
  return start == std::string::npos ? name : name.substr(0, start);
}

int CThermicaExporter::Export(FeModel& model, const std::string& path) {
  Brenn::WriteLog(::FormatHostMessage("Exporting Thermica file %s\n", path.c_str()));
  Brenn::OutputFile file(path);
  if (!file.IsOpen()) {
    Brenn::LogError(::FormatHostMessage("Error: cannot create Thermica file %s: %s\n", path.c_str(),
                                        file.Error().c_str()));
    return 1;
  }
  return RunWriter("Thermica", place_, [&] {
    Write(model, file.Stream());
    if (objects_ == 0) {
      LogNothingToWrite("Thermica");
      return 1;
    }
    if (!file.Commit()) {
      Brenn::LogError(::FormatHostMessage("Error: cannot write Thermica file %s: %s\n",
                                          path.c_str(), file.Error().c_str()));
      return 1;
    }
    LogPrimitivesNotWritten(notWritten_, primitives_);
    LogElementsNotWritten(elementsNotWritten_);
    NameLoadsLeftOut(model, "Thermica");
    // The file numbers its objects itself: a primitive's own number does not
    // come back.
    Brenn::LogWarning(::FormatHostMessage(
        "Warning: Thermica file %s numbers its %d objects by their first element ids (a "
        "primitive without elements after them): it has no place for the primitives' own "
        "numbers, and an import numbers the primitives it makes anew, in the order of the "
        "objects' numbers as text\n",
        path.c_str(), objects_));
    Brenn::WriteLog(::FormatHostMessage("File successfully exported\n"));
    return 0;
  });
}

void CThermicaExporter::Write(FeModel& model, std::ostream& out) {
  Brenn::UnitsConverter& converter = Brenn::UnitsConverter::Get();
  const int loaded = converter.GetTargetSystem();
  converter.SetTargetSystem(kMetreSystem);
  loadedLengthFactor_ =
      loaded < 0 ? 1.0 : converter.ConvertBetween(VornUnits::kLength, 1.0, loaded, kMetreSystem);
  Clear();
  out << "$DATA UNITS=METER SPACE=10\n";
  WritePrimitives(out, model);
  out << "$END\n";
  NoteMaterials(model);
  NoteOpticalsUntaken(model);
}

void CThermicaExporter::NoteOpticalsUntaken(FeModel& model) {
  SsmoManager& objects = *model.GetSsmoManager();
  for (SsmoIterator it(&objects, 0); it.Index() < objects.Size(); ++it) {
    if (it.TypeName() != Name(kOpticalProperties) &&
        it.TypeName() != Name(kAdvancedOpticalProperties))
      continue;
    if (opticalsWritten_.count(it.Id()) != 0) continue;
    LogNotCarried("Thermica", "optical property", it.Name(),
                  "optical properties apart from the surfaces that take them: no surface "
                  "written takes it, so it is not written");
  }
}

void CThermicaExporter::NoteMaterial(const ElementIteratorColl& element) {
  if (!element.PropExists(Name(kMaterial))) return;
  const int id = element.GetMaterialId(Name(kMaterial));
  if (id > 0) materialUsers_.emplace(id, element.CollectorName());
}

void CThermicaExporter::NoteMaterials(FeModel& model) {
  MaterialManager& materials = *model.GetMaterialManager();
  for (const auto& [id, user] : materialUsers_) {
    LogNotCarried("Thermica", "material", materials.NameOf(id),
                  "materials: the objects that refer to it (the first " + user +
                      ") are written without it");
  }
}

void CThermicaExporter::NoteOptics(FeModel& model, const ElementIteratorColl& element,
                                   const char* kind) {
  const int ids[2] = {element.GetI(Name(kTopOptical)), element.GetI(Name(kBottomOptical))};
  opticalsWritten_.insert(ids, ids + 2);
  const SideOptics top = ReadSideOptics(model, ids[0], false);
  const SideOptics bottom = ReadSideOptics(model, ids[1], false);
  // The file holds one pair of transmissivities, the top's: the bottom's
  // specular fractions are of what they leave.
  const WrittenOptics written[2] = {{top, top.ta, top.te}, {bottom, top.ta, top.te}};
  if (Transmissivity(bottom.ta) != written[0].ta || Transmissivity(bottom.te) != written[0].te) {
    LogNotCarried("Thermica", kind, element.CollectorName(),
                  "a bottom transmissivity apart from the top's: the bottom takes the top's");
  }
  NoteWrittenOptics(model, ids[0], top, written[0], true, valuesNoted_);
  NoteWrittenOptics(model, ids[1], bottom, written[1], false, valuesNoted_);
  for (int id : ids) {
    bool found = false;
    const SsmoIterator object = FindOptical(model, id, found);
    if (!found || !refractionNoted_.insert(id).second) continue;
    const bool plain = object.TypeName() == Name(kOpticalProperties);
    const auto given = [&object](int nameId) { return Uncarried(object, Name(nameId)); };
    const UncarriedValue index = given(plain ? kGeneralIndexOfRefraction : kIndexOfRefraction);
    if (index.Held())
      LogNotCarried("Thermica", "optical property", object.Name(),
                    UncarriedText("an index of refraction", index));
    // The file's reflectivities are specular fractions of what absorption
    // and transmission leave; a diffuse one of its own has no place.
    std::string diffuse;
    for (int k = 0; k < 2; ++k) {
      const int nameId = plain ? kGeneralDiffuse[k] : kDiffuse[k];
      if (given(nameId).Held())
        diffuse += (diffuse.empty() ? "" : ", ") + std::string(Name(nameId));
    }
    if (!diffuse.empty())
      LogNotCarried("Thermica", "optical property", object.Name(),
                    "diffuse reflectivities (" + diffuse + "): they are not written");
  }
}

void CThermicaExporter::Clear() {
  csysTransforms.clear();
  names_.Clear();
  place_.Clear();
  materialUsers_.clear();
  refractionNoted_.clear();
  valuesNoted_.clear();
  opticalsWritten_.clear();
  thickness_.Clear();
  primitives_ = 0;
  notWritten_ = 0;
  elementsNotWritten_ = 0;
  objects_ = 0;
  nextFreeId_ = 0;
}

void CThermicaExporter::WritePrimitives(std::ostream& out, FeModel& model) {
  ElementManager& elements = *model.GetElementManager();
  for (int i = 0; i < elements.NumCollectors(); ++i) {
    CollectorPassRange range(elements, i);
    ElementIteratorColl& element = range.Iterator();
    place_.Set("collector", element.CollectorName());
    const std::string& kind = element.MeshCollectorName();
    if (kind.empty()) {
      // A mesh collector without elements has nothing to write; the ones
      // after it still do.
      if (!element.Done()) WriteElementCollector(out, model, element);
      continue;
    }
    // A primitive is written from its collector's attributes: one made by an
    // import has no elements, and its object takes a number after every
    // element id.
    ++primitives_;
    ++objects_;
    NameShapeWithoutArea(element, "Thermica");
    if (!element.Done()) {
      objectId_ = element.Id();
    } else {
      if (nextFreeId_ == 0) nextFreeId_ = std::max(elements.MaxElementId(), 0) + 1;
      objectId_ = nextFreeId_++;
    }
    const Transform3x4 transform = GetPrimitiveTransform(model, element);
    ThermicaText header;
    objectName_ = names_.Unique(WithoutReadSuffix(element.CollectorName()));
    header << "\n<" << objectId_ << "> " << objectName_ << "\n";
    header.FlushTo(out);
    const PrimitiveKind* found = nullptr;
    for (const PrimitiveKind& candidate : kPrimitiveKinds) {
      if (kind == Name(candidate.typeNameId)) {
        found = &candidate;
        break;
      }
    }
    if (found == nullptr) {
      Brenn::LogWarning(
          ::FormatHostMessage("Warning: primitive %s is not written: unknown type %s\n",
                              element.CollectorName().c_str(), kind.c_str()));
      ++notWritten_;
      continue;
    }
    NoteOptics(model, element);
    // A primitive written without a shape carries its optical values only.
    if (found->box || found->writer != nullptr) NoteMaterial(element);
    if (found->box) {
      WriteBox(out, element, transform);
    } else if (found->writer == &CThermicaExporter::WritePolygon) {
      // Every triangle of the fan carries its own optical values.
      model_ = &model;
      WritePolygon(out, element, transform);
      model_ = nullptr;
      continue;
    } else if (found->writer != nullptr) {
      (this->*found->writer)(out, element, transform);
    } else {
      Brenn::LogWarning(::FormatHostMessage(
          "Warning: primitive %s is not written: Thermica has no shape for a %s (its object %d "
          "carries its optical values only)\n",
          element.CollectorName().c_str(), kind.c_str(), objectId_));
      ++notWritten_;
    }
    WriteThermal(out, model, element);
  }
}

Transform3x4 CThermicaExporter::GetPrimitiveTransform(FeModel& model,
                                                      const ElementIteratorColl& element) {
  Transform3x4 transform;
  if (element.PropExists(Name(kInputBy)) && element.GetI(Name(kInputBy)) == 0) return transform;
  int id = 0;
  if (!PrimitiveCsys(element, id)) return transform;
  const auto cached = csysTransforms.find(id);
  if (cached != csysTransforms.end()) return cached->second;
  // The record's origin is in the units the model had when the record was
  // made; the host's own origin converts into metres now.
  transform = CsysPlacement(model.GetCsysManager()->Get(id), loadedLengthFactor_);
  csysTransforms.emplace(id, transform);
  return transform;
}

void CThermicaExporter::WriteAxis(std::ostream& out, const Transform3x4& transform) {
  if (transform.IsIdentity()) return;
  ThermicaText text;
  text << "   $AXIS TRAX= " << transform.TranslationX() << " TRAY=" << transform.TranslationY()
       << " TRAZ=" << transform.TranslationZ() << "\n"
       << "         ROTX=" << transform.AngleX() << " ROTY=" << transform.AngleY()
       << " ROTZ=" << transform.AngleZ() << "\n";
  text.FlushTo(out);
}

void CThermicaExporter::WriteMesh(std::ostream& out, const ElementIteratorColl& element,
                                  bool swap) {
  // A count below 1 is one the primitive leaves unset (a polygon has none):
  // the reader takes it for an error, and one division is what it means.
  const auto count = [&](int id) {
    return element.PropExists(Name(id)) ? std::max(1, element.GetI(Name(id))) : 1;
  };
  const int n1 = count(kN1);
  const int n2 = count(kN2);
  ThermicaText text;
  text << "      TMESH NODE=(" << (swap ? n2 : n1) << "," << (swap ? n1 : n2);
  // A third count of 0 is one the primitive leaves unset; the reader takes a
  // count below 1 for an error.
  if (element.PropExists(Name(kN3)) && element.GetI(Name(kN3)) > 0)
    text << "," << element.GetI(Name(kN3));
  text << ")\n"
       << "            SIDE=" << SideWord(element.GetI(Name(kRadiationType))) << "\n";
  text.FlushTo(out);
}

void CThermicaExporter::WriteThermal(std::ostream& out, FeModel& model,
                                     const ElementIteratorColl& element) {
  const SideOptics top = ReadSideOptics(model, element.GetI(Name(kTopOptical)), false);
  const SideOptics bottom = ReadSideOptics(model, element.GetI(Name(kBottomOptical)), false);
  // The file holds one pair of transmissivities, the top's, and the reader
  // takes the specular fractions of both sides of what that pair leaves: so
  // are they written, and the bottom's specular reflectivities come back.
  const WrittenOptics t(top, top.ta, top.te);
  const WrittenOptics b(bottom, top.ta, top.te);
  ThermicaText text;
  OpticalLines(text, t, b);
  // A solid primitive has no shell property, and no thickness to write.
  if (element.PropExists(Name(kShellProperty))) {
    PhysPropManager& properties = *model.GetPhysPropManager();
    PhysPropIterator shell = properties.Find(element.GetI(Name(kShellProperty)));
    double thickness = 0;
    if (shell.Index() < properties.Size() && thickness_.Written(shell, element, thickness))
      text << "      THICK=" << thickness << "\n";
  }
  text.FlushTo(out);
}

void CThermicaExporter::WriteBeamThermal(std::ostream& out, FeModel& model,
                                         const ElementIteratorColl& element) {
  const int id = element.GetI(Name(kBeamOptical));
  const SideOptics side = ReadSideOptics(model, id, true);
  const WrittenOptics w(side, side.ta, side.te);
  NoteWrittenOptics(model, id, side, w, true, valuesNoted_);
  ThermicaText text;
  text << "      TMESH NODE=(1,1)\n"
       << "            SIDE=" << (element.GetB(Name(kRadiation)) ? "POS" : "NONE") << "\n";
  OpticalLines(text, w, w);
  text.FlushTo(out);
}

}  // namespace BrennVorn
