// The list of warnings gathered while a solver input file is written, and the
// one way the library builds a user-visible message from a format and values.
#pragma once

#include <string>
#include <vector>

// Process-wide ordered list of message texts; insertion order is display order.
class MessageList {
 public:
  // The process-wide list, created empty on first use.
  static MessageList& Get();

  MessageList(const MessageList&) = delete;
  MessageList& operator=(const MessageList&) = delete;

  void Clear() { texts_.clear(); }
  void Add(const std::string& text) { texts_.push_back(text); }
  bool Empty() const { return texts_.empty(); }
  const std::vector<std::string>& Texts() const { return texts_; }

 private:
  MessageList() = default;

  std::vector<std::string> texts_;
};

// Translates the English printf format through the host and fills in the
// arguments. The translation is used only when its conversions match those of
// the format; otherwise (and without a host) the English format is. The text
// is not limited in length.
std::string FormatHostMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The words that name a value given as a table where a file takes one number
// only, the same whichever writer meets it: "<object>: property <property> is a
// table, which <taker> takes as a number only; the table is not written, and
// the number the property holds beside it, <written>, is written in its place".
std::string TableAsNumberText(const std::string& object, const std::string& property,
                              const std::string& taker, const std::string& written);
