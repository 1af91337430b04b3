// A model of every TSS primitive and a meshed part, held by a host, written
// by the exporter and read back by the importer: the same primitives come
// back.
#include <gtest/gtest.h>

#include <string>

#include "esarad/writer/RoundTrip.h"
#include "esarad/writer/WriterFixture.h"
#include "tss/import/TssImporter.h"
#include "tss/writer/TssExporter.h"

namespace writer_test {
namespace {

const std::string kData = std::string(BRENN_TEST_DATA) + "/tss/";

class TssRoundTripTest : public WriterTest {};

TEST_F(TssRoundTripTest, EveryPrimitiveAndAMeshComeBack) {
  BrennVorn::HostModel original;
  {
    // The import, the export and the second import run in blocks with a capture each, so a failure
    // prints the messages of its own step.
    LogCapture log;
    BrennVorn::tssImporter importer;
    ASSERT_EQ(
        importer.Import((kData + "writer/all.tss").c_str(), (kData + "import/model.mat").c_str(),
                        (kData + "import/model.opt").c_str(), original),
        0);
    // Stops here if the source file did not give all its primitives; the count of 13 after the
    // round trip rests on these 12.
    ASSERT_EQ(original.primitives.size(), 12u) << log.Text();
  }
  BuildPrimitives(original);
  // A right triangle with legs of 1000 mm, the corners of the one meshed element.
  fem_.Nodes().Node(901, 0, 0, 0).Node(902, 1000, 0, 0).Node(903, 0, 1000, 0);
  const auto air = fem_.Material(90, "air", "FluidMaterial");
  fem_.MeshCollector("part", "2D")
      .ElementCollector("part", "TRI3 Thin Shell")
      .Element(501, {901, 902, 903})
      .MaterialRef("material", air)
      .Int("top optical properties", 0)
      .Int("bottom optical properties", 0)
      .Int("radiation type", 0)
      .Int("Shell Property", 0);

  // Loaded after both the primitives and the mesh are in fem_, so that one export writes both.
  BrennVorn::FeModel& model = Load(0);
  const std::string geometry = TempPath("round_trip.tss");
  const std::string materials = TempPath("round_trip.mat");
  const std::string opticals = TempPath("round_trip.opt");
  {
    LogCapture log;
    BrennVorn::tssExporter exporter;
    ASSERT_EQ(exporter.Export(&model, geometry.c_str(), materials.c_str(), opticals.c_str()), 0)
        << log.Text();
  }
  BrennVorn::HostModel back;
  {
    LogCapture log;
    BrennVorn::tssImporter importer;
    ASSERT_EQ(importer.Import(geometry.c_str(), materials.c_str(), opticals.c_str(), back), 0)
        << log.Text();
    // The 12 primitives and the meshed triangle, which TSS holds as a primitive like the others.
    EXPECT_EQ(back.primitives.size(), 13u) << log.Text() << Read(geometry);
  }
  // Values pass through text and a change of units on the way, so they are compared within a
  // tolerance.
  ExpectSamePrimitives(original, back, 2e-6);
  // The element returns under a name made from its id, 501, and no longer as a mesh element.
  const BrennVorn::PrimitiveRecord* tri = Named(back, "Elem_501");
  ASSERT_NE(tri, nullptr) << Read(geometry);
  EXPECT_EQ(tri->GetNeutralName(), "Triangle Primitive");
}

}  // namespace
}  // namespace writer_test
