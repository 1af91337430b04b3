// Scripted answers of the stand-in host.
#pragma once

#include <deque>
#include <set>
#include <string>
#include <vector>

#include "host/standin/ServicesSetup.h"

namespace standin {

class ScriptedRunner;
struct Store;

// One scripted answer for an operation named "Interface::Method".
class InjectionRule {
 public:
  enum class Kind { Statuses, Refuse, Absent };

  // Only calls on the entity with this store key.
  InjectionRule& On(int key);
  // Only from the n-th matching call (1-based): Refuse and Absent then hit that
  // one call, Statuses start their list there.
  InjectionRule& Nth(int n);

 private:
  friend class Injector;
  InjectionRule(Kind kind, std::string operation, std::vector<int> statuses);

  Kind kind_;
  std::string operation_;
  std::deque<int> statuses_;
  int key_ = 0;  // 0 = every entity
  int nth_ = 0;  // 0 = from the first call
  int calls_ = 0;
};

// What a call site must answer instead of its computed answer.
struct Interception {
  bool refused = false;
  bool absent = false;
  bool hasStatus = false;
  int status = 0;
};

// Services answers (EnglishUnits, Env, Unset, Translate, Translations,
// CustomerDefault, NoCustomerDefault, Version) come from ServicesSetters and set
// the same state as Builder::Services().
class Injector : public ServicesSetters<Injector> {
 public:
  explicit Injector(Store& store);
  Injector(const Injector&) = delete;
  Injector& operator=(const Injector&) = delete;

  // Product-data management answers.
  Injector& ManagedFile(const std::string& name, const std::string& local);
  Injector& RelatedFile(const std::string& name, const std::string& extension,
                        const std::string& path);

  // Attributes of the current command.
  Injector& Attr(const std::string& name, const char* text);
  Injector& Attr(const std::string& name, const std::string& text);
  Injector& Attr(const std::string& name, int value);
  Injector& Attr(const std::string& name, bool value);

  // Program runs: StartCommand answers 0 for this program base name.
  Injector& StartRefused(const std::string& programBaseName);
  // Replaces the spawning runner by a scripted one (once; later calls return the
  // same runner).
  ScriptedRunner& UseScriptedRunner();
  // Where spawned programs write their stdout and stderr ("" = inherited).
  Injector& ProgramOutput(const std::string& file);
  // IServices::Progress answers 0.
  Injector& ProgressRefused();

  // Generic answers by operation name.
  InjectionRule& Statuses(const std::string& operation, std::vector<int> answers);
  InjectionRule& Refuse(const std::string& operation);
  InjectionRule& Absent(const std::string& operation);

  // Call sites ask this once per call; it counts the call for every rule of the
  // operation.
  Interception Intercept(const std::string& operation, int key);
  bool HasRules() const { return !rules_.empty(); }
  bool IsStartRefused(const std::string& programBaseName) const;

 private:
  InjectionRule& Add(InjectionRule::Kind kind, const std::string& operation,
                     std::vector<int> statuses);

  Store& store_;
  std::deque<InjectionRule> rules_;  // deque: handed-out references stay valid
  std::set<std::string> startRefused_;
};

}  // namespace standin
