/*
 * Keeps named records in one vector and finds them by scanning it from the front. Typed setters
 * hand a small assignment function to SetRecord, which picks the record to write, while reads go
 * through At or Named, which either yield a record or throw, and then pick one slot of it.
 * Comparisons come in two sorts: by name through RecordsFoundIn, and by position in Identical and
 * operator<. Positions are plain vector indexes, so an index taken from IndexOf holds until a
 * record before it is erased or the set is refilled.
 */
#include "brenn_api/access/attributes/Attributes.h"

#include <algorithm>
#include <utility>

#include "foundation/core/Exception.h"

namespace BrennVorn {

namespace {

// The integer reads answer the flag of a Boolean record.
int IntegerOf(const AttributeRecord& record) {
  // Answering 1 or 0 for a Boolean record lets GetB test GetInteger against zero for Boolean and
  // Integer records alike.
  return record.Type() == AttributeType::kBoolean ? (record.Flag() ? 1 : 0) : record.Integer();
}

// Writes scaleFactors on both branches, so a vector reused over several reads never carries the
// factors of an earlier record into the next one.
const Table* TableOf(const AttributeRecord& record, std::vector<double>& scaleFactors) {
  if (record.HasScaleFactors()) {
    scaleFactors = record.Doubles();
  } else {
    scaleFactors.clear();
  }
  return record.TableRef();
}

// The value at the position of the named component in the record's names, null
// when the record does not list it with a value.
const double* ComponentValue(const AttributeRecord& record, const char* component) {
  const std::vector<std::string>& names = record.Strings();
  // Names and values pair up by position, and the shorter list ends the search: with three names
  // and two values, the third name is never matched and the answer is null.
  for (std::size_t i = 0; i < names.size() && i < record.Doubles().size(); ++i) {
    // The pointer leads into the record's own storage, so callers read through it at once. They
    // also rule out a null component beforehand, because it is compared here unchecked.
    if (names[i] == component) return &record.Doubles()[i];
  }
  return nullptr;
}

}  // namespace

// A template so that a C string from a caller and the name of another record are both compared as
// they are. The first match wins: a match on the third record gives 2, no match gives -1. The name
// is not checked for null here, so callers taking a raw pointer must do that first.
template <class Text>
int Attributes::Find(const Text& name) const {
  const auto it = std::find_if(records_.begin(), records_.end(),
                               [&name](const AttributeRecord& r) { return r.Name() == name; });
  return it == records_.end() ? -1 : static_cast<int>(it - records_.begin());
}

int Attributes::IndexOf(const char* name) const { return name == nullptr ? -1 : Find(name); }

void Attributes::Erase(int index) {
  // Later records move down by one: after erasing index 1 of four records, the one formerly at 2
  // is at 1. Loops that erase while counting upwards must allow for this.
  if (index >= 0 && index < Size()) records_.erase(records_.begin() + index);
}

void Attributes::Set(const AttributeRecord& record) {
  const int index = Find(record.Name());
  if (index >= 0) {
    // Assigning over the old record keeps its position, so the indexes of the other records and
    // the order seen by operator< and Identical are undisturbed.
    records_[index] = record;
  } else {
    records_.push_back(record);
  }
}

// The record is written in place, or built apart and appended only once written,
// so that an assignment that fails its checks leaves the set as it was.
template <class Assign>
void Attributes::SetRecord(const char* name, const Assign& assign) {
  // Must come before Find, which compares the name without looking for null.
  Brenn::CheckInvariant(name != nullptr);
  const int index = Find(name);
  if (index >= 0) {
    // Nothing here restores the old content, so an Assign operation has to finish its checks
    // before its first write.
    assign(records_[index]);
    return;
  }
  AttributeRecord record(name);
  assign(record);
  // Appending comes last: if the assignment throws, only the local record is lost. The move spares
  // a second copy of its strings and vectors.
  records_.push_back(std::move(record));
}

// The pattern of the typed setters: the lambda names the Assign operation and SetRecord decides
// which record it works on. Capturing by reference is sound because SetRecord calls the lambda
// before it returns and does not store it.
void Attributes::SetI(const char* name, int value) {
  SetRecord(name, [&](AttributeRecord& r) { r.AssignInteger(value); });
}

void Attributes::SetB(const char* name, bool value) {
  SetRecord(name, [&](AttributeRecord& r) { r.AssignBool(value); });
}

void Attributes::SetD(const char* name, double value, bool ofTable) {
  SetRecord(name, [&](AttributeRecord& r) { r.AssignDouble(value, ofTable); });
}

void Attributes::SetS(const char* name, const char* value) {
  // Building a std::string from a null pointer is undefined, hence the test. The copy is also
  // complete before any record is written, so value may point into the text being replaced.
  const std::string text = value != nullptr ? value : "";
  SetRecord(name, [&](AttributeRecord& r) { r.AssignString(text); });
}

void Attributes::SetMS(const char* name, const std::vector<std::string>& values) {
  SetRecord(name, [&](AttributeRecord& r) { r.AssignStrings(values); });
}

void Attributes::SetVector(const char* name, const std::vector<double>& values, int kind) {
  SetRecord(name, [&](AttributeRecord& r) { r.AssignVector(values, kind); });
}

void Attributes::SetVector(const char* name, int count, const double* values, int kind) {
  // A null array is accepted only together with a count of zero or less.
  Brenn::CheckInvariant(count <= 0 || values != nullptr);
  // A count of 3 copies values[0] to values[2]; 0 or -1 stores an empty vector. The test also
  // keeps a negative count from forming a range that ends before it starts.
  SetVector(name, count > 0 ? std::vector<double>(values, values + count) : std::vector<double>(),
            kind);
}

void Attributes::SetVectorByPoints(const char* name, const std::vector<double>& first,
                                   const std::vector<double>& second) {
  SetRecord(name, [&](AttributeRecord& r) { r.AssignVectorByPoints(first, second); });
}

void Attributes::SetVectorField(const char* name, const std::vector<double>& values,
                                const std::vector<std::string>& componentNames) {
  SetRecord(name, [&](AttributeRecord& r) { r.AssignVectorField(values, componentNames); });
}

void Attributes::SetIA(const char* name, const std::vector<int>& values) {
  SetRecord(name, [&](AttributeRecord& r) { r.AssignIntegers(values); });
}

void Attributes::SetIA(const char* name, int count, const int* values) {
  // The same rule as for the array form of SetVector: null is allowed only when there is nothing
  // to copy.
  Brenn::CheckInvariant(count <= 0 || values != nullptr);
  SetIA(name, count > 0 ? std::vector<int>(values, values + count) : std::vector<int>());
}

void Attributes::SetSectionRef(const char* name, const SectionRefValue& value) {
  SetRecord(name, [&](AttributeRecord& r) { r.AssignSectionRef(value); });
}

void Attributes::SetSectionOrientation(const char* name, const SectionOrientationValue& value) {
  SetRecord(name, [&](AttributeRecord& r) { r.AssignSectionOrientation(value); });
}

void Attributes::SetSectionOffset(const char* name, const SectionOffsetValue& value) {
  SetRecord(name, [&](AttributeRecord& r) { r.AssignSectionOffset(value); });
}

void Attributes::SetTable(const char* name, const Table* table) {
  SetRecord(name, [&](AttributeRecord& r) { r.AssignTable(table); });
}

void Attributes::SetTable(const char* name, const Table* table,
                          const std::vector<double>& scaleFactors) {
  SetRecord(name, [&](AttributeRecord& r) { r.AssignTable(table, scaleFactors); });
}

void Attributes::SetTable(const char* name, const Table* table,
                          const std::vector<double>& scaleFactors,
                          const std::vector<std::string>& componentNames) {
  SetRecord(name, [&](AttributeRecord& r) { r.AssignTable(table, scaleFactors, componentNames); });
}

void Attributes::SetRowColTable(const char* name, const RowColTable& value) {
  SetRecord(name, [&](AttributeRecord& r) { r.AssignRowColTable(value); });
}

void Attributes::SetDateTime(const char* name, const DateTime& value) {
  SetRecord(name, [&](AttributeRecord& r) { r.AssignDateTime(value); });
}

void Attributes::SetCsysId(const char* name, int id, bool assigned) {
  SetRecord(name, [&](AttributeRecord& r) { r.AssignCsysId(id, assigned); });
}

void Attributes::SetMatId(const char* name, int id, bool inherited) {
  SetRecord(name, [&](AttributeRecord& r) { r.AssignMatId(id, inherited); });
}

void Attributes::SetRegionUid(const char* name, const Uid& uid) {
  SetRecord(name, [&](AttributeRecord& r) { r.AssignRegionUid(uid); });
}

void Attributes::SetSsmoId(const char* name, int id) {
  SetRecord(name, [&](AttributeRecord& r) { r.AssignSsmoId(id); });
}

void Attributes::SetSsmoArray(const char* name, const std::vector<int>& ids) {
  SetRecord(name, [&](AttributeRecord& r) { r.AssignSsmoArray(ids); });
}

void Attributes::SetPhysPropId(const char* name, int id, bool inherited) {
  SetRecord(name, [&](AttributeRecord& r) { r.AssignPhysPropId(id, inherited); });
}

void Attributes::SetGroupId(const char* name, int id) {
  SetRecord(name, [&](AttributeRecord& r) { r.AssignGroupId(id); });
}

void Attributes::SetDofSetId(const char* name, int id) {
  SetRecord(name, [&](AttributeRecord& r) { r.AssignDofSetId(id); });
}

// Unlike the typed setters, this one never creates a record, so the value must have been set under
// that name first.
void Attributes::SetSpecified(const char* name, bool specified) {
  const int index = IndexOf(name);
  if (index < 0) throw Exception("Unknow attribute name", name);
  records_[index].SetSpecified(specified);
}

bool Attributes::GetSpecified(const char* name) const {
  return Named(name, "No property with this name").Specified();
}

// The bounds check shared by the reads by index. The caller supplies the message, so the exception
// tells which read was refused. On an empty set every index is refused.
const AttributeRecord& Attributes::At(int index, const char* message) const {
  if (index < 0 || index >= Size()) throw Exception(message);
  return records_[index];
}

// Counterpart of At for names: one scan finds the record, and -1 is turned into an exception
// before it could be used as an index.
const AttributeRecord& Attributes::Named(const char* name, const char* message) const {
  const int index = IndexOf(name);
  if (index < 0) throw Exception(message, name);
  return records_[index];
}

const AttributeRecord& Attributes::operator[](int index) const {
  return At(index, "Invalid attribute index for operator[]");
}

int Attributes::Type(int index) const { return At(index, "Invalid attribute index").Type(); }

int Attributes::IntegerAt(int index) const {
  return IntegerOf(At(index, "Invalid attribute index for integer"));
}

double Attributes::DoubleAt(int index) const {
  return At(index, "Invalid attribute index for double").Double();
}

const std::string& Attributes::StringAt(int index) const {
  return At(index, "Invalid attribute index for string").String();
}

const std::vector<double>& Attributes::VectorAt(int index) const {
  return At(index, "Invalid attribute index for vector").Doubles();
}

const std::vector<int>& Attributes::IntVectorAt(int index) const {
  return At(index, "Invalid attribute index for integer vector").Integers();
}

const DateTime& Attributes::DateTimeAt(int index) const {
  return At(index, "Invalid attribute index for date time").Date();
}

const Table* Attributes::TableAt(int index) const {
  return At(index, "Invalid attribute index for table").TableRef();
}

const Table* Attributes::TableAt(int index, std::vector<double>& scaleFactors) const {
  // At runs before TableOf is entered, so a bad index throws with the caller's scaleFactors still
  // unchanged.
  return TableOf(At(index, "Invalid attribute index for table"), scaleFactors);
}

const RowColTable& Attributes::RowColTableAt(int index) const {
  return At(index, "Invalid attribute index for RowColTable").RowCol();
}

const SectionRefValue& Attributes::SectionRefAt(int index) const {
  return At(index, "Invalid attribute index for SectionValue").SectionRef();
}

const SectionOrientationValue& Attributes::SectionOrientationAt(int index) const {
  return At(index, "Invalid attribute index for SectionOrientation").SectionOrientation();
}

const SectionOffsetValue& Attributes::SectionOffsetAt(int index) const {
  return At(index, "Invalid attribute index for SectionOffset").SectionOffset();
}

int Attributes::TypeOf(const char* name) const {
  return Named(name, "Unknow attribute name").Type();
}

int Attributes::GetInteger(const char* name) const {
  return IntegerOf(Named(name, "Unknow attribute for integer"));
}

double Attributes::GetDouble(const char* name) const {
  return Named(name, "Unknow attribute for double").Double();
}

const std::string& Attributes::GetString(const char* name) const {
  return Named(name, "Unknow attribute for string").String();
}

const std::vector<double>& Attributes::GetVector(const char* name) const {
  return Named(name, "Unknow attribute for vector").Doubles();
}

const std::vector<int>& Attributes::GetIntVector(const char* name) const {
  return Named(name, "Unknow attribute for integer vector").Integers();
}

const DateTime& Attributes::GetDateTime(const char* name) const {
  return Named(name, "Unknow attribute for date time").Date();
}

const Table* Attributes::GetTable(const char* name) const {
  return Named(name, "Unknow attribute for table").TableRef();
}

const Table* Attributes::GetTable(const char* name, std::vector<double>& scaleFactors) const {
  return TableOf(Named(name, "Unknown attribute for table"), scaleFactors);
}

std::vector<double> Attributes::GetScaleFactors(const char* name) const {
  std::vector<double> scaleFactors;
  // Called only for its output vector; the table pointer is dropped. A record without factors
  // gives an empty result, while a missing name still throws.
  GetTable(name, scaleFactors);
  return scaleFactors;
}

const RowColTable& Attributes::GetRowColTable(const char* name) const {
  return Named(name, "Unknown attribute for RowColTable").RowCol();
}

const SectionRefValue& Attributes::GetSectionRef(const char* name) const {
  return Named(name, "Unknown attribute for SectionValue").SectionRef();
}

const SectionOrientationValue& Attributes::GetSectionOrientation(const char* name) const {
  return Named(name, "Unknown attribute for SectionOrientation").SectionOrientation();
}

const SectionOffsetValue& Attributes::GetSectionOffset(const char* name) const {
  return Named(name, "Unknown attribute for SectionOffset").SectionOffset();
}

// Returns a copy, so the list stays usable after the set changes, unlike the references from the
// neighbouring reads.
std::vector<std::string> Attributes::GetMS(const char* name) const {
  return Named(name, "No property with this name").Strings();
}

// A field that does not list the component does not end the search. With a first field listing X
// and Y and a second listing X and Z, "X" comes from the first and "Z" from the second. A null
// component goes straight to the exception.
double Attributes::VectorFieldComponent(const char* component) const {
  if (component != nullptr) {
    for (const AttributeRecord& r : records_) {
      // The type has to be tested because table records keep their names and factors in the same
      // slots, and a record that changed type may still hold old content there.
      if (r.Type() != AttributeType::kVectorField) continue;
      if (const double* value = ComponentValue(r, component)) return *value;
    }
  }
  throw Exception("Invalid attribute name for vector field double");
}

// Falls back to 1.0 instead of throwing, so a caller can multiply by the result without asking
// whether a factor exists.
double Attributes::ComponentScale(const char* component) const {
  if (component == nullptr) return 1.0;
  for (const AttributeRecord& r : records_) {
    if (r.Type() != AttributeType::kTable || !r.HasScaleFactors()) continue;
    if (const double* factor = ComponentValue(r, component)) return *factor;
  }
  return 1.0;
}

// Looks in one direction only: {a, b} is found in {a, b, c}, though the sets differ. Callers
// therefore compare sizes first; with unique names and equal counts, one direction is enough for
// operator==. Each record costs a scan of the other set.
bool Attributes::RecordsFoundIn(const Attributes& other,
                                const std::vector<std::string>* skipped) const {
  for (const AttributeRecord& record : records_) {
    // Tested before the lookup, so a skipped record may differ in the other set or be absent from
    // it. A null list skips nothing.
    if (skipped != nullptr &&
        std::find(skipped->begin(), skipped->end(), record.Name()) != skipped->end()) {
      continue;
    }
    const int index = other.Find(record.Name());
    if (index < 0 || !(record == other.records_[index])) return false;
  }
  return true;
}

bool Attributes::Identical(const Attributes& other) const {
  // The sizes must be compared first, since std::equal reads as many records from the other set as
  // this one holds.
  return records_.size() == other.records_.size() &&
         std::equal(
             records_.begin(), records_.end(), other.records_.begin(),
             [](const AttributeRecord& a, const AttributeRecord& b) { return a.Identical(b); });
}

bool Attributes::operator==(const Attributes& other) const {
  return Size() == other.Size() && RecordsFoundIn(other, nullptr);
}

// With "b" listed, {a=1, b=2} and {a=1, b=3} are equal, but {a=1} and {a=1, b=3} are not, because
// the sizes 1 and 2 already differ.
bool Attributes::EqualExcept(const Attributes& other, const std::vector<std::string>& names) const {
  return Size() == other.Size() && RecordsFoundIn(other, &names);
}

// A set of two records sorts before one of three whatever they contain. Records are compared by
// position, so insertion order matters here, although it does not for operator==.
bool Attributes::operator<(const Attributes& other) const {
  if (Size() != other.Size()) return Size() < other.Size();
  for (std::size_t i = 0; i < records_.size(); ++i) {
    if (records_[i] < other.records_[i]) return true;
    // The reverse test settles the order at the first position that differs; without it, a later
    // position could overrule a greater record found earlier. When neither side is less, the next
    // position decides.
    if (other.records_[i] < records_[i]) return false;
  }
  return false;
}

}  // namespace BrennVorn
