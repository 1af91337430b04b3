// The built plug-in opened the way a host opens it: every exported function
// resolves by name, and nothing else of the library is visible; and the
// libraries it names, which every host that opens it loads.
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

// The libraries a shared object names (DT_NEEDED), read from its file.
std::vector<std::string> NeededLibraries(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> needed;
  Elf64_Ehdr header{};
  if (file.size() < sizeof header) return needed;
  std::memcpy(&header, file.data(), sizeof header);
  const auto section = [&](std::size_t index) {
    Elf64_Shdr found{};
    const std::size_t at = header.e_shoff + index * sizeof found;
    if (at + sizeof found <= file.size()) std::memcpy(&found, file.data() + at, sizeof found);
    return found;
  };
  for (std::size_t index = 0; index < header.e_shnum; ++index) {
    const Elf64_Shdr dynamic = section(index);
    if (dynamic.sh_type != SHT_DYNAMIC) continue;
    const Elf64_Shdr strings = section(dynamic.sh_link);
    for (std::size_t at = dynamic.sh_offset;
         at + sizeof(Elf64_Dyn) <= dynamic.sh_offset + dynamic.sh_size &&
         at + sizeof(Elf64_Dyn) <= file.size();
         at += sizeof(Elf64_Dyn)) {
      Elf64_Dyn entry{};
      std::memcpy(&entry, file.data() + at, sizeof entry);
      if (entry.d_tag == DT_NEEDED && strings.sh_offset + entry.d_un.d_val < file.size())
        needed.emplace_back(file.c_str() + strings.sh_offset + entry.d_un.d_val);
    }
  }
  return needed;
}

// The CGNS and HDF5 libraries (and the dozens of libraries the HDF5 library names)
// are loaded by the CGNS reader program alone: a host that opens the plug-in does
// not load them.
TEST(PluginLibraries, TheCgnsAndHdf5LibrariesAreNotLoadedWithThePlugin) {
  const std::vector<std::string> needed = NeededLibraries(BRENN_PLUGIN_PATH);
  ASSERT_FALSE(needed.empty()) << "no libraries read from " << BRENN_PLUGIN_PATH;
  EXPECT_NE(std::find(needed.begin(), needed.end(), "libexpat.so.1"), needed.end());
  for (const std::string& library : needed) {
    EXPECT_EQ(library.find("cgns"), std::string::npos) << library;
    EXPECT_EQ(library.find("hdf5"), std::string::npos) << library;
  }
}

}  // namespace
