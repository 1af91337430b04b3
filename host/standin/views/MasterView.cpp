/*
 * Answers the top-level requests of a caller from the store: the FEM and SIM being worked on, the
 * creation of new ones, and the service objects. The work parts are two keys in the store, where 0
 * means none; the getters read them and CreateFemAndSim sets them. The getters make a new view on
 * each call, so two handles to one part share the store data and nothing else.
 */
#include "host/standin/views/MasterView.h"

#include "host/standin/views/CommandAttributesView.h"
#include "host/standin/views/DravinView.h"
#include "host/standin/views/PartViews.h"
#include "host/standin/views/ServicesView.h"

namespace standin {

using namespace Trel::Caeapi;

CPtr<IFem> MasterView::WorkFem() const {
  if (Enter("IMaster::WorkFem").absent || store_->workFemKey == 0) return nullptr;
  return Trel::Caeapi::make_shared<FemView>(store_, store_->workFemKey);
}

Ptr<IFem> MasterView::WorkFemForWrite() {
  if (Enter("IMaster::WorkFemForWrite").absent || store_->workFemKey == 0) return nullptr;
  return Trel::Caeapi::make_shared<FemView>(store_, store_->workFemKey);
}

Ptr<ISim> MasterView::WorkSim() {
  if (Enter("IMaster::WorkSim").absent || store_->workSimKey == 0) return nullptr;
  return Trel::Caeapi::make_shared<SimView>(store_, store_->workSimKey);
}

int MasterView::CreateFemAndSim(const char* femFile, const char* simFile, const char*,
                                const char* solver, const char* analysis, int unitKind, const char*,
                                int creationKind, Ptr<IFem>& fem, Ptr<ISim>* sim) {
  const char* operation = "IMaster::CreateFemAndSim";
  const Interception answer = Enter(operation);
  if (IsNullText(operation, femFile) || IsNullText(operation, solver) ||
      IsNullText(operation, analysis)) {
    return 0;
  }
  // Kind 0 makes a FEM alone, kind 3 a FEM with its SIM. This test precedes the refusal, so a
  // wrong kind goes to Misuse even in a refused call.
  if (creationKind != 0 && creationKind != 3) {
    Misuse(operation, "creation kind " + std::to_string(creationKind));
    return 0;
  }
  if (answer.refused) return 0;

  const int femKey = store_->AddFem(femFile);
  FemData& femData = store_->fems.at(femKey);
  femData.solver = solver;
  femData.analysis = analysis;
  femData.unitKind = unitKind;
  store_->workFemKey = femKey;
  RecordCreated(operation, Family::Fem, solver, femFile, femKey);
  fem.reset(new FemView(store_, femKey));

  if (creationKind == 3) {
    // A null or empty SIM file name falls back to the name SimFileFor derives from the FEM file.
    const std::string file = simFile && *simFile ? std::string(simFile) : SimFileFor(femFile);
    const int simKey = store_->AddSim(file, femKey);
    store_->workSimKey = simKey;
    RecordCreated(operation, Family::Sim, analysis, file, simKey);
    // sim may be null; the SIM is then still created and made the work SIM, but no handle is given
    // back.
    if (sim) sim->reset(new SimView(store_, simKey));
  } else {
    // The work part is one part: the FEM made on its own is it, and no SIM is
    // worked on any more.
    store_->workSimKey = 0;
    if (sim) sim->reset();
  }
  return 1;
}

Ptr<IServices> MasterView::Services() {
  if (Enter("IMaster::Services").absent) return nullptr;
  return Trel::Caeapi::make_shared<ServicesView>(store_);
}

Ptr<IDravin> MasterView::Dravin() {
  if (Enter("IMaster::Dravin").absent) return nullptr;
  return Trel::Caeapi::make_shared<DravinView>(store_);
}

Ptr<ICommandAttributes> MasterView::CommandAttributes() {
  if (Enter("IMaster::CommandAttributes").absent) return nullptr;
  return Trel::Caeapi::make_shared<CommandAttributesView>(store_);
}

}  // namespace standin
