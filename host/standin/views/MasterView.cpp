#include "host/standin/views/MasterView.h"

#include "host/standin/views/CommandAttributesView.h"
#include "host/standin/views/DravinView.h"
#include "host/standin/views/ServicesView.h"

namespace standin {

using namespace Trel::Caeapi;

CPtr<IFem> MasterView::WorkFem() const {
  Enter("IMaster::WorkFem");
  NotImplemented("IMaster::WorkFem");
  return nullptr;
}

Ptr<IFem> MasterView::WorkFemForWrite() {
  Enter("IMaster::WorkFemForWrite");
  NotImplemented("IMaster::WorkFemForWrite");
  return nullptr;
}

Ptr<ISim> MasterView::WorkSim() {
  Enter("IMaster::WorkSim");
  NotImplemented("IMaster::WorkSim");
  return nullptr;
}

int MasterView::CreateFemAndSim(const char*, const char*, const char*, const char*, const char*,
                                int, const char*, int, Ptr<IFem>&, Ptr<ISim>*) {
  Enter("IMaster::CreateFemAndSim");
  NotImplemented("IMaster::CreateFemAndSim");
  return 0;
}

Ptr<IServices> MasterView::Services() {
  if (Enter("IMaster::Services").absent) return nullptr;
  return Ptr<IServices>(new ServicesView(store_));
}

Ptr<IDravin> MasterView::Dravin() {
  if (Enter("IMaster::Dravin").absent) return nullptr;
  return Ptr<IDravin>(new DravinView(store_));
}

Ptr<ICommandAttributes> MasterView::CommandAttributes() {
  if (Enter("IMaster::CommandAttributes").absent) return nullptr;
  return Ptr<ICommandAttributes>(new CommandAttributesView(store_));
}

}  // namespace standin
