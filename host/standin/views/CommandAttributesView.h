/*
 * Declares the view that offers the store's command attributes through the ICommandAttributes
 * interface.
 */
#pragma once

#include "Trel/Caeapi/Services.h"
#include "host/standin/views/ViewBase.h"

namespace standin {

// ViewBase is a private base, so code outside the class can't convert a view to it and works
// through the interface alone.
class CommandAttributesView : public Trel::Caeapi::ICommandAttributes, private ViewBase {
 public:
  explicit CommandAttributesView(std::shared_ptr<Store> store) : ViewBase(std::move(store)) {}

  int SetText(const char* name, const char* value) override;
  bool GetBool(const char* name) const override;
  int GetInt(const char* name) const override;
  const char* GetText(const char* name) const override;
  int Kind(const char* name) const override;

 private:
  // The attribute of that name and kind, or null.
  const AttributeData* Find(const char* operation, const char* name, AttributeKind kind) const;
};

}  // namespace standin
