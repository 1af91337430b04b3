/*
 * Decides whether material and parameter dialogs may be applied. Each handler reads its dialog
 * through a property accessor, shows a message for what it refuses and returns 1, or returns 0 to
 * accept. The two mixture handlers first reduce each chosen material to a MaterialKind and then
 * compare those summaries, so their rules don't touch the host's material objects.
 * ApplyAdvancedParameters is the only handler that also writes: once the value is within bounds,
 * it puts it into the parameter card.
 */
#include "dialogs/checks/MaterialChecks.h"

#include <string>
#include <vector>

#include "foundation/core/TextUtils.h"
#include "foundation/services/HostServices.h"
#include "foundation/services/MessageList.h"

namespace BrennVorn {
namespace {

using Trel::Caeapi::CPtr;
using Trel::Caeapi::IMaterial;

// Three optical properties whose sum must not exceed 1.
struct OpticalTriple {
  // These three are property names in the dialog, and message is the text shown when their sum is
  // too large.
  const char* first;
  const char* second;
  const char* third;
  const char* message;
};

const OpticalTriple kInfrared = {"Infrared Emissivity", "Infrared Specular Reflectivity",
                                 "Infrared Transparency",
                                 "Sum of infrared properties greater than 1."};
const OpticalTriple kSolar = {"Solar Absorptivity", "Solar Specular Reflectivity",
                              "Solar Transparency", "Sum of solar properties greater than 1."};
const OpticalTriple kNonGray = {"Non Gray Emissivity", "Non Gray Specular Reflectivity",
                                "Non Gray Transparency",
                                "Sum of non-gray properties greater than 1."};

// True when the triple passes: one of its properties is given as a table or
// field, or the sum (an unset value counting 0) is at most 1. Otherwise shows
// the triple's message.
bool CheckTriple(const PropertyAccess& dialog, const OpticalTriple& triple) {
  // A table or field has no single number to add, so one such property is enough to skip the sum.
  if (dialog.GetBTable(triple.first) || dialog.GetBTable(triple.second) ||
      dialog.GetBTable(triple.third)) {
    return true;
  }
  // The limit is inclusive and has no tolerance: 0.6 + 0.3 + 0.2 gives 1.1 and is refused, while a
  // single 0.9 with the others unset passes. Floating-point sums depend on the order of addition,
  // so regrouping the terms can change the outcome right at the limit.
  const double sum = (dialog.GetD(triple.second, 0.0) + dialog.GetD(triple.first, 0.0)) +
                     dialog.GetD(triple.third, 0.0);
  if (sum <= 1.0) return true;
  ShowDialogError(triple.message);
  return false;
}

// A chosen material as the fluid checks see it. A material without the
// property is neither a gas nor has a tabular density.
struct MaterialKind {
  std::string name;
  // Stays false for an empty slot, whose name is then empty and whose other flags are false too.
  bool chosen = false;
  bool gas = false;
  // True when the density is not a table, which includes a material without the property.
  bool constantDensity = false;

  // Also false for an unchosen material, so callers must test chosen before they treat false as an
  // error.
  bool IsIdealGas() const { return gas && constantDensity; }
};

// Fills in as much as the material offers. With no material the defaults are returned; a material
// without a property table is chosen and named but counts neither as a gas nor as having constant
// density.
MaterialKind ReadMaterial(const PropertyAccess& dialog, const char* property) {
  MaterialKind kind;
  const CPtr<IMaterial> material = dialog.GetMaterial(property);
  if (material == nullptr) return kind;
  kind.chosen = true;
  // A std::string must not be built from a null pointer, so a missing name becomes the empty
  // string.
  kind.name = material->Name() != nullptr ? material->Name() : "";
  const CPtr<Trel::Caeapi::IPropertyTable> table = material->PropertyTable();
  if (table == nullptr) return kind;
  const PropertyAccess properties(table.get());
  kind.gas = properties.PropExists("GasConstant") && properties.GetB("GasConstant");
  kind.constantDensity =
      !(properties.PropExists("MassDensity") && properties.GetBTable("MassDensity"));
  return kind;
}

// Fills "%s must ... %d" (or %g) with the translated property name and the bound
// and shows it.
template <class Bound>
int RefuseOutOfBounds(const char* format, const char* property, Bound bound) {
  // The conversion in format must match Bound: %d for an int, %g for a double. The text is
  // complete once filled in, so it goes to ShowDialogFilledMessage, which does not translate it
  // again. The constant 1 lets a handler return this call directly as its refusal.
  const std::string name = HostServices::Get().TranslateText(property);
  ShowDialogFilledMessage("Error", FormatHostMessage(format, name.c_str(), bound));
  return 1;
}

}  // namespace

std::string ParameterCard(const std::string& card, const std::string& value) {
  std::string head = card;
  // Only the last word is replaced, so "A B 5" with "7" gives "A B 7". A card without a blank is
  // kept whole and the value is appended.
  const std::size_t blank = head.rfind(' ');
  if (blank != std::string::npos && blank != 0) head.erase(blank);
  return head + " " + value;
}

int ApplyOpticalProperties(Trel::Caeapi::IMaster* /*master*/, const char* /*instanceName*/,
                           Trel::Caeapi::IPropertyTable* dialog, int /*option*/) {
  const PropertyAccess access(dialog);
  bool passed = true;
  const int type = ReadInt(access, "Type");
  if (type == 0) {
    if (ReadInt(access, "Infrared Specify Method") == 0) {
      // The call stands to the left of && so that it runs even when an earlier triple has failed.
      // Written the other way round, a failed infrared sum would hide the solar message.
      passed = CheckTriple(access, kInfrared) && passed;
    }
    if (access.GetB("Define Solar Properties") && ReadInt(access, "Solar Specify Method") == 0) {
      passed = CheckTriple(access, kSolar) && passed;
    }
  } else if (type == 1) {
    passed = CheckTriple(access, kNonGray) && passed;
  }
  return passed ? 0 : 1;
}

int ApplyAdvancedParameters(Trel::Caeapi::IMaster* /*master*/, const char* /*instanceName*/,
                            Trel::Caeapi::IPropertyTable* dialog, int /*option*/) {
  // Needs the writable accessor because the card is stored back at the end.
  PropertyAccessRW access(dialog);
  const std::string name = access.GetS("Parameter Name");
  const std::string card = access.GetS("Parameter Card");
  if (name.empty()) {
    ShowDialogError("No advanced parameter selected.");
    return 1;
  }
  char value[64];
  switch (ReadInt(access, "Parameter Type")) {
    case 1: {
      const char* const property = "Integer Parameter Value";
      const int v = ReadInt(access, property);
      const int lo = ReadInt(access, "Minimum Integer Value");
      const int hi = ReadInt(access, "Maximum Integer Value");
      // Both bounds are inclusive: with bounds 1 and 10, the values 1 and 10 pass and 11 is
      // refused. A refusal returns before the card is written, so the old card stays.
      if (v < lo) return RefuseOutOfBounds("%s must be greater than or equal to %d", property, lo);
      if (v > hi) return RefuseOutOfBounds("%s must be lower than or equal to %d", property, hi);
      Brenn::FormatText(value, sizeof value, "%d", v);
      break;
    }
    case 2: {
      const char* const property = "Real Parameter Value";
      const double v = ReadDouble(access, property);
      // A real parameter without its own limits is held between -1e10 and 1e10.
      const double lo = access.GetD("Minimum Real Value", -1e10);
      const double hi = access.GetD("Maximum Real Value", 1e10);
      if (v < lo) return RefuseOutOfBounds("%s must be greater than or equal to %g", property, lo);
      if (v > hi) return RefuseOutOfBounds("%s must be lower than or equal to %g", property, hi);
      Brenn::FormatText(value, sizeof value, "%g", v);
      break;
    }
    default:
      // Other parameter types have no value to check here; the card is left as it is.
      return 0;
  }
  access.SetS("Parameter Card", ParameterCard(card, value).c_str());
  return 0;
}

int ApplyNonNewtonianFluid(Trel::Caeapi::IMaster* /*master*/, const char* /*instanceName*/,
                           Trel::Caeapi::IPropertyTable* dialog, int /*option*/) {
  const PropertyAccess access(dialog);
  // The viscosity limits are compared only for type 0.
  if (ReadInt(access, "Type") != 0) return 0;
  if (ReadDouble(access, "Maximum Viscosity") >= ReadDouble(access, "Minimum Viscosity")) return 0;
  ShowDialogError("Maximum viscosity must be greater than minimum.");
  return 1;
}

int ApplyGasLiquidMixture(Trel::Caeapi::IMaster* /*master*/, const char* /*instanceName*/,
                          Trel::Caeapi::IPropertyTable* dialog, int /*option*/) {
  const PropertyAccess access(dialog);
  const MaterialKind gas = ReadMaterial(access, "Gas");
  const MaterialKind liquid = ReadMaterial(access, "Liquid");
  const char* message = nullptr;
  // Materials are told apart by name alone. The tests run from general to specific and only the
  // first that applies is reported. Two empty selections both have an empty name and so end up
  // here as well.
  if (gas.name == liquid.name) {
    message = "Gas and liquid materials should be different.";
  } else if (!gas.gas) {
    message = "Selected gas material is a liquid.";
  } else if (liquid.gas) {
    message = "Selected liquid material is a gas.";
  }
  if (message == nullptr) return 0;
  ShowDialogError(message);
  return 1;
}

int ApplyGasMixture(Trel::Caeapi::IMaster* /*master*/, const char* /*instanceName*/,
                    Trel::Caeapi::IPropertyTable* dialog, int /*option*/) {
  const PropertyAccess access(dialog);
  std::vector<MaterialKind> materials;
  std::vector<bool> mixtureDefined;
  for (int i = 1; i <= 5; ++i) {
    const std::string gas = "Gas " + std::to_string(i);
    materials.push_back(ReadMaterial(access, gas.c_str()));
    // Index 0 stands for "Gas 1", which needs no mixture properties of its own. Gases 2 to 5 need
    // both the diffusion coefficient and the turbulent number.
    mixtureDefined.push_back(i == 1 || (access.GetB((gas + " Diffusion Coefficient").c_str()) &&
                                        access.GetB((gas + " Turbulent Number").c_str())));
  }
  const char* message = nullptr;
  // The three passes share message: once it is set, the loop conditions end this pass and skip the
  // later ones. Duplicates are therefore reported before non-ideal gases, and those before missing
  // mixture properties.
  for (std::size_t i = 0; i < materials.size() && message == nullptr; ++i) {
    for (std::size_t j = i + 1; j < materials.size(); ++j) {
      // Unchosen slots all have the empty name and would match each other without the two chosen
      // tests.
      if (materials[i].chosen && materials[j].chosen && materials[i].name == materials[j].name) {
        message = "Mixture material can only be selected once.";
        break;
      }
    }
  }
  for (std::size_t i = 0; i < materials.size() && message == nullptr; ++i) {
    if (materials[i].chosen && !materials[i].IsIdealGas()) {
      message = "Some selected materials are not ideal gas.";
    }
  }
  for (std::size_t i = 0; i < materials.size() && message == nullptr; ++i) {
    if (materials[i].chosen && !mixtureDefined[i]) {
      message = "Some selected materials do not have mixture properties defined.";
    }
  }
  if (message == nullptr) return 0;
  ShowDialogError(message);
  return 1;
}

}  // namespace BrennVorn
