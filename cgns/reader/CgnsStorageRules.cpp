#include "cgns/reader/CgnsStorageParts.h"

#include <hdf5.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace BrennVorn {
namespace cgns_storage {

// Bytes per value of a node data type; 0 for none (MT, LK), 1 for unknown ones, which
// the library refuses on its own.
std::int64_t BytesPerValue(const char* type) {
  static const std::pair<const char*, int> kSizes[] = {{"MT", 0}, {"LK", 0}, {"C1", 1}, {"B1", 1},
                                                       {"I4", 4}, {"U4", 4}, {"R4", 4}, {"I8", 8},
                                                       {"U8", 8}, {"R8", 8}, {"X4", 8}, {"X8", 16}};
  for (const auto& entry : kSizes)
    if (std::strcmp(type, entry.first) == 0) return entry.second;
  return 1;
}

namespace {

// Whether text is one of the texts listed.
template <std::size_t N>
bool IsOneOf(const char* text, const char* const (&listed)[N]) {
  for (const char* entry : listed)
    if (std::strcmp(text, entry) == 0) return true;
  return false;
}

}  // namespace

// Whether values of this storage type are data the CGNS library reads.
bool IsCgnsDataType(const char* type) {
  static const char* const kCgnsTypes[] = {"MT", "I4", "I8", "R4", "R8", "C1", "X4", "X8"};
  return IsOneOf(type, kCgnsTypes);
}

// The labels of the nodes the library reads as text when it opens a file (names,
// types and descriptions: the data of each is read through one routine). That
// routine takes the node's dimensions into an array of two entries, and a text
// node of more dimensions writes past it.
bool IsReadAsText(const char* label) {
  // clang-format off
  static const char* const kTextLabels[] = {
      "AdditionalFamilyName_t", "AdditionalUnits_t",          "ArbitraryGridMotion_t",
      "AreaType_t",             "AverageInterfaceType_t",     "BCDataSet_t",
      "BC_t",                   "ChemicalKineticsModel_t",    "DataClass_t",
      "Descriptor_t",           "DimensionalUnits_t",         "EMConductivityModel_t",
      "EMElectricFieldModel_t", "EMMagneticFieldModel_t",     "FamilyBCDataSet_t",
      "FamilyBC_t",             "FamilyName_t",               "GasModel_t",
      "GeometryFile_t",         "GeometryFormat_t",           "GoverningEquations_t",
      "GridConnectivity1to1_t", "GridConnectivityType_t",     "GridConnectivity_t",
      "GridLocation_t",         "RigidGridMotion_t",          "SimulationType_t",
      "ThermalConductivityModel_t", "ThermalRelaxationModel_t", "TurbulenceClosure_t",
      "TurbulenceModel_t",      "ViscosityModel_t",           "WallFunctionType_t",
      "ZoneType_t"};
  // clang-format on
  return IsOneOf(label, kTextLabels);
}

// The labels of the other nodes whose data the library reads when it opens a file.
// It makes room for the data of the integer, real and text types only; complex
// data (X4, X8) is read through the pointer as the caller left it, for these
// labels one never set.
bool IsReadWithData(const char* label) {
  // clang-format off
  static const char* const kDataLabels[] = {
      "CGNSLibraryVersion_t",  "CGNSBase_t",          "Zone_t",
      "Elements_t",            "IndexRange_t",        "ZoneSubRegion_t",
      "ZoneIterativeData_t",   "BaseIterativeData_t", "ConvergenceHistory_t",
      "AdditionalExponents_t", "Ordinal_t",           "\"int[IndexDimension]\"",
      "\"int[1+...+IndexDimension]\"",                 "\"int\""};
  // clang-format on
  return IsOneOf(label, kDataLabels) || IsReadAsText(label);
}

// The names under which the library reads a range with its point sets: those of
// boundary conditions, data sets, connections, solutions and user data. An overset
// hole's ranges are read whatever their names.
bool IsReadAsRange(const char* name) {
  static const char* const kRangeNames[] = {"PointRange", "ElementRange", "PointRangeDonor"};
  return IsOneOf(name, kRangeNames);
}

namespace {

// The library reads user-defined data below most nodes it reads when it opens a
// file, and user-defined data below user-defined data to any depth. For each label
// of a node the library reads that may hold such data, the labels of the children
// it reads that are such data or may hold it.
struct ReadBelow {
  const char* label;
  std::vector<const char*> children;
};

}  // namespace

// Whether the library reads a child of the label below a node of the parent label,
// on the way to user-defined data; parent nullptr stands for the root.
bool IsReadBelow(const char* parent, const char* label) {
  if (parent == nullptr) return std::strcmp(label, "CGNSBase_t") == 0;
  static const char* const kUser = "UserDefinedData_t";
  // clang-format off
  static const std::vector<ReadBelow> kReads = {
      {"CGNSBase_t", {"Zone_t", "Family_t", "BaseIterativeData_t", "ConvergenceHistory_t",
                      "FlowEquationSet_t", "Gravity_t", "IntegralData_t", "Axisymmetry_t",
                      "RotatingCoordinates_t", "ReferenceState_t", kUser}},
      {"Zone_t", {"GridCoordinates_t", "Elements_t", "FlowSolution_t", "ZoneGridConnectivity_t",
                  "ZoneBC_t", "DiscreteData_t", "IntegralData_t", "ConvergenceHistory_t",
                  "FlowEquationSet_t", "ReferenceState_t", "RigidGridMotion_t",
                  "ArbitraryGridMotion_t", "RotatingCoordinates_t", "ZoneIterativeData_t",
                  "ZoneSubRegion_t", kUser}},
      {"ZoneGridConnectivity_t", {"GridConnectivity1to1_t", "GridConnectivity_t",
                                  "OversetHoles_t", kUser}},
      {"GridConnectivity1to1_t", {"GridConnectivityProperty_t", kUser}},
      {"GridConnectivity_t", {"GridConnectivityProperty_t", kUser}},
      {"GridConnectivityProperty_t", {"Periodic_t", "AverageInterface_t", kUser}},
      {"ZoneBC_t", {"BC_t", "ReferenceState_t", kUser}},
      {"BC_t", {"BCDataSet_t", "BCProperty_t", "ReferenceState_t", kUser}},
      {"BCProperty_t", {"WallFunction_t", "Area_t", kUser}},
      {"BCDataSet_t", {"BCData_t", "ReferenceState_t", kUser}},
      {"FlowEquationSet_t", {"GoverningEquations_t", "GasModel_t", "ViscosityModel_t",
                             "ThermalConductivityModel_t", "TurbulenceClosure_t",
                             "TurbulenceModel_t", "ThermalRelaxationModel_t",
                             "ChemicalKineticsModel_t", "EMElectricFieldModel_t",
                             "EMMagneticFieldModel_t", "EMConductivityModel_t", kUser}},
      {"Family_t", {"FamilyBC_t", "GeometryReference_t", "RotatingCoordinates_t", kUser}},
      {"FamilyBC_t", {"FamilyBCDataSet_t"}},  // no user data of its own
      {"FamilyBCDataSet_t", {"BCData_t", "ReferenceState_t", kUser}},
      {"Elements_t", {kUser}},            {"GridCoordinates_t", {kUser}},
      {"FlowSolution_t", {kUser}},        {"OversetHoles_t", {kUser}},
      {"Periodic_t", {kUser}},            {"AverageInterface_t", {kUser}},
      {"WallFunction_t", {kUser}},        {"Area_t", {kUser}},
      {"BCData_t", {kUser}},              {"ReferenceState_t", {kUser}},
      {"GoverningEquations_t", {kUser}},  {"GasModel_t", {kUser}},
      {"ViscosityModel_t", {kUser}},      {"ThermalConductivityModel_t", {kUser}},
      {"TurbulenceClosure_t", {kUser}},   {"TurbulenceModel_t", {kUser}},
      {"ThermalRelaxationModel_t", {kUser}}, {"ChemicalKineticsModel_t", {kUser}},
      {"EMElectricFieldModel_t", {kUser}},   {"EMMagneticFieldModel_t", {kUser}},
      {"EMConductivityModel_t", {kUser}}, {"BaseIterativeData_t", {kUser}},
      {"ZoneIterativeData_t", {kUser}},   {"ConvergenceHistory_t", {kUser}},
      {"DiscreteData_t", {kUser}},        {"IntegralData_t", {kUser}},
      {"Gravity_t", {kUser}},             {"Axisymmetry_t", {kUser}},
      {"RotatingCoordinates_t", {kUser}}, {"RigidGridMotion_t", {kUser}},
      {"ArbitraryGridMotion_t", {kUser}}, {"ZoneSubRegion_t", {kUser}},
      {"GeometryReference_t", {kUser}},   {kUser, {kUser}}};
  // clang-format on
  for (const ReadBelow& entry : kReads)
    if (std::strcmp(parent, entry.label) == 0)
      return std::any_of(entry.children.begin(), entry.children.end(),
                         [&](const char* child) { return std::strcmp(label, child) == 0; });
  return false;
}

// The HDF5 handle of a node of an HDF5 file, which the low-level interface keeps in
// the bits of the node's id: a node is a group, whose attributes "type", "label" and
// "name" hold its data type, label and name, and whose dataset " data" its data.
hid_t Hdf5Handle(double id) {
  hid_t handle = -1;
  static_assert(sizeof handle == sizeof id, "a node id holds an HDF5 handle");
  std::memcpy(&handle, &id, sizeof handle);
  return handle;
}

// The memory type the low-level interface reads data of a node data type with.
hid_t Hdf5MemoryType(const char* type) {
  if (std::strcmp(type, "I4") == 0) return H5T_NATIVE_INT32;
  if (std::strcmp(type, "I8") == 0) return H5T_NATIVE_INT64;
  if (std::strcmp(type, "R4") == 0) return H5T_NATIVE_FLOAT;
  if (std::strcmp(type, "R8") == 0) return H5T_NATIVE_DOUBLE;
  if (std::strcmp(type, "C1") == 0) return H5T_NATIVE_CHAR;
  return -1;
}

}  // namespace cgns_storage
}  // namespace BrennVorn
