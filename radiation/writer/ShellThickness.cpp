/*
 * The check that decides whether a shell property's thickness goes into a file, and the warning
 * when it does not. The overload for a taker only builds the owner text and hands over to the
 * other, so both share one memory of what was already named.
 */
#include "radiation/writer/ShellThickness.h"

#include "brenn_api/access/attributes/AttributeRecord.h"
#include "brenn_api/managers/elements/ElementIteratorColl.h"
#include "brenn_api/managers/physprops/PhysPropManager.h"
#include "foundation/core/FormatString.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/core/StringTable.h"
#include "foundation/services/MessageList.h"
#include "radiation/writer/WriterText.h"

namespace BrennVorn {

namespace {

constexpr int kElementThickness = 1782;  // "element thickness"

}  // namespace

bool ShellThickness::Written(const PhysPropIterator& property, const std::string& owner,
                             double& thickness) {
  const char* name = stSF::Get(kElementThickness).c_str();
  std::string what;
  if (!property.PropExists(name)) {
    what = "no element thickness";
  } else {
    thickness = HeldNumber(property, name, format_, "shell property", kUnsetDouble);
    // The comparison is negated so that a nan is turned away as well; a thickness of exactly 0
    // passes.
    if (IsUnsetDouble(thickness))
      what = "no element thickness set";
    else if (!(thickness >= 0))
      what = Brenn::FormatString("the element thickness %g, below 0, which the %s file cannot hold",
                                 thickness, format_);
    else
      return true;
  }
  // insert reports false for a pair already held, so a repeat is silent but still returns false.
  // Property 7 taken by two primitives is named twice, once for each.
  if (named_.insert({owner, property.Id()}).second) {
    Brenn::LogWarning(::FormatHostMessage("Warning: %s%sshell property %s has %s; %s\n",
                                          owner.c_str(), owner.empty() ? "" : ": ",
                                          property.Name().c_str(), what.c_str(), leftOut_));
  }
  return false;
}

bool ShellThickness::Written(const PhysPropIterator& property, const ElementIteratorColl& taker,
                             double& thickness) {
  return Written(
      property,
      (taker.MeshCollectorName().empty() ? "collector " : "primitive ") + taker.CollectorName(),
      thickness);
}

}  // namespace BrennVorn
