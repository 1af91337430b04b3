// The generated files of one benchmark program, removed with their directory
// when the program ends.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace bench_support {

// The directory /tmp/brenn_bench_<pid>_<tag>/ for the generated files of one
// benchmark program; the files named through Path() and the directory are
// removed when the object goes.
class BenchFiles {
 public:
  explicit BenchFiles(const std::string& tag)
      : dir_("/tmp/brenn_bench_" + std::to_string(::getpid()) + "_" + tag) {
    ::mkdir(dir_.c_str(), 0700);
  }
  ~BenchFiles() {
    for (const std::string& file : files_) std::remove(file.c_str());
    ::rmdir(dir_.c_str());
  }
  BenchFiles(const BenchFiles&) = delete;
  BenchFiles& operator=(const BenchFiles&) = delete;

  std::string Path(const std::string& name) {
    files_.push_back(dir_ + "/" + name);
    return files_.back();
  }

 private:
  std::string dir_;
  std::vector<std::string> files_;
};

}  // namespace bench_support
