// The module context: the host object handed to every exported function.
#pragma once

#include "Trel/Caeapi/Fwd.h"
#include "Trel/Caeapi/Ptr.h"

namespace Trel {
namespace Caeapi {

// Reached through a raw pointer that the host owns for the duration of a call.
class IMaster {
 public:
  virtual ~IMaster() = default;
  IMaster(const IMaster&) = delete;
  IMaster& operator=(const IMaster&) = delete;

  // Read view of the work FEM, or null.
  virtual CPtr<IFem> WorkFem() const = 0;
  // Write view of the work FEM, or null.
  virtual Ptr<IFem> WorkFemForWrite() = 0;
  // The work SIM, or null. Its FileName() is the ".sim" path.
  virtual Ptr<ISim> WorkSim() = 0;
  // 1 = created; the new parts become the work parts. simFile, text2, text1 and
  // sim may be null. creationKind 3 creates a FEM and a SIM, 0 a FEM only
  // (the work part is then that FEM alone: there is no work SIM).
  virtual int CreateFemAndSim(const char* femFile, const char* simFile, const char* text2,
                              const char* solver, const char* analysis, int unitKind,
                              const char* text1, int creationKind, Ptr<IFem>& fem,
                              Ptr<ISim>* sim) = 0;
  virtual Ptr<IServices> Services() = 0;
  // Product-data management; may be null.
  virtual Ptr<IDravin> Dravin() = 0;
  // The attribute list of the current command.
  virtual Ptr<ICommandAttributes> CommandAttributes() = 0;

 protected:
  IMaster() = default;
};

}  // namespace Caeapi
}  // namespace Trel
