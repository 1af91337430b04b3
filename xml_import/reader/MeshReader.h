// The mesh of a solution file: the element sets ("ElementList") with the
// collectors they open, their elements, the nodes ("NodeList") and the data
// associated with shell elements (thicknesses and material orientations).
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "xml_import/reader/CoordSystems.h"
#include "xml_import/reader/PropertyStore.h"
#include "xml_import/reader/ReadContext.h"
#include "xml_import/reader/ReferenceResolver.h"

namespace BrennVorn {
namespace xmlimport {

class MeshReader : private ReaderPart {
 public:
  using AttributeMap = std::map<std::string, std::string>;

  MeshReader(ReadContext& context, PropertyStore& properties, ReferenceResolver& resolver,
             CoordSystems& coordSystems)
      : ReaderPart(context),
        properties_(properties),
        resolver_(resolver),
        coordSystems_(coordSystems) {}

  // Starts a document: no set open, no node read.
  void Start();

  void OnElementSetStart(const Brenn::CXMLData& data);
  void OnElementSetEnd();
  // Closes the open element set without handing anything to the model.
  void DropOpenSet();
  void ReadElementSet(const std::string& elementType, const AttributeMap& attributes);
  void CreateElement(const std::string& text);
  void OnNode(const std::string& text);
  // After the document: gives back a reservation of the node table that the
  // nodes did not fill to half.
  void TrimNodes();
  void ReadThickness3(const std::string& text);
  void ReadThickness4(const std::string& text);
  void ReadOrientationVector(const std::string& text);
  void ReadOrientationAngle(const std::string& text);
  // After the document: names the numbers after the node ids of kept elements,
  // and counts those elements in the model's left-out records.
  void ReportExtraNumbers(const std::string& file);

 private:
  // Before the first node: reserves the node table for the range of node ids the
  // elements name, when that range is no wider than their references (numbering
  // about dense).
  void ReserveNodes();
  // Element sets. CreateSetCoordSystem adds the set's coordinate system and returns
  // the id of the first set system equal to it (its own when none is), or -1.
  int CreateSetCoordSystem(const AttributeMap& attributes);
  void SetMaterialOrientation(int coordSysId, const AttributeMap& attributes, PropertyBag& bag);
  void OpenCollector(int type, const PropertyBag& properties, const PropertyBag& properties2,
                     int foreSection, int aftSection);
  void CreateLumpCollector(const AttributeMap& attributes);
  void CreateBeamCollector(const AttributeMap& attributes);
  void CreateDuctCollector(const AttributeMap& attributes);
  void CreateThinShellCollector(int type, const AttributeMap& attributes, int coordSysId);
  void CreateNullShellCollector(int type, const AttributeMap& attributes);
  void CreateSolidCollector(int type, const AttributeMap& attributes, int coordSysId);
  void CreateAxisymmetricCollector(int type, const AttributeMap& attributes, int coordSysId);
  void ReadThickness(const std::string& text, int count);
  // Names each reference the set's kind needs and the set does not give; in a
  // document that takes the mesh alone, a set that gives none needs none.
  void CheckSetNeeds(const std::string& elementType, const AttributeMap& attributes,
                     bool meshAlone);

  PropertyStore& properties_;
  ReferenceResolver& resolver_;
  CoordSystems& coordSystems_;
  std::unique_ptr<ElementCollector> collector_;
  // The element sets of the document so far: a set is named by its place.
  int setCount_ = 0;
  // Extra numbers after the node ids of elements that were kept: how many
  // elements, how many numbers.
  std::size_t elementsWithExtra_ = 0;
  std::size_t extraNumbers_ = 0;
  // Origin, x and y directions and type of the element sets' coordinate systems ->
  // the first set system having them.
  std::map<std::array<double, 10>, int> setCoordSystems_;
  // The elements of the open set: ids, and their node lists one after another.
  std::vector<int> setElementIds_;
  std::vector<int> setNodeIds_;
  // The node ids the document's elements name so far: the smallest, the largest
  // and how many references; the node table is reserved from them when the first
  // node is read (ReserveNodes).
  int nodeRefMin_ = 0;
  int nodeRefMax_ = 0;
  std::size_t nodeRefs_ = 0;
  // The node count the table was reserved for (0 when nothing was reserved), and
  // whether the document's first node has been read.
  std::size_t nodesReserved_ = 0;
  bool nodesSeen_ = false;
  // The element being added to a collector of the reader's own.
  ElementEntry elementScratch_{0, {}};
};

}  // namespace xmlimport
}  // namespace BrennVorn
