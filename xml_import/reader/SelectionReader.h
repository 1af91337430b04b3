// The selections of a solution file's objects: the target sets each object
// element selects (by step), the regions made from them, the values per
// location of a spatially distributed object ("SelectionData"), and, once the
// document is read, the check of every selection against the mesh.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "foundation/jexutl/CJEXSelection.h"
#include "xml_import/reader/PropertyStore.h"
#include "xml_import/reader/ReadContext.h"

namespace BrennVorn {
namespace xmlimport {

class SelectionReader : private ReaderPart {
 public:
  SelectionReader(ReadContext& context, PropertyStore& properties)
      : ReaderPart(context), properties_(properties) {}

  // An object that received selections, or a region made from a selection
  // (set null), to be checked against the mesh once the document is read.
  struct SelectionOwner {
    EntitySet* set;  // null for a region
    int id;
    int line;
    std::string name;
  };

  // Starts a document: no selections to check.
  void Start() {
    selectionOwners_.clear();
    ClearSelections();
  }

  // A "Selection" of the object element being read.
  void OnSelection(const Brenn::CXMLData& data);
  // Selections of the object element being read: step i lands in entry i-1.
  void AddSelection(int step);
  // Appends every collected selection to object (when given), then drops them.
  void ApplySelections(HostEntity* object);
  void ClearSelections() {
    selections_.clear();
    spatialData_.clear();
  }
  const std::vector<Brenn::CJEXSelection>& Selections() const { return selections_; }
  // A new region of the model holding the selection; its id, or -1 when the model
  // has no region id left (logged).
  int CreateRegion(const Brenn::CJEXSelection& selection);
  void AddOwner(const SelectionOwner& owner) { selectionOwners_.push_back(owner); }

  // A "SelectionData": the locations of the object's target sets, each with its
  // value of the distributed property, kept until the object is built.
  void OnSelectionData(const Brenn::CXMLData& data);
  // Gives the object built under the host keyword the values of its
  // "SelectionData" elements: a spatial distribution of the property they
  // belong to, held by a table keyed by location. Each one that cannot be held
  // is named and counted. unitKinds gives the file's unit kind of each property
  // the object reads with one (Brenn::UnitSelector).
  void ApplySpatialData(HostEntity& object, const std::string& keyword,
                        const std::map<std::string, int>& unitKinds);
  // Whether "SelectionData" elements wait for the object being built.
  bool HasSpatialData() const { return !spatialData_.empty(); }

  // Takes out of the objects' selections (and the regions made from them) every
  // element, node, face and edge the document's mesh does not have, each named
  // and counted; then forgets the owners.
  void CheckSelections();
  void ForgetOwners() { selectionOwners_.clear(); }

 private:
  PropertyStore& properties_;
  // The objects that received selections, and the regions made from
  // selections, to be checked against the mesh once the document is read.
  std::vector<SelectionOwner> selectionOwners_;
  std::vector<Brenn::CJEXSelection> selections_;
  // One location of a "SelectionData": its kind (0 node, 1 element, 2 face, 3
  // edge), id, face or edge number (from 0; 0 for nodes and elements) and value.
  struct SpatialValue {
    int kind;
    int id;
    int sub;
    double value;
  };
  struct SpatialData {
    int step;
    int line;
    std::vector<SpatialValue> values;
    // The object's single numbers as the file writes them, before any unit
    // factor: the scale its values per location may be taken over.
    std::map<std::string, double> written;
  };
  std::vector<SpatialData> spatialData_;
};

}  // namespace xmlimport
}  // namespace BrennVorn
