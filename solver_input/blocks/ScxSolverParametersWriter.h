// The `SolverParameters` block: the numerical settings of the thermal, flow,
// coupling and radiation solvers, read from the solution's solver parameters.
#pragma once

#include <string>

#include "foundation/xml/XmlElement.h"

namespace BrennVorn {

class Solution;
class ScxListedValues;

class ScxSolverParametersWriter {
 public:
  // Sets out to `SolverParameters` with the sub-blocks of the codes and returns it.
  Brenn::XmlElement& WriteSolverParameters(Brenn::XmlElement& out, int solverCode, int solutionCode,
                                           Solution& solution) const;

  // Sub-blocks; each sets out and returns it.
  Brenn::XmlElement& WriteThermal(Brenn::XmlElement& out, Solution& solution) const;
  Brenn::XmlElement& WriteFlow3D(Brenn::XmlElement& out, Solution& solution, bool injection) const;
  Brenn::XmlElement& WriteCoupled(Brenn::XmlElement& out, Solution& solution) const;
  Brenn::XmlElement& WriteRadiation(Brenn::XmlElement& out, Solution& solution, bool axisymmetric,
                                    bool segregated, bool bands) const;

  // Appends a `Property` named key with the solver parameter's value (kind: 1
  // integer, 4 boolean, 5 double, 6 double array, 7 text, 8 vector, 11 lines, 13
  // and 14 table or double), or logs the solver-property warning when the solution
  // has no such parameter.
  void WriteProperty(Brenn::XmlElement& parent, const std::string& key, Solution& solution,
                     int kind, int unitCode) const;

 private:
  // The sub-blocks of the codes.
  void WriteBlocks(Brenn::XmlElement& out, int solverCode, int solutionCode,
                   Solution& solution) const;

  // While WriteSolverParameters builds the block: what its sub-blocks list.
  mutable ScxListedValues* listed_ = nullptr;
};

}  // namespace BrennVorn
