// The orbit of a solution file as data: its typed properties by value type and
// unit kind, and for the Earth and the other planet the angular positions list,
// built from the positions property before its own list is read.
#include <initializer_list>

#include "import_model/model/TypedEntities.h"
#include "xml_import/reader/ObjectTables.h"
#include "xml_import/reader/ReadContext.h"

namespace BrennVorn {
namespace xmlobjects {

namespace {

using Steps = std::vector<Step>;

// Appends one read per name, each with the same value-type code and unit kind.
void Add(Steps& steps, std::initializer_list<const char*> names, int code, int unit = -1) {
  // Only the name, code and unit kind are filled in, so aux stays null; a step that needs aux has
  // to be pushed by hand, as the angular positions are below. The step keeps the bare pointer and
  // not a copy of the text, which works because the names passed in are string literals and live
  // as long as the program.
  for (const char* name : names) steps.push_back({name, code, unit});
}

// Angles are written in degrees and held in radians; fluxes follow the unit system.
constexpr int kAngle = 7;
// Reaches only the four flux names below; temperatures and lengths are read with the default unit
// kind of -1.
constexpr int kFlux = 19;

// Builds the ordered reads of an orbit. The names are grouped by value type and not by meaning,
// because one Add call gives the same code and unit kind to its whole run, so a new property must
// go into the run that matches both. A step carries no condition, so the Earth names and the Other
// names are all listed, whichever planet a document picks.
Steps OrbitSteps() {
  Steps steps;
  // Choices and counts. A choice such as "Earth Beta Specify Altitude Radius" does not steer the
  // reading: it is read here, "Earth Beta Altitude" and "Earth Beta Radius" are read further down,
  // and no step depends on another.
  Add(steps,
      {"Planet",
       "Earth Orbit Type",
       "Other Orbit Type",
       "Earth Aim at",
       "Earth Align with",
       "Earth Number of calculations per spin",
       "Other Aim at",
       "Other Align with",
       "Other Number of calculations per spin",
       "Sunlight Side Flux",
       "Dark Side Flux",
       "Radial Mesh Density",
       "Circumferential Mesh Density",
       "Earth Beta Sun Position",
       "Earth Geostationary Sun Position",
       "Earth Classical Sun Position",
       "Earth Beta Specify Altitude Radius",
       "Earth Classical Specify Menu1",
       "Earth Classical Specify Menu2",
       "Earth Classical Position Method",
       "Earth GMT Classical Position Method",
       "Earth GMT Classical Satellite Direction",
       "Earth Sun Planet Coordinates",
       "Other Beta Specify Altitude Radius",
       "Other Classical Specify Menu1",
       "Other Classical Specify Menu2",
       "Other Classical Position Method",
       "Other Sun Planet Coordinates",
       "Earth Segment Type",
       "Earth Start Angle Referenced from",
       "Earth Angles Referenced from",
       "Earth Classical Segment Type",
       "Earth Classical Start Angle Referenced from",
       "Earth Classical Angles Referenced from",
       "Earth Angular Interval Method",
       "Earth Number of Intervals",
       "Other Segment Type",
       "Other Start Angle Referenced from",
       "Other Angles Referenced from",
       "Other Classical Segment Type",
       "Other Classical Start Angle Referenced from",
       "Other Classical Angles Referenced from",
       "Other Angular Interval Method",
       "Other Number of Intervals"},
      xmlimport::ValueCodes::kInteger);
  Add(steps,
      {"Earth Rotation", "Earth Spinning", "Other Rotation", "Other Spinning", "Account for Planet",
       "Earth Match Start Time with End of a Parent Orbit",
       "Earth Classical Match Start Time with End of a Parent Orbit",
       "Other Match Start Time with End of a Parent Orbit",
       "Other Classical Match Start Time with End of a Parent Orbit"},
      xmlimport::ValueCodes::kBool);
  // The default unit kind of -1 means the file puts no factor on these numbers, not that they have
  // no dimension. An angle placed in this run by mistake would miss its conversion, and 90 degrees
  // would be held as 90 radians instead of about 1.5708.
  Add(steps,
      {"Planet Period",
       "Mean Radius",
       "Gravitational Constant",
       "Sun-Planet Distance",
       "Sunlight Black Body Temperature",
       "Dark Black Body Temperature",
       "Earth Beta Day Number",
       "Earth Geostationary Day Number",
       "Earth Classical Day Number",
       "Earth Beta Altitude",
       "Earth Beta Radius",
       "Earth Classical Minimum Altitude Menu1",
       "Earth Classical Minimum Radius Menu1",
       "Earth Classical Maximum Altitude Menu1",
       "Earth Classical Maximum Radius Menu1",
       "Earth Classical Eccentricity Menu1",
       "Earth Classical Period Menu1",
       "Earth Classical Minimum Altitude Menu2",
       "Earth Classical Minimum Radius Menu2",
       "Earth Classical Maximum Altitude Menu2",
       "Earth Classical Maximum Radius Menu2",
       "Earth Classical Eccentricity Menu2",
       "Earth Classical Period Menu2",
       "Other Beta Altitude",
       "Other Beta Radius",
       "Other Classical Minimum Altitude Menu1",
       "Other Classical Minimum Radius Menu1",
       "Other Classical Maximum Altitude Menu1",
       "Other Classical Maximum Radius Menu1",
       "Other Classical Eccentricity Menu1",
       "Other Classical Period Menu1",
       "Other Classical Minimum Altitude Menu2",
       "Other Classical Minimum Radius Menu2",
       "Other Classical Maximum Altitude Menu2",
       "Other Classical Maximum Radius Menu2",
       "Other Classical Eccentricity Menu2",
       "Other Classical Period Menu2",
       "Earth Orbit Period",
       "Earth Start Time",
       "Earth Classical Start Time",
       "Other Orbit Period",
       "Other Start Time",
       "Other Classical Start Time"},
      xmlimport::ValueCodes::kDouble);
  // The same double code as the run before, kept apart because these carry the degree factor: 180
  // in the file is held as about 3.1416.
  Add(steps,
      {"Earth Aim Star Right Ascension",
       "Earth Aim Declination",
       "Earth Align Star Right Ascension",
       "Earth Align Declination",
       "Other Aim Star Right Ascension",
       "Other Aim Declination",
       "Other Align Star Right Ascension",
       "Other Align Declination",
       "Earth Beta Solar Declination",
       "Earth Beta Sun Right Ascension",
       "Earth Geostationary Solar Declination",
       "Earth Geostationary Sun Right Ascension",
       "Earth Classical Solar Declination",
       "Earth Classical Sun Right Ascension",
       "Other Solar Declination",
       "Other Sun Right Ascension",
       "Earth Beta Orbit Plane",
       "Earth Geostationary Sub-Satellite Longitude",
       "Earth Classical Orbit Inclination",
       "Earth Classical Argument Perigee",
       "Earth Classical Local Noon",
       "Earth Classical Right Ascension",
       "Earth GMT Classical Local Noon",
       "Earth GMT Classical Right Ascension",
       "Earth GMT Classical Longitude Ascending Node",
       "Earth GMT Classical Satellite Position",
       "Earth GMT Classical Latitude Satellite",
       "Other Beta Orbit Plane",
       "Other Classical Orbit Inclination",
       "Other Classical Argument Perigee",
       "Other Classical Local Noon",
       "Other Classical Right Ascension",
       "Earth Angle from Reference",
       "Earth Start Angle",
       "Earth End Angle",
       "Earth Classical Angle from Reference",
       "Earth Classical Start Angle",
       "Earth Classical End Angle",
       "Other Angle from Reference",
       "Other Start Angle",
       "Other End Angle",
       "Other Classical Angle from Reference",
       "Other Classical Start Angle",
       "Other Classical End Angle"},
      xmlimport::ValueCodes::kDouble, kAngle);
  Add(steps, {"Sunlight IR Flux", "Dark IR Flux", "Earth Solar Flux", "Other Solar Flux"},
      xmlimport::ValueCodes::kDouble, kFlux);
  // Given as vectors, these take no angle factor, unlike the right ascensions and declinations
  // read above for the same Aim and Align names.
  Add(steps, {"Earth Aim Vector", "Earth Align Vector", "Other Aim Vector", "Other Align Vector"},
      xmlimport::ValueCodes::kVector);
  Add(steps,
      {"Earth Rotation Axis", "Earth Spinning Axis", "Other Rotation Axis", "Other Spinning Axis"},
      xmlimport::ValueCodes::kAxis);
  // Read as a field and not as a plain double, but still with the angle factor, since a rate
  // counts degrees per time: 6 in the file is held as about 0.1047.
  Add(steps, {"Earth Rotation Rate", "Other Rotation Rate"}, xmlimport::ValueCodes::kField, kAngle);
  Add(steps, {"Albedo"}, xmlimport::ValueCodes::kField);
  Add(steps,
      {"Earth Sun Planet Vectors Cartesian", "Earth Sun Planet Vectors Spherical",
       "Other Sun Planet Vectors Cartesian", "Other Sun Planet Vectors Spherical"},
      xmlimport::ValueCodes::kTable);
  // The dates and the local times after them use two different value-type codes, so these five
  // names cannot share one Add call.
  Add(steps, {"Earth Beta GMT Date", "Earth Geostationary GMT Date", "Earth Classical GMT Date"},
      21);
  Add(steps, {"Earth Classical Local Time", "Earth GMT Classical Local Time"}, 20);
  // The value is a reference to another modeling object, the parent orbit, so no unit kind
  // applies.
  Add(steps,
      {"Earth Parent Orbit", "Earth Classical Parent Orbit", "Other Parent Orbit",
       "Other Classical Parent Orbit"},
      xmlimport::ValueCodes::kModelingObjectId);
  // The positions property gives the list; a list given as such replaces it.
  for (const char* prefix : {"Earth", "Other"}) {
    // The prefix only selects between complete literals. Joining it to the rest of the name would
    // give a temporary string, and the pointer kept in the step would dangle once that string is
    // gone.
    const bool earth = prefix[0] == 'E';
    const char* positions = earth ? "Earth Angular Positions from Start Angle"
                                  : "Other Angular Positions from Start Angle";
    const char* list = earth ? "Earth Angular Positions from Start Angle List"
                             : "Other Angular Positions from Start Angle List";
    // Reads one property and stores under another: the name is the positions property, aux is the
    // list that receives the angles. A constant of 30 degrees becomes a list holding about 0.5236.
    steps.push_back({positions, kAngularPositions, kAngle, list});
    // Must stay behind the step above. Both write the same list, so with the order reversed the
    // derived angles would replace a list that the file gives explicitly.
    steps.push_back({list, xmlimport::ValueCodes::kDoubleArray, kAngle});
  }
  return steps;
}

}  // namespace

// The table is built on the first call and kept for the rest of the program, so callers may hold
// on to the reference or to its address.
const ObjectSpec& OrbitSpec() {
  static const ObjectSpec kOrbit = [] {
    // All reads go into the common steps and the kinds stay empty, so an orbit is accepted
    // whatever its type text. The null keyword keeps the one the class sets itself.
    ObjectSpec spec{"Orbit",
                    [](int id, const std::string& name) -> HostEntity { return Orbit(id, name); },
                    &HostModel::orbits, nullptr, OrbitSteps()};
    // Set after construction because it is the last member; giving it in the braces would mean
    // spelling out the kinds and the unknown-type message before it.
    spec.modeling = true;
    return spec;
  }();
  return kOrbit;
}

}  // namespace xmlobjects
}  // namespace BrennVorn
