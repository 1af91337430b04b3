/*
 * Keeps what the reader shares while it goes through a document: values gathered from child
 * elements, pending properties, the current object and counts of what was left out. Start empties
 * that state and has to run before a document is read. FindPending marks the properties a reader
 * asks for, and DropUnreadProperties later reports the rest and clears them. Messages name their
 * place by the current object or the parser's stack, and LeaveOut logs and counts them.
 */
#include "xml_import/reader/ReadContext.h"

#include <algorithm>
#include <cmath>

#include "foundation/core/FormatString.h"
#include "xml_import/reader/ConverterText.h"

namespace BrennVorn {
namespace xmlimport {

using Brenn::CXMLData;

namespace {

// The open element a value belongs to, as a message names it: the property
// (by its name) and the innermost element with an identity, followed by ", ";
// empty when neither is open.
std::string OwnerOf(const std::vector<Brenn::CXMLParent>& stack) {
  // Goes from the innermost element outwards and stops at the first with a uid or uname. The
  // property "Mass" inside Part 5 with the uname "Lid" gives: property "Mass" of Part 5 "Lid",
  // with a comma and a blank after it.
  std::string property, owner;
  for (auto it = stack.rbegin(); it != stack.rend() && owner.empty(); ++it) {
    const std::string* name = FindAttribute(*it, "name");
    if (property.empty() && it->Name() == "Property" && name)
      property = "property \"" + Excerpt(*name) + "\"";
    const std::string* uid = FindAttribute(*it, "uid");
    const std::string* uname = FindAttribute(*it, "uname");
    if (uid || uname) {
      owner = it->Name();
      if (uid) owner += " " + Excerpt(*uid);
      if (uname) owner += " \"" + Excerpt(*uname) + "\"";
    }
  }
  if (property.empty() && owner.empty()) return std::string();
  if (property.empty()) return owner + ", ";
  return owner.empty() ? property + ", " : property + " of " + owner + ", ";
}

// The pieces of text between white space.
std::vector<std::string> Pieces(const std::string& text) {
  std::vector<std::string> pieces;
  std::size_t at = 0;
  while ((at = text.find_first_not_of(" \t\r\n", at)) != std::string::npos) {
    // The last piece has no blank after it, and min turns the npos found then into the end of the
    // text. The next search starts there, finds nothing and ends the loop.
    const std::size_t end = std::min(text.find_first_of(" \t\r\n", at), text.size());
    pieces.push_back(text.substr(at, end - at));
    at = end;
  }
  return pieces;
}

}  // namespace

void ReadContext::Start(HostModel& model) {
  model_ = &model;
  leftOut_.clear();
  currentObject_.clear();
  valueSplit_ = false;
  splitPaths_.clear();
  // What a document cut off inside an object left pending.
  subValues_.clear();
  pending_.clear();
  consulted_.clear();
}

void ReadContext::LeaveOut(const std::string& kind, const std::string& message) {
  Brenn::LogWarning(message);
  // A new kind starts at 0, so kinds need no registering, but callers must spell a kind alike or
  // it is counted apart.
  ++leftOut_[kind];
}

void ReadContext::LeaveOutTwice(const std::string& kind, const char* word, int id,
                                const std::string& name) {
  LeaveOut(kind, FormatHostMessage("Error: %s %d \"%s\" at line %d: the id is given twice; the "
                                   "first definition is kept\n",
                                   word, id, name.c_str(), Parser().CurrentLine()));
}

void ReadContext::LeaveOutCurrent(const std::string& kind) {
  LeaveOut(kind, FormatHostMessage("Warning: line %d: %s not imported\n", Parser().CurrentLine(),
                                   currentObject_.c_str()));
}

// Leaves out the innermost element, for messages that name it themselves, such as the one on a
// repeated property. An empty stack is taken as it is, because there is no position before its
// end.
std::string ReadContext::OuterOwner() const {
  const std::vector<Brenn::CXMLParent>& stack = Parser().Data().Stack();
  return OwnerOf(
      std::vector<Brenn::CXMLParent>(stack.begin(), stack.end() - (stack.empty() ? 0 : 1)));
}

// True means that the value has been refused and reported; false means that no element stands
// inside it.
bool ReadContext::SplitValue(const CXMLData& data) {
  if (data.Stack().empty() || !data.Current().HoldsElements()) return false;
  // The element inside is named here, not once more among those not read; the
  // property or item it belongs to is left out with it.
  splitPaths_.insert(Parser().CurrentPath());
  const std::vector<Brenn::CXMLParent>& stack = data.Stack();
  const std::string& parent = stack.size() >= 2 ? stack[stack.size() - 2].Name() : std::string();
  // The flag makes OnProperty drop the whole property. Under any other parent it becomes false, so
  // that no later property is dropped for this value.
  valueSplit_ = parent == "Property" || parent == "Selection";
  const std::string owner = OuterOwner();
  LeaveOut("value", FormatHostMessage("Error: %sline %d: \"%s\" holds an element inside its "
                                      "value (\"%s\" after it); the value is not imported\n",
                                      owner.c_str(), Parser().CurrentLine(),
                                      data.Current().Name().c_str(), Excerpt(data.Text()).c_str()));
  return true;
}

bool ReadContext::FiniteValues(const std::string& name, const std::string& text,
                               const std::vector<double>& values, int line) {
  // An empty list passes, as it holds nothing infinite.
  if (std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); }))
    return true;
  const std::string owner =
      currentObject_.empty() ? OwnerOf(Parser().Data().Stack()) : currentObject_ + ", ";
  LeaveOut("value", FormatHostMessage(
                        "Error: %sline %d: %s holds a value that is no finite "
                        "number: \"%s\"; it is not imported\n",
                        owner.c_str(), line,
                        name.rfind("attribute ", 0) == 0 || name == "material orientation vector"
                            ? name.c_str()
                            : ("property \"" + name + "\"").c_str(),
                        Excerpt(text).c_str()));
  return false;
}

std::string ReadContext::TableOwner() const {
  const std::vector<Brenn::CXMLParent>& stack = Parser().Data().Stack();
  if (stack.empty()) return std::string();
  // The element around a "Property", or the table element itself.
  const Brenn::CXMLParent& owner = stack.size() >= 2 && stack.back().Name() == "Property"
                                       ? stack[stack.size() - 2]
                                       : stack.back();
  // With a property open the element around it is named, provided there is one; a property alone
  // on the stack stands for itself.
  const std::string* uid = FindAttribute(owner, "uid");
  const std::string* uname = FindAttribute(owner, "uname");
  std::string text = owner.Name();
  if (uid) text += " " + xmlimport::Excerpt(*uid);
  if (uname) text += " \"" + xmlimport::Excerpt(*uname) + "\"";
  return text + ", ";
}

void ReadContext::ReportTypeMismatch(const std::string& name, const char* typeName, int line) {
  const std::string owner = currentObject_.empty() ? TableOwner() : currentObject_ + ", ";
  BRENN_XML_ERROR(
      "Error, expecting value of type %s for property %s: %sline %d; the property is "
      "not imported\n",
      typeName, name.c_str(), owner.c_str(), line);
}

// Asking for a name is enough to count it as known, even if its value is refused later. The
// pointer leads into pending_ and must not be used once the entry is erased.
const PendingProperty* ReadContext::FindPending(const std::string& name) {
  const auto found = pending_.find(name);
  if (found == pending_.end()) return nullptr;
  consulted_.insert(name);
  return &found->second;
}

void ReadContext::DropUnreadProperties() {
  const std::string owner = currentObject_.empty() ? std::string() : " of " + currentObject_;
  for (const auto& [name, entry] : pending_) {
    if (consulted_.count(name) != 0) continue;
    LeaveOut("property", FormatHostMessage("Warning: line %d: property \"%s\"%s is not a "
                                           "property this reader knows; not imported\n",
                                           entry.line, name.c_str(), owner.c_str()));
  }
  // Clearing waits until the loop is done, since the loop still walks over pending_.
  ClearPendingProperties();
}

// The ids must come in empty, because their number is compared with that of the pieces. "3 7 x"
// adds 3 and 7, two ids for three pieces, so they are cleared again and the result is false. A
// blank text is refused too.
bool ReadContext::ReadItemIds(const std::string& item, const std::string& text, int line,
                              std::vector<int>& ids) {
  const std::vector<std::string> pieces = Pieces(text);
  for (const std::string& piece : pieces) {
    if (!IsWholeNumber(piece, true)) break;
    ids.push_back(xmlimport::AsInt(piece));
  }
  if (!pieces.empty() && ids.size() == pieces.size()) return true;
  ids.clear();
  const std::string owner = currentObject_.empty() ? OuterOwner() : currentObject_ + ", ";
  LeaveOut("selected item",
           FormatHostMessage("Error: %sline %d: selection item \"%s\" holds \"%s\", which is %s; "
                             "the item is not imported\n",
                             owner.c_str(), line, item.c_str(), Excerpt(text).c_str(),
                             pieces.empty() ? "no id" : "not a list of whole numbers"));
  return false;
}

}  // namespace xmlimport
}  // namespace BrennVorn
