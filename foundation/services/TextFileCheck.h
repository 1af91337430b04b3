// Whether a file can be a text model file at all, before a reader makes sense
// of it: a reader that skips what it does not know would otherwise read an
// empty, binary or UTF-16 file as an empty model.
#pragma once

#include <string>

namespace Brenn {

// Empty when the file may be text in a single-byte encoding (or cannot be
// opened: the reader reports that itself); only its first 64 KiB are looked at.
// Otherwise the reason it is not, as a message ending in a line end: "Error:
// the file is empty\n", "Error: the file is UTF-16 text, which the reader does
// not read\n", "Error: the file holds binary data (a byte 0)\n"; line is then
// the line at fault (1 for the whole file).
std::string TextFileFault(const std::string& path, int& line);

// True when the file may be a text model file; otherwise reports the fault
// as a reader error naming the file and the line (through the current
// reader diagnostics, which then name this file) and gives false.
bool CheckTextModelFile(const std::string& path);

}  // namespace Brenn
