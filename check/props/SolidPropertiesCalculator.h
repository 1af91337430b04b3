// The mass properties of a model: surface area, volume, structural and
// nonstructural mass, their thermal capacitances and the centre of gravity,
// summed over every element in one pass and written into the host's result
// object.
//
// Each element family adds its own contribution (FamilyContributions.cpp,
// SolidContributions.cpp) from its geometry, its beam section
// (SectionProperties.cpp), its shell thickness (ShellThickness.cpp) and its
// material densities and specific heats at the keyed-in reference temperature
// (MaterialProperties.cpp). Inputs that are constant within a collector are
// read on its first element and kept. Missing data never stops the walk: the
// contribution that needs it is 0 and a note goes into "Additional
// Information". Failures of the host-access layer leave Run by exception.
//
// The model and the result object are borrowed for the call. One thread only.
#pragma once

#include <array>
#include <set>
#include <string>
#include <vector>

#include "Trel/Caeapi/Properties.h"
#include "check/props/ElementGeometry.h"
#include "check/props/SolutionFlags.h"

namespace BrennVorn {

class ElementIteratorColl;
class FeModel;
class NodeManager;
class SectionIterator;

// A value that may be missing.
struct DefinedValue {
  double value = 0.0;
  bool defined = false;
};

// The fluid (inner) area of a beam section by its type; not defined when a
// dimension the type needs is unset.
double BeamSectionFluidArea(SectionIterator& section, bool& defined);
// The outer perimeter of a beam section by its type; not defined for a type
// without a perimeter formula.
double BeamSectionExternalPerimeter(SectionIterator& section, bool& defined);

class SolidPropertiesCalculator {
 public:
  SolidPropertiesCalculator(FeModel& model, Trel::Caeapi::IPropertyTable* result);
  SolidPropertiesCalculator(const SolidPropertiesCalculator&) = delete;
  SolidPropertiesCalculator& operator=(const SolidPropertiesCalculator&) = delete;

  // ReadSolutionOptions, then Calculate; returns 0.
  int Run();
  void ReadSolutionOptions();
  void Calculate();
  void StoreResults();

  // --- Element families (the iterator stands on the element) ---
  void AddConcentratedMass(const ElementIteratorColl& element, bool first);
  void AddBeam(const ElementIteratorColl& element, bool first);
  void AddDuct(const ElementIteratorColl& element, bool first);
  void AddShell(const ElementIteratorColl& element, bool first);
  void AddAxisymmetric(const ElementIteratorColl& element, bool first);
  void AddSolid(const ElementIteratorColl& element, bool mixture, bool first);
  // Adds the areas of the solid faces held by exactly one element.
  void AddFreeFaceAreas();
  void AddFace3(int a, int b, int c);
  void AddFace4(int a, int b, int c, int d);

  // --- Inputs of the families ---
  // The wall (structural) area with wall set, else the fluid area.
  double GetSectionArea(const ElementIteratorColl& element, bool& defined, bool wall, bool first);
  double GetSectionPerimeter(const ElementIteratorColl& element, bool& defined, bool first);
  double GetShellThickness(const ElementIteratorColl& element, const int* cornerIds, int corners,
                           bool& defined, bool first);
  // property "density" or "specific heat"; role "", "wall material" or "fluid
  // material".
  double GetMaterialProperties(const ElementIteratorColl& element, const std::string& property,
                               const std::string& role, bool mixture, bool& defined, bool first);
  double EvaluateMaterialTable(const std::string& property, int materialId,
                               std::string& materialName, bool& defined);
  double GetNonstructuralMass(const ElementIteratorColl& element, bool& defined);
  double GetConcentratedMassDiameter(const ElementIteratorColl& element, bool& defined);
  // Moves a triangle's centroid of a layered shell to the mass-weighted middle
  // of its layers, along the triangle's normal.
  void ShiftLayeredCentroid(const ElementIteratorColl& element, const CPoint& a, const CPoint& b,
                            const CPoint& c, CPoint& centroid);

  // Translates the English format and fills in its one text argument; the line
  // joins the notes unless they hold it already.
  void AddMessage(const char* format, const std::string& argument);

  // --- Results (for tests and the caller) ---
  // The eleven sums: surface area, volume, total, structural and nonstructural
  // mass, the three capacitances, and the centre of gravity x, y, z (the
  // moments once Calculate has divided them by the total mass).
  static constexpr int kNumSums = 11;
  const std::array<double, kNumSums>& Sums() const { return sums_; }
  int NumContributors() const { return contributors_; }
  const std::set<std::string>& Messages() const { return messages_; }
  const SolutionFlags& Flags() const { return flags_; }

 private:
  enum Sum {
    kArea,
    kVolume,
    kTotalMass,
    kStructuralMass,
    kNonstructuralMass,
    kTotalCapacitance,
    kStructuralCapacitance,
    kNonstructuralCapacitance,
    kMomentX,
    kMomentY,
    kMomentZ
  };

  // The contribution of the current element.
  struct Contribution {
    double area = 0.0;
    double volume = 0.0;
    double totalMass = 0.0;
    double structuralMass = 0.0;
    double nonstructuralMass = 0.0;
    double totalCapacitance = 0.0;
    double structuralCapacitance = 0.0;
    double nonstructuralCapacitance = 0.0;
    CPoint centroid;
  };

  // The material sources of an element: (material id, fraction) pairs.
  struct MaterialShare {
    int id;
    double fraction;
  };

  // Writes the one-line note and nothing else.
  void Refuse(const char* line);
  // Adds the contribution to the sums, and its moments when it has mass.
  void Accumulate(const Contribution& c, bool hasMass);
  // Structural mass from volume and density, the nonstructural mass, and the
  // capacitances by the specific heat.
  static void FillMasses(Contribution& c, const DefinedValue& volume, const DefinedValue& density,
                         const DefinedValue& nonstructural, const DefinedValue& specificHeat);
  double SectionValueAtEnd(int sectionId, const std::string& recipe, bool wall, bool perimeter,
                           bool& defined);
  double SectionValue(const ElementIteratorColl& element, bool& defined, bool wall, bool perimeter,
                      bool first);
  // The density and the specific heat of the element's material(s) in a role.
  struct MaterialValues {
    DefinedValue density;
    DefinedValue specificHeat;
  };
  MaterialValues ReadMaterialValues(const ElementIteratorColl& element, const std::string& role,
                                    bool mixture, bool first);
  // Room in the face lists for the faces of a solid collector.
  void ReserveFaces(const std::string& recipe, int elements);
  // The element's corner ids into nodeIds_ (cleared to the given size first).
  void ReadNodeIds(const ElementIteratorColl& element, std::size_t minimum);
  CPoint Corner(int index) const;
  void LoadCorners(int count);

  FeModel& model_;
  Trel::Caeapi::IPropertyTable* result_;
  NodeManager* nodes_ = nullptr;
  SolutionFlags flags_;
  bool referenceGiven_ = false;
  double referenceTemperature_ = 0.0;

  // Inputs kept from the first element of the current collector.
  DefinedValue sectionArea_;
  DefinedValue sectionPerimeter_;
  DefinedValue sectionFluidArea_;
  DefinedValue shellThickness_;
  DefinedValue massRadius_;
  DefinedValue nonstructuralMass_;
  DefinedValue density_;
  DefinedValue specificHeat_;
  DefinedValue fluidDensity_;
  DefinedValue fluidSpecificHeat_;

  int contributors_ = 0;
  std::array<double, kNumSums> sums_{};
  // The face multisets: keys are appended during the walk and sorted once
  // before they are counted, so that equal keys lie side by side.
  std::vector<Face3Key> faces3_;
  std::vector<PackedFace4> faces4_;
  std::set<std::string> messages_;

  // Scratch of the current element.
  std::vector<int> nodeIds_;
  std::array<CPoint, 8> corners_;
};

}  // namespace BrennVorn
