// The "Orbit" dialog: an orbit modeling object (planet, orbit type and
// parameters, sun position, spacecraft orientation, orbit segment).
//
// While the user edits it, the Update handler fills in what follows from the
// entries: the planet's data from the planet table, the solar flux of the chosen
// time of year, and the orbit's missing parameters (radius from altitude and
// back, eccentricity, period). Apply (ParentOrbit.h) checks the dialog.
//
// Every property has an Earth form (planet 2) and an Other form for the other
// planets; names begin with "Earth " or "Other ". Values are converted between
// SI and the dialog's unit system (DialogUnits), which stays set afterwards.
#pragma once

#include <string>

#include "Trel/Caeapi/Master.h"
#include "Trel/Caeapi/Properties.h"
#include "brenn_api/access/getters/PropertyAccess.h"

namespace BrennVorn {

// Dispatches on the callback name (planet change, solar flux button, parent
// orbit choice, the 33 orbit parameter events); unknown names do nothing. 0.
int UpdateOrbitDialog(Trel::Caeapi::IMaster* master, const char* instanceName,
                      Trel::Caeapi::IPropertyTable* dialog, int option, const char* callbackName);
// 0.
int CloseOrbitDialog(Trel::Caeapi::IMaster* master, const char* instanceName,
                     Trel::Caeapi::IPropertyTable* dialog, int option);

// Writes the chosen planet's period, radius, gravity, albedo, IR fluxes and
// black-body temperatures (not its solar constant).
void SetPlanetData(Trel::Caeapi::IMaster* master, Trel::Caeapi::IPropertyTable* dialog);
// True unless the Earth's chosen sun position lacks its declination, right
// ascension or day number; with report set a failure shows a message.
bool CheckSolarFluxInputs(Trel::Caeapi::IMaster* master, Trel::Caeapi::IPropertyTable* dialog,
                          bool report);
// Writes the solar flux of the chosen time of year ("Earth Solar Flux"), or the
// planet's solar constant ("Other Solar Flux").
void ComputeOrbitSolarFlux(Trel::Caeapi::IMaster* master, Trel::Caeapi::IPropertyTable* dialog);
// True when the planet data and the chosen orbit parameters hold values; with
// report set a failure shows a message.
bool CheckOrbitParameters(Trel::Caeapi::IMaster* master, Trel::Caeapi::IPropertyTable* dialog,
                          bool report);
// Fills in the missing orbit parameters; writes nothing when the given ones do
// not determine the orbit.
void CompleteOrbitParameters(Trel::Caeapi::IMaster* master, Trel::Caeapi::IPropertyTable* dialog);

// Helpers shared with the orbit validation and the orbit display.
// "Earth" for planet 2, else "Other".
const char* PlanetPrefix(int planet);
// The orbit type of the dialog's planet ("Earth Orbit Type" or "Other Orbit
// Type"); the not-set mark when empty.
int OrbitType(const PropertyAccess& dialog, int planet);
// The Earth's sun-position group of an orbit type ("Beta", "Geostationary",
// "Classical"); empty for a type outside 0-6.
std::string SunPositionGroup(int earthOrbitType);
// The property of a classical parameter menu (1 or 2) for a menu item 0-5, such
// as "Earth Classical Minimum Radius Menu1"; empty for another item.
std::string ClassicalMenuProperty(const std::string& prefix, int item, int menu);

}  // namespace BrennVorn
