// Bounds that every import of a model file shares.
#pragma once

#include <cstddef>

namespace Brenn {

// The most radiation primitives one import may create: each becomes a mesh
// and a collector of its own in the host, with their attribute tables (some
// tens of kilobytes in all), so that this many take about as much host memory
// as a few million elements. A reader that expands a file's primitives (by
// copying assemblies) stops at this bound; the send refuses a model above it.
constexpr std::size_t kMaxImportPrimitives = 100000;

}  // namespace Brenn
