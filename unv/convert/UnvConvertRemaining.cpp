// The last blocks of the load conversion: Peltier coolers, deactivation sets,
// reports, periodicity, generic records and non-Newtonian fluids, the axisymmetric
// element groups, text entities, selected results, radiation switches, merge and
// elimination sets.
#include "foundation/core/TextUtils.h"
#include "foundation/units/UnitMath.h"
#include "import_model/model/TypedEntities.h"
#include "unv/convert/UnvLoadState.h"

namespace BrennVorn {

using Brenn::UnvModel;

namespace {

// Copies of the record's first count selections, untranslated.
void AddSelectionsAsRead(HostEntity& object, const Brenn::CJEXEntity& record, int count) {
  for (int i = 0; i < count; ++i) object.AddSelection(record.GetSelection(i));
}

// Each pair names a property and the integer slot that feeds it. Every listed name is written, so
// a slot holding anything but exactly 1 gives an explicit false rather than a missing property.
void SetBools(PropertyBag& bag, const Brenn::CJEXEntity& record,
              std::initializer_list<std::pair<const char*, int>> flags) {
  for (const auto& flag : flags) bag.SetBool(flag.first, record.GetInteger(flag.second) == 1);
}

}  // namespace

// Builds one cooler per record and registers it under the file's type and id, the key by which a
// study refers to it. The integers and reals of a record are separate arrays, so one slot number
// can mean two things: integer 3 is the number of couples, real 3 the geometric factor.
void UnvConverter::ConvertPeltierCoolers(const UnvModel& unv, HostModel& model, LoadState& state) {
  for (const Brenn::CJEXPeltierCooler& record : unv.peltierCoolers) {
    PeltierCooler cooler(record.GetId(), record.GetName());
    PropertyBag& bag = cooler.GetProperties();
    // One slot number addresses the mode flag, the constant and the table reference alike. Flag 0
    // stores the constant divided by the divisor; anything else stores a reference to a table
    // obtained with the same divisor, so both forms end in the same unit.
    auto valueOrTable = [&](const char* name, int slot, double divisor) {
      if (record.GetInteger(slot) == 0)
        bag.SetDouble(name, Brenn::DividedKeepingMark(record.GetDouble(slot), divisor));
      else
        bag.SetReference(name, TableOfProperty(record.GetReference(slot), 20, divisor),
                         PropertyBag::kTableRef);
    };
    valueOrTable("Seebeck Coefficient", 0, 1.0);
    valueOrTable("Electrical Resistivity", 1, 1.0);
    // Of the three values only the conductivity has a unit divisor; the other two pass 1.0 and are
    // not scaled.
    valueOrTable("Thermal Conductivity", 2, state.U(21));
    bag.SetInt("Number of Couples", record.GetInteger(3));
    bag.SetDouble("Geometric Factor", record.GetDouble(3));
    bag.SetInt("Electrical Boundary Condition", record.GetInteger(4) - 1);
    bag.SetDouble("Voltage", record.GetDouble(4));
    bag.SetDouble("Current", record.GetDouble(5));
    AddSelectionsAsRead(cooler, record, 2);
    Register(model.peltierCoolers, cooler, Brenn::CJEXPeltierCooler::kType, record.GetId());
  }
}

// Takes the remaining record kinds in turn. Many objects go through Register under the file's id;
// generic records, fluids and text entities get fresh labels instead, so solutionIds keeps the way
// from the file's kind and id to the new label. The materials and the axisymmetric element ids
// must already be in the model, because the fluid and axisymmetric steps look them up there.
void UnvConverter::ConvertRemainingObjects(const UnvModel& unv, HostModel& model, LoadState& state,
                                           SolutionIdMap& solutionIds) {
  for (const Brenn::CJEXDeactivationSet& record : unv.deactivationSets) {
    DeactivationSet set(record.GetId(), record.GetName());
    AddSelectionsAsRead(set, record, 1);
    Register(model.deactivationSets, set, Brenn::CJEXDeactivationSet::kType, record.GetId());
  }

  for (const Brenn::CJEXGroupReport& record : unv.groupReports) {
    // Group reports and printouts both end in model.reports, so the label comes from NextLabel
    // instead of being the record's id outright. Register still receives the original id, which
    // keeps study references working.
    Report report(NextLabel(record.GetId(), model.reports), record.GetName());
    PropertyBag& bag = report.GetProperties();
    if (record.GetInteger(0) == 1) {
      report.SetKind(2);
      SetBools(bag, record, {{"Heat Flow", 8}, {"View Factors and RadKs", 9}});
      AddSelectionsAsRead(report, record, 2);
    } else {
      report.SetKind(1);
      SetBools(bag, record,
               {{"Temperature", 1},
                {"Heat Load", 2},
                {"Heat Flux", 3},
                {"Physical Property", 4},
                {"Orbital and Source View Factors", 5},
                {"Phase Change Quality", 6}});
      AddSelectionsAsRead(report, record, 1);
    }
    Register(model.reports, report, Brenn::CJEXGroupReport::kType, record.GetId());
  }

  for (const Brenn::CJEXPeriodicity& record : unv.periodicities) {
    Periodicity periodicity(record.GetId(), record.GetName());
    if (record.GetInteger(0) == 1)
      periodicity.SetKind(3);
    else
      periodicity.SetKind(2);
    // Direction and origin start at zero and stay so when the record points to a rotating frame
    // that the file does not contain.
    std::vector<double> d(3, 0.0);
    std::vector<double> o(3, 0.0);
    if (record.GetInteger(0) == 2 && record.GetInteger(1) == 1) {
      auto frame = unv.rotatingFrames.find(Brenn::CJEXRotatingFrame(record.GetReference(0)));
      if (frame != unv.rotatingFrames.end()) {
        // A rotating frame holds its origin in reals 0 to 2 and its direction in 3 to 5, the
        // reverse of the periodicity record read in the other branch.
        d = {frame->GetDouble(3), frame->GetDouble(4), frame->GetDouble(5)};
        o = {frame->GetDouble(0), frame->GetDouble(1), frame->GetDouble(2)};
      }
    } else {
      d = {record.GetDouble(0), record.GetDouble(1), record.GetDouble(2)};
      o = {record.GetDouble(3), record.GetDouble(4), record.GetDouble(5)};
    }
    std::vector<double> axis = state.Vector(d[0], d[1], d[2], true);
    const std::vector<double> origin = state.Vector(o[0], o[1], o[2], true);
    // The property is one flat array, direction first and origin after it, so the order of this
    // append matters.
    axis.insert(axis.end(), origin.begin(), origin.end());
    periodicity.GetProperties().SetDoubleArray("Revolve Axis", axis, PropertyBag::kAxis);
    for (int i = 0; i < 2; ++i)
      periodicity.AddSelection(ConvertSelection(record.GetSelection(i), unv));
    Register(model.periodicities, periodicity, Brenn::CJEXPeriodicity::kType, record.GetId());
  }

  // The common head of generic entities made from generic records.
  auto genericHead = [&](PropertyBag& bag, const Brenn::CJEXEntity& record) {
    // Type 0 goes with entities described by element sets and numbers; the text cards further down
    // use 1. Both selections are turned into groups whether or not their flags are set.
    bag.SetInt("Entity Type", 0);
    bag.SetBool("Element Set 1", record.GetInteger(0) == 1);
    bag.SetBool("Element Set 2", record.GetInteger(1) == 1);
    bag.SetInt("Select Set 1", ConvertGroup(record.GetSelection(0), model, unv));
    bag.SetInt("Select Set 2", ConvertGroup(record.GetSelection(1), model, unv));
  };
  // Property names count from 1 while slots count from 0, and the integers start at slot 2 because
  // 0 and 1 hold the element set flags. With 3 reals and 6 integers, Real 1 to Real 3 come from
  // reals 0 to 2, and Integer 1 to Integer 6 from integers 2 to 7.
  auto numbered = [](PropertyBag& bag, const Brenn::CJEXEntity& record, int reals, int ints) {
    for (int i = 0; i < reals; ++i)
      bag.SetDouble("Real " + std::to_string(i + 1), record.GetDouble(i));
    for (int i = 0; i < ints; ++i)
      bag.SetInt("Integer " + std::to_string(i + 1), record.GetInteger(i + 2));
  };

  for (const Brenn::CJEXGenericThermal& record : unv.genericThermals) {
    GenericEntity entity(state.NextObjectLabel(), record.GetName());
    PropertyBag& bag = entity.GetProperties();
    genericHead(bag, record);
    numbered(bag, record, 3, 6);
    // Integers 8 and 9, just past the six copied by numbered, tell whether the type and subtype
    // keywords are to be written; at 0 the property stays unset.
    if (record.GetInteger(8) != 0) bag.SetString("Type", record.GetTypeKeyword());
    if (record.GetInteger(9) != 0) bag.SetString("Subtype", record.GetSubtypeKeyword());
    model.genericEntities.insert(entity);
    solutionIds.emplace(std::make_pair(34, record.GetId()), entity.GetId());
  }

  // The first material named exactly so, in id order; 0 when none.
  auto materialNamed = [&model](const std::string& name) {
    for (const MaterialRecord& material : model.materials)
      if (material.GetName() == name) return material.GetId();
    return 0;
  };
  for (const Brenn::CJEXGenericFlow& record : unv.genericFlows) {
    const int label = state.NextObjectLabel();
    const std::string subtype = record.GetSubtypeKeyword();
    // A fluid needs both keywords to match, in any letter case; a non-Newtonian type with another
    // subtype falls through to the generic entity.
    const bool fluid = Brenn::EqualsIgnoreCase(record.GetTypeKeyword(), "NON_NEWTONIAN_FLUID");
    const bool powerLaw = fluid && Brenn::EqualsIgnoreCase(subtype, "POWER_LAW_MODEL");
    const bool herschel = fluid && Brenn::EqualsIgnoreCase(subtype, "HERSCHEL_BULKLEY");
    if (powerLaw || herschel) {
      NonNewtonianFluid nonNewtonian(label, record.GetName());
      PropertyBag& bag = nonNewtonian.GetProperties();
      // materialNamed compares exactly, so the search uses this fixed spelling and not the
      // record's own, which may differ in case.
      const char* materialName = powerLaw ? "POWER_LAW_MODEL" : "HERSCHEL_BULKLEY";
      // The same real slots change meaning with the model: real 0 is the consistency index for the
      // power law but the yield stress for Herschel-Bulkley.
      if (powerLaw) {
        bag.SetInt("Type", 0);
        bag.SetDouble("Consistency Index", record.GetDouble(0));
        bag.SetDouble("Power Power Law Index", record.GetDouble(1));
        bag.SetDouble("Reference Temperature", record.GetDouble(2));
        bag.SetDouble("Minimum Viscosity", record.GetDouble(3));
        bag.SetDouble("Maximum Viscosity", record.GetDouble(4));
      } else {
        bag.SetInt("Type", 1);
        bag.SetDouble("Yield Stress", record.GetDouble(0));
        bag.SetDouble("Plastic Viscosity", record.GetDouble(1));
        bag.SetDouble("Herschel Power Law Index", record.GetDouble(2));
      }
      const int material = materialNamed(materialName);
      // Without a material of that name the fluid is kept and has no material reference.
      if (material != 0) bag.SetReference("Fluid Material", material, PropertyBag::kMaterialRef);
      model.nonNewtonianFluids.insert(nonNewtonian);
      solutionIds.emplace(std::make_pair(209, record.GetId()), label);
      continue;
    }
    GenericEntity entity(label, record.GetName());
    PropertyBag& bag = entity.GetProperties();
    genericHead(bag, record);
    // Here the eight integers run from slot 2 to 9, so the slots that act as keyword flags in
    // thermal records are plain numbers, and both keywords are written unconditionally.
    numbered(bag, record, 8, 8);
    bag.SetString("Type", record.GetTypeKeyword());
    bag.SetString("Subtype", subtype);
    model.genericEntities.insert(entity);
    solutionIds.emplace(std::make_pair(209, record.GetId()), label);
  }

  const std::pair<const std::set<int>*, const char*> axiSets[] = {
      {&model.elements.AxiShellIds(), "Shells"}, {&model.elements.AxiSolidIds(), "Solids"}};
  for (const auto& axi : axiSets) {
    if (axi.first->empty()) continue;
    GenericEntity entity(state.NextObjectLabel(), std::string("Converted_Axi_") + axi.second);
    PropertyBag& bag = entity.GetProperties();
    bag.SetInt("Entity Type", 0);
    bag.SetBool("Element Set 1", true);
    bag.SetBool("Element Set 2", false);
    bag.SetString("Type", "AXISYMMETRIC ELEMENTS");
    // The group id is worked out from model.groups, so this group has to be inserted before the
    // next pass asks for one; otherwise shells and solids could get the same id.
    GroupRecord group(NextRecordId(model.groups), std::string("Axi_") + axi.second);
    group.SetElementIds(std::vector<int>(axi.first->begin(), axi.first->end()));
    model.groups.insert(group);
    bag.SetReference("Select Set 1", group.GetId(), PropertyBag::kElementSetRef2);
    model.genericEntities.insert(entity);
  }

  for (const Brenn::CJEXTextEntity& record : unv.textEntities) {
    GenericEntity entity(state.NextObjectLabel(), record.GetName());
    entity.GetProperties().SetInt("Entity Type", 1);
    entity.GetProperties().SetInt("Card Number", record.GetInteger(0));
    entity.GetProperties().SetString("Text Input", record.GetText());
    model.genericEntities.insert(entity);
    solutionIds.emplace(std::make_pair(35, record.GetId()), entity.GetId());
  }

  // The order is fixed by the file's codes, as the index is the code minus 1: code 4 gives Heat
  // Load.
  static const char* const kPrintoutFlags[] = {"Temperature",          "Cumulative Absorbed Heat",
                                               "Capacitance",          "Heat Load",
                                               "View Factors",         "Time Constant",
                                               "Heat Balance",         "Total Pressure",
                                               "Phase Change Quality", "Through Mass Flow"};
  for (const Brenn::CJEXPrintout& record : unv.printouts) {
    Report report(NextLabel(record.GetId(), model.reports), record.GetName());
    const int what = record.GetInteger(0);
    if (what == 11) {
      report.SetKind(2);
      report.GetProperties().SetBool("Heat Flow", true);
      AddSelectionsAsRead(report, record, 2);
    } else {
      report.SetKind(0);
      // Codes outside 1 to 10 would index past the table, so they leave the report without a flag.
      if (what >= 1 && what <= 10) report.GetProperties().SetBool(kPrintoutFlags[what - 1], true);
      if (record.GetInteger(1) == 1) {
        // Integer 1 set to 1 asks for the whole model, which is spelled out as a selection listing
        // the id of every element in the file.
        Brenn::CJEXSelection all(3, 0);
        std::vector<int> ids;
        for (const Brenn::FemElementRef element : unv.elements) ids.push_back(element.GetId());
        all.AddIds(3, ids);
        report.AddSelection(all);
      } else {
        AddSelectionsAsRead(report, record, 1);
      }
    }
    Register(model.reports, report, Brenn::CJEXPrintout::kType, record.GetId());
  }

  for (const Brenn::CJEXSelectedResults& record : unv.selectedResults) {
    SelectiveResults results(record.GetId(), record.GetName());
    SetBools(results.GetProperties(), record,
             {{"Flow Temperatures", 11},
              {"Velocities", 1},
              {"Velocities Adjusted", 2},
              {"Static and Total Pressures", 3},
              {"Local and Bulk Convection Coefficients", 13},
              {"Turbulence Model Quantities", 4},
              {"Fluid Densities", 5},
              {"Shear Stresses", 14},
              {"Roughness", 16},
              {"Y+", 8},
              {"Surface Pressures", 15},
              {"Mass Fluxes", 6},
              {"Convective Fluxes", 12},
              {"Humidity and Scalars", 9},
              {"PPD", 17},
              {"PMV", 18},
              {"Mach Numbers", 7}});
    AddSelectionsAsRead(results, record, 1);
    Register(model.outputRequests, results, Brenn::CJEXSelectedResults::kType, record.GetId());
  }

  for (const Brenn::CJEXElementRadiationSwitch& record : unv.elementRadiationSwitches) {
    AdvancedDeactivationSet set(record.GetId(), record.GetName());
    const int option = record.GetInteger(0);
    set.GetProperties().SetBool("Deactivate Radiation", true);
    // Option 1 stays 1, option 3 becomes 2, and option 2 or an unknown value gives 0.
    set.GetProperties().SetInt("Radiation Option", option == 1 ? 1 : option == 3 ? 2 : 0);
    AddSelectionsAsRead(set, record, 2);
    Register(model.advancedDeactivationSets, set, Brenn::CJEXElementRadiationSwitch::kType,
             record.GetId());
  }

  // Makes a text card entity from a set record. Nothing is put in the registry or in solutionIds
  // here, so no link from the file's id to the new label is kept.
  auto setCard = [&](const Brenn::CJEXEntity& record, int card) {
    GenericEntity entity(state.NextObjectLabel(), record.GetName());
    PropertyBag& bag = entity.GetProperties();
    bag.SetInt("Entity Type", 1);
    bag.SetInt("Card Number", card);
    bag.SetBool("Element Set 1", true);
    bag.SetInt("Select Set 1", ConvertGroup(record.GetSelection(0), model, unv));
    bag.SetString("Text Input", record.GetSelection(0).GetKind() == 5 ? "#REV1" : "#SET1");
    model.genericEntities.insert(entity);
  };
  // Merge sets become card 7 and elimination sets card 8; otherwise they are treated alike.
  for (const Brenn::CJEXMergeSet& record : unv.mergeSets) setCard(record, 7);
  for (const Brenn::CJEXEliminationSet& record : unv.eliminationSets) setCard(record, 8);
}

}  // namespace BrennVorn
