// Reads written XML back into a small tree, so that tests check what a reader of
// the file gets (names, attributes with entities resolved, text) rather than
// formatting they do not care about.
#pragma once

#include <expat.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/xml/XmlElement.h"

namespace ssmo_test {

struct XmlNode {
  std::string name;
  std::map<std::string, std::string> attributes;
  std::string text;
  std::vector<std::unique_ptr<XmlNode>> children;

  std::string Attr(const std::string& key) const {
    auto it = attributes.find(key);
    return it == attributes.end() ? std::string("<none>") : it->second;
  }
  bool HasAttr(const std::string& key) const { return attributes.count(key) != 0; }
  std::vector<const XmlNode*> All(const std::string& childName) const {
    std::vector<const XmlNode*> found;
    for (const auto& child : children)
      if (child->name == childName) found.push_back(child.get());
    return found;
  }
  const XmlNode* First(const std::string& childName) const {
    for (const auto& child : children)
      if (child->name == childName) return child.get();
    return nullptr;
  }
  // The `Property` child named propertyName, or null.
  const XmlNode* Property(const std::string& propertyName) const {
    for (const auto& child : children)
      if (child->name == "Property" && child->Attr("name") == propertyName) return child.get();
    return nullptr;
  }
  // The `name` of every `Property` child, in order.
  std::vector<std::string> PropertyNames() const {
    std::vector<std::string> names;
    for (const XmlNode* property : All("Property")) names.push_back(property->Attr("name"));
    return names;
  }
  // The names of all children, in order.
  std::vector<std::string> ChildNames() const {
    std::vector<std::string> names;
    for (const auto& child : children) names.push_back(child->name);
    return names;
  }
};

// Parses one document; a parse failure fails the test and returns an empty node.
inline std::unique_ptr<XmlNode> Parse(const std::string& xml) {
  struct State {
    std::unique_ptr<XmlNode> root;
    std::vector<XmlNode*> open;
  } state;
  XML_Parser parser = XML_ParserCreate(nullptr);
  XML_SetUserData(parser, &state);
  XML_SetElementHandler(
      parser,
      [](void* data, const XML_Char* name, const XML_Char** attributes) {
        auto* s = static_cast<State*>(data);
        auto node = std::make_unique<XmlNode>();
        node->name = name;
        for (int i = 0; attributes[i] != nullptr; i += 2)
          node->attributes[attributes[i]] = attributes[i + 1];
        XmlNode* raw = node.get();
        if (s->open.empty()) {
          s->root = std::move(node);
        } else {
          s->open.back()->children.push_back(std::move(node));
        }
        s->open.push_back(raw);
      },
      [](void* data, const XML_Char*) { static_cast<State*>(data)->open.pop_back(); });
  XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* text, int length) {
    auto* s = static_cast<State*>(data);
    if (!s->open.empty()) s->open.back()->text.append(text, static_cast<std::size_t>(length));
  });
  const bool ok =
      XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), 1) != XML_STATUS_ERROR;
  EXPECT_TRUE(ok) << XML_ErrorString(XML_GetErrorCode(parser)) << " in\n" << xml;
  XML_ParserFree(parser);
  if (!ok || !state.root) return std::make_unique<XmlNode>();
  return std::move(state.root);
}

inline std::unique_ptr<XmlNode> Parse(const Brenn::XmlElement& element) {
  std::ostringstream os;
  element.Write(os, 0);
  return Parse(os.str());
}

// The text of a value element, surrounding blanks removed.
inline std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \n");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \n") - first + 1);
}

}  // namespace ssmo_test
