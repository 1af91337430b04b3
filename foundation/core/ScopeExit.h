// Runs a callable when the scope it was made in ends, however it ends (a return
// or an exception): for clean-up that every way out of a function must do.
#pragma once

#include <utility>

namespace Brenn {

template <class Action>
class ScopeExit {
 public:
  explicit ScopeExit(Action action) : action_(std::move(action)) {}
  ~ScopeExit() { action_(); }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

 private:
  Action action_;
};

}  // namespace Brenn
