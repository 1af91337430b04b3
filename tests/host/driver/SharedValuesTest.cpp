// Objects of one type start from their template's properties, and a value
// written alike into many of them is held once: as a user meets it through
// vornhost, in a metric and an English host, every object still holds what was
// written into it alone. A TSS import marks each value specified before it
// writes it, so every primitive's property passes through a value the others
// hold too before it takes its own; two primitives written alike, one written
// otherwise and the template's unwritten values must each come out as
// written, also beside the objects of a saved state loaded first.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/host/driver/RadiationState.h"
#include "tests/host/driver/SavedStateText.h"
#include "tests/host/driver/VornhostRunner.h"

namespace {

using vornhost_test::CleanEnvironment;
using vornhost_test::Outcome;
using vornhost_test::Primitive;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;

// Three cylinders in metres, each placed on its own: "twin1" and "twin2"
// alike, "other" with other values of the same properties.
std::string Cylinders(const std::string& prefix, double otherRadius) {
  std::string text = "assembly " + prefix + "group\nunits= meters\n";
  const auto cylinder = [&text](const std::string& name, double radius, double height,
                                int turn) {
    text += "cylinder " + name + "\nparam= " + std::to_string(radius) + ", 0, " +
            std::to_string(height) + ", 10, 350\nnbeta= 2\nngamma= 2\nactive= both\n"
            "thickness= 0.002\ntx= " + std::to_string(turn) + "\nrot1= z, " +
            std::to_string(turn * 10) + "\n";
  };
  cylinder(prefix + "twin1", 0.4, 1.0, 1);
  cylinder(prefix + "twin2", 0.4, 1.0, 2);
  cylinder(prefix + "other", otherRadius, 2.0, 3);
  return text + "end\n";
}

class SharedValuesTest : public ::testing::TestWithParam<bool> {
 protected:
  Outcome Run(std::vector<std::string> words) {
    if (GetParam()) words = vornhost_test::InEnglishHost(words, dir_.Path());
    return dir_.Run(words, CleanEnvironment({}));
  }
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_.File(name), std::ios::binary) << text;
    return dir_.File(name);
  }
  double Length(double metres) const { return GetParam() ? metres / 0.0254 : metres * 1000; }
  // The radius and the height range a cylinder's reference table holds.
  static std::vector<double> Shape(const Primitive& primitive) {
    std::vector<double> shape;
    for (const char* name : {"Radius", "Min Height", "Max Height"}) {
      const auto found = primitive.properties.find(name);
      shape.push_back(found == primitive.properties.end() || found->second.numbers.empty()
                          ? -1.0
                          : found->second.numbers[0]);
    }
    return shape;
  }
  void ExpectCylinders(const vornhost_test::State& state, const std::string& prefix,
                       double otherRadius) {
    for (const char* name : {"twin1", "twin2", "other"})
      ASSERT_EQ(1u, state.primitives.count(prefix + name)) << prefix << name;
    const Primitive& twin1 = state.primitives.at(prefix + "twin1");
    const Primitive& twin2 = state.primitives.at(prefix + "twin2");
    const Primitive& other = state.primitives.at(prefix + "other");
    const double tolerance = Length(1e-9);
    const std::vector<std::vector<double>> expected = {
        {Length(0.4), 0.0, Length(1.0)}, {Length(0.4), 0.0, Length(1.0)},
        {Length(otherRadius), 0.0, Length(2.0)}};
    const std::vector<const Primitive*> cylinders = {&twin1, &twin2, &other};
    for (std::size_t i = 0; i < cylinders.size(); ++i) {
      const std::vector<double> shape = Shape(*cylinders[i]);
      for (std::size_t k = 0; k < shape.size(); ++k)
        EXPECT_NEAR(expected[i][k], shape[k], tolerance) << prefix << " cylinder " << i;
      // Written values are specified; the template's unwritten ones stay as
      // the template holds them.
      EXPECT_TRUE(cylinders[i]->properties.at("Radius").specified);
      EXPECT_FALSE(cylinders[i]->properties.at("Max Radius").specified);
      EXPECT_EQ(std::vector<double>{0.0}, cylinders[i]->properties.at("Max Radius").numbers);
    }
    // Each primitive keeps a coordinate system of its own.
    EXPECT_NE(twin1.properties.at("CSYS").numbers, twin2.properties.at("CSYS").numbers);
  }

  ScratchDirectory dir_;
};

TEST_P(SharedValuesTest, EveryObjectHoldsWhatWasWrittenIntoIt) {
  const std::string first = dir_.File("first.xml");
  Outcome run = Run({"--save", first, "import", "--type", "6", "--rad-type", "TSS", "--file",
                     Write("a.tss", Cylinders("a_", 0.7))});
  ASSERT_EQ(0, run.status) << run.out << run.err;
  const std::string firstText = ReadFile(first);
  ExpectCylinders(vornhost_test::Parse(firstText), "a_", 0.7);

  // A second import over the loaded state, whose objects of one type share
  // the properties they hold alike: the new objects take the values of the
  // first ones and others, and the loaded objects keep theirs.
  const std::string second = dir_.File("second.xml");
  run = Run({"--state", first, "--save", second, "import", "--type", "6", "--rad-type", "TSS",
             "--file", Write("b.tss", Cylinders("b_", 0.9))});
  ASSERT_EQ(0, run.status) << run.out << run.err;
  const vornhost_test::State state = vornhost_test::Parse(ReadFile(second));
  ExpectCylinders(state, "a_", 0.7);
  ExpectCylinders(state, "b_", 0.9);
  const vornhost_test::State before = vornhost_test::Parse(firstText);
  for (const char* name : {"a_twin1", "a_twin2", "a_other"})
    for (const auto& [property, value] : before.primitives.at(name).properties) {
      const auto& now = state.primitives.at(name).properties.at(property);
      EXPECT_EQ(value.numbers, now.numbers) << name << " " << property;
      EXPECT_EQ(value.specified, now.specified) << name << " " << property;
    }
}

INSTANTIATE_TEST_SUITE_P(Hosts, SharedValuesTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "English" : "Metric";
                         });

}  // namespace
