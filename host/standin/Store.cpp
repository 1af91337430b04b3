#include "host/standin/Store.h"

namespace standin {

Store::Store() : injector(*this), runner(std::make_unique<SpawnRunner>()) {}

Store::~Store() = default;

Interception Store::Enter(const char* operation, int key) {
  if (recorder.IsTracingCalls()) recorder.Call(operation, key);
  if (!injector.HasRules()) return Interception{};
  return injector.Intercept(operation, key);
}

}  // namespace standin
