// A clock for timing tests, preloaded into vornhost: time() answers
// $FAKE_CLOCK_START on its first call and $FAKE_CLOCK_START + $FAKE_CLOCK_LATER
// on every later one, so that a job appears to take exactly that long.
#include <cstdlib>
#include <ctime>

extern "C" std::time_t time(std::time_t* out) {
  static int calls = 0;
  const char* start = std::getenv("FAKE_CLOCK_START");
  const char* later = std::getenv("FAKE_CLOCK_LATER");
  std::time_t value = start != nullptr ? static_cast<std::time_t>(std::atoll(start)) : 0;
  if (calls++ > 0 && later != nullptr) value += static_cast<std::time_t>(std::atoll(later));
  if (out != nullptr) *out = value;
  return value;
}
