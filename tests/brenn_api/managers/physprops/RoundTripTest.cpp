// Materials and physical properties loaded from one host and sent into another
// arrive as they were, each created once.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Trel/Caeapi/Caeapi.h"
#include "brenn_api/managers/materials/ManagersSetup.h"
#include "foundation/units/UnitsConverter.h"
#include "host/standin/Host.h"

namespace BrennVorn {
namespace {

namespace dims = standin::dims;

// The schema of what the model below creates, as a host's templates give it.
void DeclareTypes(standin::Host& host) {
  host.Build()
      .Template("material", "IsotropicMaterial")
      .Double("Density", 0.0, dims::Density())
      .Double("Conductivity", 0.0, dims::Conductivity());
  host.Build().Template("physical", "Shell Property").Double("thickness", 0.0, dims::Length());
  host.Build().Template("physical", "Laminate Property").Int("layers", 0);
  // The template gives the properties of the type; this call makes its objects laminates that can
  // hold plies.
  host.Build().LaminateType("Laminate Property");
}

// The target gets the same type declarations as the source but no materials or physical
// properties, so those it holds after the sends were created by them. Materials are loaded and
// sent before physical properties, because the plies of Layup refer to Steel and Aluminium.
TEST(MatPhysRoundTripTest, LoadedModelSentToAnEmptyHostComparesEqual) {
  // The units converter is shared by the whole process. Releasing it drops unit systems an earlier
  // test may have set, which could change the values compared below.
  Brenn::UnitsConverter::Release();
  standin::Host source;
  DeclareTypes(source);
  auto fem = source.Build().Fem("/w/a.fem");
  auto steel = fem.Material(1, "Steel", "IsotropicMaterial")
                   .Double("Density", 7.8, dims::Density())
                   .Double("Conductivity", 50.0, dims::Conductivity());
  auto aluminium = fem.Material(2, "Aluminium", "IsotropicMaterial")
                       .Double("Density", 2.7, dims::Density())
                       .Double("Conductivity", 200.0, dims::Conductivity());
  fem.Physical(3, "Shell", "Shell Property").Double("thickness", 1.5, dims::Length());
  fem.Laminate(7, "Layup", "Laminate Property")
      .Int("layers", 2)
      .Ply(steel, 45, 0.5, 1)
      .Ply(aluminium, -45, 0.25, 2)
      .Ply(steel, 0, 0.25, 3);

  matphys_test::Managers model;
  auto sourceFem = source.Master()->WorkFem();
  ASSERT_EQ(model.materials.InitializeFromVorn(sourceFem->MaterialManager()), 0);
  ASSERT_EQ(model.physprops.InitializeFromVorn(sourceFem->PhysicalManager()), 0);
  // Read the values, as the writers do; what is read is what is sent.
  for (MaterialIterator it(model.materials); !it.Done(); ++it) {
    // The results are dropped: the calls are made for the read itself.
    it.GetD("Density");
    it.GetD("Conductivity");
  }
  // Index 0 is Shell, id 3, and index 1 is Layup, id 7. These checks also serve as the reads that
  // the later send depends on.
  EXPECT_DOUBLE_EQ(model.physprops.GetD("thickness", 0, kUnsetDouble), 1.5);
  EXPECT_EQ(model.physprops.GetI("layers", 1), 2);

  standin::Host target;
  DeclareTypes(target);
  auto targetFem = target.Build().Fem("/w/b.fem");
  auto write = target.Master()->WorkFemForWrite();
  ASSERT_EQ(model.materials.SendToVorn(write->MaterialManagerForWrite()), 0);
  ASSERT_EQ(model.physprops.SendToVorn(write->PhysicalManagerForWrite()), 0);

  EXPECT_EQ(target.Query().MaterialsText(targetFem.Key()), source.Query().MaterialsText(fem.Key()));
  EXPECT_EQ(target.Query().PhysicalsText(targetFem.Key()), source.Query().PhysicalsText(fem.Key()));
  for (const char* family : {"Material", "Physical"}) {
    std::set<int> keys;
    // The set folds equal keys, so equal sizes mean no key was created twice. The source was given
    // two materials and two physical properties, hence 2 for each family.
    for (const standin::Event& event : target.Query().Created(family)) keys.insert(event.key);
    EXPECT_EQ(keys.size(), target.Query().Created(family).size()) << family;
    EXPECT_EQ(keys.size(), 2u) << family;
  }
  EXPECT_NO_THROW(source.Recorder().ExpectNoMisuse());
  EXPECT_NO_THROW(target.Recorder().ExpectNoMisuse());
  EXPECT_TRUE(target.Recorder().Of(standin::Channel::SkippedWrite).empty());
}

}  // namespace
}  // namespace BrennVorn
