// The universal and CGNS files of other tools kept beside the project, one
// test case each; the tests that read them skip where they are not there.
#pragma once

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "host/driver/CaseNames.h"

namespace vornhost_test {

// The folder of the real files, ending in '/'.
inline std::string RealFilesFolder() {
  return std::string(BRENN_TEST_DATA) + "/../../../shared/real-files/";
}

// One real file by its name in the folder; "" stands for none.
struct RealFile {
  std::string name;
};

inline void PrintTo(const RealFile& file, std::ostream* out) {
  *out << (file.name.empty() ? "none" : CaseNameOfFile(file.name));
}

// The folder's universal and CGNS files, sorted by name; the file "" alone
// where there are none, so that the case that stands for them can say why.
inline std::vector<RealFile> RealFiles() {
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(RealFilesFolder(), error), end;
       !error && entry != end; entry.increment(error)) {
    const std::string extension = entry->path().extension().string();
    if (extension == ".unv" || extension == ".cgns") names.push_back(entry->path().filename());
  }
  std::sort(names.begin(), names.end());
  std::vector<RealFile> files;
  for (const std::string& name : names) files.push_back({name});
  if (files.empty()) files.push_back({""});
  return files;
}

}  // namespace vornhost_test

// Skips the case of no real file where the folder is not there, and fails it
// where the folder holds no file to read.
#define VORNHOST_TEST_SKIP_WITHOUT_REAL_FILE(name)                                  \
  if ((name).empty()) {                                                            \
    if (!std::filesystem::exists(vornhost_test::RealFilesFolder()))                \
      GTEST_SKIP() << "no " << vornhost_test::RealFilesFolder();                   \
    FAIL() << "no universal or CGNS file in " << vornhost_test::RealFilesFolder(); \
  }
