// Plays a host with other threads, preloaded into vornhost: a thread of its own
// takes a lock at start and keeps it while it allocates and frees memory without
// end, and the CGNS low-level open waits for that lock before it opens a file. A
// reader that is a copy of the host's process finds the lock taken by a thread it
// does not have and waits for ever; a reader started as a program of its own loads
// this library afresh, without the thread, and opens at once.
#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

pthread_mutex_t held = PTHREAD_MUTEX_INITIALIZER;
pthread_mutex_t taken = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t takenSignal = PTHREAD_COND_INITIALIZER;
bool isTaken = false;

void* Busy(void*) {
  pthread_mutex_lock(&held);
  pthread_mutex_lock(&taken);
  isTaken = true;
  pthread_cond_signal(&takenSignal);
  pthread_mutex_unlock(&taken);
  for (unsigned round = 0;; ++round) {
    void* blocks[64];
    for (unsigned i = 0; i < 64; ++i) blocks[i] = std::malloc(16 + (round * 37 + i * 101) % 4096);
    for (void* block : blocks) std::free(block);
  }
  return nullptr;
}

bool IsVornhost() {
  char self[4096] = {};
  const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
  return length > 9 && std::strcmp(self + length - 9, "/vornhost") == 0;
}

__attribute__((constructor)) void StartBusyThread() {
  if (!IsVornhost()) return;
  pthread_t thread;
  if (pthread_create(&thread, nullptr, Busy, nullptr) != 0) return;
  pthread_detach(thread);
  pthread_mutex_lock(&taken);
  while (!isTaken) pthread_cond_wait(&takenSignal, &taken);
  pthread_mutex_unlock(&taken);
}

}  // namespace

extern "C" int cgio_open_file(const char* name, int mode, int type, int* index) {
  pthread_mutex_lock(&held);
  pthread_mutex_unlock(&held);
  using Open = int (*)(const char*, int, int, int*);
  static const Open real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "cgio_open_file"));
  return real(name, mode, type, index);
}
