// A CGNS zone that meets many others, as a user imports it through vornhost: a
// slab under a row of cubes, the slab read before the cubes or after them. Every
// point where zones meet becomes one node, whatever the number of zones a zone
// meets; points near a zone's bounds but at no vertex of it stay apart.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "cgns/CgnsFixtures.h"
#include "host/driver/CaseNames.h"
#include "host/driver/CgnsHosts.h"
#include "host/driver/VornhostRunner.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using cgnshosts::Host;
using cgnshosts::ImportIn;
using cgnshosts::kHosts;
using cgnshosts::NodeAt;
using vornhost_test::Count;
using vornhost_test::Outcome;
using vornhost_test::ScratchDirectory;

struct ManyCase {
  const char* name;
  const char* slab;  // the slab's zone name: zones are read in the order of their names
  int cubes;
  double lift;  // how far above the slab the cubes stand (0: on it)
};

void PrintTo(const ManyCase& c, std::ostream* out) { *out << vornhost_test::CaseName(c.name); }

class CgnsManyZonesJoinTest : public ::testing::TestWithParam<ManyCase> {};

// A slab of unit cells along x under a row of unit cubes, one on each cell (or
// lifted a fifth of an edge above it): the cubes join the slab and each other where
// they stand on it, and only each other where they stand apart from it (the slab's
// top vertices lie within a tenth of an edge of no cube's vertex then, nor at one).
TEST_P(CgnsManyZonesJoinTest, EveryPointWhereZonesMeetIsOneNode) {
  const ManyCase& c = GetParam();
  ScratchDirectory dir;
  SCOPED_TRACE(c.name);
  cgnsfixture::Writer file("many.cgns");
  const int b = file.Base(3);
  file.Units(b, CGNS_ENUMV(Meter));
  std::vector<double> along;
  for (int i = 0; i <= c.cubes; ++i) along.push_back(i);
  file.Grid(b, c.slab, along, {0, 1}, {0, 1});
  for (int i = 0; i < c.cubes; ++i) {
    const std::string name = "cube" + std::to_string(100 + i);
    file.Grid(b, name.c_str(), {double(i), double(i + 1)}, {0, 1}, {1 + c.lift, 2 + c.lift});
  }
  file.Close();
  // Points to a tenth of a metre.
  auto tenths = [](double metres) { return std::round(metres * 10) / 10; };
  // Every distinct point once.
  std::set<std::array<double, 3>> points;
  for (int i = 0; i <= c.cubes; ++i)
    for (const double y : {0.0, 1.0})
      for (const double z : {0.0, 1.0, 1 + c.lift, 2 + c.lift})
        points.insert({double(i), y, tenths(z)});
  const int nodes = static_cast<int>(points.size());
  for (const Host& host : kHosts) {
    SCOPED_TRACE(host.name);
    Outcome outcome;
    const std::string state = ImportIn(dir, host, file.Path(), outcome);
    EXPECT_EQ(outcome.status, 0) << outcome.out << outcome.err;
    EXPECT_THAT(outcome.out, HasSubstr("Import complete.  No errors found.\n"));
    EXPECT_THAT(outcome.out, Not(HasSubstr("Warning")));
    EXPECT_EQ(Count(state, "<node "), nodes) << outcome.out;
    EXPECT_EQ(Count(state, "<element "), 2 * c.cubes) << outcome.out;
    std::set<std::array<double, 3>> found;
    for (int id = 1; id <= nodes; ++id) {
      const std::vector<double> at = NodeAt(state, id);
      ASSERT_EQ(at.size(), 3u) << "node " << id;
      std::array<double, 3> point{};
      for (std::size_t a = 0; a < 3; ++a) point[a] = tenths(at[a] / host.perMetre);
      found.insert(point);
    }
    EXPECT_EQ(found, points);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Each, CgnsManyZonesJoinTest,
    ::testing::Values(ManyCase{"slab read first under 20 cubes", "a", 20, 0},
                      ManyCase{"slab read last under 20 cubes", "z", 20, 0},
                      ManyCase{"slab read last under 3 cubes", "z", 3, 0},
                      ManyCase{"slab read last under 20 cubes lifted apart", "z", 20, 0.2}));

}  // namespace
