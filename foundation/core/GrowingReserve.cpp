/*
 * Asks the kernel to back a big array with huge pages; this is only a hint, so a refused call is
 * ignored and the contents stay as they are.
 */
#include "foundation/core/GrowingReserve.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace Brenn {

namespace {

constexpr std::size_t kLargeArrayBytes = std::size_t{4} << 20;

}  // namespace

void AdviseLargeArray(const void* data, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
  if (data == nullptr || bytes < kLargeArrayBytes) return;
  static const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  // The whole pages within the array: advice is given page by page.
  const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(data);
  // The start rounds up and the end down: with 4096-byte pages, 5000 becomes 8192 and 4199304
  // becomes 4198400.
  const std::uintptr_t begin = (first + page - 1) / page * page;
  const std::uintptr_t end = (first + bytes) / page * page;
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

}  // namespace Brenn
