/*
 * Keeps the tally of values that did not reach their destination intact and logs a message for
 * each, or for the first of a kind. The methods share the counters, while the set of reported
 * pairs serves Add alone. Each call counts before it logs, so the totals do not depend on which
 * messages are held back.
 */
#include "brenn_api/access/agent/LostValues.h"

#include "foundation/core/StringFunctions.h"
#include "foundation/services/MessageList.h"

namespace BrennVorn {

namespace {

// How an object of a host type is named: "\"Wall\" (Vorn's \"Inlet\")", or by its
// type alone when it has no name.
std::string Whose(const char* typeName, const std::string& object) {
  // Building a std::string from a null pointer is undefined, so null becomes "" first.
  const std::string type = typeName != nullptr ? typeName : "";
  if (object.empty()) return "Vorn's \"" + type + "\"";
  return "\"" + object + "\" (Vorn's \"" + type + "\")";
}

}  // namespace

void LostValues::Add(const char* typeName, const std::string& name, bool noProperty) {
  ++count_;
  const std::string type = typeName != nullptr ? typeName : "";
  // emplace yields false for a pair already present: three losses of one type and name raise
  // count_ by 3 but log once. The reason is not part of the key.
  if (!reported_.emplace(type, name).second) return;
  if (noProperty)
    Brenn::LogWarning(FormatHostMessage(
        "Warning: Vorn's \"%s\" has no property \"%s\"; its value was not imported\n", type.c_str(),
        name.c_str()));
  else
    Brenn::LogWarning(FormatHostMessage(
        "Warning: Vorn's \"%s\" property \"%s\" takes no value; its value was not imported\n",
        type.c_str(), name.c_str()));
}

void LostValues::AddNotFinite(const char* typeName, const std::string& object,
                              const std::string& name, double given) {
  ++count_;
  // Also counted in count_, so NotFinite() never exceeds Count().
  ++notFinite_;
  const std::string whose = Whose(typeName, object);
  Brenn::LogError(FormatHostMessage(
      "Error: the value %g of property \"%s\" of %s lies beyond the range of the numbers Vorn "
      "holds in its units; it was not sent\n",
      given, name.c_str(), whose.c_str()));
}

void LostValues::AddMark(const char* typeName, const std::string& object,
                         const std::string& name, const std::string& position) {
  // count_ stays as it is, because the mark is still sent.
  ++marks_;
  const std::string whose = Whose(typeName, object);
  Brenn::LogWarning(FormatHostMessage(
      "Warning: property \"%s\" of %s holds the not-set mark -777777 in %s: no value there; it "
      "is kept as the mark\n",
      name.c_str(), whose.c_str(), position.c_str()));
}

void LostValues::AddSelection(const std::string& type, const std::string& name, int position) {
  ++count_;
  // Positions start at 0 but the message counts from 1: position 0 reads "selection 1".
  Brenn::LogWarning(FormatHostMessage(
      "Warning: Vorn's \"%s\" has no target set for selection %d of %s; the selection was not "
      "imported\n",
      type.c_str(), position + 1, name.c_str()));
}

}  // namespace BrennVorn
