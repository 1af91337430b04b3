// Whether the host's work parts belong together. The work FEM and the work SIM
// are bound independently; a SIM's loads and constraints name elements of the
// FEM it was made on, so a model whose work SIM was made on another FEM would
// put them on whatever elements of the work FEM bear those labels.
#pragma once

#include <string>

#include "Trel/Caeapi/Master.h"

namespace BrennVorn {

// The message that names both parts when the work SIM was made on a FEM that
// is not the work FEM (or when there is no work FEM); empty when they belong
// together, when there is no work SIM, or when the host does not tell which
// FEM the SIM was made on.
std::string WorkPartsMismatch(Trel::Caeapi::IMaster& master);

}  // namespace BrennVorn
