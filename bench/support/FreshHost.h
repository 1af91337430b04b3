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
  // The host's own property templates (host/data/templates.xml), read into
  // the fresh host before the import as vornhost reads them (each template's
  // properties when first used; the host makes only objects of the types they
  // give), so that the import writes into the properties a real host's
  // objects have; without them every write misses. Their reading is part of
  // the pass.
  bool hostTemplates = false;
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
