#include <gmock/gmock.h>

#include <boost/weak_ptr.hpp>
#include <cstdio>
#include <fstream>
#include <string>

#include "foundation/services/HostServices.h"
#include "host/HostFixture.h"

namespace {

using standin::Channel;
using ::testing::ElementsAre;

// The wrappers are process-wide: every test starts and ends without them.
class HostServicesTest : public HostTest {
 protected:
  void SetUp() override {
    HostServices::Release();
    BrennVorn::Dravin::Release();
  }
  // The wrappers let go of their host objects before the base fixture takes its own state down.
  void TearDown() override {
    HostServices::Release();
    BrennVorn::Dravin::Release();
    HostTest::TearDown();
  }

  // Installs the fixture's host again on each call, which replaces what was set before, so a test
  // may call it repeatedly.
  HostServices& Installed() {
    HostServices::Set(Master()->Services());
    return HostServices::Get();
  }

  // Binary mode keeps "\r\n" byte for byte. The temporary stream closes at the end of its
  // statement, so the file is complete when the path is returned.
  std::string TempFile(const std::string& name, const std::string& contents) {
    const std::string path = testing::TempDir() + name;
    std::ofstream(path, std::ios::binary) << contents;
    return path;
  }
};

// Text comes back untranslated, queries answer empty, false or 0, and output arguments keep what
// the caller put in: handle stays 7 and value stays true. Callers can therefore preset a default
// and ignore the answer.
TEST_F(HostServicesTest, WithoutHostEveryOperationFallsBack) {
  HostServices& services = HostServices::Get();
  EXPECT_EQ(services.Translate("Warning"), "Warning");
  EXPECT_EQ(services.GetVersionText(), "");
  EXPECT_FALSE(services.GetEnv("PATH").has_value());
  EXPECT_FALSE(services.IsEnglishUnits());
  EXPECT_EQ(services.BeginProgress(), 0);
  EXPECT_EQ(services.Progress("Writing Nodes", 0, 10, 5), 0);
  int handle = 7;
  EXPECT_EQ(services.StartCommand("/bin/true", handle, 0), 0);
  EXPECT_EQ(handle, 7);
  EXPECT_FALSE(services.IsRunning(1));
  bool value = true;
  EXPECT_EQ(services.GetCustomerDefault("CAE_DefaultLBCImport", value), 0);
  EXPECT_TRUE(value);
  services.SetStatus("status");
  services.ListingLine("line");
  services.LogLine("log");
  services.ShowMessage("Title", "%s", "text");
  services.AddCommandArgument("-if");
  services.EndProgress();

  // A host installed afterwards saw none of it.
  Installed();
  // Calls made without a host are dropped, not queued for the next one.
  EXPECT_TRUE(host_.Recorder().Events().empty());
}

// A text the host has no translation for comes back as it was given. GetCustomerDefault answers 1
// when the host knows the name and otherwise leaves the caller's value alone.
TEST_F(HostServicesTest, ForwardsToTheHost) {
  host_.Inject()
      .Translate("Warning", "Warnung")
      .EnglishUnits(true)
      .Env("ZOPH_BASE_DIR", "/opt/vorn")
      .CustomerDefault("CAE_DefaultLBCImport", false)
      .Version("Vorn 75007 test");
  HostServices& services = Installed();

  EXPECT_EQ(services.Translate("Warning"), "Warnung");
  EXPECT_EQ(services.TranslateText("Warning"), "Warnung");
  EXPECT_EQ(services.Translate("Other"), "Other");
  EXPECT_TRUE(services.IsEnglishUnits());
  EXPECT_EQ(services.GetEnv("ZOPH_BASE_DIR"), std::optional<std::string>("/opt/vorn"));
  EXPECT_FALSE(services.GetEnv("ZOPH_JEX_DIR").has_value());
  EXPECT_EQ(services.GetVersionText(), "Vorn 75007 test");

  bool value = true;
  EXPECT_EQ(services.GetCustomerDefault("CAE_DefaultLBCImport", value), 1);
  EXPECT_FALSE(value);
  // Set back to true, since the call above turned it false and an untouched value could not be
  // told from a written one.
  value = true;
  EXPECT_EQ(services.GetCustomerDefault("Unknown", value), 0);
  EXPECT_TRUE(value);

  services.SetStatus("Writing");
  services.ListingLine("listed");
  services.LogLine("logged\n");
  // The percent sign in the file name must survive, so the finished text may not pass through a
  // format a second time.
  services.ShowMessage("Vorn Thermal/Flow", "%d errors in %s", 2, "plate 100%.sim");
  const auto& events = host_.Recorder().Events();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].channel, Channel::Status);
  EXPECT_EQ(events[0].text, "Writing");
  EXPECT_EQ(events[1].channel, Channel::Listing);
  EXPECT_EQ(events[1].text, "listed");
  EXPECT_EQ(host_.Recorder().LogText(), "logged\n");
  EXPECT_EQ(events[3].title, "Vorn Thermal/Flow");
  EXPECT_EQ(events[3].text, "2 errors in plate 100%.sim");
}

// The formatted text would be 2001 characters long, so the cut removes the closing "!" along with
// the surplus.
TEST_F(HostServicesTest, MessageBoxTextIsCutTo1023Characters) {
  Installed().ShowMessage("Title", "%s!", std::string(2000, 'x').c_str());
  const auto messages = host_.Recorder().Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, std::string(1023, 'x'));
}

// Both ends of the scale 0 to 10 count as inside. The values 11 and -1 are answered with 0 by the
// wrapper itself and leave no Step event.
TEST_F(HostServicesTest, ProgressReachesTheHostOnlyWithinTheScale) {
  HostServices& services = Installed();
  EXPECT_EQ(services.BeginProgress(), 1);
  struct Case {
    int current;
    int answer;
  };
  for (const Case& c : {Case{11, 0}, Case{-1, 0}, Case{10, 1}, Case{0, 1}})
    EXPECT_EQ(services.Progress("Writing Nodes", 0, 10, c.current), c.answer) << c.current;
  services.EndProgress();

  // Begin and end are recorded on the same channel, so only the steps are picked out. The order
  // 10, 0 shows that progress may also go backwards.
  std::vector<int> reached;
  for (const auto& event : host_.Recorder().Of(Channel::Progress))
    if (event.phase == standin::ProgressPhase::Step) reached.push_back(event.current);
  EXPECT_THAT(reached, ElementsAre(10, 0));

  // From here the value 5 is within the scale, so the 0 comes from the host's refusal and not from
  // the range check.
  host_.Inject().ProgressRefused();
  EXPECT_EQ(services.Progress("Writing Nodes", 0, 10, 5), 0);
  host_.Inject().Refuse("IServices::BeginProgress");
  EXPECT_EQ(services.BeginProgress(), 0);
}

// False means success here. The listing starts with a separate "\n" entry; line ends are stripped,
// while the leading tab and the percent sign stay.
TEST_F(HostServicesTest, ListFileListsEachLineAfterABreak) {
  const std::string path = TempFile("three_lines.txt", "first\r\nsecond 100%\r\n\tthird");
  EXPECT_FALSE(Installed().ListFile(path));
  EXPECT_THAT(host_.Recorder().Listing(), ElementsAre("\n", "first", "second 100%", "\tthird"));
  std::remove(path.c_str());
}

// True means failure. The path itself contains "%s", which must appear literally: it is an
// argument of the message and never part of the format.
TEST_F(HostServicesTest, ListFileReportsAFileThatCannotBeOpened) {
  const std::string missing = testing::TempDir() + "no such dir/missing %s.txt";
  struct Case {
    const char* translation;
    std::string listed;
  };
  const Case cases[] = {
      {"Datei %s nicht lesbar", "Datei " + missing + " nicht lesbar"},
      // A translation with other conversions is never used as a format.
      {"%s%s%n", "Error opening file " + missing},
  };
  for (const Case& c : cases) {
    // The recorder keeps its listing across cases, so without this the second case would see two
    // lines.
    host_.Recorder().Clear();
    host_.Inject().Translate("Error opening file %s", c.translation);
    EXPECT_TRUE(Installed().ListFile(missing));
    EXPECT_THAT(host_.Recorder().Listing(), ElementsAre(c.listed)) << c.translation;
  }
}

// "Error opening file " takes 19 characters, which leaves room for the first 980 of the path.
TEST_F(HostServicesTest, ListFileCutsTheErrorLineTo999Characters) {
  const std::string missing = "/" + std::string(1200, 'd') + "/missing.txt";
  EXPECT_TRUE(Installed().ListFile(missing));
  const auto listing = host_.Recorder().Listing();
  ASSERT_EQ(listing.size(), 1u);
  EXPECT_EQ(listing[0], ("Error opening file " + missing).substr(0, 999));
}

// Works without an installed host. Empty files and directories count as existing.
TEST_F(HostServicesTest, FileExists) {
  const std::string path = TempFile("exists.txt", "");
  EXPECT_TRUE(HostServices::Get().FileExists(path));
  EXPECT_TRUE(HostServices::Get().FileExists(testing::TempDir()));
  std::remove(path.c_str());
  EXPECT_FALSE(HostServices::Get().FileExists(path));
}

TEST_F(HostServicesTest, ReleaseDropsTheHostObject) {
  Trel::Caeapi::Ptr<Trel::Caeapi::IServices> services = Master()->Services();
  boost::weak_ptr<Trel::Caeapi::IServices> watch = services;
  HostServices::Set(services);
  // Gives up the test's own share. From here the object lives only as long as the wrapper holds
  // it, which the two checks on watch rely on.
  services.reset();
  EXPECT_FALSE(watch.expired());

  HostServices::Release();
  EXPECT_TRUE(watch.expired());
  // The host could translate now, but the released wrapper no longer asks it.
  host_.Inject().Translate("Warning", "Warnung");
  EXPECT_EQ(HostServices::Get().Translate("Warning"), "Warning");
}

// Set needs no Release in between; the later host wins.
TEST_F(HostServicesTest, SetReplacesTheHostObject) {
  standin::Host other;
  other.Inject().Version("other host");
  HostServices::Set(Master()->Services());
  HostServices::Set(other.Master()->Services());
  EXPECT_EQ(HostServices::Get().GetVersionText(), "other host");
}

// Holds both before any Create and after a Create with a null interface.
TEST_F(HostServicesTest, DravinWithoutInterfaceAnswersNothing) {
  BrennVorn::Dravin& dravin = BrennVorn::Dravin::Get();
  EXPECT_FALSE(dravin.IsManaged("db:plate"));
  EXPECT_EQ(dravin.GetLocalFile("db:plate"), "");
  EXPECT_EQ(dravin.GetRelatedFile("db:plate", ".map"), "");
  EXPECT_FALSE(BrennVorn::Dravin::Create(nullptr).IsManaged("db:plate"));
}

// Create returns the same process-wide object as Get, so references taken earlier see the new
// interface. Unknown files answer false or an empty path.
TEST_F(HostServicesTest, DravinForwardsToTheHost) {
  host_.Inject()
      .ManagedFile("db:plate", "/w/plate.tfm")
      .RelatedFile("db:plate", ".map", "/w/plate.map");
  BrennVorn::Dravin& dravin = BrennVorn::Dravin::Create(Master()->Dravin());
  EXPECT_EQ(&dravin, &BrennVorn::Dravin::Get());
  EXPECT_TRUE(dravin.IsManaged("db:plate"));
  EXPECT_FALSE(dravin.IsManaged("db:other"));
  EXPECT_EQ(dravin.GetLocalFile("db:plate"), "/w/plate.tfm");
  EXPECT_EQ(dravin.GetRelatedFile("db:plate", ".map"), "/w/plate.map");
  EXPECT_EQ(dravin.GetRelatedFile("db:plate", ".xml"), "");
}

// The old interface must go as soon as the second Create replaces it, not at Release. The first
// watch check, made after the local pointer is reset, proves that the wrapper was holding it.
TEST_F(HostServicesTest, SecondDravinCreateReleasesTheFirstInterface) {
  Trel::Caeapi::Ptr<Trel::Caeapi::IDravin> first = Master()->Dravin();
  boost::weak_ptr<Trel::Caeapi::IDravin> watch = first;
  BrennVorn::Dravin::Create(first);
  first.reset();
  EXPECT_FALSE(watch.expired());

  standin::Host other;
  other.Inject().ManagedFile("db:other", "/w/other.fem");
  BrennVorn::Dravin::Create(other.Master()->Dravin());
  EXPECT_TRUE(watch.expired());
  EXPECT_TRUE(BrennVorn::Dravin::Get().IsManaged("db:other"));
}

}  // namespace
