// Where the Thermica reader prints the messages meant for the standard output
// (parse errors, unknown points, progress of a read).
#pragma once

#include <ostream>
#include <string>

namespace Brenn {

// The stream in use: unless set otherwise, the process-wide log, each line as a
// reader message (errors named with the file and line of the read in progress
// when ReaderDiagnostics are open, see foundation/services/ReaderDiagnostics.h).
std::ostream& ThermicaMessages();
// Writes a whole line, ending in its one line feed, as ThermicaMessages() << line
// does.
void ThermicaMessageLine(const std::string& line);
// Sends the messages to out from now on; null restores the log.
// The stream must outlive its use.
void SetThermicaMessages(std::ostream* out);

// The stream in use, for a message about something the read could not take in;
// such messages are counted.
std::ostream& ThermicaProblem();
// The count of problems since the last reset; the reset sets it to 0.
int ThermicaProblems();
void ResetThermicaProblems();

}  // namespace Brenn
