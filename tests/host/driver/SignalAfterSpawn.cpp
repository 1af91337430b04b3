// Sends vornhost a signal at the worst moment of a program's start, preloaded:
// when posix_spawn has started the program whose path ends with
// $SIGNAL_AFTER_SPAWN_OF, the signal $SIGNAL_AFTER_SPAWN goes to vornhost at
// once, before posix_spawn returns the program's process id. Programs start
// without the library.
#include <dlfcn.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int posix_spawn(pid_t* pid, const char* path, const posix_spawn_file_actions_t* actions,
                           const posix_spawnattr_t* attributes, char* const argv[],
                           char* const envp[]) {
  using SpawnFunction = int (*)(pid_t*, const char*, const posix_spawn_file_actions_t*,
                                const posix_spawnattr_t*, char* const[], char* const[]);
  const auto real = reinterpret_cast<SpawnFunction>(::dlsym(RTLD_NEXT, "posix_spawn"));
  // The program starts without this library, which it could not load.
  std::vector<char*> environment;
  for (char* const* entry = envp; entry != nullptr && *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, "LD_PRELOAD=", 11) != 0) environment.push_back(*entry);
  }
  environment.push_back(nullptr);
  const int result = real(pid, path, actions, attributes, argv, environment.data());
  const char* of = std::getenv("SIGNAL_AFTER_SPAWN_OF");
  const char* signal = std::getenv("SIGNAL_AFTER_SPAWN");
  const std::size_t length = of == nullptr ? 0 : std::strlen(of);
  const std::size_t pathLength = std::strlen(path);
  if (result == 0 && signal != nullptr && length > 0 && pathLength >= length &&
      std::strcmp(path + pathLength - length, of) == 0) {
    ::kill(::getpid(), std::atoi(signal));
  }
  return result;
}
