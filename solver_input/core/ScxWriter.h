// The base of the writers of the solver input file's blocks, one instantiation
// per kind of object a writer walks (a solution, modeling objects, ...).
#pragma once

namespace BrennVorn {

template <class Source>
class ScxWriter {
 public:
  ScxWriter() = default;
  virtual ~ScxWriter() = default;
  ScxWriter(const ScxWriter&) = default;
  ScxWriter& operator=(const ScxWriter&) = default;
};

}  // namespace BrennVorn
