// Common ground of the stand-in's view classes: the shared store, the entity
// key, call entry and the texts a view hands out.
#pragma once

#include <map>
#include <memory>
#include <string>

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
  // Keeps a returned text in this view until the same getter is called again.
  const char* Keep(const char* getter, const std::string& text) const {
    std::string& slot = texts_[getter];
    slot = text;
    return slot.c_str();
  }

  std::shared_ptr<Store> store_;
  int key_;

 private:
  mutable std::map<std::string, std::string> texts_;
};

}  // namespace standin
