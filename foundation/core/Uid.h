#pragma once

#include <cstdint>

namespace BrennVorn {

// Identifier of a host entity: a local number for entities this library creates
// and the host's label for entities read from the host. (0, 0) is the cleared uid.
class Uid {
 public:
  Uid() = default;
  Uid(std::int32_t local, std::int32_t host) : local_(local), host_(host) {}

  std::int32_t Local() const { return local_; }
  std::int32_t Host() const { return host_; }

  // A uid is set when either word is not 0.
  bool IsSet() const { return local_ != 0 || host_ != 0; }
  void Clear() { local_ = host_ = 0; }

  // Equal when the local numbers match and are not 0, or the host numbers match and
  // are not 0; a cleared uid therefore equals no uid, itself included. Uids have no order.
  friend bool operator==(const Uid& a, const Uid& b) {
    return (a.local_ != 0 && a.local_ == b.local_) || (a.host_ != 0 && a.host_ == b.host_);
  }
  friend bool operator!=(const Uid& a, const Uid& b) { return !(a == b); }

 private:
  std::int32_t local_ = 0;
  std::int32_t host_ = 0;
};

}  // namespace BrennVorn
