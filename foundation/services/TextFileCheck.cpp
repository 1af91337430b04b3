/*
 * Turns away empty, UTF-16 and binary files before a reader parses them. TextFileFault judges one
 * block from the stream and names the fault and its line; CheckTextModelFile reports that as a
 * reader error.
 */
#include "foundation/services/TextFileCheck.h"

#include <cstddef>

#include "foundation/services/ReaderDiagnostics.h"

namespace Brenn {

std::string TextFileFault(std::istream& in, int& line) {
  line = 1;
  if (!in) return std::string();
  // The start of the file tells: a text model file holds no byte 0, and
  // UTF-16 text shows its byte-order mark or a 0 beside every ASCII letter.
  char buffer[1 << 16];
  in.read(buffer, sizeof buffer);
  const std::size_t size = static_cast<std::size_t>(in.gcount());
  // Reading a file shorter than the buffer sets the fail flag, and seekg does nothing while it is
  // set, so the flags are cleared first.
  in.clear();
  in.seekg(0);
  if (size == 0) return "Error: the file is empty\n";
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(buffer[i]); };
  if (size >= 2 && ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF)))
    return "Error: the file is UTF-16 text, which the reader does not read\n";
  for (std::size_t i = 0; i < size; ++i) {
    if (byte(i) == '\n') ++line;
    if (byte(i) != 0) continue;
    // Catches UTF-16 without a byte-order mark: "A" is stored as 41 00 or 00 41. After "AB", a 0
    // counts as binary data.
    if (size >= 2 && (byte(0) == 0 || byte(1) == 0) && line == 1)
      return "Error: the file is UTF-16 text, which the reader does not read\n";
    return "Error: the file holds binary data (a byte 0)\n";
  }
  line = 1;
  return std::string();
}

bool CheckTextModelFile(std::istream& in, const std::string& path) {
  int line = 0;
  const std::string fault = TextFileFault(in, line);
  if (fault.empty()) return true;
  ReaderDiagnostics* diagnostics = ReaderDiagnostics::Current();
  if (diagnostics != nullptr) {
    diagnostics->SetFile(path);
    diagnostics->SetLine(line);
    diagnostics->Error(fault);
    diagnostics->SetLine(0);
  } else {
    ReportReaderError(path + ": " + fault);
  }
  return false;
}

}  // namespace Brenn
