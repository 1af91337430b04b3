// The things a message counts: the first ones named, the rest counted.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// Counts the things one message is about while it keeps the names of the first
// of them. A message then names those (or each got a line of its own) and
// counts the rest: "a, b, c and 7 more".
class ListedItems {
 public:
  // How many are named unless the caller says otherwise.
  static constexpr std::size_t kListed = 20;

  explicit ListedItems(std::size_t listed = kListed) : listed_(listed) {}

  // Counts one more thing; true while it is one of the first, which are named.
  // The caller names it, in a line of its own or through Name.
  bool Count() { return ++total_ <= static_cast<long long>(listed_); }
  // Keeps the name of the thing just counted, for Text.
  void Name(std::string name) { names_.push_back(std::move(name)); }
  // Counts one more thing and keeps its name while it is one of the first.
  void Add(const std::string& name) {
    if (Count()) Name(name);
  }

  bool Empty() const { return total_ == 0; }
  // How many were counted, and how many of them past the first.
  long long Total() const { return total_; }
  long long Rest() const {
    return total_ > static_cast<long long>(listed_) ? total_ - static_cast<long long>(listed_) : 0;
  }
  // The names kept, parted by separator, then " and N more" for the rest.
  std::string Text(const char* separator = ", ") const;

 private:
  std::size_t listed_;
  long long total_ = 0;
  std::vector<std::string> names_;
};

// The names, parted by separator, then " and N more" when rest is not 0.
std::string ListedText(const std::vector<std::string>& names, long long rest,
                       const char* separator = ", ");

// The first ones of labels (at most listed), separated by blanks, then
// " and N more" when count, the number of things named, is greater than
// listed.
std::string ListedLabels(const std::vector<int>& labels, long long count,
                         std::size_t listed = ListedItems::kListed);
