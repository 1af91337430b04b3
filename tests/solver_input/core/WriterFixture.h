// A stand-in host with a FEM and a SIM whose active solution the test fills, the
// model loaded over it, and helpers that turn written XML into text.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "brenn_api/model/femodel/FeModel.h"
#include "brenn_api/model/solution/Solution.h"
#include "foundation/services/HostServices.h"
#include "foundation/units/UnitSelector.h"
#include "foundation/units/UnitsConverter.h"
#include "foundation/xml/XmlElement.h"
#include "host/HostFixture.h"

namespace solver_input_test {

namespace dims = standin::dims;

class WriterTest : public HostTest {
 protected:
  WriterTest()
      : fem_(host_.Build().Fem("/w/part.fem")), sim_(host_.Build().Sim("/w/part.sim", fem_)) {}

  void TearDown() override {
    model_.reset();
    HostTest::TearDown();
    Brenn::UnitsConverter::Release();
    HostServices::Release();
    Brenn::UnitSelector::Get().Set(1);
  }

  // The active solution of the SIM.
  standin::SolutionBuilder Solution(const std::string& solver = "VORN THERMAL / FLOW",
                                    const std::string& analysis = "Thermal",
                                    const std::string& type = "Thermal") {
    return sim_.Solution("Solution 1", solver, analysis, "neutral").Active().TypeName(type);
  }

  // Loads the model over the host (once).
  BrennVorn::FeModel& Model() {
    if (!model_) {
      model_ =
          std::make_unique<BrennVorn::FeModel>(Master(), nullptr, BrennVorn::FeModel::kModeRead, "",
                                               "", "", "", "", "", nullptr, -1, false, 0);
      model_->GetFromVorn(true, nullptr);
    }
    return *model_;
  }

  // The host log written so far.
  std::string Log() { return host_.Recorder().LogText(); }

  standin::FemBuilder fem_;
  standin::SimBuilder sim_;
  std::unique_ptr<BrennVorn::FeModel> model_;
};

// The text an element writes at the given indent.
inline std::string Text(const Brenn::XmlElement& element, int indent = 0) {
  std::ostringstream os;
  element.Write(os, indent);
  return os.str();
}

// The `name` attributes of the element's `Property` children, in order.
inline std::vector<std::string> PropertyNames(const Brenn::XmlElement& element) {
  std::vector<std::string> names;
  const std::string prefix = "name=\"";
  for (const Brenn::XmlElement& child : element.Children()) {
    if (child.Name() != "Property") continue;
    const std::string& attribute = child.Attributes().at(0);
    if (attribute.compare(0, prefix.size(), prefix) != 0) continue;
    names.push_back(attribute.substr(prefix.size(), attribute.size() - prefix.size() - 1));
  }
  return names;
}

// The names of the element's children, in order.
inline std::vector<std::string> ChildNames(const Brenn::XmlElement& element) {
  std::vector<std::string> names;
  for (const Brenn::XmlElement& child : element.Children()) names.push_back(child.Name());
  return names;
}

// The keys of the not-found warnings of a log text (what: "", "solver ", ...), in
// order.
inline std::vector<std::string> WarnedKeys(const std::string& log, const std::string& what = "") {
  std::vector<std::string> keys;
  const std::string begin = "Warning, " + what + "property ";
  const std::string end = " not found\n";
  for (std::size_t at = log.find(begin); at != std::string::npos; at = log.find(begin, at)) {
    at += begin.size();
    const std::size_t stop = log.find(end, at);
    if (stop == std::string::npos) break;
    keys.push_back(log.substr(at, stop - at));
  }
  return keys;
}

// The number of not-found warnings in a log text.
inline int Warnings(const std::string& log) {
  int count = 0;
  for (std::size_t at = log.find("Warning,"); at != std::string::npos;
       at = log.find("Warning,", at + 1)) {
    ++count;
  }
  return count;
}

}  // namespace solver_input_test
