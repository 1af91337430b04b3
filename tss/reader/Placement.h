// Placement keywords shared by the primitive and the assembly records.
#pragma once

#include <string_view>

#include "tss/reader/TssPrimitive.h"

namespace Brenn {

// "tx=v", "ty=v", "tz=v": the slot of the axis letter becomes a translation by
// v; v is 0 when the text has no '='.
void ReadTranslation(std::string_view text, PlacementSlots& slots);

// "rotN=A,angle" with A one of x, y, z: fills the axis and the angle (0 when
// there is no comma) and returns true; otherwise writes the coordinate-system
// warning and returns false.
bool ReadRotationAxis(std::string_view text, PlacementStep& step);

// The units a "units" keyword names: the words of kTssUnitsWords, compared
// exactly with the first token after the '=' (the text arrives lower-cased).
// False, with word set to the text found, when there is no '=' or the word
// is not one of them.
bool ReadUnitsWord(std::string_view text, int32_t& code, std::string& word);
// The error that refuses a record (kind "primitive" or "assembly") whose
// units word is word (empty when the keyword gives none); refused says what
// is not imported.
std::string UnitsRefusal(const char* kind, const std::string& name, const std::string& word,
                         const char* refused);

// Multiplies every translation by the record's own units factor when it gave
// units, otherwise by the factor of the enclosing units code.
void ScaleTranslations(PlacementSlots& steps, bool unitsGiven, double unitsFactor,
                       int32_t enclosingUnitsCode);

}  // namespace Brenn
