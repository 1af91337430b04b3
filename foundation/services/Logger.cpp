/*
 * Passes messages down a tree of loggers. Dispatch tests the level against the logger's own
 * threshold, writes to its destinations and then forwards to its children, which repeat the test
 * with theirs. The overloads without a level use defaultLevel_, and the std::string ones reduce to
 * the C string ones. SimpleLogDest turns a format and its values into one text, filling numbered
 * placeholders from the lowest number up, and hands it to Output.
 */
#include "foundation/services/Logger.h"

#include <algorithm>

namespace {

// Numbers from this value on are never placeholders.
constexpr long kNoPlaceholder = 1000000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The number at pos read the way atoi reads it (leading blanks and a sign
// accepted, no digits reads as 0), saturated above kNoPlaceholder.
long NumberAt(const std::string& text, std::size_t pos) {
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
  // Capping after each digit keeps the intermediate result at 10000009 or less, so a long run of
  // digits cannot overflow even a 32-bit long.
  long number = 0;
  for (; pos < text.size() && IsDigit(text[pos]); ++pos)
    number = std::min(number * 10 + (text[pos] - '0'), kNoPlaceholder);
  return negative ? -number : number;
}

std::size_t DigitsEnd(const std::string& text, std::size_t pos) {
  while (pos < text.size() && IsDigit(text[pos])) ++pos;
  return pos;
}

}  // namespace

namespace Brenn {

// Replaces the one placeholder with the smallest positive number, so values go in by number and
// not by position: "%2 of %1" given 3 and then 7 becomes "%2 of 3", then "7 of 3". Numbers may
// have gaps. Of equal numbers the leftmost is taken, and the next value fills the next one.
void FillPlaceholder(std::string& text, const any& value) {
  std::size_t placeholder = std::string::npos;
  long bestNumber = kNoPlaceholder;
  std::size_t percent = text.find('%');
  while (percent != std::string::npos) {
    const long number = NumberAt(text, percent + 1);
    std::size_t next = percent + 1;
    if (number > 0 && number < bestNumber) {
      placeholder = percent;
      bestNumber = number;
      next = DigitsEnd(text, percent + 1);
    }
    percent = text.find('%', next);
  }
  // A value with no placeholder left to fill is dropped.
  if (placeholder == std::string::npos) return;
  const std::size_t spanEnd = DigitsEnd(text, placeholder + 1);
  // The exception renders its value exactly as log lines show values.
  const std::string valueText = BrennVorn::Exception(std::string(), value).ValueText();
  text.replace(placeholder, spanEnd - placeholder, valueText);
}

// std::unique compares each character with the last one kept, so a run of any length shrinks to
// one sign: "50%%%" becomes "50%".
void CollapsePercentRuns(std::string& text) {
  const auto end =
      std::unique(text.begin(), text.end(), [](char a, char b) { return a == '%' && b == '%'; });
  text.erase(end, text.end());
}

int SimpleLogDest::WriteValues(const char* format, const std::vector<any>& values) {
  std::string text = format != nullptr ? format : "";
  for (const any& value : values) FillPlaceholder(text, value);
  // Collapsing has to follow the filling: "%%1" filled with 5 gives "%5", whereas collapsing first
  // would leave "%1" and give "5".
  CollapsePercentRuns(text);
  return Output(text.c_str());
}

int SimpleLogDest::WriteValue(const char* format, const any& value) {
  return WriteValues(format, std::vector<any>{value});
}

// Plain text skips both the filling and the collapsing, so its percent signs reach Output
// unchanged.
int SimpleLogDest::WriteText(const char* text) { return Output(text); }

}  // namespace Brenn

Logger::Logger(const std::string& name) : name_(name) {}

Logger::~Logger() = default;

Logger& Logger::Root() {
  static Logger root("ROOT");
  return root;
}

// Takes ownership; a null destination is ignored and still gives 0.
int Logger::AddDestination(std::unique_ptr<Brenn::LogDest> destination) {
  if (destination) destinations_.push_back(std::move(destination));
  return 0;
}

// Refuses a null child or a name already used among the direct children. The move happens only on
// success, so after a result of 1 the caller still owns the child.
int Logger::AddChild(std::unique_ptr<Logger>&& child) {
  if (!child || GetChild(child->name_) != nullptr) return 1;
  children_.push_back(std::move(child));
  return 0;
}

// Erasing destroys the child with everything below it, so pointers that GetChild returned for it
// become invalid.
int Logger::RemoveChild(const std::string& name) {
  const auto found =
      std::find_if(children_.begin(), children_.end(),
                   [&name](const std::unique_ptr<Logger>& c) { return c->name_ == name; });
  if (found == children_.end()) return 1;
  children_.erase(found);
  return 0;
}

Logger* Logger::GetChild(const std::string& name) const {
  for (const std::unique_ptr<Logger>& child : children_)
    if (child->name_ == name) return child.get();
  return nullptr;
}

// A level equal to the threshold passes. A lower one stops here for the whole subtree, even where
// a child's threshold would accept it. The sum adds the results of destinations and children, so 0
// can mean either that the message was filtered or that each write returned 0.
template <typename DestWrite, typename ChildWrite>
int Logger::Dispatch(int level, DestWrite write, ChildWrite forward) {
  if (level < threshold_) return 0;
  int sum = 0;
  for (const std::unique_ptr<Brenn::LogDest>& destination : destinations_)
    sum += write(*destination);
  for (const std::unique_ptr<Logger>& child : children_) sum += forward(*child);
  return sum;
}

// The level travels with the text, so children judge the message by the caller's level and not by
// their own defaultLevel_.
int Logger::Write(int level, const char* text) {
  return Dispatch(
      level, [text](Brenn::LogDest& d) { return d.WriteText(text); },
      [level, text](Logger& child) { return child.Write(level, text); });
}

int Logger::Write(int level, const std::string& text) { return Write(level, text.c_str()); }

int Logger::Write(const char* text) { return Write(defaultLevel_, text); }

int Logger::Write(const std::string& text) { return Write(defaultLevel_, text.c_str()); }

int Logger::WriteValue(int level, const char* format, const Brenn::any& value) {
  return Dispatch(
      level, [format, &value](Brenn::LogDest& d) { return d.WriteValue(format, value); },
      [level, format, &value](Logger& child) { return child.WriteValue(level, format, value); });
}

int Logger::WriteValue(int level, const std::string& format, const Brenn::any& value) {
  return WriteValue(level, format.c_str(), value);
}

int Logger::WriteValue(const char* format, const Brenn::any& value) {
  return WriteValue(defaultLevel_, format, value);
}

int Logger::WriteValue(const std::string& format, const Brenn::any& value) {
  return WriteValue(defaultLevel_, format.c_str(), value);
}

// Capturing values by reference is enough, since Dispatch finishes all writes before it returns.
int Logger::WriteValues(int level, const char* format, const std::vector<Brenn::any>& values) {
  return Dispatch(
      level, [format, &values](Brenn::LogDest& d) { return d.WriteValues(format, values); },
      [level, format, &values](Logger& child) { return child.WriteValues(level, format, values); });
}

int Logger::WriteValues(int level, const std::string& format,
                        const std::vector<Brenn::any>& values) {
  return WriteValues(level, format.c_str(), values);
}

int Logger::WriteValues(const char* format, const std::vector<Brenn::any>& values) {
  return WriteValues(defaultLevel_, format, values);
}

int Logger::WriteValues(const std::string& format, const std::vector<Brenn::any>& values) {
  return WriteValues(defaultLevel_, format.c_str(), values);
}
