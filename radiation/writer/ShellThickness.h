// The thickness of a shell property as the radiation files hold it: a
// length, set and not below 0. A property that gives none of that (no
// "element thickness", one not set, one below 0) has no thickness such a
// file can be given: the writer leaves it out, so that the reader's own
// default applies, and the log names it once for each object that takes it.
#pragma once

#include <set>
#include <string>
#include <utility>

namespace BrennVorn {

class ElementIteratorColl;
class PhysPropIterator;

class ShellThickness {
 public:
  // format: the format's name ("TSS"); leftOut: what the file is given in the
  // place of a thickness it cannot hold, and what an import of it then takes
  // ("no THICK is written, and an import takes its default, 1 mm").
  ShellThickness(const char* format, const char* leftOut) : format_(format), leftOut_(leftOut) {}

  // The property's thickness, in the units converter's target system, in
  // thickness: true when the file holds it. False otherwise, and the log
  // names the property, what it gives and the object that takes it (owner:
  // "primitive Panel", "collector Skin"; empty: the property alone), once for
  // each owner and property.
  bool Written(const PhysPropIterator& property, const std::string& owner, double& thickness);
  // The same for the primitive, or the collector of elements, that takes it.
  bool Written(const PhysPropIterator& property, const ElementIteratorColl& taker,
               double& thickness);

  // Forgets the owners named, for a new export.
  void Clear() { named_.clear(); }

 private:
  const char* format_;
  const char* leftOut_;
  std::set<std::pair<std::string, int>> named_;  // owner and property id
};

}  // namespace BrennVorn
