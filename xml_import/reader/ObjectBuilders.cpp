// The generic builder of loads, constraints and simulation objects, driven by the
// tables of ObjectTables.cpp.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <map>

#include "foundation/core/FormatString.h"
#include "foundation/units/UnitSelector.h"
#include "foundation/units/UnitsConverter.h"
#include "xml_import/reader/ConverterText.h"
#include "xml_import/reader/ObjectReader.h"
#include "xml_import/reader/ObjectTables.h"

namespace BrennVorn {

using Brenn::CXMLData;
using xmlimport::AsInt;
using namespace xmlobjects;
using xmlimport::ObjectReader;

// Works in a fixed order: pick the kind, refuse a repeated id, construct, run the common steps and
// then the kind's, report what is lacking, attach the selections, file the object. The pending
// properties and selections belong to the element being read, so both early returns clear them;
// left in place they would still be there for the object after it.
void ObjectReader::BuildObject(const ObjectSpec& spec, int uid, const std::string& uname,
                               const std::string& type) {
  const Kind* kind = nullptr;
  // The first match wins, and a row with a null type matches whatever the text says, so such a row
  // has to stand last in its table. The contact row of ThermalCoupling does so, behind the two
  // radiation rows.
  for (const Kind& candidate : spec.kinds)
    if (!candidate.type || type == candidate.type) {
      kind = &candidate;
      break;
    }
  const bool known = kind || spec.kinds.empty();
  EntitySetMember member = kind && kind->set ? kind->set : spec.set;
  // The kind's collection goes before the spec's: a ThermalLoad of type "Heat Flux" is filed in
  // heatFluxes, not in heatLoads. The duplicate check below looks in this one collection, so an
  // equal id in another does not count.
  EntitySet& set = model_->*member;
  // What its integer properties name depends on the object's collection.
  struct Owner {
    EntitySetMember& held;
    Owner(EntitySetMember& at, EntitySetMember member) : held(at) { held = member; }
    // Runs on whichever return is taken, so ownerSet_ does not go on naming this object's
    // collection afterwards.
    ~Owner() { held = nullptr; }
  } owner(context_.ownerSet_, member);
  // An object whose id an earlier one has is left out before any of it (a
  // coordinate system, a region, the table of its values per location) becomes
  // a record of the model.
  if (known && set.count(HostEntity(uid, std::string())) != 0) {
    LeaveOut(spec.element ? spec.element : "object",
             FormatHostMessage("Error: line %d: %s: the id is given twice\n",
                               Parser().CurrentLine(), currentObject_.c_str()));
    ClearPendingProperties();
    selections_.ClearSelections();
    return;
  }

  HostEntity object = (kind && kind->make ? kind->make : spec.make)(uid, uname);
  // The keywords go from general to special: the constructor's neutral name, then the spec's, and
  // further down the kind's. The last one set is the name that ApplySpatialData and ValueProperty
  // are given.
  if (spec.keyword) object.SetNeutralName(spec.keyword);
  for (const Step& step : spec.common) RunObjectStep(object, step);
  properties_.StoreDescription(object.GetProperties());
  if (!known) {
    // The message is a format taking the name and then the type. In the tables of ObjectTables.cpp
    // it is null where a catch-all row or an empty list of kinds keeps this branch from being
    // reached.
    BRENN_XML_WARNING(spec.unknown ? spec.unknown : "", uname.c_str(), type.c_str());
    LeaveOutCurrent(spec.element ? spec.element : "object");
    ClearPendingProperties();
    selections_.ClearSelections();
    return;
  }
  if (kind) {
    if (kind->keyword) object.SetNeutralName(kind->keyword);
    for (const Step& step : kind->steps) RunObjectStep(object, step);
  }
  // The unit kinds of its properties, only for an object with values per
  // location.
  if (selections_.HasSpatialData()) {
    std::map<std::string, int> unitKinds;
    // There may be no kind, hence the null test in the inner loop. emplace keeps the unit found
    // first, so for a name in both lists the common step decides.
    for (const std::vector<Step>* steps : {&spec.common, kind ? &kind->steps : nullptr})
      for (std::size_t i = 0; steps && i < steps->size(); ++i)
        if ((*steps)[i].code >= 0 && (*steps)[i].unit >= 0)
          unitKinds.emplace((*steps)[i].name, (*steps)[i].unit);
    selections_.ApplySpatialData(object, object.GetNeutralName(), unitKinds);
  }
  // An object without its value arrives without one: said, as the export
  // cannot write what the model does not hold.
  const PropertyBag& bag = object.GetProperties();
  if (const char* value = xmlobjects::ValueProperty(object.GetNeutralName(), bag)) {
    if (bag.Doubles().count(value) == 0 && bag.References().count(value) == 0)
      BRENN_XML_WARNING("Warning: line %d: %s has no \"%s\"; it is imported without one\n",
                        Parser().CurrentLine(), currentObject_.c_str(), value);
  }

  // A heater switched on is controlled by the thermostat it names: 0 and -1
  // name none.
  const auto controlled = bag.Bools().find("Control Heater");
  if (controlled != bag.Bools().end() && controlled->second) {
    const auto thermostat = bag.References().find("Thermostat");
    if (thermostat == bag.References().end())
      LeaveOut("thermostat reference",
               FormatHostMessage("Error: line %d: %s has \"Control Heater\" on but names no "
                                 "\"Thermostat\"; it is imported without one\n",
                                 Parser().CurrentLine(), currentObject_.c_str()));
    else if (thermostat->second.id <= 0)
      LeaveOut("thermostat reference",
               FormatHostMessage("Error: line %d: %s has \"Control Heater\" on, and its "
                                 "\"Thermostat\" %d names no thermostat; it is imported "
                                 "without one\n",
                                 Parser().CurrentLine(), currentObject_.c_str(),
                                 thermostat->second.id));
  }

  selections_.ApplySelections(spec.modeling ? nullptr : &object);
  object.SetSourceLine(Parser().CurrentLine());
  // object is moved from here, so what follows works on the element in the set, and bag must not
  // be read any more.
  const auto filed = set.insert(std::move(object));
  if (header_.Solution() && !spec.modeling) header_.Solution()->AddLoadId(&*filed.first);
  if (!filed.first->Selections().empty())
    selections_.AddOwner({&set, filed.first->GetId(), Parser().CurrentLine(), currentObject_});
  DropUnreadProperties();
}

namespace {

// The integer of a setting that is converted before it is stored.
int PendingInt(const PendingProperty& entry) { return AsInt(entry.text); }

}  // namespace

// Runs one table row. A code without a case of its own is handed to SetTypedProperty with the
// step's unit kind; the cases are for settings whose stored name, number or form differs from the
// file's. There unit and aux carry whatever the case needs, such as a number to compare with or a
// second property name.
void ObjectReader::RunObjectStep(HostEntity& object, const Step& step) {
  PropertyBag& bag = object.GetProperties();
  const auto find = [&](const char* name) { return FindPending(name); };
  const auto read = [&](const char* name, int code, int unit) {
    if (const PendingProperty* entry = find(name)) {
      // The store works on a copy, so nothing it does to the pending properties can change the
      // entry while it is being read.
      const PendingProperty copy = *entry;
      properties_.SetTypedProperty(bag, name, code, copy, unit, 1);
    }
  };
  // A converted setting is read as an integer; false (the value left out, with
  // its message) when its text is no integer.
  const auto convertedInt = [&](const char* name, const PendingProperty& entry, int& value) {
    if (!properties_.CheckNumbers(name, entry, true)) return false;
    value = PendingInt(entry);
    return true;
  };

  switch (step.code) {
    // step.unit is no unit kind here but the number that means slip in version "5" files. With 2,
    // as for "Roughness", a 2 is stored as 0 with the slip flag on, and a 1 stays 1 with the flag
    // off. The flag named by aux is written over, so this step must follow the plain read of that
    // flag. Other versions store the number unchanged.
    case kRoughness: {
      const PendingProperty* entry = find(step.name);
      if (!entry) break;
      if (header_.Version() != "5") {
        read(step.name, kInteger, -1);
        break;
      }
      int value = 0;
      if (!convertedInt(step.name, *entry, value)) break;
      const bool slip = value == step.unit;
      bag.SetInt(step.name, slip ? 0 : value);
      bag.SetBool(step.aux, slip);
      break;
    }
    // aux names the property with the origin; where it is null, as for translational periodicity,
    // the axes are passed on without one.
    case kLocalSystem: {
      const PendingProperty* axes = find(step.name);
      if (!axes) break;
      const PendingProperty* origin = step.aux ? find(step.aux) : nullptr;
      const int id = coordSystems_.SetCoordSystemProperties(step.name, axes, origin, step.unit);
      bag.SetReference(step.name, id, PropertyBag::kCoordSysRef);
      break;
    }
    // Put on the object itself and not among the selections read from the file, so a
    // kDropSelections step after it leaves this one in place.
    case kAllElements: {
      Brenn::CJEXSelection all;
      all.SetId(0);
      all.SetKind(14);
      object.AddSelection(all);
      break;
    }
    case kDropSelections:
      selections_.ClearSelections();
      break;
    // Swaps the first two options: 0 is stored as 1, 1 as 0, and 2 stays 2. The property names are
    // fixed here, whatever the step is called.
    case kTurbulenceOptions:
      if (const PendingProperty* entry = find("Turbulence Characteristics")) {
        int value = 0;
        if (!convertedInt("Turbulence Characteristics", *entry, value)) break;
        if (value == 0 || value == 1) value = 1 - value;
        bag.SetInt("Turbulence Characteristics Options", value);
      }
      break;
    // 1, 2 and 3 move up by one to 2, 3 and 4, while other numbers stay. Without a "Type", a "Type
    // Option" given by the file is read with no shift.
    case kTypeOption:
      if (const PendingProperty* entry = find("Type")) {
        int value = 0;
        if (!convertedInt("Type", *entry, value)) break;
        if (value >= 1 && value <= 3) ++value;
        bag.SetInt("Type Option", value);
      } else {
        read("Type Option", kInteger, -1);
      }
      break;
    case kConvectionSpecify:
      if (const PendingProperty* entry = find(step.name)) {
        int value = 0;
        if (convertedInt(step.name, *entry, value)) bag.SetInt(step.name, value == 1 ? 2 : value);
      }
      break;
    case kPerElement:
      if (find(step.name)) {
        read(step.name, kBool, -1);
        constexpr int kPerElementDistribution = 5;
        const auto set = bag.Bools().find(step.name);
        if (set != bag.Bools().end() && set->second)
          bag.SetInt("distributionType", kPerElementDistribution);
      }
      break;
    case kOrthoConductivity:
      if (const PendingProperty* entry = find(step.name)) {
        if (entry->kind == PendingProperty::kConstant) {
          // Starts at zero so that a short text still gives three components: "4 5" is reported as
          // an error and stored as 4, 5 and 0, each converted by the step's unit kind.
          std::vector<double> values(3, 0.0);
          double value = 0;
          xmlimport::NumberScanner scanner(entry->text);
          int read = 0;
          while (read < 3 && scanner.Double(value))
            values[static_cast<std::size_t>(read++)] = value;
          if (read < 3) BRENN_XML_ERROR("Error getting vector for prop %s\n", step.name);
          for (double& component : values)
            component = Brenn::UnitSelector::Get().FromFile(component, step.unit);
          bag.SetDoubleArray(step.name, values, PropertyBag::kVectorField);
        } else {
          const PendingProperty copy = *entry;
          const int id = properties_.CreatePropertyTable("OverrideThermalConductivityOrtho", kTable,
                                                         copy, step.unit, 1);
          if (id > 0) bag.SetReference(step.name, id, PropertyBag::kTableRef);
        }
      }
      break;
    // 0 gives 1 and whatever else gives 0, unlike kTurbulenceOptions, which keeps numbers other
    // than 0 and 1.
    case kTurbulenceOptionsBinary:
      if (const PendingProperty* entry = find(step.name)) {
        int value = 0;
        if (convertedInt(step.name, *entry, value))
          bag.SetInt("Turbulence Characteristics Options", value == 0 ? 1 : 0);
      }
      break;
    case kMaterialOrientation:
      if (const PendingProperty* entry = find(step.name)) {
        const int id = coordSystems_.SetCoordSystemProperties(step.name, entry, nullptr, 0);
        bag.SetReference("material orientation", id, PropertyBag::kCoordSysRef);
      }
      break;
    // One step reads three properties, whatever its own name is, so a table needs it once. With a
    // base of 0.5, a viscosity of 3 in the file is held as 6. The power law index is stored as
    // read.
    case kNonNewtonianViscosity: {
      constexpr int kViscosityPressureQuantity = 10;
      constexpr int kSiSystem = 0;
      // The writer converts both viscosities from SI (Pa*s^n, as metric and
      // English hosts hold them) to the file's pressure unit, a factor of the
      // unit system alone: the reader divides by that same factor.
      const double base = Brenn::UnitsConverter::Get().ConvertBetween(
          kViscosityPressureQuantity, 1.0, kSiSystem, model_->unitSystem);
      const auto number = [&](const char* name, double& value) {
        const PendingProperty* entry = find(name);
        if (!entry || !properties_.CheckNumbers(name, *entry, false)) return false;
        value = xmlimport::AsDouble(entry->text);
        return true;
      };
      double value = 0;
      for (const char* name : {"Consistency Index", "Plastic Viscosity"})
        if (number(name, value)) bag.SetDouble(name, base != 0 ? value / base : value);
      if (number("Herschel Power Law Index", value)) bag.SetDouble("Herschel Power Law Index", value);
      break;
    }
    case kAngularPositions:
      if (const PendingProperty* entry = find(step.name)) {
        const Brenn::UnitSelector& units = Brenn::UnitSelector::Get();
        std::vector<double> angles;
        if (entry->kind == PendingProperty::kConstant) {
          if (!properties_.CheckNumbers(step.name, *entry, false)) break;
          angles.push_back(units.FromFile(xmlimport::AsDouble(entry->text), step.unit));
        } else if (entry->kind == PendingProperty::kTable) {
          // The first column of a table row is skipped and the rest are joined row after row: rows
          // of 0, 10, 20 and 1, 30 give the angles 10, 20, 30 before conversion.
          for (const std::vector<double>& row : entry->rows)
            for (std::size_t i = 1; i < row.size(); ++i) angles.push_back(units.FromFile(row[i], step.unit));
        }
        bag.SetDoubleArray(step.aux, angles, PropertyBag::kPlainArray);
      }
      break;
    case kContactRegions: {
      bool first = true;
      for (const Brenn::CJEXSelection& selection : selections_.Selections()) {
        const int id = selections_.CreateRegion(selection);
        if (id > 0)
          bag.SetReference(first ? "Source Region" : "Target Region", id, PropertyBag::kRegionRef);
        // Cleared even when no region was made, so the second selection cannot slip into the
        // source's place.
        first = false;
      }
      // The selections stay the contact's own as well: the host's contact and
      // the solver input file written from it name its elements through them.
      selections_.ApplySelections(&object);
      break;
    }
    default:
      read(step.name, step.code, step.unit);
      break;
  }
}

}  // namespace BrennVorn
