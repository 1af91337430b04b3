// The rules by which the vertices of a base's zones are joined into nodes: the
// pairs its one-to-one interfaces and abutting connectivities declare (by points,
// ranges, faces or cells), periodic interfaces that keep their sides apart, and,
// where the base declares nothing, the vertices that lie at one point. What the
// rules find is named through the reader's report: joins made, declared sides that
// lie apart, vertices at or near another zone's left apart, zones that repeat
// another, and declarations the import cannot read.
#pragma once

#include <cstdint>
#include <string>

#include "cgns/reader/CgnsGridSource.h"
#include "cgns/reader/CgnsJoin.h"

namespace BrennVorn {

// What the join rules tell the reader that applies them.
class CgnsJoinReport {
 public:
  virtual ~CgnsJoinReport() = default;
  // True for CG_OK; otherwise the failing read (what, of zone z of base b) is
  // logged, and the read ends.
  virtual bool JoinReadOk(int status, const char* what, int b, int z) = 0;
  // A call whose failure is an answer (not periodic) succeeded or answered: the
  // library's text since is no reason for a later failure.
  virtual void Passed() = 0;
  // Whether Note logs what it is given.
  virtual bool Noting() const = 0;
  // A line of the log that says what was done.
  virtual void Note(const std::string& text) = 0;
  // A warning of what arrives other than the file may mean it.
  virtual void Doubt(const std::string& warning) = 0;
  // count of what was passed over, by what it is.
  virtual void LeaveOut(const std::string& what, std::int64_t count) = 0;
};

// Whether a zone of base b (of nzones zones) declares a one-to-one interface or a
// connectivity; false when the source fails.
bool CgnsBaseDeclaresJoins(GridSource& source, CgnsJoinReport& report, int b, int nzones,
                           bool& declares);

// Joins the vertices of base b (named baseName, of the file at path), held whole in
// join, by its declarations, or where it declares none (declares false), by their
// points. False when the source fails.
bool ApplyCgnsJoinRules(GridSource& source, CgnsBaseJoin& join, CgnsJoinReport& report,
                        const std::string& path, const std::string& baseName, int b, int cellDim,
                        bool declares);

}  // namespace BrennVorn
