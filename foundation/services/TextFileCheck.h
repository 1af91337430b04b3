// Whether a file can be a text model file at all, before a reader makes sense
// of it: a reader that skips what it does not know would otherwise read an
// empty, binary or UTF-16 file as an empty model.
#pragma once

#include <istream>
#include <string>

namespace Brenn {

// Empty when the file open in `in` may be text in a single-byte encoding; only
// its first 64 KiB are looked at, and the stream is put back at its start for
// the reader (a stream that is not open gives empty: the reader reports that
// itself). Otherwise the reason it is not, as a message ending in a line end:
// "Error: the file is empty\n", "Error: the file is UTF-16 text, which the
// reader does not read\n", "Error: the file holds binary data (a byte 0)\n";
// line is then the line at fault (1 for the whole file).
std::string TextFileFault(std::istream& in, int& line);

// True when the file open in `in` may be a text model file; otherwise reports
// the fault as a reader error naming the file (path) and the line (through the
// current reader diagnostics, which then name this file) and gives false. The
// stream is put back at its start.
bool CheckTextModelFile(std::istream& in, const std::string& path);

}  // namespace Brenn
