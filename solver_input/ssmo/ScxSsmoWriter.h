// The writer base of the modeling-object and optical lists of the solver input
// file: it turns one property of the modeling object an SsmoIterator stands on
// into XML (a typed `Property` element, the `Description` value element, a
// reference to another modeling object, the axes of a coordinate system).
//
// Value forms by type code are those of the solution's property writer
// (ScxProperty::WriteTypedPropertyValue); here they are read from the modeling
// object. A property the object lacks is never an error: one warning line goes to
// the host log and nothing is written. A property of another type than its code
// asks raises the typed getter's exception, which is not caught (it ends the
// file); only WriteCsysAxes drops its failures.
#pragma once

#include <string>

#include "brenn_api/managers/ssmo/SsmoIterator.h"
#include "foundation/xml/XmlElement.h"
#include "solver_input/core/ScxWriter.h"

namespace BrennVorn {

class FeModel;

template <>
class ScxWriter<SsmoIterator> {
 public:
  // The model is not owned and must outlive the writer.
  explicit ScxWriter(FeModel& model) : model_(&model) {}
  virtual ~ScxWriter() = default;
  ScxWriter(const ScxWriter&) = default;
  ScxWriter& operator=(const ScxWriter&) = default;

  // Appends a `Property` named name (unescaped) with the value of key, or logs
  // "Vorn Thermal/Flow exporter: Warning, property <key> not found".
  void WriteProperty(Brenn::XmlElement& parent, const std::string& key, const std::string& name,
                     const SsmoIterator& it, int typeCode, int unitCode) const;
  // Adds the type attribute (arrays, tables) and the values of key to property.
  // A type code outside the known ones adds nothing.
  void WritePropertyValue(Brenn::XmlElement& property, const std::string& key,
                          const SsmoIterator& it, int typeCode, int unitCode) const;
  // Adds the value element `Description` from the list of strings of key: empty
  // for no entry, the escaped entry for one, every escaped entry followed by a
  // line feed for more. Logs the not-found warning when key is missing.
  void WriteDescription(Brenn::XmlElement& parent, const std::string& key,
                        const SsmoIterator& it) const;
  // True when the object has key; otherwise logs the not-found warning.
  bool HasProperty(const std::string& key, const SsmoIterator& it) const;
  // A `Property` named key holding the id of the modeling object key names, with
  // the `type` attribute set to that object's type name when the id is above 0.
  void WriteModelingObjectReference(Brenn::XmlElement& parent, const std::string& key,
                                    const SsmoIterator& it) const;
  // A `Property` named name holding the x and y axis vectors of the coordinate
  // system key names. An unknown coordinate system or a property of another type
  // writes nothing and reports nothing.
  void WriteCsysAxes(Brenn::XmlElement& parent, const std::string& key, const std::string& name,
                     const SsmoIterator& it) const;
  // The double of key; 0 when it is not set, which is named (UnheldValues.h).
  double GetDoubleOrZero(const std::string& key, const SsmoIterator& it) const;
  // The object as the log names it: its type name and its name.
  static std::string ObjectText(const SsmoIterator& it);

 protected:
  FeModel& Model() const { return *model_; }
  // The item element `itemName` of the object it stands on: `uid`, the escaped
  // `uname` and its `Description` (key "description").
  Brenn::XmlElement NewItem(const std::string& itemName, const SsmoIterator& it) const;
  // Appends a `Property` named name holding the one value element.
  static void AppendProperty(Brenn::XmlElement& parent, const std::string& name,
                             const Brenn::XmlValueElement& value);

 private:
  FeModel* model_;
};

}  // namespace BrennVorn
