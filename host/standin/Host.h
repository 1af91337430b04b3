// The in-memory stand-in host: the facade that tests and the driver use.
//
//   standin::Host host;
//   Trel::Caeapi::IMaster* master = host.Master();
//   host.Build().Services().Env("ZOPH_BASE_DIR", "/opt/vorn");
//   host.Inject().CustomerDefault("CAE_DefaultLBCImport", false);
//   ... call the library with master ...
//   host.Recorder().LogText(); host.Query().Attribute("logfile");
//   host.Build().Fem("/w/plate.fem") ...; host.Query().PropertiesText(solutionKey);
//
// Every host object holds the store through a shared pointer, so objects the
// library keeps stay valid after the facade is gone. Single-threaded.
#pragma once

#include <map>
#include <memory>

#include "Trel/Caeapi/Caeapi.h"
#include "Trel/Caeapi/Ptr.h"
#include "host/standin/Builder.h"
#include "host/standin/Injector.h"
#include "host/standin/ProgramRunner.h"
#include "host/standin/Query.h"
#include "host/standin/Recorder.h"
#include "host/standin/ServicesSetup.h"
#include "host/standin/Store.h"

namespace standin {

class Host {
 public:
  Host();
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // The module context to hand to the library's exported functions. Owned by the
  // host; valid while the host lives.
  Trel::Caeapi::IMaster* Master();
  Builder& Build() { return builder_; }
  Injector& Inject() { return store_->injector; }
  standin::Recorder& Recorder() { return store_->recorder; }
  StoreQuery& Query() { return query_; }

  // The standalone property table of that key (Build().Dialog(...).Key()), as
  // the host hands a dialog or result object to the library; owned by the host,
  // valid while it lives. Null for a key that is no standalone table.
  Trel::Caeapi::IPropertyTable* Table(int key);

  const std::shared_ptr<Store>& StorePtr() const { return store_; }

 private:
  std::shared_ptr<Store> store_;
  Trel::Caeapi::Ptr<Trel::Caeapi::IMaster> master_;
  std::map<int, Trel::Caeapi::Ptr<Trel::Caeapi::IPropertyTable>> tables_;
  Builder builder_;
  StoreQuery query_;
};

}  // namespace standin
