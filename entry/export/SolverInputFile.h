// The solver input file: the driver of an export in mode 1 and the file frame.
//
// WriteSolverInputFile meshes the fluid domains first when the active solution
// asks for it, then has WriteScxFile write the file. WriteScxFile owns the frame:
// the checks before writing, the banner comment, the root element and the order
// of the blocks, each written by its own writer with a status text and a host-log
// line, inside one opening of the host's progress display. The load, constraint
// and simulation-object blocks may skip LBCs they cannot write; their warnings
// stay in the process-wide message list and their count is the result.
#pragma once

#include <iosfwd>
#include <string>

#include "entry/drivers/EntryServices.h"

namespace Brenn {
class OutputFile;
}

namespace BrennVorn {

class FeModel;

// The default file name of the solver input file.
inline constexpr const char* kSolverInputFileName = "scxjex.xml";

// Loads the model with its mesh and writes the solver input file (file, or
// "scxjex.xml" when null), then the mapping-data file beside it and, for a
// mapping solution, "fldmap.dat" (in controlFolder, the current directory when
// empty): 0 when written with nothing skipped, -1 when LBCs or elements were
// skipped, 1 when the fluid-domain meshing failed (nothing written). Throws
// BrennVorn::Exception when WriteScxFile refuses to write, and refuses (after a
// message box, before writing anything) a name whose companion files would be
// the solver input file itself ("model.map" is its own mapping-data file).
int WriteSolverInputFile(EntryServices& services, FeModel& model, const char* file,
                         const std::string& controlFolder = std::string());

// Writes the solver input file for path from the loaded model into an output
// file that the caller commits together with the files that travel with it (a
// failure leaves the target as it was). Returns the number of LBCs the
// boundary-condition blocks skipped, plus 1 when elements were left out. Throws BrennVorn::Exception "Assembly node
// or element label conflicts exist" or "Cannot open output file" (after a
// message box) when it refuses to write.
int WriteScxFile(FeModel& model, const char* path, Brenn::OutputFile& file);

// The banner comment before the root element: solver name and host version,
// the input file name, the local date and time, the SIM and FEM file names.
void WriteInputFileBanner(std::ostream& os, FeModel& model, const char* inputName, int solverCode);

// The banner's fourth line: "*", the maker's name and telephone number, padded
// to the banner's width.
std::string MakerLine();

// The banner's "CREATED ON" text of a broken-down local time: day and month
// names in English, the day blank-padded to two places, hh:mm:ss and the year,
// ended by a line feed ("Sun Dec  6 09:05:01 2026\n").
std::string BannerDateText(const struct tm& local);

}  // namespace BrennVorn
