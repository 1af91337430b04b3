#include "xml_import/reader/Vocabulary.h"

#include <cctype>
#include <iterator>

namespace BrennVorn {
namespace xmlvocabulary {

namespace {

using C = Context;
using Q = Quantity;

const Word kWords[] = {
    // The units of the document's numbers. A missing shift is the system's
    // own (its relative scale); the conversion factors follow from the system
    // and are read for their form only.
    {C::kUnits, "System", Q::kName, false, false},
    {C::kUnits, "LengthConversionFactor", Q::kNumber, false, true},
    {C::kUnits, "ForceConversionFactor", Q::kNumber, false, true},
    {C::kUnits, "TemperatureConversionFactor", Q::kNumber, false, true},
    {C::kUnits, "AbsoluteTemperatureShift", Q::kShift, false, true},
    // The value types of a property; a type text outside them (the type of a
    // modeling object that a property names) holds one value.
    {C::kPropertyType, "Constant", Q::kConstant, false, true},
    {C::kPropertyType, "arrayFloat", Q::kArray, false, true},
    {C::kPropertyType, "arraySSMO", Q::kArray, false, true},
    {C::kPropertyType, "arrayInt", Q::kConstant, false, true},
    {C::kPropertyType, "XYTable", Q::kTable, false, true},
    {C::kPropertyType, "XXYTable", Q::kTable, false, true},
    {C::kPropertyType, "XXXYTable", Q::kConstant, false, true},
    // The elements a property holds its value in: several "Value" elements
    // only in an array, rows only in a table, each date part once.
    {C::kPropertyChild, "Value", Q::kNumber, false, true},
    {C::kPropertyChild, "_", Q::kRow, true, true},
    {C::kPropertyChild, "Year", Q::kIds, false, true},
    {C::kPropertyChild, "Month", Q::kIds, false, true},
    {C::kPropertyChild, "Day", Q::kIds, false, true},
    {C::kPropertyChild, "Hour", Q::kIds, false, true},
    {C::kPropertyChild, "Minute", Q::kIds, false, true},
    {C::kPropertyChild, "Second", Q::kIds, false, true},
    {C::kPropertyChild, "MilliSecond", Q::kIds, false, true},
    // The items of a selection, each repeated as often as it selects.
    {C::kSelectionItem, "el", Q::kIds, true, true},
    {C::kSelectionItem, "no", Q::kIds, true, true},
    {C::kSelectionItem, "fa", Q::kIdPair, true, true},
    {C::kSelectionItem, "ed", Q::kIdPair, true, true},
    {C::kSelectionItem, "_", Q::kIds, true, true},
    // The unit systems, in the order of the solve units.
    {C::kUnitSystem, "Meters", Q::kName, false, false},
    {C::kUnitSystem, "Foot Pound", Q::kName, false, false},
    {C::kUnitSystem, "Meters Kilograms", Q::kName, false, false},
    {C::kUnitSystem, "Foot Poundal", Q::kName, false, false},
    {C::kUnitSystem, "Millimeters", Q::kName, false, false},
    {C::kUnitSystem, "Centimeters", Q::kName, false, false},
    {C::kUnitSystem, "Inches", Q::kName, false, false},
    {C::kUnitSystem, "Millimeters Kilograms", Q::kName, false, false},
    {C::kUnitSystem, "Millimeters Newtons", Q::kName, false, false},
};

bool SameIgnoringCase(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return i == a.size() && b[i] == '\0';
}

}  // namespace

const Word* Find(Context context, const std::string& name) {
  for (const Word& word : kWords)
    if (word.context == context && name == word.name) return &word;
  return nullptr;
}

const Word* FindOtherCase(Context context, const std::string& name) {
  if (Find(context, name)) return nullptr;
  for (const Word& word : kWords)
    if (word.context == context && SameIgnoringCase(name, word.name)) return &word;
  return nullptr;
}

std::string Listed(Context context) {
  std::string text;
  for (const Word& word : kWords)
    if (word.context == context)
      text += std::string(text.empty() ? "" : ", ") + "\"" + word.name + "\"";
  return text;
}

int UnitSystemIndex(const std::string& name) {
  int index = 0;
  for (const Word& word : kWords) {
    if (word.context != C::kUnitSystem) continue;
    if (name == word.name) return index;
    ++index;
  }
  return -1;
}

bool IsEnglishSystem(int index) { return index == 1 || index == 3 || index == 6; }

double SystemShift(int index) { return IsEnglishSystem(index) ? -459.67 : -273.15; }

}  // namespace xmlvocabulary
}  // namespace BrennVorn
