// Loads, constraints and simulation objects of the stand-in: LBCs, the LBC
// groups of solutions and steps, and the distributions the host computed.
#pragma once

#include <memory>

#include "Trel/Caeapi/Lbc.h"
#include "Trel/Caeapi/Parts.h"

namespace standin {

struct Store;

// A view of the LBC of `key`, or null for a key that holds none.
Trel::Caeapi::Ptr<Trel::Caeapi::ILbc> MakeLbcView(const std::shared_ptr<Store>& store, int key);
// The group of host kind 1-3 of the solution or step of `ownerKey`.
Trel::Caeapi::Ptr<Trel::Caeapi::ILbcGroup> MakeLbcGroupView(const std::shared_ptr<Store>& store,
                                                            int ownerKey, int kind);

}  // namespace standin
