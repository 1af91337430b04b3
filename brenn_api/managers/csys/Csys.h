// One coordinate system of the model: its kind, origin and axes, the manager's id
// and, once known, the host coordinate system it stands for.
//
// Geometry is kept in the model's units: a record built from a host coordinate
// system has its origin converted from the host's length unit by the process-wide
// units converter; axes are directions and are never converted. Records compare
// equal by geometry alone (kind, origin and axes within 2^-23), so two host
// coordinate systems with the same geometry and different labels share one id.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "Trel/Caeapi/Entities.h"
#include "Trel/Caeapi/Ptr.h"

namespace BrennVorn {

class Csys {
 public:
  using Triple = std::array<double, 3>;

  // Components closer than this count as equal.
  static constexpr double kTolerance = 1.1920928955078125e-07;

  // An undefined record: it stands for no coordinate system.
  Csys() : Csys(false) {}
  // Kind 0, id -1, no label, empty name, no geometry and no host handle; the
  // defined flag as given.
  explicit Csys(bool defined);
  // A defined system of that kind at the origin with the unit axes, id 0.
  explicit Csys(int type);
  // A defined system of that kind with the given origin and axes, id 0.
  Csys(int type, const Triple& origin, const Triple& xAxis, const Triple& yAxis,
       const Triple& zAxis);

  // A defined record of the host coordinate system (id 0, its label, its kind
  // when 1 or 2 and 0 otherwise, its origin converted as a length, its axes as
  // they are); the record keeps the host handle. A null handle gives an undefined
  // record.
  static Csys FromVorn(const Trel::Caeapi::CPtr<Trel::Caeapi::ICsys>& vornCsys);

  // The kind the host knows for a kind: 1 and 2 as they are, every other one 0.
  static int KnownType(int type) { return type == 1 || type == 2 ? type : 0; }

  bool IsDefined() const { return defined_; }
  // 0 rectangular, 1 and 2 the host's two other kinds.
  int Type() const { return type_; }
  int Id() const { return id_; }
  void SetId(int id) { id_ = id; }
  // The host's label of the system; 0 when it has none.
  int Label() const { return label_; }
  void SetLabel(int label) { label_ = label; }
  const std::string& Name() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }
  // Three values each once set; empty for a record without geometry.
  const std::vector<double>& Origin() const { return origin_; }
  const std::vector<double>& XAxis() const { return xAxis_; }
  const std::vector<double>& YAxis() const { return yAxis_; }
  const std::vector<double>& ZAxis() const { return zAxis_; }
  // True when the origin and the three axes hold three values each.
  bool HasGeometry() const;
  // The host coordinate system this record stands for; null when none.
  const Trel::Caeapi::CPtr<Trel::Caeapi::ICsys>& VornCsys() const { return vornCsys_; }
  void SetVornCsys(const Trel::Caeapi::CPtr<Trel::Caeapi::ICsys>& vornCsys) {
    vornCsys_ = vornCsys;
  }

  // Same kind, and origin and axes equal component by component within kTolerance;
  // id, label, name and the defined flag take no part.
  bool operator==(const Csys& other) const;
  bool operator!=(const Csys& other) const { return !(*this == other); }

 private:
  bool defined_ = false;
  int type_ = 0;
  int id_ = -1;
  int label_ = 0;
  std::string name_;
  std::vector<double> origin_;
  std::vector<double> xAxis_;
  std::vector<double> yAxis_;
  std::vector<double> zAxis_;
  Trel::Caeapi::CPtr<Trel::Caeapi::ICsys> vornCsys_;
};

}  // namespace BrennVorn
