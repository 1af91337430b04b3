// Property tables and the typed property values reached from IPropertyValue by
// dynamic_pointer_cast. A failed cast is not an error; one value may implement two
// typed interfaces.
#pragma once

#include "Trel/Caeapi/Fwd.h"
#include "Trel/Caeapi/Ptr.h"
#include "Trel/Caeapi/Records.h"

namespace Trel {
namespace Caeapi {

// The properties of a host object. Also the dialog object and the result object
// of property calculations; TypeName() gives the dialog's type.
// Property, PropertyForWrite and PropertyByNeutralName return a new caller-owned
// value on every call: writes through it change the stored property at once, and
// it stays usable after the table is released.
class IPropertyTable {
 public:
  // The virtual destructor lets an implementation be destroyed through this interface, whose
  // concrete class callers do not see.
  virtual ~IPropertyTable() = default;
  // Copying is off because the interface has no state of its own to copy. Share a table by copying
  // its Ptr or CPtr handle.
  IPropertyTable(const IPropertyTable&) = delete;
  IPropertyTable& operator=(const IPropertyTable&) = delete;

  // The dialog type, or the owner's type.
  virtual const char* TypeName() const = 0;
  // The neutral type name of the owner.
  virtual const char* NeutralName() const = 0;
  // A new value, or null when there is no such property.
  virtual CPtr<IPropertyValue> Property(const char* name) const = 0;
  // A new writable value, or null.
  virtual Ptr<IPropertyValue> PropertyForWrite(const char* name) = 0;
  // The caller then uses the value's own Name().
  virtual CPtr<IPropertyValue> PropertyByNeutralName(const char* neutralName) const = 0;
  // Closes a run of writes.
  virtual void Close() = 0;

 protected:
  // Protected, so that only a class that implements the interface can construct it.
  IPropertyTable() = default;
};

// One property value. Reach its typed interface by dynamic_pointer_cast.
class IPropertyValue {
 public:
  // A virtual function in this base also makes the type polymorphic, without which
  // dynamic_pointer_cast to a typed interface would not compile.
  virtual ~IPropertyValue() = default;
  IPropertyValue(const IPropertyValue&) = delete;
  IPropertyValue& operator=(const IPropertyValue&) = delete;

  // The display name, used in messages.
  virtual const char* Name() const = 0;
  // The specified mark is set apart from the value itself and sits on the base, so it can be read
  // and changed without casting to a typed interface.
  virtual void SetSpecified(bool specified) = 0;
  virtual bool IsSpecified() const = 0;

 protected:
  // As a virtual base this is constructed by the most derived class. The default constructor
  // spares an implementation from naming it in its own initializer list.
  IPropertyValue() = default;
};

// Virtual inheritance gives an object that implements two typed interfaces a single
// IPropertyValue, so the conversion back to the base is unambiguous and Name() has one final
// overrider. The typed interfaces below derive the same way, and a new one must too. It also rules
// out static_pointer_cast from the base, as C++ forbids a static downcast from a virtual base.
class IBoolValue : virtual public IPropertyValue {
 public:
  ~IBoolValue() override = default;
  IBoolValue(const IBoolValue&) = delete;
  IBoolValue& operator=(const IBoolValue&) = delete;

  virtual bool Value() const = 0;
  virtual void SetValue(bool value) = 0;

 protected:
  IBoolValue() = default;
};

// An integer whose state is spread over separate queries: IsUnset and IsAtDefault here,
// IsSpecified on the base. Do not take one of them as the answer to another.
class IIntegerValue : virtual public IPropertyValue {
 public:
  ~IIntegerValue() override = default;
  IIntegerValue(const IIntegerValue&) = delete;
  IIntegerValue& operator=(const IIntegerValue&) = delete;

  // Ask this before Value(), which returns a bare int and has no spare number to signal a missing
  // value.
  virtual bool IsUnset() const = 0;
  virtual int Value() const = 0;
  virtual bool IsAtDefault() const = 0;
  virtual void SetValue(int value) = 0;

 protected:
  IIntegerValue() = default;
};

// A double in the host's units; GetUnit states them.
class IDoubleValue : virtual public IPropertyValue {
 public:
  ~IDoubleValue() override = default;
  IDoubleValue(const IDoubleValue&) = delete;
  IDoubleValue& operator=(const IDoubleValue&) = delete;

  // Ask this before Value(); the returned double alone does not tell an unset property from a real
  // number.
  virtual bool IsUnset() const = 0;
  virtual double Value() const = 0;
  // Fills the caller's record with exponents, not with a scale. A force, for example, is mass 1,
  // length 1, time -2, and the other fields 0.
  virtual void GetUnit(UnitDimensions& unit) const = 0;
  // Chooses the reader: Table() when true, Value() for a constant.
  virtual bool IsTable() const = 0;
  virtual CPtr<ITable> Table() const = 0;
  virtual bool IsAtDefault() const = 0;
  virtual void SetValue(double value) = 0;
  // Takes a handle to const, so a table obtained only for reading can be assigned; a Ptr converts
  // to it implicitly.
  virtual void SetTable(CPtr<ITable> table) = 0;

 protected:
  IDoubleValue() = default;
};

// A scalar that is a constant or a table with a scale factor.
class IScalarFieldValue : virtual public IPropertyValue {
 public:
  ~IScalarFieldValue() override = default;
  IScalarFieldValue(const IScalarFieldValue&) = delete;
  IScalarFieldValue& operator=(const IScalarFieldValue&) = delete;

  // A bare double cannot show which case holds, so test IsUnset, IsExpression and IsTable before
  // relying on Value().
  virtual bool IsUnset() const = 0;
  // True when the value is an expression the caller cannot use.
  virtual bool IsExpression() const = 0;
  virtual double Value() const = 0;
  virtual void GetUnit(UnitDimensions& unit) const = 0;
  virtual bool IsTable() const = 0;
  virtual CPtr<ITable> Table() const = 0;
  // Returns the table and writes its scale factor to the argument. With a factor of 2.5, a table
  // entry of 4 stands for 10. Table() hands out the table without the factor, so a caller that
  // uses it alone can misread scaled data.
  virtual CPtr<ITable> GetTable(double& factor) const = 0;
  virtual void SetValue(double value) = 0;
  virtual void SetTable(CPtr<ITable> table) = 0;
  // An implementation that overrides just one SetTable overload hides the other for calls made
  // through its own type, so override both.
  virtual void SetTable(CPtr<ITable> table, double factor) = 0;

 protected:
  IScalarFieldValue() = default;
};

// A vector of three components, or a table with three scale factors.
class IVectorFieldValue : virtual public IPropertyValue {
 public:
  ~IVectorFieldValue() override = default;
  IVectorFieldValue(const IVectorFieldValue&) = delete;
  IVectorFieldValue& operator=(const IVectorFieldValue&) = delete;

  // Decides between GetComponents for three constants and GetTable for one table that the three
  // components share.
  virtual bool IsTable() const = 0;
  // The array parameter is really a pointer, so the compiler does not check its size; the caller
  // must provide room for three doubles.
  virtual void GetComponents(double components[3]) const = 0;
  virtual CPtr<ITable> Table() const = 0;
  // One factor per component scales the shared table. With factors 1, 0 and 2, a table entry of 5
  // stands for the vector (5, 0, 10).
  virtual CPtr<ITable> GetTable(double factors[3]) const = 0;
  // Needs room for three records, since each component has a unit of its own. Unlike the GetUnit
  // calls it answers a bool, so check that before using the records.
  virtual bool GetComponentUnits(UnitDimensions units[3]) const = 0;
  virtual void SetComponents(const double components[3]) = 0;
  virtual void SetTable(CPtr<ITable> table) = 0;
  virtual void SetTable(CPtr<ITable> table, const double factors[3]) = 0;

 protected:
  IVectorFieldValue() = default;
};

// A value given by a table only.
class IFieldValue : virtual public IPropertyValue {
 public:
  ~IFieldValue() override = default;
  IFieldValue(const IFieldValue&) = delete;
  IFieldValue& operator=(const IFieldValue&) = delete;

  // There is no constant to fall back on in this interface, so a false answer leaves no number to
  // read.
  virtual bool IsTable() const = 0;
  virtual CPtr<ITable> Table() const = 0;
  virtual void SetTable(CPtr<ITable> table) = 0;

 protected:
  IFieldValue() = default;
};

class IStringValue : virtual public IPropertyValue {
 public:
  ~IStringValue() override = default;
  IStringValue(const IStringValue&) = delete;
  IStringValue& operator=(const IStringValue&) = delete;

  // A raw pointer does not keep the value alive. Hold the value's handle while using the text, or
  // copy it.
  virtual const char* Text() const = 0;
  virtual const char* FileName() const = 0;
  virtual void SetText(const char* text) = 0;

 protected:
  IStringValue() = default;
};

// A list of strings that can only grow through this interface. Writing the same two strings to a
// property that already holds them leaves four, so check Count() before filling it again.
class IMultiStringValue : virtual public IPropertyValue {
 public:
  ~IMultiStringValue() override = default;
  IMultiStringValue(const IMultiStringValue&) = delete;
  IMultiStringValue& operator=(const IMultiStringValue&) = delete;

  virtual int Count() const = 0;
  virtual const char* String(int i) const = 0;
  // Appends; existing strings stay.
  virtual void AddString(const char* text) = 0;

 protected:
  IMultiStringValue() = default;
};

// Date and time are read and written by separate calls. Changing a full timestamp takes both
// setters, and between them the value holds the new half beside the old one.
class IDateTimeValue : virtual public IPropertyValue {
 public:
  ~IDateTimeValue() override = default;
  IDateTimeValue(const IDateTimeValue&) = delete;
  IDateTimeValue& operator=(const IDateTimeValue&) = delete;

  virtual void GetDate(int& year, int& month, int& day) const = 0;
  virtual void GetTime(int& hour, int& minute, int& second, int& millisecond) const = 0;
  virtual void SetDate(int year, int month, int day) = 0;
  virtual void SetTime(int hour, int minute, int second, int millisecond) = 0;

 protected:
  IDateTimeValue() = default;
};

// A vector given by three components or by two points. The points also say where it lies: (1,0,0)
// to (4,0,0) and (0,0,0) to (3,0,0) differ in place but have the same difference (3,0,0).
class IVectorValue : virtual public IPropertyValue {
 public:
  ~IVectorValue() override = default;
  IVectorValue(const IVectorValue&) = delete;
  IVectorValue& operator=(const IVectorValue&) = delete;

  virtual void GetComponents(double components[3]) const = 0;
  virtual void GetPoints(double start[3], double end[3]) const = 0;
  virtual void SetComponents(const double components[3]) = 0;
  virtual void SetPoints(const double start[3], const double end[3]) = 0;

 protected:
  IVectorValue() = default;
};

class IPointValue : virtual public IPropertyValue {
 public:
  ~IPointValue() override = default;
  IPointValue(const IPointValue&) = delete;
  IPointValue& operator=(const IPointValue&) = delete;

  virtual void GetCoordinates(double xyz[3]) const = 0;
  virtual void SetCoordinates(const double xyz[3]) = 0;

 protected:
  IPointValue() = default;
};

// An axis is a point and a direction. They are read separately but written together, so a caller
// that changes one must read the other first and pass it back.
class IAxisValue : virtual public IPropertyValue {
 public:
  ~IAxisValue() override = default;
  IAxisValue(const IAxisValue&) = delete;
  IAxisValue& operator=(const IAxisValue&) = delete;

  virtual void GetOrigin(double origin[3]) const = 0;
  virtual void GetDirection(double direction[3]) const = 0;
  // The two getters return nothing and cannot report a missing axis, so ask this first.
  virtual bool IsUnset() const = 0;
  virtual void SetAxis(const double origin[3], const double direction[3]) = 0;

 protected:
  IAxisValue() = default;
};

class IDoubleArrayValue : virtual public IPropertyValue {
 public:
  ~IDoubleArrayValue() override = default;
  IDoubleArrayValue(const IDoubleArrayValue&) = delete;
  IDoubleArrayValue& operator=(const IDoubleArrayValue&) = delete;

  // Size the buffer from this before calling GetValues, which takes no capacity and cannot detect
  // a short one.
  virtual int Count() const = 0;
  // Fills Count() values.
  virtual void GetValues(double* values) const = 0;
  // One unit covers the whole array; values of different dimensions need a table with units per
  // cell, as in IRowColTableValue.
  virtual void GetUnit(UnitDimensions& unit) const = 0;
  // The pointer carries no length, so count must not exceed the number of doubles behind it.
  virtual void SetValues(int count, const double* values) = 0;

 protected:
  IDoubleArrayValue() = default;
};

class IIntegerArrayValue : virtual public IPropertyValue {
 public:
  ~IIntegerArrayValue() override = default;
  IIntegerArrayValue(const IIntegerArrayValue&) = delete;
  IIntegerArrayValue& operator=(const IIntegerArrayValue&) = delete;

  virtual int Count() const = 0;
  // Fills Count() values.
  virtual void GetValues(int* values) const = 0;
  // As with the double array, count is the only bound on what may be read from values.
  virtual void SetValues(int count, const int* values) = 0;

 protected:
  IIntegerArrayValue() = default;
};

// A menu whose items the caller sets.
class IExtMenuValue : virtual public IPropertyValue {
 public:
  ~IExtMenuValue() override = default;
  IExtMenuValue(const IExtMenuValue&) = delete;
  IExtMenuValue& operator=(const IExtMenuValue&) = delete;

  virtual int ItemCount() const = 0;
  virtual const char* Item(int i) const = 0;
  // The selection is reported by text, not index, so two items with equal text cannot be told
  // apart here.
  virtual const char* Selected() const = 0;
  // Set the count first, then the items by index, and select last, so that the chosen text already
  // exists in the menu.
  virtual void SetItemCount(int count) = 0;
  virtual void SetItem(int i, const char* text) = 0;
  virtual void Select(const char* text) = 0;

 protected:
  IExtMenuValue() = default;
};

// A material reference, possibly inherited per element.
class IMaterialValue : virtual public IPropertyValue {
 public:
  ~IMaterialValue() override = default;
  IMaterialValue(const IMaterialValue&) = delete;
  IMaterialValue& operator=(const IMaterialValue&) = delete;

  // Decides how to read the reference: Material() gives one material for the property, while an
  // inherited one depends on the element and needs GetInheritedMaterial with its label.
  virtual bool IsInherited() const = 0;
  virtual CPtr<IMaterial> Material() const = 0;
  // The material that the element inherits and the coordinate system of its
  // orientation; the flags qualify each of them.
  virtual void GetInheritedMaterial(int elementLabel, CPtr<IMaterial>& material, CPtr<ICsys>& csys,
                                    bool& materialFlag, bool& csysFlag) const = 0;
  // Null = none.
  virtual void SetMaterial(CPtr<IMaterial> material) = 0;

 protected:
  IMaterialValue() = default;
};

// A reference to a physical property object. Both directions use a handle to const, so the
// referenced object cannot be modified through this value without a const_pointer_cast.
class IPhysicalValue : virtual public IPropertyValue {
 public:
  ~IPhysicalValue() override = default;
  IPhysicalValue(const IPhysicalValue&) = delete;
  IPhysicalValue& operator=(const IPhysicalValue&) = delete;

  virtual CPtr<IPhysical> Physical() const = 0;
  virtual void SetPhysical(CPtr<IPhysical> physical) = 0;

 protected:
  IPhysicalValue() = default;
};

class ICsysValue : virtual public IPropertyValue {
 public:
  ~ICsysValue() override = default;
  ICsysValue(const ICsysValue&) = delete;
  ICsysValue& operator=(const ICsysValue&) = delete;

  virtual CPtr<ICsys> Csys() const = 0;
  virtual void SetCsys(CPtr<ICsys> csys) = 0;

 protected:
  ICsysValue() = default;
};

class ISsmoValue : virtual public IPropertyValue {
 public:
  ~ISsmoValue() override = default;
  ISsmoValue(const ISsmoValue&) = delete;
  ISsmoValue& operator=(const ISsmoValue&) = delete;

  virtual CPtr<ISsmo> Ssmo() const = 0;
  virtual void SetSsmo(CPtr<ISsmo> ssmo) = 0;

 protected:
  ISsmoValue() = default;
};

// Unlike the number arrays, this one is written entry by entry: SetCount makes the room, then
// SetSsmo fills each index.
class ISsmoArrayValue : virtual public IPropertyValue {
 public:
  ~ISsmoArrayValue() override = default;
  ISsmoArrayValue(const ISsmoArrayValue&) = delete;
  ISsmoArrayValue& operator=(const ISsmoArrayValue&) = delete;

  virtual int Count() const = 0;
  virtual CPtr<ISsmo> Ssmo(int i) const = 0;
  virtual void SetCount(int count) = 0;
  virtual void SetSsmo(int i, CPtr<ISsmo> ssmo) = 0;

 protected:
  ISsmoArrayValue() = default;
};

class IGroupValue : virtual public IPropertyValue {
 public:
  ~IGroupValue() override = default;
  IGroupValue(const IGroupValue&) = delete;
  IGroupValue& operator=(const IGroupValue&) = delete;

  virtual CPtr<IGroup> Group() const = 0;
  // A group from IFem::GroupManager can be passed on directly whether its handle is writable or
  // not, because Ptr converts to CPtr.
  virtual void SetGroup(CPtr<IGroup> group) = 0;

 protected:
  IGroupValue() = default;
};

class IDOFSetValue : virtual public IPropertyValue {
 public:
  ~IDOFSetValue() override = default;
  IDOFSetValue(const IDOFSetValue&) = delete;
  IDOFSetValue& operator=(const IDOFSetValue&) = delete;

  virtual CPtr<IDOFSet> DofSet() const = 0;
  virtual void SetDofSet(CPtr<IDOFSet> dofSet) = 0;

 protected:
  IDOFSetValue() = default;
};

// A reference to a region. In these interfaces the region manager belongs to ISim, not to IFem.
class IRegionValue : virtual public IPropertyValue {
 public:
  ~IRegionValue() override = default;
  IRegionValue(const IRegionValue&) = delete;
  IRegionValue& operator=(const IRegionValue&) = delete;

  virtual CPtr<IRegion> Region() const = 0;
  virtual void SetRegion(CPtr<IRegion> region) = 0;

 protected:
  IRegionValue() = default;
};

// A table of doubles by row and column, each cell with its unit.
class IRowColTableValue : virtual public IPropertyValue {
 public:
  ~IRowColTableValue() override = default;
  IRowColTableValue(const IRowColTableValue&) = delete;
  IRowColTableValue& operator=(const IRowColTableValue&) = delete;

  virtual int NumRows() const = 0;
  virtual int NumColumns() const = 0;
  virtual double Cell(int row, int column) const = 0;
  // The unit is asked per cell, so one column may hold times and the next lengths; do not reuse
  // the unit of one cell for its neighbours.
  virtual void GetCellUnit(int row, int column, UnitDimensions& unit) const = 0;
  // Only the row count can be set; the data must fit the existing NumColumns(). Check the answer
  // before writing to the new rows with SetCell, which reports its own result as well.
  virtual bool SetNumRows(int count) = 0;
  virtual bool SetCell(int row, int column, double value) = 0;

 protected:
  IRowColTableValue() = default;
};

// The beam section of a collector: one section, or a fore and an aft section.
class ISectionValue : virtual public IPropertyValue {
 public:
  ~ISectionValue() override = default;
  ISectionValue(const ISectionValue&) = delete;
  ISectionValue& operator=(const ISectionValue&) = delete;

  // One reader serves both ways of writing: the reference object stands for a single section or
  // for a fore and aft pair.
  virtual CPtr<ISectionRef> SectionRef() const = 0;
  virtual void SetSection(CPtr<ISection> section) = 0;
  // Both parameters have the same type, so swapped sections compile without a warning; fore comes
  // first.
  virtual void SetSections(CPtr<ISection> fore, CPtr<ISection> aft) = 0;

 protected:
  ISectionValue() = default;
};

class ISectionOrientationValue : virtual public IPropertyValue {
 public:
  ~ISectionOrientationValue() override = default;
  ISectionOrientationValue(const ISectionOrientationValue&) = delete;
  ISectionOrientationValue& operator=(const ISectionOrientationValue&) = delete;

  virtual bool Flag() const = 0;
  virtual void GetVector(double vector[3]) const = 0;
  virtual int Reference() const = 0;
  virtual void SetReference(int reference) = 0;
  // The kind goes in together with the vector, but GetVector returns just the three numbers, so
  // keep the kind if the vector is to be written again.
  virtual void SetVector(int kind, const double vector[3]) = 0;

 protected:
  ISectionOrientationValue() = default;
};

// Offsets for the fore and aft ends, each with three components and written on its own, so a
// change at one end takes just that end's setter.
class ISectionOffsetValue : virtual public IPropertyValue {
 public:
  ~ISectionOffsetValue() override = default;
  ISectionOffsetValue(const ISectionOffsetValue&) = delete;
  ISectionOffsetValue& operator=(const ISectionOffsetValue&) = delete;

  virtual bool FirstFlag() const = 0;
  virtual bool SecondFlag() const = 0;
  virtual void GetForeOffset(double offset[3]) const = 0;
  virtual void GetAftOffset(double offset[3]) const = 0;
  // Takes one flag where reading offers two, so the pair cannot be set independently through this
  // interface.
  virtual void SetFlag(bool flag) = 0;
  virtual void SetForeOffset(const double offset[3]) = 0;
  virtual void SetAftOffset(const double offset[3]) = 0;

 protected:
  ISectionOffsetValue() = default;
};

// A material property: unset, a constant, or a curve of points.
class IMaterialPropertyValue : virtual public IPropertyValue {
 public:
  ~IMaterialPropertyValue() override = default;
  IMaterialPropertyValue(const IMaterialPropertyValue&) = delete;
  IMaterialPropertyValue& operator=(const IMaterialPropertyValue&) = delete;

  // 0 unset, 1 constant, 2 table.
  virtual int Kind() const = 0;
  // A single record, although a curve has two axes; nothing here reports a separate unit for the
  // abscissa.
  virtual void GetUnit(UnitDimensions& unit) const = 0;
  // Meaningful when Kind() is 1. For a curve, Kind() 2, read the points instead.
  virtual double Constant() const = 0;
  // Bounds the index of Abscissa and Ordinate. The same index in both gives one point: abscissa 20
  // and ordinate 210 at one i mean the property is 210 at 20.
  virtual int NumPoints() const = 0;
  virtual double Abscissa(int i) const = 0;
  virtual double Ordinate(int i) const = 0;

 protected:
  IMaterialPropertyValue() = default;
};

}  // namespace Caeapi
}  // namespace Trel
