/*
 * Compares the FEM under the work SIM with the work FEM and words a difference as a message for
 * the user. An empty text means nothing to report: the two are the same, or the SIM or its FEM is
 * absent.
 */
#include "entry/drivers/WorkParts.h"

#include "Trel/Caeapi/Parts.h"
#include "foundation/services/MessageList.h"

namespace BrennVorn {

namespace {

// A part's file name; a part not saved to a file yet has none.
std::string PartName(const char* file) {
  return file != nullptr && *file != '\0' ? file : "(not saved to a file)";
}

}  // namespace

std::string WorkPartsMismatch(Trel::Caeapi::IMaster& master) {
  const Trel::Caeapi::Ptr<Trel::Caeapi::ISim> sim = master.WorkSim();
  if (!sim) return std::string();
  const Trel::Caeapi::CPtr<Trel::Caeapi::IFem> simFem = sim->Fem();
  if (!simFem) return std::string();
  const Trel::Caeapi::CPtr<Trel::Caeapi::IFem> workFem = master.WorkFem();
  // IsSame decides, not the file names: two unsaved parts would both read "(not saved to a file)".
  if (workFem && workFem->IsSame(*simFem)) return std::string();
  const std::string simFile = PartName(sim->FileName());
  const std::string simFemFile = PartName(simFem->FileName());
  // This case has to return before workFem is dereferenced for its file name below.
  if (!workFem)
    return FormatHostMessage(
        "The work SIM %s was made on the FEM %s, and there is no work FEM.  Make that FEM the "
        "work FEM.\n",
        simFile.c_str(), simFemFile.c_str());
  const std::string workFemFile = PartName(workFem->FileName());
  return FormatHostMessage(
      "The work SIM %s was made on the FEM %s, not on the work FEM %s: its loads and constraints "
      "do not lie on this mesh.  Make the SIM's FEM the work FEM, or a SIM of the work FEM the "
      "work SIM.\n",
      simFile.c_str(), simFemFile.c_str(), workFemFile.c_str());
}

}  // namespace BrennVorn
