// The first blocks under the root of the solver input file: the unit system of
// the file's numbers (`Units`), the unit system the host model is built in
// (`VornBaseModelUnits`) and the size of the mesh (`ModelInformation`).
#pragma once

#include <memory>
#include <string>

#include "foundation/xml/XmlElement.h"

namespace BrennVorn {

class FeModel;

// The `System` text of a unit-system code, empty for an unknown code.
std::string ScxUnitSystemText(int code);
// The absolute temperature shift of a unit-system code, 0 for an unknown code.
double ScxAbsoluteTemperatureShift(int code);

class ScxUnitsWriter {
 public:
  // The model is not owned and must outlive the writer.
  explicit ScxUnitsWriter(FeModel& model);
  ~ScxUnitsWriter();
  ScxUnitsWriter(const ScxUnitsWriter&) = delete;
  ScxUnitsWriter& operator=(const ScxUnitsWriter&) = delete;

  // Each sets out to its block and returns it.
  // The units converter's target system, its factors and temperature shift.
  Brenn::XmlElement& WriteUnits(Brenn::XmlElement& out) const;
  // Fixed constants of the host's inch or millimetre system.
  Brenn::XmlElement& WriteBaseModelUnits(Brenn::XmlElement& out) const;
  // Element and node counts, the origin and the axes. elementCount: the
  // elements the file's element list holds (ScxElementWriter::CountElements).
  Brenn::XmlElement& WriteModelInformation(Brenn::XmlElement& out, int elementCount) const;

 private:
  struct Data {
    FeModel* model = nullptr;
  };
  std::unique_ptr<Data> data_;
};

}  // namespace BrennVorn
