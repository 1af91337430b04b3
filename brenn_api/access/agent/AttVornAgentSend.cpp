// Writing attribute sets onto host property tables.
//
// Each record is matched by name with a host property; the property's interface
// decides what is written, tried in a fixed order (the first interface the value
// has wins, even when the record then has nothing to write for it). Only the value
// of the record's own type counts: a record whose type changed keeps stale slots
// of its former type, and those are never sent. So a record is skipped when its
// own value is unset, an Integer record sent to a double property sends its
// integer, and a record with no number of its kind sends nothing to a numeric
// property.
//
// Units: doubles go back in the host's units by the same quantities the reading
// side converts them by (the caller sets the converter's direction for sending).
// A value that is no finite number in the host's units is not written: it is
// named with its object and counted as lost.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "brenn_api/access/agent/AttVornAgent.h"
#include "brenn_api/access/attributes/AttributeRecord.h"
#include "brenn_api/access/attributes/Attributes.h"
#include "brenn_api/access/values/VornUnits.h"
#include "foundation/core/Exception.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/services/MessageList.h"

namespace BrennVorn {

namespace {

using Trel::Caeapi::CPtr;
using Trel::Caeapi::Ptr;

// The first three values, missing ones 0.
std::array<double, 3> FirstThree(const std::vector<double>& values, std::size_t offset = 0) {
  std::array<double, 3> out{0, 0, 0};
  for (std::size_t i = 0; i < 3 && offset + i < values.size(); ++i) out[i] = values[offset + i];
  return out;
}

std::array<double, 3> AsLengths(const std::vector<double>& values, std::size_t offset) {
  std::array<double, 3> out = FirstThree(values, offset);
  for (double& value : out) value = VornUnits::Convert(VornUnits::kLength, value);
  return out;
}

}  // namespace

class AttVornAgent::RecordSender {
 public:
  RecordSender(const AttVornAgent& agent, const AttributeRecord& record,
               const Ptr<Trel::Caeapi::IPropertyValue>& value, const char* type,
               const std::string& object)
      : agent_(agent), record_(record), value_(value), type_(type), object_(object) {}

  // Whether a value was not written as it is no finite number in the host's units.
  bool Refused() const { return refused_; }

  // False when the host's value takes none of the forms a record is sent in.
  bool Send() {
    using namespace Trel::Caeapi;
    return Try<IDoubleValue>() || Try<IScalarFieldValue>() || Try<IIntegerValue>() || Try<IBoolValue>() ||
        Try<IStringValue>() || Try<IMultiStringValue>() || Try<IMaterialValue>() ||
        Try<ISectionValue>() || Try<ISectionOrientationValue>() || Try<ISectionOffsetValue>() ||
        Try<IVectorValue>() || Try<IVectorFieldValue>() || Try<IPointValue>() ||
        Try<IAxisValue>() || Try<IDoubleArrayValue>() || Try<IIntegerArrayValue>() ||
        Try<ICsysValue>() || Try<IRegionValue>() || Try<ISsmoValue>() || Try<IPhysicalValue>() ||
        Try<IGroupValue>() || Try<IRowColTableValue>() || Try<IDateTimeValue>() ||
        Try<ISsmoArrayValue>() || Try<IFieldValue>() || Try<IDOFSetValue>();
  }

 private:
  // Writes the record when the value has the interface; true when it has.
  template <class Typed>
  bool Try() {
    const Ptr<Typed> typed = Trel::Caeapi::dynamic_pointer_cast<Typed>(value_);
    if (!typed) return false;
    Write(*typed);
    return true;
  }

  template <class Link>
  Link& Require(Link* link, const char* message) const {
    if (link == nullptr) throw Exception(message, record_.Name());
    return *link;
  }

  bool IsTableRecord() const { return record_.Type() == AttributeType::kTable; }

  // True when every one of the count converted values is finite; otherwise the
  // first that is not is named, by the value it was given as, and counted.
  bool Finite(const double* converted, const double* given, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      if (std::isfinite(converted[i])) continue;
      agent_.lost_.AddNotFinite(type_, object_, record_.Name(), given[i]);
      refused_ = true;
      return false;
    }
    return true;
  }
  // The host table of a table record for a value of that unit; null for another
  // record or a table not in the host. A table whose values take their
  // property's quantity is made now, in the unit the property's constant
  // converts by (and named when another property made it in another).
  CPtr<Trel::Caeapi::ITable> HostTable(const Trel::Caeapi::UnitDimensions& unit) const {
    const Table* table = record_.TableRef();
    if (!IsTableRecord() || table == nullptr) return nullptr;
    if (agent_.tableLink_ == nullptr) return table->HostTable();
    return agent_.tableLink_->HostTableAs(*table, VornUnits::QuantityOf(unit));
  }

  // A plain number for a double or scalar-field property.
  template <class NumberValue>
  void WriteNumber(NumberValue& value) {
    if (const std::optional<double> number = record_.ValueAsDouble()) {
      const double converted = VornUnits::ConvertByUnit(VornUnits::UnitOf(value), *number);
      if (Finite(&converted, &*number, 1)) value.SetValue(converted);
    }
  }

  void Write(Trel::Caeapi::IDoubleValue& value) {
    if (!IsTableRecord()) return WriteNumber(value);
    if (const auto table = HostTable(VornUnits::UnitOf(value))) value.SetTable(table);
  }

  void Write(Trel::Caeapi::IScalarFieldValue& value) {
    if (!IsTableRecord()) return WriteNumber(value);
    const auto table = HostTable(VornUnits::UnitOf(value));
    if (!table) return;
    if (record_.HasScaleFactors()) {
      Brenn::CheckInvariant(!record_.Doubles().empty());
      value.SetTable(table, record_.Doubles()[0]);
    } else {
      value.SetTable(table);
    }
  }

  void Write(Trel::Caeapi::IIntegerValue& value) {
    if (const std::optional<int> number = record_.ValueAsInteger()) value.SetValue(*number);
  }

  void Write(Trel::Caeapi::IBoolValue& value) {
    if (const std::optional<int> number = record_.ValueAsInteger()) value.SetValue(*number != 0);
  }

  void Write(Trel::Caeapi::IStringValue& value) { value.SetText(record_.String().c_str()); }

  // A text goes as its lines, as the lines of a multi-line value are read. The
  // host only appends lines, so lines it holds already are not sent again (an
  // object whose properties are sent twice keeps one copy).
  void Write(Trel::Caeapi::IMultiStringValue& value) {
    const std::vector<std::string> lines = record_.Type() == AttributeType::kString
                                               ? Brenn::Tokenize(record_.String(), "\n")
                                               : record_.Strings();
    std::vector<std::string> held;
    for (int i = 0; i < value.Count(); ++i)
      if (const char* text = value.String(i)) held.emplace_back(text);
    if (!held.empty() && held == lines) return;
    for (const std::string& text : lines) value.AddString(text.c_str());
  }

  void Write(Trel::Caeapi::IMaterialValue& value) {
    MaterialLink& materials =
        Require(agent_.materialManager_, "AttVornAgent::SendToVorn w/NULL matMgr");
    Trel::Caeapi::IMaterialManager& vornMaterials =
        Require(agent_.vornMaterialManager_.get(), "AttVornAgent::SendToVorn w/NULL vornMatMgr");
    const std::optional<int> id = record_.ValueAsInteger();
    if (!id) return;
    if (*id == 0) return value.SetMaterial(nullptr);
    // The host material made for that id: two materials of one name stay apart.
    // Only one not in the host yet is looked up by its name.
    if (const auto held = materials.HostMaterialOf(*id)) return value.SetMaterial(held);
    const std::string name = materials.NameOf(*id);
    if (name.empty()) return;
    if (const auto material = vornMaterials.FindMaterial(name.c_str())) value.SetMaterial(material);
  }

  void Write(Trel::Caeapi::ISectionValue& value) {
    SectionLink& sections =
        Require(agent_.sectionManager_, "AttVornAgent::SendToVorn w/NULL secMgr");
    const SectionRefValue& ref = record_.SectionRef();
    const auto sectionOf = [&sections](int id) -> CPtr<Trel::Caeapi::ISection> {
      return id != 0 ? sections.VornSectionOf(id) : nullptr;
    };
    if (ref.IsTapered()) {
      const auto fore = sectionOf(ref.ForeSectionId());
      const auto aft = sectionOf(ref.AftSectionId());
      if (fore && aft) value.SetSections(fore, aft);
      return;
    }
    // One section for the whole beam: a section that does not exist leaves
    // the beam without one.
    const int id = ref.ForeSectionId();
    if (id == 0 || !sections.HasSection(id)) return;
    if (const auto fore = sectionOf(id)) value.SetSection(fore);
  }

  void Write(Trel::Caeapi::ISectionOrientationValue& value) {
    const SectionOrientationValue& orientation = record_.SectionOrientation();
    if (orientation.Reference() >= 1) {
      value.SetReference(orientation.Reference());
    } else if (!orientation.Vector().empty()) {
      value.SetVector(orientation.Kind(), FirstThree(orientation.Vector()).data());
    } else {
      value.SetReference(0);
    }
  }

  void Write(Trel::Caeapi::ISectionOffsetValue& value) {
    const SectionOffsetValue& offset = record_.SectionOffset();
    value.SetFlag(offset.Flag());
    if (!offset.ForeOffset().empty()) value.SetForeOffset(FirstThree(offset.ForeOffset()).data());
    if (!offset.AftOffset().empty()) value.SetAftOffset(FirstThree(offset.AftOffset()).data());
  }

  void Write(Trel::Caeapi::IVectorValue& value) {
    const std::vector<double>& doubles = record_.Doubles();
    if (record_.Type() == AttributeType::kVectorByPoints) {
      // The points were converted as lengths when read; they go back the same way.
      if (doubles.size() < 6) return;
      const std::array<double, 3> from = AsLengths(doubles, 0), to = AsLengths(doubles, 3);
      if (Finite(from.data(), doubles.data(), 3) && Finite(to.data(), doubles.data() + 3, 3))
        value.SetPoints(from.data(), to.data());
    } else if (doubles.size() >= 3) {
      value.SetComponents(doubles.data());
    }
  }

  void Write(Trel::Caeapi::IVectorFieldValue& value) {
    if (IsTableRecord()) {
      // The components of one vector are of one quantity.
      Trel::Caeapi::UnitDimensions units[3];
      const auto table = HostTable(value.GetComponentUnits(units) ? units[0]
                                                                 : Trel::Caeapi::UnitDimensions());
      if (!table) return;
      if (record_.HasScaleFactors()) {
        Brenn::CheckInvariant(record_.Doubles().size() >= 3);
        value.SetTable(table, record_.Doubles().data());
      } else {
        value.SetTable(table);
      }
      return;
    }
    Brenn::CheckInvariant(record_.Type() == AttributeType::kVector ||
                          record_.Type() == AttributeType::kVectorField);
    if (record_.Doubles().size() < 3) return;
    const std::array<double, 3> given = FirstThree(record_.Doubles());
    std::array<double, 3> components = given;
    // Without the components' units they go as they are, as they were read.
    Trel::Caeapi::UnitDimensions units[3];
    if (value.GetComponentUnits(units)) {
      for (std::size_t i = 0; i < 3; ++i) {
        components[i] = VornUnits::ConvertByUnit(units[i], components[i]);
      }
    }
    if (Finite(components.data(), given.data(), 3)) value.SetComponents(components.data());
  }

  void Write(Trel::Caeapi::IPointValue& value) {
    if (record_.Doubles().size() < 3) return;
    const std::array<double, 3> point = AsLengths(record_.Doubles(), 0);
    if (Finite(point.data(), record_.Doubles().data(), 3)) value.SetCoordinates(point.data());
  }

  void Write(Trel::Caeapi::IAxisValue& value) {
    if (record_.Doubles().size() < 6) return;
    const std::array<double, 3> origin = AsLengths(record_.Doubles(), 0);
    if (Finite(origin.data(), record_.Doubles().data(), 3))
      value.SetAxis(origin.data(), FirstThree(record_.Doubles(), 3).data());
  }

  void Write(Trel::Caeapi::IDoubleArrayValue& value) {
    // Converted back by the value's unit, as the reading side converted them.
    std::vector<double> values = record_.Doubles();
    const int count = static_cast<int>(values.size());
    VornUnits::ConvertAllByUnit(VornUnits::UnitOf(value), count, values.data());
    if (Finite(values.data(), record_.Doubles().data(), values.size()))
      value.SetValues(count, values.data());
  }

  void Write(Trel::Caeapi::IIntegerArrayValue& value) {
    const std::vector<int>& values = record_.Integers();
    value.SetValues(static_cast<int>(values.size()), values.data());
  }

  void Write(Trel::Caeapi::ICsysValue& value) {
    const CsysLink& systems =
        Require(agent_.csysManager_, "AttVornAgent::SendToVorn w/NULL csMgr");
    const std::optional<int> id = record_.ValueAsInteger();
    if (!id) return;
    const CPtr<Trel::Caeapi::ICsys> csys = systems.DefinedVornCsys(*id);
    if (csys) value.SetCsys(csys);
  }

  void Write(Trel::Caeapi::IRegionValue& value) {
    RegionLink& regions =
        Require(agent_.regionManager_, "AttVornAgent::SendToVorn: NULL region manager");
    if (const auto region = regions.VornRegionOf(record_.RegionUid())) value.SetRegion(region);
  }

  void Write(Trel::Caeapi::ISsmoValue& value) {
    SsmoLink& ssmos = Require(agent_.ssmoManager_, "AttVornAgent::SendToVorn w/NULL ssmoMgr");
    if (const std::optional<int> id = record_.ValueAsInteger()) {
      if (const auto ssmo = ssmos.HostSsmo(*id)) value.SetSsmo(ssmo);
    }
  }

  void Write(Trel::Caeapi::IPhysicalValue& value) {
    PhysPropLink& physicals =
        Require(agent_.physPropManager_, "AttVornAgent::SendToVorn w/NULL physPropMgr");
    if (const std::optional<int> id = record_.ValueAsInteger()) {
      if (const auto physical = physicals.HostPhysical(*id)) value.SetPhysical(physical);
    }
  }

  void Write(Trel::Caeapi::IGroupValue& value) {
    GroupLink& groups = Require(agent_.groupManager_, "AttVornAgent::SendToVorn w/NULL grpMgr");
    if (const std::optional<int> id = record_.ValueAsInteger()) {
      if (const auto group = groups.GetVornGroup(*id)) value.SetGroup(group);
    }
  }

  void Write(Trel::Caeapi::IRowColTableValue& value) {
    const RowColTable& table = record_.RowCol();
    if (!table.IsValid()) return;
    const int rows = table.NumRows();
    const int columns = table.NumColumns();
    if ((rows != value.NumRows() || columns != value.NumColumns()) && !value.SetNumRows(rows)) {
      throw Exception("AttVornAgent::SendToVorn on IRowColTableValue, cannot set size?",
                      record_.Name());
    }
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) {
        const double cell = table.Get(r, c, kUnsetDouble);
        // A cell holding the "not set" mark goes as the mark, never converted,
        // over whatever number the host holds there (its position is named
        // with the others, see MarkedPlaces).
        double sent = kUnsetDouble;
        if (!IsUnsetDouble(cell)) {
          Trel::Caeapi::UnitDimensions unit;
          value.GetCellUnit(r, c, unit);
          sent = VornUnits::ConvertByUnit(unit, cell);
          if (!Finite(&sent, &cell, 1)) continue;
        }
        if (!value.SetCell(r, c, sent)) {
          throw Exception("AttVornAgent::SendToVorn on IRowColTableValue, cannot set value?",
                          record_.Name());
        }
      }
    }
  }

  void Write(Trel::Caeapi::IDateTimeValue& value) {
    int year = 0, month = 0, day = 0;
    record_.Date().GetDate(year, month, day);
    value.SetDate(year, month, day);
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    record_.Date().GetTime(hour, minute, second, millisecond);
    value.SetTime(hour, minute, second, millisecond);
  }

  void Write(Trel::Caeapi::ISsmoArrayValue& value) {
    SsmoLink& ssmos = Require(agent_.ssmoManager_, "AttVornAgent::SendToVorn w/NULL ssmoMgr");
    const std::vector<int>& ids = record_.Integers();
    const int count = static_cast<int>(ids.size());
    value.SetCount(count);
    for (int i = 0; i < count; ++i)
      value.SetSsmo(i, ssmos.HostSsmo(ids[static_cast<std::size_t>(i)]));
  }

  // A table alone states no unit: its values are pure numbers.
  void Write(Trel::Caeapi::IFieldValue& value) {
    if (const auto table = HostTable(Trel::Caeapi::UnitDimensions())) value.SetTable(table);
  }

  void Write(Trel::Caeapi::IDOFSetValue& value) {
    DofSetLink& dofSets =
        Require(agent_.dofSetManager_, "AttVornAgent::SendToVorn w/NULL dofSetMgr");
    if (const std::optional<int> id = record_.ValueAsInteger()) {
      if (const auto dofSet = dofSets.GetVornDofSet(*id)) value.SetDofSet(dofSet);
    }
  }

  const AttVornAgent& agent_;
  const AttributeRecord& record_;
  const Ptr<Trel::Caeapi::IPropertyValue>& value_;
  const char* type_;
  const std::string& object_;
  bool refused_ = false;
};

namespace {

// The "not set" mark of a double record is the host's own mark: a number the
// host holds (its template's) gives way to it, and it is never converted by a
// unit, as it is no quantity. Any other value takes nothing from it.
template <class NumberValue>
bool SetMark(const Ptr<Trel::Caeapi::IPropertyValue>& value) {
  const Ptr<NumberValue> number = Trel::Caeapi::dynamic_pointer_cast<NumberValue>(value);
  if (!number) return false;
  if (number->IsTable() || !number->IsUnset()) number->SetValue(kUnsetDouble);
  return true;
}

void SendMark(const AttributeRecord& record, const Ptr<Trel::Caeapi::IPropertyTable>& table) {
  SendNotSetMark(table->PropertyForWrite(record.Name().c_str()));
}

// The positions of a record's value of several numbers that hold the "not set"
// mark: the rows of its table, the cells of its row-column table, the elements
// of its array, the numbers of its vector, point or axis. A scalar's mark is the
// whole value, told apart above.
std::vector<std::string> MarkedPlaces(const AttributeRecord& record) {
  std::vector<std::string> positions;
  const auto marked = [](const std::vector<double>& values) {
    return std::any_of(values.begin(), values.end(), IsUnsetDouble);
  };
  if (record.Type() == AttributeType::kRowColTable) {
    const RowColTable& cells = record.RowCol();
    for (int r = 0; r < cells.NumRows(); ++r)
      for (int c = 0; c < cells.NumColumns(); ++c)
        if (IsUnsetDouble(cells.Get(r, c, 0.0)))
          positions.push_back("row " + std::to_string(r + 1) + ", column " + std::to_string(c + 1) +
                              " of its table");
    return positions;
  }
  if (record.Type() == AttributeType::kTable) {
    const Table* table = record.TableRef();
    for (int r = 0; table != nullptr && r < table->NumRows(); ++r)
      if (marked(table->IndependentRow(r)) || marked(table->DependentRow(r)))
        positions.push_back("row " + std::to_string(r + 1) + " of its table");
    return positions;
  }
  const int type = record.Type();
  if (type != AttributeType::kDoubleArray && type != AttributeType::kPoint &&
      type != AttributeType::kVector && type != AttributeType::kVectorByPoints &&
      type != AttributeType::kVectorField && type != AttributeType::kAxis)
    return positions;
  const std::vector<double>& values = record.Doubles();
  const char* word = type == AttributeType::kDoubleArray ? "element " : "number ";
  for (std::size_t i = 0; i < values.size(); ++i)
    if (IsUnsetDouble(values[i])) positions.push_back(word + std::to_string(i + 1));
  return positions;
}

}  // namespace

bool SendNotSetMark(const Ptr<Trel::Caeapi::IPropertyValue>& value) {
  return value && (SetMark<Trel::Caeapi::IDoubleValue>(value) ||
                   SetMark<Trel::Caeapi::IScalarFieldValue>(value));
}

void AttVornAgent::SendToVorn(const Attributes& attributes,
                              const Ptr<Trel::Caeapi::IPropertyTable>& table,
                              const std::string& object) const {
  if (!table) return;
  for (int i = 0; i < attributes.Size(); ++i) {
    const AttributeRecord& record = attributes[i];
    if (record.IsUnset()) {
      if (record.Type() == AttributeType::kDouble) SendMark(record, table);
      continue;
    }
    const Ptr<Trel::Caeapi::IPropertyValue> value = table->PropertyForWrite(record.Name().c_str());
    // A property the host's table for this kind lacks, or one that takes no
    // value from a plug-in: the value is lost.
    if (value) {
      const bool wasSpecified = value->IsSpecified();
      if (record.Specified()) value->SetSpecified(true);
      RecordSender sender(*this, record, value, table->TypeName(), object);
      const bool sent = sender.Send();
      // A value refused for its size is not given by the import either.
      if (sender.Refused()) value->SetSpecified(wasSpecified);
      if (sent) {
        for (const std::string& position : MarkedPlaces(record))
          lost_.AddMark(table->TypeName(), object, record.Name(), position);
        continue;
      }
    }
    lost_.Add(table->TypeName(), record.Name(), !value);
  }
}

}  // namespace BrennVorn
