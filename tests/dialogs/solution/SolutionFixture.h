// A solution dialog over a simulation saved in a scratch directory, with the
// kit stand-ins as the solver kit and programs that are not spawned.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "dialogs/core/DialogHandlerFixture.h"
#include "host/standin/ProgramRunner.h"

// A test calls Sim first and Update after it, because the events look for the active solution that
// Sim creates.
class SolutionDialogTest : public DialogHandlerTest {
 protected:
  void SetUp() override {
    DialogHandlerTest::SetUp();
    const char* kit = std::getenv("ZOPH_JEX_DIR");
    // The value is copied before the variable is changed, as the pointer from getenv may not
    // survive setenv.
    savedKit_ = kit != nullptr ? std::optional<std::string>(kit) : std::nullopt;
    ::setenv("ZOPH_JEX_DIR", (std::string(BRENN_BINARY_DIR) + "/testkit").c_str(), 1);
    // mkdtemp writes the final name into this array, so it cannot be a string literal. If it
    // fails, the directory stays empty and TearDown removes nothing.
    char pattern[] = "/tmp/dialog_solution.XXXXXX";
    directory_ = ::mkdtemp(pattern) != nullptr ? pattern : "";
    runner_ = &host_.Inject().UseScriptedRunner();
  }
  void TearDown() override {
    // With an error code the removal does not throw, so the variable is still restored and the
    // base class still torn down.
    std::error_code error;
    if (!directory_.empty()) std::filesystem::remove_all(directory_, error);
    if (savedKit_) {
      ::setenv("ZOPH_JEX_DIR", savedKit_->c_str(), 1);
    } else {
      ::unsetenv("ZOPH_JEX_DIR");
    }
    DialogHandlerTest::TearDown();
  }

  // The work SIM "<dir>/<folder>/<simName>" with an active solution; the folder
  // is made.
  void Sim(const std::string& simName, const std::string& folder = "") {
    // The path ends in a slash with or without a folder, so tests append file names directly.
    simDirectory_ = directory_ + "/" + (folder.empty() ? "" : folder + "/");
    std::filesystem::create_directories(simDirectory_);
    auto fem = host_.Build().Fem(simDirectory_ + "model.fem");
    auto sim = host_.Build().Sim(simDirectory_ + simName, fem);
    sim.Solution("Solution 1", "VORN THERMAL / FLOW", "Thermal", "thermal_neutral").Active();
  }
  std::string FileText(const std::string& path) {
    // A file that cannot be opened gives an empty text.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  int Update(const standin::TableBuilder& dialog, const char* callback,
             const char* instance = "Solution 1") {
    return BrennVorn::UpdateSolutionDialog(Master(), instance, Table(dialog), 0, callback);
  }

  std::string directory_;
  std::string simDirectory_;
  // Refers to the host's runner, is not owned here and is set in SetUp.
  standin::ScriptedRunner* runner_ = nullptr;

 private:
  // Empty when the variable was not set at all, which differs from being set to an empty text.
  std::optional<std::string> savedKit_;
};
