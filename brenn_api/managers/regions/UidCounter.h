// The process-wide counter of uids for entities the program creates (imported
// regions, groups and DOF sets). It starts at 1 and counts up for the life of the
// library; the host's thread is the only caller.
#pragma once

#include "foundation/core/Uid.h"

namespace BrennVorn {

// A new uid (n, 0), n the counter's next value.
Uid NewUid();

}  // namespace BrennVorn
