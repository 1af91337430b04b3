// Answers the host's questions about single elements: the material orientation
// direction(s) of each element (type 0), the corner thicknesses of shell
// elements (type 1), or a zero per element (type 2).
//
// The model is borrowed for the call and must hold every element asked for.
// One thread only.
#pragma once

#include <vector>

#include "check/props/SolutionFlags.h"

namespace BrennVorn {

class ElementIteratorColl;
class FeModel;

class ElementQuery {
 public:
  explicit ElementQuery(FeModel& model);

  // Appends the answers for the labels, in their order, to out: type 0 three
  // doubles per element (six per solid), type 1 four, type 2 one zero; another
  // type appends nothing. Returns 1 (appending nothing) when the host reports
  // assembly label conflicts, else 0. Throws BrennVorn::Exception for a label
  // the model does not hold; what was appended before stays.
  int Query(int type, const std::vector<int>& labels, std::vector<double>& out);

  void ReadSolutionOptions();
  void QueryMaterialOrientations(const std::vector<int>& labels, std::vector<double>& out);
  // The element's direction(s): projected onto a shell's plane, or a solid's X
  // and Y axes; zeros without an orientation.
  void GetMaterialOrientation(const ElementIteratorColl& element, bool shell, bool solid,
                              std::vector<double>& out);
  void QueryThicknesses(const std::vector<int>& labels, std::vector<double>& out);

  const SolutionFlags& Flags() const { return flags_; }

 private:
  ElementIteratorColl Element(int label);

  FeModel& model_;
  SolutionFlags flags_;
};

}  // namespace BrennVorn
