// What the source files of ScxElementWriter share: the writer's data and the
// helpers that write Set attributes and host-log warnings.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "brenn_api/access/values/Table.h"
#include "solver_input/mesh/MeshTexts.h"
#include "solver_input/mesh/ScxElementWriter.h"

namespace BrennVorn {

struct ScxElementWriter::Data {
  explicit Data(FeModel& m) : model(m) {}
  FeModel& model;
  // The thickness tables referenced by shell Sets; a table's uid is its
  // position from 1.
  std::vector<Table> thicknessTables;
};

namespace element_writer {

// Writes one Set attribute: a blank, the name, an equals sign and the value in
// double quotes, the value as the stream formats it.
inline void WriteAttribute(std::ostream& out, int nameId, int value) {
  out << ' ' << mesh_text::Text(nameId) << "=\"" << value << '"';
}
// A double in scientific upper-case form with the stream's precision and a
// three-digit exponent.
void WriteAttribute(std::ostream& out, int nameId, double value);

// value in the form printf's "%<width>.<precision>E" gives, with at least three
// exponent digits; negative zero is written as zero.
std::string ScientificText(double value, int precision, int width);

// Three blanks and the value in fifteen columns with seven decimals, as the
// per-node and per-element values are written; the stream keeps precision 7
// for what follows.
void WriteNodeValue(std::ostream& out, double value);

// The three components of a point or vector, one blank apart, as one value.
void WriteTripleAttribute(std::ostream& out, int nameId, const std::vector<double>& values);

// "Vorn Thermal/Flow exporter: Warning, <kind><name> not found\n" to the host
// log; kind is "element property ", "physical property table " or "property ".
void WarnMissing(const std::string& kind, const std::string& name);
inline void WarnMissingElementProperty(int nameId) {
  WarnMissing("element property ", mesh_text::Text(nameId));
}

// The quantity name of a table variable, as the thickness tables write it.
const std::string& QuantityName(int quantity);

}  // namespace element_writer
}  // namespace BrennVorn
