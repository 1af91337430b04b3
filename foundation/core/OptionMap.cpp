/*
 * Stores options by name, each a record with one slot per kind. Setters create a missing option
 * with default slots; getters share one lookup that never inserts. An option set only as one kind
 * therefore still reads as present, with a default value, through the getter of another. Nothing
 * here locks, so no thread may write while others use the same map.
 */
#include "foundation/core/OptionMap.h"

#include <cstdint>

namespace Brenn {

void OptionMap::SetInt(const std::string& name, int value) { options_[name].intValue = value; }

void OptionMap::SetDouble(const std::string& name, double value) {
  options_[name].doubleValue = value;
}

void OptionMap::SetBool(const std::string& name, bool value) { options_[name].boolValue = value; }

void OptionMap::SetString(const std::string& name, const std::string& value) {
  options_[name].stringValue = value;
}

void OptionMap::SetPair(const std::string& name, int first, int second) {
  options_[name].pairValue = {first, second};
}

// Shares the pair slot with SetPair, so under one name either overwrites the other.
void OptionMap::SetTime(const std::string& name, std::int64_t time) {
  const std::uint64_t bits = static_cast<std::uint64_t>(time);
  SetPair(name, static_cast<int>(static_cast<std::uint32_t>(bits)),
          static_cast<int>(static_cast<std::uint32_t>(bits >> 32)));
}

template <typename T>
bool OptionMap::GetSlot(const std::string& name, T Option::*slot, T& out) const {
  auto it = options_.find(name);
  if (it == options_.end()) return false;
  out = it->second.*slot;
  return true;
}

bool OptionMap::GetInt(const std::string& name, int& out) const {
  return GetSlot(name, &Option::intValue, out);
}

bool OptionMap::GetDouble(const std::string& name, double& out) const {
  return GetSlot(name, &Option::doubleValue, out);
}

bool OptionMap::GetBool(const std::string& name, bool& out) const {
  return GetSlot(name, &Option::boolValue, out);
}

bool OptionMap::GetString(const std::string& name, std::string& out) const {
  return GetSlot(name, &Option::stringValue, out);
}

bool OptionMap::GetPair(const std::string& name, std::pair<int, int>& out) const {
  return GetSlot(name, &Option::pairValue, out);
}

bool OptionMap::GetTime(const std::string& name, std::int64_t& out) const {
  std::pair<int, int> halves;
  if (!GetPair(name, halves)) return false;
  // Without the uint32_t step a negative low half would sign-extend over the high one: 4294967295
  // is stored as (-1, 0) and would come back as -1.
  const std::uint64_t low = static_cast<std::uint32_t>(halves.first);
  const std::uint64_t high = static_cast<std::uint32_t>(halves.second);
  out = static_cast<std::int64_t>((high << 32) | low);
  return true;
}

}  // namespace Brenn
