// The modeling-object lists of the solver input file: one list element per kind
// of modeling object (controllers, thermostats, layers, orbits, fluids, advanced
// parameters, ...), each holding one item per modeling object of that kind.
//
// Which kinds are written, and whether in their basic or advanced form, depends on
// the solver and solution codes of the exported solution; a pair outside the
// selection table (the mapping solutions among them) writes no list; each
// object of a kind whose list is not written is named in the host log. Items are
// selected by exact (case-sensitive) equality of the object's type name. A list is
// written even when it holds no item.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "brenn_api/managers/ssmo/SsmoIterator.h"
#include "foundation/xml/XmlElement.h"
#include "solver_input/ssmo/ScxSsmoWriter.h"

namespace BrennVorn {

class FeModel;

namespace ScxSsmo {
struct ModelingObjectKind;
struct PropertySpec;
}  // namespace ScxSsmo

class ScxModelingObjectWriter : public ScxWriter<SsmoIterator> {
 public:
  // The model is not owned and must outlive the writer.
  explicit ScxModelingObjectWriter(FeModel& model) : ScxWriter<SsmoIterator>(model) {}

  // The list elements of the pair, in the fixed order of the kinds; empty when
  // the pair selects no kind.
  std::vector<Brenn::XmlElement> Write(int solverCode, int solutionCode) const;

 private:
  Brenn::XmlElement WriteList(const ScxSsmo::ModelingObjectKind& kind, bool advanced) const;
  // Names each object of a kind whose list the solution's file has no place for.
  void NameUnwritten(const ScxSsmo::ModelingObjectKind& kind) const;
  void WriteContent(Brenn::XmlElement& item, const ScxSsmo::ModelingObjectKind& kind,
                    const SsmoIterator& it, bool advanced) const;
  // The properties of a run of the kinds' tables, in order.
  template <std::size_t N>
  void WriteProperties(Brenn::XmlElement& item, const SsmoIterator& it,
                       const ScxSsmo::PropertySpec (&specs)[N]) const;
  void WriteSpec(Brenn::XmlElement& item, const SsmoIterator& it,
                 const ScxSsmo::PropertySpec& spec) const;

  // The kinds whose content has rules.
  void WriteAdvancedParameter(Brenn::XmlElement& item, const SsmoIterator& it, bool advanced) const;
  void WriteArticulationJoint(Brenn::XmlElement& item, const SsmoIterator& it, bool advanced) const;
  void WriteExternalCondition(Brenn::XmlElement& item, const SsmoIterator& it, bool advanced) const;
  void WriteLayer(Brenn::XmlElement& item, const SsmoIterator& it) const;
  // A viscosity: the double in the host's pressure units, scaled to the solver's
  // pressure-for-viscosity unit and converted from the source to the target
  // unit system; no unit factor.
  void WriteViscosity(Brenn::XmlElement& item, const std::string& key,
                      const SsmoIterator& it) const;
};

// The properties the writer reads of each modeling-object type whose content is
// a fixed list: the type name and the property names, in table order.
std::vector<std::pair<std::string, std::vector<std::string>>> FixedModelingObjectProperties();

}  // namespace BrennVorn
