#pragma once

#include <cassert>
#include <string>
#include <vector>

namespace stSF {

// The fixed vocabulary of the library: element and attribute names, property and
// type names and labels, each addressed by an integer id from 0 to Count - 1.
class stSF_ {
 public:
  static constexpr int Count = 2394;

  // Places every text at the position of its id.
  stSF_();
  virtual ~stSF_();
  stSF_(const stSF_&) = delete;
  stSF_& operator=(const stSF_&) = delete;

  const std::string& Text(int id) const {
    assert(id >= 0 && id < Count);
    return texts_[static_cast<std::size_t>(id)];
  }

 private:
  std::vector<std::string> texts_;
};

// The one table of the process. As an inline variable it is built at load, before the
// load-time objects of every source file that includes this header, so even those may
// read it; it is destroyed at unload.
inline const stSF_ theTable;

// The text of an id; the reference stays valid for the life of the process.
inline const std::string& Get(int id) { return theTable.Text(id); }

}  // namespace stSF
