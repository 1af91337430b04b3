/*
 * Sets up one shared store with the master view, builder and query that work on it, and hands out
 * property table views, each made on first request and then reused.
 */
#include "host/standin/Host.h"

#include <algorithm>

#include "host/standin/views/MasterView.h"
#include "host/standin/views/PropertyTableView.h"

namespace standin {

Host::Host()
    : store_(std::make_shared<Store>()),
      master_(new MasterView(store_)),
      builder_(*store_),
      query_(*store_) {}

Host::~Host() = default;

Trel::Caeapi::IMaster* Host::Master() { return master_.get(); }

Trel::Caeapi::IPropertyTable* Host::Table(int key) {
  const auto& keys = store_->standaloneTables;
  if (std::find(keys.begin(), keys.end(), key) == keys.end()) return nullptr;
  // A new key gets an empty pointer here, filled just below.
  auto& table = tables_[key];
  if (!table) table = MakePropertyTableView(store_, key);
  return table.get();
}

}  // namespace standin
