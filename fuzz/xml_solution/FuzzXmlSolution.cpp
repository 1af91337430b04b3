// Feeds arbitrary bytes to the solution-file reader as a document and checks that
// what it files in the import model is consistent: the reader never crashes, and
// every reference to a model table points at a table of the model.
#include <cstddef>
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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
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
