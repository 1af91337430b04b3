// A set of named, typed attribute records: the cache of a host object's properties
// and the values that an importer builds for the objects it creates.
//
// Records keep their insertion order. Every setter replaces the record of the same
// name (names are looked up exactly, case-sensitively) or appends a new one, so
// names stay unique as long as records enter through the setters. A setter that
// changes a record's type writes the slots of the new type and leaves the others
// as they were (see AttributeRecord).
//
// Reads by index throw BrennVorn::Exception with the read's own message for an
// index outside the set; reads by name throw with the read's own message and the
// name attached. A read returns the slot it names whatever the record's type (only
// the integer reads answer the flag for a Boolean record). References returned by
// the reads stay valid until the set changes.
#pragma once

#include <string>
#include <vector>

#include "brenn_api/access/attributes/AttAccess.h"
#include "brenn_api/access/attributes/AttributeRecord.h"

namespace BrennVorn {

class Attributes : public AttAccess {
 public:
  Attributes() = default;
  Attributes(const Attributes&) = default;
  Attributes& operator=(const Attributes&) = default;
  // A moved set keeps the room its records grew into: a set that is kept long
  // gives that back with ShrinkToFit.
  Attributes(Attributes&&) = default;
  Attributes& operator=(Attributes&&) = default;
  ~Attributes() = default;

  int Size() const { return static_cast<int>(records_.size()); }
  void Clear() { records_.clear(); }
  // Room for count records in all, so that a set filled with a known number of
  // records grows once.
  void Reserve(int count) { records_.reserve(static_cast<std::size_t>(count)); }
  // Gives back the room beyond the records the set holds.
  void ShrinkToFit() { records_.shrink_to_fit(); }
  // Removes the record at index; an index outside the set is ignored.
  void Erase(int index);

  // The index of the first record of exactly that name, -1 when none (also for a
  // null name).
  int IndexOf(const char* name) const;
  bool Has(const char* name) const { return IndexOf(name) >= 0; }
  bool PropExists(const char* name) const { return Has(name); }

  // Overwrites every slot of the record of the same name, or appends a copy.
  void Set(const AttributeRecord& record);

  // Typed setters (see the Assign operations of AttributeRecord). A null name fails
  // the invariant check; a setter that fails its invariant check leaves the set
  // unchanged.
  void SetI(const char* name, int value);
  void SetB(const char* name, bool value);
  // ofTable: the number the host's property holds beside its table
  // (AttributeRecord::GivesTable).
  void SetD(const char* name, double value, bool ofTable = false);
  // A null text is stored as the empty text.
  void SetS(const char* name, const char* value);
  void SetMS(const char* name, const std::vector<std::string>& values);
  void SetVector(const char* name, const std::vector<double>& values, int kind);
  void SetVector(const char* name, int count, const double* values, int kind);
  void SetVectorByPoints(const char* name, const std::vector<double>& first,
                         const std::vector<double>& second);
  void SetVectorField(const char* name, const std::vector<double>& values,
                      const std::vector<std::string>& componentNames);
  void SetIA(const char* name, const std::vector<int>& values);
  void SetIA(const char* name, int count, const int* values);
  void SetSectionRef(const char* name, const SectionRefValue& value);
  void SetSectionOrientation(const char* name, const SectionOrientationValue& value);
  void SetSectionOffset(const char* name, const SectionOffsetValue& value);
  // The table is owned elsewhere and must outlive the set and its copies.
  void SetTable(const char* name, const Table* table);
  void SetTable(const char* name, const Table* table, const std::vector<double>& scaleFactors);
  void SetTable(const char* name, const Table* table, const std::vector<double>& scaleFactors,
                const std::vector<std::string>& componentNames);
  void SetRowColTable(const char* name, const RowColTable& value);
  void SetDateTime(const char* name, const DateTime& value);
  void SetCsysId(const char* name, int id, bool assigned);
  void SetMatId(const char* name, int id, bool inherited);
  void SetRegionUid(const char* name, const Uid& uid);
  void SetUid(const char* name, const Uid& uid) { SetRegionUid(name, uid); }
  void SetSsmoId(const char* name, int id);
  void SetSsmoArray(const char* name, const std::vector<int>& ids);
  void SetPhysPropId(const char* name, int id, bool inherited);
  void SetGroupId(const char* name, int id);
  void SetDofSetId(const char* name, int id);

  // "Unknow attribute name" for a missing name.
  void SetSpecified(const char* name, bool specified);
  // "No property with this name" for a missing name.
  bool GetSpecified(const char* name) const;

  // Reads by index.
  const AttributeRecord& operator[](int index) const;
  int Type(int index) const;
  int IntegerAt(int index) const;
  double DoubleAt(int index) const;
  const std::string& StringAt(int index) const;
  const std::vector<double>& VectorAt(int index) const;
  const std::vector<int>& IntVectorAt(int index) const;
  const DateTime& DateTimeAt(int index) const;
  const Table* TableAt(int index) const;
  // Also replaces scaleFactors by the record's factors, or empties it when the
  // record has none.
  const Table* TableAt(int index, std::vector<double>& scaleFactors) const;
  const RowColTable& RowColTableAt(int index) const;
  const SectionRefValue& SectionRefAt(int index) const;
  const SectionOrientationValue& SectionOrientationAt(int index) const;
  const SectionOffsetValue& SectionOffsetAt(int index) const;

  // Reads by name.
  int TypeOf(const char* name) const;
  int GetInteger(const char* name) const;
  double GetDouble(const char* name) const;
  const std::string& GetString(const char* name) const;
  const std::vector<double>& GetVector(const char* name) const;
  const std::vector<int>& GetIntVector(const char* name) const;
  const DateTime& GetDateTime(const char* name) const;
  const Table* GetTable(const char* name) const;
  const Table* GetTable(const char* name, std::vector<double>& scaleFactors) const;
  std::vector<double> GetScaleFactors(const char* name) const;
  const RowColTable& GetRowColTable(const char* name) const;
  const SectionRefValue& GetSectionRef(const char* name) const;
  const SectionOrientationValue& GetSectionOrientation(const char* name) const;
  const SectionOffsetValue& GetSectionOffset(const char* name) const;
  std::vector<std::string> GetMS(const char* name) const;

  // The common question vocabulary, as thin forms of the reads by name.
  bool GetB(const char* name) const { return GetInteger(name) != 0; }
  int GetI(const char* name) const { return GetInteger(name); }
  int GetCS(const char* name) const { return GetInteger(name); }
  double GetD(const char* name) const { return GetDouble(name); }
  std::string GetS(const char* name) const { return GetString(name); }
  std::vector<double> GetV(const char* name) const { return GetVector(name); }
  void GetV(const char* name, std::vector<double>& values) const { values = GetVector(name); }
  std::vector<double> GetA(const char* name) const { return GetVector(name); }
  std::vector<double> GetDA(const char* name) const { return GetVector(name); }
  std::vector<int> GetIA(const char* name) const { return GetIntVector(name); }

  // The value of the named component of the first Vector Field record that lists
  // it; "Invalid attribute name for vector field double" when none does.
  double VectorFieldComponent(const char* component) const;
  double GetVectorFieldComponent(const char* component) const {
    return VectorFieldComponent(component);
  }
  // The scale factor of the named component of the first Table record with scale
  // factors and component names that lists it; 1.0 when none does.
  double ComponentScale(const char* component) const;
  double TableScaleFactor(const char* component) const { return ComponentScale(component); }

  // Same number of records, and every record equal to the other set's record of the
  // same name; the order of the records does not matter.
  bool operator==(const Attributes& other) const;
  bool operator!=(const Attributes& other) const { return !(*this == other); }
  // The same records in the same order, each identical slot for slot (see
  // AttributeRecord::Identical): either set may stand for the other.
  bool Identical(const Attributes& other) const;
  // Fewer records first; with equal counts the first position whose records are
  // ordered decides.
  bool operator<(const Attributes& other) const;
  // As operator==, ignoring the records whose names are listed (they still count
  // towards the sizes).
  bool EqualExcept(const Attributes& other, const std::vector<std::string>& names) const;
  bool EqualsExcept(const Attributes& other, const std::vector<std::string>& names) const {
    return EqualExcept(other, names);
  }

 private:
  template <class Text>
  int Find(const Text& name) const;
  template <class Assign>
  void SetRecord(const char* name, const Assign& assign);
  const AttributeRecord& At(int index, const char* message) const;
  const AttributeRecord& Named(const char* name, const char* message) const;
  // True when every record not named in skipped has an equal record of the same
  // name in other.
  bool RecordsFoundIn(const Attributes& other, const std::vector<std::string>* skipped) const;

  std::vector<AttributeRecord> records_;
};

}  // namespace BrennVorn
