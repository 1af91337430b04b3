// Imports run one after another by one vornhost run, as a host imports one
// file after another, each into a FEM and a simulation of its own, cut into
// what each import alone in a fresh host gives: its output, its exit status,
// and the host it saves.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "host/driver/DriverTest.h"
#include "host/driver/VornhostRunner.h"

namespace vornhost_test {
namespace import_run {

using driver_test::Lines;

// The attributes of a saved host that hold keys of the host's objects.
inline bool HoldsKeys(std::string_view name) {
  static constexpr std::string_view kNames[] = {
      "key",  "ref",     "refs",    "table", "tables", "material", "csys",
      "fem",  "part",    "fore",    "aft",   "section", "solution", "lbcs",
      "dcs",  "rcs",     "owner",   "default-displacement", "default-reference"};
  for (const std::string_view held : kNames)
    if (held == name) return true;
  return false;
}

inline bool HoldsKeys(const std::string& name) { return HoldsKeys(std::string_view(name)); }

// A line of a saved host with each key from `first` on less `offset`; false
// (and the line as it was) when a key of the attribute "key" lies outside
// [first, end): an object the import did not make. A line without keys is
// left as it is, uncopied: a saved host is mostly such lines.
inline bool Renumber(std::string& line, long first, long end, long offset) {
  std::string out;
  std::size_t at = 0;  // what of the line is in `out`
  for (std::size_t equals = line.find("=\""); equals != std::string::npos;
       equals = line.find("=\"", equals + 2)) {
    const std::size_t begin = equals + 2, close = line.find('"', begin);
    if (close == std::string::npos) break;
    std::size_t name = equals;
    while (name > 0 && line[name - 1] != ' ') --name;
    const std::string_view attribute(line.data() + name, equals - name);
    const std::string_view value(line.data() + begin, close - begin);
    if (!HoldsKeys(attribute) || value.empty() ||
        value.find_first_not_of("0123456789 ") != std::string_view::npos) {
      equals = close - 1;
      continue;
    }
    const bool own = attribute == "key";
    std::string renumbered;
    for (std::size_t word = 0; word < value.size();) {
      if (value[word] == ' ') {
        ++word;
        continue;
      }
      long key = 0;
      for (; word < value.size() && value[word] != ' '; ++word) key = key * 10 + (value[word] - '0');
      if (own && (key < first || key >= end)) return false;
      if (!renumbered.empty()) renumbered += ' ';
      renumbered += std::to_string(key >= first ? key - offset : key);
    }
    out.append(line, at, begin - at);
    out += renumbered;
    at = close;
    equals = close - 1;
  }
  if (at == 0) return true;
  out.append(line, at, std::string::npos);
  line = std::move(out);
  return true;
}
// The opening line of a work part, flagged as such.
inline std::string Work(const std::string& line) {
  if (line.find(" work=\"1\"") != std::string::npos) return line;
  const std::size_t close = line.rfind('>');
  return line.substr(0, close) + " work=\"1\"" + line.substr(close);
}

// A host saved after `count` imports cut into the host each import alone
// would have saved: its FEM and its simulation, their keys numbered as in a
// host that started empty, and the host's services. Empty when the host holds
// anything else, or when its parts are not one FEM and one simulation per
// import, each holding only objects of keys made after it and before the next.
// The saved host is read once, line by line in place.
inline std::vector<std::string> CutState(const std::string& state, std::size_t count) {
  const std::string model = vornhost_test::ModelOf(state);
  std::vector<std::string_view> lines;
  for (std::size_t from = 0; from < model.size();) {
    std::size_t end = model.find('\n', from);
    if (end == std::string::npos) end = model.size();
    lines.emplace_back(model.data() + from, end - from);
    from = end + 1;
  }
  const auto startsWith = [](std::string_view line, std::string_view head) {
    return line.substr(0, head.size()) == head;
  };
  if (lines.size() < 2 || !startsWith(lines.front(), "<host-state ") ||
      lines.back() != "</host-state>")
    return {};
  const std::size_t next = lines.front().find(" next-key=\"");
  if (next == std::string_view::npos) return {};
  const long nextKey = std::atol(lines.front().data() + next + 11);
  std::vector<std::string_view> services;
  struct Part {
    long key = 0;
    long fem = 0;  // a simulation's FEM
    std::size_t from = 0, to = 0;  // its lines
  };
  std::vector<Part> fems, sims;
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (startsWith(line, "  <services ") && line.size() >= 2 &&
        line.substr(line.size() - 2) == "/>") {
      services.push_back(line);
      continue;
    }
    const bool fem = startsWith(line, "  <fem "), sim = startsWith(line, "  <sim ");
    if (!fem && !sim) return {};
    const std::string_view end = fem ? "  </fem>" : "  </sim>";
    Part part;
    const auto number = [&line](std::string_view name) {
      const std::string key = " " + std::string(name) + "=\"";
      const std::size_t at = line.find(key);
      return at == std::string_view::npos ? 0L : std::atol(line.data() + at + key.size());
    };
    part.key = number("key");
    part.fem = number("fem");
    part.from = i;
    while (i + 1 < lines.size() && lines[i] != end) ++i;
    if (lines[i] != end) return {};
    part.to = i + 1;
    (fem ? fems : sims).push_back(part);
  }
  if (fems.size() != count || sims.size() != count) return {};
  std::vector<std::string> cut;
  std::string line;
  for (std::size_t k = 0; k < count; ++k) {
    const long first = fems[k].key;
    const long end = k + 1 < count ? fems[k + 1].key : nextKey;
    const long offset = first - 1;
    std::string text = "<host-state version=\"1\" next-key=\"" + std::to_string(end - offset) + "\">\n";
    for (const std::string_view service : services) text.append(service).append("\n");
    for (const Part* part : {&fems[k], &sims[k]}) {
      if (part == &sims[k] && part->fem != first) return {};
      for (std::size_t i = part->from; i < part->to; ++i) {
        line.assign(lines[i]);
        if (i == part->from) line = Work(line);
        if (!Renumber(line, first, end, offset)) return {};
        text.append(line).append("\n");
      }
    }
    cut.push_back(text + "</host-state>\n");
  }
  return cut;
}

// Whether an import's output says it sent its model, and so made parts of its
// own in the host ("Data successfully sent to Vorn", or TSS's spelling of it).
inline bool MadeParts(const std::string& out) {
  for (const std::string& line : Lines(out))
    if (line.rfind("Data success", 0) == 0 && line.size() >= 12 &&
        line.compare(line.size() - 12, 12, "sent to Vorn") == 0)
      return true;
  return false;
}

// CutState for a run of imports of which only those `made` names made parts
// of their own (an import that sent nothing makes none): the host each of
// those alone would have saved, in order, and an empty text for each of the
// others. Empty when the host cannot be cut so.
inline std::vector<std::string> CutStateOfEach(const std::string& state,
                                               const std::vector<bool>& made) {
  const std::size_t count = static_cast<std::size_t>(std::count(made.begin(), made.end(), true));
  const std::vector<std::string> states = CutState(state, count);
  if (states.size() != count) return {};
  std::vector<std::string> each;
  std::size_t part = 0;
  for (const bool own : made) each.push_back(own ? states[part++] : std::string());
  return each;
}

// An import's output without its timings, which differ from run to run.
inline std::string Untimed(const std::string& out) {
  std::string kept;
  for (const std::string& line : Lines(out))
    if (line.rfind("Time ", 0) != 0 && line.rfind("Total import time", 0) != 0)
      kept += line + "\n";
  return kept;
}

// The output of a run cut after every `results`-th "result:" line: the
// output of each of `count` imports (with the commands that follow each).
// Empty unless there are exactly that many.
inline std::vector<std::string> CutOutput(const std::string& out, std::size_t count,
                                          std::size_t results) {
  std::vector<std::string> cut;
  std::size_t seen = 0;
  std::string part;
  for (const std::string& line : Lines(out)) {
    part += line + "\n";
    if (line.rfind("result:", 0) != 0 || ++seen % results != 0) continue;
    cut.push_back(part);
    part.clear();
  }
  if (cut.size() != count || !part.empty()) return {};
  return cut;
}

// The exit status of each of `count` commands of a run file whose commands
// start at `lines` (its first line 1), as a run of that command alone ends:
// 1 for a command the run named as failed, else 0. Empty when the run ended
// otherwise than after its commands (a status other than 0 and 1, or 1 with
// no command named).
inline std::vector<int> CommandStatuses(const Outcome& run, const std::string& file,
                                        const std::vector<std::size_t>& lines) {
  if (run.status != 0 && run.status != 1) return {};
  std::vector<int> statuses;
  bool any = false;
  for (const std::size_t line : lines) {
    const bool failed = run.err.find("vornhost: " + file + ":" + std::to_string(line) + ": ") !=
                        std::string::npos;
    statuses.push_back(failed ? 1 : 0);
    any = any || failed;
  }
  if (any != (run.status == 1)) return {};
  return statuses;
}

}  // namespace import_run
}  // namespace vornhost_test
