/*
 * Checks the logger tree, the filling of numbered placeholders and the destination that writes to
 * the host's log. A line goes through a logger's threshold, then to its destinations and its
 * children, each child applying its own threshold; the answers of the destinations are added up on
 * the way back. The collecting destination answers 1 per text, so a sum tells how many wrote.
 */
#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/core/Uid.h"
#include "foundation/services/Logger.h"
#include "foundation/services/VornSysLogDest.h"
#include "host/HostFixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Keeps every finished text; answers 1 per text so that sums show who wrote.
class CollectingDest : public Brenn::SimpleLogDest {
 public:
  // Keeps a reference, so the vector must outlive the destination and the logger that owns it.
  explicit CollectingDest(std::vector<std::string>& out) : out_(out) {}
  int Output(const char* text) override {
    out_.push_back(text);
    return 1;
  }

 private:
  std::vector<std::string>& out_;
};

// Builds a logger with one collecting destination, so each accepted line adds 1 to the answer of
// Write.
std::unique_ptr<Logger> LoggerInto(const std::string& name, std::vector<std::string>& out) {
  auto logger = std::make_unique<Logger>(name);
  logger->AddDestination(std::make_unique<CollectingDest>(out));
  return logger;
}

// A level equal to the threshold passes: with threshold 5, level 4 is dropped for the whole
// subtree and level 5 is written. The answer 2 is one text from the parent and one from the child.
TEST(LoggerTest, ThresholdStopsALineBeforeDestinationsAndChildren) {
  std::vector<std::string> parentLines;
  std::vector<std::string> childLines;
  std::unique_ptr<Logger> parent = LoggerInto("parent", parentLines);
  ASSERT_EQ(parent->AddChild(LoggerInto("child", childLines)), 0);
  parent->SetThreshold(5);

  EXPECT_EQ(parent->Write(4, "dropped"), 0);
  EXPECT_EQ(parent->WriteValue(4, "dropped %1", 1), 0);
  EXPECT_THAT(parentLines, IsEmpty());
  EXPECT_THAT(childLines, IsEmpty());

  EXPECT_EQ(parent->Write(5, "kept"), 2);
  EXPECT_THAT(parentLines, ElementsAre("kept"));
  EXPECT_THAT(childLines, ElementsAre("kept"));

  // Children apply their own threshold; the default level is 20.
  parent->GetChild("child")->SetThreshold(21);
  // Without a level the line takes 20, which passes the parent's 5 but not the child's 21, so only
  // one destination writes.
  EXPECT_EQ(parent->Write(std::string("default level")), 1);
  parent->SetDefaultLevel(21);
  EXPECT_EQ(parent->Write("raised level"), 2);
  EXPECT_THAT(childLines, ElementsAre("kept", "raised level"));
}

// Each value fills one placeholder, in rising order of their numbers, rather than every
// placeholder with its number: "%1 then %1" with 1 and 2 gives "1 then 2", and "%999999" takes the
// only value. Placeholders left over stay as text, surplus values are ignored, and a value of a
// type with no text form, such as the pair, leaves nothing.
TEST(LoggerTest, ValuesFillNumberedPlaceholders) {
  struct Case {
    const char* format;
    std::vector<Brenn::any> values;
    std::string expected;
  };
  const Case cases[] = {
      {"node %1 of %2", {7, 9}, "node 7 of 9"},
      {"node %1 of %2", {7}, "node 7 of %2"},
      {"%2 before %1", {"a", std::string("b")}, "b before a"},
      {"%1 then %1", {1, 2}, "1 then 2"},
      {"100%% of %1", {3}, "100% of 3"},
      {"%%%% %1", {3}, "% 3"},
      {"%0 and %1000000", {5}, "%0 and %1000000"},
      {"%999999", {5}, "5"},
      // The number is read the way atoi reads it; the span is "%" and its digits.
      {"% 2 %1", {"x", "y"}, "y 2 x"},
      // Percent runs inside a value collapse too.
      {"rate %1", {std::string("50%%")}, "rate 50%"},
      {"%1|%2|%3|%4", {2.5, 'c', 7u, std::make_pair(1, 2)}, "2.5|c|7|"},
      {"%1", {BrennVorn::Uid(1, 2)}, ""},
      {"no placeholder", {1}, "no placeholder"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines;
    CollectingDest dest(lines);
    EXPECT_EQ(dest.WriteValues(c.format, c.values), 1);
    EXPECT_THAT(lines, ElementsAre(c.expected)) << c.format;
  }
}

// Plain Write does not touch percent signs, so "100%% as is" keeps both; only the value forms
// collapse them.
TEST(LoggerTest, WriteTextAndWriteValueThroughTheTree) {
  std::vector<std::string> lines;
  Logger logger("JEXImport");
  logger.AddDestination(std::make_unique<CollectingDest>(lines));
  logger.Write(0, "100%% as is");
  logger.WriteValue(std::string("Unknown Property : %1"), std::string("Mass"));
  logger.WriteValues(0, "%1-%2", {1, 2});
  EXPECT_THAT(lines, ElementsAre("100%% as is", "Unknown Property : Mass", "1-2"));
}

TEST(LoggerTest, ChildrenAreUniqueByName) {
  std::vector<std::string> lines;
  Logger parent("parent");
  EXPECT_EQ(parent.AddChild(LoggerInto("a", lines)), 0);
  EXPECT_EQ(parent.AddChild(LoggerInto("b", lines)), 0);
  EXPECT_EQ(parent.AddChild(LoggerInto("c", lines)), 0);

  // Moving only offers the pointer: AddChild takes ownership when it accepts the child, so after
  // the answer 1 the caller still holds a usable logger.
  std::unique_ptr<Logger> rejected = LoggerInto("a", lines);
  EXPECT_EQ(parent.AddChild(std::move(rejected)), 1);
  ASSERT_NE(rejected, nullptr);  // still the caller's
  // The parent has no destination of its own, so 3 counts a, b and c, and the rejected second "a"
  // adds nothing.
  EXPECT_EQ(parent.Write(0, "x"), 3);

  EXPECT_EQ(parent.RemoveChild("b"), 0);
  EXPECT_EQ(parent.RemoveChild("b"), 1);
  EXPECT_EQ(parent.GetChild("b"), nullptr);
  ASSERT_NE(parent.GetChild("c"), nullptr);
  EXPECT_EQ(parent.GetChild("c")->Name(), "c");
  EXPECT_EQ(parent.Write(0, "y"), 2);
}

TEST(LoggerTest, RootIsOneProcessWideLogger) {
  EXPECT_EQ(&Logger::Root(), &Logger::Root());
  EXPECT_EQ(Logger::Root().Name(), "ROOT");
}

class VornSysLogDestTest : public HostTest {};

// This destination answers 0, so it adds nothing to a logger's sum. The line break is a log entry
// of its own after the text. A null text throws instead of being skipped.
TEST_F(VornSysLogDestTest, WritesToTheHostLogWithOptionalLineBreak) {
  BrennVorn::VornSysLogDest withBreak(Master()->Services(), true);
  BrennVorn::VornSysLogDest withoutBreak(Master()->Services(), false);
  EXPECT_EQ(withBreak.WriteValue("read %1 nodes", 12), 0);
  EXPECT_EQ(withoutBreak.WriteText("plain"), 0);

  std::vector<std::string> logged;
  for (const auto& event : host_.Recorder().Of(standin::Channel::Log)) logged.push_back(event.text);
  EXPECT_THAT(logged, ElementsAre("read 12 nodes", "\n", "plain"));
  EXPECT_THROW(withBreak.Output(nullptr), Brenn::Invariant);
}

// The same destination reached through a logger: the value is filled in first and the line break
// follows it.
TEST_F(VornSysLogDestTest, ImportLoggerReachesTheHostLog) {
  Logger logger("JEXImport");
  logger.AddDestination(std::make_unique<BrennVorn::VornSysLogDest>(Master()->Services(), true));
  logger.WriteValue("Bad entity name : %1", std::string("plate"));
  EXPECT_EQ(host_.Recorder().LogText(), "Bad entity name : plate\n");
}

}  // namespace
