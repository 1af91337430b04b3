// The plug-in as the host sees it: a shared library opened with dlopen whose
// exported functions are resolved by name.
#pragma once

#include <stdexcept>
#include <string>

namespace vornhost {

// The plug-in cannot be opened, or lacks a function a command needs.
class PluginError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class PluginLibrary {
 public:
  // Throws PluginError naming the path and the loader's reason.
  explicit PluginLibrary(const std::string& path);
  // The library stays loaded until the process ends: the plug-in keeps
  // process-wide state that its exit handlers may still use.
  ~PluginLibrary() = default;
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  // The exported function of that name; throws PluginError when the plug-in
  // does not export it.
  template <class Function>
  Function* Resolve(const char* name) const {
    return reinterpret_cast<Function*>(Symbol(name));
  }
  const std::string& Path() const { return path_; }

  // VORNHOST_PLUGIN when set, else the library beside the running program
  // when there is one, else `builtDefault`.
  static std::string Locate(const std::string& fileName, const std::string& builtDefault);

 private:
  void* Symbol(const char* name) const;

  std::string path_;
  void* handle_ = nullptr;
};

// The readable file of that name in the running program's folder, or "".
std::string BesideProgram(const std::string& fileName);

}  // namespace vornhost
