// The two conversions every import sender uses: a PropertyBag into a host attribute
// set (CopyAttributes), and a selection into a host target set (ResolveSelection),
// with the element filters and warnings that tell the user when a selection ends up
// empty.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "brenn_api/access/attributes/Attributes.h"
#include "brenn_api/access/values/Table.h"
#include "brenn_api/managers/materials/MaterialTableAttributes.h"
#include "brenn_api/managers/targetsets/TargetSet.h"
#include "foundation/core/Uid.h"
#include "foundation/jexutl/CJEXSelection.h"
#include "import_model/model/HostModel.h"
#include "import_model/model/PropertyBag.h"

namespace BrennVorn {

// Table id -> the host table made for it during one transfer (owned by the fields
// manager, which keeps it in place).
using TableMap = std::map<int, const Table*>;
// Region id -> the uid of the host region made for it during one transfer.
using RegionMap = std::map<int, Uid>;

// Copies the bag into out, value type by value type in name order, overwriting
// records of the same names. Table references (kind 4) are copied only when the
// table map holds their id, region references (kind 7) only when the region map
// does; either map may be null. XY tables are not copied. Double arrays of an
// unknown kind, flagged integer arrays and date-times of other than 3, 4 or 7
// integers are left out. The attribute setters may throw on values they refuse.
void CopyAttributes(const PropertyBag& bag, Attributes& out, const TableMap* tables,
                    const RegionMap* regions);

// Appends one named table to out per XY table of the bag, in name order.
void CopyXYTables(const PropertyBag& bag, MaterialTableAttributes& out);

// The target set of one selection of the named object: kinds 2 nodes, 3 elements,
// 11 element faces, 12 element edges, 14 the whole part, 6 a named group of the
// model; anything else an undefined set. Element ids are checked against the
// model's element store; empty results are reported in the log file.
TargetSet ResolveSelection(const Brenn::CJEXSelection& selection, const HostModel& model,
                           const std::string& objectName);

// Keep, in order, the entries whose element the store has indexed and not skipped;
// warn when that leaves nothing of a list that was not empty.
void FilterElementIds(std::vector<int>& ids, const HostModel& model, const std::string& objectName);
void FilterElementPairs(Brenn::IdPairList& pairs, const HostModel& model,
                        const std::string& objectName);

void WarnEmptySelection(const std::string& objectName);

}  // namespace BrennVorn
