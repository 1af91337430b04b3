// Feeds arbitrary bytes to the TSS material and optical readers, the unit
// texts they find to the unit conversion, and the materials to the import's
// step into the host's materials and tables.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>

#include "import_model/model/HostModel.h"
#include "tss/import/TssImporter.h"
#include "tss/reader/TssModel.h"
#include "tss/reader/UnitExpression.h"

namespace {

constexpr std::size_t kMaxInput = 1 << 16;

class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
};

void CheckIds(int32_t previous, int32_t id) {
  if (id != previous + 1) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  static NullBuffer null;
  std::streambuf* const old = std::cout.rdbuf(&null);
  {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Brenn::tssModel model;
    std::istringstream materials(text);
    model.ReadMaterials(materials);
    std::istringstream opticals(text);
    model.ReadOpticals(opticals);
    int32_t id = 0;
    for (const Brenn::tssMaterial& m : model.Materials()) {
      CheckIds(id, m.GetId());
      id = m.GetId();
      const Brenn::tssMaterialData& d = m.Data();
      for (const Brenn::ValueTable* t : {&d.betaCtemp, &d.thetaPtime, &d.gammaTpress})
        if (t->firstColumn.size() < t->secondColumn.size()) std::abort();
      Brenn::UnitExpression units;
      const double density = units.Convert(15, d.density.unitText, 1.0);
      const double heat = units.Convert(7, d.specHeat.unitText, 1.0);
      const double cond = units.Convert(26, d.betaCond.unitText, 1.0);
      if (!(density > 0) || !(heat > 0) || !(cond > 0) || !std::isfinite(density * heat * cond))
        std::abort();
      // What the importer converts is finite, or refused with a reason.
      for (const auto& [code, value] :
           {std::make_pair(15, &d.density), std::make_pair(7, &d.specHeat),
            std::make_pair(26, &d.betaCond)}) {
        double converted = 0.0;
        std::string problem;
        const bool ok =
            Brenn::ConvertUnitText(code, value->unitText, value->value, converted, problem);
        if (ok ? !std::isfinite(converted) : problem.empty()) std::abort();
      }
    }
    // Every table a material refers to is in the model, of two columns of
    // finite numbers.
    BrennVorn::HostModel host;
    BrennVorn::tssImporter importer;
    importer.ImportMaterials(model, host);
    for (const BrennVorn::MaterialRecord& m : host.materials) {
      for (const auto& entry : m.Properties().References()) {
        if (entry.second.kind != BrennVorn::PropertyBag::kTableRef) continue;
        const auto table = host.tables.find(BrennVorn::TableRecord(entry.second.id));
        if (table == host.tables.end()) std::abort();
        for (const auto* rows : {&table->IndependentValues(), &table->DependentValues()})
          for (const std::vector<double>& row : *rows)
            if (row.size() != 1 || !std::isfinite(row[0])) std::abort();
      }
    }
    id = 0;
    for (const Brenn::tssOptical& o : model.Opticals()) {
      CheckIds(id, o.GetId());
      id = o.GetId();
    }
  }
  std::cout.rdbuf(old);
  return 0;
}
