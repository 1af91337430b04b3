// The CGNS import: the file's grid goes straight into the FeModel's node and
// element managers, and the finite-element part alone is committed.
#pragma once

#include <string>

#include "cgns/reader/CgnsReaderProcess.h"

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
// The file is read by read: ReadCgnsGridApart (CgnsReaderProcess.h) reads it in a
// process of its own, so that no file can end or stop the importing process;
// ReadCgnsGridHere (CgnsGrid.h) reads it in this process (for the fuzzer, which
// follows the reading itself, and for comparisons of cost). Only the first is part
// of the plug-in, which then loads no CGNS or HDF5 library of its own.
using CgnsGridRead = int (*)(const std::string& path, CgnsGridSink& sink, int& unitSystem,
                             int* leftOut);
int ImportCgns(FeModel& fe, const std::string& path, CgnsGridRead read = ReadCgnsGridApart);

}  // namespace BrennVorn
