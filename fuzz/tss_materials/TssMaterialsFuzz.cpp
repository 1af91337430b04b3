// Feeds arbitrary bytes to the TSS material and optical readers, and the
// unit texts they find to the unit conversion.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>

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
    id = 0;
    for (const Brenn::tssOptical& o : model.Opticals()) {
      CheckIds(id, o.GetId());
      id = o.GetId();
    }
  }
  std::cout.rdbuf(old);
  return 0;
}
