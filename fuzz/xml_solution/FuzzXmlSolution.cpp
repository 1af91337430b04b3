// Feeds arbitrary bytes to the solution-file reader as a document and checks that
// what it files in the import model is consistent: the reader never crashes, and
// every reference to a model table points at a table of the model. An input that
// starts with "D" is instead nested within itself thousands of levels deep.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>

#include "import_model/model/HostModel.h"
#include "xml_import/reader/XMLConverter.h"

namespace {

// Documents beyond this size add nothing the fuzzer cannot reach with smaller ones.
constexpr size_t kMaxInput = 64 * 1024;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

void CheckTableReferences(const BrennVorn::HostModel& model, const BrennVorn::PropertyBag& bag) {
  for (const auto& [name, reference] : bag.References())
    if (reference.kind == BrennVorn::PropertyBag::kTableRef)
      Check(model.tables.count(BrennVorn::TableRecord(reference.id)) == 1);
}

}  // namespace

// A document far larger than the input: the input nested within itself as many
// levels as it has bytes times 64 (up to 200,000), each level an element named
// by the input's first letters. Deep nesting must be refused, quickly and in
// little memory, at the reader's bound.
void ReadDeepNesting(const uint8_t* data, size_t size) {
  std::string name = "N";
  for (size_t i = 0; i < size && i < 8; ++i)
    if ((data[i] >= 'a' && data[i] <= 'z') || (data[i] >= 'A' && data[i] <= 'Z')) name += data[i];
  const size_t levels = std::min<size_t>(size * 64, 200000);
  std::string document = "<SolutionFile>";
  document.reserve(levels * (2 * name.size() + 5) + size + 32);
  for (size_t i = 0; i < levels; ++i) document += "<" + name + ">";
  document.append(reinterpret_cast<const char*>(data), size);
  for (size_t i = 0; i < levels; ++i) document += "</" + name + ">";
  document += "</SolutionFile>";
  std::istringstream in(document);
  BrennVorn::HostModel model;
  BrennVorn::XMLConverter converter;
  const int status = converter.Convert(in, model);
  if (levels + 1 > BrennVorn::XMLConverter::kMaxDepth) Check(status == 1);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  if (size > 0 && data[0] == 'D') {
    ReadDeepNesting(data + 1, size - 1);
    return 0;
  }
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  BrennVorn::HostModel model;
  BrennVorn::XMLConverter converter;
  const int status = converter.Convert(in, model);
  Check(status == 0 || status == 1);
  Check(model.solutions.size() <= 1);
  for (const auto& material : model.materials) CheckTableReferences(model, material.Properties());
  for (const auto& solution : model.solutions) {
    CheckTableReferences(model, solution.Properties());
    CheckTableReferences(model, solution.Properties2());
  }
  for (const auto& collector : model.elements.Collectors())
    CheckTableReferences(model, collector.Properties2());
  return 0;
}
