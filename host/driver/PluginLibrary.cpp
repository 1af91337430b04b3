/*
 * Picks the plug-in's path, opens it with dlopen and looks up its functions by name, turning
 * loader failures into PluginError.
 */
#include "host/driver/PluginLibrary.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace vornhost {

PluginLibrary::PluginLibrary(const std::string& path) : path_(path) {
  // RTLD_NOW makes an undefined function fail here, not at its first call in the middle of a
  // command.
  handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* reason = ::dlerror();
    throw PluginError("cannot load the plug-in '" + path +
                      "': " + (reason != nullptr ? reason : "unknown reason"));
  }
}

void* PluginLibrary::Symbol(const char* name) const {
  ::dlerror();
  void* symbol = ::dlsym(handle_, name);
  if (symbol == nullptr) {
    throw PluginError("the plug-in '" + path_ + "' does not export " + name);
  }
  return symbol;
}

std::string PluginLibrary::Locate(const std::string& fileName, const std::string& builtDefault) {
  const char* chosen = std::getenv("VORNHOST_PLUGIN");
  // An empty variable counts as unset; a set one is returned unchecked, so a wrong path only fails
  // in the constructor.
  if (chosen != nullptr && *chosen != '\0') return chosen;
  const std::string beside = BesideProgram(fileName);
  return beside.empty() ? builtDefault : beside;
}

std::string BesideProgram(const std::string& fileName) {
  char self[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return "";
  // readlink writes no terminating zero, so the length bounds the text.
  std::string beside(self, static_cast<std::size_t>(length));
  // Keeps the slash: "/opt/bin/host" and "p.so" give "/opt/bin/p.so".
  beside = beside.substr(0, beside.rfind('/') + 1) + fileName;
  return ::access(beside.c_str(), R_OK) == 0 ? beside : "";
}

}  // namespace vornhost
