#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "ThermicaImportFixture.h"

namespace BrennVorn {
namespace {

using Points = std::map<int, std::vector<double>>;

class ThermicaShapesTest : public ThermicaImportTest {
 protected:
  // Converts one shape into an empty primitive set; returns the log.
  std::string Convert(const std::string& shape) {
    model_.primitives.clear();
    return Import("<1> S $TSHAPE " + shape + "\n");
  }
  // Converts one shape and checks its points and which cut flags it has.
  void Expect(const std::string& shape, const Points& points,
              const std::vector<std::string>& flags) {
    SCOPED_TRACE(shape);
    Convert(shape);
    ASSERT_EQ(model_.primitives.size(), 1u);
    const PrimitiveRecord& p = *model_.primitives.begin();
    EXPECT_EQ(p.Properties().DoubleArrays().size(), points.size());
    for (const auto& point : points)
      ExpectPoint(Point(p, point.first), point.second, std::to_string(point.first));
    std::vector<std::string> actual;
    for (const auto& flag : p.Properties().Bools()) {
      EXPECT_TRUE(flag.second);
      actual.push_back(flag.first);
    }
    EXPECT_EQ(actual, flags);
  }
};

TEST_F(ThermicaShapesTest, BoxCornersAndMeshCounts) {
  Expect("BOX6 DX=-2 DY=3 DZ=1 TMESH NODE=(2,3,4)",
         {{1, {-2, 0, 0}}, {2, {0, 0, 0}}, {3, {-2, 3, 0}}, {4, {-2, 0, 1}}}, {});
  const PropertyBag& bag = Only().Properties();
  EXPECT_EQ(bag.Ints(), (PropertyBag::Map<int>{{"N1", 2}, {"N2", 3}, {"N3", 4}, {"input by", 0}}));
  EXPECT_EQ(Only().GetType(), 1);
}

TEST_F(ThermicaShapesTest, FlatShapesWriteTheirPoints) {
  Expect("QUADRANGLE P1=(0,0,0) P2=(1,0,0) P3=(1,1,0) P4=(0,1,0) TMESH NODE=(2,3)",
         {{1, {0, 0, 0}}, {2, {1, 0, 0}}, {3, {1, 1, 0}}, {4, {0, 1, 0}}}, {});
  // The quadrangle alone writes no "input by".
  EXPECT_EQ(Only().Properties().Ints(), (PropertyBag::Map<int>{{"N1", 2}, {"N2", 3}}));
  EXPECT_EQ(Only().GetType(), 6);
}

TEST_F(ThermicaShapesTest, ConeEnds) {
  // The small end at P2 moves on to the apex; P2 stays as the h cut.
  Expect("CONE P1=(0,0,0) P2=(0,0,4) DIAM1=2 DIAM2=1",
         {{1, {0, 0, 8}}, {2, {0, 0, 0}}, {3, {1, 0, 0}}, {5, {0, 0, 4}}}, {"enable h cut"});
  // Without DIAM2, P2 is the apex.
  Expect("CONE P1=(0,0,0) P2=(0,0,4) DIAM1=2", {{1, {0, 0, 4}}, {2, {0, 0, 0}}, {3, {1, 0, 0}}},
         {});
  // A larger DIAM2 makes P1 the small end.
  Expect("CONE P1=(0,0,0) P2=(0,0,4) DIAM1=1 DIAM2=2",
         {{1, {0, 0, -4}}, {2, {0, 0, 4}}, {3, {1, 0, 4}}, {5, {0, 0, 0}}}, {"enable h cut"});
  // Mesh counts of shapes of revolution go crosswise.
  Convert("CONE P1=(0,0,0) P2=(0,0,4) DIAM1=2 TMESH NODE=(5,7)");
  EXPECT_EQ(Only().Properties().Ints(),
            (PropertyBag::Map<int>{{"N1", 7}, {"N2", 5}, {"input by", 0}}));
}

TEST_F(ThermicaShapesTest, SweepAnglesAndReferencePoint) {
  const std::string cylinder = "CYLINDER P1=(0,0,0) P2=(0,0,1) DIAM=2 ";
  Expect(cylinder, {{1, {0, 0, 0}}, {2, {0, 0, 1}}, {3, {1, 0, 0}}}, {});
  // A sweep that ends at 360 (or at 0, given from the larger angle) ends at the
  // reference point: three quarters of a turn, not a whole one.
  Expect(cylinder + "ANGLE1=90 ANGLE2=360",
         {{1, {0, 0, 0}}, {2, {0, 0, 1}}, {3, {0, 1, 0}}, {4, {1, 0, 0}}}, {"enable g cut"});
  Expect(cylinder + "ANGLE1=90", {{1, {0, 0, 0}}, {2, {0, 0, 1}}, {3, {0, 1, 0}}, {4, {1, 0, 0}}},
         {"enable g cut"});
  Expect(cylinder + "ANGLE1=0 ANGLE2=360", {{1, {0, 0, 0}}, {2, {0, 0, 1}}, {3, {1, 0, 0}}}, {});
  Expect(cylinder + "ANGLE1=-90 ANGLE2=270", {{1, {0, 0, 0}}, {2, {0, 0, 1}}, {3, {1, 0, 0}}}, {});
  // Both angles 0: the whole turn some writers give as no sweep at all.
  Expect(cylinder + "ANGLE1=0 ANGLE2=0", {{1, {0, 0, 0}}, {2, {0, 0, 1}}, {3, {1, 0, 0}}}, {});
  // A sweep across 0 degrees is written from the smaller angle up.
  Expect(cylinder + "ANGLE1=270 ANGLE2=450",
         {{1, {0, 0, 0}}, {2, {0, 0, 1}}, {3, {0, -1, 0}}, {4, {0, 1, 0}}}, {"enable g cut"});
  // Given from the larger angle, or over more than a turn, it is refused.
  for (const char* angles :
       {"ANGLE1=270 ANGLE2=90", "ANGLE1=270 ANGLE2=0", "ANGLE1=90 ANGLE2=90"}) {
    EXPECT_EQ(Convert(cylinder + angles), "Error, primitive S-1-CYL-None: ANGLE2 <= ANGLE1.\n");
    EXPECT_TRUE(model_.primitives.empty());
  }
  EXPECT_EQ(Convert(cylinder + "ANGLE1=-10 ANGLE2=360"),
            "Error, primitive S-1-CYL-None: ANGLE2 - ANGLE1 > 360.\n");
  // Axis along x; P3 sets the reference off the axis.
  Expect("CYLINDER P1=(0,0,0) P2=(1,0,0) DIAM=2", {{1, {0, 0, 0}}, {2, {1, 0, 0}}, {3, {0, -1, 0}}},
         {});
  Expect(cylinder + "P3=(0,3,5)", {{1, {0, 0, 0}}, {2, {0, 0, 1}}, {3, {0, 1, 0}}}, {});
}

TEST_F(ThermicaShapesTest, DiscInnerPoint) {
  const std::string disc = "DISC P1=(0,0,0) P2=(0,0,1) DIAM1=2 ";
  Expect(disc + "DIAM2=0", {{1, {0, 0, 0}}, {2, {0, 0, 1}}, {3, {1, 0, 0}}}, {});
  Expect(disc + "DIAM2=1 ANGLE1=90 ANGLE2=180",
         {{1, {0, 0, 0}}, {2, {0, 0, 1}}, {3, {0, 1, 0}}, {4, {-1, 0, 0}}, {5, {0, 0.5, 0}}},
         {"enable g cut", "enable r cut"});
}

TEST_F(ThermicaShapesTest, SpherePoleAndLatitudeCuts) {
  Expect("SPHERE P1=(0,0,0) DIAM=2", {{1, {0, 0, 0}}, {2, {0, 0, 1}}, {3, {1, 0, 0}}}, {});
  Expect("SPHERE P1=(0,0,0) P2=(0,0,3)", {{1, {0, 0, 0}}, {2, {0, 0, 3}}, {3, {3, 0, 0}}}, {});
  // H1 on the equator: the cut point lies at the middle longitude, 180.
  Expect("SPHERE P1=(0,0,0) DIAM=2 H1=0",
         {{1, {0, 0, 0}}, {2, {0, 0, 1}}, {3, {1, 0, 0}}, {5, {-1, 0, 0}}}, {"enable hmin cut"});
  EXPECT_EQ(Convert("SPHERE P1=(0,0,0) DIAM=2 H1=2 H2=-2"),
            "Warning, absolute value of H1 is greater than shpere's radius\n"
            "Warning, absolute value of H2 is greater than shpere's radius\n"
            "Warning: Primitive S-1-SPH-None gives no NODE (it is meshed as one element each way), no "
            "SIDE (both its sides are taken as active, as SIDE=BOTH)\n"
            "Warning: Primitive S-1-SPH-None gives no $THERMAL: it is imported without optical "
            "properties and without a thickness\n");
  EXPECT_TRUE(Only().Properties().Bools().empty());
}

TEST_F(ThermicaShapesTest, ParaboloidRim) {
  // DIAM gives the rim at P2; H2 is then not consulted.
  Expect("PARABOLE P1=(0,0,0) P2=(0,0,1) DIAM=2 H2=5",
         {{1, {0, 0, 0}}, {2, {0, 0, 1}}, {3, {1, 0, 1}}}, {});
  // f = x^2 / (4 z) of P2 = 1/4: a rim of radius 1 lies at height 1.
  Expect("PARABOLE P1=(0,0,0) P2=(1,0,1) DIAM2=2 H1=0.5",
         {{1, {0, 0, 0}},
          {2, {std::sqrt(0.5), 0, std::sqrt(0.5)}},
          {3, {std::sqrt(0.5), -1, std::sqrt(0.5)}},
          {5, {std::sqrt(0.125), 0, std::sqrt(0.125)}}},
         {"enable h cut"});
}

TEST_F(ThermicaShapesTest, InvalidShapesAreRejected) {
  const std::pair<const char*, const char*> cases[] = {
      {"CONE P1=(0,0,0) DIAM1=2", ""},
      {"CYLINDER P1=(0,0,0) P2=(0,0,1)", ""},
      {"DISC P1=(0,0,0) P2=(0,0,1)", ""},
      {"QUADRANGLE P1=(0,0,0) P2=(1,0,0) P3=(1,1,0)", ""},
      {"TRIANGLE P1=(0,0,0) P3=(1,1,0)", ""},
      {"BOX6 DX=1 DY=1", ""},
      {"SPHERE DIAM=2", ""},
      {"SPHERE P1=(0,0,0)", ""},
      {"PARABOLE P1=(0,0,0) P2=(0,0,1)", "One of DIAM, DIAM2 or H2 must be defined\n"},
      {"SPHERE P1=(0,0,0) DIAM=2 H1=0.5 H2=0.2", "Absolute value of H1 is greater than H2\n"},
      // Degenerate shapes: equal diameters leave a cone without apex, a zero
      // axis has no direction, and P2 with z = 0 no focal length.
      {"CONE P1=(0,0,0) P2=(0,0,4) DIAM1=2 DIAM2=2", ""},
      {"CYLINDER P1=(1,1,1) P2=(1,1,1) DIAM=2", ""},
      // A P3 on the axis gives the circle no direction across it.
      {"CYLINDER P1=(0,0,0) P2=(0,0,1) DIAM=2 P3=(0,0,5)", ""},
      {"PARABOLE P1=(0,0,0) P2=(1,0,0) DIAM2=2", ""},
  };
  for (const auto& c : cases) {
    const std::string log = Convert(c.first);
    const std::string first = log.substr(0, log.find('\n') + 1);
    EXPECT_EQ(first,
              "Error: Primitive " +
                  std::string(Brenn::CThermicaModel::Instance().GetObjects().at("1-").GetName()) +
                  " does not have a valid geometry\n")
        << c.first;
    EXPECT_EQ(log.substr(first.size()), c.second) << c.first;
    EXPECT_TRUE(model_.primitives.empty()) << c.first;
  }
}

}  // namespace
}  // namespace BrennVorn
