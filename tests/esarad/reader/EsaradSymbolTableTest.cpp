/*
 * Checks the reader's symbol table through its return codes, its stored entries and the exact text
 * it prints. A test builds a fresh table over a recording message sink, fills it with Insert and
 * Update, and then queries, purges or prints it. The sink is declared before the table, so it
 * outlives the table that was given it. Entry order matters throughout: the first entry plays the
 * part of the model symbol, which is what IsModelName and Purge depend on. Messages pile up in the
 * sink, so a test clears it before comparing a later message whole.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "EsaradTestSupport.h"
#include "esarad/reader/EsaradSymbolTable.h"

namespace {

using namespace Brenn;

// Order and duplicates are kept as given, which the purge and assembly tests depend on.
EsaValueList Shells(std::initializer_list<int> indices) {
  EsaValueList list;
  for (int i : indices) list.push_back(EsaValue{kEsaShell, 0.0, i});
  return list;
}

TEST(EsaradSymbolTable, UpdateAcceptsNumbersAndOwnTypeOnly) {
  esarad_test::RecordingMessages m;
  CSymbolTable table(m);
  table.Insert("r", kEsaReal);
  table.Insert("s", kEsaShell);
  EXPECT_EQ(table.Update("r", MakeEsaValue(kEsaReal, 2.5)), 0);
  // A refused update returns 1 and leaves the old value in place, so r still holds 2.5 afterwards.
  EXPECT_EQ(table.Update("r", Shells({1})), 1);
  EXPECT_EQ(m.out, "Error updating r, incompatible type\n");
  EXPECT_EQ(table.Lookup("r")[0].value, 2.5);

  // A number stored under a shell symbol takes the shell type, index 0.
  EXPECT_EQ(table.Update("s", MakeEsaValue(kEsaInteger, 7)), 0);
  EXPECT_EQ(table.Lookup("s")[0].type, kEsaShell);
  EXPECT_EQ(table.Lookup("s")[0].index, 0);

  m.out.clear();
  // An empty list is reported but still counts as success. The not-found line for nobody is
  // expected twice below, once from Update and once from Lookup.
  EXPECT_EQ(table.Update("s", {}), 0);
  EXPECT_EQ(table.Update("nobody", MakeEsaValue(kEsaReal, 1)), 1);
  EXPECT_TRUE(table.Lookup("nobody").empty());
  EXPECT_EQ(m.out,
            "Trying to update s with NULL entry\nError, entry nobody not found\n"
            "Error, entry nobody not found\n");
}

TEST(EsaradSymbolTable, InsertKeepsTheFirstEntryAndTypeNoneEntersNothing) {
  esarad_test::RecordingMessages m;
  CSymbolTable table(m);
  EXPECT_EQ(table.Insert("a", kEsaReal), 0);
  EXPECT_EQ(table.Insert("a", kEsaShell), 1);
  EXPECT_EQ(m.out, "Error, entry a already exists\n");
  EXPECT_EQ(table.Find("a")->type, kEsaReal);
  // Inserting with no type returns 0 although nothing is stored, so the size stays 1.
  EXPECT_EQ(table.Insert("b", kEsaNoType), 0);
  EXPECT_EQ(table.Size(), 1u);
}

TEST(EsaradSymbolTable, NamesLongerThanAnEntryHoldsAreCutAlike) {
  esarad_test::RecordingMessages m;
  CSymbolTable table(m);
  const std::string name(200, 'n');
  // The two names differ only after character 179, the length an entry keeps, so the table takes
  // them for the same name. The message still prints the name uncut.
  const std::string other = name.substr(0, 179) + "other";
  EXPECT_EQ(table.Insert(name, kEsaReal), 0);
  EXPECT_EQ(table.Insert(other, kEsaReal), 1);
  EXPECT_EQ(m.out, "Error, entry " + other + " already exists\n");
  ASSERT_NE(table.Find(other), nullptr);
  EXPECT_EQ(table.Find(name)->name, name.substr(0, 179));
  // Remove cuts its argument too, so the entry made under the first name goes away when the second
  // is given.
  table.Remove(other);
  EXPECT_EQ(table.Size(), 0u);
  EXPECT_EQ(table.Insert(name, kEsaShell), 0);
  EXPECT_TRUE(table.IsModelName(other));
}

TEST(EsaradSymbolTable, ModelSymbolPurgeAndRemoval) {
  esarad_test::RecordingMessages m;
  CSymbolTable table(m);
  std::set<int> indices;
  table.Purge(indices);
  EXPECT_EQ(m.out, "Warning, symbol table empty, nothing to purge\n");

  table.Insert("m", kEsaShell);
  table.Insert("r", kEsaReal);
  table.Insert("s", kEsaShell);
  table.Update("m", Shells({4, 2, 4}));
  table.Update("s", Shells({9}));
  EXPECT_TRUE(table.IsModelName("m"));
  EXPECT_FALSE(table.IsModelName("s"));
  // Only the model symbol's indices are collected. The set drops the repeated 4 and sorts, so 4,
  // 2, 4 gives {2, 4}, and the 9 of s stays out.
  EXPECT_EQ(table.Purge(indices), (std::set<int>{2, 4}));

  // Removing the model symbol makes the next entry first.
  table.Remove("m");
  table.Remove("unknown");
  // Drops whatever the two removals printed, so that only Purge's message is compared. The real r
  // is now first, and Purge finds no model in it.
  m.out.clear();
  std::set<int> none;
  table.Purge(none);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(m.out, "Warning, model name not found in symbol table, unable to purge\n");
  table.Remove("r");
  EXPECT_TRUE(table.IsModelName("s"));
}

TEST(EsaradSymbolTable, RemovedNamesComeBackLastAndManyEntriesStayFound) {
  esarad_test::RecordingMessages m;
  CSymbolTable table(m);
  for (int i = 0; i < 3000; ++i) table.Insert("s" + std::to_string(i), kEsaShell);
  for (int i = 0; i < 3000; i += 2) table.Remove("s" + std::to_string(i));
  // The even names are gone and the 1500 odd ones remain, with s1 now first.
  EXPECT_EQ(table.Size(), 1500u);
  EXPECT_EQ(table.Find("s2"), nullptr);
  EXPECT_EQ(m.out, "Error, entry s2 not found\n");
  ASSERT_NE(table.Find("s2999"), nullptr);
  EXPECT_TRUE(table.IsModelName("s1"));
  // A removed name inserted again stands after every other entry.
  table.Insert("s0", kEsaShell);
  table.Update("s0", Shells({1, 2}));
  table.Update("s1", Shells({3, 4}));
  std::vector<EsaAssembly> assemblies;
  table.MakeAssemblies(assemblies);
  ASSERT_EQ(assemblies.size(), 2u);
  EXPECT_EQ(assemblies[0].name, "ASY_s1");
  EXPECT_EQ(assemblies[1].name, "ASY_s0");
  std::vector<int> members;
  // Purge fills a vector as well as a set. The members are those of s1, the first entry, and not
  // those of s0.
  EXPECT_EQ(table.Purge(members), (std::vector<int>{3, 4}));
}

TEST(EsaradSymbolTable, AssembliesFromShellsOfTwoOrMoreMembers) {
  esarad_test::RecordingMessages m;
  CSymbolTable table(m);
  table.Insert("model", kEsaShell);
  table.Insert("one", kEsaShell);
  table.Insert("ASY_top", kEsaShell);
  table.Insert("pair", kEsaShell);
  table.Insert("p", kEsaPoint);
  table.Update("model", Shells({0, 1}));
  table.Update("one", Shells({0}));
  table.Update("ASY_top", Shells({3, 1, 2}));
  table.Update("pair", Shells({5, 6}));
  table.Update("p", EsaValueList{{kEsaReal, 1, 0}, {kEsaReal, 2, 0}, {kEsaReal, 3, 0}});
  std::vector<EsaAssembly> assemblies;
  table.MakeAssemblies(assemblies);
  // Of five entries three become assemblies: "one" has a single member and p is a point, however
  // many values it holds. A name that already starts with ASY_ gets no second prefix, and members
  // keep their order.
  ASSERT_EQ(assemblies.size(), 3u);
  EXPECT_EQ(assemblies[0].name, "ASY_model");
  EXPECT_EQ(assemblies[1].name, "ASY_top");
  EXPECT_EQ(assemblies[1].members, (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(assemblies[2].name, "ASY_pair");
  EXPECT_TRUE(assemblies[2].memberNames.empty());
}

TEST(EsaradSymbolTable, PrintDumpsEveryEntry) {
  esarad_test::RecordingMessages m;
  CSymbolTable table(m);
  table.Insert("s", kEsaShell);
  table.Insert("r", kEsaReal);
  table.Update("s", Shells({3}));
  std::ostringstream out;
  table.Print(out);
  // Types print as plain numbers, so this text also pins kEsaShell to 6 and kEsaReal to 2. An
  // entry that was never updated prints "NULL data".
  EXPECT_EQ(out.str(),
            "\nSymbol table\n\tEntry name: s\n\tEntry type: 6\n"
            "\tData value: 0\tIndex value: 3\tEntryData: 6\n\n\n"
            "\tEntry name: r\n\tEntry type: 2\n\tNULL data\n\n\n");
}

}  // namespace
