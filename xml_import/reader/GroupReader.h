// The groups of a solution file ("SetList"): each "Set" with the elements and
// nodes its selections list.
#pragma once

#include <memory>
#include <string>

#include "xml_import/reader/ReadContext.h"

namespace BrennVorn {
namespace xmlimport {

class GroupReader : private ReaderPart {
 public:
  explicit GroupReader(ReadContext& context) : ReaderPart(context) {}

  // Starts a document: no group open.
  void Start() { group_.reset(); }
  void OnSetStart(const Brenn::CXMLData& data);
  void CreateGroup(int id, const std::string& name);
  void OnSetSelection(const Brenn::CXMLData& data);
  void OnSetEnd();

 private:
  std::unique_ptr<GroupRecord> group_;
};

}  // namespace xmlimport
}  // namespace BrennVorn
