/*
 * Generates an ESARAD model text for a given number of shells and reads it back, beside a floor
 * pass that only touches memory and scans the file. The writer puts the named constants first,
 * then one statement block per shell cycling through a table of templates, then unions of unions
 * until a single name covers them all. The reader pass must be asked for the same shell count as
 * the writer, since it judges success by that number. The functions share only the constant
 * template table, so the file on disk carries everything between them.
 */
#include "bench/esarad/EsaradBenchModel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "esarad/reader/EsaradModel.h"

namespace esarad_bench {

namespace {

// Drops the reader's messages on all three channels, so a failed read shows only in the result of
// ReadEsaradBenchModel.
class QuietMessages : public Brenn::EsaradMessages {
 public:
  void Out(const std::string&) override {}
  void Log(const std::string&) override {}
  void Err(const std::string&) override {}
};

// One shell statement per constructor: '@' stands for the shell's name, '#'
// for its first dimension, which varies from shell to shell around value.
struct ShellTemplate {
  // Every '@' and '#' is replaced wherever it stands, so neither can appear as a literal
  // character.
  const char* text;
  // The writer adds 0 to 0.0096 to this, so a maximum must start above its minimum and a minimum
  // must stay below its maximum by more than that: beta_min runs from 0.5 to 0.5096 under a
  // beta_max of 1.5.
  double value;
};

// Shell i takes entry i modulo the table's length, so adding, removing or moving an entry changes
// the mix in every generated file. The names Al6061T6, t1mm, White and Black used here are defined
// by the header that WriteEsaradBenchModel writes.
const ShellTemplate kShells[] = {
    {"SHELL @;\n@ = SHELL_SCS_BOX(xmax = #, xmin = 0.25, ymax = 0.5, ymin = 0, height = "
     "0.2,\n\tnodes1 = 2, nodes2 = 3, nodes3 = 1, opt1 = White, opt2 = Black,\n\tside1 = "
     "\"ACTIVE\", side2 = \"INACTIVE\", bulk = Al6061T6, thick = t1mm);\n@ = ROTATE(object_name = "
     "@, x_ang = 10, y_ang = 20, z_ang = 30);\n@ = TRANSLATE(object_name = @, x_dist = 1.5, y_dist "
     "= -2, z_dist = 0.25);\n",
     1},
    {"SHELL @;\n@ = SHELL_BOX(point1 = [#, 0, 0], point2 = [1, 0, 0], point3 = [0, 2, "
     "0],\n\tpoint4 = [0, 0, 3], nodes1 = 1, nodes2 = 1, nodes3 = 1, bulk = Al6061T6);\n",
     0},
    {"SHELL @;\n@ = SHELL_SCS_RECTANGLE(xmax = #, xmin = 0, ymax = 1, ymin = -1, height = "
     "0.5,\n\tnodes1 = 4, nodes2 = 2, opt1 = White);\n@ = TRANSLATE(object_name = @, x_dist = 0, "
     "y_dist = 0, z_dist = 3);\n",
     2},
    {"SHELL @;\n@ = SHELL_RECTANGLE(point1 = [#, 0, 0], point2 = [1, 0, 0], point4 = [0, 2, "
     "0],\n\tnodes1 = 4, nodes2 = 1);\n",
     0},
    {"SHELL @;\n@ = SHELL_SCS_CONE(hmax = #, hmin = 0.5, semi_ang = 30, angmax = 270, angmin = "
     "10,\n\tnodes1 = 3, nodes2 = 8, side1 = \"INACTIVE\", side2 = \"ACTIVE\");\n@ = "
     "ROTATE(object_name = @, x_ang = 90, y_ang = 0, z_ang = 0);\n",
     2},
    {"SHELL @;\n@ = SHELL_CONE(point1 = [#, 0, 0], point2 = [0, 0, 2], point3 = [1, 0, "
     "2],\n\tpoint4 = [0, 1, 2], point5 = [0, 0, 0.5], nodes1 = 2, nodes2 = 6);\n",
     0},
    {"SHELL @;\n@ = SHELL_SCS_CYLINDER(hmax = #, hmin = 1, radius = 0.4, angmax = 180, angmin = "
     "0,\n\tnodes1 = 2, nodes2 = 4);\n@ = TRANSLATE(object_name = @, x_dist = 5, y_dist = 0, "
     "z_dist = 0);\n",
     3},
    {"SHELL @;\n@ = SHELL_CYLINDER(point1 = [#, 1, 1], point2 = [1, 1, 4], point3 = [2, 1, "
     "1],\n\tpoint4 = [1, 2, 1], nodes1 = 2, nodes2 = 4);\n",
     1},
    {"SHELL @;\n@ = SHELL_SCS_TRIANGULAR_PRISM(beta = #, hmax = 2, hmin = 0, gamma_max = "
     "120,\n\tgamma_min = 60, nodes1 = 1, nodes2 = 2, nodes3 = 3, nodes4 = 4);\n",
     1},
    {"SHELL @;\n@ = SHELL_TRIANGULAR_PRISM(point1 = [#, 0, 0], point2 = [1, 0, 0], point3 = [0, 1, "
     "0],\n\tpoint4 = [0, 0, 2], nodes1 = 1, nodes2 = 1, nodes3 = 1, nodes4 = 1);\n",
     0},
    {"SHELL @;\n@ = SHELL_SCS_SPHERE(radius = #, lat_min = -45, lat_max = 60, long_min = "
     "0,\n\tlong_max = 300, nodes1 = 6, nodes2 = 12);\n",
     2},
    {"SHELL @;\n@ = SHELL_SPHERE(point1 = [#, 0, 0], point2 = [0, 0, 1], point3 = [1, 0, "
     "0],\n\tpoint4 = [0, 1, 0], point5 = [0.5, 0, -0.5], point6 = [0.5, 0, 0.5], nodes1 = "
     "4,\n\tnodes2 = 8);\n",
     0},
    {"SHELL @;\n@ = SHELL_SCS_DISC(rmax = #, rmin = 0.5, height = 0.1, angmax = 360, angmin = "
     "0,\n\tnodes1 = 2, nodes2 = 9);\n",
     1.5},
    {"SHELL @;\n@ = SHELL_DISC(point1 = [#, 0, 1], point2 = [0, 0, 2], point3 = [1, 0, "
     "1],\n\tpoint4 = [0, 1, 1], point5 = [0.25, 0, 1], nodes1 = 2, nodes2 = 9);\n",
     0},
    {"SHELL @;\n@ = SHELL_QUADRILATERAL(point1 = [#, 0, 0], point2 = [2, 0, 0], point3 = [2, 1, "
     "0.5],\n\tpoint4 = [0, 1, 0], nodes1 = 3, nodes2 = 2);\n",
     0},
    {"SHELL @;\n@ = SHELL_SCS_PARABOLOID(hmax = #, hmin = 1, flength = 0.25, angmax = 360, angmin "
     "= 0,\n\tnodes1 = 3, nodes2 = 10);\n",
     4},
    {"SHELL @;\n@ = SHELL_PARABOLOID(point1 = [#, 0, 0], point2 = [0, 0, 4], point3 = [2, 0, "
     "4],\n\tpoint4 = [0, 2, 4], point5 = [0, 0, 1], nodes1 = 3, nodes2 = 10);\n",
     0},
    {"SHELL @;\n@ = SHELL_TRIANGLE(point1 = [#, 0, 0], point2 = [1, 0, 0], point3 = [0, 1, "
     "1],\n\tnodes1 = 2, nodes2 = 2);\n",
     0},
    {"SHELL @;\n@ = SHELL_SCS_TRAPEZOID(beta_min = #, beta_max = 1.5, gamma_min = 60, gamma_max = "
     "120,\n\theight = 0.3, nodes1 = 2, nodes2 = 3);\n",
     0.5},
};

void WriteShell(std::ostream& out, const ShellTemplate& shell, const std::string& name,
                double value) {
  char number[32];
  // Six significant digits keep the steps of 1e-4 apart: 4 + 96 * 1e-4 comes out as 4.0096.
  std::snprintf(number, sizeof number, "%g", value);
  for (const char* p = shell.text; *p != '\0'; ++p) {
    if (*p == '@')
      out << name;
    else if (*p == '#')
      out << number;
    else
      out << *p;
  }
  out << '\n';
}

// Writes the union name = members..., split over two lines like the writer.
void WriteUnion(std::ostream& out, const std::string& name,
                const std::vector<std::string>& members) {
  out << "SHELL " << name << ";\n" << name << " = ";
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (i > 0) out << " + ";
    // The break falls after the " + " before the 25th member, so a union of 24 or fewer stays on
    // one line.
    if (i == 24) out << "\n\t";
    out << members[i];
  }
  out << ";\n\n";
}

// Groups names into unions of 50 named prefix_k; returns the union names.
std::vector<std::string> Group(std::ostream& out, const std::vector<std::string>& names,
                               const std::string& prefix) {
  // The count of groups so far supplies the next number, so names start at prefix_1 in each call.
  // Calls must use different prefixes or they would define the same names again.
  std::vector<std::string> groups;
  for (std::size_t start = 0; start < names.size(); start += 50) {
    const std::string name = prefix + "_" + std::to_string(groups.size() + 1);
    // The last group takes what is left: 120 names give groups of 50, 50 and 20.
    const std::size_t end = std::min(names.size(), start + 50);
    WriteUnion(out, name,
               std::vector<std::string>(names.begin() + static_cast<long>(start),
                                        names.begin() + static_cast<long>(end)));
    groups.push_back(name);
  }
  return groups;
}

}  // namespace

// Shells come before the unions that name them, and each union level before the next. The file is
// closed when out goes out of scope, so it is complete for a reader once this returns.
void WriteEsaradBenchModel(const std::string& path, int shells) {
  std::ofstream out(path, std::ios::binary);
  out << "BEGIN_MODEL sat ESARAD_NODE_NUMBERING ESARAD_GENERATED\n\n"
         "BULK Al6061T6 = [2700, 900, 150];\nREAL t1mm = 0.001;\n"
         "OPTICAL White = [0.85, 0.1, 0, 0.2, 0, 0, 0.05, 0];\n"
         "OPTICAL Black = [0.9, 0, 0, 0.95, 0, 0, 0, 0];\n\n";
  constexpr int kKinds = static_cast<int>(sizeof kShells / sizeof kShells[0]);
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(shells));
  for (int i = 0; i < shells; ++i) {
    names.push_back("Shell_" + std::to_string(i + 1));
    const ShellTemplate& shell = kShells[i % kKinds];
    // The 19 templates and the 97 steps share no factor, so a pair of template and dimension first
    // recurs after 19 * 97 = 1843 shells. Shell i = 100 takes entry 5, SHELL_CONE, with 0 + 3 *
    // 1e-4 = 0.0003.
    WriteShell(out, shell, names.back(), shell.value + (i % 97) * 1e-4);
  }
  std::vector<std::string> groups = Group(out, names, "Model");
  // Repeats until one union can hold the rest: 1,500 shells make 30 groups and skip the loop,
  // while 15,000 make 300 and then 6 named Model2_1 to Model2_6. The level in the prefix keeps
  // these names apart from Model_1 and from the final Model.
  for (int level = 2; groups.size() > 50; ++level)
    groups = Group(out, groups, "Model" + std::to_string(level));
  WriteUnion(out, "Model", groups);
  out << "sat = Model;\n\nEND_MODEL\n";
}

// True only when the reader returns 0 and the model holds exactly one primitive per shell, so a
// file read in part does not count as a pass.
bool ReadEsaradBenchModel(const std::string& path, int shells) {
  // Declared first so that it outlives the table and the model, which are both built with it.
  QuietMessages messages;
  Brenn::CSymbolTable table(messages);
  Brenn::CEsaradModel model(messages);
  // The primitives as the importer takes them.
  return Brenn::ReadEsaradFile(path, model, table, messages) == 0 &&
         model.Primitives().size() == static_cast<std::size_t>(shells);
}

// Blocks stay owned by the vector until the return, so all the memory is held at once, also during
// the file scan. With bytes at 0 this is the plain getline loop.
std::size_t FloorPass(const std::string& path, std::size_t bytes) {
  constexpr std::size_t kBlock = 65536;
  std::vector<std::unique_ptr<char[]>> blocks;
  // Room for every block up front, so the vector never regrows: 100,000 bytes need 2 blocks, of
  // 65,536 and 34,464, and 100000 / 65536 + 1 is 2.
  blocks.reserve(bytes / kBlock + 1);
  for (std::size_t done = 0; done < bytes; done += kBlock) {
    const std::size_t size = std::min(kBlock, bytes - done);
    // new char[size] leaves the bytes unset, so the memset below makes the first write to them.
    blocks.emplace_back(new char[size]);
    char* const block = blocks.back().get();
    std::memset(block, 1, size);
    // The writes are kept: the compiler may not drop them as unread.
    asm volatile("" : : "r"(block) : "memory");
  }
  return bench_support::GetlineBytes(path);
}

}  // namespace esarad_bench
