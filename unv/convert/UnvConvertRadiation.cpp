// The radiation and space-environment blocks of the load conversion: radiation
// requests and radiative heating; then orbits with the orbital heating that uses
// them, articulations (orbital trackers, joints and the articulations that move
// elements) and diurnal heating with its Monte Carlo settings.
#include <initializer_list>
#include <map>
#include <string>

#include "foundation/core/FormatString.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/files/FileTime.h"
#include "foundation/geometry/GeometryMath.h"
#include "foundation/services/MessageList.h"
#include "import_model/model/TypedEntities.h"
#include "unv/convert/UnvLoadState.h"

namespace BrennVorn {

using Brenn::CJEXEntity;
using Brenn::CJEXSelection;
using Brenn::UnvModel;

namespace {

// The selection of an object that applies to every element of the model.
CJEXSelection WholeModel() { return CJEXSelection(14, 0); }

// Copies of the record's selections in the slots, untranslated. A slot the file left
// without a block (kind 0 or 1) names no elements and is not added: the host refuses
// a target set without a kind.
void AddSelectionsAsRead(HostEntity& object, const CJEXEntity& record,
                         std::initializer_list<int> slots) {
  for (int slot : slots) {
    const CJEXSelection& selection = record.GetSelection(slot);
    if (selection.GetKind() > 1) object.AddSelection(selection);
  }
}

double Rad(double degrees) { return Brenn::DegToRad(degrees); }

// A rotation rate (an orbit's, an articulation joint's) is given in degrees per
// time unit, as a constant or by a table; the host holds radians: both are
// divided by this one divisor.
double DegreesPerRadian() { return Brenn::RadToDeg(1.0); }

// The sizes of the two orbit size menus, in the order of their one-based codes.
const char* const kMenuSizes[] = {"Minimum Altitude", "Minimum Radius", "Maximum Altitude",
                                  "Maximum Radius",   "Eccentricity",   "Period"};

// Sets "<prefix>Classical <size> Menu<n>" from the menu's code; other codes set nothing.
void SetMenuValue(PropertyBag& bag, const std::string& prefix, int menu, int code, double value) {
  // The upper bound is the length of kMenuSizes, which is indexed with code - 1, so the two have
  // to change together. Code 0, for a menu left unset, would otherwise read before the array.
  if (code < 1 || code > 6) return;
  // With prefix "Earth ", menu 2, code 5 and value 0.01 this sets "Earth Classical Eccentricity
  // Menu2" to 0.01. The value is stored as it comes, with no unit or angle conversion.
  bag.SetDouble(prefix + "Classical " + kMenuSizes[code - 1] + " Menu" + std::to_string(menu),
                value);
}

}  // namespace

void UnvConverter::ConvertRadiation(const UnvModel& unv, HostModel& model, LoadState& state) {
  // The study's radiation control decides whether an all-radiation request that does
  // not say so itself includes the radiative environment.
  auto control = unv.radiationControls.find(unv.currentStudy);
  // The comparison with end() has to come first: a study without a radiation control has no entry
  // to read, and it then counts as not asking for the environment.
  const bool studyEnvironment =
      control != unv.radiationControls.end() && control->second.GetInteger(6) == 1;

  // Unknown types are counted here and reported once after the loop, while types 2 and 4 log a
  // warning for each record. Both routes set leftOut_, so the caller's state shows that something
  // was dropped.
  int unknownTypes = 0;
  for (const Brenn::CJEXRadiationRequest& record : unv.radiationRequests) {
    auto i = [&record](int n) { return record.GetInteger(n); };
    Radiation radiation(record.GetId(), record.GetName());
    PropertyBag& bag = radiation.GetProperties();
    const int type = i(0);
    // These checks stand ahead of the property settings and of Register, so a skipped request
    // leaves nothing in the model.
    if (type == 2 || type == 4) {
      Brenn::LogWarning(FormatHostMessage(
          "Warning: Radiation Request of types 'Group to Group' and 'Group to All' aren't "
          "supported\n"));
      leftOut_ = true;
      continue;
    }
    if (type != 1 && type != 3 && type != 5) {
      ++unknownTypes;
      continue;
    }
    // Type 1 covers the whole model and can inherit the environment from the study. Types 3 and 5
    // are enclosures over chosen elements: they go by their own flag alone, and they differ from
    // each other only in whether outside elements may shadow.
    if (type == 1) {
      radiation.SetKind(0);
      bag.SetBool("Include Radiative Environment", i(1) == 1 || studyEnvironment);
    } else {
      radiation.SetKind(1);
      bag.SetBool("Include Radiative Environment", i(1) == 1);
      bag.SetBool("Elements not Part of this Enclosure Can Shadow", type == 3);
    }
    // The order of the tests is a priority: with both i(6) and i(7) equal to 1 the hemicube method
    // 0 wins. Method 1, the deterministic one, is the fallback when neither flag is set.
    if (i(6) == 1) {
      bag.SetInt("Hemicube Element Subdivision", i(4));
      bag.SetInt("Calculation Method", 0);
    } else if (i(7) == 1) {
      bag.SetInt("Calculation Method", 2);
    } else {
      bag.SetInt("Calculation Method", 1);
      // Both flags are needed before the criterion counts. Subdivision then becomes the fixed code
      // 7, the record's own i(4) is ignored and the criterion value is written; otherwise i(4) is
      // passed on and no criterion appears.
      const bool criterion = i(2) == 1 && i(3) == 1;
      bag.SetInt("Deterministic Element Subdivision", criterion ? 7 : i(4));
      if (criterion) bag.SetDouble("Criterion Value", record.GetDouble(0));
    }
    if (type == 1) {
      radiation.AddSelection(WholeModel());
    } else {
      // A group coded without a block (3 or 5) names no elements and is not added.
      for (int slot : {0, 1}) {
        const CJEXSelection& selection = record.GetSelection(slot);
        // Unlike the heating loads further down, which copy their selections untranslated,
        // radiation requests pass theirs through ConvertSelection first.
        if (selection.GetKind() > 1) radiation.AddSelection(ConvertSelection(selection, unv));
      }
    }
    // The object keeps the record's own id and is registered under the record's type together with
    // that id.
    Register(model.radiations, radiation, Brenn::CJEXRadiationRequest::kType, record.GetId());
  }
  if (unknownTypes > 0)
    Brenn::LogWarning(FormatHostMessage(
        "Warning: %d radiation request(s) of an unknown type were not converted\n", unknownTypes));
  if (unknownTypes > 0) leftOut_ = true;

  for (const Brenn::CJEXRadiativeHeating& record : unv.radiativeHeatings) {
    auto i = [&record](int n) { return record.GetInteger(n); };
    auto d = [&record](int n) { return record.GetDouble(n); };
    RadiativeHeating heating(record.GetId(), record.GetName());
    const bool selected = i(9) == 2;
    heating.SetKind(selected ? 1 : 0);
    PropertyBag& bag = heating.GetProperties();
    const bool flux = i(0) == 1;
    // The load type decides which slot is read: a flux takes d(0) or the table in reference 0, a
    // power per element takes d(1). Only the property that belongs to the chosen type is written.
    bag.SetInt("Heat Load Type", flux ? 2 : 1);
    if (flux) {
      unvconvert::SetValueOrTable(*this, bag, "Flux Value", i(1), state.In(d(0), 19),
                                  record.GetReference(0), 0.0, false);
    } else {
      bag.SetDouble("Power per Element Value", state.In(d(1), 19));
    }
    bag.SetInt("Element Subdivision", i(6));
    // The file's menu codes are one-based and the host's are zero-based, so code 1 becomes 0. The
    // same shift recurs throughout the space-environment conversion; "Type" below is passed on
    // unshifted.
    bag.SetInt("Spectrum", i(7) - 1);
    bag.SetInt("Type", i(8));
    unvconvert::SetVector(bag, "Direction", d(3), d(4), d(5));
    // Slots 0 and 1 are added in both cases. Slots 2 and 3 count only when the record names its
    // own elements (i(9) is 2); otherwise a whole-model selection takes their place, after the
    // first two.
    AddSelectionsAsRead(heating, record, {0, 1});
    if (selected)
      AddSelectionsAsRead(heating, record, {2, 3});
    else
      heating.AddSelection(WholeModel());
    Register(model.radiativeHeatings, heating, Brenn::CJEXRadiativeHeating::kType, record.GetId());
  }
}

void UnvConverter::ConvertSpaceEnvironment(const UnvModel& unv, HostModel& model,
                                           LoadState& state) {
  // Vectors given in the file's first coordinate system are mapped into the model,
  // unless the file is in the solver's own numbering.
  const bool mapVectors = !unv.nativeDatasets;
  // Reads three consecutive doubles beginning at first, so 17 means slots 17, 18 and 19.
  auto vector = [&](PropertyBag& bag, const std::string& name, const CJEXEntity& record,
                    int first) {
    bag.SetDoubleArray(name,
                       state.Vector(record.GetDouble(first), record.GetDouble(first + 1),
                                    record.GetDouble(first + 2), mapVectors),
                       PropertyBag::kVector);
  };
  // Reads six consecutive doubles as two triples, maps each like a vector and joins them into one
  // array of six. For first = 25 these are slots 25 to 27 and 28 to 30, which leaves slot 31 free
  // for the rotation rate.
  auto axis = [&](PropertyBag& bag, const std::string& name, const CJEXEntity& record, int first) {
    std::vector<double> points = state.Vector(record.GetDouble(first), record.GetDouble(first + 1),
                                              record.GetDouble(first + 2), mapVectors);
    const std::vector<double> second =
        state.Vector(record.GetDouble(first + 3), record.GetDouble(first + 4),
                     record.GetDouble(first + 5), mapVectors);
    points.insert(points.end(), second.begin(), second.end());
    bag.SetDoubleArray(name, points, PropertyBag::kAxis);
  };
  // The divisor is handed to TableOfProperty along with the table's id. Rates in degrees pass
  // DegreesPerRadian(); leaving it out means 1.0, which suits values that are no angles.
  auto tableRef = [&](PropertyBag& bag, const std::string& name, int tabularId,
                      double divisor = 1.0) {
    bag.SetReference(name, TableOfProperty(tabularId, Brenn::CJEXTabularData::kType, divisor),
                     PropertyBag::kTableRef);
  };

  // Orbits: the orbit modelling object and the orbital heating that uses it.
  std::map<int, int> orbitLabels;
  int orbitsWithLists = 0;
  for (const Brenn::CJEXOrbit& record : unv.orbits) {
    auto i = [&record](int n) { return record.GetInteger(n); };
    auto d = [&record](int n) { return record.GetDouble(n); };
    // An orbit that carries both lists still counts once. The orbit itself is converted below all
    // the same; only its lists are left out.
    if (!record.GetVectorRows().empty() || !record.GetAngles().empty()) ++orbitsWithLists;

    // Planet code 3 selects the "Earth " family of property names, all other codes the "Other "
    // family. Most names below are built from this prefix, and some properties exist for one
    // family only.
    const bool earth = i(1) == 3;
    const std::string p = earth ? "Earth " : "Other ";
    const int form = i(2);
    const bool beta = form == 1;
    const bool geostationary = form == 2;
    // The orbit form in i(2) steers the rest: 1 is beta, 2 geostationary, 3 to 6 the classical
    // forms, and 7 the one that may bring sun-planet vectors. The sun position and the interval
    // names depend on these flags too.
    const bool classical = form >= 3 && form <= 6;

    // The orbit object gets a fresh label, because the record's id goes to the orbital heating
    // made from the same record. The map from id to label is what orbital trackers use later to
    // find their orbit.
    const int label = state.NextObjectLabel();
    orbitLabels[record.GetId()] = label;
    Orbit orbit(label, record.GetName() + "_MO");
    PropertyBag& bag = orbit.GetProperties();
    bag.SetInt("Planet", i(1) - 1);
    // The form is written to both the Earth and the Other menu whatever the planet is, so form 3
    // sets 2 in each.
    bag.SetInt("Earth Orbit Type", form - 1);
    bag.SetInt("Other Orbit Type", form - 1);

    // Attitude.
    vector(bag, p + "Aim Vector", record, 17);
    bag.SetInt(p + "Aim at", i(33) - 1);
    // Code 3 aims at a star, and only then are the two star angles written, turned from degrees
    // into radians.
    if (i(33) == 3) {
      bag.SetDouble(p + "Aim Star Right Ascension", Rad(d(23)));
      bag.SetDouble(p + "Aim Declination", Rad(d(24)));
    }
    vector(bag, p + "Align Vector", record, 20);
    bag.SetInt(p + "Align with", i(34) - 1);
    if (i(34) == 3) {
      bag.SetDouble(p + "Align Star Right Ascension", Rad(d(23)));
      bag.SetDouble(p + "Align Declination", Rad(d(24)));
    }
    bag.SetBool(p + "Rotation", i(35) == 1);
    if (i(35) == 1) {
      axis(bag, p + "Rotation Axis", record, 25);
      // A constant rate is divided by about 57.2958, so 360 degrees per time unit becomes about
      // 6.2832 radians. Any i(36) other than 1 takes the rate from the table in reference 0 with
      // the same divisor.
      if (i(36) == 1)
        bag.SetDouble(p + "Rotation Rate", Brenn::DividedKeepingMark(d(31), DegreesPerRadian()));
      else
        tableRef(bag, p + "Rotation Rate", record.GetReference(0), DegreesPerRadian());
    }
    bag.SetBool(p + "Spinning", i(37) == 1);
    if (i(37) == 1) {
      axis(bag, p + "Spinning Axis", record, 32);
      bag.SetInt(p + "Number of calculations per spin", i(38));
    }

    // The one row of sun-planet vectors becomes a table of the model.
    if (form == 7 && i(29) == 1 && i(31) == 1) {
      // The table has a single row at independent value 0.0. It is inserted into the model under
      // this new id before the loop goes on, and the orbit refers to it by that id.
      const int tableId = NextRecordId(model.tables);
      TableRecord table(tableId, Brenn::FormatString("Table%d", tableId));
      table.AddIndependentQuantity(16);
      std::vector<double> row;
      // Slots 42 to 48 inclusive give seven values. Quantity and value are added in the same pass,
      // so the row has as many entries as the table has dependent quantities, in the same order.
      for (int slot = 42; slot <= 48; ++slot) {
        table.AddDependentQuantity(29);
        row.push_back(d(slot));
      }
      table.AddIndependentValues({0.0});
      table.AddDependentValues(row);
      model.tables.insert(table);
      bag.SetReference(p + "Sun Planet Vectors Cartesian", tableId, PropertyBag::kTableRef);
    }

    // The orbit's form.
    if (beta) {
      bag.SetDouble(p + "Beta Orbit Plane", Rad(d(9)));
      // Code i(20) says how to read slot 11: 1 makes it an altitude, anything else a radius. The
      // classical forms use the same two slots for their first size menu.
      bag.SetInt(p + "Beta Specify Altitude Radius", i(20) - 1);
      bag.SetDouble(p + (i(20) == 1 ? "Beta Altitude" : "Beta Radius"), d(11));
    } else if (geostationary && earth) {
      bag.SetDouble("Earth Geostationary Sub-Satellite Longitude", Rad(d(10)));
    } else if (classical) {
      // A classical orbit is fixed by two sizes, each with a menu code and a value: i(20) with
      // d(11) and i(22) with d(12). The menu index is written even for a code that SetMenuValue
      // skips.
      bag.SetInt(p + "Classical Specify Menu1", i(20) - 1);
      SetMenuValue(bag, p, 1, i(20), d(11));
      bag.SetInt(p + "Classical Specify Menu2", i(22) - 1);
      SetMenuValue(bag, p, 2, i(22), d(12));
      bag.SetDouble(p + "Classical Orbit Inclination", Rad(d(13)));
      bag.SetDouble(p + "Classical Argument Perigee", Rad(d(14)));
      bag.SetInt(p + "Classical Position Method", i(24) - 1);
      // Slot 15 holds a different angle for methods 2 to 5, so it has to be read by the method
      // code. Methods 1, 4 and 5 have Earth properties only; for another planet they leave just
      // the method index.
      switch (i(24)) {
        case 1:
          if (earth) bag.SetDateTime("Earth Classical Local Time", {i(25), i(26), i(27), 0});
          break;
        case 2:
          bag.SetDouble(p + "Classical Local Noon", Rad(d(15)));
          break;
        case 3:
          bag.SetDouble(p + "Classical Right Ascension", Rad(d(15)));
          break;
        case 4:
          if (earth) bag.SetDouble("Earth GMT Classical Longitude Ascending Node", Rad(d(15)));
          break;
        case 5:
          if (earth) {
            bag.SetDouble("Earth GMT Classical Satellite Position", Rad(d(15)));
            bag.SetDouble("Earth GMT Classical Latitude Satellite", Rad(d(16)));
            bag.SetInt("Earth GMT Classical Satellite Direction", i(28) - 1);
          }
          break;
        default:
          break;
      }
    }

    // The planet.
    bag.SetDouble("Planet Period", d(0));
    bag.SetDouble("Mean Radius", d(1));
    bag.SetDouble("Gravitational Constant", d(2));
    bag.SetBool("Account for Planet", i(7) == 1);
    bag.SetDouble("Albedo", d(3));
    bag.SetInt("Sunlight Side Flux", i(8) - 1);
    // One slot serves two readings: d(4) is written as a flux, through state.In, and as a
    // temperature, unconverted. The dark side does the same with d(5), and the side's flux menu is
    // written along with them.
    bag.SetDouble("Sunlight IR Flux", state.In(d(4), 19));
    bag.SetDouble("Sunlight Black Body Temperature", d(4));
    // The file's dark side code counts only for planet codes 1 and 4, with the planet accounted
    // for and a nonzero code; i(10) = 1 then gives 0. In all other cases the menu is set to 2.
    const bool darkFlux = (i(1) == 1 || i(1) == 4) && i(7) == 1 && i(10) != 0;
    bag.SetInt("Dark Side Flux", darkFlux ? i(10) - 1 : 2);
    bag.SetDouble("Dark IR Flux", state.In(d(5), 19));
    bag.SetDouble("Dark Black Body Temperature", d(5));
    bag.SetInt("Radial Mesh Density", i(48));
    bag.SetInt("Circumferential Mesh Density", i(49));

    // The sun.
    if (earth) {
      const char* formName = beta ? "Beta " : geostationary ? "Geostationary " : "Classical ";
      // The name chosen above falls back to "Classical " for any remaining form, form 7 included.
      // This test keeps such orbits from getting sun position properties that belong to the
      // classical forms.
      if (beta || geostationary || classical) {
        const std::string f = std::string("Earth ") + formName;
        bag.SetInt(f + "Sun Position", i(12) - 1);
        // Slot 6 is a declination, a right ascension or a day number depending on the code. Only
        // the first two are angles and go through Rad; the day number is stored unchanged.
        switch (i(12)) {
          case 1:
            bag.SetDouble(f + "Solar Declination", Rad(d(6)));
            break;
          case 6:
            bag.SetDouble(f + "Sun Right Ascension", Rad(d(6)));
            break;
          case 7:
            bag.SetDouble(f + "Day Number", d(6));
            break;
          case 8:
            // The date parts are stored in the opposite order in the file, so slots 15, 14 and 13
            // are read backwards, while the time parts 16 to 18 follow in file order.
            bag.SetDateTime(f + "GMT Date", {i(15), i(14), i(13), i(16), i(17), i(18), 0});
            break;
          default:
            break;
        }
      }
      bag.SetDouble("Earth Solar Flux", state.In(d(8), 19));
    } else {
      bag.SetDouble("Other Sun Right Ascension", Rad(d(7)));
      bag.SetDouble("Other Solar Declination", Rad(d(6)));
    }

    // The orbit's intervals.
    const std::string s = p + (classical ? "Classical " : "");
    bag.SetInt(s + "Segment Type", i(39) - 1);
    bag.SetInt(s + "Start Angle Referenced from", i(40) - 1);
    bag.SetDouble(s + "Angle from Reference", Rad(d(38)));
    bag.SetDouble(s + "Start Time", d(39));
    bag.SetInt(s + "Angles Referenced from", i(41) - 1);
    bag.SetDouble(s + "Start Angle", Rad(d(40)));
    bag.SetDouble(s + "End Angle", Rad(d(41)));
    // The interval method and count use the bare prefix p even for classical orbits. They are left
    // out only for a classical orbit around a planet other than Earth.
    if (earth || !classical) {
      bag.SetInt(p + "Angular Interval Method", i(42) - 1);
      bag.SetInt(p + "Number of Intervals", i(43));
    }
    model.orbits.insert(orbit);

    OrbitalHeating heating(record.GetId(), record.GetName());
    const bool selected = i(0) == 2;
    heating.SetKind(i(0) == 1 ? 0 : 1);
    // The reference is to the orbit object's label, not to the record's id, which this heating
    // carries itself.
    heating.GetProperties().SetReference("Orbit and Attitude Parameters", label,
                                         PropertyBag::kModelingObjectRef);
    heating.GetProperties().SetInt("Element Subdivision", i(4));
    if (selected)
      AddSelectionsAsRead(heating, record, {0, 1});
    else
      heating.AddSelection(WholeModel());
    Register(model.orbitalHeatings, heating, Brenn::CJEXOrbit::kType, record.GetId());
  }
  if (orbitsWithLists > 0)
    Brenn::LogWarning(FormatHostMessage(
        "Warning: the lists of sun-planet vectors or orbit angles of %d orbit(s) were not "
        "converted\n",
        orbitsWithLists));
  if (orbitsWithLists > 0) leftOut_ = true;

  // Articulations: every tracker and joint has its label before any is built, so that
  // one may name any other (or itself) as its joint.
  std::map<int, int> articulationLabels;
  for (const Brenn::CJEXArticulation& record : unv.articulations)
    articulationLabels[record.GetId()] = state.NextObjectLabel();
  // An id without an entry gives 0, the same value that a tracker is given below when it names no
  // orbit.
  auto labelOf = [](const std::map<int, int>& labels, int id) {
    auto it = labels.find(id);
    return it == labels.end() ? 0 : it->second;
  };
  for (const Brenn::CJEXArticulation& record : unv.articulations) {
    auto i = [&record](int n) { return record.GetInteger(n); };
    auto d = [&record](int n) { return record.GetDouble(n); };
    const int label = articulationLabels.at(record.GetId());
    const std::string name = record.GetName() + "_MO";
    const std::vector<double> rotationAxis = {d(2), d(3), d(4), d(5), d(6), d(7)};
    const int jointLabel = labelOf(articulationLabels, record.GetReference(1));

    // i(1) has two jobs: 3 makes the record an orbital tracker, while for a joint 1 means a
    // constant rate or speed and any other value a table.
    if (i(1) == 3) {
      OrbitalTracker tracker(label, name);
      PropertyBag& bag = tracker.GetProperties();
      bag.SetDoubleArray("Rotation Axis", rotationAxis, PropertyBag::kAxis);
      unvconvert::SetVector(bag, "Align Vector", d(11), d(12), d(13));
      // The host has the first two choices in swapped order: code 1 becomes 1 and code 2 becomes
      // 0. From 3 on the usual shift applies, so 3 becomes 2.
      bag.SetInt("Align with", i(3) == 1 ? 1 : i(3) == 2 ? 0 : i(3) - 1);
      // The lookup relies on the orbit loop having filled orbitLabels, so orbits have to be
      // converted before articulations.
      bag.SetReference("Select Orbit", i(4) == 1 ? 0 : labelOf(orbitLabels, record.GetReference(2)),
                       PropertyBag::kModelingObjectRef);
      bag.SetReference("Select Joint", jointLabel, PropertyBag::kModelingObjectRef);
      model.orbitalTrackers.insert(tracker);
    } else {
      ArticulationJoint joint(label, name);
      PropertyBag& bag = joint.GetProperties();
      const int type = i(0) - 1;
      bag.SetInt("Type", type);
      // Type 0 rotates and type 1 translates; any other type sets no motion properties. A
      // translation speed is no angle, so neither its constant nor its table is divided by
      // DegreesPerRadian().
      if (type == 0) {
        bag.SetDoubleArray("Rotation Axis", rotationAxis, PropertyBag::kAxis);
        if (i(1) == 1)
          bag.SetDouble("Rotational Rate", Brenn::DividedKeepingMark(d(0), DegreesPerRadian()));
        else
          tableRef(bag, "Rotational Rate", record.GetReference(0), DegreesPerRadian());
      } else if (type == 1) {
        unvconvert::SetVector(bag, "Translation Vector", d(8), d(9), d(10));
        if (i(1) == 1)
          bag.SetDouble("Translation Speed", d(1));
        else
          tableRef(bag, "Translation Speed", record.GetReference(0));
      }
      // A joint is linked to another only when i(2) is 1, whereas a tracker writes the property in
      // any case, with 0 if the id is not found.
      if (i(2) == 1) bag.SetReference("Select Joint", jointLabel, PropertyBag::kModelingObjectRef);
      model.articulationJoints.insert(joint);
    }

    Articulation articulation(record.GetId(), record.GetName());
    // One record yields two objects: the tracker or joint under its fresh label, and this
    // articulation under the record's id. The label stored here ties them together, as a plain
    // integer rather than a reference.
    articulation.GetProperties().SetInt("Joint", label);
    AddSelectionsAsRead(articulation, record, {0});
    Register(model.articulations, articulation, Brenn::CJEXArticulation::kType, record.GetId());
  }

  // Diurnal heating: solar heating in space, with Monte Carlo settings when asked.
  const int year = Brenn::FileTime::Now().year;
  // The record supplies only two parts of its date, so the current year completes it. The clock is
  // read once before the loop, which gives all records of a run the same year.
  for (const Brenn::CJEXDiurnalHeating& record : unv.diurnalHeatings) {
    auto i = [&record](int n) { return record.GetInteger(n); };
    auto d = [&record](int n) { return record.GetDouble(n); };
    SolarHeatingSpace heating(record.GetId(), record.GetName());
    const bool all = i(0) == 1;
    heating.SetKind(all ? 0 : 1);
    PropertyBag& bag = heating.GetProperties();
    bag.SetInt("Planet", i(1) - 1);
    bag.SetInt("Earth Orientation Method", 0);
    bag.SetDouble("Earth Latitude", Rad(d(0)));
    if (i(27) == 1) {
      bag.SetInt("Calculation Method", 1);
      // The settings are a separate object with a label from the same counter as the orbits and
      // joints. The heating holds that label as an integer, and without i(27) equal to 1 neither
      // the object nor the calculation method is written.
      MonteCarloSettings settings(state.NextObjectLabel(), record.GetName());
      PropertyBag& monteCarlo = settings.GetProperties();
      if (i(6) == 1 && i(7) == 1) monteCarlo.SetInt("Ray Density Control", 2);
      monteCarlo.SetDouble("Error Criterion", d(2));
      monteCarlo.SetDouble("Confidence Level", d(23));
      model.monteCarloSettings.insert(settings);
      bag.SetInt("Monte Carlo Settings", settings.GetId());
    }
    bag.SetInt("Element Subdivision", i(8));
    vector(bag, "Earth Aim Vector", record, 17);
    bag.SetInt("Earth Aim at", i(25) - 1);
    vector(bag, "Earth Align Vector", record, 20);
    bag.SetInt("Earth Align with", i(26) - 1);
    // The segment code in i(9) counts only when i(2) is 2, so i(9) = 1 then gives 0; otherwise the
    // menu is set to 2.
    bag.SetInt("Earth Day Segment", i(2) == 2 ? i(9) - 1 : 2);
    bag.SetInt("Earth Start Position", i(10) - 1);
    bag.SetDateTime("Earth Start Position Time", {i(11), i(12), i(13), 0});
    bag.SetDouble("Earth Start Position Angle", Rad(d(3)));
    bag.SetInt("Earth Final Position", i(14) - 1);
    bag.SetDateTime("Earth Final Position Time", {i(15), i(16), i(17), 0});
    bag.SetDouble("Earth Final Position Angle", Rad(d(4)));
    bag.SetDouble("Earth Analysis Time at Start Position", d(5));
    bag.SetInt("Earth Number of Equal Angular Intervals", i(18));
    bag.SetInt("Earth Time of Year", i(19) - 1);
    bag.SetDateTime("Earth Date", {year, i(21), i(20), 0, 0, 0, 0});
    bag.SetDouble("Earth Day Number", d(7));
    const bool earthValues = i(1) == 3;
    // The sun angles sit in different slots by planet: 6 and 8 for planet code 3, 9 and 10 for the
    // others. Both cases write the same two Earth properties.
    bag.SetDouble("Earth Solar Declination", Rad(earthValues ? d(6) : d(9)));
    bag.SetDouble("Earth Sun Right Ascension", Rad(earthValues ? d(8) : d(10)));
    const int fluxForm = i(22);
    // The form picks one source for the flux: 1 a constant, 2 a table, 3 the five atmospheric
    // values. Any other code writes no flux at all.
    if (fluxForm == 1)
      bag.SetDouble("Earth Flux Value", state.In(d(11), 19));
    else if (fluxForm == 2)
      tableRef(bag, "Earth Flux Value", record.GetReference(0));
    if (fluxForm == 3) {
      const char* const atmosphere[] = {
          "Earth Apparent Solar Radiation", "Earth Atmospheric Extinction Coefficient",
          "Earth Clearness Factor", "Earth Diffuse Sky Radiation Factor",
          "Earth Ground Surface Reflectance"};
      // The names stand in slot order, from d(12) for the apparent solar radiation to d(16) for
      // the ground reflectance, so reordering the array would mix up the values.
      for (int k = 0; k < 5; ++k) bag.SetDouble(atmosphere[k], d(12 + k));
    }
    bag.SetBool("Other Account for Atmospheric Attenuation", fluxForm == 3);
    bag.SetBool("Earth Account for Atmospheric Attenuation", fluxForm == 3);
    if (all)
      heating.AddSelection(WholeModel());
    else
      AddSelectionsAsRead(heating, record, {0, 1});
    Register(model.spaceSolarHeatings, heating, Brenn::CJEXDiurnalHeating::kType, record.GetId());
  }
}

}  // namespace BrennVorn
