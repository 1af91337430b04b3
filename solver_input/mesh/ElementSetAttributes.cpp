// The attributes of a Set line: materials, physical property, optical
// properties, material orientation and thickness definition.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <set>
#include <string>

#include "brenn_api/access/attributes/AttributeRecord.h"
#include "brenn_api/managers/csys/CsysManager.h"
#include "brenn_api/managers/elements/ElementIteratorColl.h"
#include "brenn_api/managers/elements/ElementManager.h"
#include "brenn_api/managers/materials/MaterialManager.h"
#include "brenn_api/managers/ssmo/SsmoManager.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "foundation/core/Exception.h"
#include "foundation/services/HostServices.h"
#include "foundation/units/UnitSelector.h"
#include "solver_input/core/UnheldValues.h"
#include "solver_input/mesh/ElementWriterInternal.h"

namespace BrennVorn {

namespace element_writer {

namespace {

// The text runs from digits to the end pointer that PutDecimal returns, so no terminator is
// needed.
void AppendDecimal(std::string& out, int value) {
  char digits[kDecimalRoom];
  out.append(digits, PutDecimal(digits, value));
}

// ElementLine::Start joins these around the tag's text, so the margin already holds the opening
// bracket and the line end closes the tag with its newline.
const std::string kLineMargin = "      <";
const std::string kLineEnd = "</";
const std::string kTagEnd = ">\n";

}  // namespace

// An upper bound that PutScientific relies on, so both must change together. Precision 7 and width
// 15 give max(7 + 16, 15) = 23, while the longest such text takes 1 + 1 + 1 + 7 + 5 = 15. Taking
// at least 6 covers a negative precision, which PutScientific turns into 6.
std::size_t ScientificRoom(int precision, int width) {
  // Sign, digit, point, the decimals and an exponent of up to five characters.
  return static_cast<std::size_t>(std::max(std::max(precision, 6) + 16, width));
}

// Writes the value right-aligned in width characters and returns the position after the last one;
// no terminator is added. The caller must provide ScientificRoom(precision, width) characters at
// out. With precision 7 and width 15, 1.5 becomes one blank followed by 1.5000000E+000.
char* PutScientific(char* out, double value, int precision, int width) {
  // No reader of the file takes a NaN or an infinity.
  if (!std::isfinite(value)) BrennVorn::RequireFinite(value);
  if (value == 0.0) value = 0.0;     // no minus sign for negative zero
  if (precision < 0) precision = 6;  // as printf takes a negative precision
  const std::size_t room = ScientificRoom(precision, width);
  // Formatted aside when it fits there, so that the blanks that right-align
  // it go first and the text is copied once; a longer text is formatted at
  // its place and moved.
  char aside[64];
  // Precision 7 and width 15 need 23 characters and go through aside; a precision of 49 needs 65
  // and is formatted directly at out.
  char* const text = room <= sizeof aside ? aside : out;
  // The error code of to_chars is not looked at, because ScientificRoom covers the longest text a
  // finite value can give at this precision.
  char* last =
      std::to_chars(text, text + room, value, std::chars_format::scientific, precision).ptr;
  // The exponent is a sign and two or three digits after the 'e'; two are
  // widened to three.
  char* const e = last[-4] == 'e' ? last - 4 : last - 5;
  *e = 'E';
  // A two-digit exponent such as E+05 is four characters long and becomes E+005. The digits move
  // from the right, so that none is overwritten before it has been copied, and last then takes in
  // the extra character.
  if (last - e == 4) {
    e[4] = e[3];
    e[3] = e[2];
    e[2] = '0';
    ++last;
  }
  const std::size_t length = static_cast<std::size_t>(last - text);
  // The comparison comes before the subtraction because the difference is unsigned: a text longer
  // than the width would otherwise wrap to a huge pad instead of giving 0.
  const std::size_t pad =
      width > 0 && static_cast<std::size_t>(width) > length ? width - length : 0;
  if (text == out) {
    if (pad > 0) {
      // Source and target overlap when the text shifts within out, hence memmove; the blanks may
      // be set after the move, once the text has left their place.
      std::memmove(out + pad, out, length);
      std::memset(out, ' ', pad);
    }
  } else {
    for (std::size_t i = 0; i < pad; ++i) out[i] = ' ';
    std::memcpy(out + pad, text, length);
  }
  return out + pad + length;
}

// Grows the string to the worst case, formats in place, then cuts it back to the length really
// used. The pointer is taken after the first resize, since that one may move the buffer.
void AppendScientific(std::string& out, double value, int precision, int width) {
  const std::size_t size = out.size();
  out.resize(size + ScientificRoom(precision, width));
  char* const first = &out[size];
  out.resize(size +
             static_cast<std::size_t>(PutScientific(first, value, precision, width) - first));
}

// A width of 0 gives the bare text without leading blanks, which is how the attribute writers here
// use it.
std::string ScientificText(double value, int precision, int width) {
  std::string text;
  AppendScientific(text, value, precision, width);
  return text;
}

// The whole attribute is built first and sent with an unformatted write, so the stream's width,
// fill and number flags have no effect on it.
void WriteAttribute(std::ostream& out, int nameId, int value) {
  std::string text(1, ' ');
  text += mesh_text::Text(nameId);
  text += "=\"";
  AppendDecimal(text, value);
  text += '"';
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// The number of decimals is the stream's current precision, so the result depends on what was last
// set on the stream. At a precision of 6, 1.5 is written as 1.500000E+000.
void WriteAttribute(std::ostream& out, int nameId, double value) {
  out << ' ' << mesh_text::Text(nameId) << "=\""
      << ScientificText(value, static_cast<int>(out.precision()), 0) << '"';
}

// The block starts small and grows to a block's size only for a set of many
// elements: a writer is made per collector, most of which hold few.
ElementLine::ElementLine(std::ostream& out) : out_(out), text_(4096, ' ') {}

// Doubling keeps the number of reallocations low, and size_ + n takes over when one request
// exceeds that: a block of 4096 holding 100 characters grows to 8192, or to 9100 if 9000 more are
// asked for. Pointers into the block taken earlier become invalid.
void ElementLine::Grow(std::size_t n) { text_.resize(std::max(2 * text_.size(), size_ + n)); }

// Room makes space behind the text held so far but does not count it, so size_ has to be advanced
// here after the copy.
void ElementLine::Append(const std::string& text) {
  std::copy(text.begin(), text.end(), Room(text.size()));
  size_ += text.size();
}

// Begins an element's line with the opening tag and the label. Values follow through AddValue and
// Write closes the line, so Start has to come first: it also sets the tail that Write appends.
void ElementLine::Start(int tagId, int label) {
  // Consecutive elements often share a tag, so the opening and closing texts are rebuilt just when
  // the tag changes.
  if (tagId != tagId_) {
    tagId_ = tagId;
    head_ = kLineMargin + mesh_text::Text(tagId) + '>';
    tail_ = kLineEnd + mesh_text::Text(tagId) + kTagEnd;
  }
  hasValues_ = false;
  char* p = Room(head_.size() + kDecimalRoom);
  p = std::copy(head_.begin(), head_.end(), p);
  // PutDecimal returns the end of the label, and its distance from the start of the block is the
  // new total size, which takes in earlier lines still held there.
  size_ = static_cast<std::size_t>(PutDecimal(p, label) - text_.data());
}

// Each value takes 18 characters: three blanks and a field of 15. The longest text at 7 decimals,
// a negative number, fills the field exactly with 1 + 1 + 1 + 7 + 5 characters, so the columns
// stay aligned for any finite value.
void ElementLine::AddValue(double value) {
  char* const first = Room(3 + ScientificRoom(7, 15));
  std::fill_n(first, 3, ' ');
  size_ += static_cast<std::size_t>(PutScientific(first + 3, value, 7, 15) - first);
  hasValues_ = true;
}

// Ends the line in the block, not yet in the stream. Until the block reaches kBlockBytes or Flush
// is called, text sent directly to the stream would land ahead of the lines held here.
void ElementLine::Write() {
  Append(tail_);
  // The values were formatted without the stream, but the double and triple attribute writers read
  // their decimals from its precision. Setting 7 here therefore affects attributes written after a
  // line with values.
  if (hasValues_) out_.precision(7);
  if (size_ >= kBlockBytes) Flush();
}

// Resetting size_ empties the block while text_ keeps its length, so the next lines reuse the
// memory.
void ElementLine::Flush() {
  if (size_ == 0) return;
  out_.write(text_.data(), static_cast<std::streamsize>(size_));
  size_ = 0;
}

// Exactly three numbers are written whatever the vector holds: missing ones become 0 and those
// past the third are ignored. An empty vector gives three zeros.
void WriteTripleAttribute(std::ostream& out, int nameId, const std::vector<double>& values) {
  const int precision = static_cast<int>(out.precision());
  out << ' ' << mesh_text::Text(nameId) << "=\"";
  for (std::size_t i = 0; i < 3; ++i) {
    if (i > 0) out << ' ';
    out << ScientificText(i < values.size() ? values[i] : 0.0, precision, 0);
  }
  out << '"';
}

// The two parts are joined without a separator, so kind has to end with a blank, as in "property
// ".
void WarnMissing(const std::string& kind, const std::string& name) {
  HostServices::Get().LogLine("Vorn Thermal/Flow exporter: Warning, " + kind + name +
                              " not found\n");
}

}  // namespace element_writer

using namespace element_writer;
namespace mt = mesh_text;

namespace {

// Heat transfer coefficients are converted by this unit factor code.
constexpr int kHeatTransferFactorCode = 20;

// A mesh's elements written without a material: the solver cannot take them,
// which the host log says once per mesh.
void NameMissingMaterial(std::set<std::string>& reported, int materialId, const char* what,
                         const std::string& mesh) {
  // Ids from 1 up count as materials. The insert comes last, so a mesh is recorded just when it is
  // really reported. The key joins what and mesh, so one mesh can be named once for its material
  // and once for its wall material.
  if (materialId >= 1 || mesh.empty() || !reported.insert(std::string(what) + "\n" + mesh).second)
    return;
  HostServices::Get().LogLine(std::string("Vorn Thermal/Flow exporter: Warning, there is no ") +
                              what + " assigned to mesh = " + mesh +
                              " for thermal or flow calculation; its elements are written with " +
                              what + " " + std::to_string(materialId) + "\n");
}

}  // namespace

// The current element's material id of a collector material property under
// the attribute attributeId; the element property warning when the collector
// lacks the property.
void ScxElementWriter::WriteNamedMaterial(std::ostream& out, ElementManager& manager,
                                          ElementIteratorColl& it, int collectorIndex,
                                          int propertyId, int attributeId) {
  // The collector decides whether the property exists, while the id is read through the iterator,
  // which stands on the current element. Without the property no attribute is written.
  const char* name = mt::CText(propertyId);
  if (!manager.PropExists(name, collectorIndex)) {
    WarnMissingElementProperty(propertyId);
    return;
  }
  const int id = it.GetMaterialId(name);
  // The id is written even when it is below 1, so the attribute is present in the file; the
  // warning that follows tells the user about it.
  WriteAttribute(out, attributeId, id);
  NameMissingMaterial(data_->noMaterialReported, id,
                      attributeId == mt::kWallMaterial ? "wall material" : "material",
                      it.CollectorName());
}

void ScxElementWriter::WriteMaterial(std::ostream& out, int materialId, const std::string& mesh) {
  WriteAttribute(out, mt::kMaterial, materialId);
  NameMissingMaterial(data_->noMaterialReported, materialId, "material", mesh);
}

// Fluid materials share the plain material attribute and its warning; a wall material has an
// attribute and a wording of its own.
void ScxElementWriter::WriteFluidMaterial(std::ostream& out, int materialId,
                                          const std::string& mesh) {
  WriteMaterial(out, materialId, mesh);
}

void ScxElementWriter::WriteWallMaterial(std::ostream& out, int materialId,
                                         const std::string& mesh) {
  WriteAttribute(out, mt::kWallMaterial, materialId);
  NameMissingMaterial(data_->noMaterialReported, materialId, "wall material", mesh);
}

// Just the value 1 counts as having an orientation. Only the two axes are written here, without
// the origin and type that WriteMaterialOrientation adds.
void ScxElementWriter::WriteOrientationVectors(std::ostream& out, int hasOrientation,
                                               const std::vector<double>& xAxis,
                                               const std::vector<double>& yAxis) {
  if (hasOrientation != 1) return;
  WriteTripleAttribute(out, mt::kMovX, xAxis);
  WriteTripleAttribute(out, mt::kMovY, yAxis);
}

// Non-uniform multi-layer shells get 0 whatever the flags say, and types other than thin and
// uniform multi-layer get no attribute. For those two, a thickness by map or by field gives 1, and
// a table id follows just for a field with a nonzero id.
void ScxElementWriter::WriteVariableThickness(std::ostream& out, ShellType shellType,
                                              int thicknessTableUid) {
  if (shellType == ShellType::kMultiLayerNonUniform) {
    WriteAttribute(out, mt::kVariableThickness, 0);
    return;
  }
  if (shellType != ShellType::kThin && shellType != ShellType::kMultiLayerUniform) return;
  if (!variableThicknessByMap_ && !thicknessByField_) {
    WriteAttribute(out, mt::kVariableThickness, 0);
    return;
  }
  WriteAttribute(out, mt::kVariableThickness, 1);
  if (thicknessByField_ && thicknessTableUid != 0)
    WriteAttribute(out, mt::kThicknessTableAttr, thicknessTableUid);
}

// Solid collectors write their own material. Fluid ones write a type first, then the material for
// type 1 or, for types 2 and 3, the mixture: by its id in the advanced form, otherwise reduced to
// one gas material.
void ScxElementWriter::WriteCollectorMaterial(std::ostream& out, ElementManager& manager,
                                              ElementIteratorColl& it, int collectorIndex,
                                              bool fluid, bool advanced) {
  auto writeOwnMaterial = [&] {
    WriteNamedMaterial(out, manager, it, collectorIndex, mt::kMaterial, mt::kMaterial);
  };
  if (!fluid) {
    writeOwnMaterial();
    return;
  }
  // The plain form has no way to name a mixture, so it writes type 1 even for fluidType_ 2 or 3,
  // to match the single gas material written below.
  WriteAttribute(out, scx_name::kType, advanced ? fluidType_ : 1);
  if (fluidType_ == 1) {
    writeOwnMaterial();
    return;
  }
  // Any other fluid type leaves the Set with just the type attribute written above.
  if (fluidType_ != 2 && fluidType_ != 3) return;
  const bool homogeneous = fluidType_ == 2;
  const int mixtureName = homogeneous ? mt::kHomogeneousMixture : mt::kHeterogeneousMixture;
  const char* mixture = mt::CText(mixtureName);
  if (!manager.PropExists(mixture, collectorIndex)) {
    WarnMissingElementProperty(mixtureName);
    return;
  }
  const int mixtureId = manager.GetI(mixture, collectorIndex);
  if (advanced) {
    WriteAttribute(out, mt::kMixture, mixtureId);
    return;
  }
  // Without a mixture there is no object to look up. Passing -1 keeps the material attribute in
  // the file and lets WriteMaterial report the mesh.
  if (mixtureId < 1) {
    WriteMaterial(out, -1, it.CollectorName());
    return;
  }
  SsmoManager& ssmos = *data_->model.GetSsmoManager();
  const SsmoIterator mixtureObject = ssmos.Find(mixtureId);
  // An id that names no modeling object has no gas to write.
  if (mixtureObject.Index() >= ssmos.Size()) return;
  // The gas that stands for the mixture has a different property name in each kind: kGas1 in a
  // homogeneous one, kGas in a heterogeneous one.
  const char* gas = mt::CText(homogeneous ? mt::kGas1 : mt::kGas);
  if (mixtureObject.PropExists(gas))
    WriteMaterial(out, mixtureObject.GetMaterialId(gas, -1), it.CollectorName());
  else
    WarnMissing("property ", gas);
}

// Reads the collector's fluid material property but writes it under the plain material attribute;
// the wall counterpart below differs in both names.
void ScxElementWriter::WriteCollectorFluidMaterial(std::ostream& out, ElementManager& manager,
                                                   ElementIteratorColl& it, int collectorIndex) {
  WriteNamedMaterial(out, manager, it, collectorIndex, mt::kFluidMaterialProp, mt::kMaterial);
}

void ScxElementWriter::WriteCollectorWallMaterial(std::ostream& out, ElementManager& manager,
                                                  ElementIteratorColl& it, int collectorIndex) {
  WriteNamedMaterial(out, manager, it, collectorIndex, mt::kThickWallMaterialProp,
                     mt::kWallMaterial);
}

// A missing property is warned about and leaves the attribute out, whereas a property without a
// usable id is still written, as the negative id, after WarnDroppedPhysical has said why.
void ScxElementWriter::WritePhysicalProperty(std::ostream& out, ElementManager& manager,
                                             int collectorIndex, const std::string& propertyName) {
  if (!manager.PropExists(propertyName.c_str(), collectorIndex)) {
    WarnMissing("physical property table ", propertyName);
    return;
  }
  const int id = manager.GetPhysPropId(propertyName.c_str(), collectorIndex, -1);
  if (id < 0) WarnDroppedPhysical(manager, collectorIndex, propertyName);
  WriteAttribute(out, mt::kPhysicalProperty, id);
}

// A collector without a physical property is written with -1 in its place, and
// one that names a host physical property the model does not hold (the
// simulation's list is not its FEM part's) loses it in the file: either is
// said, naming the collector (and the property).
void ScxElementWriter::WarnDroppedPhysical(ElementManager& manager, int collectorIndex,
                                           const std::string& propertyName) {
  // Keyed by collector alone, so a second property name of the same collector adds no further
  // message.
  if (!data_->droppedPhysicalReported.insert(collectorIndex).second) return;
  const auto value = Trel::Caeapi::dynamic_pointer_cast<const Trel::Caeapi::IPhysicalValue>(
      manager.GetProperty(collectorIndex, propertyName.c_str()));
  // A property that is absent, or is not a physical value, leaves value null, so both end in the
  // "no physical property" message together with a value that names nothing.
  const auto physical = value ? value->Physical() : nullptr;
  if (!physical) {
    HostServices::Get().LogLine("Vorn Thermal/Flow exporter: Warning, element collector " +
                                manager.Collector(collectorIndex).Name() +
                                " has no physical property; its elements are written with "
                                "physical property -1\n");
    return;
  }
  HostServices::Get().LogLine("Vorn Thermal/Flow exporter: Warning, element collector " +
                              manager.Collector(collectorIndex).Name() +
                              " names physical property " + physical->Name() +
                              ", which the simulation does not hold; written without it\n");
}

// A cylindrical or spherical orientation's main conduction plane and direction
// has a place only in the files of the solutions that write it: one that is
// set (not 0) is named when the file leaves it out.
void ScxElementWriter::WarnUnwrittenConductionDirection(ElementManager& manager,
                                                        ElementIteratorColl& it,
                                                        int collectorIndex, int orientationType) {
  // Types other than 2 are read as spherical, so the caller has to pass 2 or 3, as
  // WriteMaterialOrientation does.
  const int name =
      orientationType == 2 ? mt::kMainConductionCylindrical : mt::kMainConductionSpherical;
  int direction = 0;
  try {
    // This read just serves a warning, so a failure ends the method quietly and does not disturb
    // the writing of the Set.
    direction = it.GetI(mt::CText(name));
  } catch (const std::exception&) {
    return;
  }
  // A direction of 0 returns before the insert, so it does not use up the collector's single
  // report: a later call that finds a nonzero direction can still name it.
  if (direction == 0 || !data_->conductionDirectionReported.insert(collectorIndex).second) return;
  HostServices::Get().LogLine("Vorn Thermal/Flow exporter: Warning, element collector " +
                              manager.Collector(collectorIndex).Name() + ": its " +
                              mt::Text(name) + " " + std::to_string(direction) +
                              " is not written: the solver input file of this solution has no "
                              "place for it\n");
}

// Decides which attribute name a value goes under. -1 stands for no object and is settled before
// the lookup, so it is written as -1 under the plain name; objects of any other type yield
// kOpticalNone, which makes the caller write nothing.
int ScxElementWriter::OpticalKind(int value) {
  if (value == -1) return kOpticalPlain;
  SsmoManager& ssmos = *data_->model.GetSsmoManager();
  const SsmoIterator object = ssmos.Find(value);
  // An id that names no modeling object has no kind to write it under.
  if (object.Index() >= ssmos.Size()) return kOpticalNone;
  const std::string& type = object.TypeName();
  if (type == mt::Text(mt::kOpticalPropertiesType)) return kOpticalPlain;
  if (type == mt::Text(mt::kAdvancedOpticalPropertiesType)) return kOpticalAdvanced;
  return kOpticalNone;
}

// One-sided elements depend on a radiation switch and a single property, two-sided ones on a
// radiation type that selects the sides. Each value is written under the plain or the advanced
// attribute name according to OpticalKind.
void ScxElementWriter::WriteOpticalProperties(std::ostream& out, ElementManager& manager,
                                              int collectorIndex, bool twoSided, bool uniform) {
  // One side's value under the attribute of its kind; the other side's
  // attribute of the same kind (otherName) with 0 when asked.
  auto writeSide = [&](int value, int plainName, int advName, bool otherFirst, int otherPlain,
                       int otherAdv, bool withOther) {
    // The kind is settled before anything is written, so a value without a kind also suppresses
    // the other side's 0.
    const int kind = OpticalKind(value);
    if (kind == kOpticalNone) return;
    const bool advanced = kind == kOpticalAdvanced;
    // The otherFirst flag keeps the top attribute ahead of the bottom one: when just the bottom
    // side radiates, the top's 0 has to go out before the bottom's value.
    if (withOther && otherFirst) WriteAttribute(out, advanced ? otherAdv : otherPlain, 0);
    WriteAttribute(out, advanced ? advName : plainName, value);
    if (withOther && !otherFirst) WriteAttribute(out, advanced ? otherAdv : otherPlain, 0);
  };

  if (!twoSided) {
    const char* radiation = mt::CText(mt::kRadiation);
    if (!manager.PropExists(radiation, collectorIndex)) {
      WarnMissingElementProperty(mt::kRadiation);
      return;
    }
    // With radiation switched off the optical property is not read at all, and 0 goes under the
    // plain name.
    if (!manager.GetB(radiation, collectorIndex)) {
      WriteAttribute(out, mt::kOpticalProperty, 0);
      return;
    }
    const char* optical = mt::CText(mt::kOpticalProperties);
    if (!manager.PropExists(optical, collectorIndex)) {
      WarnMissingElementProperty(mt::kOpticalProperties);
      return;
    }
    // The zeros are placeholders for the other side's names, which writeSide does not use while
    // withOther is false.
    writeSide(manager.GetI(optical, collectorIndex), mt::kOpticalProperty, mt::kAdvOpticalProperty,
              false, 0, 0, false);
    return;
  }

  // Uniform and other shells keep the same three settings under different property names; the
  // attributes written are the same for both.
  const int typeName = uniform ? mt::kRadiationTypeUniform : mt::kRadiationType;
  const int topName = uniform ? mt::kTopOpticalUniform : mt::kTopOptical;
  const int bottomName = uniform ? mt::kBottomOpticalUniform : mt::kBottomOptical;
  if (!manager.PropExists(mt::CText(typeName), collectorIndex)) {
    WarnMissingElementProperty(typeName);
    return;
  }
  // The value of one side's property, or nothing (with its warning) when absent.
  auto sideValue = [&](int nameId, int& value) {
    if (!manager.PropExists(mt::CText(nameId), collectorIndex)) {
      WarnMissingElementProperty(nameId);
      return false;
    }
    value = manager.GetI(mt::CText(nameId), collectorIndex);
    return true;
  };
  // Both sides share this variable. It is safe to reuse because writeSide runs just after
  // sideValue has returned true, and then the value has been freshly set.
  int value = 0;
  switch (manager.GetI(mt::CText(typeName), collectorIndex)) {
    case 0:  // both sides
      // The sides are independent here: one that is missing is warned about without holding back
      // the other, and the top may be plain while the bottom is advanced.
      if (sideValue(topName, value))
        writeSide(value, mt::kTopOpticalProperty, mt::kAdvTopOpticalProperty, false, 0, 0, false);
      if (sideValue(bottomName, value))
        writeSide(value, mt::kBottomOpticalProperty, mt::kAdvBottomOpticalProperty, false, 0, 0,
                  false);
      if (!uniform) WriteSeparateElementOptions(out, manager, collectorIndex);
      return;
    case 1:  // top side only: the bottom is written as 0 of the same kind
      if (sideValue(topName, value))
        writeSide(value, mt::kTopOpticalProperty, mt::kAdvTopOpticalProperty, false,
                  mt::kBottomOpticalProperty, mt::kAdvBottomOpticalProperty, true);
      return;
    case 2:  // bottom side only: the top is written as 0 of the same kind
      if (sideValue(bottomName, value))
        writeSide(value, mt::kBottomOpticalProperty, mt::kAdvBottomOpticalProperty, true,
                  mt::kTopOpticalProperty, mt::kAdvTopOpticalProperty, true);
      return;
    default:
      // Any other radiation type is written as neither side radiating, with both zeros under the
      // plain names.
      WriteAttribute(out, mt::kTopOpticalProperty, 0);
      WriteAttribute(out, mt::kBottomOpticalProperty, 0);
      return;
  }
}

// The collector's double of that name; the not-set mark, which is named, when
// it holds none (the mark stays the mark in the file, whatever the units).
double ScxElementWriter::CollectorDouble(ElementManager& manager, int collectorIndex,
                                         const char* name) {
  // kUnsetDouble is passed as the fallback, so a collector without a value can be told apart from
  // one that holds 0.
  const double value = manager.GetD(name, collectorIndex, kUnsetDouble);
  if (!IsUnsetDouble(value)) return value;
  return ScxUnheld::Mark("element collector " + manager.Collector(collectorIndex).Name(), name);
}

// The options build on one another: nothing is written unless the separate switch is on, and
// without the account setting the Set gets the switch alone.
void ScxElementWriter::WriteSeparateElementOptions(std::ostream& out, ElementManager& manager,
                                                   int collectorIndex) {
  const char* separate = mt::CText(mt::kCreateAsSeparateProp);
  if (!manager.PropExists(separate, collectorIndex)) {
    WarnMissingElementProperty(mt::kCreateAsSeparateProp);
    return;
  }
  if (!manager.GetB(separate, collectorIndex)) return;
  WriteAttribute(out, mt::kCreateAsSeparate, 1);
  const char* accountFor = mt::CText(mt::kAccountFor);
  if (!manager.PropExists(accountFor, collectorIndex)) {
    WarnMissingElementProperty(mt::kAccountFor);
    return;
  }
  const int account = manager.GetI(accountFor, collectorIndex);
  // Account 0 asks for the heat transfer coefficient, 1 for the effective emissivity and 2 for
  // both; other values add neither. The coefficient is converted to the file's units, while the
  // emissivity is written as it stands.
  if (account == 0 || account == 2) {
    const char* htc = mt::CText(mt::kHeatTransferCoefficientProp);
    if (manager.PropExists(htc, collectorIndex))
      WriteAttribute(out, mt::kHeatTransferCoefficientAttr,
                     Brenn::UnitSelector::Get().ToFile(
                         CollectorDouble(manager, collectorIndex, htc), kHeatTransferFactorCode));
    else
      WarnMissingElementProperty(mt::kHeatTransferCoefficientProp);
  }
  if (account == 1 || account == 2) {
    const char* emissivity = mt::CText(mt::kEffectiveEmissivityProp);
    if (manager.PropExists(emissivity, collectorIndex))
      WriteAttribute(out, mt::kEffectiveEmissivityAttr,
                     CollectorDouble(manager, collectorIndex, emissivity));
    else
      WarnMissingElementProperty(mt::kEffectiveEmissivityProp);
  }
}

// Applies to orthotropic materials alone. All checks and reads are done before the first attribute
// is written, so an orientation is either written with its type, origin and axes or left out
// entirely.
void ScxElementWriter::WriteMaterialOrientation(std::ostream& out, ElementManager& manager,
                                                ElementIteratorColl& it, int collectorIndex,
                                                bool fluidTest, bool conductionDirection) {
  // Fluid types above 1 do not write the collector's own material in WriteCollectorMaterial, so
  // its orientation has no place either.
  if (fluidTest && fluidType_ > 1) return;
  const char* material = mt::CText(mt::kMaterial);
  if (!manager.PropExists(material, collectorIndex)) return;
  const int materialId = it.GetMaterialId(material);
  // This has to precede the lookup below, which needs the id of a real material.
  if (materialId < 1) return;
  if (data_->model.GetMaterialManager()->Get(materialId).TypeName() !=
      mt::Text(mt::kOrthotropicMaterial))
    return;

  CsysManager& systems = *data_->model.GetCsysManager();
  // Stays null until the system is found to be defined and its settings have been read, so a null
  // pointer afterwards means there is nothing to write.
  const Csys* csys = nullptr;
  int orientationType = 0;
  int cylindrical = 0;
  int spherical = 0;
  try {
    int csysId = -1;
    // The flag under the material's name selects the source: the collector's own orientation when
    // set, otherwise the one that applies to the current element, looked up by its id.
    const bool ownMaterial = manager.GetB(material, collectorIndex);
    if (ownMaterial)
      csysId = manager.GetCS(mt::CText(mt::kMaterialOrientation), collectorIndex);
    else
      csysId = manager.GetMov(material, collectorIndex, it.Id());
    const Csys& found = systems.Get(csysId);
    if (found.IsDefined()) {
      if (ownMaterial) {
        orientationType = it.GetI(mt::CText(mt::kMaterialOrientationType));
        if (conductionDirection) {
          cylindrical = it.GetI(mt::CText(mt::kMainConductionCylindrical));
          spherical = it.GetI(mt::CText(mt::kMainConductionSpherical));
        }
      } else {
        // An orientation taken from the element brings no type of its own and counts as type 1,
        // which is written as 0.
        orientationType = 1;
      }
      csys = &found;
    }
  } catch (const std::exception&) {
    // An orientation that cannot be read is left out of the Set.
    return;
  }
  if (csys == nullptr) return;
  if (!conductionDirection && (orientationType == 2 || orientationType == 3))
    WarnUnwrittenConductionDirection(manager, it, collectorIndex, orientationType);
  // The file counts types from 0 and the property from 1, so 1, 2 and 3 are written as 0, 1 and 2.
  // The tests for cylindrical (2) and spherical (3) around this line use the property's numbering.
  WriteAttribute(out, mt::kMovType, orientationType - 1);
  if (conductionDirection && orientationType == 2)
    WriteAttribute(out, mt::kMovMatOrient, cylindrical);
  if (conductionDirection && orientationType == 3)
    WriteAttribute(out, mt::kMovMatOrient, spherical);
  WriteTripleAttribute(out, mt::kMovOrigin, csys->Origin());
  WriteTripleAttribute(out, mt::kMovX, csys->XAxis());
  WriteTripleAttribute(out, mt::kMovY, csys->YAxis());
}

}  // namespace BrennVorn
