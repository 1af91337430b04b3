// Process-wide wrappers over the host's services object and its product-data
// management.
//
// Every part of the library reaches the host's messages, listing window,
// system log, status line, progress display, environment and program runs
// through HostServices::Get(), without checking whether a host is present:
// each operation does nothing, or returns a fixed fallback, when no services
// object is installed. Each entry point installs the services object that the
// host handed in (HostServices::Set); the last model wrapper of an entry
// point releases it (HostServices::Release).
//
// Texts returned by the host are copied before they are handed on: the host
// owns them only until its next call.
#pragma once

#include <optional>
#include <string>

#include "Trel/Caeapi/Services.h"

class HostServices {
 public:
  // The process-wide wrapper, created empty on first use.
  static HostServices& Get();
  // Replaces the held services object (an empty pointer removes it).
  static void Set(Trel::Caeapi::Ptr<Trel::Caeapi::IServices> services);
  // Destroys the wrapper and its hold on the services object; the next Get()
  // creates a new, empty one. References obtained from Get() die with it.
  static void Release();

  HostServices(const HostServices&) = delete;
  HostServices& operator=(const HostServices&) = delete;

  // The host's translation of a message text; the text itself without a host
  // (or when the host has no text for it).
  std::string Translate(const std::string& text);
  // The same as Translate.
  std::string TranslateText(const std::string& text) { return Translate(text); }
  // Where a process that holds no host (a reader program the plug-in started)
  // finds the host's translations: the importing process, which asks its host.
  // Without one, and when it has no text, Translate returns the text itself.
  static void SetTranslationSource(std::string (*source)(const std::string& text));

  void SetStatus(const std::string& text);
  // Appends one line to the host's listing window.
  void ListingLine(const std::string& text);
  // Appends the text, exactly as given, to the host's system log.
  void LogLine(const std::string& text);
  // Formats by the rules of printf into at most 1023 characters and shows a
  // message box. Without a host nothing happens and the format is not
  // expanded. A finished text (a translation, a path) is passed as data:
  // ShowMessage(title, "%s", text).
  void ShowMessage(const std::string& title, const char* format, ...)
      __attribute__((format(printf, 3, 4)));

  // 1 when the host opened its progress display, else 0.
  int BeginProgress();
  void EndProgress();
  // Reports current on the scale minimum..maximum; 1 when the host accepted
  // it. Nothing reaches the host unless minimum <= current <= maximum.
  int Progress(const std::string& text, int minimum, int maximum, int current);

  // True when the host works in inch-pound units.
  bool IsEnglishUnits();

  // Queues one argument (one argv entry) for the next StartCommand.
  void AddCommandArgument(const std::string& argument);
  // Starts the command with the arguments queued so far; 1 when the host
  // started it. With mode 0 the host waits and handle receives the program's
  // exit status; otherwise handle identifies the running program.
  int StartCommand(const std::string& command, int& handle, int mode);
  // True while the program started under handle runs.
  bool IsRunning(int handle);

  // The value of an environment variable as the host process sees it.
  std::optional<std::string> GetEnv(const std::string& name);
  // Reads a logical customer default into value; 1 when found, else 0 and
  // value untouched.
  int GetCustomerDefault(const std::string& name, bool& value);
  // The host application's version text; empty without a host.
  std::string GetVersionText();

  // True when the file system has an entry for the path.
  bool FileExists(const std::string& path) const;
  // Lists a text file in the listing window: "\n", then each line without its
  // line end. Returns false when listed; true after listing the (translated)
  // "Error opening file <path>" when the file cannot be opened.
  bool ListFile(const std::string& path);

 private:
  HostServices() = default;

  Trel::Caeapi::Ptr<Trel::Caeapi::IServices> services_;
};

namespace BrennVorn {

// Process-wide wrapper over the host's product-data management, which turns
// names of managed items into local files. Without an interface every
// operation answers false or an empty text.
class Dravin {
 public:
  // Destroys the current instance (and its hold on its interface) and
  // installs a new one around dravin, which may be empty.
  static Dravin& Create(Trel::Caeapi::Ptr<Trel::Caeapi::IDravin> dravin);
  // The instance; one with an empty interface when none was created.
  static Dravin& Get();
  static void Release();

  virtual ~Dravin() = default;
  Dravin(const Dravin&) = delete;
  Dravin& operator=(const Dravin&) = delete;

  bool IsManaged(const std::string& name) const;
  // The local file of the managed item; empty without interface.
  std::string GetLocalFile(const std::string& name) const;
  // The companion file of the item with the extension (".xml", ".map").
  std::string GetRelatedFile(const std::string& name, const std::string& extension) const;

 private:
  explicit Dravin(Trel::Caeapi::Ptr<Trel::Caeapi::IDravin> dravin);

  Trel::Caeapi::Ptr<Trel::Caeapi::IDravin> dravin_;
};

}  // namespace BrennVorn
