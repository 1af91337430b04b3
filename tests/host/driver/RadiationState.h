// The radiation primitives of a saved host state as the exchange tests read
// them: each primitive's properties by name, the coordinate systems, and the
// values of the materials, optical objects and physical properties.
#pragma once

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/host/driver/SavedStateText.h"

namespace vornhost_test {

struct Property {
  std::string kind;
  std::vector<double> numbers;  // a value, a point, or the referenced key
  bool specified = false;
};

struct Primitive {
  std::string kind;  // the primitive type name
  std::map<std::string, Property> properties;
};

// A material, optical object or physical property of a saved state: its name
// and the numbers of each of its values.
struct Object {
  std::string name;
  std::map<std::string, std::vector<double>> values;

  // The first number of the named value; fallback when there is none.
  double Value(const std::string& value, double fallback = -1e300) const {
    const auto found = values.find(value);
    return found == values.end() || found->second.empty() ? fallback : found->second[0];
  }
  // The first number of each value, by the value's name.
  std::map<std::string, double> FirstNumbers() const {
    std::map<std::string, double> first;
    for (const auto& [name, numbers] : values) first[name] = numbers[0];
    return first;
  }
};

// An object's kind (its tag: "material", "ssmo", "physical") and its key:
// objects of different kinds may share a key.
using ObjectKey = std::pair<std::string, int>;

struct State {
  std::map<std::string, Primitive> primitives;  // by name
  std::map<int, std::vector<double>> csys;      // origin, x axis, y axis by key
  std::map<ObjectKey, Object> objects;          // materials, ssmo, physicals

  // The object a reference property (its kind and key) names; null when it
  // names none.
  const Object* Referenced(const Property& reference) const {
    if (reference.numbers.empty()) return nullptr;
    const auto found = objects.find({reference.kind, static_cast<int>(reference.numbers[0])});
    return found == objects.end() ? nullptr : &found->second;
  }
};

// The kinds of object a saved state holds beside the primitives.
inline const char* const kObjectKinds[] = {"material", "ssmo", "physical"};

// The kind of object whose opening (or closing) tag begins the text; null for
// any other tag.
inline const char* ObjectTag(const std::string& tag, bool closing) {
  for (const char* kind : kObjectKinds) {
    const std::string start = (closing ? "</" : "<") + std::string(kind) + (closing ? ">" : " ");
    if (tag.rfind(start, 0) == 0) return kind;
  }
  return nullptr;
}

// The primitives (element collectors made from a primitive), coordinate
// systems, materials, optical objects and physical properties of a saved
// state. Each tag of the
// state file stands on a line of its own. An import's primitive carries its
// references on the mesh collector that holds it: a primitive starts with
// those, and its own properties come over them.
inline State Parse(const std::string& text) {
  State state;
  std::istringstream in(text);
  Primitive* primitive = nullptr;
  std::map<std::string, Property> meshProperties;
  std::map<std::string, Property>* properties = nullptr;
  Object* object = nullptr;
  for (std::string line; std::getline(in, line);) {
    const std::size_t open = line.find('<');
    if (open == std::string::npos) continue;
    const std::string tag = line.substr(open);
    if (tag.rfind("<mesh-collector ", 0) == 0) {
      meshProperties.clear();
      properties = &meshProperties;
    } else if (tag.rfind("<element-collector ", 0) == 0) {
      properties = nullptr;
      if (Attribute(tag, "reference-name").empty()) continue;
      primitive = &state.primitives[Attribute(tag, "name")];
      primitive->kind = Attribute(tag, "reference-name");
      primitive->properties = meshProperties;
      properties = &primitive->properties;
    } else if (tag.rfind("</element-collector>", 0) == 0 ||
               tag.rfind("</mesh-collector>", 0) == 0) {
      primitive = nullptr;
      properties = nullptr;
    } else if (tag.rfind("<csys ", 0) == 0) {
      std::vector<double> axes = Numbers(Attribute(tag, "origin"));
      for (const char* axis : {"x", "y"})
        for (double v : Numbers(Attribute(tag, axis))) axes.push_back(v);
      state.csys[std::stoi(Attribute(tag, "key"))] = axes;
    } else if (const char* kind = ObjectTag(tag, false)) {
      object = &state.objects[{kind, std::stoi(Attribute(tag, "key"))}];
      object->name = Attribute(tag, "name");
    } else if (ObjectTag(tag, true) != nullptr) {
      object = nullptr;
    } else if (tag.rfind("<property ", 0) == 0) {
      const std::string name = Attribute(tag, "name");
      std::string values = Attribute(tag, "value");
      if (values.empty()) values = Attribute(tag, "values");
      if (values.empty()) values = Attribute(tag, "ref");
      if (properties != nullptr) {
        // An element collector's empty reference leaves its mesh collector's.
        const std::string ref = Attribute(tag, "ref");
        if ((ref == "0" || ref.empty()) && !Attribute(tag, "kind").empty() &&
            Attribute(tag, "value").empty() && Attribute(tag, "values").empty() &&
            properties->count(name) != 0)
          continue;
        Property& p = (*properties)[name];
        p.kind = Attribute(tag, "kind");
        p.numbers = Numbers(values);
        p.specified = Attribute(tag, "specified") == "1";
      } else if (object != nullptr) {
        // An object's own values; its references (tables) are keys, not values.
        const std::vector<double> numbers = Numbers(
            Attribute(tag, "value").empty() ? Attribute(tag, "values") : Attribute(tag, "value"));
        if (!numbers.empty()) object->values[name] = numbers;
      }
    }
  }
  return state;
}

// Whether two lists of numbers agree to the printed precision of the files
// the radiation writers write.
inline bool Agree(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::fabs(a[i] - b[i]) > 1e-5 * std::max(1.0, std::fabs(a[i]))) return false;
  return true;
}

// The "value" (or "values") numbers of a property of the named material or
// optical object of a saved state; empty when there is none.
inline std::vector<double> ObjectProperty(const std::string& state, const std::string& object,
                                          const std::string& property,
                                          const char* attribute = "value") {
  const std::string tag = PropertyTag(state, object, property);
  return tag.empty() ? std::vector<double>() : Numbers(Attribute(tag, attribute));
}

// The rows (independent, then dependent values) of the field table that a
// property of the named material or optical object of a saved state refers
// to, one after another; empty when the property refers to no table.
inline std::vector<double> PropertyTable(const std::string& text, const std::string& object,
                                         const std::string& property) {
  std::vector<double> rows;
  for (const std::vector<double>& row :
       FieldTableOf(text, Attribute(PropertyTag(text, object, property), "table")).rows)
    rows.insert(rows.end(), row.begin(), row.end());
  return rows;
}

}  // namespace vornhost_test
