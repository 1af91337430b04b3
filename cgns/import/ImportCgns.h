// The CGNS import: the file's grid goes straight into the FeModel's node and
// element managers, and the finite-element part alone is committed.
#pragma once

#include <string>

namespace BrennVorn {

class FeModel;

// Reads the grid of the file at path (see CgnsGrid.h) into the model's managers,
// logs the node and element counts, and commits the finite-element part through
// SendModel with an import model that carries only the file's unit system. 0 when
// the grid was read and committed, kImportPartial (SendModel.h) when it was
// committed but the read left part of it out (named in the log), 1 otherwise
// (nothing is committed after a read failure; what was added to the managers stays
// there).
//
// The file is read in a process of its own (CgnsReaderProcess.h), so that no file
// can end or stop the importing process; kInProcess reads it in this process (for
// the fuzzer, which follows the reading itself, and for comparisons of cost).
enum class CgnsReading { kApart, kInProcess };
int ImportCgns(FeModel& fe, const std::string& path, CgnsReading reading = CgnsReading::kApart);

}  // namespace BrennVorn
