/*
 * Fills, reads and compares records in which the type code decides which slots count. Assignments
 * set the code along with the slots it governs; readers and comparisons branch on the code first,
 * because slots of earlier values stay filled. Equality and ordering settle type, name and
 * specified flag before the value, treating integer kinds and double lists as two groups ahead of
 * a switch for the rest. Identical instead looks at the slots themselves, so values left from
 * earlier uses count there. Section, date-time and row-column slots go through Rare for reading
 * and MutableRare for writing.
 */
#include "brenn_api/access/attributes/AttributeRecord.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/core/Exception.h"

namespace BrennVorn {

namespace {

// Same count and every pair closer than the tolerance.
bool DoublesEqual(const std::vector<double>& a, const std::vector<double>& b) {
  // The loop below indexes b by the length of a, so the counts must agree first.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The negated test makes a NaN in either list count as a difference. A gap of exactly the
    // tolerance is a difference too.
    if (!(std::fabs(a[i] - b[i]) < kAttributeTolerance)) return false;
  }
  return true;
}

// -1, 0 or 1 as a lies below, within the tolerance of, or above b.
int CompareTolerant(double a, double b) {
  // Against b = 2^-23, a = 0.0 meets the bound exactly and gives -1; against b = 2^-24 neither
  // bound is met and the result is 0.
  if (a <= b - kAttributeTolerance) return -1;
  if (a >= b + kAttributeTolerance) return 1;
  return 0;
}

// Fewer values first, else the first pair that differs by at least the tolerance.
bool DoublesLess(const std::vector<double>& a, const std::vector<double>& b) {
  // Length outranks content: {9.0} sorts before {1.0, 2.0}.
  if (a.size() != b.size()) return a.size() < b.size();
  for (std::size_t i = 0; i < a.size(); ++i) {
    const int c = CompareTolerant(a[i], b[i]);
    // A pair within the tolerance decides nothing and the next one is tried: {1.0, 5.0} against
    // {1.00000001, 4.0} is settled by 5.0 against 4.0, giving false.
    if (c != 0) return c < 0;
  }
  return false;
}

// Fewer strings first, else the first string that differs.
bool StringsLess(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  if (a.size() != b.size()) return a.size() < b.size();
  // With equal counts the lexicographic order of vectors is decided by the first differing string.
  // Without the count test above, {"a", "a"} would sort before {"b"}.
  return a < b;
}

// The name of the table a record refers to; a record without a table compares as
// one whose table has an empty name.
std::string TableName(const Table* table) {
  return table != nullptr ? table->Name() : std::string();
}

// Component i of a vector field; a record made without names or with fewer values
// reads an empty name and 0.0.
const std::string& ComponentName(const AttributeRecord& r, std::size_t i) {
  // Static because the function returns a reference, which must stay valid after the call.
  static const std::string kNoName;
  return i < r.Strings().size() ? r.Strings()[i] : kNoName;
}
double ComponentValue(const AttributeRecord& r, std::size_t i) {
  return i < r.Doubles().size() ? r.Doubles()[i] : 0.0;
}

constexpr std::size_t kVectorFieldComponents = 3;

double Magnitude(const std::vector<double>& v) {
  // Guards the three reads below. Values after the third are ignored, so {3, 4, 12} and {3, 4, 12,
  // 7} both give 13.
  if (v.size() < kVectorFieldComponents) return 0.0;
  return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// Groups the types whose whole value is the list in doubles_. Vector fields and tables also use
// that list but are left out, since their comparison needs names or the scale-factor flag as well.
bool IsDoubleListType(int type) {
  switch (type) {
    case AttributeType::kDoubleArray:
    case AttributeType::kPoint:
    case AttributeType::kVector:
    case AttributeType::kVectorByPoints:
    case AttributeType::kAxis:
      return true;
    default:
      return false;
  }
}

}  // namespace

// IsUnset, ValueAsInteger and both comparison operators rely on this list to find values in
// integer_. A new integer-valued type left out here and given no case of its own would reach the
// default of operator==, where values are not compared. Booleans are absent because their value is
// in flag_.
bool IsIdOrIntegerType(int type) {
  switch (type) {
    case AttributeType::kInteger:
    case AttributeType::kCsysId:
    case AttributeType::kMatId:
    case AttributeType::kSsmoId:
    case AttributeType::kPhysPropId:
    case AttributeType::kGroupId:
    case AttributeType::kDofSetId:
      return true;
    default:
      return false;
  }
}

const AttributeRecord::RareSlots& AttributeRecord::Rare() const {
  // One set of defaults is shared by all records that have no rare slots, so reading never
  // allocates. A reference taken from here before the first rare write keeps showing the defaults
  // afterwards.
  static const RareSlots kDefaults;
  return rare_ ? *rare_ : kDefaults;
}

AttributeRecord::RareSlots& AttributeRecord::MutableRare() { return rare_.Make(); }

bool AttributeRecord::IsUnset() const {
  if (type_ == AttributeType::kDouble) return IsUnsetDouble(double_);
  // The type test comes first because integer_ may still hold -777777 from an earlier use; a
  // string record with such a leftover is not unset.
  return IsIdOrIntegerType(type_) && integer_ == kUnsetInteger;
}

// The unset number is returned like any other, so a caller that must tell it apart asks IsUnset
// first.
std::optional<double> AttributeRecord::ValueAsDouble() const {
  switch (type_) {
    case AttributeType::kDouble:
    case AttributeType::kVectorField:
      return double_;
    case AttributeType::kInteger:
      return static_cast<double>(integer_);
    default:
      return std::nullopt;
  }
}

std::optional<int> AttributeRecord::ValueAsInteger() const {
  // A Boolean reads flag_, not integer_, which may hold a leftover. A Double is not rounded to an
  // integer but yields an empty result.
  if (type_ == AttributeType::kBoolean) return flag_ ? 1 : 0;
  if (IsIdOrIntegerType(type_)) return integer_;
  return std::nullopt;
}

void AttributeRecord::AssignInteger(int value) { Write(AttributeType::kInteger, integer_, value); }

void AttributeRecord::AssignBool(bool value) { Write(AttributeType::kBoolean, flag_, value); }

void AttributeRecord::AssignDouble(double value, bool ofTable) {
  Write(AttributeType::kDouble, double_, value);
  // Written on each call, so a plain number stored after one that stood beside a table clears the
  // mark.
  ofTable_ = ofTable;
}

// Both branches test the type first, because table_ and ofTable_ survive later assignments of
// other types. A table record holding a null table gives false.
bool AttributeRecord::GivesTable() const {
  if (type_ == AttributeType::kTable) return table_ != nullptr;
  return type_ == AttributeType::kDouble && ofTable_;
}

void AttributeRecord::AssignString(const std::string& value) {
  Write(AttributeType::kString, string_, value);
}

void AttributeRecord::AssignStrings(const std::vector<std::string>& values) {
  Write(AttributeType::kMultiString, strings_, values);
}

void AttributeRecord::AssignVector(const std::vector<double>& values, int kind) {
  int type = kind;
  switch (kind) {
    case 0:
      // Six values become an Axis, although a vector by points also has six; that type has to be
      // asked for by its kind. Four values, or none, make a Double Array.
      type = values.size() == 6   ? AttributeType::kAxis
             : values.size() == 3 ? AttributeType::kVector
                                  : AttributeType::kDoubleArray;
      break;
    case AttributeType::kVector:
      Brenn::CheckInvariant(values.size() == 3);
      break;
    case AttributeType::kVectorByPoints:
      Brenn::CheckInvariant(values.size() == 6);
      break;
    case AttributeType::kDoubleArray:
    case AttributeType::kPoint:
    case AttributeType::kVectorField:
    case AttributeType::kAxis:
      break;
    default:
      // A list of doubles is the value of no other type.
      Brenn::CheckInvariant(false);
  }
  type_ = type;
  doubles_ = values;
  // A vector field also reads strings_ and double_, so both are refreshed here; otherwise the
  // texts of an earlier multi-string would appear as component names. Values {1, 2, 2} store the
  // magnitude 3.
  if (type == AttributeType::kVectorField) {
    strings_.clear();
    double_ = Magnitude(values);
  }
}

void AttributeRecord::AssignVectorByPoints(const std::vector<double>& first,
                                           const std::vector<double>& second) {
  // Checked before the first write, so a wrong count leaves the record as it was. Points {0, 0, 0}
  // and {1, 2, 3} are stored as {0, 0, 0, 1, 2, 3}.
  Brenn::CheckInvariant(first.size() == 3 && second.size() == 3);
  type_ = AttributeType::kVectorByPoints;
  doubles_ = first;
  doubles_.insert(doubles_.end(), second.begin(), second.end());
}

void AttributeRecord::AssignVectorField(const std::vector<double>& values,
                                        const std::vector<std::string>& names) {
  Brenn::CheckInvariant(values.size() == kVectorFieldComponents &&
                        names.size() == kVectorFieldComponents);
  type_ = AttributeType::kVectorField;
  doubles_ = values;
  strings_ = names;
  double_ = Magnitude(values);
}

void AttributeRecord::AssignIntegers(const std::vector<int>& values) {
  Write(AttributeType::kIntegerArray, integers_, values);
}

void AttributeRecord::AssignSectionRef(const SectionRefValue& value) {
  // The rare slots are obtained before Write runs, so if creating them throws, the type code is
  // still the old one.
  Write(AttributeType::kSectionRef, MutableRare().sectionRef, value);
}

void AttributeRecord::AssignSectionOrientation(const SectionOrientationValue& value) {
  Write(AttributeType::kSectionOrientation, MutableRare().sectionOrientation, value);
}

void AttributeRecord::AssignSectionOffset(const SectionOffsetValue& value) {
  Write(AttributeType::kSectionOffset, MutableRare().sectionOffset, value);
}

// All table forms end here, and each call overwrites the flag and both lists. That keeps factors
// or names of an earlier value from being read as part of this table.
void AttributeRecord::AssignTableSlots(const Table* table, bool hasScaleFactors,
                                       const std::vector<double>& scaleFactors,
                                       const std::vector<std::string>& componentNames) {
  type_ = AttributeType::kTable;
  table_ = table;
  hasScaleFactors_ = hasScaleFactors;
  doubles_ = scaleFactors;
  strings_ = componentNames;
}

void AttributeRecord::AssignTable(const Table* table) { AssignTableSlots(table, false, {}, {}); }

// An empty factor list still marks the record as carrying factors, so it does not equal one
// assigned without any.
void AttributeRecord::AssignTable(const Table* table, const std::vector<double>& scaleFactors) {
  AssignTableSlots(table, true, scaleFactors, {});
}

void AttributeRecord::AssignTable(const Table* table, const std::vector<double>& scaleFactors,
                                  const std::vector<std::string>& componentNames) {
  Brenn::CheckInvariant(scaleFactors.size() == kVectorFieldComponents &&
                        componentNames.size() == kVectorFieldComponents);
  AssignTableSlots(table, true, scaleFactors, componentNames);
}

void AttributeRecord::AssignRowColTable(const RowColTable& value) {
  Write(AttributeType::kRowColTable, MutableRare().rowColTable, value);
}

void AttributeRecord::AssignDateTime(const DateTime& value) {
  Write(AttributeType::kDateTime, MutableRare().dateTime, value);
}

void AttributeRecord::AssignCsysId(int id, bool assigned) {
  Write(AttributeType::kCsysId, integer_, id);
  // The flag accompanies the id but is not part of the compared value: records with the same id
  // and different flags are equal under operator==, while Identical tells them apart. The same
  // holds for material and physical property ids.
  flag_ = assigned;
}

void AttributeRecord::AssignMatId(int id, bool inherited) {
  Write(AttributeType::kMatId, integer_, id);
  flag_ = inherited;
}

void AttributeRecord::AssignRegionUid(const Uid& uid) {
  Write(AttributeType::kRegionUid, regionUid_, uid);
}

void AttributeRecord::AssignSsmoId(int id) { Write(AttributeType::kSsmoId, integer_, id); }

void AttributeRecord::AssignSsmoArray(const std::vector<int>& ids) {
  Write(AttributeType::kSsmoArray, integers_, ids);
}

void AttributeRecord::AssignPhysPropId(int id, bool inherited) {
  Write(AttributeType::kPhysPropId, integer_, id);
  flag_ = inherited;
}

void AttributeRecord::AssignGroupId(int id) { Write(AttributeType::kGroupId, integer_, id); }

void AttributeRecord::AssignDofSetId(int id) { Write(AttributeType::kDofSetId, integer_, id); }

// Values by type: date-times by their own equality; integer and id kinds by the
// integer only; integer lists element by element; Booleans by the flag; Doubles
// exactly; texts and text lists exactly; vector fields by the names and (within the
// tolerance) the values of their three components; region uids by both words;
// section values by their own equality; tables by their names and, when they carry
// scale factors, the factors within the tolerance; double lists by count and
// values within the tolerance; row-column tables by their own equality.
namespace {

// Comparing bytes differs from == in two cases: a NaN matches a NaN of the same bits, and 0.0 does
// not match -0.0.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
  // The size test must come first, since this form of std::equal assumes the second range is at
  // least as long as the first.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](double x, double y) { return SameBits(x, y); });
}

}  // namespace

bool AttributeRecord::Identical(const AttributeRecord& other) const {
  switch (type_) {
    case AttributeType::kSectionRef:
    case AttributeType::kSectionOrientation:
    case AttributeType::kSectionOffset:
    case AttributeType::kRowColTable:
      // Holds even when a record of these types is compared with itself.
      return false;
    default:
      break;
  }
  // Tables are compared here by address, so two tables of the same name at different addresses are
  // not identical, though operator== may call their records equal.
  return type_ == other.type_ && name_ == other.name_ && specified_ == other.specified_ &&
         hasScaleFactors_ == other.hasScaleFactors_ && integer_ == other.integer_ &&
         flag_ == other.flag_ && SameBits(double_, other.double_) && table_ == other.table_ &&
         ofTable_ == other.ofTable_ && regionUid_.Local() == other.regionUid_.Local() &&
         regionUid_.Host() == other.regionUid_.Host() && string_ == other.string_ &&
         strings_ == other.strings_ && integers_ == other.integers_ &&
         SameBits(doubles_, other.doubles_) && Date() == other.Date() &&
         SectionRef() == other.SectionRef() && SectionOrientation() == other.SectionOrientation() &&
         SectionOffset() == other.SectionOffset() && RowCol() == other.RowCol();
}

bool AttributeRecord::operator==(const AttributeRecord& other) const {
  // Once the types agree, type_ speaks for both records in the branches below.
  if (type_ != other.type_ || name_ != other.name_ || specified_ != other.specified_) return false;
  if (IsIdOrIntegerType(type_)) return integer_ == other.integer_;
  if (IsDoubleListType(type_)) return DoublesEqual(doubles_, other.doubles_);
  switch (type_) {
    case AttributeType::kDateTime:
      return Date() == other.Date();
    case AttributeType::kIntegerArray:
    case AttributeType::kSsmoArray:
      return integers_ == other.integers_;
    case AttributeType::kBoolean:
      return flag_ == other.flag_;
    case AttributeType::kDouble:
      // No tolerance applies to a single Double: 1.0 and 1.00000001 differ here but match as
      // elements of a double list.
      return double_ == other.double_;
    case AttributeType::kString:
      return string_ == other.string_;
    case AttributeType::kVectorField:
      // The magnitude is not compared, as it follows from the components.
      for (std::size_t i = 0; i < kVectorFieldComponents; ++i) {
        if (ComponentName(*this, i) != ComponentName(other, i) ||
            CompareTolerant(ComponentValue(*this, i), ComponentValue(other, i)) != 0) {
          return false;
        }
      }
      return true;
    case AttributeType::kMultiString:
      return strings_ == other.strings_;
    case AttributeType::kRegionUid:
      return regionUid_.Local() == other.regionUid_.Local() &&
             regionUid_.Host() == other.regionUid_.Host();
    case AttributeType::kSectionRef:
      return SectionRef() == other.SectionRef();
    case AttributeType::kSectionOrientation:
      return SectionOrientation() == other.SectionOrientation();
    case AttributeType::kSectionOffset:
      return SectionOffset() == other.SectionOffset();
    case AttributeType::kTable:
      // Both records must agree on carrying scale factors, so that the comparison
      // gives the same answer whichever record comes first.
      return TableName(table_) == TableName(other.table_) &&
             hasScaleFactors_ == other.hasScaleFactors_ &&
             (!hasScaleFactors_ || DoublesEqual(doubles_, other.doubles_));
    case AttributeType::kRowColTable:
      return RowCol() == other.RowCol();
    default:
      // Reached by type 0, for example, which has no value slot: agreeing type, name and specified
      // flag are enough.
      return true;
  }
}

// Values by type, in the same terms as equality, except: Booleans order true
// first; integer lists lexicographically; text lists fewer first, then the first
// differing text; region uids by their first word, then the second; tables by
// their names, then a table without scale factors before one with them, then the
// factors; row-column tables by their names.
bool AttributeRecord::operator<(const AttributeRecord& other) const {
  if (type_ != other.type_) return type_ < other.type_;
  if (name_ != other.name_) return name_ < other.name_;
  // The flags differ at this point, so an unspecified record on this side means a specified one on
  // the other.
  if (specified_ != other.specified_) return !specified_;
  if (IsIdOrIntegerType(type_)) return integer_ < other.integer_;
  if (IsDoubleListType(type_)) return DoublesLess(doubles_, other.doubles_);
  switch (type_) {
    case AttributeType::kDateTime:
      return Date() < other.Date();
    case AttributeType::kIntegerArray:
    case AttributeType::kSsmoArray:
      // Unlike double lists, length only breaks ties: {1, 9} sorts before {2}, and {1} before {1,
      // 0}.
      return std::lexicographical_compare(integers_.begin(), integers_.end(),
                                          other.integers_.begin(), other.integers_.end());
    case AttributeType::kBoolean:
      return flag_ && !other.flag_;
    case AttributeType::kDouble:
      return double_ < other.double_;
    case AttributeType::kString:
      return string_ < other.string_;
    case AttributeType::kVectorField:
      // Name and value are taken together per component, so a difference in the first value
      // outranks one in the second name.
      for (std::size_t i = 0; i < kVectorFieldComponents; ++i) {
        const std::string& a = ComponentName(*this, i);
        const std::string& b = ComponentName(other, i);
        if (a != b) return a < b;
        const int c = CompareTolerant(ComponentValue(*this, i), ComponentValue(other, i));
        if (c != 0) return c < 0;
      }
      return false;
    case AttributeType::kMultiString:
      return StringsLess(strings_, other.strings_);
    case AttributeType::kRegionUid:
      if (regionUid_.Local() != other.regionUid_.Local()) {
        return regionUid_.Local() < other.regionUid_.Local();
      }
      return regionUid_.Host() < other.regionUid_.Host();
    case AttributeType::kSectionRef:
      return SectionRef() < other.SectionRef();
    case AttributeType::kSectionOrientation:
      return SectionOrientation() < other.SectionOrientation();
    case AttributeType::kSectionOffset:
      return SectionOffset() < other.SectionOffset();
    case AttributeType::kTable: {
      const std::string a = TableName(table_);
      const std::string b = TableName(other.table_);
      if (a != b) return a < b;
      // After this line both records agree on carrying factors, so testing one flag below is
      // enough before the lists are compared.
      if (hasScaleFactors_ != other.hasScaleFactors_) return !hasScaleFactors_;
      return hasScaleFactors_ && DoublesLess(doubles_, other.doubles_);
    }
    case AttributeType::kRowColTable:
      return RowCol().Name() < other.RowCol().Name();
    default:
      return false;
  }
}

}  // namespace BrennVorn
