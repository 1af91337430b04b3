// Stand-in for the solver kit's programs. One binary is copied under every
// program name; it takes its role from the base name of argv[0]. Every role
// first records its call: it appends one line to $KIT_STANDIN_LOG (default
// calls.log in the folder it runs in, the run's folder), holding the role, a tab
// and the arguments separated by tabs, with tab, newline and carriage return
// escaped as \t, \n and \r. Then it leaves the files its role produces
// (RunRole below), turning "\" into "/" in every path it opens. The exit status
// is $KIT_STANDIN_EXIT (default 0); a file the role cannot read or write ends it
// with kSetupError.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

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

bool ParseExitStatus(const char* text, int& status) {
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || value < 0 || value > 255) return false;
  status = static_cast<int>(value);
  return true;
}

using Arguments = std::vector<std::string>;

// The value after the option, or empty when the option is missing or last.
std::string OptionValue(const Arguments& arguments, const std::string& option) {
  for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
    if (arguments[i] == option) return arguments[i + 1];
  }
  return std::string();
}

bool HasOption(const Arguments& arguments, const std::string& option) {
  return std::find(arguments.begin(), arguments.end(), option) != arguments.end();
}

std::string PortablePath(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// The path of name inside directory (the current one when empty).
std::string InDirectory(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  const std::string folder = PortablePath(directory);
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The path up to its last "." after the last separator (the whole path without one).
std::string Stem(const std::string& path) {
  const std::string::size_type slash = path.rfind('/');
  const std::string::size_type dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
  return path.substr(0, dot);
}

bool ReadFile(const std::string& path, std::string& contents) {
  std::ifstream in(PortablePath(path), std::ios::binary);
  if (!in) return false;
  std::stringstream text;
  text << in.rdbuf();
  contents = text.str();
  return true;
}

bool WriteFile(const std::string& role, const std::string& path, const std::string& contents) {
  std::ofstream out(PortablePath(path), std::ios::binary | std::ios::trunc);
  out << contents;
  out.close();
  if (out) return true;
  std::cerr << role << ": cannot write " << path << "\n";
  return false;
}

// The contents of the file named by the variable when it is set, else fallback.
bool ContentsOr(const std::string& role, const char* variable, const std::string& fallback,
                std::string& contents) {
  const char* path = std::getenv(variable);
  if (path == nullptr || *path == '\0') {
    contents = fallback;
    return true;
  }
  if (ReadFile(path, contents)) return true;
  std::cerr << role << ": cannot read " << path << " named by " << variable << "\n";
  return false;
}

std::string UnvDelimiter() { return "    -1\n"; }

// A universal-file node dataset (2411) of the points, numbered from firstNode.
std::string UnvNodes(const std::vector<std::vector<double>>& points, int firstNode) {
  std::ostringstream out;
  out << UnvDelimiter() << "  2411\n";
  out.setf(std::ios::scientific | std::ios::uppercase);
  out.precision(16);
  for (std::size_t i = 0; i < points.size(); ++i) {
    out << "    " << firstNode + static_cast<int>(i) << "         1         1        11\n";
    for (double coordinate : points[i]) out << "  " << coordinate;
    out << "\n";
  }
  out << UnvDelimiter();
  return out.str();
}

// A universal-file element dataset (2412) of one element over the nodes.
std::string UnvElement(int label, int type, int material, int firstNode, int nodes) {
  std::ostringstream out;
  out << UnvDelimiter() << "  2412\n";
  out << "    " << label << "    " << type << "         1    " << material << "         7    "
      << nodes << "\n";
  for (int n = 0; n < nodes; ++n) out << "    " << firstNode + n;
  out << "\n" << UnvDelimiter();
  return out.str();
}

// One unit hexahedron (type 115), the converters' default output.
std::string DefaultConverterUnv() {
  const std::vector<std::vector<double>> corners = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                                    {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  return UnvNodes(corners, 1) + UnvElement(1, 115, 1, 1, 8);
}

// The text between <TAG> and </TAG> of the mesher's control file, trimmed.
std::string ControlTag(const std::string& controls, const std::string& tag) {
  const std::string open = "<" + tag + ">";
  const std::string::size_type start = controls.find(open);
  if (start == std::string::npos) return std::string();
  const std::string::size_type end = controls.find("</" + tag + ">", start);
  std::string value =
      controls.substr(start + open.size(),
                      end == std::string::npos ? std::string::npos : end - start - open.size());
  const char* blanks = " \t\r\n";
  value.erase(0, value.find_first_not_of(blanks));
  const std::string::size_type last = value.find_last_not_of(blanks);
  value.erase(last == std::string::npos ? 0 : last + 1);
  return value;
}

// One fluid tetrahedron (type 111) numbered after the model's highest ids, and
// the two auxiliary datasets, empty.
std::string DefaultMesh(const std::string& controls) {
  const int firstNode = std::atoi(ControlTag(controls, "NODE_FIRST_ID").c_str()) + 1;
  const int element = std::atoi(ControlTag(controls, "ELEM_FIRST_ID").c_str()) + 1;
  const std::vector<std::vector<double>> corners = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  return UnvNodes(corners, firstNode) + UnvElement(element, 111, 1, firstNode, 4) + UnvDelimiter() +
         " 10509\n" + UnvDelimiter() + UnvDelimiter() + " 10510\n" + UnvDelimiter();
}

// The preprocessor and the results generator work from the solver input file
// of "-if", as the kit's programs do: one they cannot read ends them.
bool ReadInput(const std::string& role, const Arguments& arguments) {
  const std::string input = OptionValue(arguments, "-if");
  std::string contents;
  if (ReadFile(input, contents)) return true;
  std::cerr << role << ": cannot read the input file " << input << "\n";
  return false;
}

bool RunMonitor(const std::string& role, const Arguments& arguments) {
  for (const char* request : {"-rr", "-re"}) {
    if (!HasOption(arguments, request)) continue;
    const std::string file = OptionValue(arguments, request);
    std::string contents;
    if (!ReadFile(file, contents)) {
      std::cerr << role << ": request file " << file << " not found\n";
      return false;
    }
  }
  if (HasOption(arguments, "-translate")) {
    return WriteFile(role, OptionValue(arguments, "-translate_ofile"),
                     "translated " + OptionValue(arguments, "-translate") + "\n");
  }
  if (HasOption(arguments, "-preprocessor")) {
    const std::string directory = OptionValue(arguments, "-rd");
    return ReadInput(role, arguments) && WriteFile(role, InDirectory(directory, "INPF"), "INPF\n") &&
           WriteFile(role, InDirectory(directory, "MODLCF"), "MODLCF\n");
  }
  return true;
}

bool RunMappingMonitor(const std::string& role, const Arguments& arguments) {
  std::string contents;
  return ContentsOr(role, "KIT_STANDIN_TFM", "-99999 10.0\n1 300.0\n", contents) &&
         WriteFile(role, Stem(PortablePath(OptionValue(arguments, "-if"))) + ".tfm", contents);
}

bool RunConverter(const std::string& role, const std::string& output) {
  std::string contents;
  return ContentsOr(role, "KIT_STANDIN_UNV", DefaultConverterUnv(), contents) &&
         WriteFile(role, output, contents);
}

bool RunMesher(const std::string& role) {
  const char* noMesh = std::getenv("KIT_STANDIN_NOFMESH");
  if (noMesh != nullptr && std::string(noMesh) == "1") return WriteFile(role, "nofmesh", "");
  std::string controls;
  if (!ReadFile("fluiddom.dat", controls)) {
    std::cerr << role << ": cannot read fluiddom.dat\n";
    return false;
  }
  const std::string name = PortablePath(ControlTag(controls, "FILENAME"));
  const std::string output = name.empty() ? "jexmesh.unv" : Stem(name) + ".unv";
  std::string contents;
  return ContentsOr(role, "KIT_STANDIN_MESH", DefaultMesh(controls), contents) &&
         WriteFile(role, output, contents);
}

bool RunOrbitViewer(const std::string& role, const Arguments& arguments) {
  if (HasOption(arguments, "-info")) {
    // "*" stands for a blank, in the working directory (as the library writes it
    // when it starts the viewer for display) and in the file name.
    std::string directory = OptionValue(arguments, "-wd");
    std::string name = OptionValue(arguments, "-info");
    std::replace(directory.begin(), directory.end(), '*', ' ');
    std::replace(name.begin(), name.end(), '*', ' ');
    return WriteFile(role, InDirectory(directory, name),
                     "Orbit viewer information\nPlanet: Earth\nPoints: 1\n");
  }
  if (const char* stay = std::getenv("KIT_STANDIN_STAY")) {
    const int seconds = std::atoi(stay);
    if (seconds > 0) ::sleep(static_cast<unsigned>(seconds));
  }
  return true;
}

// Leaves the files of the role; false when one could not be read or written.
bool RunRole(const std::string& role, const Arguments& arguments) {
  if (role == "jexmonitor") return RunMonitor(role, arguments);
  if (role == "jexmapmonitor") return RunMappingMonitor(role, arguments);
  if (role == "jexresults")
    return ReadInput(role, arguments) &&
           WriteFile(role, OptionValue(arguments, "-o"), "results placeholder\n");
  if (role == "plot3d2unv") return RunConverter(role, OptionValue(arguments, "-o"));
  if (role == "inpf2unv") return RunConverter(role, "output.unv");
  if (role == "jexmesher1" || role == "jexmesher2") return RunMesher(role);
  if (role == "orbitviewer") return RunOrbitViewer(role, arguments);
  return true;  // the machine validator and unknown names leave nothing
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
      logVariable && *logVariable ? std::string(logVariable) : std::string("calls.log");
  std::string line = Escape(role);
  for (int i = 1; i < argc; ++i) line += "\t" + Escape(argv[i]);
  std::ofstream log(logPath, std::ios::binary | std::ios::app);
  log << line << '\n';
  log.close();
  if (!log) {
    std::cerr << role << ": cannot append to the call log " << logPath << "\n";
    return kSetupError;
  }
  const Arguments arguments(argv + std::min(argc, 1), argv + argc);
  if (!RunRole(role, arguments)) return kSetupError;
  return exitStatus;
}
