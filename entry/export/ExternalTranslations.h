// The exports that are not the solver input file itself: a radiation model for
// another thermal tool, and the translations that the solver kit's programs
// carry out.
//
// The kit's programs are started through the host in the background, one argv
// entry per argument (nothing is quoted or joined: a run directory or a path
// with blanks stays one argument), and waited for by asking the host every
// 500 ms whether they still run. Success means that the program was started and
// has ended; its exit status is not examined. Lines for the user go to the
// export log that Export has opened ("jexexport.log").
#pragma once

#include <string>

namespace BrennVorn {

class FeModel;

// Writes the model for the tool named by radType: "TSS" (the geometry file at
// target, the material and optical files when named), "ESARAD" and "Thermica"
// through their writers, "TRASYS" through TranslateModel. 0, except for "TRASYS": the
// translation's result, or 1 (with a message) without an active solution. A
// type the library cannot write is logged and answers 0. When a writer cannot
// write its files (its target files left as they were, the reason in the
// export log), the log ends with the line "Export failed". An error of the
// model access ends the writer with an Exception that names the format, the
// object and the property: it reaches Export, which tells the user and
// answers 1.
int ExportModel(FeModel& model, const std::string& radType, const std::string& target,
                const std::string& materialFile, const std::string& opticalFile);

// Runs the solver monitor with "-translate" on the solution's run directory,
// which must hold the files "INPF" and "MODLCF", to write a SINDA-85, ESATAN or
// TRASYS model at outputFile. 0 when the monitor was started and has ended,
// otherwise 1.
int TranslateModel(const std::string& exportType, const std::string& outputFile, FeModel& model);

// The run directory of a translation: the SIM file's directory, or the one that
// the active solution's "Run Directory Options" choose; it ends in a separator.
std::string TranslationRunDirectory(FeModel& model);

// Runs the solver monitor with "-preprocessor" on the solver input file
// (inputFile, or "scxjex.xml" when null) in the output path's directory.
// 0 when the monitor was started and has ended, otherwise 1.
int RunSolverPreprocessor(const std::string& outputPath, const char* inputFile);

// Runs the results generator to convert the solver input file's results
// (inputFile, or "scxjex.xml" when null) into the CGNS file outputPath.
// 0 when the program was started and has ended, otherwise 1.
int ConvertResultsToCgns(const std::string& outputPath, const char* inputFile);

}  // namespace BrennVorn
