#pragma once

#include <string>

namespace Brenn {

// One named parameter of the solver's advanced options: a number, a name of at most
// 3 characters, a text of at most 80 characters, a kind, an integer value and a real
// value. The setters keep the first 3 (name) or 80 (text) characters of a longer
// value, the widths of the file's fields.
class CJEXParameter {
 public:
  static constexpr std::string::size_type kNameLength = 3;
  static constexpr std::string::size_type kTextLength = 80;

  explicit CJEXParameter(int kind);
  CJEXParameter(const CJEXParameter&) = default;
  CJEXParameter& operator=(const CJEXParameter&) = default;
  virtual ~CJEXParameter();

  int GetNumber() const { return number_; }
  void SetNumber(int number) { number_ = number; }
  const std::string& GetName() const { return name_; }
  void SetName(const std::string& name) { name_ = name.substr(0, kNameLength); }
  const std::string& GetText() const { return text_; }
  void SetText(const std::string& text) { text_ = text.substr(0, kTextLength); }
  int GetKind() const { return kind_; }
  void SetKind(int kind) { kind_ = kind; }
  int GetIntValue() const { return intValue_; }
  void SetIntValue(int value) { intValue_ = value; }
  double GetRealValue() const { return realValue_; }
  void SetRealValue(double value) { realValue_ = value; }

 private:
  int number_ = 0;
  std::string name_ = "XXX";
  std::string text_ = "NONE";
  int kind_;
  int intValue_ = 0;
  double realValue_ = 0.0;
};

}  // namespace Brenn
