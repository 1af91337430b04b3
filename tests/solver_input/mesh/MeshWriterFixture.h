// A stand-in host with a FEM to fill per test, the model loaded from it, and
// the written blocks read back as an element tree.
#pragma once

#include <expat.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "brenn_api/model/femodel/FeModel.h"
#include "foundation/services/HostServices.h"
#include "foundation/units/UnitSelector.h"
#include "foundation/units/UnitsConverter.h"
#include "host/HostFixture.h"
#include "host/standin/Recorder.h"
#include "solver_input/mesh/ScxElementWriter.h"

namespace mesh_test {

namespace dims = standin::dims;

// One element read back: attributes, character data and children in order.
struct Node {
  std::string name;
  std::map<std::string, std::string> attributes;
  std::string text;
  std::vector<Node> children;

  std::vector<const Node*> All(const std::string& childName) const {
    std::vector<const Node*> found;
    for (const Node& child : children)
      if (child.name == childName) found.push_back(&child);
    return found;
  }
  const Node& Child(const std::string& childName) const {
    for (const Node& child : children)
      if (child.name == childName) return child;
    throw std::logic_error("no child " + childName + " in " + name);
  }
  std::string Attr(const std::string& key) const {
    const auto found = attributes.find(key);
    return found == attributes.end() ? "<none>" : found->second;
  }
  bool Has(const std::string& key) const { return attributes.count(key) != 0; }
  // The values of a leaf: its text split at runs of blanks.
  std::vector<std::string> Values() const {
    std::istringstream in(text);
    std::vector<std::string> values;
    for (std::string v; in >> v;) values.push_back(v);
    return values;
  }
};

// Parses XML text (one root element) with Expat; a parse error fails the test.
inline Node ParseXml(const std::string& text) {
  struct State {
    Node root;
    std::vector<Node*> stack;
  } state;
  XML_Parser parser = XML_ParserCreate(nullptr);
  XML_SetUserData(parser, &state);
  XML_SetElementHandler(
      parser,
      [](void* data, const XML_Char* name, const XML_Char** attributes) {
        auto& s = *static_cast<State*>(data);
        Node* node = nullptr;
        if (s.stack.empty()) {
          node = &s.root;
        } else {
          s.stack.back()->children.emplace_back();
          node = &s.stack.back()->children.back();
        }
        node->name = name;
        for (int i = 0; attributes[i] != nullptr; i += 2)
          node->attributes[attributes[i]] = attributes[i + 1];
        s.stack.push_back(node);
      },
      [](void* data, const XML_Char*) { static_cast<State*>(data)->stack.pop_back(); });
  XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* chars, int length) {
    auto& s = *static_cast<State*>(data);
    s.stack.back()->text.append(chars, static_cast<std::size_t>(length));
  });
  const bool ok =
      XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) != XML_STATUS_ERROR;
  const std::string error = ok ? "" : XML_ErrorString(XML_GetErrorCode(parser));
  XML_ParserFree(parser);
  EXPECT_TRUE(ok) << error << "\n" << text;
  return state.root;
}

// The lines of a text.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class MeshWriterTest : public HostTest {
 protected:
  MeshWriterTest()
      : fem_(host_.Build().Fem("/w/mesh.fem").Solver("VORN THERMAL / FLOW").Analysis("Thermal")) {}

  void TearDown() override {
    model_.reset();
    HostTest::TearDown();
    Brenn::UnitsConverter::Release();
    HostServices::Release();
    Brenn::UnitSelector::Get().Set(1);
  }

  // Builds a model over the host and loads it with its mesh.
  BrennVorn::FeModel& Load() {
    model_ = std::make_unique<BrennVorn::FeModel>(Master(), nullptr, BrennVorn::FeModel::kModeRead,
                                                  "", "", "", "", "", "", nullptr, -1, false, 0);
    EXPECT_EQ(0, model_->GetFromVorn(true, nullptr));
    return *model_;
  }

  // Nodes 1..count at (id, 0, 0).
  void AddNodes(int count) {
    auto nodes = fem_.Nodes();
    for (int id = 1; id <= count; ++id) nodes.Node(id, id, 0, 0);
  }

  // ElementList (and ThicknessTableList) then ElementAssociatedDataList, as the
  // export writes them, of a freshly loaded model.
  std::string WriteElements(int solver, int solution, bool withEad = false) {
    BrennVorn::FeModel& model = model_ ? *model_ : Load();
    BrennVorn::ScxElementWriter writer(model);
    std::ostringstream out;
    out << std::scientific << std::uppercase;
    writer.WriteElementList(out, solver, solution);
    if (withEad) writer.WriteElementAssociatedData(out, solver, solution);
    return out.str();
  }
  // Blocks read back under one root.
  static Node ReadBack(const std::string& blocks) {
    return ParseXml("<Root>\n" + blocks + "</Root>\n");
  }
  // The Sets of the ElementList.
  static std::vector<Node> Sets(const std::string& blocks) {
    const Node root = ReadBack(blocks);
    std::vector<Node> sets;
    for (const Node* set : root.Child("ElementList").All("Set")) sets.push_back(*set);
    return sets;
  }

  std::string LogText() { return host_.Recorder().LogText(); }
  // The progress values reported with that text.
  std::vector<int> ProgressValues(const std::string& text) {
    std::vector<int> values;
    for (const standin::Event& event : host_.Recorder().Of(standin::Channel::Progress))
      if (event.text == text && event.phase == standin::ProgressPhase::Step)
        values.push_back(event.current);
    return values;
  }

  standin::FemBuilder fem_;
  std::unique_ptr<BrennVorn::FeModel> model_;
};

}  // namespace mesh_test
