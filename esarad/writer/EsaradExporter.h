// Writes the loaded host model as one ESARAD model file: the BULK, REAL and
// OPTICAL records of its isotropic materials, shell properties and optical
// objects, one SHELL per radiation-primitive collector (placed by ROTATE and
// TRANSLATE objects when it is given in its own coordinate system), one SHELL
// per thin-shell or beam element of the mesh collectors, and the model
// assembly of all top-level shells, split into unions of at most 50 members.
//
// Values are read in the SI system (the exporter sets the units converter's
// target to 0). Node coordinates and coordinate-system origins, which the
// managers give in the system that was the converter's target when the model
// was loaded, are brought into metres as well: Export takes the converter's
// target at the call to be that system, and reads node coordinates under it.
//
// Every name written is an identifier that the reader accepts, and no two
// objects of one file share a name within the 31 characters by which ESARAD
// tells names apart: a name taken already (or kept by the language) is given
// a suffix "_2", "_3", ... within those characters, with a warning in the log.
//
// A polygon is written as the fan of triangle shells it stands for, named
// after it with their numbers, and the log says so. Ellipsoid, torus, hyperboloid and solid
// primitives have no ESARAD shell: each is named in the log with the reason,
// and the log counts them.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/geometry/Transform3x4.h"
#include "radiation/writer/WriterText.h"

namespace BrennVorn {

class ElementIteratorColl;
class FeModel;
class MaterialIterator;
class SsmoIterator;

class CEsaradExporter {
 public:
  CEsaradExporter();
  ~CEsaradExporter();
  CEsaradExporter(const CEsaradExporter&) = delete;
  CEsaradExporter& operator=(const CEsaradExporter&) = delete;

  // Writes the file beside the target and moves it there when it is whole.
  // 0 when it was written; 1 when it could not be opened or written; an
  // error of the host-access layer ends the walk, logged naming the object,
  // and leaves as an Exception with that text. The target is then left as it
  // was.
  int Export(FeModel* fe, const std::string& path);
  void Reset();

  // Parameter lines: "\t", key, " = ", value, ",\n"; a point only when it
  // holds exactly three values.
  static void WriteIntParam(TextSink& out, const char* key, int value);
  static void WriteRealParam(TextSink& out, const char* key, double value);
  static void WritePointParam(TextSink& out, const char* key, const std::vector<double>& value);

  // The model name of a path: the file name up to its first '.', cleaned;
  // "Model" when nothing is left.
  static std::string ModelName(const std::string& path);

 private:
  void WriteHeader(TextSink& out, const std::string& modelName);
  void WriteBulks(TextSink& out, FeModel& fe);
  void WriteThicknesses(TextSink& out, FeModel& fe);
  void WriteOpticals(TextSink& out, FeModel& fe);
  // Log lines for what a record cannot carry: conductivities by direction,
  // an index of refraction.
  static void NoteOrthotropy(const MaterialIterator& it);
  // Names the values of a material that its bulk does not hold.
  static void NoteMaterialValuesNotCarried(const MaterialIterator& it);
  static void NoteOpticalsNotCarried(const SsmoIterator& it, bool plain);
  void WriteShells(TextSink& out, FeModel& fe);
  void WriteAssembly(TextSink& out, const std::string& modelName);
  // The top-level shells in byte order of their names.
  std::vector<std::string> AssemblyMembers() const;

  // Primitive shells.
  void WritePrimitive(TextSink& out, FeModel& fe, ElementIteratorColl& it, const std::string& name);
  void WriteShellAttributes(TextSink& out, ElementIteratorColl& it);
  static bool IsPolygon(ElementIteratorColl& it);
  // Names a range whose upper limit the model holds below its lower one: it
  // is written the other way round.
  static void NameRangeSwapped(ElementIteratorColl& it, int high, double highValue, int low,
                               double lowValue);
  bool WritePolygonFan(TextSink& out, ElementIteratorColl& it, const std::string& name);
  // False, with a log line naming the primitive and the reason, for a
  // primitive type that has no ESARAD shell.
  bool CanWritePrimitive(ElementIteratorColl& it) const;
  // axialOffset: a move along the shell's own z axis added to the placement.
  void WriteTransforms(TextSink& out, FeModel& fe, ElementIteratorColl& it, const std::string& name,
                       double axialOffset);

  // Mesh element shells.
  void WriteElementCollector(TextSink& out, FeModel& fe, ElementIteratorColl& it);
  void WriteFacetElements(TextSink& out, FeModel& fe, ElementIteratorColl& it, int corners);
  void WriteBeamElements(TextSink& out, FeModel& fe, ElementIteratorColl& it);
  std::string BeamAttributes(ElementIteratorColl& it);
  void NodeCoords(FeModel& fe, int nodeId, double xyz[3]) const;
  void AddElementShell(int elementId);

  std::map<int, std::string> bulkNames;
  std::map<int, std::string> opticalNames;
  std::map<int, std::string> thicknessNames;
  std::map<int, Brenn::Transform3x4> csysTransforms;
  // Top-level shells: the primitive shells by name; the element shells by
  // element id (their names are "Elem_" and the id).
  std::set<std::string> shellNames;
  std::vector<int> elementShellIds;

  UniqueNames names_;
  ExportPlace place_;
  // Primitive collectors met, and those of them not written.
  int primitives_ = 0;
  int notWritten_ = 0;
  // Mesh elements of families the format has no record for.
  long long elementsNotWritten_ = 0;
  // The converter's target when the model was loaded, in which the node
  // manager gives coordinates, and metres per length unit of that system.
  int loadSystem_ = -1;
  double lengthFactor_ = 1.0;
};

}  // namespace BrennVorn
