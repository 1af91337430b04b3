// Helpers of the conversion tests: building records of a universal-file model in
// code and looking up what the conversion made.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "import_model/model/HostModel.h"
#include "unv/convert/UnvConverter.h"
#include "unv/reader/UnvModel.h"

namespace ConvertTest {

// A material of the type with no slot defined.
inline Brenn::FemMaterial Material(int id, int type, const std::string& name) {
  Brenn::FemMaterial m;
  m.SetId(id);
  m.SetType(type);
  m.SetName(name);
  // Clears the slots one by one, so a test's material holds only what SetSlot and SetTableSlot
  // add, whatever the constructor left there.
  for (int slot = 0; slot < Brenn::FemMaterial::MAX_MATERIAL_PROPERTIES; ++slot)
    m.SetDefined(slot, false);
  return m;
}

inline void SetSlot(Brenn::FemMaterial& m, int slot, double value) {
  m.SetDefined(slot, true);
  m.SetValue(slot, value);
}

// Marks the slot both defined and tabular, and sets only the table id; no number is stored here.
inline void SetTableSlot(Brenn::FemMaterial& m, int slot, int tableId) {
  m.SetDefined(slot, true);
  m.SetTable(slot, true);
  m.SetTableId(slot, tableId);
}

inline Brenn::FemElement Element(int label, int descriptor, int physical, int material,
                                 std::vector<int> nodes) {
  return Brenn::FemElement(label, descriptor, physical, material, 7, 0, 0, 0.0, std::move(nodes));
}

// Searches linearly and returns a reference into the set, so the set must outlive the result. It
// must not be empty either: a missing id fails the test but still returns the first record,
// because a reference has to refer to something.
template <typename Set>
const typename Set::value_type& ById(const Set& set, int id) {
  for (const auto& item : set)
    if (item.GetId() == id) return item;
  ADD_FAILURE() << "no record " << id;
  return *set.begin();
}

inline double Double(const BrennVorn::PropertyBag& bag, const std::string& name) {
  // The -1 marks a property that was not read. EXPECT_TRUE does not stop the test, so later
  // comparisons still run on the returned value.
  double value = -1.0;
  EXPECT_TRUE(bag.GetDouble(name, value)) << name;
  return value;
}

inline int Int(const BrennVorn::PropertyBag& bag, const std::string& name) {
  int value = -1;
  EXPECT_TRUE(bag.GetInt(name, value)) << name;
  return value;
}

inline BrennVorn::PropertyBag::Reference Ref(const BrennVorn::PropertyBag& bag,
                                             const std::string& name) {
  auto it = bag.References().find(name);
  if (it == bag.References().end()) {
    ADD_FAILURE() << "no reference " << name;
    // ADD_FAILURE lets the test go on, so a default reference is returned instead of dereferencing
    // the end iterator.
    return {};
  }
  return it->second;
}

// The collector holding the element; null when none does.
inline const BrennVorn::ElementCollector* CollectorOf(const BrennVorn::HostModel& model,
                                                      int label) {
  for (const auto& c : model.elements.Collectors())
    for (const auto& e : c.Elements())
      if (e.id == label) return &c;
  return nullptr;
}

// An unknown label gives an empty list without failing the test, so compare the result with the
// expected nodes.
inline std::vector<int> NodesOf(const BrennVorn::HostModel& model, int label) {
  for (const auto& c : model.elements.Collectors())
    for (const auto& e : c.Elements())
      if (e.id == label) return e.nodeIds.ToVector();
  return {};
}

// A universal-file model, an import model and a converter; Run converts the loads.
class LoadConversionTest : public ::testing::Test {
 protected:
  // Fill unv_ first. A second Run in one test works on the same model_ and ids_.
  int Run() { return converter_.ConvertLoads(unv_, model_, ids_); }

  Brenn::UnvModel unv_;
  BrennVorn::HostModel model_;
  BrennVorn::UnvConverter converter_;
  BrennVorn::UnvConverter::SolutionIdMap ids_;
};

}  // namespace ConvertTest
