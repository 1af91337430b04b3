// Collection of the orbit display's records from the host model.
#include <cmath>
#include <string>

#include "brenn_api/access/getters/PropertyAccess.h"
#include "brenn_api/lbc/distributions/DistributedLbc.h"
#include "brenn_api/lbc/manager/LbcIterator.h"
#include "brenn_api/lbc/manager/LbcManager.h"
#include "brenn_api/managers/elements/ElementIterator.h"
#include "brenn_api/managers/elements/ElementManager.h"
#include "brenn_api/managers/nodes/NodeManager.h"
#include "brenn_api/managers/ssmo/SsmoIterator.h"
#include "brenn_api/managers/ssmo/SsmoManager.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "brenn_api/model/solution/Solution.h"
#include "dialogs/core/DialogHandler.h"
#include "dialogs/orbit/OrbitDialog.h"
#include "dialogs/orbit/OrbitDisplay.h"
#include "dialogs/orbit/SolarOrbitFormulas.h"
#include "foundation/services/HostServices.h"
#include "foundation/units/UnitsConverter.h"

namespace BrennVorn {

namespace {

using Trel::Caeapi::IMaster;
using Trel::Caeapi::IPropertyTable;

// Turns radians into degrees for the viewer records: 1.5707963 times 57.29578 gives 90.
constexpr double kDegreesPerRadian = 180.0 / 3.141592653589793;
constexpr int kSiSystem = 0;
constexpr const char* kOrbitProperty = "Orbit and Attitude Parameters";

// A model over the host's work parts, loaded with its mesh, nodes and elements
// sorted. Its destruction releases the process-wide host services and units
// converter, so the collector installs the services again afterwards.
class CollectionModel {
 public:
  // Only opens the model for reading. Nothing is loaded yet, but the caller can already ask it for
  // the host's units, which Load needs as its argument.
  explicit CollectionModel(IMaster* master)
      : model_(master, nullptr, FeModel::kModeRead, "", "", "", "", "", "", nullptr, -1, false, 0) {
  }
  // Must run before the managers are iterated or searched, as it fills them.
  void Load(bool englishUnits) {
    // Modeling-object and mesh reads return SI values from here on.
    Brenn::UnitsConverter::Get().SetSystems(DialogUnitSystem(englishUnits), kSiSystem);
    model_.GetFromVorn(true, nullptr);
    model_.GetNodeManager()->SortById();
    model_.GetElementManager()->SortElements();
  }
  FeModel& Model() { return model_; }

 private:
  FeModel model_;
};

// The host services outlive the collection models of a request.
void Reinstall(IMaster* master) { InstallDialogServices(master); }

// Shell ("TNS"), beam ("BEM") and lumped ("ASO") element types.
bool IsDisplayedElementType(const std::string& typeName) {
  // The tag may stand anywhere in the name. An empty name, which ElementTypeNameOf gives for an
  // unknown id, holds none of the tags, so such an element is left out.
  return typeName.find("TNS") != std::string::npos || typeName.find("ASO") != std::string::npos ||
         typeName.find("BEM") != std::string::npos;
}

bool IsElementLocation(int type) { return type == 1 || type == 2; }

// The element type name of an element of the model; empty for an unknown id.
std::string ElementTypeNameOf(ElementManager& elements, int id) {
  // The id is checked first, so that no iterator is requested for an element the model does not
  // hold.
  if (!elements.Contains(id)) return "";
  ElementIterator it = elements.GetGlobalIter(id);
  return it.Done() ? "" : it.ElementTypeName();
}

}  // namespace

// Names are compared whole, and whatever is not listed falls through to 94, an empty name
// included.
int FeDescriptorForTopology(const std::string& name) {
  if (name == "LUMP") return 161;
  if (name == "BEAM" || name == "DUCT") return 21;
  if (name == "TRI3 Thin Shell") return 91;
  if (name == "TRI6 Thin Shell") return 92;
  if (name == "QUAD8 Thin Shell") return 95;
  return 94;
}

// The collect methods append to these lists, so a second collection without a clear would repeat
// the records. Clearing tables_ also restarts the table numbers at 1, because they are taken from
// its size.
void OrbitDisplay::Clear() {
  nodes_.clear();
  elements_.clear();
  articulations_.clear();
  groups_.clear();
  tables_.clear();
  orbits_.clear();
}

// Appends the mesh nodes and the displayed elements of the model. The inner block is essential
// here and in the other collect methods: the model's destruction releases the host services, so
// Reinstall has to come after the closing brace. Inside the block, the services just installed
// would be released again.
void OrbitDisplay::CollectModel(IMaster* master, const char* /*instanceName*/) {
  {
    CollectionModel collection(master);
    FeModel& model = collection.Model();
    collection.Load(model.IsHostEnglishUnits());
    for (NodeIterator it(model.GetNodeManager(), -1, 0); !it.Done(); ++it) {
      ViewerNodeRecord node;
      node.id = it.Id();
      double xyz[3];
      it.Coords(xyz);
      node.x = xyz[0];
      node.y = xyz[1];
      node.z = xyz[2];
      nodes_.push_back(node);
    }
    for (ElementIterator it(*model.GetElementManager()); !it.Done(); ++it) {
      if (!IsDisplayedElementType(it.ElementTypeName())) continue;
      ViewerElementRecord element;
      element.label = it.ElementId();
      element.descriptor = FeDescriptorForTopology(it.FamilyName());
      // Zero ids are cut from the end only: {5, 6, 7, 0, 0} becomes {5, 6, 7}, while {5, 0, 7, 0}
      // keeps its inner zero and becomes {5, 0, 7}. An element whose ids are all zero is still
      // recorded, with an empty list.
      element.nodes = it.NodeIds();
      while (!element.nodes.empty() && element.nodes.back() == 0) element.nodes.pop_back();
      elements_.push_back(element);
    }
  }
  Reinstall(master);
}

// Joins two sources into one record: the orbit object chosen in the dialog, and the elements
// selected by the heating load that bears the instance's name. At most one record is added per
// call, and none when the dialog has no orbit object or the model does not list it.
void OrbitDisplay::CollectOrbit(IMaster* master, const char* instanceName, IPropertyTable* dialog) {
  ViewerOrbitRecord record;
  const auto orbitObject = PropertyAccess(dialog).GetSsmo(kOrbitProperty);
  // A null name becomes an empty string, which then matches only a load whose name is empty.
  const std::string instance = instanceName ? instanceName : "";
  {
    CollectionModel collection(master);
    FeModel& model = collection.Model();
    collection.Load(HostServices::Get().IsEnglishUnits());

    std::vector<int> elementsA, elementsB;
    // A model without a solution has no load manager. The loop tests for that before it asks for
    // the size, so both element lists stay empty and the orbit can still be recorded.
    LbcManager* loads = model.GetSolution() ? model.GetSolution()->GetLbcManager() : nullptr;
    ElementManager& elements = *model.GetElementManager();
    for (LbcIterator it(loads); loads != nullptr && it.Index() < loads->Size(); ++it) {
      if (it.cardName() != "Selected Elements Orbital Heating" || !it.IsFullyMeshed() ||
          it.Name() != instance)
        continue;
      DistributedLbc distribution = it.GetDistributedLbc();
      if (!distribution.IsEmpty() && distribution.IsValid()) {
        distribution.Rewind();
        // The counter only limits the number of steps; GetNextLocation itself moves through the
        // distribution, which is why Rewind comes first.
        for (int n = distribution.NumLocations(); n > 0; --n) {
          const LbcLocation location = distribution.GetNextLocation();
          if (!IsElementLocation(location.Type())) continue;
          const int id = location.ElementId();
          if (!IsDisplayedElementType(ElementTypeNameOf(elements, id))) continue;
          // Target set 1 fills list A and target set 2 list B; a location of another set goes into
          // neither.
          if (location.TargetSetIndex() == 1) elementsA.push_back(id);
          if (location.TargetSetIndex() == 2) elementsB.push_back(id);
        }
      }
      break;  // later loads are not looked at
    }

    if (orbitObject) {
      SsmoManager* ssmos = model.GetSsmoManager();
      // The dialog holds a host object while the manager is searched by id, so the object is
      // translated first. An iterator at or past Size() means that nothing was found, and it must
      // not be read.
      const int id = ssmos->IdOfVornSsmo(orbitObject);
      SsmoIterator orbit = ssmos->Find(id);
      if (orbit.Index() < ssmos->Size()) {
        ReadOrbitDefinition(record, orbit, elementsA, elementsB);
        orbits_.push_back(record);
      }
    }
  }
  Reinstall(master);
}

// Translates the orbit object's named properties into the numbered slots of the viewer's record.
// Menu items count from 0 in the object and mostly from 1 in the record, so orbit type 3 is stored
// as 4 in I[5]. Slots that do not apply to the planet or orbit type are either given a fixed value
// or left as the record came in, so the caller should pass a fresh record.
void OrbitDisplay::ReadOrbitDefinition(ViewerOrbitRecord& record, const SsmoIterator& orbit,
                                       const std::vector<int>& elementsA,
                                       const std::vector<int>& elementsB) {
  int* I = record.I;
  double* D = record.D;
  // These three readers capture the orbit and differ in the result: a menu item or count, a plain
  // number, and an angle turned into degrees. Choosing the wrong one changes the unit without an
  // error.
  auto integer = [&](const std::string& name) { return orbit.GetI(name.c_str()); };
  auto real = [&](const std::string& name) { return orbit.GetD(name.c_str(), 0.0); };
  auto degrees = [&](const std::string& name) { return real(name) * kDegreesPerRadian; };

  record.number = orbit.Id();
  record.name = orbit.Name();
  // With elements in A only, these three slots become 2, 1 and 3; with no elements at all they
  // become 1, 3 and 3.
  I[1] = (!elementsA.empty() || !elementsB.empty()) ? 2 : 1;
  I[2] = elementsA.empty() ? 3 : 1;
  I[3] = elementsB.empty() ? 3 : 1;
  record.elementsA = elementsA;
  record.elementsB = elementsB;

  const int planet = integer("Planet");
  const bool earth = planet == kPlanetEarth;
  // Property names begin with the planet's prefix, so the same code reads the Earth's set and the
  // one shared by the other planets.
  const std::string X = PlanetPrefix(planet);
  const int type = integer(X + " Orbit Type");
  const bool beta = type == 0;
  const bool geostationary = type == 1;
  // The same type number can differ by planet: 3 is a classical orbit for the Earth but not for
  // another planet. IsClassicalOrbit in the dialog code applies the same ranges, and the two must
  // agree.
  const bool classical = earth ? (type >= 2 && type <= 5) : type == 2;
  I[4] = planet + 1;
  I[5] = type + 1;
  I[6] = I[7] = 1;
  I[8] = 6;
  for (int i = 9; i <= 15; ++i) I[i] = 1;

  // The sun's position (the Earth only).
  const std::string group = earth ? SunPositionGroup(type) : "";
  const std::string sun = "Earth " + group;
  // The value -1 stands for no sun position, so that none of the later comparisons with 0, 5, 6 or
  // 7 can hold.
  const int sunPosition = group.empty() ? -1 : integer(sun + " Sun Position");
  I[16] = group.empty() ? 1 : sunPosition + 1;
  if (sunPosition == 7) {
    // The date fills I[17] to I[19], in reverse order of the call's arguments, and the time fills
    // I[20] to I[22]. Milliseconds have no slot and are dropped.
    const DateTime date = orbit.GetDateTime((sun + " GMT Date").c_str());
    int ms;
    date.GetDate(I[19], I[18], I[17]);
    date.GetTime(I[20], I[21], I[22], ms);
  }
  I[23] = I[24] = 1;
  // Tells which quantity D[18] holds. A beta orbit given by radius has menu item 1 and stores 2; a
  // classical orbit stores its first menu's item plus one.
  I[25] = beta        ? integer(X + " Beta Specify Altitude Radius") + 1
          : classical ? integer(X + " Classical Specify Menu1") + 1
                      : 1;
  I[26] = 1;
  const int menu1 = classical ? integer(X + " Classical Specify Menu1") : -1;
  const int menu2 = classical ? integer(X + " Classical Specify Menu2") : -1;
  // Tells which quantity D[19] holds for a classical orbit. Other orbits get 5, the same code that
  // a classical orbit gets for eccentricity, item 4.
  I[27] = classical ? menu2 + 1 : 5;
  I[28] = 1;
  I[29] = 1;
  for (int i = 33; i <= 37; ++i) I[i] = 1;
  I[38] = 3;
  I[39] = integer("Radial Mesh Density");
  I[40] = integer("Circumferential Mesh Density");
  const int aimAt = integer(X + " Aim at");
  const int alignWith = integer(X + " Align with");
  I[41] = aimAt + 1;
  I[42] = alignWith + 1;
  I[43] = orbit.GetB((X + " Rotation").c_str()) ? 1 : 0;
  I[44] = 1;
  I[45] = orbit.GetB((X + " Spinning").c_str()) ? 1 : 0;
  I[46] = integer(X + " Number of calculations per spin");
  I[53] = integer(X + " Angular Interval Method") + 1;
  I[54] = integer(X + " Number of Intervals");

  D[6] = real("Planet Period");
  D[7] = real("Mean Radius");
  D[8] = real("Gravitational Constant");
  // D[12] is shared by several quantities, and I[16] tells them apart: declination and right
  // ascension are stored in degrees, a day number as it is. For the Earth's other sun positions
  // the slot is not written.
  if (earth) {
    if (sunPosition == 0) D[12] = degrees(sun + " Solar Declination");
    if (sunPosition == 5) D[12] = degrees(sun + " Sun Right Ascension");
    if (sunPosition == 6) D[12] = real(sun + " Day Number");
  } else {
    D[12] = degrees("Other Solar Declination");
  }
  if (planet == kPlanetUserDefined) D[15] = real("Sun-Planet Distance");
  if (beta) {
    D[16] = degrees(X + " Beta Orbit Plane");
    const int menu = integer(X + " Beta Specify Altitude Radius");
    if (menu == 0) D[18] = real(X + " Beta Altitude");
    if (menu == 1) D[18] = real(X + " Beta Radius");
  }
  if (earth && geostationary) D[17] = degrees("Earth Geostationary Sub-Satellite Longitude");
  if (classical) {
    // The menu items pick the property to read: item 4 of menu 1 for the Earth gives "Earth
    // Classical Eccentricity Menu1". An item outside 0 to 5 gives an empty name, and its slot is
    // then skipped.
    const std::string chosen1 = ClassicalMenuProperty(X, menu1, 1);
    const std::string chosen2 = ClassicalMenuProperty(X, menu2, 2);
    if (!chosen1.empty()) D[18] = real(chosen1);
    if (!chosen2.empty()) D[19] = real(chosen2);
    D[20] = degrees(X + " Classical Orbit Inclination");
    D[21] = degrees(X + " Classical Argument Perigee");
    // Where the orbit is at the start: by local time, local noon, right
    // ascension and, for a dated sun position, the ascending node's longitude or
    // the satellite's latitude.
    int method;
    // A dated sun position has its own method menu with five items, where the other positions have
    // three.
    if (earth && sunPosition == 7) {
      method = integer("Earth GMT Classical Position Method");
      // The index is the method number. Entry 0 is null because method 0 reads a time of day
      // instead of an angle, so the range test below must start at 1.
      static const char* const kByDate[] = {
          nullptr, "Earth GMT Classical Local Noon", "Earth GMT Classical Right Ascension",
          "Earth GMT Classical Longitude Ascending Node", "Earth GMT Classical Latitude Satellite"};
      if (method == 0) {
        int ms;
        orbit.GetDateTime("Earth GMT Classical Local Time").GetTime(I[30], I[31], I[32], ms);
      } else if (method >= 1 && method <= 4) {
        D[22] = degrees(kByDate[method]);
      }
    } else {
      method = integer(X + " Classical Position Method");
      // Only the Earth has a local time to read. For another planet, method 0 writes neither the
      // time slots nor D[22], though I[29] still becomes 1.
      if (method == 0 && earth) {
        int ms;
        orbit.GetDateTime("Earth Classical Local Time").GetTime(I[30], I[31], I[32], ms);
      } else if (method == 1) {
        D[22] = degrees(X + " Classical Local Noon");
      } else if (method == 2) {
        D[22] = degrees(X + " Classical Right Ascension");
      }
    }
    I[29] = method + 1;
  }

  const std::vector<double> aim = orbit.GetV((X + " Aim Vector").c_str());
  const std::vector<double> align = orbit.GetV((X + " Align Vector").c_str());
  // The size test guards against a vector with fewer than three components; the slots of missing
  // components keep their value. The axis loops below do the same for six.
  for (int i = 0; i < 3 && i < static_cast<int>(aim.size()); ++i) D[31 + i] = aim[i];
  for (int i = 0; i < 3 && i < static_cast<int>(align.size()); ++i) D[34 + i] = align[i];
  // The aim and align stars share D[37] and D[38]. When both menus stand at 2, the aim star is the
  // one stored.
  if (aimAt == 2) {
    D[37] = degrees(X + " Aim Star Right Ascension");
    D[38] = degrees(X + " Aim Declination");
  } else if (alignWith == 2) {
    D[37] = degrees(X + " Align Star Right Ascension");
    D[38] = degrees(X + " Align Declination");
  }
  // An axis is six numbers in a row: the rotation axis takes D[39] to D[44] and the spinning axis
  // D[46] to D[51], with the rotation rate between them in D[45].
  const std::vector<double> rotation = orbit.GetA((X + " Rotation Axis").c_str());
  for (int i = 0; i < 6 && i < static_cast<int>(rotation.size()); ++i) D[39 + i] = rotation[i];
  D[45] = degrees(X + " Rotation Rate");
  const std::vector<double> spinning = orbit.GetA((X + " Spinning Axis").c_str());
  for (int i = 0; i < 6 && i < static_cast<int>(spinning.size()); ++i) D[46 + i] = spinning[i];

  // The segment: beta and day-period orbits use the plain names, classical
  // orbits the classical ones; sun-vector orbits have none.
  if (beta || geostationary || classical) {
    // Gives names such as "Earth Classical Segment Type" for classical orbits and "Earth Segment
    // Type" for the others.
    const std::string base = classical ? X + " Classical" : X;
    const int segmentType = integer(base + " Segment Type");
    I[49] = segmentType + 1;
    I[50] = integer(base + " Start Angle Referenced from") + 1;
    I[52] = integer(base + " Angles Referenced from") + 1;
    if (segmentType == 0) {
      D[56] = real(base + " Angle from Reference");
    } else {
      D[57] = real(base + " Start Time");
      D[58] = degrees(base + " Start Angle");
      D[59] = degrees(base + " End Angle");
      // The period has one property per planet prefix, without "Classical", so it is read through
      // X and not through base. CompleteOrbitParameters writes it under that same name.
      D[60] = real(X + " Orbit Period");
    }
  }
  // I[53] is the menu item plus one, so 2 means item 1, the only method for which the list of
  // positions is read.
  if (I[53] == 2) {
    for (double position : orbit.GetDA((X + " Angular Positions from Start Angle List").c_str()))
      record.angularPositions.push_back(position * kDegreesPerRadian);
  }
}

// Adds the points to record.pairs without emptying it, so the caller must clear the list first. A
// table with no independent variable or no rows adds no points.
void ViewerTableRecord::Fill(ViewerTableRecord& record, const Table& table) {
  if (table.NumIndependentVariables() >= 1 && table.NumRows() >= 1) {
    record.T[1] = 1;
    record.T[2] = 20;
    record.T[3] = 67;
    record.T[5] = record.T[6] = record.T[7] = 1;
    for (const TablePoint& point : table.GetColumns(0, 0))
      record.pairs.emplace_back(point.x, point.y * kDegreesPerRadian);
  }
  Brenn::UnitsConverter::Get().SetSystems(kDialogMetricUnits, kSiSystem);
}

// Makes one record per fully meshed articulation load. A load is passed over when its joint number
// is negative, its joint is not in the model, or the joint is of neither type handled below; the
// record is stored only at the end, so such a load leaves none behind.
void OrbitDisplay::CollectArticulations(IMaster* master, const char* /*instanceName*/,
                                        IPropertyTable* /*dialog*/) {
  {
    CollectionModel collection(master);
    FeModel& model = collection.Model();
    collection.Load(model.IsHostEnglishUnits());
    LbcManager* loads = model.GetSolution() ? model.GetSolution()->GetLbcManager() : nullptr;
    SsmoManager* ssmos = model.GetSsmoManager();
    ViewerTableRecord table;  // one record reused for every table
    for (LbcIterator it(loads); loads != nullptr && it.Index() < loads->Size(); ++it) {
      if (it.cardName() != "Articulation" || !it.IsFullyMeshed()) continue;
      const int joint = it.GetI("Joint");
      if (joint < 0) continue;
      ViewerArticulationRecord record;
      record.number = joint;
      record.name = "ARTICULATION" + std::to_string(joint);
      SsmoIterator object = ssmos->Find(joint);
      if (object.Index() >= ssmos->Size()) continue;
      int* I = record.I;
      double* D = record.D;
      auto setParentJoint = [&]() {
        // Both -1 and 0 mean that the joint has no parent.
        const int parent = object.GetI("Select Joint");
        const bool has = parent != -1 && parent != 0;
        I[9] = has ? 1 : 0;
        I[10] = has ? parent : 0;
      };
      // Splits an axis of six numbers over two separate groups of slots: with 6 and 11, the first
      // three go to D[6] to D[8] and the last three to D[11] to D[13].
      auto setAxis = [&](const char* name, int first, int second) {
        const std::vector<double> axis = object.GetA(name);
        for (int i = 0; i < 3 && i < static_cast<int>(axis.size()); ++i) D[first + i] = axis[i];
        for (int i = 3; i < 6 && i < static_cast<int>(axis.size()); ++i)
          D[second + i - 3] = axis[i];
      };
      auto setVector = [&](const char* name, int first) {
        const std::vector<double> v = object.GetV(name);
        for (int i = 0; i < 3 && i < static_cast<int>(v.size()); ++i) D[first + i] = v[i];
      };
      // A rate given by a valid table gets a table record of its own.
      auto rateTable = [&](const char* name) {
        if (!object.GetBTable(name)) return;
        const Table host = object.GetTable(name);
        if (!host.IsValid()) return;
        // Replaces the code for a constant rate, so the caller has to set I[4] to 1 before calling
        // this, not after.
        I[4] = 2;
        table.pairs.clear();
        // Numbers follow the list's length: the first table is number 1, "TABLE1", and the next
        // number 2. The number must therefore be taken before the table is added.
        table.number = static_cast<int>(tables_.size()) + 1;
        table.name = "TABLE" + std::to_string(table.number);
        ViewerTableRecord::Fill(table, host);
        tables_.push_back(table);
        record.tableNumber = table.number;
      };
      const std::string& typeName = object.TypeName();
      if (typeName == "Articulation Joint") {
        I[1] = 1;
        I[2] = 1;
        I[3] = object.GetI("Type") + 1;
        I[4] = 1;
        I[5] = 2;
        I[6] = 1;
        I[7] = 1;
        setParentJoint();
        if (I[3] == 1) {  // rotational
          // The table question comes first: the double read caches the value
          // as a plain double, which then no longer answers as a table.
          rateTable("Rotational Rate");
          D[1] = object.GetD("Rotational Rate", 0.0) * kDegreesPerRadian;
        } else {  // translational
          rateTable("Translation Speed");
          D[2] = object.GetD("Translation Speed", 0.0);
        }
        setAxis("Rotation Axis", 6, 11);
        setVector("Translation Vector", 16);
      } else if (typeName == "Orbital Tracker") {
        I[1] = 1;
        I[2] = 1;
        I[3] = 1;
        I[4] = 3;
        I[5] = 2;
        // Exchanges the first two menu items and adds one to the others: 0 gives 2, 1 gives 1 and
        // 2 gives 3. An item outside 0 to 6 leaves I[6] as it was.
        static const int kAlignCodes[] = {2, 1, 3, 4, 5, 6, 7};
        const int alignWith = object.GetI("Align with");
        if (alignWith >= 0 && alignWith <= 6) I[6] = kAlignCodes[alignWith];
        // Orbit number 0 means that no orbit is selected, which I[7] records as 1.
        const int orbitNumber = object.GetI("Select Orbit");
        I[7] = orbitNumber != 0 ? 2 : 1;
        record.orbitNumber = orbitNumber != 0 ? orbitNumber : 0;
        setParentJoint();
        setAxis("Rotation Axis", 6, 11);
        setVector("Align Vector", 21);
      } else {
        continue;
      }
      DistributedLbc distribution = it.GetDistributedLbc();
      if (!distribution.IsEmpty() && distribution.IsValid()) {
        distribution.Rewind();
        for (int n = distribution.NumLocations(); n > 0; --n) {
          const LbcLocation location = distribution.GetNextLocation();
          if (IsElementLocation(location.Type())) record.elements.push_back(location.ElementId());
        }
      }
      articulations_.push_back(record);
    }
  }
  Reinstall(master);
}

}  // namespace BrennVorn
