#include "foundation/core/Exception.h"

#include <cmath>
#include <sstream>

namespace BrennVorn {

namespace {

// Replaces a held C text by a std::string copy of its characters.
Brenn::any OwnedValue(const Brenn::any& value) {
  const char* text = nullptr;
  if (value.type() == typeid(const char*))
    text = Brenn::any_cast<const char*>(&value);
  else if (value.type() == typeid(char*))
    text = Brenn::any_cast<char*>(&value);
  else
    return value;
  // A null C text is kept as the empty text rather than read.
  return Brenn::any(std::string(text != nullptr ? text : ""));
}

template <typename T>
bool WriteIf(std::ostringstream& out, const Brenn::any& value) {
  if (value.type() != typeid(T)) return false;
  out << Brenn::any_cast<T>(&value);
  return true;
}

}  // namespace

Exception::Exception(const std::string& message) : text_(message), message_(message) {}

Exception::Exception(const std::string& message, const Brenn::any& value)
    : message_(message), hasValue_(true), value_(OwnedValue(value)) {
  text_ = message_ + " ( " + ValueText() + " ) ";
}

Exception::~Exception() = default;

std::string Exception::ValueText() const {
  if (!hasValue_) return std::string();
  std::ostringstream out;
  // Null C texts never reach here: the constructor stores C texts as std::string.
  WriteIf<int>(out, value_) || WriteIf<unsigned int>(out, value_) || WriteIf<float>(out, value_) ||
      WriteIf<double>(out, value_) || WriteIf<char*>(out, value_) ||
      WriteIf<const char*>(out, value_) || WriteIf<std::string>(out, value_) ||
      WriteIf<char>(out, value_);
  return out.str();
}

std::string Exception::Report() const {
  std::string report = message_;
  const std::string value = ValueText();
  if (!value.empty()) report += " \"" + value + "\"";
  if (!property_.empty()) report += " in property \"" + property_ + "\"";
  if (!object_.empty()) report += " of " + object_;
  return report;
}

void RequireFinite(double value) {
  if (!std::isfinite(value)) throw NonFiniteValue(value);
}

std::string ObjectName(const std::string& kind, const std::string& name) {
  return kind + " \"" + name + "\"";
}

}  // namespace BrennVorn
