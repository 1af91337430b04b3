// Sending field variables and tables to the stand-in host's fields managers.
#include <gtest/gtest.h>

#include "brenn_api/managers/fields/FieldsManager.h"
#include "foundation/core/Exception.h"
#include "foundation/units/UnitsConverter.h"
#include "host/HostFixture.h"

namespace BrennVorn {
namespace {

using Trel::Caeapi::IFieldsManager;
using Trel::Caeapi::Ptr;

class FieldsSendTest : public HostTest {
 protected:
  // The units converter is shared by the whole process, so it is released before and after each
  // test to keep one test's unit systems out of the next.
  void SetUp() override {
    Brenn::UnitsConverter::Release();
    auto fem = host_.Build().Fem("/w/plate.fem");
    host_.Build().Sim("/w/plate.sim", fem);
  }
  void TearDown() override {
    Brenn::UnitsConverter::Release();
    HostTest::TearDown();
  }

  // Tests pair this manager with owner 1 and FemFields with owner 0, as SendToVorn takes the
  // target and the owner separately.
  Ptr<IFieldsManager> SimFields() { return Master()->WorkSim()->FieldsManager(); }
  Ptr<IFieldsManager> FemFields() { return Master()->WorkFemForWrite()->FieldsManager(); }

  // Names of the created objects of a family, in creation order.
  std::vector<std::string> Created(const std::string& family) {
    std::vector<std::string> names;
    for (const standin::Event& e : host_.Recorder().Created(family)) names.push_back(e.name);
    return names;
  }
  // Goes from the recorded creation event to the host's stored data by key. For a repeated name it
  // gives the first one created, and it throws if there is none, so a missing variable ends the
  // test instead of yielding a null reference.
  const standin::VariableData& CreatedVariable(const std::string& name) {
    for (const standin::Event& e : host_.Recorder().Created("Variable"))
      if (e.name == name) return *host_.Query().Variable(e.key);
    throw std::logic_error("no variable " + name);
  }
};

TEST_F(FieldsSendTest, SendsTheOwnersVariablesThenItsTables) {
  Brenn::UnitsConverter::Get().SetSystems(9, 0);  // millimetre to metre
  FieldsManager manager;
  const FieldVariable* node = manager.AddIndependentVariable("Node ID", 0, 0, 1);
  const FieldVariable* drop = manager.AddDependentVariable("d", 30, 1, 1);
  const FieldVariable* fem = manager.AddIndependentVariable("X", 30, 0, 0);
  const FieldVariable* unknown = manager.AddDependentVariable("q", 45, 0, 1);
  // The two dependent columns show the conversion: 1000 in "d" arrives as 1.0, while "q", whose
  // quantity the host reports as Unknown, keeps its 5. The -777777 in "d" must pass through
  // unscaled, not become -777.777.
  const Table& fieldTable = manager.AddTable("drop table", {node}, {drop, unknown}, {{1}, {2}},
                                             {{1000, 5}, {-777777, 6}}, 1);
  // Belongs to owner 0, so the send for owner 1 must skip it even though it uses "d", a variable
  // that is sent.
  manager.AddTable("fem table", {fem}, {drop}, {{1}}, {{2}}, 0);

  ASSERT_EQ(manager.SendToVorn(SimFields(), 1), 0);
  EXPECT_EQ(Created("Variable"), (std::vector<std::string>{"Node ID", "d", "q"}));
  EXPECT_EQ(Created("FieldTable"), (std::vector<std::string>{"drop table"}));

  EXPECT_EQ(CreatedVariable("Node ID").unitName, "Unitless");
  EXPECT_FALSE(CreatedVariable("Node ID").dependent);
  EXPECT_EQ(CreatedVariable("d").unitName, "Length");
  EXPECT_TRUE(CreatedVariable("d").dependent);
  EXPECT_EQ(CreatedVariable("q").unitName, "Unknown");
  // The flag sets the mode switch around its own variable only.
  EXPECT_EQ(CreatedVariable("Node ID").mode, 0);
  EXPECT_EQ(CreatedVariable("d").mode, 1);
  EXPECT_EQ(CreatedVariable("q").mode, 0);

  const standin::FieldTableData* stored = host_.Query().FieldTable("drop table");
  ASSERT_NE(stored, nullptr);
  // The host holds the rows flattened, independent values first: 1, 1.0, 5 and then 2, -777777, 6.
  EXPECT_EQ(stored->values, (std::vector<double>{1, 1.0, 5, 2, -777777, 6}));
  ASSERT_TRUE(fieldTable.HostTable());
  EXPECT_EQ(fieldTable.Name(), "drop table");
  EXPECT_EQ(fieldTable.DependentQuantity(0), 30);  // now through the host variable's unit
  EXPECT_TRUE(drop->VornHandle());
  EXPECT_FALSE(fem->VornHandle());
}

TEST_F(FieldsSendTest, EachOwnersItemsAreSentOnce) {
  FieldsManager manager;
  manager.AddIndependentVariable("Node ID", 0, 0, 1);
  manager.AddIndependentVariable("X", 30, 0, 0);
  manager.AddIndependentVariable("X", 30, 0, 0);
  ASSERT_EQ(manager.SendToVorn(SimFields(), 1), 0);
  // A repeated send for the same owner returns -1 and creates nothing, as the unchanged list below
  // shows. Owner 0 is tracked separately and can still be sent.
  EXPECT_EQ(manager.SendToVorn(SimFields(), 1), -1);
  EXPECT_EQ(Created("Variable"), (std::vector<std::string>{"Node ID"}));

  ASSERT_EQ(manager.SendToVorn(FemFields(), 0), 0);
  // The recorder lists creations in both managers together. Both "X" variables arrive, because
  // equal FEM variables are not merged.
  EXPECT_EQ(Created("Variable"), (std::vector<std::string>{"Node ID", "X", "X"}));
  EXPECT_EQ(manager.SendToVorn(nullptr, 0), -1);
}

TEST_F(FieldsSendTest, HostRefusalsStopTheSend) {
  FieldsManager refusedVariable;
  const FieldVariable* x = refusedVariable.AddIndependentVariable("x", 30, 0, 1);
  const FieldVariable* y = refusedVariable.AddDependentVariable("y", 30, 0, 1);
  const Table& unsent = refusedVariable.AddTable("t", {x}, {y}, {{1}}, {{2}}, 1);
  // Only the first dependent creation is refused. Independent "x" has been created by then and
  // stays in the host with its handle set, so a failed send is not rolled back, and the table is
  // not attempted.
  host_.Inject().Refuse("IFieldsManager::CreateDependentVariable").Nth(1);
  EXPECT_EQ(refusedVariable.SendToVorn(SimFields(), 1), -1);
  EXPECT_EQ(Created("Variable"), (std::vector<std::string>{"x"}));
  EXPECT_TRUE(x->VornHandle());
  EXPECT_FALSE(y->VornHandle());
  EXPECT_FALSE(unsent.HostTable());

  FieldsManager refusedTable;
  const FieldVariable* u = refusedTable.AddIndependentVariable("u", 30, 0, 1);
  const FieldVariable* v = refusedTable.AddDependentVariable("v", 30, 0, 1);
  const Table& table = refusedTable.AddTable("t", {u}, {v}, {{1}}, {{2}}, 1);
  // This time both variables get through and only the table fails. The recorder still lists "x"
  // from the first manager, hence three names.
  host_.Inject().Refuse("IFieldsManager::CreateTable");
  EXPECT_EQ(refusedTable.SendToVorn(SimFields(), 1), -1);
  EXPECT_EQ(Created("Variable"), (std::vector<std::string>{"x", "u", "v"}));
  EXPECT_TRUE(Created("FieldTable").empty());
  EXPECT_FALSE(table.HostTable());
}

TEST_F(FieldsSendTest, VariableOfAnotherKindIsNeverCreated) {
  // Built directly, since the manager's add methods offer just the independent and dependent
  // kinds. The send reports -1 rather than throwing, with or without a target.
  FieldVariable odd("odd", 30, 2, 1, 1);
  EXPECT_EQ(odd.SendToVorn(SimFields()), -1);
  EXPECT_EQ(odd.SendToVorn(nullptr), -1);
  EXPECT_TRUE(Created("Variable").empty());
}

TEST_F(FieldsSendTest, TableNeedsSentVariablesAndRowsThatFitThem) {
  FieldsManager manager;
  const FieldVariable* femX = manager.AddIndependentVariable("X", 30, 0, 0);
  const FieldVariable* y = manager.AddDependentVariable("y", 30, 0, 1);
  // The table is for owner 1 but its "X" is for owner 0, so the simulation send leaves "X" without
  // a host handle. Adding such a table is accepted; the send throws when it needs the handle.
  manager.AddTable("t", {femX}, {y}, {{1}}, {{2}}, 1);
  try {
    manager.SendToVorn(SimFields(), 1);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Invalid null Vorn Variable.");
  }

  FieldsManager other;
  const FieldVariable* x = other.AddIndependentVariable("x", 30, 0, 1);
  const FieldVariable* z = other.AddDependentVariable("z", 30, 0, 1);
  // The row has two independent values, 1 and 9, for the single variable "x". This too surfaces in
  // the send and not in AddTable, and the exception carries the table's name.
  other.AddTable("wide", {x}, {z}, {{1, 9}}, {{2}}, 1);
  try {
    other.SendToVorn(SimFields(), 1);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Table rows do not match its variables.");
    EXPECT_EQ(e.ValueText(), "wide");
  }
  EXPECT_TRUE(Created("FieldTable").empty());
}

}  // namespace
}  // namespace BrennVorn
