// Reading a saved host state as text: the attributes of its tags, the numbers
// of an attribute, and the text of a host's state.
#pragma once

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "host/standin/Host.h"
#include "host/standin/StateFile.h"

namespace vornhost_test {

// The value of the tag's attribute of that name; empty when it has none.
inline std::string Attribute(const std::string& tag, const std::string& name) {
  const std::string key = " " + name + "=\"";
  const std::size_t at = tag.find(key);
  if (at == std::string::npos) return std::string();
  const std::size_t start = at + key.size();
  return tag.substr(start, tag.find('"', start) - start);
}

// The numbers of a text such as an attribute's "1 2 3".
inline std::vector<double> Numbers(const std::string& text) {
  std::vector<double> numbers;
  std::istringstream in(text);
  for (double v; in >> v;) numbers.push_back(v);
  return numbers;
}

// The tag of the property named of the material, modeling object, load,
// physical property or solution named in a saved state; empty when there is
// none.
inline std::string PropertyTag(const std::string& state, const std::string& object,
                               const std::string& property) {
  std::istringstream in(state);
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    const std::size_t open = line.find('<');
    if (open == std::string::npos) continue;
    const std::string tag = line.substr(open);
    if (tag.rfind("<material ", 0) == 0 || tag.rfind("<ssmo ", 0) == 0 ||
        tag.rfind("<lbc ", 0) == 0 || tag.rfind("<physical ", 0) == 0 ||
        tag.rfind("<solution ", 0) == 0)
      inside = Attribute(tag, "name") == object;
    else if (tag.rfind("</material>", 0) == 0 || tag.rfind("</ssmo>", 0) == 0 ||
             tag.rfind("</lbc>", 0) == 0 || tag.rfind("</physical>", 0) == 0 ||
             tag.rfind("</solution>", 0) == 0)
      inside = false;
    else if (inside && tag.rfind("<property ", 0) == 0 && Attribute(tag, "name") == property)
      return tag;
  }
  return std::string();
}

// A field table of a saved state: found, its dependent variable's unit and its rows.
struct FieldTable {
  bool found = false;
  std::string unit;
  std::vector<std::vector<double>> rows;
};

// The field table of the key in a saved state.
inline FieldTable FieldTableOf(const std::string& state, const std::string& key) {
  FieldTable table;
  std::size_t at = key.empty() ? std::string::npos : state.find("<field-table key=\"" + key + "\"");
  if (at == std::string::npos) return table;
  table.found = true;
  const std::size_t end = state.find("</field-table>", at);
  const std::size_t dependent = state.find("<dependent ", at);
  if (dependent < end)
    table.unit = Attribute(state.substr(dependent, state.find('>', dependent) - dependent), "unit");
  for (at = state.find("<row>", at); at < end; at = state.find("<row>", at)) {
    at += 5;
    table.rows.push_back(Numbers(state.substr(at, state.find("</row>", at) - at)));
  }
  return table;
}

// The host's state as its state file holds it.
inline std::string Saved(const standin::Host& host) {
  std::ostringstream out;
  standin::SaveState(*host.StorePtr(), out);
  return out.str();
}

// The words of a run in an English host: "--english-units" first, and a state
// the words name replaced by a copy that declares English units, so that the
// host holds the state's numbers in inches as the test means them. The copy
// goes into folder (the test's own), never beside a state of the checkout's
// data, which tests running at the same time share.
inline std::vector<std::string> InEnglishHost(std::vector<std::string> words,
                                              const std::string& folder) {
  for (std::size_t i = 0; i + 1 < words.size(); ++i) {
    if (words[i] != "--state") continue;
    std::ifstream in(words[i + 1], std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string metric = "english-units=\"0\"";
    const std::size_t at = text.find(metric);
    if (at == std::string::npos) continue;
    text.replace(at, metric.size(), "english-units=\"1\"");
    const std::string& state = words[i + 1];
    words[i + 1] = folder + "/" + state.substr(state.rfind('/') + 1) + ".english.xml";
    std::ofstream(words[i + 1], std::ios::binary) << text;
  }
  words.insert(words.begin(), "--english-units");
  return words;
}

}  // namespace vornhost_test
