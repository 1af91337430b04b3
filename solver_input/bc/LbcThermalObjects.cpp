// The entry tables of the thermal simulation objects: thermal, advanced and
// convection couplings, interface resistances, the manual surface-to-surface
// contact, radiation requests, orbital, solar and radiative heating,
// articulations, Peltier coolers, Joule heating and duct flow boundaries.
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "solver_input/bc/LbcEntrySpecs.h"

namespace BrennVorn {

namespace {

using bc_entry::Distribution;
using bc_entry::PropertySpec;
using bc_entry::Special;
using bc_entry::TypeText;
using bc_entry::When;

// String-table ids of the entry elements.
constexpr int kThermalCoupling = 584;
// Each entry element id is one above the id of the list element that
// ScxBoundaryConditionsWriter.cpp writes around it: 593 goes into list 592, 1136 into 1135 and
// 1393 into 1392. The two sets have to stay in step, because an entry takes its element from here
// and its place from the list id in the writer's kCards.
constexpr int kRadiation = 593;
constexpr int kAdvancedThermalCoupling = 1136;
constexpr int kConvectionCoupling = 1144;
constexpr int kInterfaceResistance = 1151;
constexpr int kSurfaceSurfaceContact = 1156;
constexpr int kRadiativeElementSubdivision = 1171;
constexpr int kOrbitalHeating = 1176;
constexpr int kSolarHeating = 1185;
constexpr int kRadiativeHeating = 1251;
constexpr int kPeltierCooler = 1281;
constexpr int kArticulation = 1323;
constexpr int kJouleHeating = 1326;
constexpr int kDuctBC = 1393;

// The first number of a SelectionTest in these tables equals the number of selections listed for
// the same entry. The 0 here therefore goes with an empty selection list, as on cards 2357, 2359,
// 2361 and 2363.
const SelectionTest kAlwaysWritten{0, false, false};

// An entry of the given element, written by the common steps.
EntrySpec Entry(int card, int element, TypeText typeFrom, const char* type, const char* step,
                SelectionTest test, std::vector<PropertySpec> properties,
                std::vector<int> selections) {
  // The eight values are positional and must follow the member order of EntrySpec. The
  // distribution, option, byOption and radiationFallback members are not given here; ByOption and
  // RadiationRequest set them afterwards on the returned entry. The callers pass a null type
  // exactly where typeFrom is kCardName, since no fixed text is needed then.
  return {card, element, typeFrom, type, step, test, std::move(properties), std::move(selections)};
}

// Adds a SelectionData on the property the integer option names.
EntrySpec ByOption(EntrySpec spec, const char* option, std::vector<const char*> byOption) {
  // The three members belong together: the option is an integer, so the order of byOption is what
  // ties its values to property names, and sorting the names would change the result. Each name
  // that callers give is also a property row of the same entry. The names are kept as bare
  // pointers, so pass string literals, which live as long as the program.
  spec.distribution = Distribution::kOption;
  spec.option = option;
  spec.byOption = std::move(byOption);
  return spec;
}

// into, followed by a property of one value type for each name.
std::vector<PropertySpec> Add(std::vector<PropertySpec> into, int valueType,
                              std::initializer_list<const char*> names) {
  // The vector arrives as a copy, so the rows reach the caller's table only when the result is
  // assigned back, as in free = Add(free, ...). Rows go to the end in the order of the names, with
  // the members after valueType left at their defaults.
  for (const char* name : names) into.push_back({name, valueType});
  return into;
}

// One spelling serves both the property row and the option argument of ByOption. The two texts
// have to agree, or the distribution would refer to a property that the entry does not have.
const char* const kType = "Type";

// The property vectors grow step by step between the pushes. Entry takes its vector by value, so
// an entry keeps its own copy and rows appended later reach just the entries pushed afterwards.
// The order of the insert and push_back statements is therefore part of the table's content.
void AddCouplings(std::vector<EntrySpec>& specs) {
  const SelectionTest pair{2, true, false};
  // These three rows close the tables of cards 2342, 2343, 2346 and 2347, so an edit here changes
  // four cards at once. Card 2345 spells out its own rows because it merges elements instead of
  // connecting them and has no resolution.
  const std::vector<PropertySpec> overlap = {{"Coupling Resolution", kLbcInteger},
                                             {"Only Connect Overlapping Elements", kLbcBoolean},
                                             {"Overlap Projection Direction", kLbcInteger}};
  std::vector<PropertySpec> contact = {
      {kType, kLbcInteger},
      {"Total Conductance", kLbcDoubleOrTable, 32},
      {"Total Resistance", kLbcDoubleOrTable, 34},
      {"Heat Transfer Coefficient", kLbcDoubleOrTable, 20},
      {"Conductance per Length", kLbcDoubleOrTable, 33},
      {"Conductive Proportional to Distance", kLbcDoubleOrTable, 21}};
  contact.insert(contact.end(), overlap.begin(), overlap.end());
  // The five names repeat the five value rows of contact in the same order. A value added to one
  // place belongs in the other too, or the option and the rows would no longer match.
  specs.push_back(ByOption(Entry(2342, kThermalCoupling, TypeText::kFixed, "Thermal Coupling",
                                 "Writing Thermal Coupling", pair, contact, {0, 1}),
                           kType,
                           {"Total Conductance", "Total Resistance", "Heat Transfer Coefficient",
                            "Conductance per Length", "Conductive Proportional to Distance"}));
  // This vector serves two cards in two stages: card 2344 gets just these three rows, card 2343
  // gets them plus the overlap rows, which makes six.
  std::vector<PropertySpec> radiation = {{"Specify", kLbcInteger},
                                         {"Gray Body View Factor", kLbcDouble},
                                         {"ScriptF (E*Gray Body View Factor)", kLbcDouble}};
  // This push has to come before the overlap rows are appended below. Moved after the insert, card
  // 2344 would also carry the resolution and overlap properties.
  specs.push_back(Entry(2344, kThermalCoupling, TypeText::kFixed,
                        "Object to Object Radiation Thermal Coupling", "Writing Thermal Coupling",
                        pair, radiation, {0, 1}));
  radiation.insert(radiation.end(), overlap.begin(), overlap.end());
  specs.push_back(Entry(2343, kThermalCoupling, TypeText::kFixed, "Gap Radiation Thermal Coupling",
                        "Writing Thermal Coupling", pair, radiation, {0, 1}));

  // Advanced thermal couplings, typed by their card names.
  const char* const advanced = "Writing Advanced Thermal Coupling";
  // The type is null because TypeText::kCardName takes the text from the card, unlike the kFixed
  // couplings above, which all share one element but need three different texts.
  specs.push_back(Entry(2345, kAdvancedThermalCoupling, TypeText::kCardName, nullptr, advanced,
                        pair,
                        {{"Only Merge Overlapping Elements", kLbcBoolean},
                         {"Overlap Projection Direction", kLbcInteger}},
                        {0, 1}));
  std::vector<PropertySpec> oneWay = {{kType, kLbcInteger},
                                      {"Total Conductance", kLbcDoubleOrTable, 32},
                                      {"Heat Transfer Coefficient", kLbcDoubleOrTable, 20}};
  oneWay.insert(oneWay.end(), overlap.begin(), overlap.end());
  // Card 2346 offers two of the five values of card 2342, so byOption has two names as well.
  // Copying the longer list from 2342 would name properties that oneWay does not contain.
  specs.push_back(ByOption(Entry(2346, kAdvancedThermalCoupling, TypeText::kCardName, nullptr,
                                 advanced, pair, oneWay, {0, 1}),
                           kType, {"Total Conductance", "Heat Transfer Coefficient"}));
  // A user-supplied correlation is identified by its number alone, so no value row and no ByOption
  // are needed; with the overlap rows the table has four properties.
  std::vector<PropertySpec> userFunction = {{"Correlation Number", kLbcInteger}};
  userFunction.insert(userFunction.end(), overlap.begin(), overlap.end());
  specs.push_back(Entry(2347, kAdvancedThermalCoupling, TypeText::kCardName, nullptr, advanced,
                        pair, userFunction, {0, 1}));

  // Convection couplings.
  const char* const convection = "Writing Convection Coupling";
  // The three convection cards share these two rows. Cards 2349 and 2350 add their fluid rows
  // after them, while card 2348 ends with them, so the fluid rows cannot simply move into this
  // vector.
  const std::vector<PropertySpec> tail = {{"Multiplier", kLbcDoubleOrTable},
                                          {"Coupling Resolution", kLbcInteger}};
  std::vector<PropertySpec> forced = {{kType, kLbcInteger},
                                      {"Heat Transfer Coefficient", kLbcDoubleOrTable, 20}};
  forced.insert(forced.end(), tail.begin(), tail.end());
  // Although forced has a Type row, the entry is not wrapped in ByOption, because there is a
  // single value to choose. Its distribution stays at the EntrySpec default.
  specs.push_back(Entry(2348, kConvectionCoupling, TypeText::kCardName, nullptr, convection, pair,
                        forced, {0, 1}));
  std::vector<PropertySpec> free = {{"Correlation", kLbcInteger},
                                    {"Convect from", kLbcInteger},
                                    {"Inclined Plate Characteristic Information", kLbcInteger},
                                    {"Characteristic Length", kLbcDouble},
                                    {"Normal Vector", kLbcVector},
                                    {"Horizontal Plate Characteristic Information", kLbcInteger}};
  // Add handles one value type per call, so the vector rows between the runs of doubles are pushed
  // separately to keep the order. The count goes 6 rows, 14 after this call, 15 with the axis, 17
  // with the channel sizes, 18 with the channel normal, 20 with tail and 22 with the fluid.
  free = Add(free, kLbcDouble,
             {"Horizontal Plate Width", "Horizontal Plate Length", "Horizontal Plate Diameter",
              "Horizontal Plate Area", "Horizontal Plate Perimeter", "Sphere Diameter",
              "Cylinder Diameter", "Cylinder Length"});
  free.push_back({"Axis Orientation", kLbcVector});
  free = Add(free, kLbcDouble,
             {"Parallel Plate Channel Length", "Parallel Plate Channel Space Between Plates"});
  free.push_back({"Parallel Plate Channel Normal Vector", kLbcVector});
  free.insert(free.end(), tail.begin(), tail.end());
  // The fluid whose properties the correlation takes, as for the across-gap kind.
  free.push_back({"Fluid Material", kLbcInteger});
  // The fluid takes two rows: an integer that holds the choice and a material id that holds the
  // chosen fluid. Card 2350 ends with the same pair, so change both tables together.
  free.push_back({"Select Fluid", kLbcMaterialId});
  specs.push_back(Entry(2349, kConvectionCoupling, TypeText::kCardName, nullptr, convection, pair,
                        free, {0, 1}));
  std::vector<PropertySpec> gap = {{"Type Option", kLbcInteger},
                                   {"Characteristic Information", kLbcInteger},
                                   {"Length", kLbcDouble},
                                   {"Spacing Between Plates", kLbcDouble},
                                   {"Convecting Plate Normal Vector", kLbcVector},
                                   {"Characteristic Information Horizontal", kLbcInteger}};
  // Six rows come before this call and six are added by it; tail and the fluid pair bring card
  // 2350 to 16. The names with "Horizontal" at the end are separate properties from the plain ones
  // above and must keep their exact spelling.
  gap = Add(gap, kLbcDouble,
            {"Length Horizontal", "Spacing Between Plates Horizontal", "Outer Sphere Diameter",
             "Inner Sphere Diameter", "Outer Cylinder Diameter", "Inner Cylinder Diameter"});
  gap.insert(gap.end(), tail.begin(), tail.end());
  gap.push_back({"Fluid Material", kLbcInteger});
  gap.push_back({"Select Fluid", kLbcMaterialId});
  specs.push_back(Entry(2350, kConvectionCoupling, TypeText::kCardName, nullptr, convection, pair,
                        gap, {0, 1}));
}

// The first two cards take one selection and choose their value through ByOption; the last two
// take two selections and leave the distribution at its default. Apart from the contact card,
// which has its own element, step text and fixed type, the entries share kInterfaceResistance and
// are typed by card name.
void AddInterfaces(std::vector<EntrySpec>& specs) {
  const char* const step = "Writing Interface Resistance";
  specs.push_back(ByOption(
      Entry(2351, kInterfaceResistance, TypeText::kCardName, nullptr, step, {1, true, false},
            {{kType, kLbcInteger},
             {"Total Conductance", kLbcDoubleOrTable, 32},
             {"Total Resistance", kLbcDoubleOrTable, 34},
             {"Heat Transfer Coefficient", kLbcDoubleOrTable, 20}},
            {0}),
      kType, {"Total Conductance", "Total Resistance", "Heat Transfer Coefficient"}));
  // Card 2352 differs from 2351 in two places that are easy to miss: the second field of its test
  // is false, and its third value is a conductance per length instead of a heat transfer
  // coefficient. The change shows both in the rows and in the names for ByOption.
  specs.push_back(ByOption(
      Entry(2352, kInterfaceResistance, TypeText::kCardName, nullptr, step, {1, false, false},
            {{kType, kLbcInteger},
             {"Total Conductance", kLbcDoubleOrTable, 32},
             {"Total Resistance", kLbcDoubleOrTable, 34},
             {"Conductance per Length", kLbcDoubleOrTable, 20}},
            {0}),
      kType, {"Total Conductance", "Total Resistance", "Conductance per Length"}));
  // The values here are plain doubles, not kLbcDoubleOrTable as on the two cards above, so the
  // rows cannot be shared with them. This card offers both the per-length and the coefficient
  // value.
  specs.push_back(Entry(2353, kInterfaceResistance, TypeText::kCardName, nullptr, step,
                        {2, false, false},
                        {{kType, kLbcInteger},
                         {"Total Conductance", kLbcDouble, 32},
                         {"Total Resistance", kLbcDouble, 34},
                         {"Conductance per Length", kLbcDouble, 20},
                         {"Heat Transfer Coefficient", kLbcDouble, 20}},
                        {0, 1}));
  // There is no entry for card 2354, and the runs in the writer's kCards also go from 2353 to
  // 2355. The merge and connect options each have their own projection direction, told apart by
  // the last word of the name, where the couplings above use one shared name.
  specs.push_back(Entry(2355, kSurfaceSurfaceContact, TypeText::kFixed,
                        "Surface-to-Surface Contact", "Writing Surface to Surface Contact",
                        {2, false, false},
                        {{kType, kLbcInteger},
                         {"Account for", kLbcInteger},
                         {"Heat Transfer Coefficient", kLbcDouble, 20},
                         {"Radiation Option", kLbcInteger},
                         {"Effective Emissivity", kLbcDouble},
                         {"Coupling Resolution", kLbcInteger},
                         {"Only Merge Overlapping Elements", kLbcBoolean},
                         {"Overlap Projection Direction Merge", kLbcInteger},
                         {"Only Connect Overlapping Elements", kLbcBoolean},
                         {"Overlap Projection Direction Connect", kLbcInteger}},
                        {0, 1}));
}

// A radiation request: "Enclosure Radiation" (2356) or "All Radiation" (2357).
EntrySpec RadiationRequest(int card, const char* type, SelectionTest test,
                           std::vector<int> selections, const char* last) {
  // The members of PropertySpec are positional, so the fallback rows must spell out -1,
  // When::kAlways and two null pointers just to reach the last value, which is 0 for the
  // calculation method and -1 for the Monte Carlo settings. The closing Boolean is the single
  // property that differs between the two cards, hence the parameter last.
  EntrySpec spec = Entry(card, kRadiation, TypeText::kFixed, type, "Writing Radiation", test,
                         {{"Include Radiative Environment", kLbcBoolean},
                          {"Calculation Method", kLbcInteger, -1, When::kAlways,
                           Special::kRadiationFallback, nullptr, nullptr, 0},
                          {"Hemicube Element Subdivision", kLbcInteger},
                          {"View Factor Accuracy", kLbcInteger},
                          {"Deterministic Element Subdivision", kLbcInteger},
                          {"Criterion Value", kLbcDouble},
                          {"Monte Carlo Settings", kLbcInteger, -1, When::kAlways,
                           Special::kRadiationFallback, nullptr, nullptr, -1},
                          {last, kLbcBoolean}},
                         std::move(selections));
  // The mark on the whole entry goes together with the two kRadiationFallback rows above; a
  // request built through Entry alone would have the rows but not this mark. The writer pairs
  // these cards with RadiationFlags, which supplies advancedOrKwb.
  spec.radiationFallback = true;
  return spec;
}

// One row of the solar heating table: written for the "Space" cards only, for
// the all-elements cards only, or always.
enum class SolarRow { kAlways, kSpace, kAll };
// Keeping the condition beside the property lets four cards share one ordered table, instead of
// four long copies that would have to be edited alike.
struct SolarProperty {
  PropertySpec property;
  SolarRow row;
};

// The table is built on the first call and then kept for the life of the program, so the returned
// reference stays valid. Callers copy the rows they need and leave the table unchanged.
const std::vector<SolarProperty>& SolarProperties() {
  using R = SolarRow;
  // Of the 60 rows, 34 are kAlways, 25 are kSpace and one is kAll. The kSpace rows are "Planet"
  // and those whose names begin with "Other"; a new row of that kind needs the same mark, or it
  // would show up on the plain cards too.
  static const std::vector<SolarProperty> rows = {
      {{"Planet", kLbcInteger}, R::kSpace},
      {{"Earth Orientation Method", kLbcInteger}, R::kAlways},
      {{"Earth Latitude", kLbcDouble, 7}, R::kAlways},
      {{"Other Orientation Method", kLbcInteger}, R::kSpace},
      {{"Other Latitude", kLbcDouble, 7}, R::kSpace},
      {{"Calculation Method", kLbcInteger}, R::kAlways},
      {{"Monte Carlo Settings", kLbcInteger}, R::kAlways},
      {{"Element Subdivision", kLbcInteger}, R::kAlways},
      {{"Include Faces of Solid Elements", kLbcBoolean}, R::kAll},
      {{"Earth Aim Vector", kLbcVector}, R::kAlways},
      {{"Earth Aim at", kLbcInteger}, R::kAlways},
      {{"Earth Align Vector", kLbcVector}, R::kAlways},
      {{"Earth Align with", kLbcInteger}, R::kAlways},
      {{"Other Aim Vector", kLbcVector}, R::kSpace},
      {{"Other Aim at", kLbcInteger}, R::kSpace},
      {{"Other Align Vector", kLbcVector}, R::kSpace},
      {{"Other Align with", kLbcInteger}, R::kSpace},
      {{"Earth Day Segment", kLbcInteger}, R::kAlways},
      {{"Earth Start Position", kLbcInteger}, R::kAlways},
      {{"Earth Start Position Time", kLbcTime}, R::kAlways},
      {{"Earth Start Position Angle", kLbcDouble, 7}, R::kAlways},
      {{"Earth Final Position", kLbcInteger}, R::kAlways},
      {{"Earth Final Position Time", kLbcTime}, R::kAlways},
      {{"Earth Final Position Angle", kLbcDouble, 7}, R::kAlways},
      {{"Earth Analysis Time at Start Position", kLbcDouble}, R::kAlways},
      {{"Earth Number of Equal Angular Intervals", kLbcInteger}, R::kAlways},
      {{"Earth Local Solar Time", kLbcTime}, R::kAlways},
      {{"Other Day Segment", kLbcInteger}, R::kSpace},
      {{"Other Start Angle from Midnight", kLbcDouble, 7}, R::kSpace},
      {{"Other Final Angle from Midnight", kLbcDouble, 7}, R::kSpace},
      {{"Other Analysis Time at Start Position", kLbcDouble}, R::kSpace},
      {{"Other Number of Equal Angular Intervals", kLbcInteger}, R::kSpace},
      {{"Other Angle from Midnight", kLbcDouble, 7}, R::kSpace},
      {{"Earth Solar Planet Vectors Coordinates", kLbcInteger}, R::kAlways},
      {{"Earth Solar Planet Vectors Cartesian Field", kLbcTable}, R::kAlways},
      {{"Earth Solar Planet Vectors Spherical Field", kLbcTable}, R::kAlways},
      {{"Other Solar Planet Vectors Coordinates", kLbcInteger}, R::kSpace},
      {{"Other Solar Planet Vectors Cartesian Field", kLbcTable}, R::kSpace},
      {{"Other Solar Planet Vectors Spherical Field", kLbcTable}, R::kSpace},
      {{"Earth Time of Year", kLbcInteger}, R::kAlways},
      {{"Earth Date", kLbcDate}, R::kAlways},
      {{"Earth Solar Declination", kLbcDouble, 7}, R::kAlways},
      {{"Earth Day Number", kLbcDouble}, R::kAlways},
      {{"Earth Sun Right Ascension", kLbcDouble, 7}, R::kAlways},
      {{"Earth Account for Atmospheric Attenuation", kLbcBoolean}, R::kAlways},
      {{"Earth Flux Value", kLbcDoubleOrTable, 19}, R::kAlways},
      {{"Earth Apparent Solar Radiation", kLbcDouble, 19}, R::kAlways},
      {{"Earth Atmospheric Extinction Coefficient", kLbcDouble}, R::kAlways},
      {{"Earth Clearness Factor", kLbcDouble}, R::kAlways},
      {{"Earth Diffuse Sky Radiation Factor", kLbcDouble}, R::kAlways},
      {{"Earth Ground Surface Reflectance", kLbcDouble}, R::kAlways},
      {{"Other Solar Declination", kLbcDouble, 7}, R::kSpace},
      {{"Other Sun Right Ascension", kLbcDouble, 7}, R::kSpace},
      {{"Other Account for Atmospheric Attenuation", kLbcBoolean}, R::kSpace},
      {{"Other Flux Value", kLbcDoubleOrTable, 19}, R::kSpace},
      {{"Other Apparent Solar Radiation", kLbcDouble, 19}, R::kSpace},
      {{"Other Atmospheric Extinction Coefficient", kLbcDouble}, R::kSpace},
      {{"Other Clearness Factor", kLbcDouble}, R::kSpace},
      {{"Other Diffuse Sky Radiation Factor", kLbcDouble}, R::kSpace},
      {{"Other Ground Surface Reflectance", kLbcDouble}, R::kSpace}};
  return rows;
}

// The solar heating cards: the all-elements cards have no selection test and
// no Selection, and the plain cards none of the "Space" rows. Both space cards
// are written with the type texts of the plain ones.
EntrySpec SolarHeating(int card, bool all, bool space) {
  std::vector<PropertySpec> properties;
  for (const SolarProperty& row : SolarProperties()) {
    // Skipping rows keeps the rest in table order. The results are 35 rows for card 2361 (34 and
    // the solid-faces row), 34 for card 2362, 60 for card 2363 and 59 for card 2364.
    if ((row.row == SolarRow::kSpace && !space) || (row.row == SolarRow::kAll && !all)) continue;
    properties.push_back(row.property);
  }
  // The empty selection list and the 0 in kAlwaysWritten are chosen by the same flag, so the test
  // and the list cannot disagree. The vector types are written out because a conditional
  // expression does not accept bare braces.
  return Entry(card, kSolarHeating, TypeText::kFixed,
               all ? "All Elements Solar Heating" : "Selected Elements Solar Heating",
               "Writing Solar Heating", all ? kAlwaysWritten : SelectionTest{2, false, false},
               std::move(properties), all ? std::vector<int>{} : std::vector<int>{0, 1});
}

// The flag all changes three things together: one extra property, the number in the test and the
// selection list. Card 2365 ends up with 14 properties and two selections, card 2366 with 13 and
// four.
EntrySpec RadiativeHeating(int card, bool all) {
  std::vector<PropertySpec> properties = {{"Spectrum", kLbcInteger},
                                          {"Spectral Distribution Method", kLbcInteger},
                                          {"Source Temperature", kLbcDoubleOrTable},
                                          {"Intensity versus Wavelength", kLbcDoubleOrTable},
                                          {"Heat Load Type", kLbcInteger},
                                          {"Power Value", kLbcDoubleOrTable, 27},
                                          {"Power per Element Value", kLbcDoubleOrTable, 27},
                                          {"Flux Value", kLbcDoubleOrTable, 19},
                                          {kType, kLbcInteger},
                                          {"Direction", kLbcVector},
                                          {"Calculation Method", kLbcInteger},
                                          {"Element Subdivision", kLbcInteger},
                                          {"Monte Carlo Settings", kLbcInteger}};
  if (all) properties.push_back({"Include Faces of Solid Elements", kLbcBoolean});
  // The distribution follows "Heat Load Type", not the kType property that this table also
  // contains. The three names stand in the same order as their value rows.
  return ByOption(
      Entry(card, kRadiativeHeating, TypeText::kCardName, nullptr, "Writing Radiative Heating",
            {all ? 2 : 4, false, false}, std::move(properties),
            all ? std::vector<int>{0, 1} : std::vector<int>{0, 1, 2, 3}),
      "Heat Load Type", {"Power Value", "Power per Element Value", "Flux Value"});
}

void AddRadiation(std::vector<EntrySpec>& specs) {
  // The two requests differ in test, selections and final property. Enclosure radiation needs its
  // two selections, while the request for everything has none and is therefore paired with
  // kAlwaysWritten.
  specs.push_back(RadiationRequest(2356, "Enclosure Radiation", {2, false, false}, {0, 1},
                                   "Elements not Part of this Enclosure Can Shadow"));
  specs.push_back(RadiationRequest(2357, "All Radiation", kAlwaysWritten, {},
                                   "Radiate from Faces of Solid Elements"));
  specs.push_back(
      Entry(2358, kRadiativeElementSubdivision, TypeText::kFixed, "Radiative Element Subdivision",
            "Writing Radiative Element Subdivision", {1, false, false},
            {{"Element Subdivision", kLbcInteger}, {"Subdivision Value", kLbcInteger}}, {0}));
  const std::vector<PropertySpec> orbital = {{"Orbit and Attitude Parameters", kLbcInteger},
                                             {"Calculation Method", kLbcInteger},
                                             {"Monte Carlo Settings", kLbcInteger},
                                             {"Element Subdivision", kLbcInteger}};
  // The all-elements card gets a copy with one more row, so that orbital stays as it is for card
  // 2360 below. Pushing the extra row into the shared vector would give it to both cards.
  std::vector<PropertySpec> allOrbital = orbital;
  allOrbital.push_back({"Illuminate faces of solid elements", kLbcBoolean});
  specs.push_back(Entry(2359, kOrbitalHeating, TypeText::kCardName, nullptr,
                        "Writing Orbital Heating", kAlwaysWritten, allOrbital, {}));
  specs.push_back(Entry(2360, kOrbitalHeating, TypeText::kCardName, nullptr,
                        "Writing Orbital Heating", {2, false, false}, orbital, {0, 1}));
  // The arguments are all and space, in that order. The writer enables 2361 and 2362 when
  // SpaceOrbit is false and 2363 and 2364 when it is true, so a solution never writes both pairs,
  // which is what lets them share type texts.
  specs.push_back(SolarHeating(2361, true, false));
  specs.push_back(SolarHeating(2362, false, false));
  specs.push_back(SolarHeating(2363, true, true));
  specs.push_back(SolarHeating(2364, false, true));
  specs.push_back(RadiativeHeating(2365, true));
  specs.push_back(RadiativeHeating(2366, false));
  // The -1 and When::kAlways are there to reach the Special member, which marks the joint for its
  // own treatment. The writer's ArticulationFlags gives this card jointAlways, so the two belong
  // together.
  specs.push_back(Entry(2367, kArticulation, TypeText::kFixed, "Articulation",
                        "Writing Articulation", {1, false, false},
                        {{"Joint", kLbcInteger, -1, When::kAlways, Special::kJoint}}, {0}));
}

// Peltier coolers, Joule heating and the duct flow boundaries, all typed by
// their card names.
void AddElectricalAndDucts(std::vector<EntrySpec>& specs) {
  // Voltage and current are separate value rows beside the integer for the electrical condition,
  // and no ByOption links them, so the distribution stays at its default.
  specs.push_back(Entry(2368, kPeltierCooler, TypeText::kCardName, nullptr,
                        "Writing Peltier Cooler", {2, true, false},
                        {{"Seebeck Coefficient", kLbcDoubleOrTable},
                         {"Electrical Resistivity", kLbcDoubleOrTable},
                         {"Thermal Conductivity", kLbcDoubleOrTable, 21},
                         {"Number of Couples", kLbcInteger},
                         {"Geometric Factor", kLbcDouble},
                         {"Electrical Boundary Condition", kLbcInteger},
                         {"Voltage", kLbcDoubleOrTable},
                         {"Current", kLbcDoubleOrTable}},
                        {0, 1}));
  // Cards 2369 and 2370 end with these three layer rows. Card 2371 joins two selections and has
  // coupling rows in their place.
  const std::vector<PropertySpec> layer = {{"Specify Layer to Apply to", kLbcBoolean},
                                           {"Apply to", kLbcInteger},
                                           {"Layer Number", kLbcInteger}};
  const char* const joule = "Writing Joule Heating";
  // On this card "Current" is an integer choice and the amount sits in "Value", whereas "Voltage"
  // on card 2370 holds the amount itself. The two tables look alike but cannot be merged by
  // swapping a name.
  std::vector<PropertySpec> current = {{"Current", kLbcInteger}, {"Value", kLbcDoubleOrTable}};
  current.insert(current.end(), layer.begin(), layer.end());
  specs.push_back(Entry(2369, kJouleHeating, TypeText::kCardName, nullptr, joule, {1, false, false},
                        current, {0}));
  std::vector<PropertySpec> voltage = {{"Voltage", kLbcDoubleOrTable}};
  voltage.insert(voltage.end(), layer.begin(), layer.end());
  specs.push_back(Entry(2370, kJouleHeating, TypeText::kCardName, nullptr, joule, {1, false, false},
                        voltage, {0}));
  // Only two of the three overlap rows used in AddCouplings appear here; the projection direction
  // is not a property of this card, so the shared vector does not fit.
  specs.push_back(Entry(2371, kJouleHeating, TypeText::kCardName, nullptr, joule, {2, false, false},
                        {{"Value Type", kLbcInteger},
                         {"Resistance Value", kLbcDoubleOrTable},
                         {"Electrical Resistivity", kLbcDoubleOrTable},
                         {"Coupling Resolution", kLbcInteger},
                         {"Only Connect Overlapping Elements", kLbcBoolean}},
                        {0, 1}));

  const char* const duct = "Writing Duct Flow Boundary Condition";
  // Cards 2372 to 2375 share this test. Card 2376 also takes one selection but sets the second
  // field, so it spells out its own.
  const SelectionTest one{1, false, false};
  specs.push_back(Entry(2372, kDuctBC, TypeText::kCardName, nullptr, duct, one,
                        {{"Mode", kLbcInteger},
                         {"Velocity", kLbcDoubleOrTable},
                         {"Volume Flow Rate", kLbcDoubleOrTable},
                         {"Mass Flow", kLbcDoubleOrTable},
                         {"Pressure Rise", kLbcDoubleOrTable},
                         {"Reverse Flow Direction", kLbcBoolean}},
                        {0}));
  // The external temperature and pressure each take two rows, an integer for the choice and a
  // value that may be a table. "Head Loss" is an integer here and on card 2375.
  specs.push_back(Entry(2373, kDuctBC, TypeText::kCardName, nullptr, duct, one,
                        {{"External Temperature", kLbcInteger},
                         {"Temperature", kLbcDoubleOrTable},
                         {"External Total Pressure - Gauge", kLbcInteger},
                         {"Pressure", kLbcDoubleOrTable},
                         {"Head Loss Control", kLbcBoolean},
                         {"Head Loss", kLbcInteger}},
                        {0}));
  specs.push_back(Entry(2374, kDuctBC, TypeText::kCardName, nullptr, duct, one,
                        {{"Total Pressure", kLbcDoubleOrTable}}, {0}));
  specs.push_back(Entry(2375, kDuctBC, TypeText::kCardName, nullptr, duct, one,
                        {{"Wall Friction", kLbcInteger},
                         {"Sand Grain Roughness Height", kLbcDouble},
                         {"Flow Resistance Multiplier", kLbcDoubleOrTable},
                         {"Head Loss", kLbcInteger}},
                        {0}));
  // "Head Loss" is a plain double on this card, unlike the integer of the same name on 2373 and
  // 2375. The value type belongs to the card and property together, so a name must not be assumed
  // to have one type throughout.
  specs.push_back(Entry(2376, kDuctBC, TypeText::kCardName, nullptr, duct, {1, true, false},
                        {{"Flow Condition at Interface", kLbcInteger}, {"Head Loss", kLbcDouble}},
                        {0}));
}

}  // namespace

// Appends 34 entries, for cards 2342 to 2376 without 2354, and leaves what specs already holds in
// place. The helpers do not look for existing entries, so a second call on the same vector would
// add each card again. A card added here also needs a run in the writer's kCards before it can be
// written.
void AddThermalObjectEntries(std::vector<EntrySpec>& specs) {
  AddCouplings(specs);
  AddInterfaces(specs);
  AddRadiation(specs);
  AddElectricalAndDucts(specs);
}

}  // namespace BrennVorn
