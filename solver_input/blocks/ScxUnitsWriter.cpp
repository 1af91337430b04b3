/*
 * Builds the elements that state which units the solver input file uses and how large its mesh is.
 * The two unit blocks go through AddUnitValues, so they carry the same five values in the same
 * order and differ in where the numbers come from. WriteUnits works them out from the units
 * converter's target system at the time of the call, while WriteBaseModelUnits picks one of two
 * constant sets by the host's units. Each Write method first assigns a new element to out, which
 * drops whatever it held, so a caller must add anything of its own afterwards.
 */
#include "solver_input/blocks/ScxUnitsWriter.h"

#include "brenn_api/managers/elements/ElementManager.h"
#include "brenn_api/managers/nodes/NodeManager.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "foundation/core/StringTable.h"
#include "foundation/units/QuantityTable.h"
#include "foundation/units/UnitMath.h"
#include "foundation/units/UnitSystemTable.h"
#include "foundation/units/UnitsConverter.h"

namespace BrennVorn {

namespace {

// These ids index QuantityTable, whose exponents say how a quantity is made up of length, mass,
// time and temperature.
constexpr int kTemperatureQuantity = 3;
constexpr int kLengthQuantity = 30;
constexpr int kForceQuantity = 65;

// String-table ids of the names written here.
constexpr int kUnitsText = 47;
constexpr int kSystemText = 48;
constexpr int kLengthFactorText = 58;       // "LengthConversionFactor"
constexpr int kForceFactorText = 59;        // "ForceConversionFactor"
constexpr int kTemperatureFactorText = 60;  // "TemperatureConversionFactor"
constexpr int kShiftText = 61;              // "AbsoluteTemperatureShift"
constexpr int kModelInformationText = 62;
constexpr int kNumberOfElementsText = 63;
constexpr int kNumberOfNodesText = 64;
constexpr int kOriginText = 65;
constexpr int kOrientationText = 66;
constexpr int kXText = 67;
constexpr int kYText = 68;
constexpr int kZText = 69;
constexpr int kBaseModelUnitsText = 2267;  // "VornBaseModelUnits"

// The fixed base model units of a host in inches or millimetres.
struct BaseModelUnits {
  const char* system;
  double length;
  double force;
  double temperature;
  double absoluteShift;
};
constexpr BaseModelUnits kInchBase = {"Inches", 39.37, 0.22481, 1.8, -459.67};
constexpr BaseModelUnits kMillimetreBase = {"Millimeters", 1000.0, 1000.0, 1.0, -273.15};

// The five value elements shared by Units and VornBaseModelUnits.
void AddUnitValues(Brenn::XmlElement& out, const std::string& system, double length, double force,
                   double temperature, double shift) {
  Brenn::XmlValueElement value(stSF::Get(kSystemText));
  value.AddString(system);
  out.AddValue(value);
  // The order of these pairs is the order of the elements in the file.
  const std::pair<int, double> numbers[] = {{kLengthFactorText, length},
                                            {kForceFactorText, force},
                                            {kTemperatureFactorText, temperature},
                                            {kShiftText, shift}};
  for (const auto& [nameId, number] : numbers) {
    // The one element serves all the numbers. AddDouble appends, so without Clear each element
    // would also carry the numbers before it.
    value.Clear();
    value.SetName(stSF::Get(nameId));
    value.AddDouble(number);
    out.AddValue(value);
  }
}

// Keeps the three coordinates together in one element, in the order x, y, z.
Brenn::XmlValueElement Numbers(int nameId, double x, double y, double z) {
  Brenn::XmlValueElement value(stSF::Get(nameId));
  value.AddDouble(x);
  value.AddDouble(y);
  value.AddDouble(z);
  return value;
}

Brenn::XmlValueElement Count(int nameId, int count) {
  Brenn::XmlValueElement value(stSF::Get(nameId));
  value.AddInt(count);
  return value;
}

}  // namespace

// The texts are not unique: codes 4 and 9 both give "Millimeters", 6 and 10 both "Inches". A code
// therefore cannot be found again from its text.
std::string ScxUnitSystemText(int code) {
  static const char* const kTexts[] = {
      "Meters",      "Foot Pound", "Meters Kilograms",      "Foot Poundal",        "Millimeters",
      "Centimeters", "Inches",     "Millimeters Kilograms", "Millimeters Newtons", "Millimeters",
      "Inches"};
  // The upper bound is the last index of kTexts and must change with it.
  return code >= 0 && code <= 10 ? kTexts[code] : "";
}

double ScxAbsoluteTemperatureShift(int code) {
  if (code < 0 || code > 10) return 0.0;
  // The foot and inch systems measure in degrees Fahrenheit.
  const bool fahrenheit = code == 1 || code == 3 || code == 6 || code == 10;
  // Both numbers are the same point, absolute zero: -273.15 * 1.8 + 32 = -459.67.
  return fahrenheit ? -459.67 : -273.15;
}

ScxUnitsWriter::ScxUnitsWriter(FeModel& model) : data_(std::make_unique<Data>()) {
  data_->model = &model;
}

ScxUnitsWriter::~ScxUnitsWriter() = default;

Brenn::XmlElement& ScxUnitsWriter::WriteUnits(Brenn::XmlElement& out) const {
  out = Brenn::XmlElement(stSF::Get(kUnitsText));
  const Brenn::UnitsConverter& converter = Brenn::UnitsConverter::Get();
  const int code = converter.GetTargetSystem();
  const Brenn::UnitSystem& system = Brenn::UnitSystemTable::Get(code);
  const auto& length = Brenn::QuantityTable::Get(kLengthQuantity).exponents;
  const auto& force = Brenn::QuantityTable::Get(kForceQuantity).exponents;
  const auto& temperature = Brenn::QuantityTable::Get(kTemperatureQuantity).exponents;
  // Each factor is the system's scale for a base unit raised to the quantity's exponent.
  const double lengthFactor = Brenn::IntegerPower(system.length, length.length);
  // Force combines three base units. With exponents of 1 for mass, 1 for length and -2 for time,
  // scales of 1, 1000 and 1 give 1 * (1 * 1000) = 1000.
  const double forceFactor = Brenn::IntegerPower(system.time, force.time) *
                             (Brenn::IntegerPower(system.mass, force.mass) *
                              Brenn::IntegerPower(system.length, force.length));
  const double temperatureFactor =
      Brenn::IntegerPower(system.temperatureScale, temperature.temperature);
  // Absolute zero is written as the shift when the target temperatures are relative; otherwise the
  // shift is 0.
  const double shift =
      converter.IsTargetRelativeTemperature() ? ScxAbsoluteTemperatureShift(code) : 0.0;
  AddUnitValues(out, ScxUnitSystemText(code), lengthFactor, forceFactor, temperatureFactor, shift);
  return out;
}

Brenn::XmlElement& ScxUnitsWriter::WriteBaseModelUnits(Brenn::XmlElement& out) const {
  out = Brenn::XmlElement(stSF::Get(kBaseModelUnitsText));
  // This choice depends on the host model and not on the converter, so this block can name another
  // system than Units does.
  const BaseModelUnits& base = data_->model->IsHostEnglishUnits() ? kInchBase : kMillimetreBase;
  AddUnitValues(out, base.system, base.length, base.force, base.temperature, base.absoluteShift);
  return out;
}

Brenn::XmlElement& ScxUnitsWriter::WriteModelInformation(Brenn::XmlElement& out,
                                                          int elementCount) const {
  out = Brenn::XmlElement(stSF::Get(kModelInformationText));
  out.AddValue(Count(kNumberOfElementsText, elementCount));
  // The node count is read from the model during this call, whereas the element count is the
  // caller's, so both must describe the same state of the mesh.
  out.AddValue(Count(kNumberOfNodesText, data_->model->GetNodeManager()->NumNodes()));
  // The origin and the axes are constants, not read from the model: zero and the three unit
  // vectors.
  out.AddValue(Numbers(kOriginText, 0.0, 0.0, 0.0));
  Brenn::XmlElement orientation(stSF::Get(kOrientationText));
  orientation.AddValue(Numbers(kXText, 1.0, 0.0, 0.0));
  orientation.AddValue(Numbers(kYText, 0.0, 1.0, 0.0));
  orientation.AddValue(Numbers(kZText, 0.0, 0.0, 1.0));
  // The orientation is moved into out, so its axes have to be complete before this step.
  out.AddChild(std::move(orientation));
  return out;
}

}  // namespace BrennVorn
