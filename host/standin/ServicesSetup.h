// What the stand-in's services object answers, and the setters shared by the
// Builder and the Injector, which both describe the same host state.
#pragma once

#include <iosfwd>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace standin {

struct ServicesState {
  bool englishUnits = false;
  std::string version = "Vorn 75007";
  std::map<std::string, std::string> environment;
  std::map<std::string, std::string> translations;
  std::map<std::string, bool> customerDefaults;
};

// Reads "from<TAB>to" lines (CR LF accepted, empty lines skipped) into pairs; in
// either text "\n", "\t" and "\\" stand for a line end, a tab and a backslash.
// Throws std::runtime_error naming `source` and the line for a line without a tab.
std::vector<std::pair<std::string, std::string>> ReadTranslations(std::istream& in,
                                                                  const std::string& source);
// Adds the translations of a file; throws std::runtime_error ("file:line: ...")
// for an unreadable file or a line without a tab.
void LoadTranslations(ServicesState& state, const std::string& file);

// The setters return the derived object, so that chains go on with its own calls.
template <class Self>
class ServicesSetters {
 public:
  explicit ServicesSetters(ServicesState& state) : state_(state) {}

  Self& EnglishUnits(bool on) {
    state_.englishUnits = on;
    return Chain();
  }
  Self& Env(const std::string& name, const std::string& value) {
    state_.environment[name] = value;
    return Chain();
  }
  Self& Unset(const std::string& name) {
    state_.environment.erase(name);
    return Chain();
  }
  Self& Translate(const std::string& from, const std::string& to) {
    state_.translations[from] = to;
    return Chain();
  }
  // A tab-separated file of "from<TAB>to" lines.
  Self& Translations(const std::string& file) {
    LoadTranslations(state_, file);
    return Chain();
  }
  Self& CustomerDefault(const std::string& name, bool value) {
    state_.customerDefaults[name] = value;
    return Chain();
  }
  Self& NoCustomerDefault(const std::string& name) {
    state_.customerDefaults.erase(name);
    return Chain();
  }
  Self& Version(const std::string& text) {
    state_.version = text;
    return Chain();
  }

 private:
  Self& Chain() { return static_cast<Self&>(*this); }

  ServicesState& state_;
};

class ServicesSetup : public ServicesSetters<ServicesSetup> {
 public:
  using ServicesSetters::ServicesSetters;
};

}  // namespace standin
