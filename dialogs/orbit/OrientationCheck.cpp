/*
 * Puts a dialog's aim and align settings through two independent tests, a geometric one on the
 * vectors and a lookup on the option numbers. It returns at the first failure, so a call shows at
 * most one message.
 */
#include "dialogs/orbit/OrientationCheck.h"

#include <cmath>

#include "dialogs/core/DialogHandler.h"

namespace BrennVorn {

bool CheckAimAndAlign(const PropertyAccess& dialog, const std::string& prefix,
                      const std::vector<std::pair<int, int>>& parallelOptions) {
  const std::vector<double> aim = dialog.GetV((prefix + " Aim Vector").c_str());
  const std::vector<double> align = dialog.GetV((prefix + " Align Vector").c_str());
  double dot = 0.0;
  // A missing or short vector just contributes fewer terms; an empty one leaves the sum at 0 and
  // passes this test.
  for (std::size_t i = 0; i < 3 && i < aim.size() && i < align.size(); ++i)
    dot += aim[i] * align[i];
  // The cosine of 0.1 degree.
  if (std::fabs(dot) > std::fabs(std::cos(0.0017453292519943296))) {
    ShowDialogError("Aim and align vectors are parallel.");
    return false;
  }
  const int aimAt = ReadInt(dialog, (prefix + " Aim at").c_str());
  const int alignWith = ReadInt(dialog, (prefix + " Align with").c_str());
  // Pairs match in the order aim, align, so callers list {5, 6} and {6, 5} separately.
  bool parallel = aimAt == alignWith;
  for (const auto& pair : parallelOptions)
    parallel = parallel || (aimAt == pair.first && alignWith == pair.second);
  if (parallel) {
    ShowDialogError("Aim and align vector options are parallel.");
    return false;
  }
  return true;
}

}  // namespace BrennVorn
