/*
 * Checks a map from option names to typed values. Every test but the first fills a local map
 * through its setters and reads it back through getters that return whether the name was found and
 * deliver the value in an argument. The cases show that a name, once set, answers to the getters
 * of the other kinds as well.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "foundation/core/OptionMap.h"

namespace {

// Taken while this file's load-time objects are built: the process-wide map exists and is empty.
const std::size_t optionsAtLoad = Brenn::OptionMap::Instance().Size();

TEST(OptionMap, ProcessWideMapIsEmptyAtLoad) {
  EXPECT_EQ(optionsAtLoad, 0u);
  EXPECT_EQ(&Brenn::OptionMap::Instance(), &Brenn::theOptionMap);
}

TEST(OptionMap, MissingNameLeavesOutUntouched) {
  Brenn::OptionMap options;
  int i = 42;
  double d = 1.5;
  bool b = true;
  std::string s = "keep";
  std::pair<int, int> p{7, 8};
  EXPECT_FALSE(options.GetInt("solutionCount", i));
  EXPECT_FALSE(options.GetDouble("x", d));
  EXPECT_FALSE(options.GetBool("allSolutions", b));
  EXPECT_FALSE(options.GetString("solverType", s));
  EXPECT_FALSE(options.GetPair("feStartT", p));
  EXPECT_EQ(i, 42);
  EXPECT_EQ(d, 1.5);
  EXPECT_TRUE(b);
  EXPECT_EQ(s, "keep");
  EXPECT_EQ(p, std::make_pair(7, 8));
}

// The out variables start away from zero, false and empty, so the checks can tell a default that
// was written from a variable left alone.
TEST(OptionMap, OtherSlotsKeepTheirDefaults) {
  Brenn::OptionMap options;
  options.SetInt("solutionCount", 2);
  bool b = true;
  double d = 9.0;
  std::string s = "x";
  std::pair<int, int> p{1, 1};
  EXPECT_TRUE(options.GetBool("solutionCount", b));
  EXPECT_FALSE(b);
  EXPECT_TRUE(options.GetDouble("solutionCount", d));
  EXPECT_EQ(d, 0.0);
  EXPECT_TRUE(options.GetString("solutionCount", s));
  EXPECT_EQ(s, "");
  EXPECT_TRUE(options.GetPair("solutionCount", p));
  EXPECT_EQ(p, std::make_pair(0, 0));

  // A second kind written to the same name keeps the first.
  options.SetBool("solutionCount", true);
  int i = 0;
  EXPECT_TRUE(options.GetInt("solutionCount", i));
  EXPECT_EQ(i, 2);
  EXPECT_TRUE(options.GetBool("solutionCount", b));
  EXPECT_TRUE(b);
}

TEST(OptionMap, SettersOverwriteAndNamesAreCaseSensitive) {
  Brenn::OptionMap options;
  options.SetString("solverType", "Nastran");
  options.SetString("solverType", "Abaqus");
  options.SetDouble("scale", 0.25);
  std::string s;
  EXPECT_TRUE(options.GetString("solverType", s));
  EXPECT_EQ(s, "Abaqus");
  EXPECT_FALSE(options.GetString("SolverType", s));
  double d = 0;
  EXPECT_TRUE(options.GetDouble("scale", d));
  EXPECT_EQ(d, 0.25);
  // Two, because the second solverType replaced the first and the failed lookup of SolverType
  // added no entry.
  EXPECT_EQ(options.Size(), 2u);
}

TEST(OptionMap, PairsAndTimesRoundTrip) {
  Brenn::OptionMap options;
  options.SetPair("feStartT", -5, 0x7fffffff);
  std::pair<int, int> p;
  EXPECT_TRUE(options.GetPair("feStartT", p));
  EXPECT_EQ(p, std::make_pair(-5, 0x7fffffff));

  // The values probe the split into two 32-bit halves: 0xffffffff has a low half that is -1 as an
  // int and must not spread its sign into the high half, while -1 sets both halves.
  for (std::int64_t time : {std::int64_t{0}, std::int64_t{1700000000}, std::int64_t{0x1'2345'6789},
                            std::int64_t{0xffffffff}, std::int64_t{-1}}) {
    options.SetTime("feEndT", time);
    std::int64_t back = 0;
    EXPECT_TRUE(options.GetTime("feEndT", back));
    EXPECT_EQ(back, time);
  }
  // A time is held as the pair of its halves, so 0x1'0000'0002 reads as low 2 and high 1.
  options.SetTime("feEndT", 0x1'0000'0002);
  EXPECT_TRUE(options.GetPair("feEndT", p));
  EXPECT_EQ(p, std::make_pair(2, 1));  // low half, high half
  std::int64_t untouched = 9;
  EXPECT_FALSE(options.GetTime("missing", untouched));
  EXPECT_EQ(untouched, 9);
}

}  // namespace
