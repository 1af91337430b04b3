#ifndef BENCH_SUPPORT_FRESHHOST_H
#define BENCH_SUPPORT_FRESHHOST_H

#include <functional>
#include <string>

namespace BrennVorn {
class FeModel;
}
namespace standin {
class Host;
}

namespace bench_support {

// How the import entry makes the model an import fills.
struct FreshModel {
  std::string analysis = "Thermal";
  // A beam-data builder for imports that read beam sections.
  bool beamData = false;
  // The stand-in creates fresh parts whole at the commit's last stage, which
  // the entry point drives; imports that commit themselves are told the parts
  // exist already.
  bool partsExist = false;
};

// Runs one import into a fresh stand-in host, through a model that creates a
// new FEM and SIM, then releases the process-wide services so that every run
// starts alike. True when the import answered 0 and `after`, when given, which
// sees the host once the model is gone, answered true.
bool ImportIntoFreshHost(const FreshModel& how,
                         const std::function<int(BrennVorn::FeModel&)>& import,
                         const std::function<bool(standin::Host&)>& after = nullptr);

}  // namespace bench_support

#endif  // BENCH_SUPPORT_FRESHHOST_H
