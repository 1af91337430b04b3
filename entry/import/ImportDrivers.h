// The import drivers behind the exported Import, one per kind of file. Each
// has a reader fill an import model (directly or through the universal-file
// model), sends it to the host through the model and writes its progress to
// the process-wide log file. 0 on success, 1 on failure.
//
// The Plot3d and INPF drivers first convert their file into a universal file
// with a program of the solver kit, run in the file's own directory, and then
// import that file whole; the current directory is restored on every path.
#pragma once

#include <string>

namespace BrennVorn {

class FeModel;

// radType "TSS", "ESARAD" or "Thermica"; any other type is refused. The
// material and optical files are read for "TSS" only. A reader that reports
// problems still has what it read sent, and the import ends partial
// (kImportPartial); a file that gave no primitive is refused, nothing sent.
int ImportRadiationPrimitives(FeModel& model, const std::string& radType, const std::string& path,
                              const std::string& materialFile, const std::string& opticalFile);

// The solver's own XML solution file. A file the reader refuses is not sent:
// the summary of what was read is logged and the import fails. A reader that
// left records out (kImportPartial) has the rest sent, and the import ends
// partial.
int ImportSolutionFileXml(FeModel& model, const std::string& path);

// A Plot3d file, converted to "<name without its last extension>.unv" beside
// it.
int ImportPlot3d(FeModel& model, const std::string& path);

// An INPF file, converted to "output.unv" beside it (an earlier "output.unv"
// there is deleted first, so that a failed conversion never imports it).
int ImportInpf(FeModel& model, const std::string& path);

// The universal-file name of a Plot3d file name: "wing.x.p3d" gives
// "wing.x.unv", "wing" gives "wing.unv".
std::string Plot3dUnvName(const std::string& fileName);

}  // namespace BrennVorn
