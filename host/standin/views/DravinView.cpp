/*
 * Answers lookups of managed names from the store's pdm map. A public method first calls Enter
 * under its own operation name and then goes through Find, which checks the arguments and yields
 * the entry or null. Null therefore stands for an unmanaged name as well as for a misused
 * argument.
 */
#include "host/standin/views/DravinView.h"

namespace standin {

const PdmEntry* DravinView::Find(const char* operation, const char* name,
                                 const void* option) const {
  // A non-null option is recorded but does not end the lookup; a managed name is still found.
  if (option) Misuse(operation, "the option must be null");
  if (IsNullText(operation, name)) return nullptr;
  const auto found = store_->pdm.find(name);
  return found == store_->pdm.end() ? nullptr : &found->second;
}

bool DravinView::IsManaged(const char* name) const {
  Enter("IDravin::IsManaged");
  return Find("IDravin::IsManaged", name, nullptr) != nullptr;
}

const char* DravinView::GetLocalFile(const char* name, const void* option) const {
  Enter("IDravin::GetLocalFile");
  const PdmEntry* entry = Find("IDravin::GetLocalFile", name, option);
  return entry ? Keep("GetLocalFile", entry->local) : nullptr;
}

const char* DravinView::GetRelatedFile(const char* name, const char* extension,
                                       const void* option) const {
  Enter("IDravin::GetRelatedFile");
  const PdmEntry* entry = Find("IDravin::GetRelatedFile", name, option);
  // The extension is checked after the entry, so a null extension goes unrecorded when the name is
  // not managed.
  if (!entry || IsNullText("IDravin::GetRelatedFile", extension)) return nullptr;
  const auto found = entry->related.find(extension);
  return found == entry->related.end() ? nullptr : Keep("GetRelatedFile", found->second);
}

}  // namespace standin
