// A plug-in that exports only the life-cycle functions and ModuleVersion, so
// that vornhost meets a function the plug-in lacks. Each call leaves a line on
// stderr, which shows the order of the calls.
#include <cstdio>

extern "C" {

__attribute__((visibility("default"))) void ModuleVersion(int hostVersion, int* moduleVersion,
                                                          int* compatible) {
  std::fputs("partial: ModuleVersion\n", stderr);
  *moduleVersion = 1;
  *compatible = hostVersion == 1 ? 1 : 0;
}

__attribute__((visibility("default"))) int Initialize() {
  std::fputs("partial: Initialize\n", stderr);
  return 0;
}

__attribute__((visibility("default"))) int Shutdown() {
  std::fputs("partial: Shutdown\n", stderr);
  return 0;
}

}  // extern "C"
