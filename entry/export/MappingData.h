// The two small files that travel with the solver input file.
//
// The mapping-data file (the input file name with its last extension replaced
// by ".map") records the units, the solution parameters and the mapping
// constraints of the active solution, for a later result mapping; the
// mapping-solution dialogs read it back. The field-mapping control
// file "fldmap.dat" (current directory) tells the mapping monitor which
// results file to map onto which input file and which results dataset to take.
#pragma once

#include <iosfwd>
#include <string>

namespace Brenn {
class OutputFile;
}

namespace BrennVorn {

class FeModel;

// The mapping-data file's path for an input file name: "scxjex.xml" gives
// "scxjex.map", "run.old.xml" "run.old.map", "model" "model.map", "v1.2/model"
// "v1.2/model.map".
std::string MappingDataPath(const std::string& inputFile);

// Writes the mapping-data file beside the input file from the loaded model; 1
// when written. Throws BrennVorn::Exception "Cannot open mapping data file"
// (after a message box) when the file cannot be created.
int WriteMappingData(FeModel& model, const std::string& inputFile);
// The same into an output file that the caller commits together with the
// files it belongs to; throws as above, naming the file.
void WriteMappingData(FeModel& model, Brenn::OutputFile& file);

// The parts of the file, in order: the banner comment and the root start tag;
// "Units" and "VornBaseModelUnits"; "SolutionParameters"; the "Constraints"
// block with the mapping entries; the root end tag.
void WriteMappingBanner(FeModel& model, std::ostream& os);
void WriteMappingUnits(std::ostream& os, FeModel& model);
void WriteMappingSolutionParameters(std::ostream& os, FeModel& model);
void WriteMappingConstraints(FeModel& model, std::ostream& os);
void WriteMappingFooter(std::ostream& os, FeModel& model);

// Writes the field-mapping control ("fldmap.dat", in the current directory)
// into an output file that the caller commits: the source results file and the
// input file name (both unchanged) and the results dataset number (0, 1 or 2)
// from the active solution. 0 when written, 1 when the file did not open or a
// write failed. Throws BrennVorn::UnknownProperty when the solution lacks a
// flow pressure option that its source model asks for.
int WriteFieldMappingControl(FeModel& model, const std::string& inputFile,
                             const std::string& source, Brenn::OutputFile& file);

inline constexpr const char* kFieldMappingControlFile = "fldmap.dat";

}  // namespace BrennVorn
