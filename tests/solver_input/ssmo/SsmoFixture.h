// The solver-input writer fixture with a FEM of two elements and an active
// solution; each test adds the modeling objects, groups, materials and coordinate
// systems it needs, then loads the model as the export does.
#pragma once

#include <gtest/gtest.h>

#include "brenn_api/model/femodel/FeModel.h"
#include "tests/solver_input/core/WriterFixture.h"
#include "tests/solver_input/ssmo/XmlTree.h"

namespace ssmo_test {

namespace dims = standin::dims;
using solver_input_test::Text;

class SsmoTest : public solver_input_test::WriterTest {
 protected:
  SsmoTest() {
    auto nodes = fem_.Nodes();
    for (int id = 1; id <= 4; ++id) nodes.Node(id, id, 0.0, 0.0);
    fem_.MeshCollector("Shell", "Shell")
        .ElementCollector("plates", "QUAD4")
        .Element(11, {1, 2, 3, 4})
        .Element(12, {1, 2, 3, 4});
    Solution();
  }

  // Loads the model, then forgets what the host recorded so far.
  BrennVorn::FeModel& Load() {
    Model();
    host_.Recorder().Clear();
    return *model_;
  }
};

}  // namespace ssmo_test
