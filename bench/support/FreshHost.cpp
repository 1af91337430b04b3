/*
 * Runs one import in a host, builder and model made for that call, lets an optional check look at
 * the host, and takes all three down before releasing the process-wide services.
 */
#include "bench/support/FreshHost.h"

#include <fstream>
#include <memory>
#include <string>

#include "brenn_api/model/beamdata/BeamDataBuilder.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "foundation/services/HostServices.h"
#include "foundation/units/UnitsConverter.h"
#include "host/standin/Host.h"
#include "host/standin/StateFile.h"

namespace bench_support {

bool ImportIntoFreshHost(const FreshModel& how,
                         const std::function<int(BrennVorn::FeModel&)>& import,
                         const std::function<bool(standin::Host&)>& after) {
  bool ok = false;
  {
    standin::Host host;
    if (how.hostTemplates) {
      const std::string path = std::string(BRENN_SOURCE_DIR) + "/host/data/templates.xml";
      std::ifstream in(path, std::ios::binary);
      standin::LoadStateLeavingTemplatesUnread(in, *host.StorePtr(), path);
      host.StorePtr()->onlyKnownTypes = true;
    }
    BrennVorn::JexBeamDataBuilder builder;
    // The model receives pointers from the host and the builder, so it is created after both and
    // destroyed before them.
    auto model = std::make_unique<BrennVorn::FeModel>(
        host.Master(), how.beamData ? &builder : nullptr, BrennVorn::FeModel::kModeCreate,
        "VORN THERMAL / FLOW", how.analysis.c_str(), "", "", "/w/new.fem", "/w/new.sim", nullptr, 9,
        true, 0);
    if (how.partsExist) model->SetCreateFlag(false);
    ok = import(*model) == 0;
    // The model goes even when the import failed; the check then doesn't run and the result stays
    // false.
    model.reset();
    if (ok && after) ok = after(host);
  }
  // Reached only after the block has destroyed builder and host.
  Brenn::UnitsConverter::Release();
  ::HostServices::Release();
  return ok;
}

}  // namespace bench_support
