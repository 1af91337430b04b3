// Shows what the plug-in did to the host: listing lines on stdout; log, status
// line, progress, message boxes, program runs and misuse on stderr, each line
// tagged with its channel.
#pragma once

#include <cstddef>
#include <string>

namespace standin {
class Recorder;
}

namespace vornhost {

class EventPrinter {
 public:
  explicit EventPrinter(const standin::Recorder& recorder) : recorder_(recorder) {}

  // Prints the events recorded since the last call. The log is printed by
  // whole lines, since the plug-in writes the parts of one line separately; a
  // line still open waits for the next call or for Finish.
  void Print(bool traceCalls);
  // Ends an open log line.
  void Finish();

 private:
  void Log(const std::string& text);

  const standin::Recorder& recorder_;
  std::size_t printed_ = 0;
  std::string openLogLine_;
};

// Writes a line to stdout or stderr. Each stream is flushed before the other
// is written, and both before programs start, so that the lines keep the
// order in which they happened.
void Out(const std::string& line);
void Err(const std::string& line);
void FlushOutput();

}  // namespace vornhost
