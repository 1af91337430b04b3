// The element associated data (EAD) of the whole model: per element id, one
// record in the host's own 216-byte layout (Trel::Caeapi::EADRecord), converted to
// and from an attribute set whose names are the seventeen EAD names.
//
// Records enter from the host load (AddRecord) or from imports (SetEAD); an
// element that already has a record keeps it on both paths, so replacing a record
// takes SetEAD with an empty set first. Reads by name go through a one-element
// cache: writers ask several names of the same element in a row, and each record
// is converted once per element (the reads are const; the cache is not part of
// the manager's observable state).
//
// Units: values held in records are in the units of the converter's source system
// when they came from an attribute set (or in its target system when they came
// from the host); the first conversion fixes the direction, and a conversion the
// other way runs between the two systems swapped, so the two directions stay
// inverse to each other. -777777 ("not set") is never converted.
#pragma once

#include <memory>
#include <vector>

#include "Trel/Caeapi/Records.h"
#include "brenn_api/access/attributes/AttAccess.h"
#include "brenn_api/access/attributes/Attributes.h"

namespace BrennVorn {

class CsysManager;

class EADManager : public AttAccessNth {
 public:
  EADManager();
  virtual ~EADManager();
  EADManager(const EADManager&) = delete;
  EADManager& operator=(const EADManager&) = delete;

  // The EAD names, in table order.
  static const std::vector<const char*>& EADNames();
  // True when name equals one of the seventeen EAD names exactly.
  static bool IsEADName(const char* name);

  int Size() const;
  bool HasEAD(int elementId) const;
  // False when the element has no record; else the record is copied out.
  bool GetRecord(int elementId, Trel::Caeapi::EADRecord& record) const;
  // Inserts a copy; an element that has a record keeps it.
  void AddRecord(int elementId, const Trel::Caeapi::EADRecord& record);
  // A non-empty set is converted into a record and inserted (an existing record
  // stays); an empty set removes the element's record. Inconsistent values (both
  // spring stiffnesses, too few values of a vector) fail the invariant check and
  // insert nothing.
  void SetEAD(int elementId, const Attributes& attributes);
  void Remove(int elementId);
  // False when the element has no record; else attributes receive its values.
  bool GetEAD(int elementId, Attributes& attributes) const;
  // False for a name that is not an EAD name or an element without record.
  bool PropExists(const char* name, int elementId) const;

  // The named value of the element's data. Throws BrennVorn::Exception "Invalid
  // EAD name" for another name, "Element does not refer to any associated data."
  // for an element without record, and the attribute set's own error for a name
  // the element's data lacks.
  int GetI(const char* name, int elementId) const;
  bool GetB(const char* name, int elementId) const;
  double GetD(const char* name, int elementId) const;
  std::vector<double> GetV(const char* name, int elementId) const;

  // Translates the coordinate system references of every record, in ascending
  // element id: the material orientation CS when its bit is set, otherwise the
  // element orientation CS when its bit is set. Mode 1: host label -> the
  // manager's id (registering the system when it has no id yet); any other mode:
  // id -> host label. The coordinate system manager's errors pass through; records
  // translated before the error stay translated.
  void RemapCsys(CsysManager& csysManager, int mode);

 private:
  struct Impl;
  // The element's attributes, through the one-element cache; null when it has no
  // record.
  const Attributes* Lookup(int elementId) const;
  const Attributes& Require(const char* name, int elementId) const;

  std::unique_ptr<Impl> pimpl_;
};

}  // namespace BrennVorn
