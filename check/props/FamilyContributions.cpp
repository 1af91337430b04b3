// The contributions of concentrated masses, beams, ducts, thin shells and
// axisymmetric elements.
#include <cmath>

#include "brenn_api/managers/elements/ElementIteratorColl.h"
#include "brenn_api/managers/physprops/PhysPropManager.h"
#include "brenn_api/managers/ssmo/SsmoIterator.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "check/props/ShellData.h"
#include "check/props/SolidPropertiesCalculator.h"
#include "foundation/core/UnsetValue.h"
#include "foundation/geometry/Vector.h"

namespace BrennVorn {
namespace {

// Turns one element at a time into a Contribution of area, volume, masses, heat capacitances and
// centroid, and hands it to Accumulate. The Add methods share a pattern: load the corner points,
// measure the geometry, read section or material values, combine them. A call with first set true
// reads the shared values and keeps them in members; later calls with first false may reuse them,
// so a run of elements must start with first and share its properties. Quantities carry a defined
// flag, because an absent value must not pass for a real zero.
constexpr double kPi = 3.141592653589793;
constexpr double kFourPi = 12.566370614359172;
using Brenn::kUnsetDouble;

// The area-weighted mean of two centroids; their plain mean when both areas are
// 0 (a degenerate element has no weight to give).
CPoint WeightedCentroid(double a1, const CPoint& c1, double a2, const CPoint& c2) {
  // Areas 1 and 3 give the centroids weights 0.25 and 0.75, so the result lies nearer the larger
  // triangle.
  const double total = a1 + a2;
  if (total == 0.0) return 0.5 * (c1 + c2);
  return (1.0 / total) * (a1 * c1 + a2 * c2);
}

// A thin shell or axisymmetric element has a fourth corner when its fourth node
// is set (3- and 4-node recipes) or its seventh and eighth are (6- and 8-node).
bool HasFourthCorner(const std::string& recipe, const std::vector<int>& ids) {
  // Only the leading characters are compared, so any suffix on the recipe name is ignored. A node
  // id of 0 means unset. The other branch reads ids[7], so the list needs eight entries, which is
  // why the callers ask ReadNodeIds for 8.
  if (recipe.compare(0, 4, "Tri3") == 0 || recipe.compare(0, 5, "Quad4") == 0) return ids[3] != 0;
  return ids[6] != 0 && ids[7] != 0;
}

}  // namespace

// Picks the attribute and property by recipe, then looks up the physical property behind it. The
// unit of the result differs: a concentrated mass gives its whole mass, a beam a mass per length
// and a thin shell a mass per area, so AddBeam and AddShell multiply it by their length or area.
// Each early return leaves defined false and adds no message here.
double SolidPropertiesCalculator::GetNonstructuralMass(const ElementIteratorColl& element,
                                                       bool& defined) {
  defined = false;
  const std::string& recipe = element.RecipeName();
  const char* attribute = nullptr;
  const char* property = "nonstructural mass";
  bool shell = false;
  if (recipe == "Concentrated Mass") {
    attribute = "Mass Property ppt";
    property = "mass";
  } else if (recipe == "Beam") {
    attribute = "Beam Property";
  } else if (IsThinShellRecipe(recipe) && element.GetI("type") == 0) {
    // Only shells of type 0 have this mass; the other types fall through to the undefined zero.
    attribute = "Shell Property";
    shell = true;
  } else {
    return 0.0;
  }
  const int id = ElementPhysPropId(element, attribute);
  if (id < 1) return 0.0;
  PhysPropIterator physical = model_.GetPhysPropManager()->Find(id);
  if (physical.Done()) return 0.0;
  // A shell's value counts only while its control switch is on, even if a number is stored.
  if (shell && !physical.GetB("nonstructural mass control")) return 0.0;
  if (!physical.GetB(property)) return 0.0;
  defined = true;
  return physical.GetD(property, kUnsetDouble);
}

// Returns the diameter, not the radius; AddConcentratedMass halves it. Unlike
// GetNonstructuralMass, it notes a missing physical property or diameter.
double SolidPropertiesCalculator::GetConcentratedMassDiameter(const ElementIteratorColl& element,
                                                              bool& defined) {
  defined = false;
  const int id = ElementPhysPropId(element, "Mass Property ppt");
  // An id below 1 is looked up as 0, and the id test on the next line then discards that result
  // whatever the lookup found.
  PhysPropIterator physical = model_.GetPhysPropManager()->Find(id < 1 ? 0 : id);
  if (id < 1 || physical.Done()) {
    AddMessage("No physical property defined for element collector = %s", element.CollectorName());
    return 0.0;
  }
  if (!physical.GetB("diameter")) {
    AddMessage("No diametrer specified for physical property = %s", physical.Name());
    return 0.0;
  }
  defined = true;
  return physical.GetD("diameter", kUnsetDouble);
}

// Treats the mass as a sphere around its single node. Radius and mass are read only when first is
// set and stay in the members for the following elements; the material is requested for each
// element.
void SolidPropertiesCalculator::AddConcentratedMass(const ElementIteratorColl& element,
                                                    bool first) {
  if (first) {
    bool defined = false;
    massRadius_.value = GetConcentratedMassDiameter(element, defined) / 2;
    massRadius_.defined = defined;
    nonstructuralMass_.value = GetNonstructuralMass(element, nonstructuralMass_.defined);
  }
  const MaterialValues material = ReadMaterialValues(element, "", false, first);
  const DefinedValue& density = material.density;
  const DefinedValue& specificHeat = material.specificHeat;
  Contribution c;
  if (massRadius_.defined) {
    const double r = massRadius_.value;
    c.area = kFourPi * r * r;
    // A sphere's volume is radius times surface over 3. A diameter of 1 gives r = 0.5, area 3.1416
    // and volume 0.5236. Without a diameter, area and volume are left untouched.
    c.volume = r * c.area / 3;
  }
  // The nonstructural mass goes in unscaled, since it is already the mass of the whole element.
  // The radius's defined flag stands for that of the volume.
  FillMasses(c, massRadius_, density, nonstructuralMass_, specificHeat);
  ReadNodeIds(element, 8);
  LoadCorners(1);
  c.centroid = Corner(0);
  // The flag tells Accumulate whether the element has mass of either kind.
  Accumulate(c, c.structuralMass != 0.0 || c.nonstructuralMass != 0.0);
}

// Length is the straight distance between the first two nodes; section area and perimeter are
// multiplied by it. A length of 2 with area 0.01 and perimeter 0.4 gives volume 0.02 and surface
// 0.8.
void SolidPropertiesCalculator::AddBeam(const ElementIteratorColl& element, bool first) {
  ReadNodeIds(element, 8);
  LoadCorners(2);
  const double length = CVector(Corner(0), Corner(1)).Length();
  DefinedValue area;
  DefinedValue perimeter;
  area.value = GetSectionArea(element, area.defined, true, first);
  perimeter.value = GetSectionPerimeter(element, perimeter.defined, first);
  if (first) nonstructuralMass_.value = GetNonstructuralMass(element, nonstructuralMass_.defined);
  const MaterialValues material = ReadMaterialValues(element, "", false, first);
  const DefinedValue& density = material.density;
  const DefinedValue& specificHeat = material.specificHeat;
  Contribution c;
  if (perimeter.defined) c.area = length * perimeter.value;
  if (area.defined) c.volume = length * area.value;
  // The stored value is per unit length, so it is scaled here into a local and the member stays
  // unscaled for the next beam.
  const DefinedValue nonstructural{length * nonstructuralMass_.value, nonstructuralMass_.defined};
  FillMasses(c, area, density, nonstructural, specificHeat);
  c.centroid = 0.5 * (Corner(0) + Corner(1));
  Accumulate(c, c.structuralMass != 0.0 || c.nonstructuralMass != 0.0);
}

// The wall supplies the structural mass and the fluid inside it the nonstructural mass. Area and
// volume describe the wall alone. The sums are written out here instead of going through
// FillMasses, because wall and fluid each have their own density and specific heat.
void SolidPropertiesCalculator::AddDuct(const ElementIteratorColl& element, bool first) {
  ReadNodeIds(element, 8);
  LoadCorners(2);
  const double length = CVector(Corner(0), Corner(1)).Length();
  // Only type 1 has a wall. For other types wall area, perimeter and wall material stay undefined,
  // leaving just the fluid's share.
  const bool walled = element.PropExists("type") && element.GetI("type") == 1;
  DefinedValue wallArea;
  DefinedValue perimeter;
  if (walled) {
    wallArea.value = GetSectionArea(element, wallArea.defined, true, first);
    perimeter.value = GetSectionPerimeter(element, perimeter.defined, first);
  }
  DefinedValue fluidArea;
  fluidArea.value = GetSectionArea(element, fluidArea.defined, false, first);
  const MaterialValues wall =
      walled ? ReadMaterialValues(element, "wall material", false, first) : MaterialValues();
  const MaterialValues fluid = ReadMaterialValues(element, "fluid material", false, first);
  const DefinedValue& wallDensity = wall.density;
  const DefinedValue& wallHeat = wall.specificHeat;
  const DefinedValue& fluidDensity = fluid.density;
  const DefinedValue& fluidHeat = fluid.specificHeat;
  Contribution c;
  if (perimeter.defined) c.area = length * perimeter.value;
  if (wallArea.defined) c.volume = length * wallArea.value;
  if (wallArea.defined && wallDensity.defined) c.structuralMass = wallDensity.value * c.volume;
  if (fluidArea.defined && fluidDensity.defined) {
    // The fluid volume enters the mass but not c.volume. Length 2, fluid area 0.01 and density
    // 1000 give a mass of 20.
    c.nonstructuralMass = length * fluidArea.value * fluidDensity.value;
  }
  c.totalMass = c.structuralMass + c.nonstructuralMass;
  if (wallHeat.defined) c.structuralCapacitance = c.structuralMass * wallHeat.value;
  if (fluidHeat.defined) c.nonstructuralCapacitance = fluidHeat.value * c.nonstructuralMass;
  // One known specific heat is enough for a total; the unknown side then adds nothing to it.
  if (wallHeat.defined || fluidHeat.defined) {
    c.totalCapacitance = c.structuralCapacitance + c.nonstructuralCapacitance;
  }
  c.centroid = 0.5 * (Corner(0) + Corner(1));
  Accumulate(c, c.structuralMass != 0.0 || c.nonstructuralMass != 0.0);
}

// Geometry is computed in every case, but thickness, materials and element type are read only when
// the thermal flag is set. Otherwise the thickness is a defined 0, so volume is 0 and the
// materials remain undefined.
void SolidPropertiesCalculator::AddShell(const ElementIteratorColl& element, bool first) {
  ReadNodeIds(element, 8);
  const int corners = HasFourthCorner(element.RecipeName(), nodeIds_) ? 4 : 3;
  LoadCorners(corners);
  const bool thermal = flags_.thermal;
  const int kind = thermal ? element.GetI("type") : -1;
  DefinedValue thickness{0.0, true};
  if (thermal) {
    thickness.value =
        GetShellThickness(element, nodeIds_.data(), corners, thickness.defined, first);
  }
  if (first) {
    // The reset keeps a mass from an earlier run out of this one when the new shells have none.
    nonstructuralMass_ = DefinedValue();
    if (thermal && kind == 0) {
      nonstructuralMass_.value = GetNonstructuralMass(element, nonstructuralMass_.defined);
    }
  }
  const MaterialValues material =
      thermal ? ReadMaterialValues(element, "", false, first) : MaterialValues();
  const DefinedValue& density = material.density;
  const DefinedValue& specificHeat = material.specificHeat;
  const bool layered = thermal && kind == 3;
  // Returns the centroid and writes the area through its last argument. The calls for a
  // quadrilateral must therefore all finish before the a[] values are used.
  const auto triangle = [&](int a, int b, int d, double& area) {
    const CPoint& pa = corners_[static_cast<std::size_t>(a)];
    const CPoint& pb = corners_[static_cast<std::size_t>(b)];
    const CPoint& pd = corners_[static_cast<std::size_t>(d)];
    area = TriangleArea(pa, pb, pd);
    CPoint centroid = TriangleCentroid(pa, pb, pd);
    if (layered) ShiftLayeredCentroid(element, pa, pb, pd, centroid);
    return centroid;
  };
  Contribution c;
  if (corners == 3) {
    c.centroid = triangle(0, 1, 2, c.area);
  } else {
    // The mean of the two splits along the diagonals 1-3 and 2-4.
    double a[4] = {0, 0, 0, 0};
    const CPoint c1 = triangle(0, 1, 2, a[0]);
    const CPoint c2 = triangle(0, 2, 3, a[1]);
    const CPoint c3 = triangle(0, 1, 3, a[2]);
    const CPoint c4 = triangle(1, 2, 3, a[3]);
    // The four triangles cover the element twice, hence the halving: a unit square gives 4 × 0.5 /
    // 2 = 1. On a warped element the two splits can differ, and this takes their mean.
    c.area = (a[0] + a[1] + a[2] + a[3]) / 2;
    c.centroid =
        0.5 * (WeightedCentroid(a[0], c1, a[1], c2) + WeightedCentroid(a[2], c3, a[3], c4));
  }
  if (thickness.defined) c.volume = c.area * thickness.value;
  const DefinedValue nonstructural{nonstructuralMass_.value * c.area, nonstructuralMass_.defined};
  FillMasses(c, thickness, density, nonstructural, specificHeat);
  Accumulate(c, c.structuralMass != 0.0 || c.nonstructuralMass != 0.0);
}

void SolidPropertiesCalculator::ShiftLayeredCentroid(const ElementIteratorColl& element,
                                                     const CPoint& a, const CPoint& b,
                                                     const CPoint& c, CPoint& centroid) {
  const ShellLayers layers = ReadShellLayers(model_, element);
  if (layers.physicalMissing) return;
  double weights = 0.0;
  double height = 0.0;
  double moment = 0.0;
  for (const ShellLayer& layer : layers.layers) {
    if (!layer.thicknessAvailable || layer.materialId <= 0) continue;
    std::string name;
    bool defined = false;
    const double density = EvaluateMaterialTable("density", layer.materialId, name, defined);
    const double t = layer.thickness;
    if (t != 0.0 && density != 0.0) {
      weights += density;
      height += t;
      moment += density * (height - t / 2);
    }
  }
  if (weights == 0.0) return;
  const CVector normal = TriangleNormal(a, b, c);
  const double length = normal.Length();
  // A degenerate triangle has no normal to move along.
  if (length == 0.0) return;
  const double offset = height - moment / weights;
  centroid = centroid + normal * (offset / length);
}

// Revolves the triangle or quadrilateral about the axis X = 0. Only a structural mass exists here,
// so the totals equal the structural values.
void SolidPropertiesCalculator::AddAxisymmetric(const ElementIteratorColl& element, bool first) {
  ReadNodeIds(element, 8);
  const bool quadrilateral = HasFourthCorner(element.RecipeName(), nodeIds_);
  LoadCorners(quadrilateral ? 4 : 3);
  const MaterialValues material = ReadMaterialValues(element, "", false, first);
  const DefinedValue& density = material.density;
  const DefinedValue& specificHeat = material.specificHeat;
  double area = TriangleArea(Corner(0), Corner(1), Corner(2));
  CPoint centroid = TriangleCentroid(Corner(0), Corner(1), Corner(2));
  if (quadrilateral) {
    const double second = TriangleArea(Corner(0), Corner(2), Corner(3));
    centroid =
        WeightedCentroid(area, centroid, second, TriangleCentroid(Corner(0), Corner(2), Corner(3)));
    area += second;
  }
  Contribution c;
  // By Pappus's theorem the volume is the profile area times the path of its centroid: area 0.5 at
  // X = 2 gives 2 × 2π × 0.5 = 6.283. The absolute value keeps it positive for a profile at
  // negative X.
  c.volume = std::fabs(centroid.X()) * 2 * kPi * area;
  if (density.defined) c.structuralMass = density.value * c.volume;
  c.totalMass = c.structuralMass;
  if (specificHeat.defined) {
    c.structuralCapacitance = c.structuralMass * specificHeat.value;
    c.totalCapacitance = c.structuralCapacitance;
  }
  c.centroid = centroid;
  Accumulate(c, c.structuralMass != 0.0);
}

}  // namespace BrennVorn
