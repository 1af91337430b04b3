/*
 * Answers a plug-in's service calls from the shared Store: lookups read the services data, while
 * texts, progress steps and command starts become events in the store's recorder. Each view method
 * enters its operation first, then checks its pointers, and only then acts. AddCommandArgument and
 * StartCommand work together through the store's list of pending arguments, which a start takes
 * over and empties. That list lives in the store, so two views of one store add to the same list.
 */
#include "host/standin/views/ServicesView.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <utility>

namespace standin {

// With the current directory /work, "bin\solve" becomes "/work/bin/solve", while "/opt/solve"
// comes back unchanged. An empty path stays empty, and "." or ".." parts are not folded.
std::string ResolveProgramPath(const std::string& program) {
  std::string path = program;
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.empty() || path.front() == '/') return path;
  // The error_code form does not throw. If the current directory cannot be read, the relative path
  // is returned with its slashes turned.
  std::error_code error;
  const std::filesystem::path current = std::filesystem::current_path(error);
  if (error) return path;
  return (current / path).string();
}

const char* ServicesView::Translate(const char* text) {
  const char* operation = "IServices::Translate";
  Enter(operation);
  if (IsNullText(operation, text)) return nullptr;
  // Copied before the previous buffer goes: the caller may pass that buffer in.
  std::string result = text;
  // A text without a translation is its own answer, still handed back in a new buffer.
  const auto& translations = store_->services.translations;
  const auto found = translations.find(result);
  if (found != translations.end()) result = found->second;
  auto buffer = std::make_unique<char[]>(result.size() + 1);
  std::memcpy(buffer.get(), result.c_str(), result.size() + 1);
  // This assignment frees the previous buffer, so `text` must not be read from here on.
  translated_ = std::move(buffer);
  return translated_.get();
}

// The answer of Enter is not used, so a refused call still records its text.
void ServicesView::RecordText(const char* operation, Channel channel, const char* text) {
  Enter(operation);
  if (IsNullText(operation, text)) return;
  Event event;
  event.channel = channel;
  event.text = text;
  store_->recorder.Record(std::move(event));
}

void ServicesView::SetStatus(const char* text) {
  RecordText("IServices::SetStatus", Channel::Status, text);
}

void ServicesView::ListingLine(const char* text) {
  RecordText("IServices::ListingLine", Channel::Listing, text);
}

void ServicesView::BeginListing() {
  RecordText("IServices::BeginListing", Channel::ListingBegin, "");
}

void ServicesView::EndListing() { RecordText("IServices::EndListing", Channel::ListingEnd, ""); }

void ServicesView::LogLine(const char* text) {
  RecordText("IServices::LogLine", Channel::Log, text);
}

void ServicesView::ShowMessageBox(const char* title, const char* text) {
  const char* operation = "IServices::ShowMessageBox";
  Enter(operation);
  // A null title ends the test, so one call reports at most one null text.
  if (IsNullText(operation, title) || IsNullText(operation, text)) return;
  Event event;
  event.channel = Channel::Message;
  event.title = title;
  event.text = text;
  store_->recorder.Record(std::move(event));
}

// Answers 1, or 0 for a refused call or a null text. The two zeros differ in the record: a refused
// step is still recorded with answer 0, a null text leaves no event.
int ServicesView::RecordProgress(const char* operation, ProgressPhase phase, const char* text,
                                 int min, int max, int current) {
  const bool refused = Enter(operation).refused;
  if (IsNullText(operation, text)) return 0;
  Event event;
  event.channel = Channel::Progress;
  event.phase = phase;
  event.text = text;
  event.min = min;
  event.max = max;
  event.current = current;
  const int answer = refused ? 0 : 1;
  event.answer = answer;
  store_->recorder.Record(std::move(event));
  return answer;
}

int ServicesView::BeginProgress() {
  return RecordProgress("IServices::BeginProgress", ProgressPhase::Begin, "", 0, 0, 0);
}

int ServicesView::Progress(const char* text, int min, int max, int current) {
  return RecordProgress("IServices::Progress", ProgressPhase::Step, text, min, max, current);
}

void ServicesView::EndProgress() {
  RecordProgress("IServices::EndProgress", ProgressPhase::End, "", 0, 0, 0);
}

bool ServicesView::IsEnglishUnits() {
  Enter("IServices::IsEnglishUnits");
  return store_->services.englishUnits;
}

void ServicesView::AddCommandArgument(const char* argument) {
  const char* operation = "IServices::AddCommandArgument";
  Enter(operation);
  if (IsNullText(operation, argument)) return;
  // Kept in the store until the next StartCommand takes it, in the order of the calls.
  store_->pendingArguments.push_back(argument);
}

// Answers 1 for a started command and 0 otherwise. Misuses return before an event is made; refused
// and failed starts are recorded.
int ServicesView::StartCommand(const char* program, int* result, int background, int reserved) {
  const char* operation = "IServices::StartCommand";
  const Interception interception = Enter(operation);
  // The queue belongs to this start whatever happens to it.
  CommandRun run;
  run.arguments = std::move(store_->pendingArguments);
  // A moved-from vector has no specified content, so it is cleared before new arguments are
  // queued.
  store_->pendingArguments.clear();
  run.background = background != 0;

  if (IsNullText(operation, program)) return 0;
  run.program = program;
  if (!result) {
    Misuse(operation, "null result pointer");
    return 0;
  }
  if (reserved != 0) {
    Misuse(operation, "reserved must be 0, was " + std::to_string(reserved));
    return 0;
  }
  if (background != 0 && background != 1) {
    Misuse(operation, "background must be 0 or 1, was " + std::to_string(background));
    return 0;
  }

  run.resolved = ResolveProgramPath(run.program);
  // The resolved path leads the argument vector: "/opt/solve" with "-i" and "a" queued gives
  // {"/opt/solve", "-i", "a"}.
  run.argv.push_back(run.resolved);
  run.argv.insert(run.argv.end(), run.arguments.begin(), run.arguments.end());

  // Either the call itself or a rule on the program's base name can refuse; the runner is then not
  // asked.
  if (interception.refused || store_->injector.IsStartRefused(BaseName(run.resolved))) {
    run.failure = "refused by the host";
  } else {
    ProgramRequest request;
    request.resolved = run.resolved;
    request.argv = run.argv;
    request.background = run.background;
    request.outputFile = store_->programOutput;
    const ProgramOutcome outcome = store_->runner->Start(request);
    run.started = outcome.started;
    run.exitStatus = outcome.exitStatus;
    run.handle = outcome.handle;
    run.failure = outcome.failure;
  }

  Event event;
  event.channel = Channel::Command;
  event.command = run;
  store_->recorder.Record(std::move(event));
  // The caller's result is written for a started command only: the handle in the background, else
  // the exit status.
  if (!run.started) return 0;
  *result = run.background ? run.handle : run.exitStatus;
  return 1;
}

bool ServicesView::IsRunning(int handle) {
  Enter("IServices::IsRunning");
  return store_->runner->IsRunning(handle);
}

// Looks in the store's own environment map, not in that of the process; a missing name answers
// null.
const char* ServicesView::GetEnv(const char* name) {
  const char* operation = "IServices::GetEnv";
  Enter(operation);
  if (IsNullText(operation, name)) return nullptr;
  const auto& environment = store_->services.environment;
  const auto found = environment.find(name);
  return found == environment.end() ? nullptr : Keep("GetEnv", found->second);
}

int ServicesView::GetCustomerDefault(const char* name, bool& value) {
  const char* operation = "IServices::GetCustomerDefault";
  Enter(operation);
  if (IsNullText(operation, name)) return 0;
  const auto& defaults = store_->services.customerDefaults;
  const auto found = defaults.find(name);
  // `value` keeps what the caller put there when the name is unknown.
  if (found == defaults.end()) return 0;
  value = found->second;
  return 1;
}

const char* ServicesView::VersionText() {
  Enter("IServices::VersionText");
  return Keep("VersionText", store_->services.version);
}

}  // namespace standin
