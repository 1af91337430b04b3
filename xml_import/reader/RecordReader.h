// The records of a solution file that objects and element sets name by id:
// materials, physical properties, optical and advanced optical properties and
// beam cross sections, each built when its element ends.
#pragma once

#include <string>

#include "xml_import/reader/PropertyStore.h"
#include "xml_import/reader/ReadContext.h"
#include "xml_import/reader/SolutionReader.h"

namespace BrennVorn {
namespace xmlimport {

class RecordReader : public ValueCodes, private ReaderPart {
 public:
  RecordReader(ReadContext& context, PropertyStore& properties, const SolutionReader& header)
      : ReaderPart(context), properties_(properties), header_(header) {}

  void CreateMaterial(int id, const std::string& name, const std::string& type);
  void CreatePhysicalProperty(int id, const std::string& name, const std::string& type);
  void CreateOpticalProperty(int id, const std::string& name, const std::string& type);
  void CreateAdvancedOpticalProperty(int id, const std::string& name, const std::string& type);
  void CreateBeamSection(int id, const std::string& name, const std::string& type);

 private:
  void SetMaterialProperty(PropertyBag& bag, const std::string& storedName, int code,
                           const PendingProperty& entry, int unitKind);
  void CreateLegacyOpticalProperty(int id, const std::string& name);

  PropertyStore& properties_;
  const SolutionReader& header_;
};

}  // namespace xmlimport

// Removes every tab, line feed, carriage return, ":" and ";" from text.
void StripSeparators(std::string& text);

}  // namespace BrennVorn
