// Where the Thermica reader prints the messages meant for the standard output
// (parse errors, unknown points, progress of a read).
#pragma once

#include <ostream>

namespace Brenn {

// The stream in use: the standard output unless set otherwise.
std::ostream& ThermicaMessages();
// Sends the messages to out from now on; null restores the standard output.
// The stream must outlive its use.
void SetThermicaMessages(std::ostream* out);

}  // namespace Brenn
