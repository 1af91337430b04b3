// Apply checks of the optical property, advanced parameter and fluid material
// dialogs. Each shows its message(s) and returns 1 to refuse, or returns 0.
#pragma once

#include "dialogs/core/DialogHandler.h"

namespace BrennVorn {

// The sums of the infrared, solar and non-gray triples must not exceed 1; every
// failing triple shows its message.
int ApplyOpticalProperties(Trel::Caeapi::IMaster* master, const char* instanceName,
                           Trel::Caeapi::IPropertyTable* dialog, int option);
// The parameter value within its bounds; then written into "Parameter Card".
int ApplyAdvancedParameters(Trel::Caeapi::IMaster* master, const char* instanceName,
                            Trel::Caeapi::IPropertyTable* dialog, int option);
int ApplyNonNewtonianFluid(Trel::Caeapi::IMaster* master, const char* instanceName,
                           Trel::Caeapi::IPropertyTable* dialog, int option);
int ApplyGasLiquidMixture(Trel::Caeapi::IMaster* master, const char* instanceName,
                          Trel::Caeapi::IPropertyTable* dialog, int option);
int ApplyGasMixture(Trel::Caeapi::IMaster* master, const char* instanceName,
                    Trel::Caeapi::IPropertyTable* dialog, int option);

// The card c with its old value (after its last blank, when that blank is not
// its first character) replaced by value: "MAXITER 100" and "250" give
// "MAXITER 250".
std::string ParameterCard(const std::string& card, const std::string& value);

}  // namespace BrennVorn
