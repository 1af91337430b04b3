#include <vector>

#include "foundation/core/FormatString.h"
#include "xml_import/reader/ConverterText.h"
#include "xml_import/reader/GroupReader.h"

namespace BrennVorn {
namespace xmlimport {

using Brenn::CXMLData;

void GroupReader::OnSetStart(const CXMLData& data) {
  const std::string* uid = FindAttribute(data.Current(), "uid");
  const std::string* uname = FindAttribute(data.Current(), "uname");
  CreateGroup(uid ? AsInt(*uid) : 1, uname ? *uname : "Group");
}

void GroupReader::CreateGroup(int id, const std::string& name) {
  group_ = std::make_unique<GroupRecord>(id, name);
}

void GroupReader::OnSetSelection(const CXMLData& data) {
  const std::string* groupClass = FindAttribute(data.Current(), "class");
  valueSplit_ = false;
  if (group_) {
    // A group's selections of one class add up: a second list of its elements
    // (or nodes) joins the first.
    const bool nodes = groupClass && *groupClass == "Nodes";
    std::vector<int> ids = nodes ? group_->NodeIds() : group_->ElementIds();
    const auto values = subValues_.equal_range("_");
    std::vector<int> itemIds;
    for (auto it = values.first; it != values.second; ++it) {
      itemIds.clear();
      if (ReadItemIds("_", it->second.text, it->second.line, itemIds))
        ids.insert(ids.end(), itemIds.begin(), itemIds.end());
    }
    if (nodes)
      group_->SetNodeIds(ids);
    else
      group_->SetElementIds(ids);
  }
  subValues_.clear();
}

// A group whose id an earlier group has is named and left out, as every other
// record given twice is: its members do not join the first group's.
void GroupReader::OnSetEnd() {
  if (group_ && !model_->groups.insert(*group_).second)
    LeaveOutTwice("group", "group", group_->GetId(), group_->GetName());
  ClearPendingProperties();
}

}  // namespace xmlimport
}  // namespace BrennVorn
