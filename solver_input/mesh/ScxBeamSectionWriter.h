// The BeamCrossSectionList block of the solver input file: one
// BeamCrossSection per section of the model, with its area, perimeters and
// dimensions by shape.
#pragma once

#include <string>

#include "foundation/xml/XmlElement.h"

namespace BrennVorn {

class FeModel;
class SectionIterator;

class ScxBeamSectionWriter {
 public:
  // The model is not owned and must outlive the writer.
  explicit ScxBeamSectionWriter(FeModel& model) : model_(model) {}

  // First resolves the sections of every beam and duct collector (which adds
  // the derived sections of tapered beams to the model's section manager), then
  // returns the list; sections of unknown shape are left out.
  Brenn::XmlElement WriteBeamCrossSections();

  // A dimension of the section: 0 (with a warning in the host log) when the
  // section lacks it; 0 when it holds no value and the mark when it holds the
  // mark, each named (ScxUnheld).
  static double GetSectionDouble(const SectionIterator& section, const std::string& name);

 private:
  void ResolveBeamSections();

  FeModel& model_;
};

}  // namespace BrennVorn
