// Reads a selection of a kind chosen by the first byte from the remaining bytes, then
// checks what was stored and resolves it against a group made of it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/jexutl/CJEXSelection.h"

namespace {

// An input of exactly 65536 bytes still runs; one byte more is skipped.
constexpr std::size_t kMaxInput = 1 << 16;
// The first byte picks an index modulo the twelve entries, so a byte of 13 gives index 1 and kind
// 1. 7 to 9 are left out.
constexpr int kKinds[] = {0, 1, 2, 3, 4, 5, 6, 10, 11, 12, 13, 14};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Two bytes go to the choices below, so an input of exactly two bytes reads from an empty
  // stream.
  if (size < 2 || size > kMaxInput) return 0;
  const int kind = kKinds[data[0] % (sizeof(kKinds) / sizeof(kKinds[0]))];
  const int groupKind = data[1] % 7;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data + 2), size - 2));

  // The id 7 is a marker: the failure branch checks that the read left it in place.
  Brenn::CJEXSelection selection(kind, 7);
  const int result = Brenn::ReadUnvSelection(in, selection);
  if (result != 0 && result != 1) std::abort();
  if (result == 1) {
    // A failed read stores nothing.
    if (selection.GetKind() != kind || selection.GetId() != 7 || !selection.GetName().empty())
      std::abort();
    // Keys 0 to 15 take in each entry of kKinds, the highest being 14.
    for (int key = 0; key < 16; ++key)
      if (!selection.GetIds(key).empty() || !selection.GetList(key).empty()) std::abort();
    return 0;
  }
  if (kind == 2 || kind == 3) {
    const std::vector<int> ids = selection.GetIds(kind);
    if (!std::is_sorted(ids.begin(), ids.end()) ||
        std::adjacent_find(ids.begin(), ids.end()) != ids.end())
      std::abort();
  }

  // The copy keeps the name, so named can match it by name.
  Brenn::CJEXSelection group(selection);
  group.SetKind(groupKind);
  group.AddIds(2, selection.GetIds(3));
  group.AddList(3, selection.GetList(11));
  group.AddList(4, selection.GetList(12));
  Brenn::CJEXSelection named(0, 6, selection.GetName());
  // -1 is not among the accepted kinds, so one of the two calls must set it.
  int resolvedKind = -1;
  Brenn::IdPairList pairs;
  Brenn::ResolveSelection(selection, {group}, resolvedKind, pairs);
  Brenn::ResolveSelection(named, {group}, resolvedKind, pairs);
  if (resolvedKind != 0 && resolvedKind != 3 && resolvedKind != 11 && resolvedKind != 12)
    std::abort();
  return 0;
}
