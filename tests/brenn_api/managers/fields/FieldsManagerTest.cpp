/*
 * Checks how the fields manager registers variables and tables in memory, before any host is
 * involved. Variables are added with a name, a quantity number, a flag and an owner, where owner 1
 * stands for the simulation and 0 for the FEM. The cases cover reuse and conflicts of simulation
 * variables, the separate treatment of FEM variables, and the lasting addresses that tables and
 * callers rely on.
 */
#include <gtest/gtest.h>

#include "brenn_api/managers/fields/FieldsManager.h"
#include "foundation/core/Exception.h"

namespace BrennVorn {
namespace {

// Runs add and expects a BrennVorn::Exception with that message carrying name.
template <typename Add>
void ExpectAddFails(Add add, const std::string& message, const std::string& name) {
  // An exception of another type is not caught here and fails the test through the framework.
  // ADD_FAILURE is not fatal, so the caller's remaining checks still run.
  try {
    add();
    ADD_FAILURE() << "no exception for " << message;
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), message);
    EXPECT_EQ(e.ValueText(), name);
  }
}

TEST(FieldsManagerTest, AnExistingSimulationVariableIsReturnedOnce) {
  FieldsManager manager;
  const FieldVariable* first = manager.AddIndependentVariable("Node ID", 0, 0, 1);
  // The second add asks for owner 0 and flag 1, yet gets the simulation's variable back unchanged.
  const FieldVariable* second = manager.AddIndependentVariable("Node ID", 0, 1, 0);
  EXPECT_EQ(first, second);
  EXPECT_EQ(manager.NumVariables(), 1);
  // The variable keeps the flag and owner it was added with.
  EXPECT_EQ(second->Flag(), 0);
  EXPECT_EQ(second->Owner(), 1);
  EXPECT_EQ(second->Kind(), FieldVariable::kIndependent);
  EXPECT_FALSE(second->VornHandle());
  EXPECT_EQ(manager.FindVariable("Node ID", 1), first);
  EXPECT_EQ(manager.FindVariable("node id", 1), nullptr);
  EXPECT_EQ(manager.FindVariable("Node ID", 0), nullptr);
}

TEST(FieldsManagerTest, ConflictingSimulationVariablesAreRefused) {
  FieldsManager manager;
  manager.AddDependentVariable("T", 3, 0, 1);
  manager.AddIndependentVariable("time", 5, 0, 1);
  ExpectAddFails([&] { manager.AddIndependentVariable("T", 3, 0, 1); },
                 "Variable already defined as a dependant variable", "T");
  // Here both kind and quantity differ (dependent with 3 against independent with 41), and the
  // message about units is the one reported. It names the kind being added, not the kind that
  // exists.
  ExpectAddFails([&] { manager.AddIndependentVariable("T", 41, 0, 1); },
                 "Independant variable already exists with different units.", "T");
  ExpectAddFails([&] { manager.AddDependentVariable("time", 5, 0, 1); },
                 "Variable already defined as an independant variable", "time");
  ExpectAddFails([&] { manager.AddDependentVariable("time", 17, 0, 0); },
                 "Dependant variable already exists with different units.", "time");
  EXPECT_EQ(manager.NumVariables(), 2);
}

TEST(FieldsManagerTest, FemVariablesAreNeverLookedFor) {
  FieldsManager manager;
  const FieldVariable* first = manager.AddIndependentVariable("X", 30, 0, 0);
  const FieldVariable* second = manager.AddIndependentVariable("X", 30, 0, 0);
  EXPECT_NE(first, second);
  EXPECT_EQ(manager.NumVariables(), 2);
  // With two equal entries the lookup gives the one added first.
  EXPECT_EQ(manager.FindVariable("X", 0), first);
}

TEST(FieldsManagerTest, VariablesAndTablesKeepTheirPlace) {
  FieldsManager manager;
  const FieldVariable* x = manager.AddIndependentVariable("x", 30, 0, 1);
  const FieldVariable* t = manager.AddDependentVariable("T", 3, 0, 1);
  const Table& table = manager.AddTable("profile", {x}, {t}, {{0}, {1}}, {{20}, {30}}, 1);
  // A thousand more entries of each sort would force a plain vector to reallocate; x, t and table
  // must still refer to live objects afterwards.
  for (int i = 0; i < 1000; ++i) {
    manager.AddIndependentVariable("v" + std::to_string(i), 30, 0, 0);
    manager.AddTable("t" + std::to_string(i), {x}, {t}, {}, {}, 0);
  }
  EXPECT_EQ(x->Name(), "x");
  EXPECT_EQ(table.Name(), "profile");
  EXPECT_EQ(table.Owner(), 1);
  EXPECT_EQ(table.IndependentRow(1), (std::vector<double>{1}));
  EXPECT_EQ(table.DependentQuantity(0), 3);
  EXPECT_EQ(manager.FindTable("profile", 1), &table);
  EXPECT_EQ(manager.FindTable("profile", 0), nullptr);
  EXPECT_EQ(manager.FindTable("t999", 0)->Name(), "t999");
}

}  // namespace
}  // namespace BrennVorn
