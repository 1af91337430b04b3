// A position among the sections of a SectionManager.
//
//   for (SectionIterator it(&manager); !it.Done(); ++it) it.GetD("Width", -777777);
//
// The iterator offers the queries of its current Section under the same names.
// Advancing at the end does nothing; asking for the current section at the end
// throws BrennVorn::Exception "SectionIterator has no current section". Valid
// while the manager's sequence is unchanged.
#pragma once

#include <string>
#include <vector>

#include "brenn_api/managers/sections/Section.h"

namespace BrennVorn {

class SectionManager;

class SectionIterator {
 public:
  // On the first section (at the end when there is none). The manager is not owned.
  explicit SectionIterator(SectionManager* manager, int position = 0);

  SectionIterator& operator++();
  SectionIterator operator++(int);
  bool Done() const;
  void Rewind() { position_ = 0; }
  int Position() const { return position_; }

  BrennVorn::Section& Section() const;

  int Id() const { return Section().Id(); }
  const std::string& TypeName() const { return Section().TypeName(); }
  const std::string& Name() const { return Section().Name(); }
  Attributes& Attribs() const { return Section().Attribs(); }
  bool IsDerived() const { return Section().IsDerived(); }
  const BrennVorn::Section::VornHandle& HostSection() const { return Section().HostSection(); }
  int GetI(const char* name) const { return Section().GetI(name); }
  bool GetB(const char* name) const { return Section().GetB(name); }
  double GetD(const char* name, double defaultValue) const {
    return Section().GetD(name, defaultValue);
  }
  bool GetBTable(const char* name) const { return Section().GetBTable(name); }
  std::string GetS(const char* name) const { return Section().GetS(name); }
  std::vector<std::string> GetMS(const char* name) const { return Section().GetMS(name); }
  std::vector<double> GetV(const char* name) const { return Section().GetV(name); }
  bool PropExists(const char* name) const { return !Done() && Section().PropExists(name); }

 private:
  SectionManager* manager_;
  int position_;
};

}  // namespace BrennVorn
