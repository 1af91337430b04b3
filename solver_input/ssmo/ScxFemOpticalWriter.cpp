#include "solver_input/ssmo/ScxFemOpticalWriter.h"

#include "brenn_api/managers/ssmo/SsmoManager.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "foundation/core/StringTable.h"
#include "foundation/services/HostServices.h"
#include "solver_input/core/ScxPropertyWriter.h"
#include "solver_input/ssmo/SolutionColumns.h"

namespace BrennVorn {

namespace {

// Which form of the optical items each solution takes, by the columns of
// SolutionColumns.h: 'F' every item in full, 'B' advanced items in the basic
// form, '.' no item.
const char* const kOpticalForms = "BF..BFFBFFBF";

constexpr int kOpticalListText = 442;         // "OpticalPropertyList"
constexpr int kOpticalItemText = 443;         // "OpticalProperty"
constexpr int kOpticalTypeText = 2287;        // "Optical Properties"
constexpr int kAdvancedListText = 788;        // "AdvancedOpticalPropertyList"
constexpr int kAdvancedItemText = 789;        // "AdvancedOpticalProperty"
constexpr int kAdvancedTypeText = 2272;       // "Advanced Optical Properties"
constexpr int kEmissivityKeyText = 1780;      // "emissivity"
constexpr int kEmissivityNameText = 104;      // "Emissivity"
constexpr int kTypeText = 1456;               // "Type"
constexpr int kInfraredMethodText = 1457;     // "Infrared Specify Method"
constexpr int kInfraredEmissivityText = 792;  // "Infrared Emissivity"
constexpr int kNonGrayEmissivityText = 1461;  // "Non Gray Emissivity"
constexpr int kTableCode = ScxProperty::kDoubleOrTable;
constexpr int kTemperatureQuantity = 3;
constexpr int kAngleQuantity = 47;

// A value an item is written with: string-table id (key and XML name), type
// code, and whether it is written only where the object holds it.
struct ItemValue {
  int textId;
  int typeCode;
  bool whenHeld = false;
};

// The full form, in order. The diffuse reflectivities are written where the
// object holds them: objects saved before the host had them hold none, and lose
// nothing.
const ItemValue kFullForm[] = {
    {1456, 1},           // "Type"
    {1457, 1},           // "Infrared Specify Method"
    {792, kTableCode},   // "Infrared Emissivity"
    {1458, kTableCode},  // "Infrared Diffuse Bi-Directional Reflectance"
    {793, kTableCode},   // "Infrared Specular Reflectivity"
    {794, kTableCode},   // "Infrared Transparency"
    {795, 5, true},      // "Infrared Diffuse Reflectivity"
    {796, 4},            // "Define Solar Properties"
    {1459, 1},           // "Solar Specify Method"
    {797, kTableCode},   // "Solar Absorptivity"
    {1460, kTableCode},  // "Solar Diffuse Bi-Directional Reflectance"
    {798, kTableCode},   // "Solar Specular Reflectivity"
    {799, kTableCode},   // "Solar Transparency"
    {800, 5, true},      // "Solar Diffuse Reflectivity"
    {1461, kTableCode},  // "Non Gray Emissivity"
    {1462, kTableCode},  // "Non Gray Specular Reflectivity"
    {1463, kTableCode},  // "Non Gray Transparency"
    {801, 5},            // "Index of Refraction"
};

// The further values a plain optical object holds beside its emissivity, in
// the names of the file's general and diffuse surface properties. Each is
// written where the object holds it, so that what the object says of the solar
// band and the transmissivities comes back from the file.
const ItemValue kPlainHeldValues[] = {
    {1090, 1, true},  // "Surface Properties"
    {1091, 5, true},  // "General Infrared Emissivity"
    {1092, 5, true},  // "General Infrared Specular Reflectivity"
    {1093, 5, true},  // "General Infrared Transmissivity"
    {1094, 5, true},  // "General Infrared Diffuse Reflectivity"
    {1096, 4, true},  // "General Define Solar Properties"
    {1097, 5, true},  // "General Solar Absorptivity"
    {1098, 5, true},  // "General Solar Specular Reflectivity"
    {1099, 5, true},  // "General Solar Transmissivity"
    {1100, 5, true},  // "General Solar Diffuse Reflectivity"
    {1101, 5, true},  // "Index of Refraction"
    {1095, 4, true},  // "Diffuse Define Solar Properties"
    {105, 5, true},   // "Diffuse Solar Absorptivity"
};

// The fixed values of the basic form after the infrared emissivity: string-table
// id, whether the value is an integer, value.
struct FixedValue {
  int textId;
  bool integer;
  double value;
};
const FixedValue kBasicForm[] = {
    {1458, false, 0.0},  // "Infrared Diffuse Bi-Directional Reflectance"
    {793, false, 0.0},   // "Infrared Specular Reflectivity"
    {794, false, 0.0},   // "Infrared Transparency"
    {796, true, 0},      // "Define Solar Properties"
    {1459, true, 0},     // "Solar Specify Method"
    {797, false, 1.0},   // "Solar Absorptivity"
    {1460, false, 0.0},  // "Solar Diffuse Bi-Directional Reflectance"
    {798, false, 0.0},   // "Solar Specular Reflectivity"
    {799, false, 0.0},   // "Solar Transparency"
    {1461, false, 1.0},  // "Non Gray Emissivity"
    {1462, false, 0.0},  // "Non Gray Specular Reflectivity"
    {1463, false, 0.0},  // "Non Gray Transparency"
    {801, false, 1.0},   // "Index of Refraction"
};

// Writes the values of the list into item, in order, each under its own name.
template <std::size_t N>
void WriteValues(const ScxFemOpticalWriter& writer, Brenn::XmlElement& item,
                 const SsmoIterator& it, const ItemValue (&values)[N]) {
  for (const ItemValue& value : values) {
    const std::string& text = stSF::Get(value.textId);
    if (value.whenHeld && !it.PropExists(text.c_str())) continue;
    writer.WriteProperty(item, text, text, it, value.typeCode, -1);
  }
}

// The mean of the first dependent value of the rows; 1 for a table without rows.
// A row holding the "not set" mark holds no value: it is named and left out.
double MeanOfFirstDependent(const Table& table, const ScxUnheld::Place& place) {
  double sum = 0.0;
  int count = 0;
  for (int row = 0; row < table.NumRows(); ++row) {
    const Table::Row& values = table.DependentRow(row);
    if (values.empty()) continue;
    if (ScxUnheld::LeftOutOfOne(place, values.front(), ScxProperty::RowOfTable(row))) continue;
    sum += values.front();
    ++count;
  }
  return count == 0 ? 1.0 : sum / count;
}

}  // namespace

template <class WriteItem>
Brenn::XmlElement ScxFemOpticalWriter::WriteList(int listTextId, int typeTextId, char mark,
                                                 WriteItem writeItem) const {
  Brenn::XmlElement list(stSF::Get(listTextId));
  const std::string& typeName = stSF::Get(typeTextId);
  SsmoManager& manager = *Model().GetSsmoManager();
  for (SsmoIterator it(&manager); it.Index() < manager.Size(); ++it) {
    if (it.TypeName() == typeName && mark != '.') list.AddChild(writeItem(it));
  }
  return list;
}

Brenn::XmlElement ScxFemOpticalWriter::WriteOpticalProperties(int solverCode,
                                                              int solutionCode) const {
  return WriteList(kOpticalListText, kOpticalTypeText,
                   ScxSsmo::SelectionMark(kOpticalForms, solverCode, solutionCode),
                   [this](const SsmoIterator& it) { return WriteOpticalProperty(it); });
}

Brenn::XmlElement ScxFemOpticalWriter::WriteAdvancedOpticalProperties(int solverCode,
                                                                      int solutionCode) const {
  const char mark = ScxSsmo::SelectionMark(kOpticalForms, solverCode, solutionCode);
  return WriteList(kAdvancedListText, kAdvancedTypeText, mark,
                   [this, mark](const SsmoIterator& it) {
                     return WriteAdvancedOpticalProperty(it, mark == 'F');
                   });
}

Brenn::XmlElement ScxFemOpticalWriter::WriteOpticalProperty(const SsmoIterator& it) const {
  Brenn::XmlElement item = NewItem(stSF::Get(kOpticalItemText), it);
  WriteProperty(item, stSF::Get(kEmissivityKeyText), stSF::Get(kEmissivityNameText), it, kTableCode,
                -1);
  WriteValues(*this, item, it, kPlainHeldValues);
  return item;
}

Brenn::XmlElement ScxFemOpticalWriter::WriteAdvancedOpticalProperty(const SsmoIterator& it,
                                                                    bool fullForm) const {
  Brenn::XmlElement item = NewItem(stSF::Get(kAdvancedItemText), it);
  if (fullForm) {
    WriteValues(*this, item, it, kFullForm);
    return item;
  }
  // The basic form needs the four properties the emissivity is derived from.
  for (int textId :
       {kTypeText, kInfraredMethodText, kInfraredEmissivityText, kNonGrayEmissivityText}) {
    if (!it.PropExists(stSF::Get(textId).c_str())) return item;
  }
  HostServices::Get().LogLine("Vorn Thermal/Flow exporter: Warning, advanced optical property " +
                              it.Name() +
                              ": the solution takes its basic form, the infrared emissivity with "
                              "fixed values for the rest\n");
  WriteIntProperty(item, stSF::Get(kTypeText), 0);
  WriteIntProperty(item, stSF::Get(kInfraredMethodText), 0);
  WriteBasicInfraredEmissivity(item, it);
  for (const FixedValue& fixed : kBasicForm) {
    if (fixed.integer) {
      WriteIntProperty(item, stSF::Get(fixed.textId), static_cast<int>(fixed.value));
    } else {
      WriteDoubleProperty(item, stSF::Get(fixed.textId), fixed.value);
    }
  }
  return item;
}

void ScxFemOpticalWriter::WriteBasicInfraredEmissivity(Brenn::XmlElement& item,
                                                       const SsmoIterator& it) const {
  const std::string& name = stSF::Get(kInfraredEmissivityText);
  const int type = it.GetI(stSF::Get(kTypeText).c_str());
  if (type != 0) {
    if (type != 1) return;
    const char* nonGray = stSF::Get(kNonGrayEmissivityText).c_str();
    if (it.GetBTable(nonGray)) {
      WriteDoubleProperty(item, name, 1.0);
      return;
    }
    // The unset marker is no emissivity: an unset value is written as zero, as
    // other unset doubles are, and named.
    WriteDoubleProperty(item, name, GetDoubleOrZero(nonGray, it));
    return;
  }
  const int method = it.GetI(stSF::Get(kInfraredMethodText).c_str());
  if (method != 0) {
    if (method == 1) WriteDoubleProperty(item, name, 1.0);
    return;
  }
  if (!it.GetBTable(name.c_str())) {
    WriteProperty(item, name, name, it, kTableCode, -1);
    return;
  }
  const Table table = it.GetTable(name.c_str());
  if (!table.IsValid()) {
    WriteDoubleProperty(item, name, 1.0);
    return;
  }
  const int quantity = table.NumIndependentVariables() > 0 ? table.IndependentQuantity(0) : 0;
  if (quantity == kTemperatureQuantity) {
    WriteProperty(item, name, name, it, kTableCode, -1);
  } else if (quantity == kAngleQuantity) {
    WriteDoubleProperty(item, name, MeanOfFirstDependent(table, {ObjectText(it), name}));
  }
}

void ScxFemOpticalWriter::WriteIntProperty(Brenn::XmlElement& parent, const std::string& name,
                                           int value) const {
  AppendProperty(parent, name, ScxProperty::IntValue(value));
}

void ScxFemOpticalWriter::WriteDoubleProperty(Brenn::XmlElement& parent, const std::string& name,
                                              double value) const {
  AppendProperty(parent, name, ScxProperty::DoubleValue(value));
}

}  // namespace BrennVorn
