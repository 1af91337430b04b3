// The text side shared by the radiation-model writers: a buffered sink over an
// output stream with the C library's %g number form, the identifier cleaning
// of written names and the registry that keeps names unique within one file.
#pragma once

#include <cstddef>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace BrennVorn {

// Collects text in a buffer of its own and hands it to the stream in large
// blocks. Doubles are written as printf's "%.<precision>g" writes them, the
// form a default-formatted stream gives; integers in decimal.
class TextSink {
 public:
  explicit TextSink(std::ostream& out, int precision = 6);
  ~TextSink();
  TextSink(const TextSink&) = delete;
  TextSink& operator=(const TextSink&) = delete;

  void SetPrecision(int precision) { precision_ = precision; }
  int Precision() const { return precision_; }

  TextSink& operator<<(const char* text);
  TextSink& operator<<(const std::string& text) { return Write(text.data(), text.size()); }
  TextSink& operator<<(char c);
  TextSink& operator<<(int value);
  TextSink& operator<<(double value);
  TextSink& Write(const char* text, std::size_t size);

  // Hands the buffer to the stream and flushes it; false when the stream
  // has failed at any point.
  bool Flush();

 private:
  char* Reserve(std::size_t size);

  std::ostream& out_;
  int precision_;
  std::string buffer_;
  std::size_t used_ = 0;
};

// Appends the "%.<precision>g" text of value to out; returns the end.
char* FormatG(char* out, double value, int precision);

// The identifier made from name followed by suffix: at most 40 characters, a
// letter or '_' first, then letters, digits and '_'; every other byte is
// dropped. A name that cleans to nothing writes "Error in CleanName, newName
// empty" to the standard output and gives the empty string.
std::string CleanName(const std::string& name, const std::string& suffix);

// The names given out in one file. A wanted name that is free is given as it
// is; one that is taken (or that the format reserves) gets the first free
// suffix "_2", "_3", ... (the name shortened so that the result stays within
// the length limit) and a warning in the log naming the object kind.
class UniqueNames {
 public:
  // key: the form under which the reader of the file tells names apart
  // (cut, lower-cased); reserved: names the file's language keeps for
  // itself. Either may be empty.
  UniqueNames(std::function<std::string(const std::string&)> key,
              std::function<bool(const std::string&)> reserved, std::size_t maxLength = 40);

  // warn false: names the writer makes up itself, renamed without a word.
  std::string Claim(const std::string& wanted, const char* kind, bool warn = true);
  bool IsFree(const std::string& name) const;
  void Clear() { taken_.clear(); }

 private:
  std::string Key(const std::string& name) const { return key_ ? key_(name) : name; }

  std::function<std::string(const std::string&)> key_;
  std::function<bool(const std::string&)> reserved_;
  std::size_t maxLength_;
  std::set<std::string> taken_;
};

// Sets the units converter's target system for a scope (a negative system
// leaves it) and restores the one before at its end.
class TargetSystemScope {
 public:
  explicit TargetSystemScope(int system);
  ~TargetSystemScope();
  TargetSystemScope(const TargetSystemScope&) = delete;
  TargetSystemScope& operator=(const TargetSystemScope&) = delete;

 private:
  int saved_;
};

// True for "Elem_" followed by one or more digits (optionally a minus sign
// first): the names that the mesh element records are given.
bool IsElementRecordName(const std::string& name);

class ElementIteratorColl;
class FeModel;

// The node's coordinates times factor (the file's length unit per the model's).
void ScaledNodeCoords(FeModel& fe, int nodeId, double factor, double xyz[3]);

// The scaled end points a and b of the walk's current beam element, its node
// ids in ids; false, with a warning in the log, for an element of fewer than
// two nodes, which is not written.
bool BeamEnds(FeModel& fe, const ElementIteratorColl& it, double factor, std::vector<int>& ids,
              double a[3], double b[3]);

}  // namespace BrennVorn
