// A generated ESARAD model of distinct rectangles, each its own primitive with
// one optical property, in unions of 100 that the model unites.
#pragma once

#include <ostream>
#include <string>

namespace bench_support {

// Writes the model of count rectangles; each leans by (i % 997) * lean in z,
// so that a lean other than 0 gives each its own placement.
inline void WriteEsaradRectangles(std::ostream& out, int count, double lean = 0.0) {
  out << "BEGIN_MODEL m\nOPTICAL White = [0.85, 0, 0, 0.2, 0, 0, 0, 0];\n";
  for (int i = 0; i < count; ++i)
    out << "SHELL P" << i << " = SHELL_RECTANGLE(point1 = [" << i << ", 0, 0], point2 = [" << i
        << ".5, 0, " << (i % 997) * lean << "], point4 = [" << i
        << ", 2, 0], nodes1 = 2, nodes2 = 1, opt1 = White, side1 = \"ACTIVE\", "
           "side2 = \"ACTIVE\");\n";
  std::string model = "m = ";
  for (int g = 0; g < count; g += 100) {
    out << "SHELL G" << g << " = P" << g;
    for (int i = g + 1; i < count && i < g + 100; ++i) out << " + P" << i;
    out << ";\n";
    model += (g == 0 ? "G" : " + G") + std::to_string(g);
  }
  out << model << ";\nEND_MODEL\n";
}

}  // namespace bench_support
