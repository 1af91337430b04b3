// Stand-in for the solver kit's programs. One binary is copied under every
// program name; it takes its role from the base name of argv[0]. For now every
// role only records its call: it appends one line to $KIT_STANDIN_LOG (default
// <kit>/calls.log, the folder above the program's own), holding the role, a tab
// and the arguments separated by tabs, with tab, newline and carriage return
// escaped as \t, \n and \r. The exit status is $KIT_STANDIN_EXIT (default 0).
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

namespace {

// Exit codes of the stand-in's own failures, apart from the scripted ones.
constexpr int kSetupError = 125;

std::string Escape(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '\t':
        escaped += "\\t";
        break;
      case '\n':
        escaped += "\\n";
        break;
      case '\r':
        escaped += "\\r";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string DirectoryOf(const std::string& path) {
  const std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The folder of the running program: from /proc/self/exe, else from argv[0].
std::string ProgramDirectory(const char* argv0) {
  std::string buffer(PATH_MAX, '\0');
  const ssize_t length = readlink("/proc/self/exe", &buffer[0], buffer.size());
  if (length > 0 && static_cast<size_t>(length) < buffer.size()) {
    buffer.resize(static_cast<size_t>(length));
    return DirectoryOf(buffer);
  }
  return DirectoryOf(argv0 ? argv0 : "");
}

bool ParseExitStatus(const char* text, int& status) {
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || value < 0 || value > 255) return false;
  status = static_cast<int>(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string program = argc > 0 && argv[0] ? argv[0] : "kit_standin";
  const std::string::size_type slash = program.rfind('/');
  const std::string role = slash == std::string::npos ? program : program.substr(slash + 1);

  int exitStatus = 0;
  if (const char* text = std::getenv("KIT_STANDIN_EXIT")) {
    if (!ParseExitStatus(text, exitStatus)) {
      std::cerr << role << ": KIT_STANDIN_EXIT must be a number from 0 to 255, found \"" << text
                << "\"\n";
      return kSetupError;
    }
  }

  const char* logVariable = std::getenv("KIT_STANDIN_LOG");
  const std::string logPath =
      logVariable && *logVariable
          ? std::string(logVariable)
          : ProgramDirectory(argc > 0 ? argv[0] : nullptr) + "/../calls.log";
  std::string line = Escape(role);
  for (int i = 1; i < argc; ++i) line += "\t" + Escape(argv[i]);
  std::ofstream log(logPath, std::ios::binary | std::ios::app);
  log << line << '\n';
  log.close();
  if (!log) {
    std::cerr << role << ": cannot append to the call log " << logPath << "\n";
    return kSetupError;
  }
  return exitStatus;
}
