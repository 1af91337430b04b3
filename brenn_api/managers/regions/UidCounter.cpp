/*
 * Hands out (1, 0), then (2, 0), from a static kept between calls.
 */
#include "brenn_api/managers/regions/UidCounter.h"

#include <cstdint>

namespace BrennVorn {

Uid NewUid() {
  static std::int32_t next = 1;
  return Uid(next++, 0);
}

}  // namespace BrennVorn
