// Fluent construction of the host's state for tests.
#pragma once

#include "host/standin/ServicesSetup.h"

namespace standin {

struct Store;

class Builder {
 public:
  explicit Builder(Store& store);
  Builder(const Builder&) = delete;
  Builder& operator=(const Builder&) = delete;

  // Units flag, environment, translations, customer defaults and version text.
  ServicesSetup& Services() { return services_; }

 private:
  Store& store_;
  ServicesSetup services_;
};

}  // namespace standin
