#include "host/standin/Host.h"

#include "host/standin/views/MasterView.h"

namespace standin {

Host::Host()
    : store_(std::make_shared<Store>()),
      master_(new MasterView(store_)),
      builder_(*store_),
      query_(*store_) {}

Host::~Host() = default;

Trel::Caeapi::IMaster* Host::Master() { return master_.get(); }

}  // namespace standin
