#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace Brenn {

// Named settings that travel from an entry point to code several calls away. Each
// option holds one slot of each kind; a setter writes one slot, a getter reads one
// slot and reports whether the option exists. Names compare exactly.
class OptionMap {
 public:
  OptionMap() = default;
  virtual ~OptionMap() = default;

  // The process-wide map, built empty at load and kept until unload.
  static OptionMap& Instance();

  void SetInt(const std::string& name, int value);
  void SetDouble(const std::string& name, double value);
  void SetBool(const std::string& name, bool value);
  void SetString(const std::string& name, const std::string& value);
  void SetPair(const std::string& name, int first, int second);
  // Stores a 64-bit time as the pair (low 32 bits, high 32 bits).
  void SetTime(const std::string& name, std::int64_t time);

  // True and the slot's value when the option exists; false and out untouched otherwise.
  bool GetInt(const std::string& name, int& out) const;
  bool GetDouble(const std::string& name, double& out) const;
  bool GetBool(const std::string& name, bool& out) const;
  bool GetString(const std::string& name, std::string& out) const;
  bool GetPair(const std::string& name, std::pair<int, int>& out) const;
  // The 64-bit time joined from the pair slot written by SetTime.
  bool GetTime(const std::string& name, std::int64_t& out) const;

  // Forgets the option; nothing happens when it does not exist.
  void Remove(const std::string& name) { options_.erase(name); }

  std::size_t Size() const { return options_.size(); }

 private:
  struct Option {
    int intValue = 0;
    double doubleValue = 0.0;
    bool boolValue = false;
    std::string stringValue;
    std::pair<int, int> pairValue{0, 0};
  };

  // Copies one slot of the named option to out; false when the name is absent.
  template <typename T>
  bool GetSlot(const std::string& name, T Option::*slot, T& out) const;

  std::map<std::string, Option> options_;
};

// The one option map of the process; as an inline variable it is built at load
// before the load-time objects of any source file that includes this header.
inline OptionMap theOptionMap;

inline OptionMap& OptionMap::Instance() { return theOptionMap; }

}  // namespace Brenn
