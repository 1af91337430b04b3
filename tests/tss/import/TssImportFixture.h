// Helpers of the TSS import tests: importing geometry text into an import
// model, and reading back the values of its records.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "import_model/LogCapture.h"
#include "tss/import/TssImporter.h"

namespace BrennVorn {

// Reads the geometry (and optional material and optical) texts and translates
// them into the model; returns what went to the log.
inline std::string ImportTss(HostModel& model, const std::string& geometry,
                             const std::string& materials = std::string(),
                             const std::string& opticals = std::string()) {
  LogCapture log;
  Brenn::tssModel tss;
  std::istringstream g(geometry), m(materials), o(opticals);
  tss.ReadGeometry(g);
  tss.ReadMaterials(m);
  tss.ReadOpticals(o);
  tssImporter importer;
  importer.Translate(tss, model);
  // The lines a record leaves to their defaults are named for every record;
  // the cases here are about what the records give.
  std::istringstream lines(log.Text());
  std::string kept;
  for (std::string line; std::getline(lines, line);)
    if (line.find("Warning: primitive \"") == std::string::npos ||
        line.find("\" has no ") == std::string::npos)
      kept += line + "\n";
  return kept;
}

inline const PrimitiveRecord& Primitive(const HostModel& model, int id) {
  for (const PrimitiveRecord& p : model.primitives)
    if (p.GetId() == id) return p;
  throw std::out_of_range("no primitive " + std::to_string(id));
}

inline double Double(const PropertyBag& bag, const std::string& name) {
  return bag.Doubles().at(name);
}
inline int Int(const PropertyBag& bag, const std::string& name) { return bag.Ints().at(name); }
inline PropertyBag::Reference Ref(const PropertyBag& bag, const std::string& name) {
  return bag.References().at(name);
}
inline bool Has(const PropertyBag& bag, const std::string& name) {
  return bag.Doubles().count(name) || bag.Ints().count(name) || bag.References().count(name) ||
         bag.Bools().count(name) || bag.DoubleArrays().count(name);
}

inline void ExpectNear3(const std::vector<double>& actual, const std::vector<double>& expected,
                        const std::string& what) {
  ASSERT_EQ(actual.size(), 3u) << what;
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(actual[i], expected[i], 1e-12) << what << " [" << i << "]";
}

}  // namespace BrennVorn
