// The surface optical properties of the solver input file: modeling objects of
// type "Optical Properties" (a plain emissivity) in the `OpticalPropertyList` and
// of type "Advanced Optical Properties" (infrared, solar and non-gray properties)
// in the `AdvancedOpticalPropertyList`. Layers refer to these objects by id.
//
// Both lists are always written; they hold items only for the solutions that take
// optical items. Some of those take a basic form of each advanced item: fixed
// values everywhere except an effective infrared emissivity derived from the
// object.
#pragma once

#include <string>

#include "brenn_api/managers/ssmo/SsmoIterator.h"
#include "foundation/xml/XmlElement.h"
#include "solver_input/ssmo/ScxSsmoWriter.h"

namespace BrennVorn {

class FeModel;

class ScxFemOpticalWriter : public ScxWriter<SsmoIterator> {
 public:
  // The model is not owned and must outlive the writer.
  explicit ScxFemOpticalWriter(FeModel& model) : ScxWriter<SsmoIterator>(model) {}

  Brenn::XmlElement WriteOpticalProperties(int solverCode, int solutionCode) const;
  Brenn::XmlElement WriteAdvancedOpticalProperties(int solverCode, int solutionCode) const;

  // One item of the object the iterator stands on.
  Brenn::XmlElement WriteOpticalProperty(const SsmoIterator& it) const;
  Brenn::XmlElement WriteAdvancedOpticalProperty(const SsmoIterator& it, bool fullForm) const;

  // A `Property` named name holding the number; nothing is read from the model.
  void WriteIntProperty(Brenn::XmlElement& parent, const std::string& name, int value) const;
  void WriteDoubleProperty(Brenn::XmlElement& parent, const std::string& name, double value) const;

 private:
  // The list listTextId with one item per object of type typeTextId, built by
  // writeItem, when mark (the solution's optical form) takes items.
  template <class WriteItem>
  Brenn::XmlElement WriteList(int listTextId, int typeTextId, char mark, WriteItem writeItem) const;
  // The basic form's effective infrared emissivity, when the object gives one.
  void WriteBasicInfraredEmissivity(Brenn::XmlElement& item, const SsmoIterator& it) const;
};

}  // namespace BrennVorn
