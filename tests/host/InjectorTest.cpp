#include <string>
#include <vector>

#include "host/HostFixture.h"

namespace {

// The answers a run of calls gets, written as "R" (refused), "A" (absent),
// a status number, or "-" (computed answer).
std::vector<std::string> Answers(standin::Injector& injector, const std::string& operation,
                                 const std::vector<int>& keys) {
  std::vector<std::string> answers;
  for (int key : keys) {
    const standin::Interception answer = injector.Intercept(operation, key);
    std::string text;
    if (answer.refused) text += "R";
    if (answer.absent) text += "A";
    if (answer.hasStatus) text += std::to_string(answer.status);
    answers.push_back(text.empty() ? "-" : text);
  }
  return answers;
}

using Strings = std::vector<std::string>;

}  // namespace

TEST(InjectorTest, RulesMatchOperationEntityAndCallNumber) {
  standin::Host host;
  standin::Injector& inject = host.Inject();
  // Queued statuses are used up one per call; after 3 and 1 the third call gets the computed
  // answer.
  inject.Statuses("IElementCollector::GetElement", {3, 1});
  inject.Refuse("ISim::CreateLbc").Nth(2);
  inject.Absent("ISim::DofSetManager").On(7);
  inject.Statuses("IMeshManager::GetNodesOfElement", {3}).On(9).Nth(2);

  EXPECT_EQ(Answers(inject, "IElementCollector::GetElement", {1, 1, 1}), (Strings{"3", "1", "-"}));
  EXPECT_EQ(Answers(inject, "ISim::CreateLbc", {1, 1, 1}), (Strings{"-", "R", "-"}));
  EXPECT_EQ(Answers(inject, "ISim::DofSetManager", {6, 7, 7}), (Strings{"-", "A", "A"}));
  // Nth counts only calls that match the entity: the second call on 9 is the fourth overall and
  // gets 3, and the fifth is past the rule.
  EXPECT_EQ(Answers(inject, "IMeshManager::GetNodesOfElement", {8, 9, 8, 9, 9}),
            (Strings{"-", "-", "-", "3", "-"}));
  EXPECT_EQ(Answers(inject, "ISim::Other", {1}), (Strings{"-"}));
}

using InjectedServicesTest = HostTest;

TEST_F(InjectedServicesTest, InjectionReachesTheViews) {
  host_.Inject().Absent("IMaster::Dravin");
  host_.Inject().Refuse("IServices::Progress").Nth(2);
  EXPECT_EQ(Master()->Dravin(), nullptr);
  auto services = Master()->Services();
  EXPECT_EQ(services->Progress("a", 0, 2, 0), 1);
  EXPECT_EQ(services->Progress("b", 0, 2, 1), 0);
  EXPECT_EQ(services->Progress("c", 0, 2, 2), 1);
}

TEST_F(InjectedServicesTest, CallTracingRecordsOperationsOnlyWhenOn) {
  auto services = Master()->Services();
  // Made before tracing is on, so it must be missing from the two calls counted below.
  services->IsEnglishUnits();
  EXPECT_TRUE(host_.Recorder().Calls().empty());
  host_.Recorder().TraceCalls(true);
  services->IsEnglishUnits();
  services->GetEnv("X");
  const std::vector<standin::Event> calls = host_.Recorder().Calls("IServices::");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].operation, "IServices::IsEnglishUnits");
  EXPECT_EQ(calls[1].operation, "IServices::GetEnv");
}
