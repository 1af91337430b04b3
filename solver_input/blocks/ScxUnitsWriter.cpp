#include "solver_input/blocks/ScxUnitsWriter.h"

#include "brenn_api/managers/elements/ElementManager.h"
#include "brenn_api/managers/nodes/NodeManager.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "foundation/units/QuantityTable.h"
#include "foundation/units/UnitMath.h"
#include "foundation/units/UnitSystemTable.h"
#include "foundation/units/UnitsConverter.h"

namespace BrennVorn {

namespace {

constexpr int kTemperatureQuantity = 3;
constexpr int kLengthQuantity = 30;
constexpr int kForceQuantity = 65;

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
  Brenn::XmlValueElement value("System");
  value.AddString(system);
  out.AddValue(value);
  const std::pair<const char*, double> numbers[] = {{"LengthConversionFactor", length},
                                                    {"ForceConversionFactor", force},
                                                    {"TemperatureConversionFactor", temperature},
                                                    {"AbsoluteTemperatureShift", shift}};
  for (const auto& [name, number] : numbers) {
    value.Clear();
    value.SetName(name);
    value.AddDouble(number);
    out.AddValue(value);
  }
}

Brenn::XmlValueElement Numbers(const char* name, double x, double y, double z) {
  Brenn::XmlValueElement value(name);
  value.AddDouble(x);
  value.AddDouble(y);
  value.AddDouble(z);
  return value;
}

Brenn::XmlValueElement Count(const char* name, int count) {
  Brenn::XmlValueElement value(name);
  value.AddInt(count);
  return value;
}

}  // namespace

std::string ScxUnitSystemText(int code) {
  static const char* const kTexts[] = {
      "Meters",      "Foot Pound", "Meters Kilograms",      "Foot Poundal",        "Millimeters",
      "Centimeters", "Inches",     "Millimeters Kilograms", "Millimeters Newtons", "Millimeters",
      "Inches"};
  return code >= 0 && code <= 10 ? kTexts[code] : "";
}

double ScxAbsoluteTemperatureShift(int code) {
  if (code < 0 || code > 10) return 0.0;
  // The foot and inch systems measure in degrees Fahrenheit.
  const bool fahrenheit = code == 1 || code == 3 || code == 6 || code == 10;
  return fahrenheit ? -459.67 : -273.15;
}

ScxUnitsWriter::ScxUnitsWriter(FeModel* model) : data_(std::make_unique<Data>()) {
  data_->model = model;
}

ScxUnitsWriter::~ScxUnitsWriter() = default;

Brenn::XmlElement& ScxUnitsWriter::WriteUnits(Brenn::XmlElement& out) const {
  out = Brenn::XmlElement("Units");
  const Brenn::UnitsConverter& converter = Brenn::UnitsConverter::Get();
  const int code = converter.GetTargetSystem();
  const Brenn::UnitSystem& system = Brenn::UnitSystemTable::Get(code);
  const auto& length = Brenn::QuantityTable::Get(kLengthQuantity).exponents;
  const auto& force = Brenn::QuantityTable::Get(kForceQuantity).exponents;
  const auto& temperature = Brenn::QuantityTable::Get(kTemperatureQuantity).exponents;
  const double lengthFactor = Brenn::IntegerPower(system.length, length.length);
  const double forceFactor = Brenn::IntegerPower(system.time, force.time) *
                             (Brenn::IntegerPower(system.mass, force.mass) *
                              Brenn::IntegerPower(system.length, force.length));
  const double temperatureFactor =
      Brenn::IntegerPower(system.temperatureScale, temperature.temperature);
  const double shift =
      converter.IsTargetRelativeTemperature() ? ScxAbsoluteTemperatureShift(code) : 0.0;
  AddUnitValues(out, ScxUnitSystemText(code), lengthFactor, forceFactor, temperatureFactor, shift);
  return out;
}

Brenn::XmlElement& ScxUnitsWriter::WriteBaseModelUnits(Brenn::XmlElement& out) const {
  out = Brenn::XmlElement("VornBaseModelUnits");
  const BaseModelUnits& base = data_->model->IsHostEnglishUnits() ? kInchBase : kMillimetreBase;
  AddUnitValues(out, base.system, base.length, base.force, base.temperature, base.absoluteShift);
  return out;
}

Brenn::XmlElement& ScxUnitsWriter::WriteModelInformation(Brenn::XmlElement& out) const {
  out = Brenn::XmlElement("ModelInformation");
  out.AddValue(Count("NumberOfElements", data_->model->GetElementManager()->NumElements()));
  out.AddValue(Count("NumberOfNodes", data_->model->GetNodeManager()->NumNodes()));
  out.AddValue(Numbers("Origin", 0.0, 0.0, 0.0));
  Brenn::XmlElement orientation("Orientation");
  orientation.AddValue(Numbers("X", 1.0, 0.0, 0.0));
  orientation.AddValue(Numbers("Y", 0.0, 1.0, 0.0));
  orientation.AddValue(Numbers("Z", 0.0, 0.0, 1.0));
  out.AddChild(std::move(orientation));
  return out;
}

}  // namespace BrennVorn
