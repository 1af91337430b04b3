// The reader's look-ups of the words inside its blocks (Vocabulary.h): the
// shape of a property's value, the ids of selection items and properties given
// twice. Each miss is named with its line where it is found.
#include <algorithm>
#include <cmath>
#include <map>

#include "foundation/core/FormatString.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/units/UnitMath.h"
#include "foundation/units/UnitSystemTable.h"
#include "xml_import/reader/ConverterText.h"
#include "xml_import/reader/Vocabulary.h"
#include "xml_import/reader/XMLConverter.h"

namespace BrennVorn {

using Brenn::CXMLData;
using xmlimport::Excerpt;
using xmlimport::FindAttribute;
using xmlimport::IsWholeNumber;
namespace vocabulary = xmlvocabulary;

namespace {

// The pieces of text between white space.
std::vector<std::string> Pieces(const std::string& text) {
  std::vector<std::string> pieces;
  std::size_t at = 0;
  while ((at = text.find_first_not_of(" \t\r\n", at)) != std::string::npos) {
    const std::size_t end = std::min(text.find_first_of(" \t\r\n", at), text.size());
    pieces.push_back(text.substr(at, end - at));
    at = end;
  }
  return pieces;
}

}  // namespace

// ---------------------------------------------------------------------------
// Values

bool XMLConverter::ReadItemIds(const std::string& item, const std::string& text, int line,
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

}  // namespace BrennVorn
