#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "Trel/Caeapi/Caeapi.h"
#include "brenn_api/managers/matings/MeshMatingManager.h"
#include "foundation/core/Exception.h"
#include "host/HostFixture.h"

namespace {

using BrennVorn::MergedMatingConstraint;
using BrennVorn::MeshMatingManager;

class MeshMatingManagerTest : public HostTest {
 protected:
  void SetUp() override {
    fem_ = std::make_unique<standin::FemBuilder>(host_.Build().Fem("/w/m.fem"));
  }

  int Load() { return manager_.InitializeFromVorn(Master()->WorkFem()->MeshManager(0)); }
  // Collects the terms in stored order as node and coefficient, since GetTerm hands them back
  // through its output arguments.
  std::vector<std::pair<int, double>> Terms(const MergedMatingConstraint& constraint) {
    std::vector<std::pair<int, double>> terms;
    for (int t = 0; t < constraint.NumTerms(); ++t) {
      int node = 0;
      double coefficient = 0;
      constraint.GetTerm(t, node, coefficient);
      terms.emplace_back(node, coefficient);
    }
    return terms;
  }

  std::unique_ptr<standin::FemBuilder> fem_;
  MeshMatingManager manager_;
};

TEST_F(MeshMatingManagerTest, ConstraintsOfOneKeyIdMergeAcrossConditions) {
  fem_->MeshMating("glue")
      .Constraints(1, 2, 0)
      .Constraint(7, 1.5, {{10, 1.0}, {11, -1.0}})
      .Constraint(3, 0, {{12, 2.0}});
  // Key id 7 appears in both conditions. The constants add up to 1.5 + 0.5 = 2, node 11 gets -1 +
  // 0.25 = -0.75, and node 13 is new and goes to the end.
  fem_->MeshMating("free").Constraints(0, 0, 0).Constraint(7, 0.5, {{11, 0.25}, {13, 4.0}});
  ASSERT_EQ(Load(), 0);
  ASSERT_EQ(manager_.Size(), 2);
  EXPECT_EQ(manager_.Get(0).Name(), "glue");
  EXPECT_TRUE(manager_.Get(1).HasHost());
  ASSERT_EQ(manager_.NumConstraints(), 2);
  // The map is ordered by key id, so 3 comes before 7 although it was added later.
  EXPECT_EQ(manager_.Constraints().begin()->first, 3);

  const MergedMatingConstraint& merged = manager_.Constraints().at(7);
  EXPECT_EQ(merged.KeyId(), 7);
  EXPECT_DOUBLE_EQ(merged.Constant(), 2.0);
  EXPECT_EQ(Terms(merged),
            (std::vector<std::pair<int, double>>{{10, 1.0}, {11, -0.75}, {13, 4.0}}));
  // Kind and side types stay those of the first condition; DOF counts grow.
  EXPECT_EQ(merged.MatingKind(), 1);
  EXPECT_EQ(merged.FirstSideType(), 2);
  // The first condition's side type 2 gives 3 degrees of freedom and the second's type 0 gives 6;
  // the larger count is kept. The other side has 6 in both and stays at 6, so counts are not
  // added.
  EXPECT_EQ(merged.FirstDofCount(), 6);
  EXPECT_EQ(merged.SecondDofCount(), 6);

  // An index outside 0 to 2 leaves both outputs untouched, so the -5 set here must survive.
  int node = -5;
  double coefficient = -5;
  merged.GetTerm(3, node, coefficient);
  merged.GetTerm(-1, node, coefficient);
  EXPECT_EQ(node, -5);
  EXPECT_EQ(coefficient, -5);
}

TEST_F(MeshMatingManagerTest, HostKindsAndSideTypesAreMappedToTheKnownRange) {
  struct Case {
    int kind, side1, side2;
    int expectedKind, expectedSide1, expectedSide2, dof1, dof2;
  };
  // Kind 5 is outside the known range and becomes 2; side types 7 and -1 become 5. Side types 2
  // and 4 give 3 degrees of freedom, the others here give 6.
  const std::vector<Case> cases{
      {0, 4, 7, 0, 4, 5, 3, 6}, {1, 2, 3, 1, 2, 3, 3, 6}, {5, -1, 0, 2, 5, 0, 6, 6}};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    fem_->MeshMating("m")
        .Constraints(cases[i].kind, cases[i].side1, cases[i].side2)
        .Constraint(static_cast<int>(i), 0, {{1, 1.0}});
  }
  ASSERT_EQ(Load(), 0);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const BrennVorn::MatingConstraintList list = manager_.Get(static_cast<int>(i)).Constraints();
    EXPECT_EQ(list.MatingKind(), c.expectedKind) << i;
    EXPECT_EQ(list.FirstSideType(), c.expectedSide1) << i;
    EXPECT_EQ(list.SecondSideType(), c.expectedSide2) << i;
    const MergedMatingConstraint& merged = manager_.Constraints().at(static_cast<int>(i));
    EXPECT_EQ(merged.FirstDofCount(), c.dof1) << i;
    EXPECT_EQ(merged.SecondDofCount(), c.dof2) << i;
  }
}

TEST_F(MeshMatingManagerTest, ConditionsWithoutCollectionsOrConstraintsLoadEmpty) {
  fem_->MeshMating("bare");
  ASSERT_EQ(Load(), 0);
  ASSERT_EQ(manager_.Size(), 1);
  EXPECT_EQ(manager_.NumConstraints(), 0);
  // Without a collection the list answers with the defaults that unknown host values also map to,
  // kind 2 and side type 5, and asking for a constraint returns one marked as not present.
  const BrennVorn::MatingConstraintList list = manager_.Get(0).Constraints();
  EXPECT_FALSE(list.HasCollection());
  EXPECT_EQ(list.Count(), 0);
  EXPECT_FALSE(list.Constraint(0).present);
  EXPECT_EQ(list.MatingKind(), 2);
  EXPECT_EQ(list.FirstSideType(), 5);
  EXPECT_EQ(list.SecondDofCount(), 6);
  EXPECT_THROW(manager_.Get(1), Brenn::Invariant);
  EXPECT_THROW(manager_.Get(-1), Brenn::Invariant);

  // A mating made without a host behaves like an empty condition.
  BrennVorn::MeshMating empty;
  EXPECT_FALSE(empty.HasHost());
  EXPECT_EQ(empty.Constraints().Count(), 0);
}

TEST_F(MeshMatingManagerTest, MissingHostPiecesArePassedOver) {
  fem_->MeshMating("a")
      .Constraints(0, 0, 0)
      .Constraint(1, 1, {{1, 1.0}})
      .Constraint(2, 1, {{2, 1.0}});
  fem_->MeshMating("b").Constraints(0, 0, 0).Constraint(3, 1, {{3, 1.0}});
  // The second constraint fetched is key id 2 of "a", and the second condition is "b". Both are
  // skipped, the load still returns 0, and key id 1 alone remains.
  host_.Inject().Absent("IConstraintColl::Constraint").Nth(2);
  host_.Inject().Absent("IMeshManager::MeshMating").Nth(2);
  ASSERT_EQ(Load(), 0);
  EXPECT_EQ(manager_.Size(), 1);
  ASSERT_EQ(manager_.NumConstraints(), 1);
  EXPECT_EQ(manager_.Constraints().begin()->first, 1);
}

TEST_F(MeshMatingManagerTest, NoHostManagerOrNoConditions) {
  // A null manager is a failure, -1, whereas a manager without conditions loads successfully as
  // empty.
  EXPECT_EQ(manager_.InitializeFromVorn(nullptr), -1);
  ASSERT_EQ(Load(), 0);
  EXPECT_EQ(manager_.Size(), 0);
  EXPECT_EQ(manager_.NumConstraints(), 0);
}

}  // namespace
