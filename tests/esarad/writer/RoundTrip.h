// Comparison of two import models for the round trips through the writers:
// the primitives of the first, found by name in the second, with the same
// shape, counts and flags, dimensions and points within a tolerance, the
// same placement and the same material, opticals and surface settings.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "import_model/model/HostModel.h"

namespace writer_test {

inline bool Near(double a, double b, double tolerance) {
  return std::fabs(a - b) <= tolerance * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
}

inline const BrennVorn::PrimitiveRecord* Named(const BrennVorn::HostModel& model,
                                               const std::string& name) {
  for (const BrennVorn::PrimitiveRecord& p : model.primitives)
    if (p.GetName() == name) return &p;
  return nullptr;
}

inline const BrennVorn::CoordSysRecord* Csys(const BrennVorn::HostModel& model,
                                             const BrennVorn::PrimitiveRecord& p) {
  const auto& refs = p.Properties().References();
  const auto found = refs.find("CSYS");
  if (found == refs.end()) return nullptr;
  for (const BrennVorn::CoordSysRecord& c : model.coordSystems)
    if (c.GetId() == found->second.id) return &c;
  return nullptr;
}

// The diffuse reflectances are left out (the importers store them under
// names that the writers do not read), and so are zeros (a value the host
// leaves unset is 0, and a writer writes it).
inline std::string ValuesText(const BrennVorn::PropertyBag& bag) {
  std::ostringstream text;
  text.precision(6);
  for (const auto& d : bag.Doubles())
    if (d.first.find("Diffuse") == std::string::npos && d.second != 0)
      text << d.first << "=" << d.second << " ";
  return text.str();
}

// The values of the record a surface setting of the primitive refers to (the
// importers number and name those records themselves).
inline std::string SurfaceValues(const BrennVorn::HostModel& model,
                                 const BrennVorn::PrimitiveRecord& p, const std::string& key) {
  const auto& bag = p.Properties2();
  int id = 0;
  if (key == "Shell Property") {
    if (!bag.GetInt(key, id)) return "<none>";
    for (const auto& r : model.physicals)
      if (r.GetId() == id) return ValuesText(r.Properties());
    return "<dangling>";
  }
  const auto found = bag.References().find(key);
  if (found == bag.References().end()) return "<none>";
  id = found->second.id;
  if (key == "material") {
    for (const auto& m : model.materials)
      if (m.GetId() == id) return ValuesText(m.Properties());
  } else {
    for (const auto* set : {&model.opticals, &model.advancedOpticals})
      for (const auto& o : *set)
        if (o.GetId() == id) return ValuesText(o.Properties());
  }
  return "<dangling>";
}

inline void ExpectNearVector(const std::vector<double>& a, const std::vector<double>& b,
                             double tolerance, const std::string& what) {
  ASSERT_EQ(a.size(), b.size()) << what;
  for (std::size_t i = 0; i < a.size(); ++i)
    EXPECT_TRUE(Near(a[i], b[i], tolerance)) << what << "[" << i << "]: " << a[i] << " vs " << b[i];
}

// Compares every primitive of `before` (but the skipped names) with its
// namesake in `after`.
inline void ExpectSamePrimitives(const BrennVorn::HostModel& before,
                                 const BrennVorn::HostModel& after, double tolerance,
                                 const std::set<std::string>& skipped = {}) {
  for (const BrennVorn::PrimitiveRecord& p : before.primitives) {
    if (skipped.count(p.GetName()) != 0) continue;
    const std::string name = p.GetName();
    const BrennVorn::PrimitiveRecord* q = Named(after, name);
    ASSERT_NE(q, nullptr) << name << " missing after the round trip";
    EXPECT_EQ(p.GetType(), q->GetType()) << name;
    const BrennVorn::PropertyBag& a = p.Properties();
    const BrennVorn::PropertyBag& b = q->Properties();
    EXPECT_EQ(a.Ints(), b.Ints()) << name;
    EXPECT_EQ(a.Bools(), b.Bools()) << name;
    ASSERT_EQ(a.Doubles().size(), b.Doubles().size()) << name;
    for (const auto& d : a.Doubles()) {
      ASSERT_EQ(b.Doubles().count(d.first), 1u) << name << " " << d.first;
      EXPECT_TRUE(Near(d.second, b.Doubles().at(d.first), tolerance))
          << name << " " << d.first << ": " << d.second << " vs " << b.Doubles().at(d.first);
    }
    ASSERT_EQ(a.DoubleArrays().size(), b.DoubleArrays().size()) << name;
    for (const auto& d : a.DoubleArrays()) {
      ASSERT_EQ(b.DoubleArrays().count(d.first), 1u) << name << " " << d.first;
      ExpectNearVector(d.second.values, b.DoubleArrays().at(d.first).values, tolerance,
                       name + " " + d.first);
    }
    const BrennVorn::CoordSysRecord* ca = Csys(before, p);
    const BrennVorn::CoordSysRecord* cb = Csys(after, *q);
    const bool placedBefore = ca != nullptr;
    EXPECT_EQ(placedBefore, cb != nullptr) << name << " placement";
    if (ca != nullptr && cb != nullptr) {
      ExpectNearVector(ca->Origin(), cb->Origin(), tolerance, name + " origin");
      ExpectNearVector(ca->XDir(), cb->XDir(), tolerance, name + " x axis");
      ExpectNearVector(ca->YDir(), cb->YDir(), tolerance, name + " y axis");
    }
    for (const char* key :
         {"material", "top optical properties", "bottom optical properties", "Shell Property"})
      EXPECT_EQ(SurfaceValues(before, p, key), SurfaceValues(after, *q, key)) << name << " " << key;
    int radiationBefore = -1;
    int radiationAfter = -1;
    p.Properties2().GetInt("radiation type", radiationBefore);
    q->Properties2().GetInt("radiation type", radiationAfter);
    EXPECT_EQ(radiationBefore, radiationAfter) << name;
  }
}

}  // namespace writer_test
