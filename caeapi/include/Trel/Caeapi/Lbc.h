// Loads and boundary conditions, their distributions and target sets.
#pragma once

#include "Trel/Caeapi/Fwd.h"
#include "Trel/Caeapi/Ptr.h"
#include "Trel/Caeapi/Records.h"

namespace Trel {
namespace Caeapi {

// A load, constraint or simulation object.
class ILbc {
 public:
  virtual ~ILbc() = default;
  ILbc(const ILbc&) = delete;
  ILbc& operator=(const ILbc&) = delete;

  virtual const char* Name() const = 0;
  virtual const char* NeutralName() const = 0;
  virtual const char* CardName() const = 0;
  virtual const char* TypeName() const = 0;
  // The [3] in the parameter is only a pointer to the compiler, so the caller must supply room for
  // three doubles.
  virtual void GetLocation(double xyz[3]) const = 0;
  virtual CPtr<IPropertyTable> PropertyTable() const = 0;
  virtual CPtr<ITargetSet> TargetSet(int i) const = 0;
  virtual bool IsFullyMeshed() const = 0;
  virtual bool AreTargetSetsFullyMeshed() const = 0;
  virtual CPtr<IDistributedLbc> Distribution() const = 0;
  // Property changes need this non-const call; PropertyTable hands out a read view only.
  virtual Ptr<IPropertyTable> PropertyTableForWrite() = 0;
  virtual Ptr<ITargetSet> TargetSetForWrite(int i) = 0;

 protected:
  ILbc() = default;
};

// Values of an LBC by location.
class IDistributedLbc {
 public:
  virtual ~IDistributedLbc() = default;
  IDistributedLbc(const IDistributedLbc&) = delete;
  IDistributedLbc& operator=(const IDistributedLbc&) = delete;

  // Properties are named here on the distribution, while ILbcLocation::Value and Table take an
  // int, so a caller looking for a name searches PropertyName first.
  virtual int NumProperties() const = 0;
  virtual const char* PropertyName(int i) const = 0;
  virtual int NumLocations() const = 0;
  virtual CPtr<ILbcLocation> Location(int i) const = 0;
  virtual CPtr<ILbcLocation> LocationOfType(int i, int typeCode) const = 0;
  // The location type codes are answered by the distribution at run time, so callers ask for them
  // here and need not hard-code them.
  virtual int NodeLocationType() const = 0;
  virtual int ElementLocationType() const = 0;
  virtual int FaceLocationType() const = 0;

 protected:
  IDistributedLbc() = default;
};

// One location of a distributed LBC; coordinates in host units.
class ILbcLocation {
 public:
  virtual ~ILbcLocation() = default;
  ILbcLocation(const ILbcLocation&) = delete;
  ILbcLocation& operator=(const ILbcLocation&) = delete;

  // 0 to 3.
  virtual int Type() const = 0;
  virtual int Id() const = 0;
  virtual int SubId() const = 0;
  // Value answers a plain number and Table a handle to rows of values; both are asked with a
  // property index.
  virtual double Value(int property) const = 0;
  virtual CPtr<ITable> Table(int property) const = 0;
  virtual void GetCoordinates(double xyz[3]) const = 0;
  virtual void GetDirection(double direction[3]) const = 0;
  virtual CPtr<ICsys> Csys() const = 0;
  virtual int TargetSetIndex() const = 0;
  virtual int AuxIndex() const = 0;

 protected:
  ILbcLocation() = default;
};

// What an LBC or region applies to. Get* fill as many entries as the matching
// Num* answers; Assign* answer 1.
class ITargetSet {
 public:
  virtual ~ITargetSet() = default;
  ITargetSet(const ITargetSet&) = delete;
  ITargetSet& operator=(const ITargetSet&) = delete;

  // Host kinds 1 to 10.
  virtual int KindCode() const = 0;
  virtual int NumNodes() const = 0;
  virtual void GetNodes(int* ids) const = 0;
  virtual int NumElements() const = 0;
  virtual void GetElements(int* ids) const = 0;
  // Sizes both arrays of GetFaces, which run in parallel. With a count of 2, elements {40, 41} and
  // faces {1, 3} mean face 1 of element 40 and face 3 of element 41.
  virtual int NumFaces() const = 0;
  virtual void GetFaces(int* elements, int* faces) const = 0;
  virtual int NumEdges() const = 0;
  virtual void GetEdges(int* elements, int* edges) const = 0;
  // Members can be read but have no matching Assign* call in this interface.
  virtual int NumMembers() const = 0;
  virtual void GetMembers(int* ids) const = 0;
  virtual int AssignNodes(int n, const int* ids) = 0;
  virtual int AssignElements(int n, const int* ids) = 0;
  // n counts element and face pairs, not ints in total: n = 2 reads two entries from each array.
  virtual int AssignFaces(int n, const int* elements, const int* faces) = 0;
  virtual int AssignEdges(int n, const int* elements, const int* edges) = 0;
  // Takes no ids, because the target is the part as a whole.
  virtual int AssignPart() = 0;

 protected:
  ITargetSet() = default;
};

}  // namespace Caeapi
}  // namespace Trel
