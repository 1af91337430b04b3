#pragma once

#include <string>

#include "foundation/jexutl/CJEXSelection.h"
#include "foundation/jexutl/ValueBody.h"

namespace Brenn {

// The record of one of the solver's own universal-file datasets: an id, a name, a
// type code and four lists of slots (integers, reals, selections and references to
// other entities by id). Each dataset parser knows its type code and slot counts,
// sizes the record with Resize and fills the slots by index. A value type: copies
// are deep. Records order and compare by id alone, so an ordered set holds one
// record per id.
//
// A slot index outside its list throws std::out_of_range naming the broken
// condition: parsers size records before filling them, so only a parser fault gets
// there, never file content.
class CJEXEntity {
 public:
  static constexpr int kDefaultType = 241;

  explicit CJEXEntity(int id);
  CJEXEntity(int id, const std::string& name, int type);
  CJEXEntity(const CJEXEntity& other);
  CJEXEntity(CJEXEntity&& other) noexcept;
  CJEXEntity& operator=(const CJEXEntity& other);
  CJEXEntity& operator=(CJEXEntity&& other) noexcept;
  ~CJEXEntity();

  int GetId() const;
  void SetId(int id);
  std::string GetName() const;
  void SetName(const std::string& name);
  int GetType() const;
  void SetType(int type);

  // Makes each list exactly that long: surplus slots are dropped, new integer, real
  // and reference slots are 0, new selections are empty.
  void Resize(int nInts, int nDoubles, int nSelections, int nReferences);

  int GetInteger(int index) const;
  void SetInteger(int index, int value);
  double GetDouble(int index) const;
  void SetDouble(int index, double value);
  const CJEXSelection& GetSelection(int index) const;
  CJEXSelection& GetSelection(int index);
  void SetSelection(int index, const CJEXSelection& selection);
  int GetReference(int index) const;
  void SetReference(int index, int value);

  int IntegerCount() const;
  int DoubleCount() const;
  int SelectionCount() const;
  int ReferenceCount() const;

  // Spherical (r, theta, phi in degrees) to Cartesian; components within 2^-23 of
  // zero become 0.
  static void AnglesToVector(double r, double theta, double phi, double& x, double& y, double& z);
  // Cartesian to spherical (degrees); a vector shorter than 2^-23 gives all zeros, and
  // phi is 0 when x and y are both within 2^-23 of zero.
  static void VectorToAngles(double x, double y, double z, double& r, double& theta, double& phi);

  bool operator<(const CJEXEntity& other) const { return GetId() < other.GetId(); }
  bool operator==(const CJEXEntity& other) const { return GetId() == other.GetId(); }

 private:
  struct Body;
  ValueBody<Body> pimpl_;
};

}  // namespace Brenn
