// The vocabulary of typed property questions by name.
//
// Every object that answers questions about named properties (an attribute set,
// the cached accessor over a host object, an iterator's proxy) offers the same
// operations under the same names; managers that answer for their n-th entity take
// the entity index after the name. The two bases below only fix that vocabulary:
// they have no data and no virtual operations. A concrete class declares the
// operations it supports, which hide the base's, and code that asks questions is
// written against the concrete class (usually a template over it). Every base
// operation throws BrennVorn::Exception "invalid base class call to AttAccess::"
// (or "AttAccessNth::") followed by its name; reaching one is a programming error.
#pragma once

#include <string>
#include <vector>

#include "brenn_api/access/values/DateTime.h"
#include "brenn_api/access/values/RowColTable.h"
#include "brenn_api/access/values/SectionValues.h"
#include "brenn_api/access/values/Table.h"
#include "foundation/core/Uid.h"

namespace BrennVorn {

class AttAccess {
 public:
  AttAccess() = default;
  AttAccess(const AttAccess&) = default;
  // Holds nothing, so there is nothing to assign.
  AttAccess& operator=(const AttAccess&) { return *this; }

  bool operator==(const AttAccess& other) const;
  bool operator<(const AttAccess& other) const;
  bool PropExists(const char* name) const;
  Table GetTable(const char* name, double* scaleFactor = nullptr) const;
  Table GetTable(const char* name, std::vector<double>& scaleFactors) const;
  bool GetB(const char* name) const;
  bool GetBTable(const char* name) const;
  double GetD(const char* name, double defaultValue) const;
  int GetCS(const char* name) const;
  std::string GetFileName(const char* name) const;
  int GetI(const char* name) const;
  std::string GetS(const char* name) const;
  std::vector<double> GetA(const char* name) const;
  std::vector<double> GetV(const char* name) const;
  void GetV(const char* name, std::vector<double>& values) const;
  std::vector<double> GetDA(const char* name) const;
  std::vector<int> GetIA(const char* name) const;
  std::vector<std::string> GetMS(const char* name) const;
  DateTime GetDateTime(const char* name) const;
  Uid GetRegionUid(const char* name) const;
  RowColTable GetRowColTable(const char* name) const;
  SectionRefValue GetSectionRef(const char* name) const;
  SectionOrientationValue GetSectionOrientation(const char* name) const;
  SectionOffsetValue GetSectionOffset(const char* name) const;
  int GetGroupId(const char* name) const;
  int GetDofSetId(const char* name) const;
  bool GetSpecified(const char* name) const;

 protected:
  // Not deleted through the base: it has no virtual destructor.
  ~AttAccess() = default;
};

class AttAccessNth {
 public:
  AttAccessNth() = default;
  AttAccessNth(const AttAccessNth&) = default;
  // Holds nothing, so there is nothing to assign.
  AttAccessNth& operator=(const AttAccessNth&) { return *this; }

  bool PropExists(const char* name, int index) const;
  Table GetTable(const char* name, int index, double* scaleFactor = nullptr) const;
  Table GetTable(const char* name, int index, std::vector<double>& scaleFactors) const;
  bool GetB(const char* name, int index) const;
  bool GetBTable(const char* name, int index) const;
  double GetD(const char* name, int index, double defaultValue) const;
  int GetCS(const char* name, int index) const;
  std::string GetFileName(const char* name, int index) const;
  int GetI(const char* name, int index) const;
  std::string GetS(const char* name, int index) const;
  std::vector<double> GetA(const char* name, int index) const;
  std::vector<double> GetV(const char* name, int index) const;
  void GetV(const char* name, int index, std::vector<double>& values) const;
  std::vector<double> GetDA(const char* name, int index) const;
  std::vector<int> GetIA(const char* name, int index) const;
  std::vector<double> GetP(const char* name, int index) const;
  std::vector<std::string> GetMS(const char* name, int index) const;
  int GetGroupId(const char* name, int index) const;
  Uid GetRegionUid(const char* name, int index) const;
  int GetDofSetId(const char* name, int index) const;
  RowColTable GetRowColTable(const char* name, int index) const;
  DateTime GetDateTime(const char* name, int index) const;
  SectionRefValue GetSection(const char* name, int index) const;
  SectionOrientationValue GetSectionOrientation(const char* name, int index) const;
  SectionOffsetValue GetSectionOffset(const char* name, int index) const;
  bool GetSpecified(const char* name, int index) const;

 protected:
  // Not deleted through the base: it has no virtual destructor.
  ~AttAccessNth() = default;
};

}  // namespace BrennVorn
