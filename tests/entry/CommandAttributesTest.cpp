// Reads and writes of the command attribute list.
#include "entry/drivers/CommandAttributes.h"
#include "tests/entry/EntryFixture.h"

namespace BrennVorn {
namespace {

// Exercises the free functions that read and write a command attribute list, each test seeding the
// host's list and then asking the master for it at each call. The returned flag and the out value
// are checked apart, because a read may overwrite the caller's variable even when it returns
// false.
class CommandAttributesTest : public entry_test::EntryTest {
 protected:
  Trel::Caeapi::Ptr<Trel::Caeapi::ICommandAttributes> List() {
    return Master()->CommandAttributes();
  }
};

TEST_F(CommandAttributesTest, MissingAndEmptyTextsReadAlikeAndClearTheOutText) {
  host_.Inject().Attr("empty", "").Attr("radType", "TSS");
  std::string text = "left over";
  EXPECT_FALSE(GetStringAttribute(List().get(), "missing", text));
  EXPECT_EQ("", text);
  // Filled again because the read before has just cleared it; otherwise the next check would pass
  // even if an empty attribute left the text alone.
  text = "left over";
  EXPECT_FALSE(GetStringAttribute(List().get(), "empty", text));
  EXPECT_EQ("", text);
  EXPECT_TRUE(GetStringAttribute(List().get(), "radType", text));
  EXPECT_EQ("TSS", text);
}

TEST_F(CommandAttributesTest, NumbersPassTheHostsAnswerThroughAndPresenceIsAskedApart) {
  host_.Inject().Attr("importFileType", 7).Attr("allSolutions", true);
  int number = -1;
  bool flag = false;
  EXPECT_TRUE(GetIntAttribute(List().get(), "importFileType", number));
  EXPECT_EQ(7, number);
  // A missing number still returns true and replaces the 7 with 0, so only HasAttribute can tell a
  // stored 0 from no attribute.
  EXPECT_TRUE(GetIntAttribute(List().get(), "missing", number));
  EXPECT_EQ(0, number);
  EXPECT_TRUE(GetBoolAttribute(List().get(), "allSolutions", flag));
  EXPECT_TRUE(flag);
  EXPECT_TRUE(HasAttribute(List().get(), "importFileType"));
  EXPECT_FALSE(HasAttribute(List().get(), "missing"));
}

TEST_F(CommandAttributesTest, WrittenTextIsReadBackAndANullListHoldsNothing) {
  SetStringAttribute(List().get(), "logfile", "/w/jexexport.log");
  std::string text;
  EXPECT_TRUE(GetStringAttribute(List().get(), "logfile", text));
  EXPECT_EQ("/w/jexexport.log", text);

  int number = 3;
  EXPECT_FALSE(GetStringAttribute(nullptr, "logfile", text));
  EXPECT_FALSE(GetIntAttribute(nullptr, "fileStartPos", number));
  // With no list the number keeps its 3.
  EXPECT_EQ(3, number);
  EXPECT_FALSE(HasAttribute(nullptr, "fileStartPos"));
  EXPECT_EQ(0, SetStringAttribute(nullptr, "logfile", "x"));
}

}  // namespace
}  // namespace BrennVorn
