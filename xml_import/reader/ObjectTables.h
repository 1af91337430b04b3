// The loads, constraints and simulation objects of a solution file as data: for
// each object element the typed object it becomes, the model set it is filed in,
// its kinds by type text and, per kind, the properties it reads in order with
// their value-type codes and unit kinds. One generic builder
// (xmlimport::ObjectReader::BuildObject) runs every table.
//
// A unit kind here is the factor the files give a value on top of the model's
// units (Brenn::UnitSelector: degrees for angles, the English factor of thermal
// values), never its quantity: the host converts a value, a constant or a
// table alike, by the unit of the property that holds it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "import_model/model/HostModel.h"

namespace BrennVorn {
namespace xmlobjects {

// Steps that are not plain reads carry one of these in place of a value-type code.
enum Special : int {
  // Roughness of version-"5" documents: name R, unit = the slip value, aux = the
  // bool slip-flag property.
  kRoughness = -1,
  // A coordinate system from pending properties: name D (x and y directions),
  // aux O (origin, may be null), unit = the coordinate-system type; stored as a
  // coordinate-system reference under D.
  kLocalSystem = -2,
  // Adds the all-elements selection to the object.
  kAllElements = -3,
  // Drops the collected selections.
  kDropSelections = -4,
  // An older "Turbulence Characteristics" 0/1 becomes "Turbulence Characteristics
  // Options" 1/0.
  kTurbulenceOptions = -5,
  // An older "Type" 1..3 of the across-gap coupling becomes "Type Option" 2..4.
  kTypeOption = -6,
  // Orthotropic conductivity: three components or a three-column table.
  kOrthoConductivity = -7,
  // "Specify" of a convection: the file's 1 (a convection parameter and
  // exponent) is the host's 2, whatever the document's version.
  kConvectionSpecify = -8,
  // Each collected selection becomes a region, referenced as source (the first)
  // or target (the later ones); the selections are not attached.
  kContactRegions = -9,
  // An older "Turbulence Characteristics" of external conditions: 0 gives
  // "Turbulence Characteristics Options" 1, anything else 0.
  kTurbulenceOptionsBinary = -10,
  // A layer's "Material Orientation" becomes a coordinate system referenced by
  // "material orientation".
  kMaterialOrientation = -11,
  // The viscosity values of a non-Newtonian fluid, in the model's units.
  kNonNewtonianViscosity = -12,
  // An orbit's angular positions N (a constant angle, or a table whose rows give
  // angles after their first value) become the list aux, in radians by unit.
  kAngularPositions = -13,
  // "Per Element" of a heat load (a bool): when set, the load is distributed per
  // element (the host's distribution type 5).
  kPerElement = -14,
};

struct Step {
  const char* name;
  int code;
  // The unit kind of the file's factor (-1: none); for the special steps, as
  // each says.
  int unit = -1;
  const char* aux = nullptr;
};

using MakeEntity = HostEntity (*)(int id, const std::string& name);
using EntitySetMember = EntitySet HostModel::*;

// One kind of an object by its type text (null: any type text). make and set
// replace the object's own where given.
struct Kind {
  const char* type;
  const char* keyword;
  std::vector<Step> steps;
  MakeEntity make = nullptr;
  EntitySetMember set = nullptr;
};

struct ObjectSpec {
  const char* element;
  MakeEntity make;
  EntitySetMember set;
  // The kind keyword to set when the class's own does not serve (null: keep it).
  const char* keyword;
  // Reads of every type text, before the kind is looked at.
  std::vector<Step> common;
  // No kinds: any type text is accepted.
  std::vector<Kind> kinds = {};
  // Unknown type text: the message (object name, type text); null drops silently.
  const char* unknown = nullptr;
  // Modeling objects carry no selections and are not part of a solution.
  bool modeling = false;
};

enum Category : int { kLoad = 0, kConstraint = 1, kSimulationObject = 2, kModelingObject = 3 };

// The object table of element name in a category; null when it has none.
const ObjectSpec* FindObjectSpec(int category, const std::string& element);

// Where the objects stand in a document: the element path from below the root
// ("Constraints.ConvectionList.Convection"), the category and the table.
struct ObjectPath {
  std::string path;
  int category;
  const ObjectSpec* spec;
};
const std::vector<ObjectPath>& ObjectPaths();
// Every object table of a category, in table order (the orbit among the
// modeling objects; the space-heating variant is SolarHeatingSpaceSpec).
std::vector<const ObjectSpec*> ObjectSpecs(int category);
// The keyword of the host object a kind of a table becomes (kind may be null).
std::string HostKeyword(const ObjectSpec& spec, const Kind* kind);
// The space-heating variant of the solar heating, and the planet properties that
// select it.
const ObjectSpec& SolarHeatingSpaceSpec();
// The orbit, a modeling object.
const ObjectSpec& OrbitSpec();
const std::vector<Step>& PlanetSteps();

// A material property of a solution file: its name in the file, its stored
// name in the host's material classes (every class takes the host's names: the
// writer, the checks and the solid properties read them), the unit kind of its
// file factor (-1: none) and the classes that read it (0 every class, 1 orthotropic only, 2 fluids only).
struct MaterialEntry {
  const char* fileName;
  const char* hostName;
  int unitKind;
  int only;
};
const std::vector<MaterialEntry>& MaterialEntries();

// The property that holds the value of an object of the host keyword (the one its
// values per location are factors of): for a keyword whose value is chosen by an
// option, the one the option in bag chooses; null when the bag gives no option,
// or the keyword has no value.
const char* ValueProperty(const std::string& keyword, const PropertyBag& bag);

// A value of a property record (physical property, optical property): its name
// in the file, the name it is stored under (null: the file's) and its value-type
// code.
struct RecordEntry {
  const char* fileName;
  const char* stored;
  int code;
};
// A physical property of a solution file by its type text: the host's kind and
// the values it reads.
struct PhysicalKind {
  const char* type;
  int kind;
  std::vector<RecordEntry> entries;
};
const std::vector<PhysicalKind>& PhysicalKinds();
// The values of an optical property, of an advanced optical property, and of a
// version-"5" optical property (general surfaces, and diffuse ones).
const std::vector<RecordEntry>& OpticalEntries();
const std::vector<RecordEntry>& AdvancedOpticalEntries();
const std::vector<RecordEntry>& LegacyGeneralOpticalEntries();
const std::vector<RecordEntry>& LegacyDiffuseOpticalEntries();

// How a beam section type's dimensions are found: copied from the file's
// dimensions, computed from the plain tube and bar dimensions, or not at all
// (the section is left out).
enum class SectionDimensions { kCopied, kRectangularTube, kRoundTube, kCircular, kNotImported };
// A beam section type: the host's shape and, for copied dimensions, each file
// dimension with the host's key.
struct SectionShape {
  const char* type;
  const char* shape;
  SectionDimensions dimensions;
  std::vector<std::pair<const char*, const char*>> copied;
};
const std::vector<SectionShape>& SectionShapes();

// A property of a solver or solution parameter group: name, value-type code
// (kLegacyParameter: an older name, converted where it stands in the walk) and
// the unit kind of its file factor (-1: none).
constexpr int kLegacyParameter = -1;
struct ParameterEntry {
  const char* name;
  int code;
  int unitKind;
};
// A parameter group by its element path ("SolverParameters.Thermal"): solver
// groups are stored with the solver's parameters, the others with the solution's.
struct ParameterGroup {
  const char* path;
  bool solverGroup;
  std::vector<ParameterEntry> entries;
};
const std::vector<ParameterGroup>& ParameterGroups();

}  // namespace xmlobjects
}  // namespace BrennVorn
