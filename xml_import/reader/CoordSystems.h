// The coordinate systems a solution file adds to the model: every one goes
// through AddCoordSystem, which keeps the index of directions that element
// orientations are matched against.
#pragma once

#include <array>
#include <map>
#include <string>

#include "xml_import/reader/ReadContext.h"

namespace BrennVorn {
namespace xmlimport {

class CoordSystems : private ReaderPart {
 public:
  explicit CoordSystems(ReadContext& context) : ReaderPart(context) {}

  // Starts a document: the index holds the model's own coordinate systems.
  void Start(const HostModel& model);
  // A new coordinate system of the given type, with the x and y directions and the
  // origin read from the entries that are given; its id.
  int SetCoordSystemProperties(const std::string& propertyName, const PendingProperty* xyEntry,
                               const PendingProperty* originEntry, int type);
  int AddCoordSystem(CoordSysRecord record);
  // x and y directions of the model's coordinate systems -> the largest id having them.
  const std::map<std::array<double, 6>, int>& ByAxes() const { return coordSystemsByAxes_; }

 private:
  void IndexCoordSystem(const CoordSysRecord& record);

  std::map<std::array<double, 6>, int> coordSystemsByAxes_;
};

}  // namespace xmlimport
}  // namespace BrennVorn
