#pragma once

#include "Trel/Caeapi/Services.h"
#include "host/standin/views/ViewBase.h"

namespace standin {

class DravinView : public Trel::Caeapi::IDravin, private ViewBase {
 public:
  explicit DravinView(std::shared_ptr<Store> store) : ViewBase(std::move(store)) {}

  bool IsManaged(const char* name) const override;
  const char* GetLocalFile(const char* name, const void* option) const override;
  const char* GetRelatedFile(const char* name, const char* extension,
                             const void* option) const override;

 private:
  // The entry of a managed name, or null (a misuse is recorded for null
  // arguments and a non-null option).
  const PdmEntry* Find(const char* operation, const char* name, const void* option) const;
};

}  // namespace standin
