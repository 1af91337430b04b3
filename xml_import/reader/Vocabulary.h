// What the solution-file reader knows of the words inside its blocks: the
// children of the "Units" block, the value types of a "Property" with the
// elements each holds, the items of a selection, and the unit systems. Each
// word states the quantity it carries, whether it may repeat and whether it may
// be missing; the reader looks every such word up here, and a miss (a word it
// does not know, a spelling that differs only in case, a word given twice where
// it holds one value) is named where it happens.
#pragma once

#include <cstddef>
#include <string>

namespace BrennVorn {
namespace xmlvocabulary {

// The blocks whose words the table holds.
enum class Context { kUnits, kPropertyType, kPropertyChild, kSelectionItem, kUnitSystem };

// What a word's value is.
enum class Quantity {
  kName,      // a text
  kNumber,    // one finite number
  kShift,     // a temperature shift: one finite number
  kIds,       // whole numbers, one or more
  kIdPair,    // two whole numbers
  kRow,       // numbers of one table row
  kConstant,  // property types: one value
  kArray,     // property types: several "Value" elements
  kTable,     // property types: "_" rows
};

struct Word {
  Context context;
  const char* name;
  Quantity quantity;
  // May be given more than once in one element.
  bool repeats;
  // May be left out (a default holds).
  bool optional;
};

// The word of the context with exactly this spelling, or null.
const Word* Find(Context context, const std::string& name);
// The word of the context whose spelling differs from name only in the case of
// its letters, or null (also when name is spelt exactly).
const Word* FindOtherCase(Context context, const std::string& name);
// The words of the context, quoted and separated by ", ".
std::string Listed(Context context);

// The index of a unit system's name (the order the solution's solve units
// count them in), or -1.
int UnitSystemIndex(const std::string& name);
// Whether the unit system of the index measures temperature in Fahrenheit.
bool IsEnglishSystem(int index);
// The shift from Kelvin (or Rankine) to the relative scale of the system.
double SystemShift(int index);

}  // namespace xmlvocabulary
}  // namespace BrennVorn
