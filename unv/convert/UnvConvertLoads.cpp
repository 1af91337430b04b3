// The load, constraint and simulation-object conversion: its frame, the shared
// selection and group operations, the tables made from tabular data and fan curves,
// and the thermal loads and constraints.
#include <map>

#include "foundation/units/UnitMath.h"
#include "foundation/core/FormatString.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/geometry/Point.h"
#include "foundation/geometry/Transform3x4.h"
#include "foundation/services/MessageList.h"
#include "foundation/units/UnitSelector.h"
#include "import_model/model/TypedEntities.h"
#include "unv/convert/UnvConverter.h"
#include "unv/convert/UnvLoadState.h"

namespace BrennVorn {

using Brenn::CJEXEntity;
using Brenn::CJEXSelection;
using Brenn::UnvModel;

namespace {

bool IsReverseSideSelection(const CJEXSelection& selection) { return selection.GetKind() == 5; }

// The lookup builds a throwaway record from the id alone and searches the set with it, so it
// relies on reverse sides comparing by id. The pointer returned points into the file model and
// lasts only as long as that set is left unchanged; an unknown id gives null.
const Brenn::CJEXReverseSide* FindReverseSide(const UnvModel& unv, int id) {
  auto it = unv.reverseSides.find(Brenn::CJEXReverseSide(id));
  return it == unv.reverseSides.end() ? nullptr : &*it;
}

// "Specify Layer to Apply to" and "Apply to" for objects placed on a reverse side.
void SetLayerPair(PropertyBag& bag, const CJEXEntity& record) {
  // This needs the selection as the file gave it. ConvertSelection replaces kind 5 with the
  // selection behind the reverse side, so a converted selection would no longer pass this test.
  if (!IsReverseSideSelection(record.GetSelection(0))) return;
  bag.SetBool("Specify Layer to Apply to", true);
  bag.SetInt("Apply to", 2);
}

}  // namespace

using unvconvert::SetValueOrTable;
using unvconvert::SetVector;

// Form 1 writes a plain number; every other form writes a reference to a table. The constant is
// stored as passed, so a caller with units to convert divides it beforehand, while the table form
// hands the divisor on to TableOfProperty. The multiplier reaches only the table form.
void unvconvert::SetValueOrTable(UnvConverter& converter, PropertyBag& bag, const std::string& name,
                                 int form, double constant, int tabularId, double multiplier,
                                 bool withMultiplier, double divisor) {
  if (form == 1) {
    bag.SetDouble(name, constant);
    return;
  }
  bag.SetReference(name, converter.TableOfProperty(tabularId, 20, divisor), PropertyBag::kTableRef);
  // A multiplier of 2.5 is stored as the single factor {2.5}; a multiplier of 0 sets no factor at
  // all.
  if (withMultiplier && multiplier != 0.0) bag.SetTableFactors(name, {multiplier});
}

// Runs the converters in a fixed order over one shared state, which carries the unit factors, the
// next table id and the label counter from step to step. The result is 0 in every case: a record
// that cannot be mapped sets leftOut_ instead of changing the return value.
int UnvConverter::ConvertLoads(const UnvModel& unv, HostModel& model, SolutionIdMap& solutionIds) {
  LoadState state;
  for (int code : {19, 20, 21, 27, 31, 32, 33, 34})
    state.unitFactors[code] = Brenn::UnitSelector::Get().Factor(code);
  state.transformActive = ModelTransform(unv, state.transform, false);
  state.mapFlowVectors = !unv.nativeDatasets;
  // Taken once, before any table is added. ConvertTabularData then counts up from here, so the
  // tables it adds follow those already in the model.
  state.nextTableId = NextRecordId(model.tables);
  state.label = model.nextObjectId;

  // Tables come first because the later steps refer to them by file id, and those ids are entered
  // while the tables are made.
  ConvertTabularData(unv, model, state);
  ConvertThermalBcs(unv, model, state);
  ConvertInitialTemperatures(unv, model);
  ConvertFreeConvections(unv, model);
  ConvertForcedConvections(unv, model, state);
  ConvertFlowDevices(unv, model, state);
  ConvertCouplingsAndSurfaces(unv, model, state, solutionIds);
  ConvertVents(unv, model, state);
  ConvertBlockagesAndFrames(unv, model, state, solutionIds);
  ConvertRadiation(unv, model, state);
  ConvertPeltierCoolers(unv, model, state);
  ConvertSpaceEnvironment(unv, model, state);
  ConvertRemainingObjects(unv, model, state, solutionIds);
  // The counter was copied out of the model at the start, so it has to be written back after the
  // last step. Leaving early would lose whatever the steps had advanced it by.
  model.nextObjectId = state.label;
  return 0;
}

// Stores the object and notes where it lives under its file type and file id. The registry keeps
// the address of the element inside the collection, not of the caller's object, which is usually a
// local. That element must therefore stay in place as long as the registry is used. If an equal
// element is already present, the new object is dropped and the existing one is registered; a type
// and id pair already registered keeps its first entry.
const HostEntity& UnvConverter::Register(EntitySet& collection, const HostEntity& object,
                                         int typeCode, int recordId) {
  const HostEntity& held = *collection.insert(object).first;
  registry_.emplace(std::make_pair(typeCode, recordId), &held);
  return held;
}

// Works on a copy, so the file model stays as read. Kinds without a case, and ids that are not
// found, come back unchanged.
CJEXSelection UnvConverter::ConvertSelection(const CJEXSelection& source,
                                             const UnvModel& unv) const {
  CJEXSelection copy = source;
  switch (copy.GetKind()) {
    // A selection of a non-geometric element becomes an ordinary element selection (kind 3)
    // holding the one element recorded for that id.
    case 4: {
      auto it = nonGeometric_.find(copy.GetId());
      if (it != nonGeometric_.end()) {
        copy.SetKind(3);
        copy.AddIds(3, {it->second});
      }
      break;
    }
    case 5:
      if (const Brenn::CJEXReverseSide* side = FindReverseSide(unv, copy.GetId()))
        return side->GetSelection(0);
      break;
    case 11:
    case 12: {
      Brenn::IdPairList pairs = copy.GetList(copy.GetKind());
      // The second number of each pair drops by one while the first stays: (120, 3) becomes (120,
      // 2).
      for (auto& pair : pairs) pair.second -= 1;
      copy.AddList(copy.GetKind(), pairs);
      break;
    }
    default:
      break;
  }
  return copy;
}

// Gives the id of a group in the model for the selection, or -1 when there is none. Although the
// method is const, it can add to the model: kinds 3 and 4 make a new group on each call, even for
// elements that are already grouped.
int UnvConverter::ConvertGroup(const CJEXSelection& selection, HostModel& model,
                               const UnvModel& unv) const {
  auto makeGroup = [&model](const std::vector<int>& elements) {
    // The id is taken anew for each group and the group is inserted at once, so the next call
    // counts it. The name follows the id, as in Group_12.
    const int id = NextRecordId(model.groups);
    GroupRecord group(id, Brenn::FormatString("Group_%d", id));
    group.SetElementIds(elements);
    model.groups.insert(group);
    return id;
  };
  switch (selection.GetKind()) {
    case 3:
      return makeGroup(selection.GetIds(3));
    case 4: {
      auto it = nonGeometric_.find(selection.GetId());
      return it == nonGeometric_.end() ? -1 : makeGroup({it->second});
    }
    case 5: {
      const Brenn::CJEXReverseSide* side = FindReverseSide(unv, selection.GetId());
      // The reverse side is resolved through the selection it holds, which may itself be any kind
      // handled here; a missing side gives -1.
      return side ? ConvertGroup(side->GetSelection(0), model, unv) : -1;
    }
    // A named group is only looked up, never created. The search is linear and the first group
    // with that name wins.
    case 6:
      for (const GroupRecord& group : model.groups)
        if (group.GetName() == selection.GetName()) return group.GetId();
      return -1;
    default:
      return -1;
  }
}

// Translates a quantity code of the file into the model's code, for example 20 into 16. The
// mapping cannot be turned round, since 4 and 29 both give 25. Codes not listed give kNoQuantity.
int UnvConverter::QuantityCode(int fileCode) {
  static const std::map<int, int> kCodes = {
      {1, 0},   {2, 1},   {3, 2},   {4, 25},  {5, 4},   {6, 5},   {7, 6},   {8, 7},   {11, 8},
      {12, 9},  {14, 11}, {15, 12}, {16, 13}, {17, 14}, {18, 15}, {20, 16}, {21, 17}, {22, 18},
      {23, 19}, {24, 20}, {25, 21}, {26, 22}, {29, 25}, {30, 26}, {31, 27}, {32, 28}, {38, 33},
      {58, 38}, {59, 39}, {60, 40}, {63, 42}, {64, 43}, {65, 44}, {66, 45}, {67, 46}, {76, 48},
      {77, 49}, {78, 50}, {79, 51}, {80, 52}, {87, 59}, {94, 61}};
  auto it = kCodes.find(fileCode);
  return it == kCodes.end() ? TableRecord::kNoQuantity : it->second;
}

// Expects a model code, that is, a result of QuantityCode and not the file's own number: file code
// 21 must first become 17 to get the factor here. Quantities not listed are left undivided.
double UnvConverter::TableDivisor(int quantityCode) {
  switch (quantityCode) {
    case 0:
    case 3:
    case 6:
    case 17:
    case 22:
    case 24:
    case 25:
    case 51:
    case 59:
      return Brenn::UnitSelector::Get().Factor(19);
    default:
      return 1.0;
  }
}

void UnvConverter::ConvertTabularData(const UnvModel& unv, HostModel& model, LoadState& state) {
  // One table from points in order; a step table holds each value until just before
  // the next point.
  auto makeTable = [&](const CJEXEntity& record, int typeCode, int fileX, int fileY, bool step,
                       const std::set<std::pair<double, double>>& points) {
    TableRecord table(state.nextTableId, record.GetName());
    const int qx = QuantityCode(fileX);
    const int qy = QuantityCode(fileY);
    table.AddIndependentQuantity(qx);
    // The values convert by the unit of the property given the table, as its
    // constant does; a table no property takes keeps the file's quantity.
    table.AddDependentQuantity(TableRecord::kPropertyQuantity);
    const double sx = TableDivisor(qx);
    const double sy = TableDivisor(qy);
    // The table itself is marked with kPropertyQuantity, so its own quantity and the divisor
    // already applied to its values are remembered here under the table id.
    tabularValues_[state.nextTableId] = {qy, sy};
    // The points come from a set of pairs, so they are already sorted by x and then by y, and
    // exact duplicates are gone.
    for (auto it = points.begin(); it != points.end(); ++it) {
      const double x = it->first / sx;
      const double y = it->second / sy;
      table.AddIndependentValues({x});
      table.AddDependentValues({y});
      auto next = std::next(it);
      if (step && next != points.end()) {
        const double x2 = next->first / sx;
        // The extra row sits one hundred-thousandth of the interval before the next point. With
        // divisors of 1, the points (0, 5) and (10, 8) give the rows 0 to 5, 9.9999 to 5 and 10 to
        // 8. The last point has no successor and gets no extra row.
        table.AddIndependentValues({x2 - (x2 - x) / 100000.0});
        table.AddDependentValues({y});
      }
    }
    model.tables.insert(table);
    // The type code is part of the entry, so a fan curve and a tabular record with the same file
    // id stay apart.
    EnterHostId(record.GetId(), typeCode, state.nextTableId);
    ++state.nextTableId;
  };

  for (const Brenn::CJEXTabularData& record : unv.tabularData) {
    // Records of another kind are passed over without a log entry and use up no table id.
    if (record.GetInteger(0) != 1) continue;
    makeTable(record, Brenn::CJEXTabularData::kType, record.GetInteger(3), record.GetInteger(4),
              record.GetInteger(2) == 2, record.GetPoints());
  }
  for (const Brenn::CJEXFanCurve& record : unv.fanCurves)
    makeTable(record, Brenn::CJEXFanCurve::kType, record.GetInteger(0), record.GetInteger(1), false,
              record.GetPoints());
}

// Integer 0 picks the kind of object. The main value is described by integer 2, double 0 and
// reference 0; the second one, a temperature used by kinds 6 and 7, by integer 5, double 2 and
// reference 1.
void UnvConverter::ConvertThermalBcs(const UnvModel& unv, HostModel& model, LoadState& state) {
  const int type = Brenn::CJEXThermalBc::kType;
  for (const Brenn::CJEXThermalBc& record : unv.thermalBcs) {
    const int k = record.GetInteger(0);
    const int f = record.GetInteger(2);
    const int g = record.GetInteger(5);
    const double value = record.GetDouble(0);
    const double multiplier = record.GetDouble(1);
    const int id = record.GetId();
    const std::string name = record.GetName();
    const CJEXSelection selection = ConvertSelection(record.GetSelection(0), unv);
    // The value as the model holds it: divided by the factor of its unit kind,
    // as constant and as table alike.
    auto valueOrTable = [&](PropertyBag& bag, const std::string& property, double divisor) {
      SetValueOrTable(*this, bag, property, f, Brenn::DividedKeepingMark(value, divisor),
                      record.GetReference(0), multiplier, true, divisor);
    };
    // The object is taken by value, so its properties must be complete before this call; later
    // changes to the caller's object would not reach the model. Whatever the collection, it is
    // registered under the one thermal type and its file id, so a lookup need not know which kind
    // it became.
    auto finish = [&](HostEntity object, EntitySet& collection, bool layerPair) {
      if (layerPair) SetLayerPair(object.GetProperties(), record);
      object.AddSelection(selection);
      Register(collection, object, type, id);
    };

    switch (k) {
      case 1:
      case 2: {
        HeatLoad load(NextLabel(id, model.heatLoads), name);
        valueOrTable(load.GetProperties(), "Heat Load", state.U(27));
        // Kinds 1 and 2 differ only in this flag.
        load.GetProperties().SetBool("Per Element", k == 2);
        finish(load, model.heatLoads, true);
        break;
      }
      case 3: {
        HeatFlux flux(NextLabel(id, model.heatFluxes), name);
        valueOrTable(flux.GetProperties(), "Heat Flux", state.U(19));
        finish(flux, model.heatFluxes, true);
        break;
      }
      case 4: {
        HeatGeneration generation(NextLabel(id, model.heatGenerations), name);
        valueOrTable(generation.GetProperties(), "Heat Generation", state.U(31));
        finish(generation, model.heatGenerations, true);
        break;
      }
      case 5: {
        TemperatureConstraint temperature(id, name);
        temperature.GetProperties().SetInt("Option", 0);
        valueOrTable(temperature.GetProperties(), "Temperature", 1.0);
        finish(temperature, model.temperatures, true);
        break;
      }
      case 6: {
        SimpleEnvironmentRadiation radiation(id, name);
        PropertyBag& bag = radiation.GetProperties();
        bag.SetInt("Emissivity", 0);
        bag.SetInt("Temperature Type", 2);
        SetValueOrTable(*this, bag, "Temperature", g, record.GetDouble(2), record.GetReference(1),
                        multiplier, true);
        // For this kind the main value is the view factor. It is written as a plain number without
        // a unit division, and the form in integer 2 is not consulted.
        bag.SetDouble("View Factor", value);
        finish(radiation, model.simpleRadiations, false);
        break;
      }
      case 7: {
        ConvectionConstraint convection(NextLabel(id, model.convections), name);
        PropertyBag& bag = convection.GetProperties();
        bag.SetInt("Specify", 0);
        valueOrTable(bag, "Convection Coefficient", state.U(20));
        bag.SetInt("Environment Temperature Type", 2);
        // The multiplier goes with the convection coefficient only, so the environment temperature
        // is written without it.
        SetValueOrTable(*this, bag, "Environment Temperature", g, record.GetDouble(2),
                        record.GetReference(1), multiplier, false);
        finish(convection, model.convections, false);
        break;
      }
      case 8:
      case 9:
      case 10: {
        JouleHeating heating(id, name);
        // Kind 10 gives a voltage. Kinds 8 and 9 both fill "Value", and kind 8 alone also sets
        // "Current".
        if (k == 10) {
          heating.SetNeutralName("Voltage");
          valueOrTable(heating.GetProperties(), "Voltage", 1.0);
        } else {
          heating.SetKind(0);
          if (k == 8) heating.GetProperties().SetInt("Current", 1);
          valueOrTable(heating.GetProperties(), "Value", 1.0);
        }
        finish(heating, model.jouleHeatings, false);
        break;
      }
      default:
        Brenn::WriteLog(FormatHostMessage("Unable to map thermal bc %s to Vorn\n", name.c_str()));
        // Conversion goes on with the next record; the flag is what remains of the one skipped.
        leftOut_ = true;
        break;
    }
  }
}

void UnvConverter::ConvertInitialTemperatures(const UnvModel& unv, HostModel& model) {
  for (const Brenn::CJEXInitialTemperature& record : unv.initialTemperatures) {
    InitialTemperature temperature(record.GetId(), record.GetName());
    temperature.GetProperties().SetDouble("Temperature", record.GetDouble(0));
    temperature.AddSelection(ConvertSelection(record.GetSelection(0), unv));
    Register(model.initialTemperatures, temperature, Brenn::CJEXInitialTemperature::kType,
             record.GetId());
  }
}

// Each record takes one of three routes: kinds 7, 8, 10 and 11 become gap couplings between two
// selections, kind 12 a convection given by parameter and exponent, and kinds 1 to 6 and 9 a
// correlation given by geometry.
void UnvConverter::ConvertFreeConvections(const UnvModel& unv, HostModel& model) {
  const int type = Brenn::CJEXFreeConvection::kType;
  for (const Brenn::CJEXFreeConvection& record : unv.freeConvections) {
    const int k = record.GetInteger(0);
    const int id = record.GetId();
    const std::string name = record.GetName();
    auto d = [&record](int n) { return record.GetDouble(n); };
    auto addSelections = [&](HostEntity& object, int count) {
      for (int i = 0; i < count; ++i)
        object.AddSelection(ConvertSelection(record.GetSelection(i), unv));
    };

    // These kinds and kind 12 must be handled before the range test further down, which would
    // reject 10, 11 and 12 as unsupported.
    if (k == 7 || k == 8 || k == 10 || k == 11) {
      ConvectionCoupling coupling(NextLabel(id, model.convectionCouplings), name);
      coupling.SetNeutralName("Across Gap Convection Coupling");
      PropertyBag& bag = coupling.GetProperties();
      // The option does not follow the order of the file's kinds: 7 gives 0, 8 gives 1, 11 gives 2
      // and 10 gives 3.
      int option = 0;
      if (k == 7) {
        bag.SetInt("Characteristic Information", 1);
        bag.SetDouble("Spacing Between Plates", d(4));
        bag.SetDouble("Length", d(3));
        SetVector(bag, "Convecting Plate Normal Vector", d(5), d(6), d(7));
      } else if (k == 8) {
        bag.SetInt("Characteristic Information Horizontal", 1);
        bag.SetDouble("Length Horizontal", d(3));
        bag.SetDouble("Spacing Between Plates Horizontal", d(4));
        option = 1;
      } else if (k == 10) {
        bag.SetInt("Characteristic Information", 1);
        bag.SetDouble("Inner Cylinder Diameter", d(3));
        bag.SetDouble("Outer Cylinder Diameter", d(4));
        option = 3;
      } else {
        bag.SetDouble("Inner Sphere Diameter", d(3));
        bag.SetDouble("Outer Sphere Diameter", d(4));
        option = 2;
      }
      bag.SetInt("Type Option", option);
      bag.SetDouble("Multiplier", d(0));
      addSelections(coupling, 2);
      Register(model.convectionCouplings, coupling, type, id);
      continue;
    }
    if (k == 12) {
      ConvectionConstraint convection(NextLabel(id, model.convections), name);
      convection.GetProperties().SetInt("Specify", 2);
      convection.GetProperties().SetDouble("Convection Parameter", d(3));
      convection.GetProperties().SetDouble("Exponent", d(4));
      addSelections(convection, 1);
      Register(model.convections, convection, type, id);
      continue;
    }
    if (k < 1 || k > 9) {
      Brenn::LogWarning(FormatHostMessage(
          "Warning: Unable to convert free convection %s to Vorn, type not supported\n",
          name.c_str()));
      leftOut_ = true;
      continue;
    }

    // Correlation given by geometry: every value the form does not give is 0.
    struct Geometry {
      int c, h;
      // The empty braces set every member to zero. Without them the members a case does not assign
      // would be indeterminate, and all of them are written to the bag below.
      double n[3], w, l, diameter, area, perimeter, sphere, cd, cl, axis[3], pl, ps, pn[3];
    } g{};
    switch (k) {
      case 1:
        g.c = 0;
        g.n[0] = d(5), g.n[1] = d(6), g.n[2] = d(7);
        break;
      // Kinds 2, 3 and 4 share correlation 1 and differ in h, which tells whether the size is
      // given as width and length, as diameter, or as area and perimeter.
      case 2:
        g.c = 1, g.h = 1, g.w = d(3), g.l = d(4);
        break;
      case 3:
        g.c = 1, g.h = 2, g.diameter = d(3);
        break;
      case 4:
        g.c = 1, g.h = 3, g.area = d(3), g.perimeter = d(4);
        break;
      case 5:
        g.c = 2, g.sphere = d(3);
        break;
      case 6:
        g.c = 3, g.cd = d(3), g.cl = d(4);
        g.axis[0] = d(5), g.axis[1] = d(6), g.axis[2] = d(7);
        break;
      // Only 9 can arrive here, because 7 and 8 have already left the loop. A kind newly let
      // through the range test needs its own case, or it would be read as 9.
      default:  // 9
        g.c = 4, g.pl = d(3), g.ps = d(4);
        g.pn[0] = d(5), g.pn[1] = d(6), g.pn[2] = d(7);
        break;
    }
    PropertyBag p;
    p.SetInt("Correlation", g.c);
    // The file's number is lowered by one, so 2 is written as 1.
    p.SetInt("Convect from", record.GetInteger(3) - 1);
    p.SetInt("Inclined Plate Characteristic Information", 1);
    p.SetInt("Horizontal Plate Characteristic Information", g.h);
    p.SetDouble("Multiplier", d(0));
    p.SetDouble("Characteristic Length", d(2));
    SetVector(p, "Normal Vector", g.n[0], g.n[1], g.n[2]);
    p.SetDouble("Horizontal Plate Width", g.w);
    p.SetDouble("Horizontal Plate Length", g.l);
    p.SetDouble("Horizontal Plate Diameter", g.diameter);
    p.SetDouble("Horizontal Plate Area", g.area);
    p.SetDouble("Horizontal Plate Perimeter", g.perimeter);
    p.SetDouble("Sphere Diameter", g.sphere);
    p.SetDouble("Cylinder Diameter", g.cd);
    p.SetDouble("Cylinder Length", g.cl);
    SetVector(p, "Axis Orientation", g.axis[0], g.axis[1], g.axis[2]);
    p.SetDouble("Parallel Plate Channel Length", g.pl);
    p.SetDouble("Parallel Plate Channel Space Between Plates", g.ps);
    SetVector(p, "Parallel Plate Channel Normal Vector", g.pn[0], g.pn[1], g.pn[2]);

    // The same bag serves both results. Integer 2 equal to 0 makes a coupling between two
    // selections; any other value makes a one-sided convection with a single selection.
    if (record.GetInteger(2) == 0) {
      ConvectionCoupling coupling(NextLabel(id, model.convectionCouplings), name);
      coupling.SetNeutralName("Free Convection Coupling");
      // The assignment replaces the object's whole bag, so anything specific to one result must be
      // put into p beforehand, as the fluid temperature type is below.
      coupling.GetProperties() = p;
      addSelections(coupling, 2);
      Register(model.convectionCouplings, coupling, type, id);
    } else {
      p.SetInt("Fluid Temperature Type", 0);
      FreeConvection convection(id, name);
      convection.GetProperties() = p;
      addSelections(convection, 1);
      Register(model.freeConvections, convection, type, id);
    }
  }
}

// Each record becomes a coupling of two selections, in the same collection as the free convection
// couplings. The label therefore goes through NextLabel, while the registry keeps the file id.
void UnvConverter::ConvertForcedConvections(const UnvModel& unv, HostModel& model,
                                            LoadState& state) {
  for (const Brenn::CJEXForcedConvection& record : unv.forcedConvections) {
    ConvectionCoupling coupling(NextLabel(record.GetId(), model.convectionCouplings),
                                record.GetName());
    coupling.SetNeutralName("Forced Convection Coupling");
    PropertyBag& bag = coupling.GetProperties();
    const int form = record.GetInteger(0);
    // Form 1 gives type 2, forms 3 and 4 give type 1, and every other form falls to type 0 without
    // a warning.
    bag.SetInt("Type", form == 1 ? 2 : (form == 3 || form == 4) ? 1 : 0);
    bag.SetDouble("Heat Transfer Coefficient", state.In(record.GetDouble(0), 20));
    bag.SetDouble("Multiplier", record.GetDouble(0));
    for (int i = 0; i < 2; ++i)
      coupling.AddSelection(ConvertSelection(record.GetSelection(i), unv));
    Register(model.convectionCouplings, coupling, Brenn::CJEXForcedConvection::kType,
             record.GetId());
  }
}

}  // namespace BrennVorn
