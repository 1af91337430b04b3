// The radiation primitives of a solution file ("Primitive"): each one's
// geometry, placed by its transform, and its surfaces.
#pragma once

#include <string>

#include "xml_import/reader/CoordSystems.h"
#include "xml_import/reader/PropertyStore.h"
#include "xml_import/reader/ReadContext.h"
#include "xml_import/reader/ReferenceResolver.h"

namespace BrennVorn {
namespace xmlimport {

class PrimitiveReader : public ValueCodes, private ReaderPart {
 public:
  PrimitiveReader(ReadContext& context, PropertyStore& properties, ReferenceResolver& resolver,
                  CoordSystems& coordSystems)
      : ReaderPart(context),
        properties_(properties),
        resolver_(resolver),
        coordSystems_(coordSystems) {}

  void OnPrimitive(const Brenn::CXMLData& data);
  // Builds the radiation primitive of a "Primitive" element; its id is the next
  // free one, its type from the type text (an unknown type is logged and dropped).
  void CreatePrimitive(const std::string& uname, const std::string& type);

 private:
  PropertyStore& properties_;
  ReferenceResolver& resolver_;
  CoordSystems& coordSystems_;
};

}  // namespace xmlimport
}  // namespace BrennVorn
