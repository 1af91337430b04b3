// The mesh manager of a FEM part; every mesh view is reached from it.
#pragma once

#include <memory>

#include "Trel/Caeapi/Fwd.h"
#include "Trel/Caeapi/Ptr.h"

namespace standin {

struct Store;

Trel::Caeapi::Ptr<Trel::Caeapi::IMeshManager> MakeMeshManagerView(
    const std::shared_ptr<Store>& store, int femKey);

}  // namespace standin
