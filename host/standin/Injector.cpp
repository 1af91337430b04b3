#include "host/standin/Injector.h"

#include <fstream>
#include <istream>
#include <stdexcept>
#include <utility>

#include "host/standin/Store.h"

namespace standin {

void LoadTranslations(ServicesState& state, const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error(file + ": cannot open the translations file");
  // The whole file is parsed before the first pair is stored, so a malformed line throws with the
  // state unchanged. A text given twice keeps its last translation.
  for (auto& [from, to] : ReadTranslations(in, file)) state.translations[from] = to;
}

namespace {

// The text of one side of a translation line: "\n", "\t" and "\\" stand for a
// line end, a tab and a backslash, so that texts holding them (most messages end
// in a line end) can be given on one line. Any other backslash is itself.
std::string Unescaped(const std::string& text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A backslash that ends the text sees '\0' here, matches no escape and is kept.
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (text[i] == '\\' && (next == 'n' || next == 't' || next == '\\')) {
      result += next == 'n' ? '\n' : next == 't' ? '\t' : '\\';
      // Skips the escape's second character; without this, an escaped backslash followed by n
      // would be read again as a line end.
      ++i;
    } else {
      result += text[i];
    }
  }
  return result;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> ReadTranslations(std::istream& in,
                                                                  const std::string& source) {
  std::vector<std::pair<std::string, std::string>> pairs;
  std::string line;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    // The file is opened in binary mode, so the carriage return of a CRLF line end would otherwise
    // stay in the translation.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const std::string::size_type tab = line.find('\t');
    if (tab == std::string::npos) {
      throw std::runtime_error(source + ":" + std::to_string(lineNumber) +
                               ": expected \"text<TAB>translation\", found a line without a tab");
    }
    // Splitting comes before unescaping, so a tab written as an escape does not divide the line.
    // Further raw tabs stay in the translation.
    pairs.emplace_back(Unescaped(line.substr(0, tab)), Unescaped(line.substr(tab + 1)));
  }
  // getline stops the same way at the end of the file and on a failed read; bad() tells them
  // apart, so a partial list is not returned as a whole one.
  if (in.bad()) throw std::runtime_error(source + ": read error");
  return pairs;
}

InjectionRule::InjectionRule(Kind kind, std::string operation, std::vector<int> statuses)
    : kind_(kind), operation_(std::move(operation)), statuses_(statuses.begin(), statuses.end()) {}

InjectionRule& InjectionRule::On(int key) {
  key_ = key;
  return *this;
}

// Counts the calls this rule matches: with On(7).Nth(2), calls on keys 7, 8 and 7 hit at the
// third.
InjectionRule& InjectionRule::Nth(int n) {
  nth_ = n;
  return *this;
}

Injector::Injector(Store& store) : ServicesSetters(store.services), store_(store) {}

Injector& Injector::ManagedFile(const std::string& name, const std::string& local) {
  store_.pdm[name].local = local;
  return *this;
}

Injector& Injector::RelatedFile(const std::string& name, const std::string& extension,
                                const std::string& path) {
  store_.pdm[name].related[extension] = path;
  return *this;
}

// Without this overload a string literal would pick the bool one, a built-in conversion being
// preferred to constructing a std::string. Null is stored as empty text.
Injector& Injector::Attr(const std::string& name, const char* text) {
  return Attr(name, std::string(text ? text : ""));
}

Injector& Injector::Attr(const std::string& name, const std::string& text) {
  store_.commandAttributes[name] = AttributeData::Text(text);
  return *this;
}

Injector& Injector::Attr(const std::string& name, int value) {
  store_.commandAttributes[name] = AttributeData::Integer(value);
  return *this;
}

Injector& Injector::Attr(const std::string& name, bool value) {
  store_.commandAttributes[name] = AttributeData::Bool(value);
  return *this;
}

Injector& Injector::StartRefused(const std::string& programBaseName) {
  startRefused_.insert(programBaseName);
  return *this;
}

bool Injector::IsStartRefused(const std::string& programBaseName) const {
  return startRefused_.count(programBaseName) != 0;
}

ScriptedRunner& Injector::UseScriptedRunner() {
  if (auto* scripted = dynamic_cast<ScriptedRunner*>(store_.runner.get())) return *scripted;
  auto scripted = std::make_unique<ScriptedRunner>();
  // Taken before the move, which leaves the local pointer null.
  ScriptedRunner& runner = *scripted;
  store_.runner = std::move(scripted);
  return runner;
}

Injector& Injector::ProgramOutput(const std::string& file) {
  store_.programOutput = file;
  return *this;
}

Injector& Injector::ProgressRefused() {
  Refuse("IServices::Progress");
  return *this;
}

InjectionRule& Injector::Statuses(const std::string& operation, std::vector<int> answers) {
  return Add(InjectionRule::Kind::Statuses, operation, std::move(answers));
}

InjectionRule& Injector::Refuse(const std::string& operation) {
  return Add(InjectionRule::Kind::Refuse, operation, {});
}

InjectionRule& Injector::Absent(const std::string& operation) {
  return Add(InjectionRule::Kind::Absent, operation, {});
}

InjectionRule& Injector::Add(InjectionRule::Kind kind, const std::string& operation,
                             std::vector<int> statuses) {
  rules_.push_back(InjectionRule(kind, operation, std::move(statuses)));
  return rules_.back();
}

Interception Injector::Intercept(const std::string& operation, int key) {
  Interception answer;
  for (InjectionRule& rule : rules_) {
    if (rule.operation_ != operation || (rule.key_ != 0 && rule.key_ != key)) continue;
    const int call = ++rule.calls_;
    // The call is already counted here, so a rule waiting for its n-th call still advances.
    if (call < rule.nth_) continue;
    switch (rule.kind_) {
      case InjectionRule::Kind::Refuse:
      case InjectionRule::Kind::Absent: {
        if (rule.nth_ != 0 && call != rule.nth_) break;
        if (rule.kind_ == InjectionRule::Kind::Refuse) answer.refused = true;
        if (rule.kind_ == InjectionRule::Kind::Absent) answer.absent = true;
        break;
      }
      case InjectionRule::Kind::Statuses:
        // One status is used up per call, from the first rule that has any left: answers {5, 0}
        // give 5, then 0, then no status. A later Statuses rule keeps its list while an earlier
        // one answers.
        if (!rule.statuses_.empty() && !answer.hasStatus) {
          answer.hasStatus = true;
          answer.status = rule.statuses_.front();
          rule.statuses_.pop_front();
        }
        break;
    }
  }
  return answer;
}

}  // namespace standin
