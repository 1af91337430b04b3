/*
 * Checks how messages are translated and formatted, and the process-wide list that collects
 * message texts. FormatHostMessage asks the installed host for a translation and uses it as the
 * format only if SameConversions finds that it takes the same arguments; otherwise the English
 * text is the format. The host wrapper is process-wide, so the fixture releases it around each
 * test.
 */
#include <gmock/gmock.h>

#include <string>

#include "foundation/services/HostServices.h"
#include "foundation/services/MessageList.h"
#include "foundation/services/PrintfFormat.h"
#include "host/HostFixture.h"

namespace {

using ::testing::ElementsAre;

class FormatHostMessageTest : public HostTest {
 protected:
  void SetUp() override { HostServices::Release(); }
  void TearDown() override {
    HostServices::Release();
    HostTest::TearDown();
  }
};

TEST_F(FormatHostMessageTest, WithoutHostFormatsTheEnglishText) {
  EXPECT_EQ(FormatHostMessage("Error opening file %s\n", "a.txt"), "Error opening file a.txt\n");
}

// An empty translation, extra conversions or a changed order all fall back to English. With "%d
// Fehler in %s" the arguments would be read with the wrong types.
TEST_F(FormatHostMessageTest, UsesATranslationOnlyWhenItsConversionsMatch) {
  struct Case {
    const char* translation;
    std::string expected;
  };
  const Case cases[] = {
      {"Datei %s: %5d Fehler", "Datei a.txt:     3 Fehler"},
      {"", "File a.txt: 3 errors"},
      {"%s%s%n", "File a.txt: 3 errors"},
      {"%d Fehler in %s", "File a.txt: 3 errors"},
  };
  for (const Case& c : cases) {
    host_.Inject().Translate("File %s: %d errors", c.translation);
    HostServices::Set(Master()->Services());
    EXPECT_EQ(FormatHostMessage("File %s: %d errors", "a.txt", 3), c.expected) << c.translation;
  }
}

// Unlike the message box text, the result has no length limit.
TEST_F(FormatHostMessageTest, LongMessagesAreNotCut) {
  const std::string path(5000, 'p');
  const std::string text = FormatHostMessage("Cannot open %s.", path.c_str());
  EXPECT_EQ(text, "Cannot open " + path + ".");
}

// Types are compared in order, not spelling: "%x" matches "%d" but "%ld" does not. A "*" counts as
// an argument of its own, and "%n", "%1$s", an unknown letter or a lone "%" is refused. Widths are
// held to the larger of 64 and the English one, so 100 passes against "%-100s" while 65 fails
// against "%s".
TEST(SameConversionsTest, ComparesTheArgumentsTheConversionsTake) {
  struct Case {
    const char* format;
    const char* translation;
    bool same;
  };
  const Case cases[] = {
      {"%s", "%s", true},
      {"%d items", "%5d Teile", true},
      {"%.3f %-8s", "%f %s", true},
      {"%f", "%lf", true},
      {"%x %u", "%d %i", true},
      {"%.*f", "%.*f", true},
      {"100%% %s", "%s zu 100%%", true},
      {"no conversion", "keine", true},
      {"%s %d", "%d %s", false},
      {"%s", "%s%s%n", false},
      {"%s", "%1$s", false},
      {"%d", "%ld", false},
      {"%d", "%s", false},
      {"%*d", "%d", false},
      {"%s", "%s%", false},
      {"%s", "%y", false},
      {"%n", "%n", false},
      // Field sizes: up to 64 or the English one, never a width that fills gigabytes.
      {"%s", "%64s", true},
      {"%-100s", "%100s", true},
      {"%s", "%65s", false},
      {"%s", "%2100000000s", false},
      {"%.3f", "%.99999999999999999999f", false},
      {"%d %s", "%d %.2100000000s", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Brenn::SameConversions(c.format, c.translation), c.same)
        << c.format << " / " << c.translation;
}

TEST(MessageListTest, IsOneOrderedProcessWideList) {
  MessageList& list = MessageList::Get();
  EXPECT_EQ(&list, &MessageList::Get());
  // The list is shared by the whole process and may hold texts from elsewhere. Clearing an empty
  // list is allowed.
  list.Clear();
  list.Clear();
  EXPECT_TRUE(list.Empty());
  list.Add("WARNING");
  // An empty text is kept as an entry of its own.
  list.Add("");
  list.Add("skipped");
  EXPECT_THAT(MessageList::Get().Texts(), ElementsAre("WARNING", "", "skipped"));
  list.Clear();
  EXPECT_TRUE(list.Empty());
}

}  // namespace
