// Groups, regions and DOF sets.
#pragma once

#include "Trel/Caeapi/Fwd.h"
#include "Trel/Caeapi/Ptr.h"
#include "Trel/Caeapi/Records.h"

namespace Trel {
namespace Caeapi {

// Groups are looked up through CPtr read handles, while CreateGroup answers a Ptr. IGroup has no
// setters, so the node and element ids have to be complete when CreateGroup is called.
class IGroupManager {
 public:
  virtual ~IGroupManager() = default;
  // Declaring the copy constructor, even as deleted, suppresses the implicit default constructor,
  // which is why derived classes need the protected one declared below.
  IGroupManager(const IGroupManager&) = delete;
  IGroupManager& operator=(const IGroupManager&) = delete;

  virtual int NumGroups() const = 0;
  virtual int StartNumber() const = 0;
  virtual CPtr<IGroup> Group(int i) const = 0;
  virtual CPtr<IGroup> GroupFor(CPtr<IGroup> group) const = 0;
  // Null = refused.
  virtual Ptr<IGroup> CreateGroup(const char* name, int nNodes, const int* nodeIds, int nElements,
                                  const int* elementIds) = 0;

 protected:
  IGroupManager() = default;
};

// A group of nodes and elements; lists 0 and 1.
class IGroup {
 public:
  virtual ~IGroup() = default;
  IGroup(const IGroup&) = delete;
  IGroup& operator=(const IGroup&) = delete;

  virtual int Label() const = 0;
  virtual const char* Name() const = 0;
  virtual int Id() const = 0;
  virtual int TypeCode() const = 0;
  // Call this before GetNodes with the same list: GetNodes takes no capacity, so the buffer must
  // already be large enough. If NumNodes(1) answers 12, GetNodes(1, ids) writes 12 ints.
  virtual int NumNodes(int list) const = 0;
  // Fills NumNodes(list) ids.
  virtual void GetNodes(int list, int* ids) const = 0;
  virtual int NumElements(int list) const = 0;
  // Fills NumElements(list) ids.
  virtual void GetElements(int list, int* ids) const = 0;
  virtual bool IsSame(const IGroup& other) const = 0;

 protected:
  IGroup() = default;
};

// CreateRegion takes only a type and a name; the id, properties and targets are set afterwards
// through the returned Ptr.
class IRegionManager {
 public:
  virtual ~IRegionManager() = default;
  IRegionManager(const IRegionManager&) = delete;
  IRegionManager& operator=(const IRegionManager&) = delete;

  virtual int NumRegions() const = 0;
  virtual CPtr<IRegion> Region(int i) const = 0;
  virtual Ptr<IRegion> CreateRegion(const char* typeName, const char* name) = 0;

 protected:
  IRegionManager() = default;
};

class IRegion {
 public:
  virtual ~IRegion() = default;
  IRegion(const IRegion&) = delete;
  IRegion& operator=(const IRegion&) = delete;

  virtual int Label() const = 0;
  virtual const char* Name() const = 0;
  virtual int Id() const = 0;
  virtual const char* TypeName() const = 0;
  virtual CPtr<IPropertyTable> PropertyTable() const = 0;
  // IRegion offers no count of target sets, so the caller has to know which i is valid.
  virtual CPtr<ITargetSet> TargetSet(int i) const = 0;
  virtual void SetId(int id) = 0;
  virtual Ptr<IPropertyTable> PropertyTableForWrite() = 0;
  // ITargetSet's Assign* calls are non-const, so they go through this handle and not through the
  // read view from TargetSet.
  virtual Ptr<ITargetSet> TargetSetForWrite(int i) = 0;

 protected:
  IRegion() = default;
};

// A set is created with a name alone; its nodes follow through IDOFSet::SetNodes.
class IDOFSetManager {
 public:
  virtual ~IDOFSetManager() = default;
  IDOFSetManager(const IDOFSetManager&) = delete;
  IDOFSetManager& operator=(const IDOFSetManager&) = delete;

  virtual int NumDofSets() const = 0;
  virtual CPtr<IDOFSet> DofSet(int i) const = 0;
  virtual Ptr<IDOFSet> CreateDofSet(const char* name) = 0;

 protected:
  IDOFSetManager() = default;
};

// Nodes with degree-of-freedom masks.
class IDOFSet {
 public:
  virtual ~IDOFSet() = default;
  IDOFSet(const IDOFSet&) = delete;
  IDOFSet& operator=(const IDOFSet&) = delete;

  // The host part of the uid.
  virtual int Label() const = 0;
  virtual int Id() const = 0;
  virtual const char* Name() const = 0;
  virtual int NumNodes() const = 0;
  // Answers the number of nodes delivered, at most n.
  virtual int GetNodes(int n, int* ids, int* masks) const = 0;
  virtual bool IsSame(const IDOFSet& other) const = 0;
  // The arrays run in parallel, n entries each: with ids {10, 11} and masks {3, 5}, node 10 gets
  // mask 3 and node 11 gets mask 5.
  virtual void SetNodes(int n, const int* ids, const int* masks) = 0;

 protected:
  IDOFSet() = default;
};

}  // namespace Caeapi
}  // namespace Trel
