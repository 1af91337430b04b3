/*
 * Walks the model's elements collector by collector, sends each to the method of its family and
 * turns the accumulated sums into result properties. Run reads the solution flags and the
 * reference temperature first, because the flags decide which families count. Each family fills a
 * contribution that Accumulate adds to sums_, while solids also queue faces that are resolved only
 * after the walk. The centre of gravity is held as mass moments until then and divided by the
 * total mass just before storing. Notes gather in messages_ along the way and are written last.
 */
#include "check/props/SolidPropertiesCalculator.h"

#include <algorithm>

#include "brenn_api/access/getters/PropertyAccess.h"
#include "brenn_api/managers/elements/ElementIteratorColl.h"
#include "brenn_api/managers/elements/ElementManager.h"
#include "brenn_api/managers/nodes/NodeManager.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "foundation/core/Exception.h"
#include "foundation/core/FormatString.h"
#include "foundation/services/HostServices.h"
#include "foundation/services/MessageList.h"

namespace BrennVorn {
namespace {

const char* const kProgressText = "Solid Properties Check";
const char* const kAdditionalInformation = "Additional Information";

// The result properties in the order of the sums.
const char* const kResultNames[SolidPropertiesCalculator::kNumSums] = {
    "Surface Area",
    "Volume",
    "Total Mass",
    "Structural Mass",
    "Nonstructural Mass",
    "Total Mass Thermal Capacitance",
    "Structural Mass Thermal Capacitance",
    "Nonstructural Mass Thermal Capacitance",
    "X CG",
    "Y CG",
    "Z CG"};

}  // namespace

SolidPropertiesCalculator::SolidPropertiesCalculator(FeModel& model,
                                                     Trel::Caeapi::IPropertyTable* result)
    : model_(model), result_(result) {}

// Returns 0 after a refusal too; the caller learns of that only from the additional information.
int SolidPropertiesCalculator::Run() {
  ReadSolutionOptions();
  Calculate();
  return 0;
}

void SolidPropertiesCalculator::ReadSolutionOptions() {
  flags_ = ReadSolutionFlags(model_);
  PropertyAccess result(result_);
  // A temperature that was not given reads as 0, so referenceGiven_ is what tells it apart from a
  // real 0.
  referenceGiven_ = result.PropExists("keyin temperature");
  referenceTemperature_ = referenceGiven_ ? result.GetD("keyin temperature", 0.0) : 0.0;
}

void SolidPropertiesCalculator::Refuse(const char* line) {
  PropertyAccessRW result(result_);
  if (result.PropExists(kAdditionalInformation)) {
    result.SetMS(kAdditionalInformation, std::vector<std::string>{line});
  }
}

void SolidPropertiesCalculator::Calculate() {
  // Both refusals return before the sums are reset or stored, so the numeric result properties are
  // left untouched.
  if (flags_.mapping) {
    Refuse("Solid properties cannot be calculated for this type of solution");
    return;
  }
  if (model_.HasAssemblyLabelConflicts()) {
    Refuse("Solid properties cannot be calculated with assembly node or element label conflict");
    return;
  }
  // The sums and face lists start empty on each run; leftover faces would pair with the new ones
  // and make surface faces look shared.
  faces3_.clear();
  faces4_.clear();
  sums_.fill(0.0);
  contributors_ = 0;

  ElementManager& elements = *model_.GetElementManager();
  nodes_ = model_.GetNodeManager();
  // Node lookups by id bisect a sorted list.
  nodes_->SortById();

  // One tenth of the elements per progress step. With 95 elements the step is 9 and updates come
  // at 9, 18 and so on up to 90. Below 10 elements the step is 0, and the counter, which starts at
  // 1, never meets the threshold.
  const int step = elements.NumElements() / 10;
  HostServices& host = HostServices::Get();
  host.BeginProgress();
  host.Progress(kProgressText, 0, 10, 0);
  int counter = 1;
  int progress = 1;
  // Concentrated masses and beams count only in a thermal solution, ducts, plain shells and solids
  // also in a flow solution, and axisymmetric elements only when that flag is set. With neither
  // thermal nor flow, no family contributes and the sums stay 0.
  const bool thermalOnly = flags_.thermal && !flags_.axisymmetric;
  const bool plane = (flags_.thermal || flags_.flow) && !flags_.axisymmetric;
  const bool axisymmetric = (flags_.thermal || flags_.flow) && flags_.axisymmetric;
  for (int c = 0; c < elements.NumCollectors(); ++c) {
    ElementIteratorColl element(elements, c);
    if (element.Done()) continue;
    const std::string& recipe = element.RecipeName();
    if (plane && IsSolidRecipe(recipe)) ReserveFaces(recipe, element.NumElemsInCollector());
    // Tells the families to read their collector-wide inputs again; without the reset, values kept
    // from the previous collector would be reused.
    bool first = true;
    // The counter runs on across collectors, so the threshold resumes at the next step not yet
    // reported.
    int threshold = progress * step;
    // A failure names the mesh whose element was being added.
    ForObject([&] { return ObjectName("mesh", element.CollectorName()); },
              [&] {
                for (; !element.Done(); ++element) {
                  if (recipe == "Concentrated Mass") {
                    if (thermalOnly) AddConcentratedMass(element, first);
                  } else if (recipe == "Beam") {
                    if (thermalOnly) AddBeam(element, first);
                  } else if (recipe == "Duct") {
                    if (plane) AddDuct(element, first);
                  } else if (IsThinShellRecipe(recipe)) {
                    if (plane) AddShell(element, first);
                  } else if (IsSolidRecipe(recipe)) {
                    if (plane) AddSolid(element, flags_.flow, first);
                  } else if (IsAxisymmetricRecipe(recipe)) {
                    if (axisymmetric) AddAxisymmetric(element, first);
                  }
                  if (counter == threshold && progress <= 10) {
                    host.Progress(kProgressText, 0, 10, progress);
                    ++progress;
                    threshold += step;
                  }
                  ++counter;
                  first = false;
                }
              });
  }
  // Comes before storing because the solid part of the area is still absent from the sums.
  AddFreeFaceAreas();
  // Without a contributor the moments stay 0 and the division is skipped. Masses 2 at x = 0 and 6
  // at x = 4 give a moment of 24 and a centre at 3.
  if (contributors_ > 0) {
    for (int m = kMomentX; m <= kMomentZ; ++m) sums_[m] /= sums_[kTotalMass];
  }
  StoreResults();
  host.EndProgress();
}

// Reserves by recipe name alone, while AddSolid picks the shape from the node ids. The counts are
// therefore only a hint, and the lists grow if more faces arrive.
void SolidPropertiesCalculator::ReserveFaces(const std::string& recipe, int elements) {
  const std::size_t count = static_cast<std::size_t>(std::max(0, elements));
  const bool tetra = recipe.compare(0, 5, "Tetra") == 0;
  const bool hex = recipe.compare(0, 3, "Hex") == 0;
  // A hexahedron has 6 quadrilaterals and no triangles, a tetrahedron 4 triangles. Other solids
  // get room for 3 and 4, enough for either a wedge (3 and 2) or a pyramid (1 and 4). 100
  // hexahedra reserve 600 more.
  if (!tetra) faces4_.reserve(faces4_.size() + (hex ? 6 : 3) * count);
  if (!hex) faces3_.reserve(faces3_.size() + 4 * count);
}

void SolidPropertiesCalculator::StoreResults() {
  PropertyAccessRW result(result_);
  for (int i = 0; i < kNumSums; ++i) {
    if (result.PropExists(kResultNames[i])) result.SetD(kResultNames[i], sums_[i]);
  }
  if (!result.PropExists(kAdditionalInformation)) return;
  // The text starts with a blank line, so a size above 1 means there is something to say;
  // otherwise the property is not written. With a temperature and notes the order is blank,
  // temperature, blank, notes.
  std::vector<std::string> lines(1);
  if (referenceGiven_) {
    lines.push_back(FormatHostMessage("Solid properties were calculated for temperature = %g",
                                      referenceTemperature_));
    if (!messages_.empty()) lines.emplace_back();
  }
  lines.insert(lines.end(), messages_.begin(), messages_.end());
  if (lines.size() > 1) result.SetMS(kAdditionalInformation, lines);
}

void SolidPropertiesCalculator::AddMessage(const char* format, const std::string& argument) {
  // The set drops repeats, so the same note from many elements appears once, and the notes come
  // out in sorted order.
  messages_.insert(FormatHostMessage(format, argument.c_str()));
}

void SolidPropertiesCalculator::Accumulate(const Contribution& c, bool hasMass) {
  sums_[kArea] += c.area;
  sums_[kVolume] += c.volume;
  sums_[kStructuralMass] += c.structuralMass;
  sums_[kNonstructuralMass] += c.nonstructuralMass;
  sums_[kTotalMass] += c.totalMass;
  sums_[kStructuralCapacitance] += c.structuralCapacitance;
  sums_[kNonstructuralCapacitance] += c.nonstructuralCapacitance;
  sums_[kTotalCapacitance] += c.totalCapacitance;
  // Moments use the total mass, matching the later division by the total mass sum. The contributor
  // count guards that division, so hasMass should be true only for an element with mass.
  if (hasMass) {
    ++contributors_;
    sums_[kMomentX] += c.totalMass * c.centroid.X();
    sums_[kMomentY] += c.totalMass * c.centroid.Y();
    sums_[kMomentZ] += c.totalMass * c.centroid.Z();
  }
}

void SolidPropertiesCalculator::FillMasses(Contribution& c, const DefinedValue& volume,
                                           const DefinedValue& density,
                                           const DefinedValue& nonstructural,
                                           const DefinedValue& specificHeat) {
  // Takes the number from c.volume and only the flag from the volume argument, so c.volume must be
  // set before the call.
  c.structuralMass = volume.defined && density.defined ? density.value * c.volume : 0.0;
  // The nonstructural value is taken as the element's whole mass, not multiplied by volume or
  // area. Volume 2, density 3, nonstructural 1 and specific heat 10 give masses 6, 1 and 7 and
  // capacitances 60, 10 and 70.
  c.nonstructuralMass = nonstructural.defined ? nonstructural.value : 0.0;
  c.totalMass = c.structuralMass + c.nonstructuralMass;
  if (specificHeat.defined) {
    c.structuralCapacitance = c.structuralMass * specificHeat.value;
    c.nonstructuralCapacitance = c.nonstructuralMass * specificHeat.value;
    c.totalCapacitance = c.totalMass * specificHeat.value;
  }
}

void SolidPropertiesCalculator::ReadNodeIds(const ElementIteratorColl& element,
                                            std::size_t minimum) {
  const std::size_t count =
      std::max(minimum, static_cast<std::size_t>(std::max(0, element.NumNodesPerElement())));
  // Zeroing removes the previous element's ids, so entries the element does not fill read as no
  // node. The size covers all its nodes because Nodes writes through a bare pointer.
  nodeIds_.assign(count, 0);
  element.Nodes(nodeIds_.data());
}

// Needs ReadNodeIds first for the ids and nodes_ set by Calculate. The count may not exceed 8, the
// size of corners_, and entries beyond it keep the previous element's points.
void SolidPropertiesCalculator::LoadCorners(int count) {
  for (int i = 0; i < count; ++i) {
    corners_[static_cast<std::size_t>(i)] =
        NodeCoords(*nodes_, nodeIds_[static_cast<std::size_t>(i)]);
  }
}

// The index counts from 0 and must lie below the count last given to LoadCorners.
CPoint SolidPropertiesCalculator::Corner(int index) const {
  return corners_[static_cast<std::size_t>(index)];
}

}  // namespace BrennVorn
