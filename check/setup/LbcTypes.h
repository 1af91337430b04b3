// What the load-and-constraint checks know of LBC types by card name.
#pragma once

#include <initializer_list>
#include <string>

#include "check/setup/Findings.h"
#include "check/setup/ModelCheckReport.h"

namespace BrennVorn {
namespace check {

// True when the name is one of the names.
bool Is(const std::string& name, std::initializer_list<const char*> names);

// Missing elements are only a warning for these types when the solution holds a
// "Fluid Mesh".
bool IsFluidMeshTolerant(const std::string& card);
// Report types do not count as applied loads.
bool IsReportType(const std::string& card);
// The number of selections whose elements are checked for the type under the
// solution's switches; 0 when the type gets no element check.
int ElementCheckSelections(const std::string& card, const ModelCheckReport::Context& context);

}  // namespace check
}  // namespace BrennVorn
