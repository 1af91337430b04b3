/*
 * Builds XML children for a parent element out of the modeling object an iterator stands on. Plain
 * typed properties are handed to the shared ScxProperty helpers. Descriptions, object references
 * and coordinate axes are assembled here: each checks the key through HasProperty, fills a local
 * element and attaches it to the parent as its last step. An exception from a getter on the way
 * therefore leaves the parent without a half-filled child.
 */
#include "solver_input/ssmo/ScxSsmoWriter.h"

#include <exception>
#include <utility>
#include <vector>

#include "brenn_api/managers/csys/CsysManager.h"
#include "brenn_api/managers/ssmo/SsmoManager.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/core/StringTable.h"
#include "foundation/services/HostServices.h"
#include "solver_input/core/ScxPropertyWriter.h"
#include "solver_input/core/UnheldValues.h"

namespace BrennVorn {

namespace {

// String-table id of the key of an item's description.
constexpr int kDescriptionKeyText = 1777;

}  // namespace

void ScxWriter<SsmoIterator>::WriteProperty(Brenn::XmlElement& parent, const std::string& key,
                                            const std::string& name, const SsmoIterator& it,
                                            int typeCode, int unitCode) const {
  // The existence test is passed as a finished bool, while the value is read inside the callback.
  // The callback captures its arguments by reference, so it must run before this call returns.
  ScxProperty::WritePropertyIf(it.PropExists(key.c_str()), parent, key, name, "",
                               [&](Brenn::XmlElement& property) {
                                 WritePropertyValue(property, key, it, typeCode, unitCode);
                               });
}

void ScxWriter<SsmoIterator>::WritePropertyValue(Brenn::XmlElement& property,
                                                 const std::string& key, const SsmoIterator& it,
                                                 int typeCode, int unitCode) const {
  ScxProperty::WriteTypedPropertyValue(
      property, key.c_str(),
      ScxProperty::IteratorPropertySource<const SsmoIterator>(it, ObjectText(it)), typeCode,
      unitCode);
}

void ScxWriter<SsmoIterator>::WriteDescription(Brenn::XmlElement& parent, const std::string& key,
                                               const SsmoIterator& it) const {
  if (!HasProperty(key, it)) return;
  std::vector<std::string> lines = it.GetMS(key.c_str());
  // Entries are escaped one by one on the local copy, before any line feeds are added between
  // them.
  for (std::string& line : lines) line = Brenn::XmlEscape(line);
  Brenn::XmlValueElement description(stSF::Get(scx_name::kDescription));
  // The entry {"a"} gives a with no line feed, while {"a", "b"} gives each entry its own line
  // feed. An empty list takes neither branch, and the empty element is still added below.
  if (lines.size() == 1) {
    description.AddString(lines.front());
  } else if (lines.size() > 1) {
    description.AddLines(lines);
  }
  parent.AddValue(description);
}

bool ScxWriter<SsmoIterator>::HasProperty(const std::string& key, const SsmoIterator& it) const {
  // A miss is logged as a side effect, so asking twice for the same key writes the warning twice.
  if (it.PropExists(key.c_str())) return true;
  ScxProperty::LogMissingProperty("", key);
  return false;
}

void ScxWriter<SsmoIterator>::WriteModelingObjectReference(Brenn::XmlElement& parent,
                                                           const std::string& key,
                                                           const SsmoIterator& it) const {
  if (!HasProperty(key, it)) return;
  const int id = it.GetI(key.c_str());
  Brenn::XmlElement property = ScxProperty::NewPropertyElement(key);
  // An id of 0 or below names no object: it is written without a type and without a warning.
  if (id > 0) {
    SsmoManager& manager = *it.GetManager();
    const SsmoIterator target = manager.Find(id);
    // A failed Find shows as an index at or past the end: with 5 objects, 0 to 4 are hits and 5 is
    // a miss.
    if (target.Index() < manager.Size()) {
      property.AddAttribute(
          Brenn::FormatXmlAttribute(stSF::Get(scx_name::kType), target.TypeName()));
    } else {
      // A reference to an object the model does not hold: the id is written as it
      // stands, without a type, and the user is told.
      ::HostServices::Get().LogLine("Vorn Thermal/Flow exporter: Warning, property " + key +
                                    " names no modeling object " + std::to_string(id) + "\n");
    }
  }
  property.AddValue(ScxProperty::IntValue(id));
  parent.AddChild(std::move(property));
}

void ScxWriter<SsmoIterator>::WriteCsysAxes(Brenn::XmlElement& parent, const std::string& key,
                                            const std::string& name, const SsmoIterator& it) const {
  if (!HasProperty(key, it)) return;
  std::vector<double> axes;
  // Covers both a key of another type and an unknown coordinate system; a missing key has already
  // been logged above.
  try {
    const Csys& csys = model_->GetCsysManager()->Get(it.GetCS(key.c_str()));
    axes = csys.XAxis();
    // The y axis is appended behind the x axis. Both YAxis calls must refer to the same vector for
    // the range to be valid, so an accessor returning by value would break this line.
    axes.insert(axes.end(), csys.YAxis().begin(), csys.YAxis().end());
  } catch (const std::exception&) {
    return;
  }
  // Stands outside the try block, so a failure while the numbers are turned into text is not
  // swallowed.
  AppendProperty(parent, name, ScxProperty::NumbersValue(axes, {ObjectText(it), name}));
}

double ScxWriter<SsmoIterator>::GetDoubleOrZero(const std::string& key,
                                                const SsmoIterator& it) const {
  return ScxUnheld::DoubleOrZero(it, key.c_str(), ObjectText(it));
}

std::string ScxWriter<SsmoIterator>::ObjectText(const SsmoIterator& it) {
  return it.TypeName() + " " + it.Name();
}

Brenn::XmlElement ScxWriter<SsmoIterator>::NewItem(const std::string& itemName,
                                                   const SsmoIterator& it) const {
  Brenn::XmlElement item = ScxProperty::ItemElement(itemName, it.Id(), it.Name());
  // An object without a description costs a warning, and the item is returned all the same.
  WriteDescription(item, stSF::Get(kDescriptionKeyText), it);
  return item;
}

void ScxWriter<SsmoIterator>::AppendProperty(Brenn::XmlElement& parent, const std::string& name,
                                             const Brenn::XmlValueElement& value) {
  Brenn::XmlElement property = ScxProperty::NewPropertyElement(name);
  property.AddValue(value);
  parent.AddChild(std::move(property));
}

}  // namespace BrennVorn
