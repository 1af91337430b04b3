// The host's property templates (host/data/templates.xml) as the stand-in host
// loads them, and the template property of a family, type and name.
#pragma once

#include <fstream>
#include <string>

#include "host/standin/StateFile.h"
#include "host/standin/Store.h"

namespace host_templates {

inline const standin::Store& Templates() {
  static const standin::Store* const store = [] {
    auto* loaded = new standin::Store;
    const std::string path = std::string(BRENN_SOURCE_DIR) + "/host/data/templates.xml";
    std::ifstream in(path);
    standin::LoadState(in, *loaded, path);
    return loaded;
  }();
  return *store;
}

// Null when the type has no template or its template no such property.
inline const standin::PropertyData* Find(const std::string& family, const std::string& type,
                                         const std::string& name) {
  const standin::Store& store = Templates();
  const auto found = store.templates.find({family, type});
  if (found == store.templates.end()) return nullptr;
  for (const auto& property : store.FindPropertySet(found->second)->properties)
    if (property->name == name) return property.get();
  return nullptr;
}

}  // namespace host_templates
