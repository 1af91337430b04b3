// The unit codes of the universal-file units dataset: one table of the codes the
// format defines, each with its name as the format writes it.
#pragma once

namespace Brenn {

// The unit code that the solver's own units datasets stand for: they give factors
// and no code.
constexpr int kUnvFactorsOnlyUnitCode = 0;

// The name of a unit code ("MG: Meter (kilogram f)"); null for a code the format
// does not define.
const char* UnvUnitCodeName(int code);

}  // namespace Brenn
