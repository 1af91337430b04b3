#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "thermica/reader/ThermicaMessages.h"
#include "thermica/reader/ThermicaModel.h"
#include "thermica/reader/ThermicaObject.h"

// The arena takes its blocks from operator new. This program's operator new can
// be told to fail once after a number of allocations, so that a test sees what
// the arena does when memory runs out in the middle of taking a block (the test
// is a program of its own, so that no other test runs under this operator new).
namespace {
thread_local long allocationsBeforeFailure = -1;  // negative: none fails
thread_local long allocations = 0;                // made so far
}  // namespace

void* operator new(std::size_t bytes) {
  ++allocations;
  if (allocationsBeforeFailure == 0) {
    allocationsBeforeFailure = -1;
    throw std::bad_alloc();
  }
  if (allocationsBeforeFailure > 0) --allocationsBeforeFailure;
  if (void* room = std::malloc(bytes != 0 ? bytes : 1)) return room;
  throw std::bad_alloc();
}
// The replacement pair takes its memory from malloc and gives it back to free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* room) noexcept { std::free(room); }
void operator delete(void* room, std::size_t) noexcept { std::free(room); }
#pragma GCC diagnostic pop

namespace Brenn {
namespace {

// Room of that many bytes, written over, so that room handed out twice or
// outside a block shows up under the address sanitizer or as changed bytes.
unsigned char* Take(ThermicaArena& arena, std::size_t bytes, unsigned char fill) {
  auto* room = static_cast<unsigned char*>(arena.Allocate(bytes));
  std::memset(room, fill, bytes);
  return room;
}

// A failed allocation while the arena moves to a new block (its block list
// growing, or the block itself) leaves it as it was: later room is sound, in
// the block being filled as in later ones, after a reuse too.
TEST(ThermicaArenaTest, FailedBlockLeavesTheArenaUsable) {
  constexpr std::size_t kPiece = 8 * 1024;  // eight to a block
  // Four full blocks: the list holds room for four, so the next block first
  // grows the list (the first allocation) and then takes the block (the second).
  constexpr int kFull = 8 * 4;
  for (long failAfter = 0; failAfter < 2; ++failAfter) {
    SCOPED_TRACE(failAfter);
    ThermicaArena arena;
    std::vector<std::pair<unsigned char*, unsigned char>> pieces;
    unsigned char fill = 1;
    for (int i = 0; i < kFull; ++i, ++fill) pieces.emplace_back(Take(arena, kPiece, fill), fill);
    allocationsBeforeFailure = failAfter;
    bool failed = false;
    try {
      Take(arena, kPiece, fill);
    } catch (const std::bad_alloc&) {
      failed = true;
    }
    allocationsBeforeFailure = -1;
    EXPECT_TRUE(failed);
    for (int i = 0; i < kFull; ++i, ++fill) pieces.emplace_back(Take(arena, kPiece, fill), fill);
    for (const auto& piece : pieces) {
      ASSERT_EQ(piece.second, piece.first[0]);
      ASSERT_EQ(piece.second, piece.first[kPiece - 1]);
    }
    arena.Reuse();
    for (int i = 0; i < 8 * 5; ++i) Take(arena, kPiece, 0xEE);
  }
}

// The reader empties the model it reads into, and whoever used the model last
// may have emptied it already: emptied twice, the model still keeps the memory
// its objects took (blocks, tables and index), so the next read allocates no
// more than one after a single emptying.
TEST(ThermicaArenaTest, ModelEmptiedTwiceKeepsItsMemory) {
  std::string text = "$DATA UNITS = meter SPACE = 1\n";
  for (int i = 1; i <= 400; ++i) {
    const std::string n = std::to_string(i);
    text += "<" + n + "> Panel " + n + "\n$TSHAPE RECTANGLE / r" + n +
            " P1=(0,0,0) P2=(1,0,0) P3=(0,1,0) TMESH NODE=(4,2)\n";
  }
  text += "$END\n";
  std::ostringstream messages;
  SetThermicaMessages(&messages);
  CThermicaModel& model = CThermicaModel::Instance();
  const auto allocationsOfRead = [&] {
    std::istringstream in(text);
    messages.str("");
    const long before = allocations;
    const ThermicaReadResult result = ReadThermicaStream(in, "mem.thm");
    const long made = allocations - before;
    EXPECT_TRUE(result.opened && !result.stopped && result.warnings == 0);
    EXPECT_EQ(400u, model.GetObjects().size());
    return made;
  };
  allocationsOfRead();
  const long emptiedOnce = allocationsOfRead();  // emptied by the read itself
  model.Clear();
  const long emptiedTwice = allocationsOfRead();
  EXPECT_EQ(emptiedOnce, emptiedTwice);
  model.Clear();
  ClearNamedPoints();
  SetThermicaMessages(nullptr);
}

// An arena reused twice keeps its blocks: the same room again takes none.
TEST(ThermicaArenaTest, ReusedTwiceKeepsItsBlocks) {
  constexpr std::size_t kPiece = 8 * 1024;  // eight to a block
  ThermicaArena arena;
  for (int i = 0; i < 8 * 4; ++i) Take(arena, kPiece, 1);
  arena.Reuse();
  arena.Reuse();
  const long before = allocations;
  for (int i = 0; i < 8 * 4; ++i) Take(arena, kPiece, 2);
  EXPECT_EQ(before, allocations);
}

}  // namespace
}  // namespace Brenn
