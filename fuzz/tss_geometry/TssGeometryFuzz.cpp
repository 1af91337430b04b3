// Feeds arbitrary bytes to the TSS geometry reader and checks the records it
// keeps.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <streambuf>
#include <string>

#include "tss/reader/TssModel.h"

namespace {

constexpr std::size_t kMaxInput = 1 << 16;

class NullBuffer : public std::streambuf {
 protected:
  // Without a put area, each character written reaches this call. Returning c reports success,
  // where the base class returns end-of-file and would set badbit on std::cout.
  int overflow(int c) override { return c; }
};

// Has to list each kind the reader can store: the loop below counts primitives kind by kind, and a
// kind left out would make that count fall short of PrimitiveCount() and abort.
constexpr int32_t kKinds[] = {Brenn::kTssBox,       Brenn::kTssCone,       Brenn::kTssCylinder,
                              Brenn::kTssDisc,      Brenn::kTssParaboloid, Brenn::kTssQuadrilateral,
                              Brenn::kTssTrapezoid, Brenn::kTssRectangle,  Brenn::kTssSphere,
                              Brenn::kTssTriangle,  Brenn::kTssTorus,      Brenn::kTssSolidCylinder,
                              Brenn::kTssBrick,     Brenn::kTssPolygon};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  static NullBuffer null;
  std::streambuf* const old = std::cout.rdbuf(&null);
  {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    Brenn::tssModel model;
    const int32_t result = model.ReadGeometry(in);
    // Two outcomes pass: 0 with any number of primitives, or 2 with none kept. A result of 2 with
    // one primitive stored aborts.
    if (result != 0 && (result != 2 || model.PrimitiveCount() != 0)) std::abort();
    std::size_t count = 0;
    for (int32_t kind : kKinds) {
      for (const Brenn::tssPrimitive& p : model.Primitives(kind)) {
        ++count;
        if (p.GetType() != kind || p.GetId() < 1) std::abort();
        if (p.GetTranslations().size() != 3 || p.GetRotations().size() != 3) std::abort();
        const std::size_t steps = p.GetAssemblyTranslations().size();
        // The assembly lists are flat, three values per level: 6 values mean two levels, and 7
        // would abort. An empty list and an assembly id of -1 must come together.
        if (steps % 3 != 0 || steps > 3 * Brenn::tssModel::kMaxAssemblyDepth ||
            steps != p.GetAssemblyRotations().size() || (steps == 0) != (p.GetAssemblyId() == -1))
          std::abort();
        if (p.GetNbeta() < 1 || p.GetNgamma() < 1 || p.GetNtheta() < 1) std::abort();
        if (!p.GetOpticsName(2).empty()) std::abort();
        p.GetColorCode();
      }
    }
    if (count != model.PrimitiveCount()) std::abort();
  }
  // Puts back the buffer std::cout had on entry, so the swap does not outlast this input.
  std::cout.rdbuf(old);
  return 0;
}
