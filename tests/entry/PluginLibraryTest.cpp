// The built plug-in opened the way a host opens it: every exported function
// resolves by name, and nothing else of the library is visible.
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

class PluginLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    handle_ = ::dlopen(BRENN_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, handle_) << ::dlerror();
  }
  void TearDown() override {
    if (handle_ != nullptr) ::dlclose(handle_);
  }
  void* handle_ = nullptr;
};

TEST_F(PluginLibraryTest, ExportedFunctionsResolveByNameAndAnswer) {
  for (const char* name :
       {"ModuleVersion", "Initialize", "Shutdown", "ModelCheck", "ShowLog", "ChangeContext",
        "Solve", "Export", "Import", "CalculateProps", "QueryElements"}) {
    EXPECT_NE(nullptr, ::dlsym(handle_, name)) << name;
  }
  using ModuleVersionFunction = void (*)(int, int*, int*);
  using IntFunction = int (*)();
  auto moduleVersion = reinterpret_cast<ModuleVersionFunction>(::dlsym(handle_, "ModuleVersion"));
  auto initialize = reinterpret_cast<IntFunction>(::dlsym(handle_, "Initialize"));
  auto shutdown = reinterpret_cast<IntFunction>(::dlsym(handle_, "Shutdown"));
  ASSERT_TRUE(moduleVersion && initialize && shutdown);
  int version = 0;
  int compatible = -1;
  moduleVersion(75006, &version, &compatible);
  EXPECT_EQ(75007, version);
  EXPECT_EQ(0, compatible);
  EXPECT_EQ(0, initialize());
  EXPECT_EQ(0, shutdown());
}

TEST_F(PluginLibraryTest, LibraryInternalsStayHidden) {
  for (const char* name :
       {"GetStringAttribute", "_ZN10BrennVorn8RunSolveEPN4Trel6Caeapi7IMasterEPKc",
        "_ZN12HostServices3GetEv"}) {
    EXPECT_EQ(nullptr, ::dlsym(handle_, name)) << name;
  }
}

}  // namespace
