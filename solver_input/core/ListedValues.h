// What the writer of one of a solution's tables (its own properties, its solver
// parameters) writes in this export, and what the writer's variants write for
// a solution of any type. A value of the table that the file of some type
// writes and this file does not has no place in this file: when the user set
// it, it is named (ScxUnheld::NoPlace) rather than left out without a word.
#pragma once

#include <map>
#include <string>

#include "brenn_api/access/values/Table.h"
#include "foundation/core/FormatString.h"
#include "foundation/core/ScopeExit.h"
#include "solver_input/core/ScxPropertyWriter.h"
#include "solver_input/core/UnheldValues.h"

namespace BrennVorn {

class ScxListedValues {
 public:
  // Takes the item the writer lists (its name and kind, ScxProperty::ValueKind):
  // true when the writer is to write it now; false while gathering.
  bool Take(const char* name, int kind) {
    (gathering_ ? anyType_ : written_).emplace(name, kind);
    return !gathering_;
  }

  // Runs write, which writes this export's block, with `slot` (the writer's
  // member its sub-blocks list into) pointing here, then gather, which lists
  // the items of every variant of the writer, taken as what the file of some
  // type writes. `slot` is null again after, whatever is thrown.
  template <class Write, class GatherAll>
  void List(ScxListedValues*& slot, Write write, GatherAll gather) {
    const Brenn::ScopeExit pointing([&slot] { slot = nullptr; });
    slot = this;
    write();
    const Brenn::ScopeExit writing([this] { gathering_ = false; });
    gathering_ = true;
    gather();
  }

  // Names each value of source that the file of some type writes and this file
  // does not, when the host says the user set it (source.HoldsOwnValue); object
  // names the table's owner in the log ("solution Cooldown"). Source offers
  // HoldsOwnValue, GetI, GetB, GetD, GetBTable and GetDA or GetIA by name.
  template <class Source>
  void NameWhatHasNoPlace(const Source& source, const std::string& object) const {
    for (const auto& [name, kind] : anyType_) {
      const char* key = name.c_str();
      if (written_.count(name) != 0 || !source.HoldsOwnValue(key)) continue;
      std::string value;
      switch (kind) {
        case ScxProperty::kInteger:
          value = std::to_string(source.GetI(key));
          break;
        case ScxProperty::kDoubleArray:
          value = Count(source.GetDA(key).size());
          break;
        case ScxProperty::kIdArray:
          value = Count(source.GetIA(key).size());
          break;
        default:
          if (GivesTable(source, key)) {
            value = "a table";
          } else if (source.GetB(key)) {
            value = Brenn::FormatString("%g", source.GetD(key, 0.0));
          }
          break;
      }
      if (!value.empty()) ScxUnheld::NoPlace(object, name, value);
    }
  }

 private:
  static std::string Count(std::size_t n) {
    if (n == 0) return std::string();
    return "a list of " + std::to_string(n) + (n == 1 ? " value" : " values");
  }

  std::map<std::string, int> written_;
  std::map<std::string, int> anyType_;
  bool gathering_ = false;
};

}  // namespace BrennVorn
