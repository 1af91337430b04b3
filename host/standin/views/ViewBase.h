// Common ground of the stand-in's view classes: the shared store, the entity
// key, call entry and the texts a view hands out.
#pragma once

#include <array>
#include <cstring>
#include <forward_list>
#include <memory>
#include <string>
#include <utility>

#include "host/standin/Store.h"

namespace standin {

class ViewBase {
 protected:
  explicit ViewBase(std::shared_ptr<Store> store, int key = 0)
      : store_(std::move(store)), key_(key) {}

  Interception Enter(const char* operation) const { return store_->Enter(operation, key_); }
  void Misuse(const char* operation, const std::string& reason) const {
    store_->recorder.Misuse(operation, reason);
  }
  void NotImplemented(const char* operation) const { Misuse(operation, "not implemented"); }
  // Records a misuse and answers true when a text argument is null.
  bool IsNullText(const char* operation, const char* text) const {
    if (text) return false;
    Misuse(operation, "null text");
    return true;
  }
  // Records a misuse and answers true when an out-parameter buffer is null.
  bool IsNullBuffer(const char* operation, const void* buffer) const {
    if (buffer) return false;
    Misuse(operation, "null buffer");
    return true;
  }
  // Records a misuse and answers true when i is outside [0, count).
  bool IsOutOfRange(const char* operation, int i, std::size_t count) const {
    if (i >= 0 && static_cast<std::size_t>(i) < count) return false;
    Misuse(operation,
           "index " + std::to_string(i) + " out of range [0, " + std::to_string(count) + ")");
    return true;
  }
  // A host that knows only its templates refuses to create an object of a type
  // it has no property table for, and says so: answers true (refused) after
  // recording the refusal.
  bool IsUnknownType(const char* operation, const char* family, const std::string& type) const {
    if (!store_->onlyKnownTypes || store_->KnowsType(family, type)) return false;
    Event event;
    event.channel = Channel::Refused;
    event.operation = operation;
    event.family = family;
    event.typeKeyword = type;
    event.reason = std::string("no template of ") + family + " type \"" + type + "\"";
    store_->recorder.Record(std::move(event));
    return true;
  }
  void RecordCreated(const char* operation, Family family, const std::string& typeKeyword,
                     const std::string& name, int key) const {
    Event event;
    event.channel = Channel::Created;
    event.operation = operation;
    event.family = FamilyName(family);
    event.typeKeyword = typeKeyword;
    event.name = name;
    event.key = key;
    store_->recorder.Record(std::move(event));
  }
  void RecordEffect(const char* operation, const std::string& text = "") const {
    Event event;
    event.channel = Channel::Effect;
    event.operation = operation;
    event.key = key_;
    event.text = text;
    store_->recorder.Record(std::move(event));
  }
  // Keeps a returned text in this view until the same getter is called again;
  // the texts of the other getters stay where they are. Views hand out few
  // distinct texts: the first two are kept in the view itself, further ones in
  // a list, so a text costs no allocation of its own beyond its characters.
  const char* Keep(const char* getter, const std::string& text) const {
    std::string& slot = KeptSlot(getter);
    slot = text;
    return slot.c_str();
  }

  std::shared_ptr<Store> store_;
  int key_;

 private:
  struct KeptText {
    // The getter's name, null for a free slot; getters pass string literals,
    // which outlive the view.
    const char* getter = nullptr;
    std::string text;
  };
  static bool SameGetter(const char* first, const char* second) {
    return first == second || std::strcmp(first, second) == 0;
  }
  // The text slot of the getter, taken when it has none yet.
  std::string& KeptSlot(const char* getter) const {
    for (KeptText& kept : inline_) {
      if (kept.getter == nullptr) {
        kept.getter = getter;
        return kept.text;
      }
      if (SameGetter(kept.getter, getter)) return kept.text;
    }
    for (KeptText& kept : more_) {
      if (SameGetter(kept.getter, getter)) return kept.text;
    }
    more_.push_front(KeptText{getter, std::string()});
    return more_.front().text;
  }

  mutable std::array<KeptText, 2> inline_;
  mutable std::forward_list<KeptText> more_;
};

}  // namespace standin
