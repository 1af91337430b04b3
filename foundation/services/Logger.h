// Diagnostic logging: a tree of named loggers, each with its own destinations.
//
// A line is accepted by a logger when its level is at least the logger's
// threshold; it then goes to the logger's destinations and, with the same
// level, to its child loggers, in the order they were added. Components that
// are given no logger (a null pointer) log nothing.
//
// Formats written with values carry numbered placeholders ("%1", "%2", ...):
// each value fills the lowest-numbered placeholder still present, so a format
// may name its values in any order. After filling, every run of "%" signs
// collapses to one.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/core/Exception.h"

namespace Brenn {

// Where log lines go.
class LogDest {
 public:
  virtual ~LogDest() = default;
  virtual int WriteValues(const char* format, const std::vector<any>& values) = 0;
  virtual int WriteValue(const char* format, const any& value) = 0;
  virtual int WriteText(const char* text) = 0;

 protected:
  LogDest() = default;
};

// A destination that fills the placeholders itself and hands the finished
// text to Output.
class SimpleLogDest : public LogDest {
 public:
  int WriteValues(const char* format, const std::vector<any>& values) override;
  int WriteValue(const char* format, const any& value) override;
  // Outputs the text unchanged: no placeholders, no "%" collapsing.
  int WriteText(const char* text) override;

  virtual int Output(const char* text) = 0;
};

// Fills the lowest-numbered placeholder of text with the value's text (the
// rendering of BrennVorn::Exception::ValueText). A text without placeholder
// is left unchanged.
void FillPlaceholder(std::string& text, const any& value);
// Turns every run of two or more "%" into a single "%".
void CollapsePercentRuns(std::string& text);

}  // namespace Brenn

class Logger {
 public:
  explicit Logger(const std::string& name);
  ~Logger();
  Logger(const Logger&) = delete;
  Logger& operator=(const Logger&) = delete;

  // The process-wide logger named "ROOT".
  static Logger& Root();

  const std::string& Name() const { return name_; }

  // Takes ownership; returns 0.
  int AddDestination(std::unique_ptr<Brenn::LogDest> destination);
  // Returns 1 and leaves child with the caller when a child of the same name
  // exists; otherwise takes it over (child becomes empty) and returns 0.
  int AddChild(std::unique_ptr<Logger>&& child);
  // Destroys the first child of that name and returns 0; 1 when there is none.
  int RemoveChild(const std::string& name);
  // The first child of that name, or null.
  Logger* GetChild(const std::string& name) const;

  void SetThreshold(int threshold) { threshold_ = threshold; }
  void SetDefaultLevel(int level) { defaultLevel_ = level; }

  // Each returns the sum of the results of the destinations and children that
  // received the line; 0 when the level is below the threshold. The forms
  // without a level use the default level.
  int Write(int level, const char* text);
  int Write(int level, const std::string& text);
  int Write(const char* text);
  int Write(const std::string& text);

  int WriteValue(int level, const char* format, const Brenn::any& value);
  int WriteValue(int level, const std::string& format, const Brenn::any& value);
  int WriteValue(const char* format, const Brenn::any& value);
  int WriteValue(const std::string& format, const Brenn::any& value);

  int WriteValues(int level, const char* format, const std::vector<Brenn::any>& values);
  int WriteValues(int level, const std::string& format, const std::vector<Brenn::any>& values);
  int WriteValues(const char* format, const std::vector<Brenn::any>& values);
  int WriteValues(const std::string& format, const std::vector<Brenn::any>& values);

 private:
  // Hands the line to every destination (through write) and every child
  // (through forward), when the level passes the threshold.
  template <typename DestWrite, typename ChildWrite>
  int Dispatch(int level, DestWrite write, ChildWrite forward);

  std::string name_;
  int defaultLevel_ = 20;
  int threshold_ = 0;
  std::vector<std::unique_ptr<Logger>> children_;
  std::vector<std::unique_ptr<Brenn::LogDest>> destinations_;
};
