// The section manager against the stand-in host: loading, labels of derived
// sections, typed reads with their cache and failures, and sending.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "brenn_api/access/agent/AttVornAgent.h"
#include "brenn_api/managers/sections/ManagerTestSupport.h"
#include "brenn_api/managers/sections/SectionManager.h"
#include "foundation/units/UnitsConverter.h"
#include "host/HostFixture.h"
#include "support/ExpectException.h"

using brenn_test::ExpectException;
using BrennVorn::Attributes;
using BrennVorn::SectionIterator;
using BrennVorn::SectionManager;
using standin::V3;
namespace dims = standin::dims;

namespace {

// Reads in these tests pass this number as the fallback. In a send, a double holding it stands for
// unset: it reaches the host as the same number, not scaled by the unit conversion, and it is not
// counted as lost where the property cannot take it.
constexpr double kUnset = -777777.0;

// The properties of a tube section, values in the host's units.
template <class Builder>
void TubeProperties(Builder& builder, double outer, int cells) {
  // The order of the chain matters: Unset() acts on the property added just before it, so
  // Thickness has no value while Outer Radius keeps the one passed in.
  builder.Double("Outer Radius", outer, dims::Length())
      .Double("Thickness", 0, dims::Length())
      .Unset()
      .Int("Cells", cells)
      .Bool("Closed", true)
      .Text("Material Note", "steel")
      .MultiText("Notes", {"a", "b"})
      .Vector("Direction", V3{0, 0, 1});
}

// The host's section manager with the section at one index withheld, as a host
// answers for a section it cannot deliver.
class WithheldSection : public Trel::Caeapi::ISectionManager {
 public:
  // The withheld index is the host's own, counted from 0, so 1 hides the second section.
  WithheldSection(Trel::Caeapi::CPtr<Trel::Caeapi::ISectionManager> inner, int withheld)
      : inner_(std::move(inner)), withheld_(withheld) {}
  // The count still includes the withheld section, so a load meets the null inside its range and
  // has to step over it.
  int NumSections() const override { return inner_->NumSections(); }
  Trel::Caeapi::CPtr<Trel::Caeapi::ISection> Section(int i) const override {
    return i == withheld_ ? nullptr : inner_->Section(i);
  }
  // The wrapper serves loads. A send through it would be refused at its first section.
  Trel::Caeapi::Ptr<Trel::Caeapi::ISection> CreateSection(const char*) override { return nullptr; }

 private:
  Trel::Caeapi::CPtr<Trel::Caeapi::ISectionManager> inner_;
  int withheld_;
};

// Gives each test a host whose work FEM holds three sections, T1, B1 and T2, at host indices 0 to
// 2, and a manager that starts empty. A test fills the manager itself, by loading through
// ReadView() or by adding records, and sends through WriteView(). Both views follow the host's
// current work FEM, so a test that makes another FEM the work one changes what they return.
class SectionHostTest : public HostTest {
 protected:
  void SetUp() override {
    // The order of creation is the host's index order, and a load numbers its records in that
    // order. T1 alone gets the full set of properties, which the typed reads below rely on.
    auto fem = host_.Build().Fem("/w/beam.fem");
    auto tube = fem.Section("Tube", "T1");
    TubeProperties(tube, 12.0, 3);
    fem.Section("Box", "B1").Double("Width", 4.0, dims::Length());
    fem.Section("Tube", "T2").Double("Outer Radius", 6.0, dims::Length());
  }

  void TearDown() override {
    // Tests set unit systems on the converter that Get() shares, so it is released here. Otherwise
    // the systems chosen by one test would still apply in the next.
    Brenn::UnitsConverter::Release();
    HostTest::TearDown();
  }

  Trel::Caeapi::CPtr<Trel::Caeapi::ISectionManager> ReadView() {
    return Master()->WorkFem()->SectionManager();
  }
  Trel::Caeapi::Ptr<Trel::Caeapi::ISectionManager> WriteView() {
    return Master()->WorkFemForWrite()->SectionManagerForWrite();
  }
  // Lists the records in iterator order as "id name", so one comparison checks numbering, order
  // and labels together.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (SectionIterator it(&manager_); !it.Done(); ++it)
      names.push_back(std::to_string(it.Id()) + " " + it.Name());
    return names;
  }

  SectionManager manager_;
};

// Ids count the sections received, not the host's indices: with index 1 withheld, T2 at host index
// 2 becomes record 2, and no gap is left for B1.
TEST_F(SectionHostTest, LoadNumbersTheSectionsTheHostGives) {
  ASSERT_EQ(manager_.InitializeFromVorn(
                Trel::Caeapi::CPtr<WithheldSection>(new WithheldSection(ReadView(), 1))),
            0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"1 T1", "2 T2"}));
  EXPECT_EQ(manager_.Get(2).TypeName(), "Tube");
  // A second load appends after the records held.
  ASSERT_EQ(manager_.InitializeFromVorn(ReadView()), 0);
  // The numbering continues from the records held: after ids 1 and 2, the three sections of the
  // full view become 3, 4 and 5, although T1 and T2 are then present twice.
  EXPECT_EQ(Names(), (std::vector<std::string>{"1 T1", "2 T2", "3 T1", "4 B1", "5 T2"}));
}

// A derived section's label replaces its host name and is built as fore:aft:percent. Between A and
// B at 0.5, "mid" becomes A:B:50; "end", with no aft section and 0.25, becomes A:0:25.
TEST_F(SectionHostTest, DerivedSectionsAreNamedAfterTheirNeighbours) {
  // Work() makes this FEM the one ReadView() reads, so the fixture's three sections stay out of
  // the load.
  auto fem = host_.Build().Fem("/w/tapered.fem").Work();
  auto fore = fem.Section("Tube", "A");
  auto aft = fem.Section("Tube", "B");
  fem.Section("Tube", "mid").Between(fore, aft, 0.5);
  fem.Section("Tube", "end").Between(fore, standin::EntityRef(), 0.25);
  ASSERT_EQ(manager_.InitializeFromVorn(ReadView()), 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"1 A", "2 B", "3 A:B:50", "4 A:0:25"}));
  EXPECT_FALSE(manager_.Get(2).IsDerived());
  EXPECT_TRUE(manager_.Get(3).IsDerived());
  EXPECT_TRUE(manager_.Get(4).IsDerived());
  // The host's sections are found again by sameness, not by handle.
  EXPECT_EQ(manager_.FindByHostSection(ReadView()->Section(1)), 2);
  // The way back from id to host section: the host counts from 0 and the ids from 1, so id 2 is
  // the section at host index 1.
  EXPECT_EQ(manager_.VornSectionOf(2)->Name(), std::string("B"));
}

// A read that the record's attributes cannot answer goes to the host's property table, is
// converted to model units and is then kept in the attributes. The second half withdraws the table
// to show which reads were kept.
TEST_F(SectionHostTest, TypedReadsConvertAndCache) {
  Brenn::UnitsConverter::Get().SetSystems(9, 0);  // host in mm, model in m
  ASSERT_EQ(manager_.InitializeFromVorn(ReadView()), 0);
  SectionIterator tube = manager_.Get(1);
  EXPECT_DOUBLE_EQ(tube.GetD("Outer Radius", kUnset), 0.012);
  // An unset host value yields the caller's fallback as given, without conversion. It is not
  // cached, so a later read with another fallback is not answered with this one.
  EXPECT_EQ(tube.GetD("Thickness", -1.0), -1.0);
  EXPECT_FALSE(tube.Attribs().Has("Thickness"));
  EXPECT_EQ(tube.GetI("Cells"), 3);
  EXPECT_TRUE(tube.GetB("Closed"));
  // Thickness is a double without a value, and GetB answers false for it. Cells, an integer that
  // has a value, makes the same getter fail in the next test.
  EXPECT_FALSE(tube.GetB("Thickness"));
  EXPECT_EQ(tube.GetS("Material Note"), "steel");
  EXPECT_EQ(tube.GetMS("Notes"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(tube.GetV("Direction"), (std::vector<double>{0, 0, 1}));
  // A boolean is cached as an integer record, 1 for true, which is the form GetB reads back.
  EXPECT_EQ(tube.Attribs().IntegerAt(tube.Attribs().IndexOf("Closed")), 1);

  // Everything cached is answered without the host.
  host_.Inject().Absent("ISection::PropertyTable");
  EXPECT_DOUBLE_EQ(tube.GetD("Outer Radius", kUnset), 0.012);
  EXPECT_EQ(tube.GetI("Cells"), 3);
  EXPECT_EQ(tube.GetS("Material Note"), "steel");
  EXPECT_TRUE(tube.PropExists("Cells"));
  // Notes was read above, but multi-strings are not cached. The question therefore falls to the
  // host's table, and with the table absent PropExists answers false where GetMS throws.
  EXPECT_FALSE(tube.PropExists("Notes"));
  ExpectException([&] { tube.GetMS("Notes"); }, "Null section property table", nullptr);
}

TEST_F(SectionHostTest, ReadsOfMissingOrMismatchedValuesFail) {
  ASSERT_EQ(manager_.InitializeFromVorn(ReadView()), 0);
  SectionIterator tube = manager_.Get(1);
  // A name the host does not know and a value of another type are told apart by the message, and
  // each exception carries the property's name. The texts differ in their capitals from getter to
  // getter and are expected exactly so.
  managers_test::ExpectFailures({
      {[&] { tube.GetI("Depth"); }, "Null section property", "Depth"},
      {[&] { tube.GetI("Material Note"); }, "section property is not integer", "Material Note"},
      {[&] { tube.GetB("Cells"); }, "section property is not boolean", "Cells"},
      {[&] { tube.GetD("Cells", 0); }, "section property is not double", "Cells"},
      {[&] { tube.GetS("Cells"); }, "section property is not string", "Cells"},
      {[&] { tube.GetMS("Cells"); }, "Section property is not multi string", "Cells"},
      {[&] { tube.GetV("Cells"); }, "Section property is not vector", "Cells"},
  });
  // None of the failed reads left an attribute behind. With the cache still empty, the two
  // existence checks below are answered by the host's table.
  EXPECT_EQ(tube.Attribs().Size(), 0);
  EXPECT_TRUE(tube.PropExists("Notes"));
  EXPECT_FALSE(tube.PropExists("Depth"));
}

// One record carries a value for each outcome of a send: converted, marked unset, written as it
// is, or counted as lost. The second record has no values and is created all the same.
TEST_F(SectionHostTest, SendCreatesEverySectionWithItsKnownValues) {
  // The template supplies the properties of a created Tube. Thickness starts at 2.0 so that the
  // unset mark written by the send can be told from a value left untouched.
  host_.Build()
      .Template("section", "Tube")
      .Double("Outer Radius", 1.0, dims::Length())
      .Double("Thickness", 2.0, dims::Length())
      .Int("Cells", 1)
      .Text("Grade", "")
      .Text("Finish", "");
  Brenn::UnitsConverter::Get().SetSystems(0, 9);  // model in m, host in mm
  Attributes values;
  values.SetD("Outer Radius", 0.02);
  values.SetD("Thickness", kUnset);
  values.SetI("Cells", 8);
  values.SetS("Cells Note", "unknown to the host");
  values.SetS("Grade", "S355");  // a property that takes no value from the send
  values.SetD("Finish", kUnset);  // unset: nothing to lose
  manager_.Add("Tube", 7, "Imported", values);
  manager_.Add("Tube", 8, "Second", Attributes());
  // The fixture's own sections are already in this FEM, so the result is checked against this
  // count plus the two records.
  const auto before = host_.Query().Sections(host_.Query().WorkFem()->key).size();
  ASSERT_EQ(manager_.SendToVorn(WriteView()), 0);

  const auto* created = host_.Query().Section("Imported");
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(host_.Query().Sections(host_.Query().WorkFem()->key).size(), before + 2);
  // Created() counts what was made through the host's interface, so the three sections set up by
  // the builder are not among these two.
  EXPECT_EQ(host_.Query().Created("Section").size(), 2u);
  // The model's 0.02 m becomes 20 mm on the way to the host.
  EXPECT_DOUBLE_EQ(host_.Query().Prop(created->key, "Outer Radius")->number, 20.0);
  // The unset thickness is the host's mark, not the number its template gave,
  // as every other kind of object sends it.
  EXPECT_DOUBLE_EQ(host_.Query().Prop(created->key, "Thickness")->number, kUnset);
  EXPECT_EQ(host_.Query().Prop(created->key, "Cells")->integer, 8);
  // The value the host has no property for, and the one its property takes in no
  // form the send writes, are counted, not dropped in silence.
  EXPECT_EQ(host_.Query().Prop(created->key, "Grade")->Text(), "");
  // The two are "Cells Note", which has no property on the host, and "Grade". "Finish" cannot be
  // written either, but it holds the unset number and so is not counted.
  EXPECT_EQ(manager_.ValuesLost(), 2);
  // A successful send stores the created section in its record, and that link makes the lookups
  // work in both directions.
  EXPECT_EQ(manager_.FindByHostSection(manager_.Get(8).HostSection()), 8);
  EXPECT_EQ(manager_.VornSectionOf(7)->Name(), std::string("Imported"));
}

TEST_F(SectionHostTest, TheAgentTurnsSectionIdsIntoTheSentSections) {
  manager_.Add("Box", 7, "Sent", Attributes());
  // The sections must be sent before the agent runs: the agent turns id 7 into the host section
  // that this send stores in the record.
  ASSERT_EQ(manager_.SendToVorn(WriteView()), 0);
  // The property starts with an empty reference, so a reference found in it afterwards was put
  // there by the agent.
  auto dialog = host_.Build().Dialog("Beam").Section("Beam Section", standin::EntityRef());
  BrennVorn::AttVornAgent agent;
  agent.SetSectionManager(&manager_);
  BrennVorn::SectionRefValue ref;
  ref.SetForeSectionId(7);
  Attributes values;
  values.SetSectionRef("Beam Section", ref);
  // The table is the host's; the handle only lends it.
  agent.SendToVorn(values, Trel::Caeapi::Ptr<Trel::Caeapi::IPropertyTable>(
                               host_.Table(dialog.Key()), [](Trel::Caeapi::IPropertyTable*) {}));
  const auto* property = host_.Query().Prop(dialog.Key(), "Beam Section");
  ASSERT_FALSE(property->refs.empty());
  EXPECT_EQ(property->refs[0].key, host_.Query().Section("Sent")->key);
}

// A send works through the records in order and returns -1 at the first that fails. Records sent
// before that keep their host sections; the failing one gets none.
TEST_F(SectionHostTest, SendStopsAtTheFirstRefusal) {
  manager_.Add("Tube", 1, "first", Attributes());
  manager_.Add("Tube", 2, "second", Attributes());
  host_.Inject().Refuse("ISectionManager::CreateSection").Nth(2);
  EXPECT_EQ(manager_.SendToVorn(WriteView()), -1);
  EXPECT_TRUE(manager_.Get(1).HostSection());
  EXPECT_FALSE(manager_.Get(2).HostSection());

  // A missing property table for writing is a refusal too: the record is left without a host
  // section, just as when CreateSection itself refuses.
  SectionManager noTable;
  noTable.Add("Tube", 1, "third", Attributes());
  host_.Inject().Absent("ISection::PropertyTableForWrite");
  EXPECT_EQ(noTable.SendToVorn(WriteView()), -1);
  EXPECT_FALSE(noTable.Get(1).HostSection());
}

TEST_F(SectionHostTest, SendWithoutRecordsTouchesNothing) {
  // The view is fetched before the events are counted, so whatever fetching it records stays out
  // of the comparison.
  const auto view = WriteView();
  const size_t events = host_.Recorder().Events().size();
  EXPECT_EQ(manager_.SendToVorn(view), 0);
  EXPECT_EQ(host_.Recorder().Events().size(), events);
}

// Sections travel from one host through the manager into another. The load brings no property
// values with it, so the loop below reads those that differ from the target's templates.
TEST(SectionRoundTripTest, LoadThenSendReproducesTheSections) {
  standin::Host source;
  auto fem = source.Build().Fem("/w/source.fem");
  auto t1 = fem.Section("Tube", "T1");
  TubeProperties(t1, 12.0, 3);
  auto t2 = fem.Section("Tube", "T2");
  TubeProperties(t2, 7.5, 5);
  fem.Section("Box", "B1").Double("Width", 4.0, dims::Length()).Int("Cells", 2);

  standin::Host target;
  target.Build().Fem("/w/target.fem");
  auto tube = target.Build().Template("section", "Tube");
  // Radius and cell count are zero here, so matching values can come only from the send. The
  // remaining tube properties equal the source's already and need not be read.
  TubeProperties(tube, 0.0, 0);
  target.Build().Template("section", "Box").Double("Width", 0.0, dims::Length()).Int("Cells", 0);

  SectionManager manager;
  ASSERT_EQ(manager.InitializeFromVorn(source.Master()->WorkFem()->SectionManager()), 0);
  for (SectionIterator it(&manager); !it.Done(); ++it) {
    it.GetI("Cells");
    // The name must fit the type: asking a tube for Width would throw, because the host has no
    // such property there.
    it.GetD(it.TypeName() == "Box" ? "Width" : "Outer Radius", kUnset);
  }
  // This has to follow the reads, since a send writes what the records hold in their attributes.
  // Without them the tubes would keep the template's zeros.
  ASSERT_EQ(manager.SendToVorn(target.Master()->WorkFemForWrite()->SectionManagerForWrite()), 0);

  managers_test::ExpectCopied(
      source, target,
      [](standin::Host& host) { return host.Query().SectionsText(host.Query().WorkFem()->key); },
      "Section", 3);
}

}  // namespace
