/*
 * Gives each property value a view of the interface that fits its kind, all built on ValueBase.
 * MakeValueView takes the property at a place in a set, MakeView picks the view class, and the
 * view then follows that place. A read enters through In and looks at the data through D. A write
 * enters through In, changes the data through W and ends in Wrote, which settles whether the set
 * keeps its own copy or a shared property and then records a Write event. Section references are
 * the exception: they carry copied keys and do not follow the set.
 */
#include "host/standin/views/ValueViews.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "host/standin/Dims.h"
#include "host/standin/Query.h"
#include "host/standin/SolutionDefaults.h"
#include "host/standin/views/EntityViews.h"
#include "host/standin/views/ViewBase.h"

namespace standin {

using namespace Trel::Caeapi;

namespace {

// What every value answers, and the helpers of the typed views. Operation
// names are "<interface of the kind>::<method>"; they are composed only when
// calls are traced or injected.
class ValueBase : public virtual IPropertyValue, protected ViewBase {
 public:
  // Keeps `interfaceName` as a bare pointer, so the text must outlive the view; MakeView passes
  // string literals. The view follows no place until Follow is called.
  ValueBase(std::shared_ptr<Store> store, int setKey, std::shared_ptr<PropertyData> data,
            const char* interfaceName)
      : ViewBase(std::move(store), setKey), data_(std::move(data)), interface_(interfaceName) {}

  // A value read where it stands follows its place in the set: once the set
  // holds a copy of its own there (written through another value), it reads
  // that copy.
  void Follow(ReadPlace place) { place_ = std::move(place); }

  // Methods that use data_ directly, as here, rely on In having refreshed it first.
  const char* Name() const override {
    In("Name");
    return Keep("Name", data_->name);
  }
  // Settles the write without recording a Write event, unlike the typed setters, and changes no
  // mark other than `specified`.
  void SetSpecified(bool specified) override {
    In("SetSpecified");
    W().specified = specified;
    Settle();
  }
  bool IsSpecified() const override {
    In("IsSpecified");
    return data_->specified;
  }

  // At its default as the state says, or, in a solution, holding what a new
  // solution of its type holds.
  bool AtDefault() const { return D().atDefault || HoldsNewSolutionValue(*store_, key_, D()); }

 protected:
  // Refreshes even when nothing is traced, because callers read data_ right after it. Without
  // tracing or injection rules it answers a default Interception and builds no operation name.
  Interception In(const char* method) const {
    Refresh();
    if (!store_->recorder.IsTracingCalls() && !store_->injector.HasRules()) return Interception{};
    return Enter(Operation(method).c_str());
  }
  std::string Operation(const char* method) const {
    return std::string(interface_) + "::" + method;
  }
  // Reports under the full operation name whether or not calls are traced.
  void ValueMisuse(const char* method, const std::string& reason) const {
    Misuse(Operation(method).c_str(), reason);
  }
  bool NullOut(const char* method, const void* buffer) const {
    return IsNullBuffer(Operation(method).c_str(), buffer);
  }
  bool OutOfRange(const char* method, int i, std::size_t count) const {
    return IsOutOfRange(Operation(method).c_str(), i, count);
  }

  // The reference goes stale once W or Settle swaps data_, so call D again after a write has begun
  // instead of holding on to an earlier result.
  const PropertyData& D() const {
    Refresh();
    return *data_;
  }
  // The property to write: a property the set shares with others is first
  // replaced in the set by a copy of its own, which Settle then keeps, gives
  // back or shares.
  PropertyData& W() {
    Refresh();
    // Without a followed set there is no list to put a copy in, so the property is then written
    // where it stands.
    if (data_->IsShared() && place_.set) {
      shared_ = data_;
      // Made apart from its count, so that once shared and then held by no set
      // it gives its room back at once.
      data_ = std::shared_ptr<PropertyData>(new PropertyData(*shared_));
      // The list must point at the copy at once. Otherwise the next Refresh would find the shared
      // property at the place, take it back into data_ and lose the write.
      Replace(shared_, data_);
    }
    return *data_;
  }
  // After a write: a copy that holds what the shared property it replaced held
  // gives way to that one again, so that a write of the same value copies
  // nothing; one that holds what another object's shared property holds (a
  // value written alike into many objects) gives way to that one; any other
  // is the first of its value, shared from now on. A property with texts,
  // lists or dates stays the set's own.
  void Settle() {
    // Nothing was replaced, so the write went straight into the property and there is no choice to
    // make.
    if (!shared_) return;
    // The order matters: equality with the old property is tested first, so an unchanged property
    // with texts or lists also goes back to the shared one. Take a shared integer 5 that is
    // neither unset nor at its default: writing 5 brings that property back, while writing 6
    // leaves the set with what SharedValue answers for 6.
    std::shared_ptr<PropertyData> kept = SameValues(*data_, *shared_) ? shared_
                                         : data_->HoldsRareValues() ? data_
                                                                    : store_->SharedValue(data_);
    // The list is changed while data_ still names the copy, since Replace finds the entry by that
    // pointer.
    if (kept != data_) Replace(data_, kept);
    data_ = std::move(kept);
    shared_.reset();
  }
  // Records the Write event of a typed write.
  void Wrote() {
    // Settling comes first, so that the event shows the property the set ends up with. An event is
    // recorded even when the value did not change.
    Settle();
    Event event;
    event.channel = Channel::Write;
    event.key = key_;
    event.property = data_->name;
    event.value = RenderValue(*store_, *data_);
    store_->recorder.Record(std::move(event));
  }

  // Reads the three numbers that start at `from`, with 0 for those not stored: {1, 2, 3} read from
  // 3 gives 0, 0, 0. Enters the call itself, so the getters that use it do not call In.
  void CopyOut(const char* method, std::size_t from, double* to) const {
    In(method);
    if (NullOut(method, to)) return;
    for (std::size_t i = 0; i < 3; ++i) {
      to[i] = from + i < data_->numbers.size() ? data_->numbers[from + i] : 0.0;
    }
  }
  // Writes three numbers at `from`; false (a misuse) for a null input.
  bool CopyIn(const char* method, std::size_t from, const double* values) {
    In(method);
    if (NullOut(method, values)) return false;
    std::vector<double>& numbers = W().numbers;
    // Grows the list when needed and does not shorten it. Three numbers written at 3 into an empty
    // list make six, the first three being 0.
    if (numbers.size() < from + 3) numbers.resize(from + 3, 0.0);
    std::copy(values, values + 3, numbers.begin() + static_cast<std::ptrdiff_t>(from));
    return true;
  }

  // The table key of a handle the library passes in; -1 (a misuse) for a null
  // table or one of another host.
  int TableKeyOf(const char* method, const CPtr<ITable>& table) const {
    const EntityRef ref = RefOf(*store_, table);
    if (ref.family == Family::FieldTable) return ref.key;
    ValueMisuse(method, table ? "a table that is not of this host" : "null table");
    return -1;
  }
  // Makes the value a table reference. Factors not given become 1, so a single factor of 2.5 is
  // stored as 2.5, 1, 1. `factors` may be null only when nFactors is 0.
  void SetTableKey(const char* method, const CPtr<ITable>& table, const double* factors,
                   int nFactors) {
    In(method);
    const int key = TableKeyOf(method, table);
    // Left before W is called, so a bad table handle changes nothing and makes no copy.
    if (key < 0) return;
    PropertyData& data = W();
    data.tableKey = key;
    for (int i = 0; i < 3; ++i) data.SetFactor(i, i < nFactors ? factors[i] : 1.0);
    // A table counts as a value, so the property is no longer unset nor at its default.
    data.unset = false;
    data.atDefault = false;
    Wrote();
  }

  // The reference of an entity handle; false (a misuse) for a handle of another
  // host or of another family. A null handle is the reference "none".
  bool CheckRef(const char* method, const EntityRef& ref, Family family) const {
    // "None" passes whatever the family, which is how a setter clears a reference with a null
    // handle.
    if (ref.IsNone() || ref.family == family) return true;
    ValueMisuse(method, ref.key < 0 ? "an entity that is not of this host"
                                    : std::string("a ") + FamilyName(ref.family) + ", not a " +
                                          FamilyName(family));
    return false;
  }
  // A position beyond the stored references answers key 0. Reads data_ directly, so the caller
  // must have entered through In.
  int RefKey(std::size_t i = 0) const { return i < data_->refs.size() ? data_->refs[i].key : 0; }
  // Replaces the whole list by a single reference; "none" is stored as a default EntityRef. The
  // setters that use it leave In and Wrote to it.
  void SetRef(const char* method, const EntityRef& ref, Family family) {
    In(method);
    if (!CheckRef(method, ref, family)) return;
    W().refs = {ref.IsNone() ? EntityRef() : ref};
    Wrote();
  }

 private:
  // Takes over what now stands at the followed place, for example a copy written through another
  // view of the same property. The name is compared because removals shift the list: with {a, b,
  // c} and a view of b at place 1, taking out a puts c there, and the view keeps the b it has.
  void Refresh() const {
    if (!place_.set) return;
    const auto& list = place_.set->properties;
    if (place_.place < list.size() && list[place_.place] != data_ &&
        list[place_.place]->name == data_->name) {
      data_ = list[place_.place];
      // The property now comes from the set, so an earlier replaced one no longer has a part in
      // the next Settle.
      shared_.reset();
    }
  }
  // Puts `by` in the set where `was` stands (at the place followed, else
  // wherever it is: taking a property out of the set moves the ones after it).
  void Replace(const std::shared_ptr<PropertyData>& was, std::shared_ptr<PropertyData> by) {
    auto& list = place_.set->properties;
    if (place_.place < list.size() && list[place_.place] == was) {
      list[place_.place] = std::move(by);
      return;
    }
    const auto at = std::find(list.begin(), list.end(), was);
    // If the set no longer holds `was`, the list stays as it is and the new property lives in this
    // view alone.
    if (at != list.end()) *at = std::move(by);
  }

  // Mutable because reads refresh it too. The view shares ownership, so the property stays alive
  // even after the set drops it.
  mutable std::shared_ptr<PropertyData> data_;
  // While a write is under way, the shared property that data_ replaced.
  mutable std::shared_ptr<PropertyData> shared_;
  const char* interface_;
  // With no set in it, Refresh does nothing and writes go straight to data_.
  ReadPlace place_;
};

class BoolView final : public IBoolValue, public virtual ValueBase {
 public:
  using ValueBase::ValueBase;
  bool Value() const override {
    In("Value");
    return D().flag;
  }
  // Changes the flag alone; the unset and default marks stay as they were, unlike in IntView.
  void SetValue(bool value) override {
    In("SetValue");
    W().flag = value;
    Wrote();
  }
};

class IntView final : public IIntegerValue, public virtual ValueBase {
 public:
  using ValueBase::ValueBase;
  bool IsUnset() const override {
    In("IsUnset");
    return D().unset;
  }
  int Value() const override {
    In("Value");
    return D().integer;
  }
  bool IsAtDefault() const override {
    In("IsAtDefault");
    return AtDefault();
  }
  void SetValue(int value) override {
    In("SetValue");
    // The first W makes the copy if one is needed; the later calls reach that same copy until
    // Wrote settles it.
    W().integer = value;
    W().unset = false;
    W().atDefault = false;
    Wrote();
  }
};

// A double, a scalar field, or both at once: the methods of IDoubleValue and
// IScalarFieldValue, overriding those of the interfaces the kind answers.
template <class... Interfaces>
class NumberView final : public Interfaces..., public virtual ValueBase {
 public:
  using ValueBase::ValueBase;
  // The methods here carry no `override`, because a kind with a single interface need not declare
  // them all and the mark would then not compile. Where a signature matches an interface method,
  // it overrides it all the same.
  bool IsUnset() const {
    In("IsUnset");
    return D().unset;
  }
  bool IsExpression() const {
    In("IsExpression");
    return D().expression;
  }
  // Answers the stored number even when the value refers to a table, so IsTable has to be asked
  // first to know which of them counts.
  double Value() const {
    In("Value");
    return D().number;
  }
  void GetUnit(UnitDimensions& unit) const {
    In("GetUnit");
    unit = D().Unit(0);
  }
  bool IsTable() const {
    In("IsTable");
    return D().tableKey != 0;
  }
  CPtr<ITable> Table() const {
    In("Table");
    return MakeTableView(store_, D().tableKey);
  }
  // Gives the first factor only; a table set without a factor has 1 there.
  CPtr<ITable> GetTable(double& factor) const {
    In("GetTable");
    factor = D().Factor(0);
    return MakeTableView(store_, D().tableKey);
  }
  bool IsAtDefault() const {
    In("IsAtDefault");
    return AtDefault();
  }
  void SetValue(double value) {
    In("SetValue");
    W().number = value;
    // The host's "not set" mark, as a plug-in gives it back: no value.
    W().unset = dims::IsNotSetMark(value);
    W().atDefault = false;
    W().expression = false;
    // Without this IsTable would go on answering true and the new number would be hidden behind
    // the old table.
    W().tableKey = 0;
    Wrote();
  }
  void SetTable(CPtr<ITable> table) { SetTableKey("SetTable", table, nullptr, 0); }
  // The address of the parameter is good enough, since SetTableKey copies the factor before it
  // returns.
  void SetTable(CPtr<ITable> table, double factor) { SetTableKey("SetTable", table, &factor, 1); }
};

class VectorFieldView final : public IVectorFieldValue, public virtual ValueBase {
 public:
  using ValueBase::ValueBase;
  bool IsTable() const override {
    In("IsTable");
    return D().tableKey != 0;
  }
  void GetComponents(double components[3]) const override {
    CopyOut("GetComponents", 0, components);
  }
  CPtr<ITable> Table() const override {
    In("Table");
    return MakeTableView(store_, D().tableKey);
  }
  // The buffer is checked before anything is written; a null one answers a null table as well.
  CPtr<ITable> GetTable(double factors[3]) const override {
    In("GetTable");
    if (NullOut("GetTable", factors)) return nullptr;
    for (int i = 0; i < 3; ++i) factors[i] = D().Factor(i);
    return MakeTableView(store_, D().tableKey);
  }
  bool GetComponentUnits(UnitDimensions units[3]) const override {
    In("GetComponentUnits");
    if (NullOut("GetComponentUnits", units)) return false;
    for (int i = 0; i < 3; ++i) units[i] = D().Unit(i);
    return true;
  }
  void SetComponents(const double components[3]) override {
    if (!CopyIn("SetComponents", 0, components)) return;
    // The constant components replace a table, so the table key goes in the same write and one
    // event covers both.
    W().tableKey = 0;
    Wrote();
  }
  void SetTable(CPtr<ITable> table) override { SetTableKey("SetTable", table, nullptr, 0); }
  void SetTable(CPtr<ITable> table, const double factors[3]) override {
    // Has to be tested here, since SetTableKey reads all three factors without a check of its own.
    if (NullOut("SetTable", factors)) return;
    SetTableKey("SetTable", table, factors, 3);
  }
};

class FieldView final : public IFieldValue, public virtual ValueBase {
 public:
  using ValueBase::ValueBase;
  bool IsTable() const override {
    In("IsTable");
    return D().tableKey != 0;
  }
  CPtr<ITable> Table() const override {
    In("Table");
    return MakeTableView(store_, D().tableKey);
  }
  void SetTable(CPtr<ITable> table) override { SetTableKey("SetTable", table, nullptr, 0); }
};

// A text, an external menu, or a menu whose selection is also its text: the
// methods of IStringValue and IExtMenuValue.
template <class... Interfaces>
class TextView final : public Interfaces..., public virtual ValueBase {
 public:
  using ValueBase::ValueBase;
  // Text, FileName and Selected read the same stored text, each kept under its own name. For a
  // menu that is also a text, SetText therefore changes the selection too.
  const char* Text() const {
    In("Text");
    return Keep("Text", D().Text());
  }
  const char* FileName() const {
    In("FileName");
    return Keep("FileName", D().Text());
  }
  // Takes any text without looking at the menu items; Select is the one that insists on an item.
  void SetText(const char* text) {
    In("SetText");
    if (IsNullText(Operation("SetText").c_str(), text)) return;
    W().MutableText() = text;
    Wrote();
  }
  int ItemCount() const {
    In("ItemCount");
    return static_cast<int>(D().Strings().size());
  }
  const char* Item(int i) const {
    In("Item");
    // The index is tested before it is used; one outside the list answers null.
    if (OutOfRange("Item", i, D().Strings().size())) return nullptr;
    return Keep("Item", D().Strings()[i]);
  }
  const char* Selected() const {
    In("Selected");
    return Keep("Selected", D().Text());
  }
  void SetItemCount(int count) {
    In("SetItemCount");
    if (count < 0) {
      ValueMisuse("SetItemCount", "negative count " + std::to_string(count));
      return;
    }
    // New items are empty texts and surplus ones are dropped from the end. The selected text is
    // left alone.
    W().MutableStrings().resize(count);
    Wrote();
  }
  void SetItem(int i, const char* text) {
    In("SetItem");
    // Both tests come before W, so a wrong index or a null text leaves the list untouched.
    if (OutOfRange("SetItem", i, D().Strings().size()) ||
        IsNullText(Operation("SetItem").c_str(), text)) {
      return;
    }
    W().MutableStrings()[i] = text;
    Wrote();
  }
  // Selects an item by its text; "" selects nothing.
  void Select(const char* text) {
    In("Select");
    if (IsNullText(Operation("Select").c_str(), text)) return;
    const auto& items = D().Strings();
    // An empty text skips the search, so a selection can be cleared even if no item is empty. The
    // comparison is exact, including case.
    if (*text != '\0' && std::find(items.begin(), items.end(), text) == items.end()) {
      ValueMisuse("Select", std::string("\"") + text + "\" is no item of the menu");
      return;
    }
    W().MutableText() = text;
    Wrote();
  }
};

class MultiTextView final : public IMultiStringValue, public virtual ValueBase {
 public:
  using ValueBase::ValueBase;
  int Count() const override {
    In("Count");
    return static_cast<int>(D().Strings().size());
  }
  const char* String(int i) const override {
    In("String");
    if (OutOfRange("String", i, D().Strings().size())) return nullptr;
    return Keep("String", D().Strings()[i]);
  }
  // Adds at the end, so the positions of earlier strings do not change.
  void AddString(const char* text) override {
    In("AddString");
    if (IsNullText(Operation("AddString").c_str(), text)) return;
    W().MutableStrings().push_back(text);
    Wrote();
  }
};

class DateTimeView final : public IDateTimeValue, public virtual ValueBase {
 public:
  using ValueBase::ValueBase;
  // Date and time are separate parts of one property: this reads year, month and day, in that
  // stored order.
  void GetDate(int& year, int& month, int& day) const override {
    In("GetDate");
    year = D().Date()[0];
    month = D().Date()[1];
    day = D().Date()[2];
  }
  void GetTime(int& hour, int& minute, int& second, int& millisecond) const override {
    In("GetTime");
    hour = D().Time()[0];
    minute = D().Time()[1];
    second = D().Time()[2];
    millisecond = D().Time()[3];
  }
  // Leaves the time part alone, as SetTime does with the date. Setting both takes two calls and
  // records two Write events.
  void SetDate(int year, int month, int day) override {
    In("SetDate");
    W().MutableDate()[0] = year;
    W().MutableDate()[1] = month;
    W().MutableDate()[2] = day;
    Wrote();
  }
  void SetTime(int hour, int minute, int second, int millisecond) override {
    In("SetTime");
    W().MutableTime()[0] = hour;
    W().MutableTime()[1] = minute;
    W().MutableTime()[2] = second;
    W().MutableTime()[3] = millisecond;
    Wrote();
  }
};

// Stored as its start and end points; the components are end - start.
class VectorView final : public IVectorValue, public virtual ValueBase {
 public:
  using ValueBase::ValueBase;
  // From start (1, 1, 1) and end (3, 1, 0) come the components (2, 0, -1). With fewer than six
  // numbers stored, all three are 0.
  void GetComponents(double components[3]) const override {
    In("GetComponents");
    if (NullOut("GetComponents", components)) return;
    const std::vector<double>& points = D().numbers;
    for (std::size_t i = 0; i < 3; ++i) {
      components[i] = points.size() < 6 ? 0.0 : points[3 + i] - points[i];
    }
  }
  void GetPoints(double start[3], double end[3]) const override {
    CopyOut("GetPoints", 0, start);
    CopyOut("GetPoints", 3, end);
  }
  void SetComponents(const double components[3]) override {
    const double origin[3] = {0, 0, 0};
    // The components go in first, as the end point, so a null input returns before the start point
    // is touched. Components (2, 0, 0) end up stored as {0, 0, 0, 2, 0, 0}.
    if (!CopyIn("SetComponents", 3, components)) return;
    CopyIn("SetComponents", 0, origin);
    Wrote();
  }
  void SetPoints(const double start[3], const double end[3]) override {
    if (!CopyIn("SetPoints", 0, start) || !CopyIn("SetPoints", 3, end)) return;
    Wrote();
  }
};

class PointView final : public IPointValue, public virtual ValueBase {
 public:
  using ValueBase::ValueBase;
  // The coordinates are the first three numbers; those missing read as 0.
  void GetCoordinates(double xyz[3]) const override { CopyOut("GetCoordinates", 0, xyz); }
  void SetCoordinates(const double xyz[3]) override {
    if (CopyIn("SetCoordinates", 0, xyz)) Wrote();
  }
};

class AxisView final : public IAxisValue, public virtual ValueBase {
 public:
  using ValueBase::ValueBase;
  // Numbers 0 to 2 hold the origin and 3 to 5 the direction.
  void GetOrigin(double origin[3]) const override { CopyOut("GetOrigin", 0, origin); }
  void GetDirection(double direction[3]) const override { CopyOut("GetDirection", 3, direction); }
  bool IsUnset() const override {
    In("IsUnset");
    return D().unset;
  }
  void SetAxis(const double origin[3], const double direction[3]) override {
    if (!CopyIn("SetAxis", 0, origin) || !CopyIn("SetAxis", 3, direction)) return;
    // The axis now has a value, so IsUnset must stop answering true.
    W().unset = false;
    Wrote();
  }
};

class DoubleArrayView final : public IDoubleArrayValue, public virtual ValueBase {
 public:
  using ValueBase::ValueBase;
  int Count() const override {
    In("Count");
    return static_cast<int>(D().numbers.size());
  }
  // The caller provides room for Count() numbers; the size of the buffer cannot be checked here.
  void GetValues(double* values) const override {
    In("GetValues");
    // An empty array returns before the buffer is looked at, so a null buffer is no misuse when
    // there is nothing to copy.
    if (D().numbers.empty() || NullOut("GetValues", values)) return;
    std::copy(D().numbers.begin(), D().numbers.end(), values);
  }
  void GetUnit(UnitDimensions& unit) const override {
    In("GetUnit");
    unit = D().Unit(0);
  }
  // Replaces the whole array. A count of 0 empties it, and a null array is accepted in that case.
  void SetValues(int count, const double* values) override {
    In("SetValues");
    if (count < 0 || (count > 0 && !values)) {
      ValueMisuse("SetValues",
                  std::to_string(count) + " values from a null array or a negative count");
      return;
    }
    W().numbers.assign(values, values + count);
    Wrote();
  }
};

class IntArrayView final : public IIntegerArrayValue, public virtual ValueBase {
 public:
  using ValueBase::ValueBase;
  int Count() const override {
    In("Count");
    return static_cast<int>(D().Integers().size());
  }
  // As with the double array, the buffer must hold Count() values and may be null when there are
  // none.
  void GetValues(int* values) const override {
    In("GetValues");
    if (D().Integers().empty() || NullOut("GetValues", values)) return;
    std::copy(D().Integers().begin(), D().Integers().end(), values);
  }
  void SetValues(int count, const int* values) override {
    In("SetValues");
    // The count is tested before the pointer arithmetic below, which needs a range that runs
    // forward.
    if (count < 0 || (count > 0 && !values)) {
      ValueMisuse("SetValues",
                  std::to_string(count) + " values from a null array or a negative count");
      return;
    }
    W().MutableIntegers().assign(values, values + count);
    Wrote();
  }
};

class MaterialView final : public IMaterialValue, public virtual ValueBase {
 public:
  using ValueBase::ValueBase;
  bool IsInherited() const override {
    In("IsInherited");
    return D().flag;
  }
  CPtr<IMaterial> Material() const override {
    In("Material");
    return MakeMaterialView(store_, RefKey(), "IMaterialValue::Material");
  }
  // Looks up the material that one element inherits. All four outputs are written in every case;
  // an unknown label gives those of a default InheritedMaterial.
  void GetInheritedMaterial(int elementLabel, CPtr<IMaterial>& material, CPtr<ICsys>& csys,
                            bool& materialFlag, bool& csysFlag) const override {
    In("GetInheritedMaterial");
    // Read through the constant form: a read makes no room for values.
    const std::map<int, InheritedMaterial>& all = D().Inherited();
    const auto found = all.find(elementLabel);
    const InheritedMaterial inherited = found == all.end() ? InheritedMaterial() : found->second;
    material =
        MakeMaterialView(store_, inherited.materialKey, "IMaterialValue::GetInheritedMaterial");
    csys = MakeCsysView(store_, inherited.csysKey);
    materialFlag = inherited.materialFlag;
    csysFlag = inherited.csysFlag;
  }
  // Does not go through SetRef, because the inherited flag has to change in the same write.
  void SetMaterial(CPtr<IMaterial> material) override {
    In("SetMaterial");
    const EntityRef ref = RefOf(*store_, material);
    if (!CheckRef("SetMaterial", ref, Family::Material)) return;
    W().refs = {ref};
    // A material set here is the property's own, so IsInherited answers false afterwards, also
    // when the handle was null.
    W().flag = false;
    Wrote();
  }
};

class PhysicalView final : public IPhysicalValue, public virtual ValueBase {
 public:
  using ValueBase::ValueBase;
  CPtr<IPhysical> Physical() const override {
    In("Physical");
    return MakePhysicalView(store_, RefKey(), "IPhysicalValue::Physical");
  }
  // SetRef enters the call, checks the family and records the write; a null handle stores "none".
  void SetPhysical(CPtr<IPhysical> physical) override {
    SetRef("SetPhysical", RefOf(*store_, physical), Family::Physical);
  }
};

class CsysValueView final : public ICsysValue, public virtual ValueBase {
 public:
  using ValueBase::ValueBase;
  CPtr<ICsys> Csys() const override {
    In("Csys");
    return MakeCsysView(store_, RefKey());
  }
  // The family passed along is what turns away a handle of another kind, with a misuse that names
  // both families.
  void SetCsys(CPtr<ICsys> csys) override { SetRef("SetCsys", RefOf(*store_, csys), Family::Csys); }
};

class SsmoView final : public ISsmoValue, public virtual ValueBase {
 public:
  using ValueBase::ValueBase;
  CPtr<ISsmo> Ssmo() const override {
    In("Ssmo");
    return MakeSsmoView(store_, RefKey(), "ISsmoValue::Ssmo");
  }
  void SetSsmo(CPtr<ISsmo> ssmo) override { SetRef("SetSsmo", RefOf(*store_, ssmo), Family::Ssmo); }
};

class SsmoArrayView final : public ISsmoArrayValue, public virtual ValueBase {
 public:
  using ValueBase::ValueBase;
  int Count() const override {
    In("Count");
    return static_cast<int>(D().refs.size());
  }
  CPtr<ISsmo> Ssmo(int i) const override {
    In("Ssmo");
    // A negative index is turned away here, before RefKey takes it as an unsigned position.
    if (OutOfRange("Ssmo", i, D().refs.size())) return nullptr;
    return MakeSsmoView(store_, RefKey(i), "ISsmoArrayValue::Ssmo");
  }
  void SetCount(int count) override {
    In("SetCount");
    if (count < 0) {
      ValueMisuse("SetCount", "negative count " + std::to_string(count));
      return;
    }
    // New places hold default references until SetSsmo fills them; a smaller count drops places
    // from the end.
    W().refs.resize(count);
    Wrote();
  }
  void SetSsmo(int i, CPtr<ISsmo> ssmo) override {
    In("SetSsmo");
    const EntityRef ref = RefOf(*store_, ssmo);
    // Index and handle are both checked before W, so a misuse leaves the array unchanged and
    // unshared state is not created.
    if (OutOfRange("SetSsmo", i, D().refs.size()) || !CheckRef("SetSsmo", ref, Family::Ssmo)) {
      return;
    }
    W().refs[i] = ref;
    Wrote();
  }
};

class GroupView final : public IGroupValue, public virtual ValueBase {
 public:
  using ValueBase::ValueBase;
  CPtr<IGroup> Group() const override {
    In("Group");
    return MakeGroupView(store_, RefKey(), "IGroupValue::Group");
  }
  // The group is stored as a reference, a family and a key; Group() builds a new view from that
  // key at each call.
  void SetGroup(CPtr<IGroup> group) override {
    SetRef("SetGroup", RefOf(*store_, group), Family::Group);
  }
};

class DofSetView final : public IDOFSetValue, public virtual ValueBase {
 public:
  using ValueBase::ValueBase;
  CPtr<IDOFSet> DofSet() const override {
    In("DofSet");
    return MakeDofSetView(store_, RefKey(), "IDOFSetValue::DofSet");
  }
  void SetDofSet(CPtr<IDOFSet> dofSet) override {
    SetRef("SetDofSet", RefOf(*store_, dofSet), Family::DofSet);
  }
};

class RegionView final : public IRegionValue, public virtual ValueBase {
 public:
  using ValueBase::ValueBase;
  // The view is made from the key in the first stored reference, or from key 0 when there is none.
  CPtr<IRegion> Region() const override {
    In("Region");
    return MakeRegionView(store_, RefKey(), "IRegionValue::Region");
  }
  void SetRegion(CPtr<IRegion> region) override {
    SetRef("SetRegion", RefOf(*store_, region), Family::Region);
  }
};

class RowColTableView final : public IRowColTableValue, public virtual ValueBase {
 public:
  using ValueBase::ValueBase;
  int NumRows() const override {
    In("NumRows");
    return D().rows;
  }
  int NumColumns() const override {
    In("NumColumns");
    return D().columns;
  }
  // A cell outside the table is a misuse and reads as 0, which a stored 0 cannot be told from.
  double Cell(int row, int column) const override {
    In("Cell");
    const int index = CellIndex("Cell", row, column);
    return index < 0 ? 0.0 : D().Cells()[index];
  }
  void GetCellUnit(int row, int column, UnitDimensions& unit) const override {
    In("GetCellUnit");
    const int index = CellIndex("GetCellUnit", row, column);
    // Outside the table the caller's unit is left as it was.
    if (index >= 0) unit = D().CellUnits()[index];
  }
  // New rows hold zeros in the units of the first row.
  bool SetNumRows(int count) override {
    // A refused call and a negative count answer false without a misuse report and before anything
    // is copied.
    if (In("SetNumRows").refused || count < 0) return false;
    PropertyData& data = W();
    const std::size_t cells = static_cast<std::size_t>(count) * data.columns;
    std::vector<double>& values = data.MutableCells();
    std::vector<UnitDimensions>& units = data.MutableCellUnits();
    const UnitDimensions none;
    // Fills in units for the new cells only. Going from one row to three with 2 columns, cells run
    // from 2 to 5 and take the units of cells 0, 1, 0, 1. A table that had no rows gets plain
    // units, since there is no first row to copy.
    for (std::size_t i = values.size(); i < cells; ++i) {
      units.push_back(data.columns > 0 && i >= static_cast<std::size_t>(data.columns)
                          ? units[i % data.columns]
                          : none);
    }
    // When rows are taken away the loop above does not run, and these two calls cut off the tail,
    // keeping one unit for each cell.
    values.resize(cells, 0.0);
    units.resize(cells);
    data.rows = count;
    Wrote();
    return true;
  }
  bool SetCell(int row, int column, double value) override {
    if (In("SetCell").refused) return false;
    // Outside the table this answers false and reports no misuse, unlike Cell and GetCellUnit.
    if (row < 0 || row >= D().rows || column < 0 || column >= D().columns) return false;
    W().MutableCells()[static_cast<std::size_t>(row) * D().columns + column] = value;
    Wrote();
    return true;
  }

 private:
  // The cell's index, or -1 (a misuse) outside the table.
  int CellIndex(const char* method, int row, int column) const {
    if (OutOfRange(method, row, static_cast<std::size_t>(D().rows)) ||
        OutOfRange(method, column, static_cast<std::size_t>(D().columns))) {
      return -1;
    }
    // Cells are stored row by row: with 3 columns, row 2 and column 1 give index 7.
    return row * D().columns + column;
  }
};

// One end of a section reference read from a section value.
class SectionRefDataView final : public ISectionRefData, private ViewBase {
 public:
  SectionRefDataView(std::shared_ptr<Store> store, int setKey, int sectionKey)
      : ViewBase(std::move(store), setKey), sectionKey_(sectionKey) {}
  CPtr<ISection> Section() const override {
    Enter("ISectionRefData::Section");
    return MakeSectionView(store_, sectionKey_, "ISectionRefData::Section");
  }
  void GetVectors(double a[3], double b[3]) const override {
    const char* operation = "ISectionRefData::GetVectors";
    Enter(operation);
    // Both buffers are checked before either is filled, so a null one leaves the other as it was.
    if (IsNullBuffer(operation, a) || IsNullBuffer(operation, b)) return;
    std::fill(a, a + 3, 0.0);
    std::fill(b, b + 3, 0.0);
  }
  void GetEndVector(double c[3]) const override {
    const char* operation = "ISectionRefData::GetEndVector";
    Enter(operation);
    if (!IsNullBuffer(operation, c)) std::fill(c, c + 3, 0.0);
  }

 private:
  int sectionKey_;
};

// Holds the flag and keys as they were when SectionRef was called. A later SetSection on the value
// does not change a reference already handed out, so the caller asks again to see it.
class SectionRefView final : public ISectionRef, private ViewBase {
 public:
  SectionRefView(std::shared_ptr<Store> store, int setKey, bool tapered, int fore, int aft)
      : ViewBase(std::move(store), setKey), tapered_(tapered), fore_(fore), aft_(aft) {}
  bool IsTapered() const override {
    Enter("ISectionRef::IsTapered");
    return tapered_;
  }
  CPtr<ISectionRefData> ForeData() const override {
    Enter("ISectionRef::ForeData");
    return Trel::Caeapi::make_shared<SectionRefDataView>(store_, key_, fore_);
  }
  CPtr<ISectionRefData> AftData() const override {
    Enter("ISectionRef::AftData");
    // Without a taper there is one section, found through ForeData, and the aft end answers null.
    if (!tapered_) return nullptr;
    return Trel::Caeapi::make_shared<SectionRefDataView>(store_, key_, aft_);
  }

 private:
  bool tapered_;
  int fore_;
  int aft_;
};

// The flag says whether the section is tapered; reference 0 is the fore end and reference 1 the
// aft end.
class SectionView final : public ISectionValue, public virtual ValueBase {
 public:
  using ValueBase::ValueBase;
  CPtr<ISectionRef> SectionRef() const override {
    In("SectionRef");
    return Trel::Caeapi::make_shared<SectionRefView>(store_, key_, D().flag, RefKey(0), RefKey(1));
  }
  void SetSection(CPtr<ISection> section) override {
    In("SetSection");
    const EntityRef ref = RefOf(*store_, section);
    if (!CheckRef("SetSection", ref, Family::Section)) return;
    W().flag = false;
    // The second reference is written as "none", so an aft section from an earlier SetSections
    // does not stay behind.
    W().refs = {ref, EntityRef()};
    Wrote();
  }
  void SetSections(CPtr<ISection> fore, CPtr<ISection> aft) override {
    In("SetSections");
    const EntityRef foreRef = RefOf(*store_, fore);
    const EntityRef aftRef = RefOf(*store_, aft);
    // Both ends are checked before either is stored, so one wrong handle leaves the old pair
    // whole. Null handles pass as "none".
    if (!CheckRef("SetSections", foreRef, Family::Section) ||
        !CheckRef("SetSections", aftRef, Family::Section)) {
      return;
    }
    W().flag = true;
    W().refs = {foreRef, aftRef};
    Wrote();
  }
};

class SectionOrientationView final : public ISectionOrientationValue, public virtual ValueBase {
 public:
  using ValueBase::ValueBase;
  bool Flag() const override {
    In("Flag");
    return D().flag;
  }
  void GetVector(double vector[3]) const override { CopyOut("GetVector", 0, vector); }
  int Reference() const override {
    In("Reference");
    return D().integer;
  }
  // Changes the reference number alone; a vector stored earlier stays and GetVector still answers
  // it.
  void SetReference(int reference) override {
    In("SetReference");
    W().integer = reference;
    Wrote();
  }
  // Stores vector and kind together and puts the reference back to 0, so Reference() no longer
  // answers an earlier number.
  void SetVector(int kind, const double vector[3]) override {
    if (!CopyIn("SetVector", 0, vector)) return;
    W().orientationKind = kind;
    W().integer = 0;
    Wrote();
  }
};

class SectionOffsetView final : public ISectionOffsetValue, public virtual ValueBase {
 public:
  using ValueBase::ValueBase;
  bool FirstFlag() const override {
    In("FirstFlag");
    return D().flag;
  }
  bool SecondFlag() const override {
    In("SecondFlag");
    return D().flag2;
  }
  // The fore offset is numbers 0 to 2 and the aft offset 3 to 5.
  void GetForeOffset(double offset[3]) const override { CopyOut("GetForeOffset", 0, offset); }
  void GetAftOffset(double offset[3]) const override { CopyOut("GetAftOffset", 3, offset); }
  // Sets the flag that FirstFlag reads; SecondFlag reads a separate one that is not touched here.
  void SetFlag(bool flag) override {
    In("SetFlag");
    W().flag = flag;
    Wrote();
  }
  void SetForeOffset(const double offset[3]) override {
    if (CopyIn("SetForeOffset", 0, offset)) Wrote();
  }
  // Setting the aft offset on an empty list also creates a fore offset of zeros, because the list
  // grows to six numbers.
  void SetAftOffset(const double offset[3]) override {
    if (CopyIn("SetAftOffset", 3, offset)) Wrote();
  }
};

class MaterialPropertyView final : public IMaterialPropertyValue, public virtual ValueBase {
 public:
  using ValueBase::ValueBase;
  // Answers 0 for an unset property, 1 for a constant and 2 for a list of points. Unset is tested
  // first and wins even if points are stored.
  int Kind() const override {
    In("Kind");
    if (D().unset) return 0;
    return D().numbers.empty() ? 1 : 2;
  }
  void GetUnit(UnitDimensions& unit) const override {
    In("GetUnit");
    unit = D().Unit(0);
  }
  double Constant() const override {
    In("Constant");
    return D().number;
  }
  // Points are stored as pairs, so {20, 210, 100, 200} counts as 2 points.
  int NumPoints() const override {
    In("NumPoints");
    return static_cast<int>(D().numbers.size() / 2);
  }
  double Abscissa(int i) const override { return Coordinate("Abscissa", i, 0); }
  double Ordinate(int i) const override { return Coordinate("Ordinate", i, 1); }

 private:
  // `which` is 0 for the abscissa and 1 for the ordinate. In {20, 210, 100, 200}, point 1 has its
  // abscissa at index 2, which is 100, and its ordinate at index 3, which is 200.
  double Coordinate(const char* method, int i, int which) const {
    In(method);
    if (OutOfRange(method, i, D().numbers.size() / 2)) return 0.0;
    return D().numbers[2 * static_cast<std::size_t>(i) + which];
  }
};

// Builds the view and then tells it which place to follow, as the inherited constructor takes no
// place. `place` is moved from, so it serves for one view.
template <class View>
Ptr<IPropertyValue> Make(const std::shared_ptr<Store>& store, int setKey,
                         std::shared_ptr<PropertyData> data, const char* interfaceName,
                         ReadPlace& place) {
  auto view = Trel::Caeapi::make_shared<View>(store, setKey, std::move(data), interfaceName);
  view->Follow(std::move(place));
  return view;
}

Ptr<IPropertyValue> MakeView(const std::shared_ptr<Store>& store, int setKey,
                             std::shared_ptr<PropertyData> data, ReadPlace place) {
  auto d = std::move(data);
  // The kind decides both the class and the interface name under which calls are traced. A new
  // kind needs a case here; without one it ends at the null below.
  switch (d->kind) {
    case ValueKind::Bool:
      return Make<BoolView>(store, setKey, d, "IBoolValue", place);
    case ValueKind::Int:
      return Make<IntView>(store, setKey, d, "IIntegerValue", place);
    case ValueKind::Double:
      return Make<NumberView<IDoubleValue>>(store, setKey, d, "IDoubleValue", place);
    case ValueKind::ScalarField:
      return Make<NumberView<IScalarFieldValue>>(store, setKey, d, "IScalarFieldValue", place);
    case ValueKind::DoubleField:
      // The value answers both interfaces, but its calls are all traced as those of IDoubleValue,
      // the scalar field ones included.
      return Make<NumberView<IDoubleValue, IScalarFieldValue>>(store, setKey, d, "IDoubleValue", place);
    case ValueKind::VectorField:
      return Make<VectorFieldView>(store, setKey, d, "IVectorFieldValue", place);
    case ValueKind::Field:
      return Make<FieldView>(store, setKey, d, "IFieldValue", place);
    case ValueKind::Text:
      return Make<TextView<IStringValue>>(store, setKey, d, "IStringValue", place);
    case ValueKind::Menu:
      return Make<TextView<IExtMenuValue>>(store, setKey, d, "IExtMenuValue", place);
    case ValueKind::MenuText:
      // Here too one name stands for two interfaces: the text methods are traced under
      // IExtMenuValue.
      return Make<TextView<IExtMenuValue, IStringValue>>(store, setKey, d, "IExtMenuValue", place);
    case ValueKind::MultiText:
      return Make<MultiTextView>(store, setKey, d, "IMultiStringValue", place);
    case ValueKind::DateTime:
      return Make<DateTimeView>(store, setKey, d, "IDateTimeValue", place);
    case ValueKind::Vector:
      return Make<VectorView>(store, setKey, d, "IVectorValue", place);
    case ValueKind::Point:
      return Make<PointView>(store, setKey, d, "IPointValue", place);
    case ValueKind::Axis:
      return Make<AxisView>(store, setKey, d, "IAxisValue", place);
    case ValueKind::DoubleArray:
      return Make<DoubleArrayView>(store, setKey, d, "IDoubleArrayValue", place);
    case ValueKind::IntArray:
      return Make<IntArrayView>(store, setKey, d, "IIntegerArrayValue", place);
    case ValueKind::Material:
      return Make<MaterialView>(store, setKey, d, "IMaterialValue", place);
    case ValueKind::Physical:
      return Make<PhysicalView>(store, setKey, d, "IPhysicalValue", place);
    case ValueKind::Csys:
      return Make<CsysValueView>(store, setKey, d, "ICsysValue", place);
    case ValueKind::Ssmo:
      return Make<SsmoView>(store, setKey, d, "ISsmoValue", place);
    case ValueKind::SsmoArray:
      return Make<SsmoArrayView>(store, setKey, d, "ISsmoArrayValue", place);
    case ValueKind::Group:
      return Make<GroupView>(store, setKey, d, "IGroupValue", place);
    case ValueKind::DofSet:
      return Make<DofSetView>(store, setKey, d, "IDOFSetValue", place);
    case ValueKind::Region:
      return Make<RegionView>(store, setKey, d, "IRegionValue", place);
    case ValueKind::RowColTable:
      return Make<RowColTableView>(store, setKey, d, "IRowColTableValue", place);
    case ValueKind::Section:
      return Make<SectionView>(store, setKey, d, "ISectionValue", place);
    case ValueKind::SectionOrientation:
      return Make<SectionOrientationView>(store, setKey, d, "ISectionOrientationValue", place);
    case ValueKind::SectionOffset:
      return Make<SectionOffsetView>(store, setKey, d, "ISectionOffsetValue", place);
    case ValueKind::MaterialProperty:
      return Make<MaterialPropertyView>(store, setKey, d, "IMaterialPropertyValue", place);
  }
  return nullptr;
}

}  // namespace

// Needs an existing set. The view shares ownership of it through the place, so the set lives at
// least as long as the view.
Ptr<IPropertyValue> MakeValueView(const std::shared_ptr<Store>& store, int setKey,
                                  std::shared_ptr<PropertySetData> set, std::size_t place) {
  // at() throws std::out_of_range for a place beyond the list. The property is taken out before
  // the set is moved away in the next statement.
  std::shared_ptr<PropertyData> data = set->properties.at(place);
  return MakeView(store, setKey, std::move(data), ReadPlace{std::move(set), place});
}

}  // namespace standin
