/*
 * Answers per-element queries on a model by appending numbers to one flat vector, in the order of
 * the labels asked for. Query reads the solution flags first, since they decide which elements
 * have values, then runs one of the two readers on one label at a time. An element without a value
 * gets zeros of the same width as a found one, so later entries keep their place: four for a
 * thickness, six for a solid's orientation, three for any other orientation.
 */
#include "check/props/ElementQuery.h"

#include <cmath>
#include <cstddef>
#include <string>

#include "brenn_api/managers/csys/CsysManager.h"
#include "brenn_api/managers/elements/ElementIteratorColl.h"
#include "brenn_api/managers/elements/ElementManager.h"
#include "brenn_api/managers/materials/MaterialManager.h"
#include "brenn_api/managers/nodes/NodeManager.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "check/props/ElementGeometry.h"
#include "check/props/ShellData.h"
#include "foundation/core/Exception.h"
#include "foundation/geometry/Vector.h"

namespace BrennVorn {
namespace {

// Fewer than three values give the zero vector; values past the third are ignored.
CVector Axis(const std::vector<double>& values) {
  return values.size() >= 3 ? CVector(values[0], values[1], values[2]) : CVector(0, 0, 0);
}

void Append(std::vector<double>& out, const CVector& v) {
  out.push_back(v.X());
  out.push_back(v.Y());
  out.push_back(v.Z());
}

// The unit normal of the plane of the element's first three nodes; false when
// they span no plane.
bool UnitNormal(NodeManager& nodes, const std::vector<int>& ids, CVector& unit,
                CVector& firstEdge) {
  if (ids.size() < 3) return false;
  const CPoint p1 = NodeCoords(nodes, ids[0]);
  const CPoint p2 = NodeCoords(nodes, ids[1]);
  const CPoint p3 = NodeCoords(nodes, ids[2]);
  unit = TriangleNormal(p1, p2, p3);
  firstEdge = CVector(p1, p2);
  const double length = unit.Length();
  // Coincident or collinear corners give a zero cross product, which cannot be scaled to length 1.
  // The outputs have been written by then, so they mean something only when the result is true.
  if (length == 0.0) return false;
  unit = unit * (1.0 / length);
  return true;
}

// v rotated about the unit axis u by angle radians (right-handed).
CVector Rotate(const CVector& v, const CVector& u, double angle) {
  // Rodrigues' formula, written out as the rows of the rotation matrix. The axis must have length
  // 1, or the result is scaled as well as turned. For v = (1, 0, 0), u = (0, 0, 1) and a quarter
  // turn, c = 0, s = 1 and t = 1 give (0, 1, 0).
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  const double t = 1 - c;
  const double ux = u.X(), uy = u.Y(), uz = u.Z();
  const double x =
      (c + t * ux * ux) * v.X() + (t * ux * uy - s * uz) * v.Y() + (t * ux * uz + s * uy) * v.Z();
  const double y =
      (t * ux * uy + s * uz) * v.X() + (c + t * uy * uy) * v.Y() + (t * uy * uz - s * ux) * v.Z();
  const double z =
      (t * ux * uz - s * uy) * v.X() + (t * uy * uz + s * ux) * v.Y() + (c + t * uz * uz) * v.Z();
  return CVector(x, y, z);
}

}  // namespace

ElementQuery::ElementQuery(FeModel& model) : model_(model) {}

ElementIteratorColl ElementQuery::Element(int label) {
  ElementIteratorColl element = model_.GetElementManager()->GetCollIter(label);
  // A model restricted to the asked elements answers an unknown one with an
  // empty walk.
  if (element.Done()) throw Exception("Invalid element id for collector element iterator", label);
  return element;
}

int ElementQuery::Query(int type, const std::vector<int>& labels, std::vector<double>& out) {
  // Conflicting labels end the query with 1 before anything is added to out.
  if (model_.HasAssemblyLabelConflicts()) return 1;
  // Has to come before either reader, as both branch on flags_.
  ReadSolutionOptions();
  // A failure names the element whose values were being read; the values of
  // the labels before it stay in out.
  const auto oneByOne = [&](auto query) {
    for (int label : labels) {
      const std::vector<int> one{label};
      // The reader fills a vector of its own, and out grows only after ForObject has returned.
      std::vector<double> values;
      ForObject([label] { return "element " + std::to_string(label); },
                [&] { (this->*query)(one, values); });
      out.insert(out.end(), values.begin(), values.end());
    }
  };
  if (type == 0) {
    oneByOne(&ElementQuery::QueryMaterialOrientations);
  } else if (type == 1) {
    oneByOne(&ElementQuery::QueryThicknesses);
  } else if (type == 2) {
    // One zero for each label, without looking the elements up.
    out.insert(out.end(), labels.size(), 0.0);
  }
  return 0;
}

void ElementQuery::ReadSolutionOptions() { flags_ = ReadSolutionFlags(model_); }

void ElementQuery::QueryMaterialOrientations(const std::vector<int>& labels,
                                             std::vector<double>& out) {
  for (int label : labels) {
    const ElementIteratorColl element = Element(label);
    const std::string& recipe = element.RecipeName();
    const bool shell = IsThinShellRecipe(recipe);
    const bool solid = IsSolidRecipe(recipe);
    const bool axisymmetric = IsAxisymmetricRecipe(recipe);
    const bool plane = flags_.thermal && !flags_.axisymmetric;
    // Thermal solutions take shells and solids, or only axisymmetric elements when the solution is
    // axisymmetric; flow solutions take solids only.
    const bool eligible = (plane && (shell || solid)) ||
                          (flags_.thermal && flags_.axisymmetric && axisymmetric) ||
                          (flags_.flow && solid);
    if (eligible) {
      GetMaterialOrientation(element, plane && shell, flags_.flow && solid, out);
    } else {
      out.insert(out.end(), solid ? 6 : 3, 0.0);
    }
  }
}

// Looks for a coordinate system through the material first, then lets a shell's own override
// replace it or supply an angle. A solid gets the system's X and Y axes; other elements get one
// direction in the plane of their first three nodes.
void ElementQuery::GetMaterialOrientation(const ElementIteratorColl& element, bool shellFlag,
                                          bool solidFlag, std::vector<double>& out) {
  const std::string& recipe = element.RecipeName();
  const bool shell = IsThinShellRecipe(recipe);
  const bool solid = IsSolidRecipe(recipe);
  const bool axisymmetric = IsAxisymmetricRecipe(recipe);
  CsysManager& systems = *model_.GetCsysManager();
  Csys csys;
  bool hasAngle = false;
  double angle = 0.0;

  // Skipping leaves out the material lookup only; a shell's override below is still read.
  bool skip = !shell && !solid && !axisymmetric;
  if (shell) {
    const int kind = element.GetI("type");
    skip = kind != 0 && kind != 2;
  } else if (solid && solidFlag) {
    skip = element.GetI("type") != 0;
  }
  if (!skip) {
    const int materialId = ElementMaterialId(element, "material");
    if (materialId > 0 &&
        model_.GetMaterialManager()->Get(materialId).TypeName() == "OrthotropicMaterial") {
      // An orientation that cannot be found leaves the element without one.
      try {
        const int csysId = element.GetB("material") ? element.GetCS("material orientation")
                                                    : element.GetMov("material");
        const Csys& found = systems.Get(csysId);
        if (found.IsDefined()) csys = found;
      } catch (const Exception&) {
      }
    }
  }
  if (shellFlag && element.PropExists("element associated data override") &&
      element.GetB("element associated data override") && element.HasEAD()) {
    Attributes ead;
    element.GetEAD(ead);
    if (ead.Has("material orientation CS EAD")) {
      const Csys& found = systems.Get(ead.GetI("material orientation CS EAD"));
      // An undefined override system leaves the one found through the material in place.
      if (found.IsDefined()) csys = found;
    } else if (ead.Has("material orientation angle EAD")) {
      angle = ead.GetD("material orientation angle EAD");
      hasAngle = true;
    }
  }

  const std::size_t width = solid ? 6 : 3;
  if (csys.IsDefined() && solid) {
    Append(out, Axis(csys.XAxis()));
    Append(out, Axis(csys.YAxis()));
    return;
  }
  if (csys.IsDefined() || hasAngle) {
    CVector unit;
    CVector edge;
    // A shell whose first corners span no plane has no direction in it.
    if (UnitNormal(*model_.GetNodeManager(), element.NodeIds(), unit, edge)) {
      if (csys.IsDefined()) {
        const CVector x = Axis(csys.XAxis());
        // Takes away the part of the X axis along the normal. The rest is not rescaled: (0.6, 0,
        // 0.8) with normal (0, 0, 1) gives (0.6, 0, 0), and an axis along the normal gives zeros.
        Append(out, CVector(x.X() - x.Dot(unit) * unit.X(), x.Y() - x.Dot(unit) * unit.Y(),
                            x.Z() - x.Dot(unit) * unit.Z()));
        return;
      }
      // The first edge lies in the plane, so turning it about the normal keeps it there. Edge (2,
      // 0, 0), normal (0, 0, 1) and a quarter turn give (0, 2, 0), scaled below to (0, 1, 0).
      CVector direction = Rotate(edge, unit, angle);
      const double length = direction.Length();
      if (length != 0.0) {
        Append(out, direction * (1.0 / length));
        return;
      }
    }
  }
  out.insert(out.end(), width, 0.0);
}

void ElementQuery::QueryThicknesses(const std::vector<int>& labels, std::vector<double>& out) {
  for (int label : labels) {
    const ElementIteratorColl element = Element(label);
    std::vector<double> values;
    if (flags_.thermal && !flags_.axisymmetric) {
      const int kind = element.GetI("type");
      std::vector<int> ids = element.NodeIds();
      // Padding with 0, which stands for no node, makes positions 3, 6 and 7 readable for elements
      // with fewer nodes.
      ids.resize(std::max<std::size_t>(ids.size(), 8), 0);
      const std::string& recipe = element.RecipeName();
      int corners = 3;
      if (recipe == "Tri3 Thin Shell" || recipe == "Quad4 Thin Shell") {
        corners = ids[3] != 0 ? 4 : 3;
      } else if (recipe == "Tri6 Thin Shell" || recipe == "Quad8 Thin Shell") {
        // With midside nodes, a triangle fills six positions, so a node in the seventh or eighth
        // means four corners.
        corners = ids[6] != 0 || ids[7] != 0 ? 4 : 3;
      }
      if (kind == 0 || kind == 2) {
        values = ReadShellNodeThicknesses(model_, element, kind, ids.data(), corners).values;
      } else if (kind == 3) {
        double sum = 0.0;
        const ShellLayers layers = ReadShellLayers(model_, element);
        for (const ShellLayer& layer : layers.layers) {
          // Layers without a thickness or a material add nothing: 0.1, 0.2 with material -1, and
          // 0.3 sum to 0.4, which every corner then gets.
          if (layer.thicknessAvailable && layer.materialId != -1) sum += layer.thickness;
        }
        values.assign(static_cast<std::size_t>(corners), sum);
      }
    }
    // Always four values: a triangle of 0.4 becomes 0.4, 0.4, 0.4, 0, and an element no branch
    // above handles becomes four zeros.
    values.resize(4, 0.0);
    out.insert(out.end(), values.begin(), values.end());
  }
}

}  // namespace BrennVorn
