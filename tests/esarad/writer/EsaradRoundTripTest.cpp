// A model of every ESARAD shell and a meshed part, held by a host, written by
// the exporter and read back by the importer: the same primitives come back.
#include <gtest/gtest.h>

#include <string>

#include "RoundTrip.h"
#include "WriterFixture.h"
#include "esarad/import/EsaradImporter.h"
#include "esarad/writer/EsaradExporter.h"

namespace writer_test {
namespace {

const std::string kData = std::string(BRENN_TEST_DATA) + "/esarad/writer/";

class EsaradRoundTripTest : public WriterTest {};

TEST_F(EsaradRoundTripTest, EveryShellAndAMeshComeBack) {
  BrennVorn::HostModel original;
  {
    LogCapture log;
    BrennVorn::CEsaradImporter importer;
    ASSERT_EQ(importer.Import(kData + "all_shells.esa", original), 0);
    ASSERT_EQ(original.primitives.size(), 19u) << log.Text();
  }
  // A meshed part beside the primitives, in millimetres.
  fem_.Nodes()
      .Node(901, 0, 0, 0)
      .Node(902, 1000, 0, 0)
      .Node(903, 0, 1000, 0)
      .Node(904, 1000, 1000, 500);
  const auto air = fem_.Material(90, "air", "FluidMaterial");
  fem_.MeshCollector("part", "2D")
      .ElementCollector("part", "TRI3 Thin Shell")
      .Element(501, {901, 902, 903})
      .MaterialRef("material", air)
      .Int("top optical properties", 0)
      .Int("bottom optical properties", 0)
      .Int("radiation type", 0)
      .Int("Shell Property", 0);
  fem_.MeshCollector("part2", "2D")
      .ElementCollector("part2", "QUAD4 Thin Shell")
      .Element(502, {901, 902, 904, 903})
      .MaterialRef("material", air)
      .Int("top optical properties", 0)
      .Int("bottom optical properties", 0)
      .Int("radiation type", 2)
      .Int("Shell Property", 0);
  BuildPrimitives(original);

  BrennVorn::FeModel& model = Load(0);
  const std::string path = TempPath("round_trip.esa");
  {
    LogCapture log;
    BrennVorn::CEsaradExporter exporter;
    ASSERT_EQ(exporter.Export(&model, path), 0) << log.Text();
  }
  BrennVorn::HostModel back;
  {
    LogCapture log;
    BrennVorn::CEsaradImporter importer;
    ASSERT_EQ(importer.Import(path, back), 0);
    EXPECT_EQ(back.primitives.size(), 21u) << log.Text() << Read(path);
  }
  ExpectSamePrimitives(original, back, 1e-7);

  // The mesh elements come back as triangle and quadrilateral primitives.
  const BrennVorn::PrimitiveRecord* tri = Named(back, "Elem_501");
  ASSERT_NE(tri, nullptr) << Read(path);
  EXPECT_EQ(tri->GetNeutralName(), "Triangle Primitive");
  ExpectNearVector(tri->Properties().DoubleArrays().at("Point 2").values, {1, 0, 0}, 1e-9, "p2");
  const BrennVorn::PrimitiveRecord* quad = Named(back, "Elem_502");
  ASSERT_NE(quad, nullptr);
  ExpectNearVector(quad->Properties().DoubleArrays().at("Point 3").values, {1, 1, 0.5}, 1e-9, "p3");
  EXPECT_EQ(quad->Properties2().Ints().at("radiation type"), 2);
}

}  // namespace
}  // namespace writer_test
