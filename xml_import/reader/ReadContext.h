// What the readers of one solution file share: the value-type codes of the
// typed store, a value collected from a "Property" element, and the read
// context (the model being filled, the parser's position for the messages, the
// records left out so far, the object element being built and the texts of the
// open element's children). ReaderPart gives a reader of one kind that context
// under the names its operations use.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/xml/XmlParser.h"
#include "import_model/model/HostModel.h"

namespace BrennVorn {

// One value collected from a "Property" element (or an element filed directly).
struct PendingProperty {
  enum : int { kConstant = 0, kArray = 1, kTable = 2 };

  PendingProperty() = default;
  PendingProperty(std::string valueText, int valueKind)
      : kind(valueKind), text(std::move(valueText)) {}
  PendingProperty(std::vector<std::string> axes, std::vector<std::vector<double>> tableRows)
      : kind(kTable), axisNames(std::move(axes)), rows(std::move(tableRows)) {}

  int kind = kConstant;
  // The document line the value was read on (0 when not from a document).
  int line = 0;
  // The value text of constants and arrays.
  std::string text;
  // The type text of a constant that names a modeling object: the type of the
  // object it names ("Advanced Optical Properties"); empty otherwise.
  std::string objectType;
  // Tables: the independent axes' names and the rows of numbers.
  std::vector<std::string> axisNames;
  std::vector<std::vector<double>> rows;
};

namespace xmlimport {

// Value-type codes of the typed store.
struct ValueCodes {
  enum : int {
    kInteger = 1,
    kMaterialId = 2,
    kIntArray = 3,
    kBool = 4,
    kDouble = 5,
    kDoubleArray = 6,
    kString = 7,
    kVector = 8,
    kAxis = 9,
    kPoint = 10,
    kMultiString = 11,
    kSection = 12,
    kOrthoField = 13,
    kField = 14,
    kTable = 16,
    kElementSetId = 17,
    kPpt = 18,
    kDateTime = 19,
    kModelingObjectId = 22,
  };
};

// The state of one read that every reader of a kind sees, and the messages that
// name where a value or record stands.
class ReadContext {
 public:
  explicit ReadContext(const Brenn::CXMLParser& parser) : parser_(parser) {}

  const Brenn::CXMLParser& Parser() const { return parser_; }

  // Starts the read of a document into model.
  void Start(HostModel& model);

  // Logs the message of a record left out (malformed, or of a kind or type the
  // reader does not know) and counts it under its kind (the element's name).
  void LeaveOut(const std::string& kind, const std::string& message);
  // A record whose id an earlier record of its kind already has: named with
  // the line, counted under kind; the first one stays.
  void LeaveOutTwice(const std::string& kind, const char* word, int id, const std::string& name);
  // The same for the object element being handled (currentObject_), after the
  // message that tells why: names it with the line of its end.
  void LeaveOutCurrent(const std::string& kind);
  // The element that has just ended, named as a message names it: the
  // property and the record around it, followed by ", ".
  std::string OuterOwner() const;
  // The element a table being read belongs to, as its messages name it ("" when
  // no element is open), followed by ", ".
  std::string TableOwner() const;
  // Logs that the value of the property, given at the line, is not of the type
  // its reader expects, naming the object it belongs to; nothing is stored.
  void ReportTypeMismatch(const std::string& name, const char* typeName, int line);
  // Whether a value element was split by an element inside it (its text then
  // is only what followed that element); it is named and left out then.
  bool SplitValue(const Brenn::CXMLData& data);
  // Whether every value read from text is a finite number; otherwise the value
  // (of the property or attribute name) is named and left out.
  bool FiniteValues(const std::string& name, const std::string& text,
                    const std::vector<double>& values, int line);

  // The ids of one selection item ("el", "no", a group's "_"): every whole
  // number of its text. False (the item named and left out) when the text holds
  // anything else or no number.
  bool ReadItemIds(const std::string& item, const std::string& text, int line,
                   std::vector<int>& ids);

  // Drops the pending properties (those of an object that is left out as a whole).
  void ClearPendingProperties() {
    pending_.clear();
    consulted_.clear();
  }
  // After a builder: names and counts each pending property that it neither
  // stored nor read (a name it does not know, a misspelling), then drops them all.
  void DropUnreadProperties();
  // The pending entry of name (null when there is none), marked as read: a
  // builder that converts a value without storing the entry itself reads it so.
  const PendingProperty* FindPending(const std::string& name);

  HostModel* model_ = nullptr;
  // The file being read (empty for a stream) and its records so far that were left
  // out (malformed, or of a kind the reader does not know), by kind.
  std::string fileName_;
  std::map<std::string, int> leftOut_;
  // The object element whose end is being handled, as its messages name it,
  // and the collection it is built for (null outside the object builder).
  std::string currentObject_;
  EntitySet HostModel::*ownerSet_ = nullptr;
  // Whether a value of the element being read was split (and named): the
  // element is then left out whole. The paths of the split values.
  bool valueSplit_ = false;
  std::set<std::string> splitPaths_;
  // The texts of the open element's children ("Value", "_", selection items,
  // date parts), by the child's name.
  std::multimap<std::string, PendingProperty> subValues_;
  // The properties of the object element being read, by name, until its builder
  // stores them, and the names a builder read without storing them.
  std::map<std::string, PendingProperty> pending_;
  std::set<std::string> consulted_;

 private:
  const Brenn::CXMLParser& parser_;
};

// The read context as a reader of one kind uses it: the shared state under the
// names its operations use, and the context's messages.
class ReaderPart {
 protected:
  explicit ReaderPart(ReadContext& context)
      : context_(context),
        model_(context.model_),
        leftOut_(context.leftOut_),
        currentObject_(context.currentObject_),
        valueSplit_(context.valueSplit_),
        splitPaths_(context.splitPaths_),
        subValues_(context.subValues_),
        pending_(context.pending_),
        consulted_(context.consulted_) {}
  ReaderPart(const ReaderPart&) = delete;
  ReaderPart& operator=(const ReaderPart&) = delete;

  const Brenn::CXMLParser& Parser() const { return context_.Parser(); }
  void LeaveOut(const std::string& kind, const std::string& message) {
    context_.LeaveOut(kind, message);
  }
  void LeaveOutTwice(const std::string& kind, const char* word, int id, const std::string& name) {
    context_.LeaveOutTwice(kind, word, id, name);
  }
  void LeaveOutCurrent(const std::string& kind) { context_.LeaveOutCurrent(kind); }
  std::string OuterOwner() const { return context_.OuterOwner(); }
  std::string TableOwner() const { return context_.TableOwner(); }
  void ReportTypeMismatch(const std::string& name, const char* typeName, int line) {
    context_.ReportTypeMismatch(name, typeName, line);
  }
  bool SplitValue(const Brenn::CXMLData& data) { return context_.SplitValue(data); }
  bool FiniteValues(const std::string& name, const std::string& text,
                    const std::vector<double>& values, int line) {
    return context_.FiniteValues(name, text, values, line);
  }
  bool ReadItemIds(const std::string& item, const std::string& text, int line,
                   std::vector<int>& ids) {
    return context_.ReadItemIds(item, text, line, ids);
  }
  void ClearPendingProperties() { context_.ClearPendingProperties(); }
  void DropUnreadProperties() { context_.DropUnreadProperties(); }
  const PendingProperty* FindPending(const std::string& name) { return context_.FindPending(name); }

  ReadContext& context_;
  HostModel*& model_;
  std::map<std::string, int>& leftOut_;
  std::string& currentObject_;
  bool& valueSplit_;
  std::set<std::string>& splitPaths_;
  std::multimap<std::string, PendingProperty>& subValues_;
  std::map<std::string, PendingProperty>& pending_;
  std::set<std::string>& consulted_;
};

}  // namespace xmlimport
}  // namespace BrennVorn
