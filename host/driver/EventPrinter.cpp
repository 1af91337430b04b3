/*
 * Turns recorded host events into tagged lines on stdout and stderr, in the order they were
 * recorded. Print resumes where its last call stopped and formats each event by its channel. Log
 * text first goes through a buffer that outlives the call, so a line cut into several events comes
 * out whole. Finish has to follow the last Print, or log text without a closing line feed is never
 * shown.
 */
#include "host/driver/EventPrinter.h"

#include <cstdio>

#include "host/standin/Recorder.h"

namespace vornhost {
namespace {

// Adds the line feed itself, so callers pass the text without one. Writing by length keeps a zero
// byte inside the text from cutting it short.
void Write(std::FILE* to, std::FILE* other, const std::string& line) {
  std::fflush(other);
  std::fwrite(line.data(), 1, line.size(), to);
  std::fputc('\n', to);
}

// A program argument as typed: quoted when it is empty or holds a blank.
std::string Shown(const std::string& argument) {
  // A backslash alone does not cause quoting: a\b stays as it is, while a \b with its blank
  // becomes "a \\b".
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
  std::string quoted = "\"";
  for (char c : argument) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// The status line shows one line; a text the plug-in ends with a line feed
// would print an empty line after it.
std::string WithoutLineEnd(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

std::string ProgressLine(const standin::Event& event) {
  switch (event.phase) {
    case standin::ProgressPhase::Begin:
      return "[progress] begin";
    case standin::ProgressPhase::End:
      return "[progress] end";
    case standin::ProgressPhase::Step:
      break;
  }
  // Current 3 with min 0 and max 10 ends in "3 of 0..10".
  return "[progress] " + event.text + " " + std::to_string(event.current) + " of " +
         std::to_string(event.min) + ".." + std::to_string(event.max);
}

std::string RunLine(const standin::CommandRun& run) {
  std::string line = "[run]";
  // A filled argv takes precedence; program and arguments are shown only when it is empty.
  if (run.argv.empty()) {
    line += " " + Shown(run.program);
    for (const std::string& argument : run.arguments) line += " " + Shown(argument);
  } else {
    for (const std::string& argument : run.argv) line += " " + Shown(argument);
  }
  // Tested first, since a program that never started has no exit status to show. For a background
  // run the status is left out even when it is not 0.
  if (!run.started) {
    line += " (not started: " + run.failure + ")";
  } else if (!run.background && run.exitStatus != 0) {
    line += " (exit status " + std::to_string(run.exitStatus) + ")";
  }
  return line;
}

}  // namespace

void Out(const std::string& line) { Write(stdout, stderr, line); }
void Err(const std::string& line) { Write(stderr, stdout, line); }
void FlushOutput() {
  std::fflush(stdout);
  std::fflush(stderr);
}

void EventPrinter::Print(bool traceCalls) {
  const auto& events = recorder_.Events();
  // The index is a member and counts events already handled, so the recorder's list may grow
  // between calls, but removing entries from it would make later events be skipped.
  for (; printed_ < events.size(); ++printed_) {
    const standin::Event& event = events[printed_];
    switch (event.channel) {
      case standin::Channel::Log:
        Log(event.text);
        break;
      case standin::Channel::Listing:
        Out(event.text);
        break;
      case standin::Channel::Status:
        Err("[status] " + WithoutLineEnd(event.text));
        break;
      case standin::Channel::Progress:
        Err(ProgressLine(event));
        break;
      case standin::Channel::Message:
        Err("[box] " + event.title + ": " + event.text);
        break;
      case standin::Channel::Command:
        Err(RunLine(event.command));
        break;
      case standin::Channel::Misuse:
        Err("[misuse] " + event.operation + ": " + event.reason);
        break;
      case standin::Channel::Refused:
        Err("[refused] " + event.operation + ": " + event.reason);
        break;
      case standin::Channel::SkippedWrite:
        Err("[no property] " + event.typeKeyword + " " + std::to_string(event.key) + " has no \"" +
            event.property + "\"");
        break;
      case standin::Channel::Call:
        // A call passed over here still counts as printed; turning tracing on later does not bring
        // it back.
        if (traceCalls) Err("[call] " + event.operation + " " + std::to_string(event.key));
        break;
      case standin::Channel::ListingBegin:
      case standin::Channel::ListingEnd:
      case standin::Channel::Created:
      case standin::Channel::Write:
      case standin::Channel::Effect:
        break;
    }
  }
}

void EventPrinter::Log(const std::string& text) {
  // "ab\ncd" prints "[log] ab" and keeps "cd"; a following "e\n" prints "[log] cde". Events of
  // other channels that arrive in between are printed before that line.
  openLogLine_ += text;
  std::size_t end;
  while ((end = openLogLine_.find('\n')) != std::string::npos) {
    Err("[log] " + openLogLine_.substr(0, end));
    openLogLine_.erase(0, end + 1);
  }
}

void EventPrinter::Finish() {
  if (openLogLine_.empty()) return;
  Err("[log] " + openLogLine_);
  openLogLine_.clear();
}

}  // namespace vornhost
