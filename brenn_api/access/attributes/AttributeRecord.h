// One named, typed value of an attribute set.
//
// A record carries a type code, a name and one slot for every kind of value; the
// type code says which slots hold the value. The typed Assign operations write the
// type code together with every slot that type reads, so a record never shows
// leftovers of an earlier use inside its own value (a table set without scale
// factors has none, a vector field set without names has none and the magnitude of
// its values). Slots that the new type does not read keep what they held: they are
// visible through the raw slot reads but mean nothing.
//
// Code that needs "the value of the record" rather than one raw slot (writing a
// record onto a host property, for example) asks IsUnset, ValueAsDouble and
// ValueAsInteger, which look only at the slots of the record's own type.
#pragma once

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "brenn_api/access/values/DateTime.h"
#include "brenn_api/access/values/RowColTable.h"
#include "brenn_api/access/values/SectionValues.h"
#include "brenn_api/access/values/Table.h"
#include "foundation/core/ClonePtr.h"
#include "foundation/core/UnsetValue.h"
#include "foundation/core/Uid.h"

namespace BrennVorn {

// The value -777777 marks an unset integer or double (IsUnsetDouble).
using Brenn::IsUnsetDouble;
using Brenn::kUnsetDouble;
using Brenn::kUnsetInteger;
// Doubles closer than this (2^-23) count as equal where attribute values are
// compared.
inline constexpr double kAttributeTolerance = 1.1920928955078125e-07;

// The type codes of attribute records.
namespace AttributeType {
inline constexpr int kNone = 0;
inline constexpr int kDateTime = 1;
inline constexpr int kInteger = 2;
inline constexpr int kIntegerArray = 3;
inline constexpr int kBoolean = 4;
inline constexpr int kDouble = 5;
inline constexpr int kDoubleArray = 6;
inline constexpr int kPoint = 7;
inline constexpr int kString = 8;
inline constexpr int kVector = 9;
inline constexpr int kVectorByPoints = 10;
inline constexpr int kVectorField = 11;
inline constexpr int kAxis = 12;
inline constexpr int kMultiString = 13;
inline constexpr int kCsysId = 14;
inline constexpr int kMatId = 15;
inline constexpr int kRegionUid = 16;
inline constexpr int kSsmoId = 17;
inline constexpr int kSsmoArray = 18;
inline constexpr int kSectionRef = 19;
inline constexpr int kSectionOrientation = 20;
inline constexpr int kSectionOffset = 21;
inline constexpr int kPhysPropId = 22;
inline constexpr int kTable = 23;
inline constexpr int kRowColTable = 24;
inline constexpr int kGroupId = 25;
inline constexpr int kDofSetId = 26;
}  // namespace AttributeType

// Whether records of the type hold their value as an integer (plain integers and
// the ids of host objects).
bool IsIdOrIntegerType(int type);

class AttributeRecord {
 public:
  // Type 0, empty name, cleared uid, integer 0, flag false, double 0.0, empty texts
  // and lists, default section, date-time and row-column values, no table,
  // specified, no scale factors.
  AttributeRecord() = default;
  explicit AttributeRecord(const std::string& name) : name_(name) {}

  int Type() const { return type_; }
  const std::string& Name() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }
  bool Specified() const { return specified_; }
  void SetSpecified(bool specified) { specified_ = specified; }

  // Raw slots, whatever the type code.
  const Uid& RegionUid() const { return regionUid_; }
  int Integer() const { return integer_; }
  bool Flag() const { return flag_; }
  double Double() const { return double_; }
  const std::string& String() const { return string_; }
  const std::vector<std::string>& Strings() const { return strings_; }
  const SectionRefValue& SectionRef() const { return Rare().sectionRef; }
  const SectionOrientationValue& SectionOrientation() const { return Rare().sectionOrientation; }
  const SectionOffsetValue& SectionOffset() const { return Rare().sectionOffset; }
  const DateTime& Date() const { return Rare().dateTime; }
  // The table the record refers to; null when none. Not owned.
  const Table* TableRef() const { return table_; }
  const RowColTable& RowCol() const { return Rare().rowColTable; }
  bool HasScaleFactors() const { return hasScaleFactors_; }
  const std::vector<double>& Doubles() const { return doubles_; }
  const std::vector<int>& Integers() const { return integers_; }
  // Whether the record stands for a value given by a table: a table record that
  // refers to a table, or a double that the host gave as the number a property
  // holds beside its table (AssignDouble with ofTable). Whether a value is a
  // table then does not hang on which question read it first.
  bool GivesTable() const;

  // The value of the record's own type.
  // True when that value is the unset number: a Double whose double is unset, or a
  // record whose value is its integer (Integer and the id kinds) holding -777777.
  bool IsUnset() const;
  // As a double: the double of a Double, the magnitude of a Vector Field, the
  // integer of an Integer; empty for every other type.
  std::optional<double> ValueAsDouble() const;
  // As an integer: the integer of an Integer or of an id kind, 1 or 0 for a Boolean;
  // empty for every other type.
  std::optional<int> ValueAsInteger() const;

  // Typed assignments: each writes its type code and the slots of that type.
  void AssignInteger(int value);
  void AssignBool(bool value);
  // ofTable: the number is the one the host's property holds beside its table.
  void AssignDouble(double value, bool ofTable = false);
  void AssignString(const std::string& value);
  void AssignStrings(const std::vector<std::string>& values);
  // kind 0 chooses the type by the count: 6 values an Axis, 3 a Vector, any other
  // count a Double Array. Kind 9 needs exactly 3 values and kind 10 exactly 6. The
  // kinds 6, 7, 11 and 12 are taken as they are; a Vector Field made here has no
  // component names and the magnitude of its first three values (0.0 with fewer).
  // Any other kind, or a wrong count for 9 or 10, throws Brenn::Invariant before
  // anything is written.
  void AssignVector(const std::vector<double>& values, int kind);
  // Type 10: the first point followed by the second; each needs exactly 3 values.
  void AssignVectorByPoints(const std::vector<double>& first, const std::vector<double>& second);
  // Type 11: exactly 3 values and 3 component names; the double slot gets the
  // vector's magnitude.
  void AssignVectorField(const std::vector<double>& values, const std::vector<std::string>& names);
  void AssignIntegers(const std::vector<int>& values);
  void AssignSectionRef(const SectionRefValue& value);
  void AssignSectionOrientation(const SectionOrientationValue& value);
  void AssignSectionOffset(const SectionOffsetValue& value);
  // Type 23 refers to a table owned elsewhere, which must outlive every record and
  // every copy that refers to it. Without scale factors the record holds neither
  // factors nor component names; the list form holds the factors and no names; the
  // component form needs exactly 3 factors and 3 names (else Brenn::Invariant).
  void AssignTable(const Table* table);
  void AssignTable(const Table* table, const std::vector<double>& scaleFactors);
  void AssignTable(const Table* table, const std::vector<double>& scaleFactors,
                   const std::vector<std::string>& componentNames);
  void AssignRowColTable(const RowColTable& value);
  void AssignDateTime(const DateTime& value);
  void AssignCsysId(int id, bool assigned);
  void AssignMatId(int id, bool inherited);
  void AssignRegionUid(const Uid& uid);
  void AssignSsmoId(int id);
  void AssignSsmoArray(const std::vector<int>& ids);
  void AssignPhysPropId(int id, bool inherited);
  void AssignGroupId(int id);
  void AssignDofSetId(int id);

  // Equal type codes, names and specified flags, and equal values of the type (see
  // AttributeRecord.cpp for each type).
  bool operator==(const AttributeRecord& other) const;
  bool operator!=(const AttributeRecord& other) const { return !(*this == other); }
  // Every slot the same, numbers bit for bit (no tolerance), whatever the type: a
  // copy of one record may stand for the other. Records of the section and
  // row-column table types, whose values compare only within a tolerance, are
  // never identical.
  bool Identical(const AttributeRecord& other) const;
  // Type code, then name, then unspecified before specified, then the value of the
  // type. Records that are equal are not ordered.
  bool operator<(const AttributeRecord& other) const;

 private:
  // Sets the type code and the one slot that holds the value.
  template <class T>
  void Write(int type, T& slot, const T& value) {
    type_ = type;
    slot = value;
  }
  // The slots of the section, date-time and row-column table types: most records
  // never use them, so they are made on the first write to one of them, and until
  // then the reads see their default values.
  struct RareSlots {
    SectionRefValue sectionRef;
    SectionOrientationValue sectionOrientation;
    SectionOffsetValue sectionOffset;
    DateTime dateTime;
    RowColTable rowColTable;
  };
  const RareSlots& Rare() const;
  RareSlots& MutableRare();
  void AssignTableSlots(const Table* table, bool hasScaleFactors,
                        const std::vector<double>& scaleFactors,
                        const std::vector<std::string>& componentNames);

  int type_ = AttributeType::kNone;
  std::string name_;
  Uid regionUid_;
  int integer_ = 0;
  bool flag_ = false;
  double double_ = 0.0;
  std::string string_;
  std::vector<std::string> strings_;
  const Table* table_ = nullptr;
  bool specified_ = true;
  bool hasScaleFactors_ = false;
  // A double's number stands beside a table (AssignDouble).
  bool ofTable_ = false;
  std::vector<double> doubles_;
  std::vector<int> integers_;
  Brenn::ClonePtr<RareSlots> rare_;
};

}  // namespace BrennVorn
