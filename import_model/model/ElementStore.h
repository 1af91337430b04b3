// The elements of an import, grouped into collectors of one element type and one
// set of properties, plus the id sets that readers and senders share: skipped
// elements, elements made from axisymmetric shells and solids, and the index of all
// element ids that load selections are checked against.
#pragma once

#include <list>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/jexutl/ValueBody.h"
#include "import_model/model/PropertyBag.h"

namespace BrennVorn {

// Element type codes 1 to 21; 16 to 19 are the axisymmetric types.
enum ElementTypeCode : int {
  kLump = 1,
  kBeam = 2,
  kDuct = 3,
  kQuad4 = 4,
  kQuad8 = 5,
  kTri3 = 6,
  kTri6 = 7,
  kTet4 = 8,
  kTet10 = 9,
  kWedge6 = 10,
  kWedge15 = 11,
  kHexa8 = 12,
  kHexa20 = 13,
  kPyra5 = 14,
  kPyra13 = 15,
  kTri3Axi = 16,
  kQuad4Axi = 17,
  kTri6Axi = 18,
  kQuad8Axi = 19,
  kPyr5 = 20,
  kPyr13 = 21,
};

// The host's element type name and the family name of a code; empty for any other
// code.
std::string ElementTypeKeyword(int code);
std::string ElementFamilyName(int code);
bool IsAxisymmetricType(int code);

struct ElementEntry {
  ElementEntry(int id, const std::vector<int>& nodeIds) : id(id), nodeIds(nodeIds) {}
  ElementEntry(int id, std::vector<int>&& nodeIds) : id(id), nodeIds(std::move(nodeIds)) {}
  bool operator<(const ElementEntry& other) const { return id < other.id; }

  int id;
  std::vector<int> nodeIds;
};

class ElementCollector {
 public:
  ElementCollector(int type, const PropertyBag& properties, const std::string& name,
                   int foreSectionId, int aftSectionId);
  ElementCollector(int type, const PropertyBag& properties, const PropertyBag& properties2,
                   const std::string& name, int foreSectionId, int aftSectionId);
  ElementCollector(const ElementCollector& other);
  ElementCollector(ElementCollector&& other) noexcept;
  ElementCollector& operator=(const ElementCollector& other);
  ElementCollector& operator=(ElementCollector&& other) noexcept;
  ~ElementCollector();

  // An id already held keeps its first element.
  void AddElement(const ElementEntry& entry);
  void AddElement(ElementEntry&& entry);

  int GetType() const;
  std::string GetName() const;
  std::string TypeKeyword() const;
  std::string FamilyName() const;
  int GetForeSectionId() const;
  int GetAftSectionId() const;
  const PropertyBag& Properties() const;
  // Thickness data of thin shells; empty for the other families.
  const PropertyBag& Properties2() const;
  const std::set<ElementEntry>& Elements() const;

  // Same type, bags, name and section ids: the two hold elements that belong in one
  // collector. The elements themselves are not compared.
  bool operator==(const ElementCollector& other) const;
  bool operator!=(const ElementCollector& other) const { return !(*this == other); }
  // operator== against a collector described by its parts.
  bool SameKind(int type, const PropertyBag& properties, const PropertyBag& properties2,
                const std::string& name, int foreSectionId, int aftSectionId) const;

 private:
  struct Body;
  Brenn::ValueBody<Body> pimpl_;
};

class ElementStore {
 public:
  ElementStore();
  ElementStore(const ElementStore&) = delete;
  ElementStore& operator=(const ElementStore&) = delete;
  ~ElementStore();

  // Adds the element to the first collector equal to (type, properties, name,
  // sections), or to a new collector appended at the end. Returns 0.
  int AddElement(int type, const std::string& name, int id, const PropertyBag& properties,
                 const std::vector<int>& nodeIds, int foreSectionId, int aftSectionId);
  int AddElement(int type, int id, const PropertyBag& properties, const std::vector<int>& nodeIds,
                 int foreSectionId, int aftSectionId);
  // The same from a node list of count ids, for readers that keep their node
  // lists in flat arrays.
  int AddElement(int type, const std::string& name, int id, const PropertyBag& properties,
                 const int* nodeIds, int count, int foreSectionId, int aftSectionId);
  // Merges the collector's elements into the first equal collector, or appends a copy.
  void AddCollector(const ElementCollector& collector);

  const std::list<ElementCollector>& Collectors() const;
  int NumElements() const;
  // Some collector of an axisymmetric type holds at least one element.
  bool HasAxisymmetric() const;
  bool ContainsElement(int id) const;
  // The largest element id over the collectors and the skipped ids; 0 when none.
  int MaxElementId() const;

  void MarkSkipped(int id);
  void AddAxiShellId(int id);
  void AddAxiSolidId(int id);
  bool IsSkipped(int id) const;
  // Whether the id is in the element index (as of the last IndexElementIds).
  bool HasElement(int id) const;
  const std::set<int>& AxiShellIds() const;
  const std::set<int>& AxiSolidIds() const;

  // Rebuilds the element index from the collectors; without collectors the index
  // keeps what it had, so that it outlives RemoveCollectors.
  void IndexElementIds();
  // Drops the collectors; the id sets stay.
  void RemoveCollectors();
  // Drops the collectors and empties every id set.
  void Clear();

 private:
  // The collectors by a hash of type, name, sections and both bags, each list in
  // the order the collectors were added: equality is decided only among those of
  // one hash, so adding an element costs the same however many collectors exist.
  using CollectorList = std::list<ElementCollector>;
  static std::size_t KeyOf(int type, const std::string& name, const PropertyBag& properties,
                           const PropertyBag& properties2, int foreSectionId, int aftSectionId);
  // The first collector equal to the described one, or null.
  ElementCollector* FindEqual(int type, const std::string& name, const PropertyBag& properties,
                              const PropertyBag& properties2, int foreSectionId, int aftSectionId);
  ElementCollector* FindEqual(const ElementCollector& collector);
  ElementCollector& Append(ElementCollector collector);
  ElementCollector& CollectorFor(int type, const std::string& name, const PropertyBag& properties,
                                 int foreSectionId, int aftSectionId);

  CollectorList collectors_;
  std::unordered_map<std::size_t, std::vector<CollectorList::iterator>> byKey_;
  // The collector the last element went to: consecutive elements mostly share one.
  ElementCollector* last_ = nullptr;
  std::set<int> skipped_;
  std::set<int> axiShellIds_;
  std::set<int> axiSolidIds_;
  // Ascending, without repeats.
  std::vector<int> index_;
};

}  // namespace BrennVorn
