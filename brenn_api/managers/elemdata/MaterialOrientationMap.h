// The material orientation of the elements of one collector, from one host map:
// per element an angle and a coordinate system. The angles and the coordinate
// systems are each read from the host at their first question and then kept.
// Absent entries read as -777777 (angle) or none (coordinate system).
#pragma once

#include <map>

#include "Trel/Caeapi/Entities.h"
#include "Trel/Caeapi/Mesh.h"
#include "Trel/Caeapi/Ptr.h"

namespace BrennVorn {

class MaterialOrientationMap {
 public:
  // Holds the collector's host map of the kind; none when the collector is null.
  MaterialOrientationMap(int collectorIndex,
                         const Trel::Caeapi::CPtr<Trel::Caeapi::IElementCollector>& hostCollector,
                         int kind);

  // The host's kind for a kind: 0 to 3 become 1 to 4, any other value 0.
  static int HostKind(int kind) { return kind >= 0 && kind <= 3 ? kind + 1 : 0; }

  int Kind() const { return kind_; }
  int CollectorIndex() const { return collectorIndex_; }
  bool HasAngle(int elementId);
  bool HasCsys(int elementId);
  double Angle(int elementId);
  Trel::Caeapi::CPtr<Trel::Caeapi::ICsys> Csys(int elementId);

 private:
  void LoadAngles();
  void LoadCsys();
  template <class Value, class Query>
  void LoadEntries(std::map<int, Value>& entries, bool& loaded, Query query);

  int kind_;
  Trel::Caeapi::CPtr<Trel::Caeapi::IMaterialOrientationMap> hostMap_;
  bool anglesLoaded_ = false;
  bool csysLoaded_ = false;
  int collectorIndex_;
  std::map<int, double> angles_;
  std::map<int, Trel::Caeapi::CPtr<Trel::Caeapi::ICsys>> csys_;
};

}  // namespace BrennVorn
