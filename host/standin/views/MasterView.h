/*
 * Declares the entry object through which a caller reaches the FEM and SIM being worked on,
 * creates new ones and gets the service objects; it adds no data members to its base.
 */
#pragma once

#include "Trel/Caeapi/Master.h"
#include "host/standin/views/ViewBase.h"

namespace standin {

class MasterView : public Trel::Caeapi::IMaster, private ViewBase {
 public:
  // No key is passed on, since this view stands for the store as a whole.
  explicit MasterView(std::shared_ptr<Store> store) : ViewBase(std::move(store)) {}

  Trel::Caeapi::CPtr<Trel::Caeapi::IFem> WorkFem() const override;
  Trel::Caeapi::Ptr<Trel::Caeapi::IFem> WorkFemForWrite() override;
  Trel::Caeapi::Ptr<Trel::Caeapi::ISim> WorkSim() override;
  int CreateFemAndSim(const char* femFile, const char* simFile, const char* text2,
                      const char* solver, const char* analysis, int unitKind, const char* text1,
                      int creationKind, Trel::Caeapi::Ptr<Trel::Caeapi::IFem>& fem,
                      Trel::Caeapi::Ptr<Trel::Caeapi::ISim>* sim) override;
  Trel::Caeapi::Ptr<Trel::Caeapi::IServices> Services() override;
  Trel::Caeapi::Ptr<Trel::Caeapi::IDravin> Dravin() override;
  Trel::Caeapi::Ptr<Trel::Caeapi::ICommandAttributes> CommandAttributes() override;
};

}  // namespace standin
