// Values a send could not hand to the host: the host's property table for the
// object has no property of the value's name, its property takes no value of any
// form, or the value is no finite number once in the host's units. Each is
// counted; each kind and name is logged once, so that the send can say that
// something it was given did not reach the host.
#pragma once

#include <set>
#include <string>
#include <utility>

namespace BrennVorn {

class LostValues {
 public:
  // One value of the property `name` lost on an object of the host type `type`:
  // noProperty when the table has no such property, else when the property takes
  // no value. A null type (a host table that names none) reads as "".
  void Add(const char* type, const std::string& name, bool noProperty);
  // One selection of the object `name` at position `position` (from 0) that the
  // host's object of type `type` has no target set for; each is logged.
  void AddSelection(const std::string& type, const std::string& name, int position);
  // One value of the property `name` of the object `object` (of the host type
  // `type`; an empty object is named by its type alone) that is no finite number
  // once converted to the host's units: `given` is the value before conversion.
  // Each is logged.
  void AddNotFinite(const char* type, const std::string& object, const std::string& name,
                    double given);
  // One position of the value of property `name` of `object` (a table's row,
  // an array's element, a vector's number) that holds the "not set" mark: it
  // reaches the host as the mark, no value there, and is logged. Not a loss.
  void AddMark(const char* type, const std::string& object, const std::string& name,
               const std::string& position);
  // The positions AddMark named.
  int Marks() const { return marks_; }
  // Every value lost, of whatever kind.
  int Count() const { return count_; }
  // Those of them that were no finite numbers in the host's units.
  int NotFinite() const { return notFinite_; }

 private:
  int count_ = 0;
  int notFinite_ = 0;
  int marks_ = 0;
  std::set<std::pair<std::string, std::string>> reported_;
};

}  // namespace BrennVorn
