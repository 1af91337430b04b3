// Every fixture under tests/data that holds a solution file (found by its root
// element, not listed), rewritten and imported through vornhost into a fresh
// host, each rewrite into a metric or an English one, the hosts taking turns:
// - by each rewriter of SolverXmlRewriters.h: a rewrite that keeps the meaning
//   gives the host what the fixture gives it and closes the import alike; one
//   that changes it is named in the log and the import does not end "No
//   errors found";
// - by the structural rewrites of SolverXmlRewritesStructure.h (each property,
//   reference and object deleted, each object copied under a new id, each
//   axis and unit word replaced by an unknown one, the numbers in other
//   forms): the host gets what the rewrite means, or the log names something
//   the original's log does not. Never a changed model and nothing named.
//
// The cases run in shards (fixture x host x shard, the fixture's rewrites of
// every family dealt over its shards), which CTest runs in parallel; the
// original import of a fixture is computed once per build (ImportCache.h). A
// case imports its rewrites in few vornhost runs, each into parts of its own
// as a host imports one file after another, and checks each as imported into
// a fresh host (ImportAndCheck). Deletions of properties are sampled in the
// large fixtures:
// of the objects of one kind (one element path) only the first has each of
// its properties deleted, the others are rewritten by the other families.
//
// With BRENN_WRITE_SEEDS set to a folder, every document of the rewriters of
// SolverXmlRewriters.h is also written there: the seeds of the reader's fuzz
// targets.
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/driver/CaseNames.h"
#include "host/driver/DriverTest.h"
#include "host/driver/ImportCache.h"
#include "host/driver/SolverXmlImported.h"
#include "host/driver/SolverXmlRewriters.h"
#include "host/driver/SolverXmlRewritesStructure.h"
#include "host/driver/VornhostRunner.h"
#include "host/standin/Dims.h"
#include "host/standin/SolutionDefaults.h"

namespace {

namespace rw = solver_xml_rewrites;
using solver_xml_rewriters::Rewriter;
using solver_xml_rewriters::Rewriters;
using namespace driver_test;

using solver_xml_values::Imported;

// A solution file imported through vornhost into a fresh host: the import's
// log and the model of the host saved after it.
Imported Import(const std::string& document, bool english) {
  Imported imported = solver_xml_values::Import(document, english);
  imported.state = vornhost_test::ModelOf(imported.state);
  return imported;
}

// The import of a fixture as it is, once per build.
Imported ImportOriginal(const std::string& document, bool english) {
  const vornhost_test::CachedImport cached = vornhost_test::ImportOnce(
      std::string("solver xml rewrites original\n") + (english ? "english\n" : "metric\n") +
          document,
      [&] {
        const Imported imported = Import(document, english);
        vornhost_test::CachedImport made;
        made.outcome.status = 0;
        made.outcome.out = imported.log;
        made.state = imported.state;
        return made;
      });
  return {cached.outcome.out, cached.state};
}

// The import's closing line.
std::string ClosingLine(const std::string& log) {
  const std::size_t at = log.rfind("Import complete.");
  if (at == std::string::npos) return std::string();
  return log.substr(at, log.find('\n', at) - at);
}

// The lines of a log that say something of the file (not the summary's
// counts, the timings or the closing line), with their line numbers left
// out: a rewrite moves what follows it.
std::set<std::string> Messages(const std::string& log) {
  std::set<std::string> messages;
  for (std::string line : Lines(log)) {
    if (line.empty() || line.rfind("Nb ", 0) == 0 || line.rfind("Time ", 0) == 0 ||
        line.rfind("Total import time", 0) == 0 || line.rfind("result:", 0) == 0 ||
        line.rfind("Import complete", 0) == 0 || line.rfind("Data successfully", 0) == 0 ||
        line.rfind("Summary of data", 0) == 0 || line.rfind("---", 0) == 0 ||
        line.rfind("===", 0) == 0 || line.back() == ':')
      continue;
    for (std::size_t at = line.find("line "); at != std::string::npos;
         at = line.find("line ", at + 1)) {
      std::size_t digits = at + 5;
      while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits])))
        ++digits;
      line.replace(at + 5, digits - at - 5, "#");
    }
    messages.insert(line);
  }
  return messages;
}

// What the log of a rewrite says that the original's does not.
std::vector<std::string> NewMessages(const std::string& original, const std::string& rewritten) {
  const std::set<std::string> before = Messages(original);
  std::vector<std::string> added;
  for (const std::string& message : Messages(rewritten))
    if (before.count(message) == 0) added.push_back(message);
  return added;
}

// ---- the host's model, by objects

std::string AttributeOf(const std::string& line, const std::string& name) {
  const std::string key = " " + name + "=\"";
  const std::size_t at = line.find(key);
  if (at == std::string::npos) return std::string();
  const std::size_t begin = at + key.size();
  return line.substr(begin, line.find('"', begin) - begin);
}

std::string WithoutAttribute(std::string line, const std::string& name) {
  const std::string key = " " + name + "=\"";
  const std::size_t at = line.find(key);
  if (at == std::string::npos) return line;
  return line.erase(at, line.find('"', at + key.size()) + 1 - at);
}

// The objects the host names by their kind and their place ("Shell_3",
// "Var2_4", "Table10", "Region_1"): mesh collectors, and the variables,
// tables and regions made for the values and selections of other objects.
bool Generated(const std::string& line) {
  const std::size_t indent = line.find_first_not_of(' ');
  if (indent == std::string::npos) return false;
  for (const char* tag : {"<mesh-collector ", "<variable ", "<field-table ", "<region "})
    if (line.compare(indent, std::strlen(tag), tag) == 0) return true;
  return false;
}

// A generated name without its place: "Shell_#".
std::string Numberless(const std::string& name) {
  const std::size_t cut = name.find_last_not_of("0123456789_");
  return (cut == std::string::npos ? std::string() : name.substr(0, cut + 1)) + "#";
}

struct Block {
  std::string identity;  // its tag and name
  std::string text;
};

// A name as the host holds it: a character the host's texts cannot hold
// (past Latin-1, given as a character reference or in UTF-8) is a "?".
std::string HostText(const std::string& name) {
  std::string held;
  for (std::size_t i = 0; i < name.size();) {
    if (name.compare(i, 2, "&#") == 0) {
      const std::size_t end = name.find(';', i);
      if (end != std::string::npos) {
        const bool hex = name[i + 2] == 'x' || name[i + 2] == 'X';
        const unsigned long code =
            std::strtoul(name.substr(i + (hex ? 3 : 2), end - i).c_str(), nullptr, hex ? 16 : 10);
        if (code > 0xFF) {
          held += '?';
          i = end + 1;
          continue;
        }
      }
    }
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c >= 0xE0) {  // a UTF-8 sequence of three or four bytes
      held += '?';
      i += c >= 0xF0 ? 4 : 3;
      continue;
    }
    held += name[i++];
  }
  return held;
}

// A saved host's objects (the children of its FEM and its simulation) read
// once, line by line: each line with the host's keys of its object left out
// and its generated name without its place, its lists of references apart
// (each key as the identity of what it stands for), and whether it opens an
// object. Keys are numbered in the order of creation, which one object less
// or more moves.
struct HostObjects {
  struct References {
    std::string text;  // as the line holds it: ` name="keys"`
    std::string name;
    std::vector<std::string> identities;
  };
  struct Line {
    std::string text;
    std::vector<References> references;
    bool opens = false;  // it begins an object: its identity
    std::string identity;
  };
  std::vector<Line> lines;
};

HostObjects ReadObjects(const std::string& state) {
  const std::vector<std::string> lines = Lines(state);
  std::map<std::string, std::string> identities;
  const auto identityOf = [](const std::string& line) {
    const std::string trimmed = line.substr(line.find_first_not_of(' '));
    const std::string tag = trimmed.substr(1, trimmed.find_first_of(" >/") - 1);
    std::string name = AttributeOf(trimmed, "name");
    if (Generated(trimmed)) name = Numberless(name);
    const std::string label = AttributeOf(trimmed, "label");
    if (name.empty()) name = "#" + label;
    // A copied material shares its name: its label (the file's id) tells
    // which of the two a reference holds.
    else if (tag == "material" && !label.empty()) name += " #" + label;
    // Coordinate systems are numbered as they are made (a placed object makes
    // one): they are told apart by their values, not their numbers.
    if (tag == "csys") name = "#";
    return tag + " " + name;
  };
  for (const std::string& line : lines) {
    const std::string key = AttributeOf(line, "key");
    if (!key.empty()) identities[key] = identityOf(line);
  }
  HostObjects host;
  for (std::string line : lines) {
    const std::size_t indent = line.find_first_not_of(' ');
    if (indent == std::string::npos || indent < 4) continue;
    line = WithoutAttribute(WithoutAttribute(line, "key"), "next-key");
    HostObjects::Line read;
    for (const char* name : {"ref", "dcs", "rcs", "default-displacement", "default-reference",
                             "fem", "table", "lbcs", "refs"}) {
      const std::string keys = AttributeOf(line, name);
      if (keys.empty()) continue;
      HostObjects::References references{std::string(" ") + name + "=\"" + keys + "\"", name, {}};
      std::istringstream words(keys);
      for (std::string key; words >> key;) {
        const auto found = identities.find(key);
        references.identities.push_back(found == identities.end() ? key : found->second);
      }
      read.references.push_back(std::move(references));
    }
    if (Generated(line)) {
      const std::string name = AttributeOf(line, "name");
      const std::size_t at = line.find(" name=\"" + name + "\"");
      line.replace(at, name.size() + 8, " name=\"" + Numberless(name) + "\"");
    }
    if (indent == 4 && line[4] != '<') continue;
    read.opens = indent == 4 && line.compare(4, 2, "</") != 0;
    if (read.opens) read.identity = identityOf(line);
    read.text = std::move(line);
    host.lines.push_back(std::move(read));
  }
  return host;
}

// The objects of a saved host, each as its text with the host's keys replaced
// by the identities of what they stand for. Lists of objects (a solution's
// loads) are held without the objects named `forget`: those one rewrite
// deletes or copies.
std::vector<Block> Blocks(const HostObjects& host, const std::string& forget = std::string()) {
  std::vector<Block> blocks;
  for (const HostObjects::Line& read : host.lines) {
    std::string line = read.text;
    bool emptied = false;
    for (const HostObjects::References& references : read.references) {
      std::vector<std::string> named;
      for (const std::string& identity : references.identities)
        if (forget.empty() || identity.size() <= forget.size() ||
            identity.compare(identity.size() - forget.size() - 1, std::string::npos,
                             " " + forget) != 0)
          named.push_back(identity);
      // A list of nothing but forgotten objects is no list.
      if (named.empty()) emptied = true;
      std::sort(named.begin(), named.end());
      std::string replaced;
      for (const std::string& identity : named) replaced += (replaced.empty() ? "" : ",") + identity;
      const std::size_t at = line.find(references.text);
      line.replace(at, references.text.size(), " " + references.name + "=\"" + replaced + "\"");
    }
    if (emptied) continue;
    if (read.opens) blocks.push_back({read.identity, std::string()});
    if (!blocks.empty()) blocks.back().text += line + "\n";
  }
  return blocks;
}

std::vector<Block> Blocks(const std::string& state, const std::string& forget = std::string()) {
  return Blocks(ReadObjects(state), forget);
}

// The objects of one host that the other does not hold alike.
std::vector<Block> Missing(const std::vector<Block>& from, const std::vector<Block>& in) {
  std::multiset<std::string> texts;
  for (const Block& block : in) texts.insert(block.text);
  std::vector<Block> missing;
  for (const Block& block : from) {
    const auto found = texts.find(block.text);
    if (found == texts.end())
      missing.push_back(block);
    else
      texts.erase(found);
  }
  return missing;
}

std::string Identities(const std::vector<Block>& blocks) {
  std::string text;
  for (const Block& block : blocks) text += "  " + block.identity + "\n";
  return text;
}

// A block's text without its host label and name: what a copy shares with
// its original.
std::string Values(const Block& block) {
  const std::size_t first = block.text.find('\n');
  return WithoutAttribute(WithoutAttribute(block.text.substr(0, first), "label"), "name") +
         block.text.substr(first);
}

// ---- what a new object holds

// A property line as its attributes in the order of their names, without
// what tells how it came to hold its value.
std::string PropertyValue(const std::string& line) {
  std::vector<std::string> attributes;
  for (std::size_t at = line.find(' ', line.find('<')); at != std::string::npos;) {
    const std::size_t equals = line.find("=\"", at);
    if (equals == std::string::npos) break;
    const std::size_t end = line.find('"', equals + 2);
    if (end == std::string::npos) break;
    const std::string name = line.substr(at + 1, equals - at - 1);
    if (name != "specified") attributes.push_back(line.substr(at + 1, end - at));
    at = line.find(' ', end);
  }
  std::sort(attributes.begin(), attributes.end());
  std::string text = "<property";
  for (const std::string& attribute : attributes) text += " " + attribute;
  return text + ">";
}

// The text lines of a multi-line property (a multi-text's items and its end).
bool PropertyContinues(const std::string& line) {
  const std::size_t indent = line.find_first_not_of(' ');
  return indent != std::string::npos &&
         (line.compare(indent, 6, "<item>") == 0 || line.compare(indent, 11, "</property>") == 0);
}

// The host's templates: per family and type, each property's line as a new
// object of that type holds it in a metric host, and whether the template gives
// its temperature levels in degrees Celsius.
struct Defaults {
  std::map<std::string, std::string> lines;  // property name -> its line
  bool celsius = false;
};
const std::map<std::pair<std::string, std::string>, Defaults>& Templates() {
  static const auto kTemplates = [] {
    std::map<std::pair<std::string, std::string>, Defaults> templates;
    const std::string text =
        ReadFile(std::filesystem::path(VORNHOST_PATH).parent_path().string() + "/templates.xml");
    Defaults* open = nullptr;
    for (const std::string& line : Lines(text)) {
      const std::size_t indent = line.find_first_not_of(' ');
      if (indent == std::string::npos) continue;
      if (line.compare(indent, 10, "<template ") == 0) {
        open = &templates[{AttributeOf(line, "family"), AttributeOf(line, "type")}];
        open->celsius = AttributeOf(line, "temperatures") == "celsius";
      }
      else if (line.compare(indent, 11, "</template>") == 0)
        open = nullptr;
      else if (open && line.compare(indent, 10, "<property ") == 0)
        open->lines[AttributeOf(line, "name")] = PropertyValue(line);
    }
    return templates;
  }();
  return kTemplates;
}

// The defaults of the object a block's line at `at` belongs to (its innermost
// enclosing object's template); null when the host has no template for it.
const Defaults* DefaultsAt(const std::vector<std::string>& lines, std::size_t at) {
  std::size_t depth = lines[at].find_first_not_of(' ');
  for (std::size_t i = at; i-- > 0;) {
    const std::size_t indent = lines[i].find_first_not_of(' ');
    if (indent >= depth || lines[i].compare(indent, 2, "</") == 0) continue;
    depth = indent;
    std::string tag =
        lines[i].substr(indent + 1, lines[i].find_first_of(" >", indent) - indent - 1);
    std::string type = AttributeOf(lines[i], "type");
    if (type.empty()) type = AttributeOf(lines[i], "class");
    // An element collector takes the template of its element family; the
    // table of a primitive's collector, the primitive's.
    if (tag == "element-collector") type = AttributeOf(lines[i], "family");
    if (tag == "mesh-collector") type = AttributeOf(lines[i], "kind");
    if (tag == "reference-table")
      for (std::size_t j = i; j-- > 0;)
        if (lines[j].find("<element-collector ") != std::string::npos) {
          tag = "reference-collector";
          type = AttributeOf(lines[j], "reference-name");
          break;
        }
    // A solution and its parameters take the template of the solution's kind.
    if (tag == "solution") type = AttributeOf(lines[i], "neutral");
    if (tag == "solver-parameters")
      for (std::size_t j = i; j-- > 0;)
        if (lines[j].find("<solution ") != std::string::npos) {
          type = AttributeOf(lines[j], "neutral");
          break;
        }
    const auto found = Templates().find({tag, type});
    if (found != Templates().end()) return &found->second;
  }
  return nullptr;
}

// A template's line of a temperature level given in degrees Celsius as an
// English host holds it, in degrees Fahrenheit; other lines as they are.
std::string InFahrenheit(const std::string& line) {
  std::istringstream dims(AttributeOf(line, "dims"));
  Trel::Caeapi::UnitDimensions unit{};
  const std::string kind = AttributeOf(line, "kind");
  if ((kind != "double" && kind != "double-field" && kind != "scalar-field") ||
      !(dims >> unit.time >> unit.length >> unit.mass >> unit.temperature >> unit.absolute >>
        unit.angle >> unit.charge) ||
      !standin::dims::IsTemperatureLevel(unit))
    return line;
  const std::string value = AttributeOf(line, "value");
  char* end = nullptr;
  const double celsius = std::strtod(value.c_str(), &end);
  if (value.empty() || *end != '\0') return line;
  std::ostringstream fahrenheit;
  fahrenheit.precision(15);
  fahrenheit << standin::dims::InEnglishUnits(celsius, unit);
  const std::string was = "value=\"" + value + "\"";
  std::string converted = line;
  converted.replace(converted.find(was), was.size(), "value=\"" + fahrenheit.str() + "\"");
  return converted;
}

// The template's line of the property at `at`, as a new object of its kind holds
// it in a host of these units; empty when the host has no template for the
// object or no such property.
std::string TemplateLine(const std::vector<std::string>& lines, std::size_t at, bool english) {
  const Defaults* defaults = DefaultsAt(lines, at);
  if (defaults == nullptr) return "";
  const auto line = defaults->lines.find(AttributeOf(lines[at], "name"));
  if (line == defaults->lines.end()) return "";
  return english && defaults->celsius ? InFahrenheit(line->second) : line->second;
}

// Whether the line at `at` belongs to a solution or its solver parameters.
bool InSolution(const std::vector<std::string>& lines, std::size_t at) {
  std::size_t depth = lines[at].find_first_not_of(' ');
  for (std::size_t i = at; i-- > 0;) {
    const std::size_t indent = lines[i].find_first_not_of(' ');
    if (indent >= depth || lines[i].compare(indent, 2, "</") == 0) continue;
    depth = indent;
    if (lines[i].compare(indent, 10, "<solution ") == 0 ||
        lines[i].compare(indent, 19, "<solver-parameters ") == 0 ||
        lines[i].compare(indent, 19, "<solver-parameters>") == 0)
      return true;
  }
  return false;
}

// The properties of the object's block `after` whose lines are not as in
// `before`, each with what it holds after; a property that is gone is held as
// "(gone)", a line that is not a property's as itself.
std::vector<std::string> ChangedLines(const Block& before, const Block& after, bool english) {
  const std::vector<std::string> was = Lines(before.text), is = Lines(after.text);
  std::multiset<std::string> old(was.begin(), was.end());
  std::vector<std::string> changed;
  std::set<std::string> names;
  for (std::size_t i = 0; i < is.size(); ++i) {
    const auto found = old.find(is[i]);
    if (found != old.end()) {
      old.erase(found);
      continue;
    }
    const std::string name = AttributeOf(is[i], "name");
    if (PropertyContinues(is[i])) continue;
    if (is[i].find("<property ") == std::string::npos) {
      changed.push_back(is[i]);
      continue;
    }
    names.insert(name);
    const std::string held = TemplateLine(is, i, english);
    // A new solution holds the host's settings over its template's.
    if (InSolution(is, i) && standin::GivesSolutionDefault(name)) continue;
    if (held != PropertyValue(is[i]))
      changed.push_back(PropertyValue(is[i]) + "  (the template's: " +
                        (!held.empty() ? held : "none") + ")");
  }
  // A property the host holds only while it is set (a material's values) may go.
  for (std::size_t i = 0; i < was.size(); ++i) {
    const auto found = old.find(was[i]);
    if (found == old.end()) continue;
    old.erase(found);
    const std::string name = AttributeOf(was[i], "name");
    if (PropertyContinues(was[i])) continue;
    if (was[i].find("<property ") == std::string::npos) {
      changed.push_back("(gone) " + was[i]);
      continue;
    }
    if (names.count(name) != 0) continue;
    const std::string held = TemplateLine(was, i, english);
    if (held.find(" unset=\"1\"") == std::string::npos)
      changed.push_back("(gone) " + PropertyValue(was[i]));
  }
  return changed;
}

// ---- the fixtures

// Below tests/data, every file that holds a solution file: its root element
// is the one the reader takes.
const std::vector<std::string>& Fixtures() {
  static const std::vector<std::string> kFixtures = [] {
    std::vector<std::string> found;
    const std::filesystem::path root(BRENN_TEST_DATA);
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      if (!it->is_regular_file(error) || it->path().extension() != ".xml") continue;
      std::ifstream in(it->path(), std::ios::binary);
      std::string head(4096, '\0');
      in.read(&head[0], static_cast<std::streamsize>(head.size()));
      head.resize(static_cast<std::size_t>(in.gcount()));
      if (rw::RootName(head) == "SolutionFile")
        found.push_back(std::filesystem::relative(it->path(), root).generic_string());
    }
    std::sort(found.begin(), found.end());
    return found;
  }();
  return kFixtures;
}

std::string FixtureText(const std::string& fixture) {
  return ReadFile(std::string(BRENN_TEST_DATA) + "/" + fixture);
}

// ---- the families of rewrites

enum class Family { kRewriters, kProperties, kObjects, kReferences, kWords, kNumbers };

// A fixture with more rewrites of one family than this is sampled.
constexpr std::size_t kSampleAbove = 40;

// The innermost object around each element (null when there is none), in
// document order: the objects open at an element are those begun before it
// that have not ended.
std::vector<const rw::Element*> Owners(const std::vector<rw::Element>& elements) {
  std::vector<const rw::Element*> owners, open;
  for (const rw::Element& element : elements) {
    while (!open.empty() && open.back()->end <= element.begin) open.pop_back();
    owners.push_back(open.empty() ? nullptr : open.back());
    if (rw::IsObject(element)) open.push_back(&element);
  }
  return owners;
}

// Each property deleted. In a large fixture, a sample by kinds: of each kind
// of object (each element path; properties outside objects by the path of
// their block) the first object only, and of its properties the first, the
// middle and the last.
std::vector<rw::Rewrite> PropertyDeletions(const std::string& d) {
  const std::vector<rw::Element> elements = rw::Elements(d);
  struct Found {
    const rw::Element* property;
    const rw::Element* owner;
  };
  const std::vector<const rw::Element*> owners = Owners(elements);
  std::vector<Found> found;
  for (std::size_t i = 0; i < elements.size(); ++i)
    if (elements[i].name == "Property") found.push_back({&elements[i], owners[i]});
  std::vector<const Found*> chosen;
  if (found.size() <= kSampleAbove) {
    for (const Found& f : found) chosen.push_back(&f);
  } else {
    // The properties of the first object of each kind, by kind.
    std::map<std::string, std::size_t> firstOwner;  // kind -> begin of its first object
    std::map<std::string, std::vector<const Found*>> byKind;
    for (const Found& f : found) {
      const std::string kind = f.owner ? f.owner->path
                                       : f.property->path.substr(0, f.property->path.rfind('.'));
      const std::size_t owner = f.owner ? f.owner->begin : 0;
      if (firstOwner.emplace(kind, owner).first->second != owner) continue;
      byKind[kind].push_back(&f);
    }
    for (const auto& [kind, properties] : byKind) {
      std::set<std::size_t> picks = {0, properties.size() / 2, properties.size() - 1};
      for (const std::size_t pick : picks) chosen.push_back(properties[pick]);
    }
  }
  std::vector<rw::Rewrite> rewrites;
  for (const Found* f : chosen) {
    const std::string name = rw::Attribute(f->property->attributes, "name");
    rewrites.push_back(
        {"property \"" + name + "\" of " + f->property->path +
             (f->owner ? " \"" + rw::Attribute(f->owner->attributes, "uname") + "\"" : "") +
             " deleted",
         rw::Cut(f->property->begin, f->property->end, ""), rw::Meaning::kPropertyGone, name});
  }
  return rewrites;
}

// Each object deleted and each copied. In a large fixture, the first object
// of each kind (each element path) only.
std::vector<rw::Rewrite> ObjectRewrites(const std::string& d) {
  std::vector<rw::Rewrite> all = rw::ObjectsDeletedAndCopied(d);
  if (all.size() <= kSampleAbove) return all;
  std::map<std::string, std::string> firstOfKind;  // kind -> the name of its first object
  std::vector<rw::Rewrite> sampled;
  for (rw::Rewrite& rewrite : all) {
    // "Path \"name\" deleted" or "... copied as uid N"
    const std::string kind = rewrite.name.substr(0, rewrite.name.find(" \""));
    if (firstOfKind.emplace(kind, rewrite.word).first->second == rewrite.word)
      sampled.push_back(std::move(rewrite));
  }
  return sampled;
}

std::vector<rw::Rewrite> RewritesOf(Family family, const std::string& d) {
  switch (family) {
    case Family::kRewriters: return {};
    case Family::kProperties: return PropertyDeletions(d);
    case Family::kObjects: return ObjectRewrites(d);
    case Family::kReferences: return rw::ReferencesDeleted(d);
    case Family::kWords: return rw::WordsUnknown(d);
    case Family::kNumbers: return rw::NumbersInOtherForms(d);
  }
  return {};
}

// Whether the element set of a rewrite ("ElementList.Set \"BEAM\" at ...")
// may do without the reference attribute: its optical properties, a lumped
// mass's material, a beam's physical property (its non-structural mass) and
// aft-end section, a duct's sections. The others its elements need, and their
// loss is named.
bool OptionalReference(const std::string& rewrite, const std::string& attribute) {
  if (attribute.find("OpticalProperty") != std::string::npos ||
      attribute.find("opticalProperty") != std::string::npos)
    return true;
  const auto of = [&](const char* type) {
    return rewrite.find(std::string("\"") + type + "\"") != std::string::npos;
  };
  return (of("LUMP") && attribute == "material") ||
         (of("BEAM") && (attribute == "physicalProperty" || attribute == "aftendSection")) ||
         (of("DUCT") && (attribute == "forendSection" || attribute == "aftendSection"));
}

// Known gaps: rewrites whose import changes the model today without naming
// it, each with the reason. Such a rewrite is passed over (and printed), not
// held against the import; a gap mended in the reader leaves this list.
struct KnownGap {
  const char* fixture;  // a part of the fixture's path ("" for every fixture)
  const char* rewrite;  // a part of the rewrite's name
  const char* reason;
};
const KnownGap kKnownGaps[] = {
    {"load_twice", "\"Pulse\" copied",
     "the copy is of the load the import leaves out (its id is given twice): it has no twin "
     "in the host to compare with"},
    {"load_twice", "\"Heater\" deleted",
     "deleting the first of two loads of one id lets in the second, which the import left out "
     "before: a model that differs as it should"},
};

const KnownGap* GapOf(const std::string& fixture, const std::string& rewrite) {
  for (const KnownGap& gap : kKnownGaps)
    if (fixture.find(gap.fixture) != std::string::npos &&
        rewrite.find(gap.rewrite) != std::string::npos)
      return &gap;
  return nullptr;
}

// A near copy of another fixture: one of the partial imports.
bool IsVariant(const std::string& fixture) {
  return fixture.rfind("xml_import/partial/", 0) == 0;
}

// Whether rewrite i of a family is checked in the English host. Every
// family's rewrites are checked in one host each, in turn, starting in the
// metric host for the first fixture and in the English one for the next
// (place is the fixture's place among the fixtures), so that a family of one
// rewrite a fixture still runs in both hosts over the fixtures.
bool InEnglish(std::size_t i, std::size_t place) { return (i + place) % 2 == 1; }

// A case is the rewrites of one fixture that one host checks, of every
// family, dealt in turn over the fixture's shards: a shard for about this many
// bytes of the fixture (a large fixture's rewrites cost most to import and to
// compare), so that the shards take about alike.
constexpr std::size_t kBytesPerShard = 20000;

// A vornhost run imports up to this many bytes of documents (its saved host
// holds them all), and no more than kImportsPerRun.
constexpr std::size_t kBytesPerRun = 2000000;
constexpr std::size_t kImportsPerRun = 64;

struct Case {
  std::string fixture;
  std::size_t place;  // the fixture's place among the fixtures
  bool english;
  std::size_t shard;
  std::size_t shards;
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.fixture << (c.english ? " English " : " metric ") << c.shard + 1 << "/" << c.shards;
}

class SolverXmlRewritesTest : public ::testing::TestWithParam<Case> {};

// Holds the import of a rewriter's document against the fixture's.
void CheckRewriter(const Rewriter& rewriter, const Imported& expected, const Imported& imported) {
  if (rewriter.keepsMeaning) {
    EXPECT_EQ(ClosingLine(expected.log), ClosingLine(imported.log)) << imported.log;
    EXPECT_EQ(expected.state, imported.state) << imported.log;
  } else {
    EXPECT_THAT(imported.log, HasSubstr(rewriter.named)) << imported.log;
    EXPECT_THAT(imported.log, Not(HasSubstr("No errors found"))) << imported.log;
  }
}

// Holds the import of a structural rewrite against the fixture's.
void CheckRewrite(const rw::Rewrite& rewrite, const Imported& expected,
                  const HostObjects& expectedObjects, const Imported& imported, bool english) {
  const bool objects = rewrite.meaning == rw::Meaning::kObjectGone ||
                       rewrite.meaning == rw::Meaning::kObjectCopied;
  const std::string held = HostText(rewrite.word);
  const std::vector<Block> before = Blocks(expectedObjects, objects ? held : "");
  const std::vector<Block> after = Blocks(imported.state, objects ? held : "");
  std::vector<Block> lost = Missing(before, after);
  std::vector<Block> gained = Missing(after, before);
  // The variables, tables and regions of an object deleted or copied go
  // and come with it.
  if (rewrite.meaning != rw::Meaning::kSame && rewrite.meaning != rw::Meaning::kNamed)
    for (std::vector<Block>* blocks : {&lost, &gained})
      blocks->erase(std::remove_if(blocks->begin(), blocks->end(),
                                   [](const Block& block) {
                                     return block.identity.rfind("csys ", 0) == 0 ||
                                            block.identity.rfind("variable ", 0) == 0 ||
                                            block.identity.rfind("field-table ", 0) == 0 ||
                                            block.identity.rfind("region ", 0) == 0;
                                   }),
                    blocks->end());
  const std::vector<std::string> named = NewMessages(expected.log, imported.log);
  const std::string told = "the host lost:\n" + Identities(lost) + "and gained:\n" +
                           Identities(gained) + "log:\n" + imported.log;
  const bool same = lost.empty() && gained.empty();
  // An import that sends nothing says why.
  if (imported.log.find("Data successfully sent") == std::string::npos) {
    EXPECT_FALSE(named.empty()) << told;
    return;
  }
  switch (rewrite.meaning) {
    case rw::Meaning::kSame:
      EXPECT_TRUE(same) << told;
      EXPECT_EQ(ClosingLine(expected.log), ClosingLine(imported.log)) << imported.log;
      break;
    case rw::Meaning::kNamed:
      EXPECT_THAT(imported.log, HasSubstr(rewrite.word)) << told;
      break;
    case rw::Meaning::kPropertyGone:
      // Only the object that held the property may hold other values, and
      // each of them the default a new object of its kind holds (the host's
      // template); anything else is named.
      if (!same && named.empty()) {
        const bool one = lost.size() == 1 && gained.size() == 1 &&
                         lost[0].identity == gained[0].identity;
        EXPECT_TRUE(one) << told;
        if (!one) break;
        std::string changed;
        for (const std::string& line : ChangedLines(lost[0], gained[0], english))
          changed += "  " + line + "\n";
        EXPECT_EQ(changed, "") << "values other than the defaults, and nothing named\n" << told;
      }
      break;
    case rw::Meaning::kObjectGone: {
      // Only the object itself may go; what used it is named.
      if (same || !named.empty()) break;
      EXPECT_TRUE(gained.empty()) << told;
      for (const Block& block : lost)
        EXPECT_THAT(block.text, HasSubstr("name=\"" + held + "\"")) << told;
      break;
    }
    case rw::Meaning::kObjectCopied: {
      // A second object with the first one's values, or named.
      if (!named.empty()) break;
      EXPECT_FALSE(same) << "the copy is not in the host, and nothing is named\n" << told;
      EXPECT_TRUE(lost.empty()) << told;
      for (const Block& copy : gained) {
        const bool twin = std::any_of(before.begin(), before.end(), [&](const Block& block) {
          return Values(block) == Values(copy);
        });
        EXPECT_TRUE(twin) << "the copy " << copy.identity << " holds other values\n" << told;
      }
      break;
    }
    case rw::Meaning::kReferenceGone:
      // A reference the set's kind may do without changes its collector
      // alone; one it needs is named.
      if (!same && named.empty() && OptionalReference(rewrite.name, rewrite.word)) {
        // A beam property that held no section of its own took its set's:
        // without the set's reference it goes without.
        if (rewrite.word == "physicalProperty" && lost.size() == 2 && gained.size() == 2 &&
            lost[0].identity.rfind("physical ", 0) == 0 &&
            lost[0].identity == gained[0].identity) {
          lost.erase(lost.begin());
          gained.erase(gained.begin());
        }
        EXPECT_TRUE(lost.size() == 1 && gained.size() == 1 &&
                    lost[0].identity.rfind("mesh-collector ", 0) == 0 &&
                    gained[0].identity.rfind("mesh-collector ", 0) == 0)
            << told;
        break;
      }
      EXPECT_TRUE(same || !named.empty()) << told;
      break;
  }
}

// One rewrite's document, and the check of its import.
struct Job {
  std::string name;
  std::string document;
  std::function<void(const Imported&)> check;
};

// The jobs' documents imported by vornhost runs of up to kImportsPerRun (and
// kBytesPerRun), and each checked; the fixture itself is imported last in
// each run, and must arrive as in a fresh host, or the run's imports are not
// taken (an import that changes what a later one in the same process does). A
// job whose check fails in a run of many is imported and checked again alone,
// so that only a failure of its own import is reported, under its name.
void ImportAndCheck(const std::vector<Job>& jobs, const std::string& fixture,
                    const Imported& expected, bool english) {
  const std::size_t perRun =
      std::max<std::size_t>(1, std::min(kImportsPerRun, kBytesPerRun / (fixture.size() + 1)));
  const std::string expectedLog = vornhost_test::import_run::Untimed(expected.log);
  for (std::size_t from = 0; from < jobs.size(); from += perRun) {
    const std::size_t to = std::min(jobs.size(), from + perRun);
    std::vector<std::string> documents;
    for (std::size_t j = from; j < to; ++j) documents.push_back(jobs[j].document);
    documents.push_back(fixture);
    std::vector<Imported> together;
    if (to - from > 1) together = solver_xml_values::ImportEach(documents, english);
    const bool usable = together.size() == documents.size() &&
                        ModelOf(together.back().state) == expected.state &&
                        vornhost_test::import_run::Untimed(together.back().log) == expectedLog;
    if (to - from > 1 && !usable)
      std::cout << "imports " << from + 1 << " to " << to << " taken one by one: one run "
                << (together.empty() ? "could not be cut into its imports"
                                     : "imported the fixture otherwise than a fresh host")
                << "\n";
    for (std::size_t j = from; j < to; ++j) {
      SCOPED_TRACE(jobs[j].name);
      // An import that made no parts of its own in the run is made alone.
      if (usable && !together[j - from].state.empty()) {
        ::testing::TestPartResultArray failures;
        {
          ::testing::ScopedFakeTestPartResultReporter quiet(
              ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
              &failures);
          Imported& imported = together[j - from];
          imported.state = ModelOf(imported.state);
          jobs[j].check(imported);
        }
        if (failures.size() == 0) continue;
      }
      jobs[j].check(Import(jobs[j].document, english));
    }
  }
}

TEST_P(SolverXmlRewritesTest, RewritesKeepOrNameTheMeaning) {
  const Case& c = GetParam();
  const std::string fixture = FixtureText(c.fixture);
  ASSERT_FALSE(fixture.empty()) << c.fixture;
  const Imported expected = ImportOriginal(fixture, c.english);
  ASSERT_THAT(expected.log, HasSubstr("Import complete.")) << expected.log;
  // A fixture the reader refuses whole has tests of its own.
  if (expected.log.find("Data successfully sent") == std::string::npos)
    GTEST_SKIP() << c.fixture << " is not imported: " << ClosingLine(expected.log);
  const HostObjects expectedObjects = ReadObjects(expected.state);
  const char* seeds = std::getenv("BRENN_WRITE_SEEDS");
  // Each rewrite is checked in one host (InEnglish); the partial imports,
  // near copies of one document, check all of theirs in the host of the case.
  // The rewrites of every family are dealt over the shards in turn.
  std::vector<Job> jobs;
  std::vector<std::vector<rw::Rewrite>> families;
  families.reserve(6);
  std::size_t dealt = 0;
  const auto mine = [&](std::size_t i) {
    if (!IsVariant(c.fixture) && InEnglish(i, c.place) != c.english) return false;
    return dealt++ % c.shards == c.shard;
  };
  for (std::size_t i = 0; i < Rewriters().size(); ++i) {
    if (!mine(i)) continue;
    const Rewriter& rewriter = Rewriters()[i];
    if (const KnownGap* gap = GapOf(c.fixture, rewriter.name)) {
      std::cout << "known gap, not checked: " << rewriter.name << ": " << gap->reason << "\n";
      continue;
    }
    std::string document = rewriter.rewrite(fixture);
    if (document.empty()) continue;
    if (seeds) {
      std::string name = c.fixture;
      for (char& ch : name)
        if (ch == '/') ch = '_';
      std::ofstream(std::string(seeds) + "/" + rewriter.name + "_" + name, std::ios::binary)
          << document;
    }
    jobs.push_back({rewriter.name, std::move(document),
                    [&rewriter, &expected](const Imported& imported) {
                      CheckRewriter(rewriter, expected, imported);
                    }});
  }
  for (const Family family : {Family::kProperties, Family::kObjects, Family::kReferences,
                              Family::kWords, Family::kNumbers}) {
    families.push_back(RewritesOf(family, fixture));
    const std::vector<rw::Rewrite>& rewrites = families.back();
    for (std::size_t i = 0; i < rewrites.size(); ++i) {
      if (!mine(i)) continue;
      const rw::Rewrite& rewrite = rewrites[i];
      if (const KnownGap* gap = GapOf(c.fixture, rewrite.name)) {
        std::cout << "known gap, not checked: " << rewrite.name << ": " << gap->reason << "\n";
        continue;
      }
      // What the reader does not read, whole, is named as such already.
      bool unread = false;
      for (std::size_t dot = 0; dot != std::string::npos; dot = rewrite.name.find('.', dot + 1))
        unread = unread ||
                 expected.log.find("\"" + rewrite.name.substr(0, dot) + "\" not read") !=
                     std::string::npos;
      if (unread) continue;
      jobs.push_back({rewrite.name, rewrite.Document(fixture),
                      [&rewrite, &expected, &expectedObjects,
                       english = c.english](const Imported& imported) {
                        CheckRewrite(rewrite, expected, expectedObjects, imported, english);
                      }});
    }
  }
  ImportAndCheck(jobs, fixture, expected, c.english);
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  std::size_t place = 0;
  for (const std::string& fixture : Fixtures()) {
    const std::size_t size = std::filesystem::file_size(std::string(BRENN_TEST_DATA) + "/" + fixture);
    const std::size_t shards = std::max<std::size_t>(1, (size + kBytesPerShard - 1) / kBytesPerShard);
    // Every rewrite runs in one host, the hosts alternating (InEnglish); the
    // partial imports, near copies of one document, take one host each in
    // turn, with all of their rewrites in that host.
    const bool variant = IsVariant(fixture);
    const bool variantHost = place % 2 == 1;
    for (const bool english : {false, true}) {
      if (variant && english != variantHost) continue;
      for (std::size_t shard = 0; shard < shards; ++shard)
        cases.push_back({fixture, place, english, shard, shards});
    }
    ++place;
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, SolverXmlRewritesTest, ::testing::ValuesIn(Cases()),
    [](const ::testing::TestParamInfo<Case>& info) {
      const Case& c = info.param;
      std::string name = vornhost_test::CaseNameOfFile(c.fixture) + (c.english ? "_English" : "_Metric");
      if (c.shards > 1) name += "_" + std::to_string(c.shard + 1) + "of" + std::to_string(c.shards);
      return name;
    });

}  // namespace
