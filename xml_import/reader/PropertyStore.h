// The properties of a solution file's objects: the values collected from the
// "Property" elements (and the elements filed as properties) into the pending
// properties of the read context, their store as typed host properties with
// their unit kinds, and the tables they become.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "foundation/geometry/Transform3x4.h"
#include "xml_import/reader/ReadContext.h"
#include "xml_import/reader/ReferenceResolver.h"
#include "xml_import/reader/UnitTable.h"

namespace BrennVorn {
namespace xmlimport {

class PropertyStore : public ValueCodes, private ReaderPart {
 public:
  PropertyStore(ReadContext& context, UnitTable& units, ReferenceResolver& resolver)
      : ReaderPart(context), units_(units), resolver_(resolver) {}

  // The end of a "Property" element: its value filed by its type.
  void OnProperty(const Brenn::CXMLData& data);
  // Pending properties and sub-values (the collection step of the reader).
  void AddSubValue(const std::string& name, const std::string& value);
  void AddPendingValue(const std::string& name, const std::string& value);
  void AddConstantProperty(const std::string& name);
  void AddArrayProperty(const std::string& name);
  void AddTableProperty(const std::string& name, const std::vector<std::string>& axisNames);
  const std::map<std::string, PendingProperty>& Pending() const { return pending_; }

  // The host property that an object's `Description` element fills; the element's
  // text waits among the pending properties under this name until the object's
  // builder stores it (StoreDescription).
  static constexpr const char* kDescription = "description";
  void StoreDescription(PropertyBag& bag);

  // Stores the pending entry under name in bag by the type code, then erases the
  // entry of that name from the pending properties, whether it was stored or not.
  void SetTypedProperty(PropertyBag& bag, const std::string& name, int code,
                        const PendingProperty& entry, int unitKind, int tableFlag);
  // An integer property (or a list) that names modeling objects gives the
  // resolver its references, to be checked and followed as every reference is.
  void NoteIntegerReferences(const std::string& name, const std::vector<int>& ids, int line);
  // The store of SetTypedProperty, leaving the pending properties as they are.
  void StoreTyped(PropertyBag& bag, const std::string& name, int code, const PendingProperty& entry,
                  int unitKind, int tableFlag);
  // Stores the pending entry of name under storedName when it is pending, and erases
  // the entry.
  void StorePending(PropertyBag& bag, const std::string& name, const std::string& storedName,
                    int code, int unitKind, int tableFlag);
  // Builds a table record of the model from a table entry; its id, or -1 when the
  // model has no table id left (logged).
  int CreatePropertyTable(const std::string& name, int code, const PendingProperty& entry,
                          int unitKind, int tableFlag);
  // The id for a new table of the model; -1 when none is left.
  int NextTableId() const;
  // Names the rows of a table over one variable that stand out of ascending
  // order, and a value of it given in several rows.
  void NameRowOrder(const TableRecord& table, const std::string& name,
                    const PendingProperty& entry);
  // Stores the point of a constant entry, mapped by the transform (R*p + T), as a
  // point array under name; the entry stays pending.
  void SetTransformedPoint(PropertyBag& bag, const std::string& name, const PendingProperty& entry,
                           const Brenn::Transform3x4& transform);
  // Whether a numeric value's text holds numbers only (an empty constant passes);
  // otherwise the value is left out: logged with the property, the object and the
  // line, and counted.
  bool CheckNumbers(const std::string& name, const PendingProperty& entry, bool integers);

  // Thickness tables ("ThicknessTableList"), filed by the file's uid.
  void OnThicknessTable(const Brenn::CXMLData& data);
  void CreateThicknessTable(int uid);

 private:
  void BuildThicknessTable(int uid, const PendingProperty& entry);
  // Whether the "Property" element's sub-elements fit its type; otherwise the
  // property is named and left out (its sub-values dropped).
  bool CheckPropertyShape(const Brenn::CXMLParent& element, const std::string& name);
  // Files entry under name in the pending properties; a name already pending
  // keeps its first entry, and the second one is named and left out.
  void FilePending(const std::string& name, PendingProperty entry);

  UnitTable& units_;
  ReferenceResolver& resolver_;
};

}  // namespace xmlimport
}  // namespace BrennVorn
