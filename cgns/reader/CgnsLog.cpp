/*
 * Sends log lines and notices of files opened by name through two process-wide function pointers,
 * falling back to Brenn::WriteLog for lines and to nothing for notices.
 */
#include "cgns/reader/CgnsLog.h"

#include "foundation/core/StringFunctions.h"

namespace BrennVorn {

namespace {

// Not set in the importing process.
CgnsLogTarget logTarget = nullptr;
CgnsOpenedByNameTarget openedByNameTarget = nullptr;

}  // namespace

void CgnsLog(Brenn::LogSeverity severity, const std::string& text) {
  if (logTarget != nullptr)
    logTarget(severity, text);
  else
    Brenn::WriteLog(severity, text);
}

void CgnsHandBackOpenedByName(const std::string& path, const std::string& opened,
                              std::uint64_t device, std::uint64_t inode) {
  if (openedByNameTarget != nullptr) openedByNameTarget(path, opened, device, inode);
}

// Replaces both targets at once; a null one restores that function's fallback, whatever the other
// is.
void SetCgnsReaderTargets(CgnsLogTarget log, CgnsOpenedByNameTarget openedByName) {
  logTarget = log;
  openedByNameTarget = openedByName;
}

}  // namespace BrennVorn
