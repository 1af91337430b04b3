/*
 * Stores and reads named command attributes that live in the shared store, so a value set through
 * one view is visible to others on the same store. The typed getters go through one lookup that
 * checks both name and kind, and turn a miss into false, 0 or null.
 */
#include "host/standin/views/CommandAttributesView.h"

namespace standin {

int CommandAttributesView::SetText(const char* name, const char* value) {
  const char* operation = "ICommandAttributes::SetText";
  Enter(operation);
  if (IsNullText(operation, name) || IsNullText(operation, value)) return 0;
  // Replaces an attribute of the same name whatever its kind was.
  store_->commandAttributes[name] = AttributeData::Text(value);
  return 1;
}

const AttributeData* CommandAttributesView::Find(const char* operation, const char* name,
                                                 AttributeKind kind) const {
  Enter(operation);
  if (IsNullText(operation, name)) return nullptr;
  const auto found = store_->commandAttributes.find(name);
  // A wrong kind counts as missing: GetInt on a text attribute gives 0, just like an unknown name.
  // Kind tells the two apart.
  if (found == store_->commandAttributes.end() || found->second.kind != kind) return nullptr;
  return &found->second;
}

bool CommandAttributesView::GetBool(const char* name) const {
  const AttributeData* attribute = Find("ICommandAttributes::GetBool", name, AttributeKind::Bool);
  return attribute && attribute->flag;
}

int CommandAttributesView::GetInt(const char* name) const {
  const AttributeData* attribute = Find("ICommandAttributes::GetInt", name, AttributeKind::Integer);
  return attribute ? attribute->integer : 0;
}

const char* CommandAttributesView::GetText(const char* name) const {
  const AttributeData* attribute = Find("ICommandAttributes::GetText", name, AttributeKind::Text);
  return attribute ? Keep("GetText", attribute->text) : nullptr;
}

int CommandAttributesView::Kind(const char* name) const {
  const char* operation = "ICommandAttributes::Kind";
  Enter(operation);
  if (IsNullText(operation, name)) return Trel::Caeapi::kNoAttribute;
  const auto found = store_->commandAttributes.find(name);
  if (found == store_->commandAttributes.end()) return Trel::Caeapi::kNoAttribute;
  return static_cast<int>(found->second.kind);
}

}  // namespace standin
