/*
 * Tests the lookup of dialog handlers by type and the four exported entry points that use them. An
 * entry point finds the handler for its event, runs it and turns the outcome into a result for the
 * host, with exceptions caught and logged on the way. The tests start without installed services,
 * unlike those that call handlers directly. They read results, log text and message boxes from the
 * recorder, clearing it where one call must be seen alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/core/DialogHandlerFixture.h"
#include "dialogs/dispatch/DialogTable.h"
#include "entry/plugin/ExportedFunctions.h"

namespace {

using standin::TableBuilder;

class DialogEntryTest : public DialogHandlerTest {
 protected:
  // Without installed services: the entry points must not need them.
  void SetUp() override { HostServices::Release(); }

  // The four results on a dialog of that type, "create update apply close".
  std::vector<int> AllEvents(const TableBuilder& dialog, const char* callback = "Anything") {
    // A braced list is evaluated from left to right, so the events run in the order a dialog would
    // go through: create, update, apply, close.
    return {DialogCreate(Master(), "object", Table(dialog), 0),
            DialogUpdate(Master(), "object", Table(dialog), 0, callback),
            DialogApply(Master(), "object", Table(dialog), 0),
            DialogClose(Master(), "object", Table(dialog), 0)};
  }
};

// Which events each type has a handler for: C create, U update, A apply, X close.
TEST(DialogTable, EveryTypeFindsItsHandlers) {
  struct Row {
    const char* type;
    const char* events;
  };
  const Row rows[] = {
      {"thermal_neutral", "CU"},
      {"axisymmetric_advanced_thermal_neutral", "CU"},
      {"KWB_advanced_coupled_neutral", "CU"},
      {"mapping_thermal_neutral", "UA"},
      {"axisymmetric_mapping_thermal_neutral", "U"},
      {"mapping_coupled_neutral", "UA"},
      {"Association to Thermal Zone", "CUAX"},
      {"Association to Flow Zone", "CUAX"},
      {"3D Flow Selective Results", "U"},
      {"Head Loss", "CU"},
      {"Duct Head Loss", "CUA"},
      {"Advanced Optical Properties", "A"},
      {"Optical Properties", "C"},
      {"Advanced Parameters", "CA"},
      {"Non-Newtonian Fluid", "CA"},
      {"Heterogeneous Gas-Liquid Mixture", "CA"},
      {"Homogeneous Gas Mixture", "CA"},
      {"Temperature", "CA"},
      {"Initial Water Content", "CA"},
      {"Initial 3D Flow Conditions", "CA"},
      {"Inlet", "CA"},
      {"Outlet", "CA"},
      {"Opening", "CA"},
      {"Internal Fan", "CA"},
      {"Recirculation Loop", "CA"},
      {"Porous Blockage", "CA"},
      {"Porous Blockage - Isotropic", "CA"},
      {"Porous Blockage - Orthotropic", "CA"},
      {"Fluid Surface Mesh", "CA"},
      {"Across Gap Convection Coupling", "CA"},
      {"Report per Region", "CA"},
      {"Report Lift and Drag", "CA"},
  };
  // Compares the exact string, so a row fails both for a missing handler and for an extra one. The
  // letters are appended in the order C, U, A, X, and the rows must be written in that order.
  for (const Row& row : rows) {
    const BrennVorn::DialogTypeHandlers* handlers = BrennVorn::FindDialogHandlers(row.type);
    // Has to stop the test, as the pointer is dereferenced below.
    ASSERT_NE(nullptr, handlers) << row.type;
    std::string events;
    if (handlers->create != nullptr) events += 'C';
    if (handlers->update != nullptr) events += 'U';
    if (handlers->apply != nullptr) events += 'A';
    if (handlers->close != nullptr) events += 'X';
    EXPECT_EQ(row.events, events) << row.type;
  }
  // The lookup is exact: a trailing blank or a different case finds nothing. An empty or null type
  // gives a null pointer as well.
  for (const char* unknown : {"Inlet ", "inlet", "THERMAL_NEUTRAL", "", "Nothing"}) {
    EXPECT_EQ(nullptr, BrennVorn::FindDialogHandlers(unknown)) << unknown;
  }
  EXPECT_EQ(nullptr, BrennVorn::FindDialogHandlers(nullptr));
}

TEST_F(DialogEntryTest, UnknownTypesAnswerZeroAndShowNothing) {
  for (const char* type : {"Nothing", "Duct Head Loss ", "duct head loss"}) {
    TableBuilder dialog = Dialog(type);
    // Values that the real duct dialog would refuse on apply, with a smaller diameter of 2 and a
    // larger one of 1. A result of 0 and no message therefore show that the near matches of its
    // name reached no handler.
    dialog.Int("Type", 5).Double("Smaller Diameter", 2).Double("Larger Diameter", 1);
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), AllEvents(dialog)) << type;
  }
  EXPECT_TRUE(host_.Recorder().Messages().empty());
  EXPECT_TRUE(host_.Recorder().Of(standin::Channel::Write).empty());
}

TEST_F(DialogEntryTest, OpticalPropertiesOnlyInstallsTheServices) {
  TableBuilder dialog = Dialog("Optical Properties");
  EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), AllEvents(dialog));
  // The services were released in SetUp, so this message can reach the recorder only if the calls
  // above installed them; this type has a create handler and no other.
  HostServices::Get().ShowMessage("Title", "%s", "shown");
  EXPECT_EQ(1u, host_.Recorder().Messages().size());
}

TEST_F(DialogEntryTest, ApplyLogsItsInstanceAndOutcome) {
  TableBuilder refused = Dialog("Duct Head Loss");
  refused.Int("Type", 5).Double("Smaller Diameter", 2).Double("Larger Diameter", 1);
  // Create runs first to install the services that apply needs for its message box. Its own log is
  // then cleared, leaving just the lines of apply.
  EXPECT_EQ(0, DialogCreate(Master(), "Duct 1", Table(refused), 0));
  host_.Recorder().Clear();
  EXPECT_EQ(1, DialogApply(Master(), "Duct 1", Table(refused), 0));
  // The log holds the start and the outcome but not the reason, which goes to the user in the one
  // message box counted below.
  EXPECT_EQ("DialogApply for iname=Duct 1\nLeaving DLL DialogApply (problem)\n",
            host_.Recorder().LogText());
  EXPECT_EQ(1u, host_.Recorder().Messages().size());
  EXPECT_EQ(2.0, Prop(refused, "Smaller Diameter").number);

  host_.Recorder().Clear();
  TableBuilder accepted = Dialog("Duct Head Loss");
  // Type 1 needs no diameters, so their absence from the dialog is not an error here.
  accepted.Int("Type", 1);
  EXPECT_EQ(0, DialogApply(Master(), nullptr, Table(accepted), 0));
  // A null instance name must be logged as text rather than passed on as a null string.
  EXPECT_EQ("DialogApply for iname=(null)\nLeaving DLL DialogApply (success)\n",
            host_.Recorder().LogText());
}

TEST_F(DialogEntryTest, AHandlerMeetingAMissingPropertyNeverReachesTheHost) {
  TableBuilder dialog = Dialog("Report Lift and Drag");  // no axes
  // The handler throws on the absent axis. The entry point catches this, logs it and answers 1, so
  // that the host does not go on with a dialog that was never checked. No message box is shown.
  EXPECT_EQ(1, DialogApply(Master(), "Report 1", Table(dialog), 0));
  EXPECT_EQ(
      "DialogApply for iname=Report 1\nException during Vorn Thermal/Flow dialog apply:\n"
      "Unknown Property \"Lift Axis\" of Report Lift and Drag dialog \"Report 1\"\n"
      "Leaving DLL DialogApply (problem)\n",
      host_.Recorder().LogText());
  EXPECT_TRUE(host_.Recorder().Messages().empty());

  host_.Recorder().Clear();
  TableBuilder headLoss = Dialog("Head Loss");  // no free area ratio
  // The callback name selects the computation, which is what reads the absent ratio. Update
  // answers 0 even after an exception, where apply answers 1; the log is the only trace.
  EXPECT_EQ(0, DialogUpdate(Master(), "Loss 1", Table(headLoss), 0, "ModelingHeadLossCompute"));
  EXPECT_EQ(
      "Exception during Vorn Thermal/Flow dialog update:\nUnknown Property \"Free Area Ratio\" of "
      "Head Loss dialog \"Loss 1\"\n",
      host_.Recorder().LogText());
}

}  // namespace
