// The radiation and space-environment blocks of the load conversion: radiation
// requests, radiative heating, orbits, articulations and diurnal heating.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "ConvertSupport.h"
#include "foundation/files/FileTime.h"
#include "import_model/model/TypedEntities.h"
#include "tests/unv/reader/UnvTestSupport.h"

using namespace BrennVorn;
using namespace ConvertTest;
using Brenn::CJEXSelection;

namespace {

// Angles are set in degrees in the records and expected in radians in the model, so most angle
// checks are written as parts of this constant.
const double kPi = std::acos(-1.0);

using UnvConvertRadiation = LoadConversionTest;

// A selection of element ids.
CJEXSelection Elements(std::vector<int> ids) {
  CJEXSelection selection(3, 0);
  selection.AddIds(3, ids);
  return selection;
}

// An int, bool or double property as a double; empty when the bag has none.
std::optional<double> Number(const PropertyBag& bag, const std::string& name) {
  int i = 0;
  double d = 0.0;
  // The lookup order is int, double, bool, and the first hit wins. Callers compare only the
  // number, so a check through this helper does not show which type the property is stored as.
  if (bag.GetInt(name, i)) return i;
  if (bag.GetDouble(name, d)) return d;
  auto b = bag.Bools().find(name);
  if (b != bag.Bools().end()) return b->second ? 1.0 : 0.0;
  return std::nullopt;
}

// Widens Number() to references, dates and arrays, so that a check for absence also fails when the
// property is stored in one of those forms. Table factors are not looked at.
bool Has(const PropertyBag& bag, const std::string& name) {
  return Number(bag, name).has_value() || bag.References().count(name) > 0 ||
         bag.DateTimes().count(name) > 0 || bag.DoubleArrays().count(name) > 0;
}

int Occurrences(const std::string& text, const std::string& needle) {
  int count = 0;
  // The search resumes one character after the last hit, so overlapping matches count too: "aa"
  // occurs twice in "aaa".
  for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
    ++count;
  return count;
}

// The key is the pair of record type and file id. Tests expect 1 for a record that was converted
// and 0 for one that was left out.
int Registered(const UnvConverter& converter, int type, int id) {
  return static_cast<int>(converter.Registry().count({type, id}));
}

// Builds a request with everything filled in, whether its type uses it or not: subdivision 3,
// criterion 0.25, one element selection and one list of element sides. The tests can then show
// what each type drops.
Brenn::CJEXRadiationRequest Request(int id, int type) {
  Brenn::CJEXRadiationRequest request(id, "r" + std::to_string(id));
  request.SetInteger(0, type);
  request.SetInteger(4, 3);
  request.SetDouble(0, 0.25);
  request.SetSelection(0, Elements({1}));
  CJEXSelection pairs(11, 0);
  pairs.AddList(11, {{7, 1}, {8, 4}});
  request.SetSelection(1, pairs);
  return request;
}

TEST_F(UnvConvertRadiation, RadiationRequestsByTypeAndSubdivision) {
  Brenn::CJEXRadiationRequest all = Request(1, 1);  // environment from the study's control
  all.SetInteger(6, 1);                             // hemicube
  Brenn::CJEXRadiationRequest enclosure = Request(3, 3);
  enclosure.SetInteger(1, 1);
  enclosure.SetInteger(7, 1);  // second view-factor method
  // Integers 2 and 3 turn the criterion on. The request named "plain" has the same type without
  // them, so the two differ only in that setting.
  Brenn::CJEXRadiationRequest criterion = Request(5, 5);
  criterion.SetInteger(2, 1);
  criterion.SetInteger(3, 1);
  Brenn::CJEXRadiationRequest plain = Request(6, 5);
  // Types 1, 3 and 5 are converted. Types 2 and 4 bring a warning each, and types 9 and 0 are
  // unknown and counted together, which leaves four radiations out of eight requests.
  unv_.radiationRequests = {all,       Request(2, 2), enclosure,     Request(4, 4),
                            criterion, plain,         Request(7, 9), Request(8, 0)};
  unv_.currentStudy = 2;
  Brenn::CJEXRadiationControl control(2);
  control.SetInteger(6, 1);
  unv_.radiationControls.emplace(2, control);
  UnvTest::LogCapture log;
  Run();

  ASSERT_EQ(model_.radiations.size(), 4u);
  const HostEntity& a = ById(model_.radiations, 1);
  EXPECT_EQ(a.GetNeutralName(), "All Radiation");
  EXPECT_EQ(Number(a.Properties(), "Include Radiative Environment"), 1.0);
  EXPECT_EQ(Number(a.Properties(), "Hemicube Element Subdivision"), 3.0);
  EXPECT_EQ(Number(a.Properties(), "Calculation Method"), 0.0);
  EXPECT_FALSE(Has(a.Properties(), "Elements not Part of this Enclosure Can Shadow"));
  // The request came with two selections, but "All Radiation" keeps neither and holds a single one
  // of kind 14.
  ASSERT_EQ(a.Selections().size(), 1u);
  EXPECT_EQ(a.Selections()[0].GetKind(), 14);

  const HostEntity& e = ById(model_.radiations, 3);
  EXPECT_EQ(e.GetNeutralName(), "Enclosure Radiation");
  EXPECT_EQ(Number(e.Properties(), "Elements not Part of this Enclosure Can Shadow"), 1.0);
  // Integer 7 selects method 2, which has no deterministic subdivision; that property must be
  // missing, not zero.
  EXPECT_EQ(Number(e.Properties(), "Calculation Method"), 2.0);
  EXPECT_FALSE(Has(e.Properties(), "Deterministic Element Subdivision"));
  ASSERT_EQ(e.Selections().size(), 2u);
  EXPECT_EQ(e.Selections()[1].GetList(11), (Brenn::IdPairList{{7, 0}, {8, 3}}));  // translated

  const PropertyBag& c = ById(model_.radiations, 5).Properties();
  EXPECT_EQ(Number(c, "Elements not Part of this Enclosure Can Shadow"), 0.0);
  // The study's control is present in this run as well, but it affects the all-radiation request
  // and not this one.
  EXPECT_EQ(Number(c, "Include Radiative Environment"), 0.0);
  EXPECT_EQ(Number(c, "Calculation Method"), 1.0);
  // The record asks for subdivision 3, yet with the criterion on the result is 7. Request 6,
  // without the criterion, keeps its 3 and has no criterion value.
  EXPECT_EQ(Number(c, "Deterministic Element Subdivision"), 7.0);
  EXPECT_EQ(Number(c, "Criterion Value"), 0.25);
  const PropertyBag& p = ById(model_.radiations, 6).Properties();
  EXPECT_EQ(Number(p, "Deterministic Element Subdivision"), 3.0);
  EXPECT_FALSE(Has(p, "Criterion Value"));

  for (int id : {1, 3, 5, 6}) EXPECT_EQ(Registered(converter_, 7, id), 1) << id;
  // Requests that were not converted must not be found in the registry either.
  for (int id : {2, 4, 7, 8}) EXPECT_EQ(Registered(converter_, 7, id), 0) << id;
  const std::string text = log.Text();
  const std::string warning =
      "Warning: Radiation Request of types 'Group to Group' and 'Group to All' aren't supported\n";
  EXPECT_EQ(Occurrences(text, warning), 2) << text;  // once per record
  // Unlike the warning above, unknown types are summed up in one line with their number.
  EXPECT_NE(text.find("Warning: 2 radiation request(s) of an unknown type were not converted\n"),
            std::string::npos)
      << text;
}

TEST_F(UnvConvertRadiation, AllRadiationIncludesTheEnvironmentOnlyByItsOwnStudysControl) {
  Brenn::CJEXRadiationControl control(1);  // another study's control
  control.SetInteger(6, 1);
  unv_.radiationControls.emplace(1, control);
  // The control belongs to study 1 and the current study is 2, so its setting must not reach the
  // request.
  unv_.currentStudy = 2;
  unv_.radiationRequests = {Request(1, 1)};
  Run();
  EXPECT_EQ(Number(ById(model_.radiations, 1).Properties(), "Include Radiative Environment"), 0.0);
}

TEST_F(UnvConvertRadiation, RadiativeHeatingByFluxPowerOrTable) {
  // Table 7 is the only table and becomes table 1 in the model, which lets the reference check
  // below tell the file id from the converted one.
  Brenn::CJEXTabularData table(7, "flux");
  table.AddPoint(0, 1);
  unv_.tabularData = {table};
  Brenn::CJEXRadiativeHeating flux(1, "flux");
  flux.SetInteger(0, 1);
  // Integer 1 chooses the form of the flux: 1 reads the constant in double 0, 2 follows reference
  // 0 to a table.
  flux.SetInteger(1, 1);
  flux.SetInteger(6, 4);
  flux.SetInteger(7, 2);
  flux.SetInteger(8, 5);
  flux.SetDouble(0, 40.0);
  flux.SetDouble(3, 0.0);
  flux.SetDouble(4, 0.0);
  flux.SetDouble(5, -1.0);
  flux.SetSelection(0, Elements({1}));
  flux.SetSelection(1, Elements({2}));
  Brenn::CJEXRadiativeHeating power(2, "power");
  // Integer 0 set to 2 limits the heating to selected elements, and the value is then a power per
  // element read from double 1.
  power.SetInteger(0, 2);
  power.SetInteger(9, 2);
  power.SetDouble(1, 3.0);
  power.SetSelection(2, Elements({3}));
  Brenn::CJEXRadiativeHeating tabled(3, "tabled");
  tabled.SetInteger(0, 1);
  tabled.SetInteger(1, 2);
  tabled.SetReference(0, 7);
  unv_.radiativeHeatings = {flux, power, tabled};
  // Directions are stored as read, whatever the coordinate systems.
  Brenn::FemCoordSys cs(1);
  cs.SetXAxis({1, 0, 0});
  cs.SetYAxis({0, 1, 0});
  cs.SetZAxis({0, 0, 1});
  // The shifted origin makes the difference visible: if the direction (0, 0, -1) were mapped as
  // orbit vectors are, it would become (0, 0, 4).
  cs.SetOrigin({0, 0, 5});
  unv_.coordSystems.insert(cs);
  Run();

  const HostEntity& f = ById(model_.radiativeHeatings, 1);
  EXPECT_EQ(f.GetNeutralName(), "All Elements Radiative Heating");
  EXPECT_EQ(Number(f.Properties(), "Heat Load Type"), 2.0);
  EXPECT_EQ(Number(f.Properties(), "Flux Value"), 40.0);
  EXPECT_FALSE(Has(f.Properties(), "Power per Element Value"));
  EXPECT_EQ(Number(f.Properties(), "Element Subdivision"), 4.0);
  // Spectrum is stored one lower than integer 7, so 2 becomes 1, while integer 8 goes into Type
  // unchanged.
  EXPECT_EQ(Number(f.Properties(), "Spectrum"), 1.0);
  EXPECT_EQ(Number(f.Properties(), "Type"), 5.0);
  EXPECT_EQ(f.Properties().DoubleArrays().at("Direction").values, (std::vector<double>{0, 0, -1}));
  // Both element selections of the record stay in front, and one of kind 14 is appended for the
  // all-elements form.
  ASSERT_EQ(f.Selections().size(), 3u);
  EXPECT_EQ(f.Selections()[1].GetIds(3), (std::vector<int>{2}));
  EXPECT_EQ(f.Selections()[2].GetKind(), 14);

  const HostEntity& p = ById(model_.radiativeHeatings, 2);
  EXPECT_EQ(p.GetNeutralName(), "Selected Elements Radiative Heating");
  EXPECT_EQ(Number(p.Properties(), "Heat Load Type"), 1.0);
  EXPECT_EQ(Number(p.Properties(), "Power per Element Value"), 3.0);
  EXPECT_FALSE(Has(p.Properties(), "Flux Value"));
  // Slots without a block (kind 0) name no elements and are left out.
  ASSERT_EQ(p.Selections().size(), 1u);
  EXPECT_EQ(p.Selections()[0].GetIds(3), (std::vector<int>{3}));

  const PropertyBag& t = ById(model_.radiativeHeatings, 3).Properties();
  EXPECT_EQ(Ref(t, "Flux Value").id, 1);
  EXPECT_EQ(Ref(t, "Flux Value").kind, PropertyBag::kTableRef);
  // The record has no multiplier, so the reference must come without a table factor.
  EXPECT_EQ(t.TableFactors().count("Flux Value"), 0u);
  for (int id : {1, 2, 3}) EXPECT_EQ(Registered(converter_, 9, id), 1) << id;
}

// One orbit case: the slots set beyond the defaults and what the orbit then holds.
struct OrbitCase {
  // Shown by SCOPED_TRACE with each failure, so a failing case can be found in the shared loop.
  const char* what;
  // Pairs of slot and value for SetInteger. Integer 1 gives the planet: 3 leads to names starting
  // with "Earth", while 1 and 4 lead to "Other".
  std::vector<std::pair<int, int>> ints;
  // Pairs of slot and value for SetDouble. What a slot means depends on the integers: double 6 is
  // an angle when integer 12 is 1 or 6 (90 gives pi / 2), but a plain day number when it is 7 (172
  // stays 172).
  std::vector<std::pair<int, double>> doubles;
  // Expected numbers, read through Number(), so ints, bools and doubles can stand in one list.
  std::vector<std::pair<std::string, double>> values;
  // Expected dates in full. A GMT date has seven parts, year first: day 4 and month 5 of 2031 at
  // 6:07:08 give {2031, 5, 4, 6, 7, 8, 0}. A local time has four, starting with the hour.
  std::vector<std::pair<std::string, std::vector<int>>> dates;
  // Properties that must not be stored in any form, mainly those of the alternatives a case did
  // not choose.
  std::vector<std::string> absent;
};

TEST_F(UnvConvertRadiation, OrbitCases) {
  // Menu entries are mostly stored one lower than in the record: planet 3 becomes 2, and orbit
  // type 4 becomes 3. Menus that were not set show up as -1, as with "Earth Segment Type". The
  // dark side flux has its own rule: an Earth orbit gets 2 whatever the slots say, while the other
  // planets get 1 in the case with integer 7 set to 1 and integer 10 set to 2, and 2 in the
  // remaining ones.
  const OrbitCase cases[] = {
      {"earth beta by altitude, sun by declination",
       {{1, 3}, {2, 1}, {20, 1}, {12, 1}, {7, 1}, {10, 2}, {42, 2}, {43, 12}},
       {{9, 180.0}, {11, 400.0}, {6, 0.0}, {8, 1367.0}},
       {{"Planet", 2},
        {"Earth Orbit Type", 0},
        {"Other Orbit Type", 0},
        {"Earth Beta Orbit Plane", kPi},
        {"Earth Beta Specify Altitude Radius", 0},
        {"Earth Beta Altitude", 400.0},
        {"Earth Beta Sun Position", 0},
        {"Earth Beta Solar Declination", 0.0},
        {"Earth Solar Flux", 1367.0},
        {"Dark Side Flux", 2},  // the Earth always gets 2
        {"Earth Segment Type", -1},
        {"Earth Angular Interval Method", 1},
        {"Earth Number of Intervals", 12}},
       {},
       {"Earth Beta Radius", "Other Beta Orbit Plane", "Earth Classical Segment Type"}},
      {"earth beta by radius",
       {{1, 3}, {2, 1}, {20, 2}, {12, 6}},
       {{11, 7000.0}, {6, 90.0}},
       {{"Earth Beta Radius", 7000.0}, {"Earth Beta Sun Right Ascension", kPi / 2}},
       {},
       {"Earth Beta Altitude", "Earth Beta Solar Declination"}},
      {"earth geostationary with a GMT date",
       {{1, 3}, {2, 2}, {12, 8}, {13, 4}, {14, 5}, {15, 2031}, {16, 6}, {17, 7}, {18, 8}},
       {{10, 90.0}},
       {{"Earth Geostationary Sub-Satellite Longitude", kPi / 2},
        {"Earth Geostationary Sun Position", 7}},
       {{"Earth Geostationary GMT Date", {2031, 5, 4, 6, 7, 8, 0}}},
       {"Earth Geostationary Day Number"}},
      {"earth classical by local time with both menus",
       {{1, 3}, {2, 4}, {20, 2}, {22, 5}, {24, 1}, {25, 10}, {26, 20}, {27, 30}, {12, 7}},
       {{11, 6600.0}, {12, 0.1}, {13, 90.0}, {14, 0.0}, {6, 172.0}},
       {{"Earth Orbit Type", 3},
        {"Earth Classical Specify Menu1", 1},
        {"Earth Classical Minimum Radius Menu1", 6600.0},
        {"Earth Classical Specify Menu2", 4},
        {"Earth Classical Eccentricity Menu2", 0.1},
        {"Earth Classical Orbit Inclination", kPi / 2},
        {"Earth Classical Argument Perigee", 0.0},
        {"Earth Classical Position Method", 0},
        {"Earth Classical Day Number", 172.0},
        {"Earth Classical Segment Type", -1},
        {"Earth Angular Interval Method", -1}},
       {{"Earth Classical Local Time", {10, 20, 30, 0}}},
       {"Earth Segment Type"}},
      {"earth classical by satellite position",
       {{1, 3}, {2, 3}, {24, 5}, {28, 2}, {20, 9}},
       {{15, 180.0}, {16, 90.0}},
       {{"Earth GMT Classical Satellite Position", kPi},
        {"Earth GMT Classical Latitude Satellite", kPi / 2},
        {"Earth GMT Classical Satellite Direction", 1}},
       {},
       {"Earth Classical Period Menu1", "Earth Classical Local Time"}},
      {"other classical by local noon",
       {{1, 4}, {2, 3}, {24, 2}, {7, 1}, {10, 2}},
       {{15, 180.0}, {6, 90.0}, {7, 180.0}},
       {{"Planet", 3},
        {"Other Classical Local Noon", kPi},
        {"Other Sun Right Ascension", kPi},
        {"Other Solar Declination", kPi / 2},
        {"Other Classical Segment Type", -1},
        {"Dark Side Flux", 1}},
       {},
       {"Other Angular Interval Method", "Other Number of Intervals", "Earth Solar Flux",
        "Earth Classical Sun Position"}},
      {"other classical by local time: no position value",
       {{1, 4}, {2, 3}, {24, 1}, {7, 0}, {10, 2}},
       {},
       {{"Dark Side Flux", 2}},
       {},
       {"Other Classical Local Time", "Earth Classical Local Time"}},
      {"other geostationary has no form group",
       {{1, 1}, {2, 2}, {7, 1}, {10, 0}},
       {},
       {{"Other Segment Type", -1}, {"Other Angular Interval Method", -1}, {"Dark Side Flux", 2}},
       {},
       {"Earth Geostationary Sub-Satellite Longitude", "Other Beta Orbit Plane"}},
      {"sun-planet vectors not given: no table",
       {{1, 3}, {2, 7}, {29, 1}, {31, 2}},
       {},
       {{"Earth Orbit Type", 6}, {"Earth Segment Type", -1}},
       {},
       {"Earth Sun Planet Vectors Cartesian", "Earth Beta Sun Position",
        "Earth Classical Segment Type"}},
      {"attitude with star, rotation and spin",
       {{1, 3}, {2, 1}, {33, 3}, {34, 3}, {35, 1}, {36, 1}, {37, 1}, {38, 6}},
       {{23, 90.0}, {24, 180.0}, {31, 180.0}},
       {{"Earth Aim at", 2},
        {"Earth Aim Star Right Ascension", kPi / 2},
        {"Earth Aim Declination", kPi},
        {"Earth Align Star Right Ascension", kPi / 2},
        {"Earth Align Declination", kPi},
        {"Earth Rotation", 1},
        {"Earth Rotation Rate", kPi},
        {"Earth Spinning", 1},
        {"Earth Number of calculations per spin", 6}},
       {},
       {}},
      {"no rotation, no spin",
       {{1, 3}, {2, 1}, {33, 1}, {35, 0}, {37, 2}},
       {},
       {{"Earth Rotation", 0}, {"Earth Spinning", 0}},
       {},
       {"Earth Rotation Axis", "Earth Rotation Rate", "Earth Spinning Axis",
        "Earth Number of calculations per spin", "Earth Aim Star Right Ascension"}},
  };
  for (const OrbitCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case gets its own input, model and converter, so orbit id 4 can be used again and no
    // label or registry entry leaks from one case into the next.
    Brenn::UnvModel unv;
    HostModel model;
    UnvConverter converter;
    UnvConverter::SolutionIdMap ids;
    Brenn::CJEXOrbit orbit(4, "orb");
    for (const auto& [slot, value] : c.ints) orbit.SetInteger(slot, value);
    for (const auto& [slot, value] : c.doubles) orbit.SetDouble(slot, value);
    unv.orbits = {orbit};
    converter.ConvertLoads(unv, model, ids);
    // Guards the begin() below. A failed ASSERT leaves the whole test body, so the later cases
    // would not run; failed EXPECTs let the loop go on.
    ASSERT_EQ(model.orbits.size(), 1u);
    const HostEntity& o = *model.orbits.begin();
    EXPECT_EQ(o.GetName(), "orb_MO");
    const PropertyBag& bag = o.Properties();
    for (const auto& [name, value] : c.values) {
      const std::optional<double> got = Number(bag, name);
      // Reading an empty optional would be undefined, so a missing property has to stop here.
      ASSERT_TRUE(got.has_value()) << name;
      EXPECT_DOUBLE_EQ(*got, value) << name;
    }
    for (const auto& [name, date] : c.dates) {
      // Checked first because at() throws on a missing name, which would hide the property's name
      // from the report.
      ASSERT_EQ(bag.DateTimes().count(name), 1u) << name;
      EXPECT_EQ(bag.DateTimes().at(name), date) << name;
    }
    for (const std::string& name : c.absent) EXPECT_FALSE(Has(bag, name)) << name;
    // No case may create a table. This matters for the one with sun-planet vectors, where integer
    // 31 is 2 and the vectors are therefore not given.
    EXPECT_TRUE(model.tables.empty());
  }
}

TEST_F(UnvConvertRadiation, OrbitsMakeTheirOrbitalHeatingAndSunPlanetTables) {
  // Tables and modelling objects are numbered separately. Tables 1 to 3 exist, so the new ones are
  // 4 and 5, while the object counter starts at 5 for the orbits.
  for (int id = 1; id <= 3; ++id) model_.tables.insert(TableRecord(id, "t"));
  model_.nextObjectId = 5;
  auto vectors = [](int id, int planet) {
    Brenn::CJEXOrbit orbit(id, "v" + std::to_string(id));
    orbit.SetInteger(0, 2);
    orbit.SetInteger(1, planet);
    orbit.SetInteger(2, 7);
    orbit.SetInteger(4, 3);
    orbit.SetInteger(29, 1);
    // Integer 31 set to 1 says that the vectors are present in doubles 42 to 48.
    orbit.SetInteger(31, 1);
    // Each slot holds its own number, so the table row below also proves the order of the seven
    // values.
    for (int slot = 42; slot <= 48; ++slot) orbit.SetDouble(slot, slot);
    orbit.SetSelection(0, Elements({1}));
    orbit.SetSelection(1, Elements({2}));
    return orbit;
  };
  Brenn::CJEXOrbit listed(9, "listed");
  listed.SetInteger(0, 1);
  listed.SetInteger(1, 3);
  // An orbit with a list of angles still gets its orbital heating; only the list is dropped, and
  // the warning counts it as 1 orbit.
  listed.SetAngles({10.0, 20.0});
  unv_.orbits = {vectors(2, 3), vectors(3, 5), listed};
  UnvTest::LogCapture log;
  Run();

  ASSERT_EQ(model_.tables.size(), 5u);
  const TableRecord& fourth = ById(model_.tables, 4);
  EXPECT_EQ(fourth.GetName(), "Table4");
  EXPECT_EQ(fourth.IndependentQuantities(), (std::vector<int>{16}));
  // Parentheses matter here: this is seven entries of 29, one for each dependent column, whereas
  // braces would give the two entries 7 and 29.
  EXPECT_EQ(fourth.DependentQuantities(), std::vector<int>(7, 29));
  EXPECT_EQ(fourth.IndependentValues(), (std::vector<std::vector<double>>{{0.0}}));
  EXPECT_EQ(fourth.DependentValues(),
            (std::vector<std::vector<double>>{{42, 43, 44, 45, 46, 47, 48}}));
  EXPECT_EQ(ById(model_.tables, 5).GetName(), "Table5");
  EXPECT_EQ(Ref(ById(model_.orbits, 5).Properties(), "Earth Sun Planet Vectors Cartesian").id, 4);
  // Planet 5 selects the "Other" name for the same kind of reference.
  EXPECT_EQ(Ref(ById(model_.orbits, 6).Properties(), "Other Sun Planet Vectors Cartesian").id, 5);
  // Three orbits took 5, 6 and 7. The two tables did not draw on this counter.
  EXPECT_EQ(model_.nextObjectId, 8);

  const HostEntity& selected = ById(model_.orbitalHeatings, 2);
  EXPECT_EQ(selected.GetName(), "v2");
  EXPECT_EQ(selected.GetNeutralName(), "Selected Elements Orbital Heating");
  // The heating keeps file id 2, but its reference must use the label the orbit received in the
  // model, which is 5.
  EXPECT_EQ(Ref(selected.Properties(), "Orbit and Attitude Parameters").id, 5);
  EXPECT_EQ(Ref(selected.Properties(), "Orbit and Attitude Parameters").kind,
            PropertyBag::kModelingObjectRef);
  EXPECT_EQ(Number(selected.Properties(), "Element Subdivision"), 3.0);
  ASSERT_EQ(selected.Selections().size(), 2u);
  EXPECT_EQ(selected.Selections()[1].GetIds(3), (std::vector<int>{2}));
  const HostEntity& all = ById(model_.orbitalHeatings, 9);
  EXPECT_EQ(all.GetNeutralName(), "All Elements Orbital Heating");
  // Integer 0 is 1 on this orbit, so it applies to all elements and has just the selection of kind
  // 14.
  ASSERT_EQ(all.Selections().size(), 1u);
  EXPECT_EQ(all.Selections()[0].GetKind(), 14);
  for (int id : {2, 3, 9}) EXPECT_EQ(Registered(converter_, 86, id), 1) << id;
  EXPECT_NE(log.Text().find("Warning: the lists of sun-planet vectors or orbit angles of 1 "
                            "orbit(s) were not converted\n"),
            std::string::npos)
      << log.Text();
}

TEST_F(UnvConvertRadiation, OrbitVectorsFollowTheModelTransformUnlessNative) {
  Brenn::FemCoordSys cs(1);
  cs.SetXAxis({1, 0, 0});
  cs.SetYAxis({0, 1, 0});
  cs.SetZAxis({0, 0, 1});
  // The axes are those of the global system, so the mapping is a pure shift by 5 along z, and any
  // change in a vector comes from the origin.
  cs.SetOrigin({0, 0, 5});
  unv_.coordSystems.insert(cs);
  Brenn::CJEXOrbit orbit(1, "orb");
  orbit.SetInteger(1, 3);
  orbit.SetInteger(35, 1);
  // Integer 36 set to 2 takes the rotation rate from a table instead of a double. Table 99 does
  // not exist, so the reference is still written, but with id 0.
  orbit.SetInteger(36, 2);
  orbit.SetReference(0, 99);  // no such table: id 0
  orbit.SetDouble(17, 1.0);
  orbit.SetDouble(30, 1.0);
  unv_.orbits = {orbit};
  Run();
  const PropertyBag& mapped = model_.orbits.begin()->Properties();
  EXPECT_EQ(mapped.DoubleArrays().at("Earth Aim Vector").values, (std::vector<double>{1, 0, 5}));
  // Point and direction of the axis are both shifted: (0, 0, 0) becomes (0, 0, 5), and (0, 0, 1)
  // becomes (0, 0, 6).
  EXPECT_EQ(mapped.DoubleArrays().at("Earth Rotation Axis").values,
            (std::vector<double>{0, 0, 5, 0, 0, 6}));
  EXPECT_EQ(mapped.DoubleArrays().at("Earth Rotation Axis").kind, PropertyBag::kAxis);
  EXPECT_EQ(Ref(mapped, "Earth Rotation Rate").id, 0);

  HostModel native;
  UnvConverter converter;
  // With native data the same vector must arrive as read. The flag is set only after the first
  // Run(), which needed the mapping.
  unv_.nativeDatasets = true;
  converter.ConvertLoads(unv_, native, ids_);
  EXPECT_EQ(native.orbits.begin()->Properties().DoubleArrays().at("Earth Aim Vector").values,
            (std::vector<double>{1, 0, 0}));
}

TEST_F(UnvConvertRadiation, ArticulationLabelsAreReservedBeforeAnyJointIsBuilt) {
  // The orbit takes label 5 and the six articulations take 6 to 11 in file order. Because the
  // labels are known before joints are built, the tracker can point at a joint that comes later in
  // the list.
  model_.nextObjectId = 5;
  Brenn::CJEXOrbit orbit(10, "orb");  // label 5
  orbit.SetInteger(1, 3);
  unv_.orbits = {orbit};
  Brenn::CJEXTabularData speed(7, "speed");
  speed.AddPoint(0, 1);
  unv_.tabularData = {speed};

  Brenn::CJEXArticulation tracker(1, "tracker");  // label 6
  tracker.SetInteger(0, 1);                       // a tracker whatever its joint type
  tracker.SetInteger(1, 3);
  tracker.SetInteger(3, 2);
  // Integer 4 set to 2 asks for an orbit. Only then is reference 2 followed, which is why
  // "unbound" gets orbit 0 although its orbit 10 exists.
  tracker.SetInteger(4, 2);
  tracker.SetReference(2, 10);
  tracker.SetReference(1, 3);  // a joint built after it
  // Each slot holds its own number again, so the arrays below show where it went: 2 to 7 form the
  // rotation axis and 11 to 13 the align vector.
  for (int slot = 2; slot <= 13; ++slot) tracker.SetDouble(slot, slot);
  tracker.SetSelection(0, Elements({4}));
  Brenn::CJEXArticulation rotation(2, "rotation");  // label 7, its own joint
  rotation.SetInteger(0, 1);
  rotation.SetInteger(1, 1);
  rotation.SetInteger(2, 1);
  // A joint may name itself; with reserved labels this resolves to 7 like any other reference.
  rotation.SetReference(1, 2);
  rotation.SetDouble(0, 180.0);
  Brenn::CJEXArticulation translation(3, "translation");  // label 8
  translation.SetInteger(0, 2);
  translation.SetInteger(1, 2);
  // Integer 1 is 2 here, so the speed comes from a table: file table 7, which is table 1 in the
  // model.
  translation.SetReference(0, 7);
  translation.SetInteger(2, 1);
  translation.SetReference(1, 44);  // no such articulation: 0
  translation.SetDouble(8, 1.0);
  Brenn::CJEXArticulation other(4, "other");  // label 9
  other.SetInteger(0, 3);
  other.SetInteger(1, 1);
  other.SetReference(1, 1);                 // not used: integer 2 is not 1
  Brenn::CJEXArticulation lost(5, "lost");  // label 10, orbit not converted
  lost.SetInteger(1, 3);
  lost.SetInteger(3, 4);
  lost.SetInteger(4, 2);
  lost.SetReference(2, 77);
  Brenn::CJEXArticulation unbound(6, "unbound");  // label 11, no orbit asked for
  unbound.SetInteger(1, 3);
  unbound.SetInteger(3, 1);
  unbound.SetInteger(4, 1);
  unbound.SetReference(2, 10);
  unv_.articulations = {tracker, rotation, translation, other, lost, unbound};
  Run();

  ASSERT_EQ(model_.orbitalTrackers.size(), 3u);
  const HostEntity& t = ById(model_.orbitalTrackers, 6);
  EXPECT_EQ(t.GetName(), "tracker_MO");
  EXPECT_EQ(t.Properties().DoubleArrays().at("Rotation Axis").values,
            (std::vector<double>{2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(t.Properties().DoubleArrays().at("Align Vector").values,
            (std::vector<double>{11, 12, 13}));
  // This menu is not simply lowered by one: record value 2 gives 0, 1 gives 1 and 4 gives 3, as
  // the three trackers show.
  EXPECT_EQ(Number(t.Properties(), "Align with"), 0.0);
  EXPECT_EQ(Ref(t.Properties(), "Select Orbit").id, 5);
  EXPECT_EQ(Ref(t.Properties(), "Select Orbit").kind, PropertyBag::kModelingObjectRef);
  EXPECT_EQ(Ref(t.Properties(), "Select Joint").id, 8);
  // Orbit 77 was never converted, so the tracker is still created and its reference holds 0.
  EXPECT_EQ(Ref(ById(model_.orbitalTrackers, 10).Properties(), "Select Orbit").id, 0);
  EXPECT_EQ(Number(ById(model_.orbitalTrackers, 10).Properties(), "Align with"), 3.0);
  EXPECT_EQ(Ref(ById(model_.orbitalTrackers, 11).Properties(), "Select Orbit").id, 0);
  EXPECT_EQ(Number(ById(model_.orbitalTrackers, 11).Properties(), "Align with"), 1.0);

  ASSERT_EQ(model_.articulationJoints.size(), 3u);
  const PropertyBag& r = ById(model_.articulationJoints, 7).Properties();
  EXPECT_EQ(Number(r, "Type"), 0.0);
  // The rate was set to 180 degrees and is stored as pi.
  EXPECT_DOUBLE_EQ(*Number(r, "Rotational Rate"), kPi);
  EXPECT_EQ(Ref(r, "Select Joint").id, 7);  // itself
  const PropertyBag& m = ById(model_.articulationJoints, 8).Properties();
  EXPECT_EQ(Number(m, "Type"), 1.0);
  EXPECT_EQ(m.DoubleArrays().at("Translation Vector").values, (std::vector<double>{1, 0, 0}));
  EXPECT_EQ(Ref(m, "Translation Speed").id, 1);
  EXPECT_EQ(Ref(m, "Select Joint").id, 0);
  const PropertyBag& o = ById(model_.articulationJoints, 9).Properties();
  EXPECT_EQ(Number(o, "Type"), 2.0);
  // Adds up the ints, doubles, references and arrays to show that Type is the only one: a joint of
  // this type has neither a rate nor a speed, and no joint reference.
  EXPECT_EQ(o.Ints().size() + o.Doubles().size() + o.References().size() + o.DoubleArrays().size(),
            1u);

  ASSERT_EQ(model_.articulations.size(), 6u);
  const HostEntity& a = ById(model_.articulations, 1);
  EXPECT_EQ(a.GetName(), "tracker");
  // The articulation keeps its file id and holds the label of its joint or tracker as a number.
  EXPECT_EQ(Number(a.Properties(), "Joint"), 6.0);
  ASSERT_EQ(a.Selections().size(), 1u);
  EXPECT_EQ(a.Selections()[0].GetIds(3), (std::vector<int>{4}));
  for (int id = 1; id <= 6; ++id) {
    // Labels run from 6 in file order, so articulation 1 has 6 and articulation 6 has 11.
    EXPECT_EQ(Number(ById(model_.articulations, id).Properties(), "Joint"), 5.0 + id) << id;
    EXPECT_EQ(Registered(converter_, 43, id), 1) << id;
  }
  // One orbit and six articulations moved the counter from 5 to 12.
  EXPECT_EQ(model_.nextObjectId, 12);
}

TEST_F(UnvConvertRadiation, DiurnalHeatingWithMonteCarloSettingsAndFluxForms) {
  // Only the first heating creates a settings object, which takes label 3 and leaves the counter
  // at 4. The heatings themselves keep their file ids.
  model_.nextObjectId = 3;
  Brenn::CJEXDiurnalHeating monteCarlo(1, "day");
  monteCarlo.SetInteger(0, 2);
  monteCarlo.SetInteger(1, 3);
  monteCarlo.SetInteger(2, 2);
  monteCarlo.SetInteger(9, 4);
  monteCarlo.SetInteger(6, 1);
  monteCarlo.SetInteger(7, 1);
  monteCarlo.SetInteger(27, 1);
  monteCarlo.SetInteger(11, 6);
  monteCarlo.SetInteger(12, 30);
  monteCarlo.SetInteger(13, 15);
  // Integer 20 is the day and 21 the month; the model's date has them the other way round, after
  // the year.
  monteCarlo.SetInteger(20, 21);
  monteCarlo.SetInteger(21, 6);
  // Integer 22 selects the form of the flux: 3 uses the five atmospheric values, 2 a table and 1 a
  // constant.
  monteCarlo.SetInteger(22, 3);
  monteCarlo.SetDouble(0, 90.0);
  monteCarlo.SetDouble(2, 0.01);
  monteCarlo.SetDouble(23, 0.95);
  monteCarlo.SetDouble(6, 180.0);
  // Fills doubles 12 to 16 with 100 to 104. The checks below look at the first and the last of
  // them.
  for (int k = 0; k < 5; ++k) monteCarlo.SetDouble(12 + k, 100.0 + k);
  monteCarlo.SetSelection(0, Elements({1}));
  monteCarlo.SetSelection(1, CJEXSelection(6, 0));
  Brenn::CJEXTabularData table(4, "flux");
  table.AddPoint(0, 1);
  unv_.tabularData = {table};
  Brenn::CJEXDiurnalHeating tabled(2, "tabled");
  tabled.SetInteger(0, 1);
  tabled.SetInteger(1, 4);
  tabled.SetInteger(6, 1);
  tabled.SetInteger(22, 2);
  tabled.SetReference(0, 4);
  // The sun's declination comes from double 9 here, but from double 6 in the first heating, where
  // the position is given by a date.
  tabled.SetDouble(9, 90.0);
  tabled.SetDouble(10, 180.0);
  Brenn::CJEXDiurnalHeating constant(3, "constant");
  constant.SetInteger(0, 1);
  constant.SetInteger(22, 1);
  constant.SetDouble(11, 1300.0);
  unv_.diurnalHeatings = {monteCarlo, tabled, constant};
  Run();

  ASSERT_EQ(model_.monteCarloSettings.size(), 1u);
  const HostEntity& settings = ById(model_.monteCarloSettings, 3);
  EXPECT_EQ(settings.GetName(), "day");
  EXPECT_EQ(Number(settings.Properties(), "Ray Density Control"), 2.0);
  EXPECT_EQ(Number(settings.Properties(), "Error Criterion"), 0.01);
  EXPECT_EQ(Number(settings.Properties(), "Confidence Level"), 0.95);
  EXPECT_EQ(model_.nextObjectId, 4);

  const HostEntity& day = ById(model_.spaceSolarHeatings, 1);
  EXPECT_EQ(day.GetNeutralName(), "Selected Elements Solar Heating Space");
  const PropertyBag& d = day.Properties();
  EXPECT_EQ(Number(d, "Planet"), 2.0);
  EXPECT_EQ(Number(d, "Earth Orientation Method"), 0.0);
  EXPECT_DOUBLE_EQ(*Number(d, "Earth Latitude"), kPi / 2);
  EXPECT_EQ(Number(d, "Calculation Method"), 1.0);
  EXPECT_EQ(Number(d, "Monte Carlo Settings"), 3.0);
  // The settings label is stored as a plain number, so it must not appear among the references as
  // well.
  EXPECT_EQ(d.References().count("Monte Carlo Settings"), 0u);
  EXPECT_EQ(Number(d, "Earth Day Segment"), 3.0);
  EXPECT_EQ(d.DateTimes().at("Earth Start Position Time"), (std::vector<int>{6, 30, 15, 0}));
  // The record holds no year, so the current one is filled in; the test asks the clock for it
  // instead of fixing a number.
  EXPECT_EQ(d.DateTimes().at("Earth Date"),
            (std::vector<int>{Brenn::FileTime::Now().year, 6, 21, 0, 0, 0, 0}));
  EXPECT_DOUBLE_EQ(*Number(d, "Earth Solar Declination"), kPi);
  // With the atmospheric form there is no single flux, so the property must be missing.
  EXPECT_FALSE(Has(d, "Earth Flux Value"));
  EXPECT_EQ(Number(d, "Earth Apparent Solar Radiation"), 100.0);
  EXPECT_EQ(Number(d, "Earth Ground Surface Reflectance"), 104.0);
  EXPECT_EQ(Number(d, "Earth Account for Atmospheric Attenuation"), 1.0);
  // The flag is written under both the "Earth" and the "Other" name, whichever planet was chosen.
  EXPECT_EQ(Number(d, "Other Account for Atmospheric Attenuation"), 1.0);
  ASSERT_EQ(day.Selections().size(), 2u);
  EXPECT_EQ(day.Selections()[1].GetKind(), 6);

  const HostEntity& t = ById(model_.spaceSolarHeatings, 2);
  EXPECT_EQ(t.GetNeutralName(), "All Elements Solar Heating Space");
  // No method was chosen on this record, so neither the method nor a settings label may be filled
  // in with a default.
  EXPECT_FALSE(Has(t.Properties(), "Calculation Method"));
  EXPECT_FALSE(Has(t.Properties(), "Monte Carlo Settings"));
  EXPECT_EQ(Number(t.Properties(), "Earth Day Segment"), 2.0);
  EXPECT_DOUBLE_EQ(*Number(t.Properties(), "Earth Solar Declination"), kPi / 2);
  EXPECT_DOUBLE_EQ(*Number(t.Properties(), "Earth Sun Right Ascension"), kPi);
  EXPECT_EQ(Ref(t.Properties(), "Earth Flux Value").id, 1);
  // Attenuation is stored as off, not left out, while the atmospheric values themselves are
  // absent.
  EXPECT_EQ(Number(t.Properties(), "Earth Account for Atmospheric Attenuation"), 0.0);
  EXPECT_FALSE(Has(t.Properties(), "Earth Apparent Solar Radiation"));
  // The all-elements form has no selections of its own here, which leaves just the one of kind 14.
  ASSERT_EQ(t.Selections().size(), 1u);
  EXPECT_EQ(t.Selections()[0].GetKind(), 14);
  EXPECT_EQ(Number(ById(model_.spaceSolarHeatings, 3).Properties(), "Earth Flux Value"), 1300.0);
  for (int id : {1, 2, 3}) EXPECT_EQ(Registered(converter_, 87, id), 1) << id;
}

}  // namespace
