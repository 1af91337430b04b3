// Density and specific heat of the material(s) behind an element, at the
// reference temperature: the element's own material, a duct's wall or fluid,
// the layers of a layered shell, the components of a mixture, or a shell's
// nonstructural mass material.
#include <vector>

#include "brenn_api/managers/elements/ElementIteratorColl.h"
#include "brenn_api/managers/materials/MaterialManager.h"
#include "brenn_api/managers/physprops/PhysPropManager.h"
#include "brenn_api/managers/ssmo/SsmoIterator.h"
#include "brenn_api/managers/ssmo/SsmoManager.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "check/props/ShellData.h"
#include "check/props/SolidPropertiesCalculator.h"

namespace BrennVorn {
namespace {

// Finds the density or specific heat of an element by first choosing where its materials come
// from, then building a list of materials with fractions, and last summing each material's table
// value times its fraction. The chosen source also decides whether a value kept from an earlier
// call may be reused. Kept values live in the calculator, so the element that opens a run must be
// read with first set. Missing data never stops the calculation: it leaves the result undefined or
// partial and adds a message.
enum class Source {
  kNone,
  kAttribute,
  kNonstructuralMaterial,
  kLayers,
  kHomogeneous,
  kHeterogeneous
};

// The material of a modeling object's reference; -1 when it has none.
int ObjectMaterial(SsmoIterator& object, const char* name) {
  if (!object.PropExists(name)) return -1;
  return object.GetMaterialId(name, -1);
}

}  // namespace

// The property is "density" or is treated as specific heat; the role matters only for ducts.
// Returns 0 with defined false when no material supplies a value. A reused value returns early,
// before any message, so its notes are not repeated for each element.
double SolidPropertiesCalculator::GetMaterialProperties(const ElementIteratorColl& element,
                                                        const std::string& property,
                                                        const std::string& role, bool mixture,
                                                        bool& defined, bool first) {
  const bool density = property == "density";
  const bool fluid = role == "fluid material";
  // Four separate slots keep a duct's wall and fluid, and density and specific heat, from
  // overwriting each other within one element.
  DefinedValue& kept =
      density ? (fluid ? fluidDensity_ : density_) : (fluid ? fluidSpecificHeat_ : specificHeat_);
  const std::string& recipe = element.RecipeName();

  // 1. The source of the materials.
  Source source = Source::kNone;
  const char* attribute = "material";
  int nonstructuralMaterial = -1;
  if (recipe == "Concentrated Mass" || recipe == "Beam" || IsAxisymmetricRecipe(recipe)) {
    source = Source::kAttribute;
  } else if (IsSolidRecipe(recipe)) {
    // The element type is consulted only if the caller wants mixtures; otherwise a solid is read
    // through its own material. Types 1 and 2 select the mixtures, 3 and up have no source, and
    // the rest use the attribute.
    const int type = mixture ? element.GetI("type") : 0;
    source = type == 1   ? Source::kHomogeneous
             : type == 2 ? Source::kHeterogeneous
             : type >= 3 ? Source::kNone
                         : Source::kAttribute;
  } else if (IsThinShellRecipe(recipe)) {
    const int kind = element.GetI("type");
    if (kind == 0) {
      source = Source::kAttribute;
      // Density comes from the shell's own material, but specific heat comes from the
      // nonstructural mass material when the control switch is on and that material is set.
      if (!density) {
        const int id = ElementPhysPropId(element, "Shell Property");
        PhysPropIterator physical = model_.GetPhysPropManager()->Find(id < 1 ? 0 : id);
        if (id >= 1 && !physical.Done() && physical.GetB("nonstructural mass control")) {
          nonstructuralMaterial =
              physical.GetMaterialId("nonstructural mass material", element.Id());
          if (nonstructuralMaterial > 0) source = Source::kNonstructuralMaterial;
        }
      }
    } else if (kind == 2) {
      source = Source::kAttribute;
    } else if (kind == 3) {
      source = Source::kLayers;
    }
  } else if (recipe == "Duct") {
    // A duct asked with any other role keeps the source kNone and so ends up undefined.
    if (fluid) {
      source = Source::kAttribute;
      attribute = "fluid material";
    } else if (role == "wall material") {
      source = Source::kAttribute;
      attribute = "thick wall material";
    }
  }

  // 2. The (material, fraction) list, or the value kept from the first element.
  bool materialMissing = false;
  bool mixtureMissing = false;
  bool physicalMissing = false;
  bool noLayer = false;
  bool layerThicknessUndefined = false;
  bool layerMaterialUndefined = false;
  std::string physicalName;
  std::vector<MaterialShare> shares;
  // Hands back both the value and its flag, so an undefined first result stays undefined for the
  // elements that follow.
  const auto useKept = [&] {
    defined = kept.defined;
    return kept.value;
  };
  switch (source) {
    case Source::kNone:
      break;
    case Source::kAttribute: {
      // Reuse needs the attribute to be set on the element itself. Without it, ElementMaterialId
      // is asked again for every element, since its answer need not match the kept one.
      const bool direct = element.PropExists(attribute) && element.GetB(attribute);
      if (!first && direct) return useKept();
      const int id = ElementMaterialId(element, attribute);
      if (id < 1) {
        materialMissing = true;
      } else {
        shares.push_back({id, 1.0});
      }
      break;
    }
    case Source::kNonstructuralMaterial:
      if (!first) return useKept();
      shares.push_back({nonstructuralMaterial, 1.0});
      break;
    case Source::kLayers: {
      if (!first) return useKept();
      const ShellLayers layers = ReadShellLayers(model_, element);
      physicalMissing = layers.physicalMissing;
      physicalName = layers.physicalName;
      noLayer = !physicalMissing && layers.layers.empty();
      // Only layers with both a thickness and a material enter the total, so the fractions of the
      // usable layers add up to 1.
      double total = 0.0;
      for (const ShellLayer& layer : layers.layers) {
        if (!layer.thicknessAvailable) {
          layerThicknessUndefined = true;
        } else if (layer.materialId == -1) {
          layerMaterialUndefined = true;
        } else {
          shares.push_back({layer.materialId, layer.thickness});
          total += layer.thickness;
        }
      }
      // Thicknesses 1 and 3 become fractions 0.25 and 0.75. A zero total skips the division.
      if (total != 0.0) {
        for (MaterialShare& share : shares) share.fraction /= total;
      }
      break;
    }
    case Source::kHomogeneous:
    case Source::kHeterogeneous: {
      if (!first) return useKept();
      const bool homogeneous = source == Source::kHomogeneous;
      const int mixtureId =
          element.GetI(homogeneous ? "homogeneous mixture" : "heterogeneous mixture");
      SsmoManager& ssmos = *model_.GetSsmoManager();
      SsmoIterator object = ssmos.Find(mixtureId < 1 ? 0 : mixtureId);
      // The first test also covers an id looked up as 0; an index at or past the size means the
      // object was not found.
      if (mixtureId < 1 || object.Index() >= ssmos.Size()) {
        mixtureMissing = true;
      } else if (homogeneous) {
        static const char* const kGases[] = {"Gas 1", "Gas 2", "Gas 3", "Gas 4", "Gas 5"};
        for (const char* gas : kGases) {
          const int id = ObjectMaterial(object, gas);
          if (id > 0) {
            shares.push_back({id, 1.0});
          } else if (gas == kGases[0]) {
            mixtureMissing = true;
          }
        }
        // A mixture needs at least two gases. Gas 1 and Gas 3 alone are valid and get 0.5 each.
        if (shares.size() < 2) mixtureMissing = true;
        if (mixtureMissing) {
          shares.clear();
        } else {
          for (MaterialShare& share : shares)
            share.fraction = 1.0 / static_cast<double>(shares.size());
        }
      } else {
        const int gas = ObjectMaterial(object, "Gas");
        const int liquid = ObjectMaterial(object, "Liquid");
        if (gas > 0 && liquid > 0) {
          // Gas and liquid count half each, and both must be present.
          shares = {{gas, 0.5}, {liquid, 0.5}};
        } else {
          mixtureMissing = true;
        }
      }
      break;
    }
  }

  // 3. The sum over the materials that supply a value.
  double result = 0.0;
  // The flag turns true with the first material that has a value. Fractions are not rescaled for
  // the ones without: with shares 0.25 and 0.75, if only the second supplies 1000 the result is
  // 750.
  defined = false;
  std::vector<std::string> undefinedMaterials;
  for (const MaterialShare& share : shares) {
    std::string name;
    bool supplied = false;
    const double value = EvaluateMaterialTable(property, share.id, name, supplied);
    if (supplied) {
      result += value * share.fraction;
      defined = true;
    } else {
      undefinedMaterials.push_back(name);
    }
  }

  // 4. Notes.
  const std::string& collector = element.CollectorName();
  // These notes explain an empty result, so they are held back once any material gave a value. The
  // notes below also appear beside a partial result.
  if (!defined) {
    if (materialMissing) AddMessage("No material defined for element collector = %s", collector);
    if (mixtureMissing) {
      AddMessage("No mixture or mixture material defined for element collector = %s", collector);
    }
    if (physicalMissing) {
      AddMessage("No physical property defined for element collector = %s", collector);
    }
    if (noLayer) AddMessage("No layer defined for physical property = %s", physicalName);
  }
  if (layerThicknessUndefined) {
    AddMessage("Some layer thickness undefined for physical property = %s", physicalName);
  }
  if (layerMaterialUndefined) {
    AddMessage("Some layer material undefined for physical property = %s", physicalName);
  }
  for (const std::string& name : undefinedMaterials) {
    AddMessage(density ? "Density undefined for material = %s"
                       : "Specific heat undefined for material = %s",
               name);
  }
  // Stored even when undefined, replacing whatever an earlier run left in the slot.
  kept.value = result;
  kept.defined = defined;
  return result;
}

// Each value is written through its own defined flag, so a material may supply density without
// specific heat or the reverse.
SolidPropertiesCalculator::MaterialValues SolidPropertiesCalculator::ReadMaterialValues(
    const ElementIteratorColl& element, const std::string& role, bool mixture, bool first) {
  MaterialValues values;
  values.density.value =
      GetMaterialProperties(element, "density", role, mixture, values.density.defined, first);
  values.specificHeat.value = GetMaterialProperties(element, "specific heat", role, mixture,
                                                    values.specificHeat.defined, first);
  return values;
}

// Reads a plain number or a table over temperature. The name is filled in before any early return,
// because the caller needs it to report a material without a value.
double SolidPropertiesCalculator::EvaluateMaterialTable(const std::string& property, int materialId,
                                                        std::string& materialName, bool& defined) {
  MaterialIterator material = model_.GetMaterialManager()->Get(materialId);
  materialName = material.Name();
  defined = false;
  const std::string& type = material.TypeName();
  if (type != "IsotropicMaterial" && type != "OrthotropicMaterial" && type != "FluidMaterial") {
    return 0.0;
  }
  const bool density = property == "density";
  const char* name = density ? "MassDensity" : "SpecificHeat";
  // A material without the property has no value for it.
  if (!material.PropExists(name)) return 0.0;
  if (!material.IsTable(name)) {
    if (!material.GetB(name)) return 0.0;
    defined = true;
    return material.GetD(name);
  }
  const Table table = material.GetTable(name);
  if (!table.IsValid() || table.NumRows() < 1) return 0.0;
  std::vector<double> t;
  std::vector<double> v;
  for (int row = 0; row < table.NumRows(); ++row) {
    const Table::Row& independent = table.IndependentRow(row);
    const Table::Row& dependent = table.DependentRow(row);
    // An empty row cell counts as 0, which keeps both lists the same length as the table.
    t.push_back(independent.empty() ? 0.0 : independent[0]);
    v.push_back(dependent.empty() ? 0.0 : dependent[0]);
  }
  const double x = referenceTemperature_;
  const std::size_t last = t.size() - 1;
  // With no reference temperature, or just one row, there is nothing to interpolate and the first
  // row's value is used.
  if (!referenceGiven_ || t.size() == 1) {
    defined = true;
    return v[0];
  }
  const char* outOfTable = density
                               ? "Temperature value out of density table for material = %s"
                               : "Temperature value out of specific heat table for material = %s";
  // Outside the table the nearest end value is used and a note is added; nothing is extrapolated.
  // The check relies on temperatures rising from first to last row.
  if (x < t[0] || x > t[last]) {
    AddMessage(outOfTable, materialName);
    defined = true;
    return x < t[0] ? v[0] : v[last];
  }
  for (std::size_t i = 0; i < last; ++i) {
    // The first matching pair wins, so at a repeated temperature the value before the step is
    // returned.
    if (t[i] <= x && x <= t[i + 1]) {
      defined = true;
      // Equal temperatures bracket only their own value.
      if (t[i + 1] == t[i]) return v[i];
      // Rows (0, 10) and (100, 20) at x = 25 give 10 + 0.25 × 10 = 12.5.
      return v[i] + (x - t[i]) / (t[i + 1] - t[i]) * (v[i + 1] - v[i]);
    }
  }
  // For ordinary numbers a pair has been found by now; a NaN matches none and leaves defined
  // false.
  return 0.0;
}

}  // namespace BrennVorn
