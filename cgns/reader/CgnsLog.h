// The CGNS reader's log, and what the reader hands back beside it: in the importing
// process lines go to the log file; in the reader program (CgnsReaderProcess.h)
// they go back to the importing process, which logs them.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/core/StringFunctions.h"

namespace BrennVorn {

// Writes a line of the CGNS reader's log with its severity: to the log file, or, in
// a reading apart, back to the importing process, which logs it with that severity.
void CgnsLog(Brenn::LogSeverity severity, const std::string& text);
inline void CgnsLog(const std::string& text) { CgnsLog(Brenn::LogSeverity::kNote, text); }

// In a reading apart, hands back to the importing process a linked file the CGNS
// library opens by a name of its own (path as found, opened the name it is opened
// by), with the file read there (device and inode), as soon as it is found: a reader
// that ends abnormally once that name leads to another file is reported as that
// replacement, not by how it ended. Does nothing in the importing process.
void CgnsHandBackOpenedByName(const std::string& path, const std::string& opened,
                              std::uint64_t device, std::uint64_t inode);

// Where the reader program sends both instead (set once, before it reads).
using CgnsLogTarget = void (*)(Brenn::LogSeverity, const std::string&);
using CgnsOpenedByNameTarget = void (*)(const std::string&, const std::string&, std::uint64_t,
                                        std::uint64_t);
void SetCgnsReaderTargets(CgnsLogTarget log, CgnsOpenedByNameTarget openedByName);

}  // namespace BrennVorn
