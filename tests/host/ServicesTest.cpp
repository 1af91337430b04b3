#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "Trel/Caeapi/Caeapi.h"
#include "host/HostFixture.h"

using Trel::Caeapi::Ptr;
using ServicesTest = HostTest;

TEST_F(ServicesTest, TranslateAnswersIdentityOrTranslationInAFreshBuffer) {
  host_.Inject().Translate("Warning", "Warnung");
  Ptr<Trel::Caeapi::IServices> services = Master()->Services();

  const char* first = services->Translate("Warning");
  EXPECT_STREQ(first, "Warnung");
  // The text is copied because the pointer is only good until a later Translate call. The last
  // check reads the copy, never the old buffer.
  const std::string kept = first;
  // The caller's own previous result may come back in.
  EXPECT_STREQ(services->Translate(first), "Warnung");
  const char* other = services->Translate("Error");
  EXPECT_STREQ(other, "Error");
  EXPECT_EQ(kept, "Warnung");
}

#if defined(__SANITIZE_ADDRESS__)
// Built only with AddressSanitizer, whose report ends the child process and is the text the death
// test looks for. The read goes into a volatile so that the compiler can't drop it as unused.
TEST_F(ServicesTest, TranslateFreesThePreviousResult) {
  Ptr<Trel::Caeapi::IServices> services = Master()->Services();
  EXPECT_DEATH(
      {
        const char* first = services->Translate("one");
        services->Translate("two");
        volatile char c = first[0];
        (void)c;
      },
      "heap-use-after-free");
}
#endif

TEST_F(ServicesTest, EnvironmentCustomerDefaultsUnitsAndVersionFollowInjection) {
  // GONE is set here and removed again by the injector below, so the test shows that the later
  // Unset wins. It then answers null just like NEVER_SET, which was never given a value.
  host_.Build().Services().Env("ZOPH_BASE_DIR", "/opt/vorn").Env("GONE", "x").Version("Vorn 1");
  host_.Inject()
      .Unset("GONE")
      .EnglishUnits(true)
      .CustomerDefault("CAE_DefaultLBCImport", false)
      .CustomerDefault("Dropped", true)
      .NoCustomerDefault("Dropped");
  Ptr<Trel::Caeapi::IServices> services = Master()->Services();

  EXPECT_STREQ(services->GetEnv("ZOPH_BASE_DIR"), "/opt/vorn");
  EXPECT_EQ(services->GetEnv("GONE"), nullptr);
  EXPECT_EQ(services->GetEnv("NEVER_SET"), nullptr);
  EXPECT_TRUE(services->IsEnglishUnits());
  EXPECT_STREQ(services->VersionText(), "Vorn 1");

  // Starts as the opposite of the injected default, so a call that returned 1 without writing the
  // value would fail the next check.
  bool value = true;
  EXPECT_EQ(services->GetCustomerDefault("CAE_DefaultLBCImport", value), 1);
  EXPECT_FALSE(value);
  value = true;
  EXPECT_NE(services->GetCustomerDefault("Dropped", value), 1);
  EXPECT_TRUE(value) << "an absent default leaves the caller's value alone";
}

TEST_F(ServicesTest, TranslationsFileAcceptsCrLfAndRejectsALineWithoutTab) {
  host_.Inject().Translations(BRENN_TEST_DATA "/host/translations.txt");
  Ptr<Trel::Caeapi::IServices> services = Master()->Services();
  EXPECT_STREQ(services->Translate("Warning"), "Warnung");
  EXPECT_STREQ(services->Translate("File %s not found"), "Datei %s nicht gefunden");

  const std::string bad = testing::TempDir() + "/host_bad_translations.txt";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the file is read. Its first line is valid and the second has no tab, hence the ":2:" in the
  // expected message.
  std::ofstream(bad) << "Warning\tWarnung\nno tab here\n";
  try {
    host_.Inject().Translations(bad);
    FAIL() << "expected an error";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()),
              bad + ":2: expected \"text<TAB>translation\", found a line without a tab");
  }
  EXPECT_THROW(host_.Inject().Translations(bad + ".missing"), std::runtime_error);
  std::remove(bad.c_str());
}

TEST_F(ServicesTest, ServicesEventsAreRecordedInOrder) {
  // Only the Progress step is answered with 0 after this; BeginProgress still answers 1.
  host_.Inject().ProgressRefused();
  Ptr<Trel::Caeapi::IServices> services = Master()->Services();
  services->LogLine("part one, ");
  services->SetStatus("busy");
  services->LogLine("part two\n");
  services->BeginListing();
  services->ListingLine("line 1\nstill line 1");
  services->EndListing();
  services->ShowMessageBox("Title", "Body");
  EXPECT_EQ(services->BeginProgress(), 1);
  EXPECT_EQ(services->Progress("step", 0, 10, 3), 0);
  services->EndProgress();

  standin::Recorder& recorder = host_.Recorder();
  // The pieces are joined as they came, with no line break added and with the status event between
  // them left out. A listing line with a line break inside stays one entry.
  EXPECT_EQ(recorder.LogText(), "part one, part two\n");
  EXPECT_EQ(recorder.Listing(), std::vector<std::string>{"line 1\nstill line 1"});
  ASSERT_EQ(recorder.Messages().size(), 1u);
  EXPECT_EQ(recorder.Messages()[0].title, "Title");
  EXPECT_EQ(recorder.Messages()[0].text, "Body");

  std::vector<standin::Channel> channels;
  for (const standin::Event& event : recorder.Events()) channels.push_back(event.channel);
  using C = standin::Channel;
  // Beginning, stepping and ending progress all go to the Progress channel, so the last three
  // entries are one call each.
  EXPECT_EQ(channels,
            (std::vector<C>{C::Log, C::Status, C::Log, C::ListingBegin, C::Listing, C::ListingEnd,
                            C::Message, C::Progress, C::Progress, C::Progress}));
  // Index 0 is BeginProgress and index 1 the step, which keeps the numbers passed in as well as
  // the answer given.
  const standin::Event step = recorder.Of(C::Progress)[1];
  EXPECT_EQ(step.text, "step");
  EXPECT_EQ(step.max, 10);
  EXPECT_EQ(step.current, 3);
  EXPECT_EQ(step.answer, 0);
}

// Creations, writes, writes that miss and effects, which a large model
// records once per object and value, read back as they were recorded, among
// the other events and in their order.
TEST(RecorderTest, CreationsAndWritesReadBackWhole) {
  using C = standin::Channel;
  const auto created = [](const char* family, const char* type, const char* name, int key) {
    standin::Event event;
    event.channel = C::Created;
    event.operation = "IMeshManager::CreateMeshCollector";
    event.family = family;
    event.typeKeyword = type;
    event.name = name;
    event.key = key;
    return event;
  };
  standin::Event write;
  write.channel = C::Write;
  write.key = 3;
  write.property = "thickness";
  write.value = "2";
  // The events noted, missedNamed and effectValued each carry one field more than the plain event
  // of their channel. They would come back cut short if the recorder kept only the usual fields.
  standin::Event noted = created("csys", "", "", 9);
  noted.text = "a creation with more to say";
  standin::Event missed;
  missed.channel = C::SkippedWrite;
  missed.key = 4;
  missed.property = "Emissivity";
  missed.typeKeyword = "Thin Shell";
  standin::Event missedNamed = missed;
  missedNamed.name = "a miss with a name";
  standin::Event effect;
  effect.channel = C::Effect;
  effect.operation = "IMaterial::SetLabel";
  effect.key = 6;
  effect.text = "12";
  standin::Event effectValued = effect;
  effectValued.value = "an effect with a value";
  // Plain and fuller events alternate, and missed and effect are each recorded twice, so equal
  // events must stay separate entries. The eleven split into four creations, one write, three
  // missed writes and three effects.
  const std::vector<standin::Event> recorded = {
      created("mesh-collector", "Shell", "Shell_1", 3), write,
      created("mesh-collector", "Shell", "Shell_2", 5), noted,
      missed, effect, missedNamed, effectValued, effect, missed,
      created("element-collector", "Quad4", "rc0", 6)};
  standin::Recorder recorder;
  for (const standin::Event& event : recorded) recorder.Record(event);

  const auto fields = [](const standin::Event& e) {
    return std::make_tuple(e.channel, e.operation, e.family, e.typeKeyword, e.name, e.key,
                           e.property, e.value, e.text, e.title);
  };
  // Stops the test on a wrong count, since the loop indexes the recorder's events by the positions
  // of the expected ones.
  ASSERT_EQ(recorder.Events().size(), recorded.size());
  for (std::size_t i = 0; i < recorded.size(); ++i)
    EXPECT_EQ(fields(recorder.Events()[i]), fields(recorded[i])) << i;
  const std::vector<standin::Event> shells = recorder.Created("mesh-collector");
  ASSERT_EQ(shells.size(), 2u);
  EXPECT_EQ(shells[1].name, "Shell_2");
  EXPECT_EQ(recorder.Created("csys").at(0).text, "a creation with more to say");
  EXPECT_EQ(recorder.Of(C::Created).size(), 4u);
  EXPECT_EQ(recorder.Of(C::SkippedWrite).size(), 3u);
  EXPECT_EQ(recorder.Of(C::Effect).size(), 3u);
}

TEST_F(ServicesTest, CommandAttributesAndProductData) {
  host_.Inject()
      .Attr("exportFileType", "Mapping Constraint File")
      .Attr("solutionCount", 2)
      .Attr("allSolutions", true)
      .ManagedFile("db:plate", "/w/plate.fem")
      .RelatedFile("db:plate", ".map", "/w/plate.map");
  Ptr<Trel::Caeapi::ICommandAttributes> attributes = Master()->CommandAttributes();

  EXPECT_STREQ(attributes->GetText("exportFileType"), "Mapping Constraint File");
  EXPECT_EQ(attributes->GetInt("solutionCount"), 2);
  EXPECT_TRUE(attributes->GetBool("allSolutions"));
  EXPECT_EQ(attributes->Kind("exportFileType"), 1);
  EXPECT_EQ(attributes->Kind("solutionCount"), 2);
  EXPECT_EQ(attributes->Kind("allSolutions"), 3);
  // An absent attribute reads as null, 0 or false, so only Kind can tell it from one that really
  // holds 0 or false.
  EXPECT_EQ(attributes->Kind("logfile"), Trel::Caeapi::kNoAttribute);
  EXPECT_EQ(attributes->GetText("logfile"), nullptr);
  EXPECT_EQ(attributes->GetInt("logfile"), 0);
  EXPECT_FALSE(attributes->GetBool("logfile"));

  // Creating replaces whatever kind was there.
  attributes->SetText("logfile", "/w/jexexport.log");
  // solutionCount was an integer, kind 2, and becomes a text, kind 1. The check fetches a new
  // view, so the change must have reached the host and not just this view.
  attributes->SetText("solutionCount", "two");
  EXPECT_EQ(host_.Query().Attribute("logfile")->text, "/w/jexexport.log");
  EXPECT_EQ(Master()->CommandAttributes()->Kind("solutionCount"), 1);

  Ptr<Trel::Caeapi::IDravin> dravin = Master()->Dravin();
  EXPECT_TRUE(dravin->IsManaged("db:plate"));
  // A file is managed under its database name; the local path it maps to does not count.
  EXPECT_FALSE(dravin->IsManaged("/w/plate.fem"));
  EXPECT_STREQ(dravin->GetLocalFile("db:plate", nullptr), "/w/plate.fem");
  EXPECT_STREQ(dravin->GetRelatedFile("db:plate", ".map", nullptr), "/w/plate.map");
  EXPECT_EQ(dravin->GetRelatedFile("db:plate", ".xml", nullptr), nullptr);
  EXPECT_EQ(dravin->GetLocalFile("db:other", nullptr), nullptr);
}

TEST_F(ServicesTest, UnimplementedAndInvalidCallsAreMisuse) {
  auto& build = host_.Build();
  // WorkSim() is dereferenced at once below, so a sim has to exist first.
  build.Sim("/w/a.sim", build.Fem("/w/a.fem"));
  EXPECT_EQ(Master()->WorkSim()->CreateLbc(nullptr, "Heat Load", 0), nullptr);
  Ptr<Trel::Caeapi::IServices> services = Master()->Services();
  EXPECT_EQ(services->GetEnv(nullptr), nullptr);
  int result = 0;
  EXPECT_EQ(services->StartCommand("/bin/true", &result, 0, 7), 0);

  const std::vector<standin::Event> misuses = host_.Recorder().Of(standin::Channel::Misuse);
  ASSERT_EQ(misuses.size(), 3u);
  EXPECT_EQ(misuses[0].operation, "ISim::CreateLbc");
  EXPECT_EQ(misuses[0].reason, "null text");
  EXPECT_EQ(misuses[1].operation, "IServices::GetEnv");
  EXPECT_EQ(misuses[1].reason, "null text");
  EXPECT_EQ(misuses[2].operation, "IServices::StartCommand");
  // Throws as long as a misuse is on record. The Clear that follows removes the three expected
  // ones, so that a later check of this recorder does not trip over them.
  EXPECT_THROW(host_.Recorder().ExpectNoMisuse(), std::logic_error);
  host_.Recorder().Clear();
}

TEST_F(ServicesTest, HostObjectsOutliveTheFacade) {
  Ptr<Trel::Caeapi::IServices> services;
  {
    standin::Host host;
    host.Inject().Env("KEPT", "yes");
    // The pointer is kept while its Host goes out of scope, so the view must itself keep alive the
    // data it answers from.
    services = host.Master()->Services();
  }
  EXPECT_STREQ(services->GetEnv("KEPT"), "yes");
  EXPECT_NE(Master()->Services(), Master()->Services()) << "a new view on every call";
}
