// Writes the loaded host model as TSS files: the geometry file (one record
// per radiation-primitive collector, one per thin-shell or beam element of the
// mesh collectors, each followed by its material, optics, active and
// thickness lines) and, when their names are given, the material file and the
// optical file whose record names the geometry file refers to.
//
// The files are written in the unit system that the host model's own system
// selects (metres, feet, centimetres or inches); the material and optical
// values in SI. Node coordinates and coordinate-system origins, which the
// managers give in the system that was the converter's target when the model
// was loaded, are brought into the file's units: Export takes the converter's
// target at the call to be that system.
//
// Values the files cannot hold are named in the log: an absorptivity or an
// emissivity outside 0 to 1 or not set is written as the nearest the file
// holds (0 when not set), a transmissivity outside 0 to 1 as none, the
// specular fractions of what the values written leave (SpecularFraction.h);
// a shell thickness not set or below 0 gets no thickness line.
//
// Names are cleaned to identifiers; no two records of one kind in a file
// share a name (materials and opticals compared without regard to case, as
// the reader does): a taken name gets a suffix "_2", "_3", ... and a warning.
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/geometry/Transform3x4.h"
#include "foundation/geometry/Vector.h"
#include "radiation/writer/ShellThickness.h"
#include "radiation/writer/WriterText.h"

namespace BrennVorn {

class ElementIteratorColl;
class FeModel;

class tssExporter {
 public:
  tssExporter();
  ~tssExporter();
  tssExporter(const tssExporter&) = delete;
  tssExporter& operator=(const tssExporter&) = delete;

  // Writes the files (an empty material or optical name: that file is not
  // written), each beside its target; the targets are replaced only when
  // every file was written whole. 0 then; 1 when one could not be opened or
  // written, and every target is left as it was. An error of the host-access
  // layer ends the walk: logged naming the object, it leaves as an Exception
  // with that text, every target left as it was.
  int Export(FeModel* fe, const char* geometryFile, const char* materialFile,
             const char* opticalFile);
  void Reset();
  // Sets the converter's target system from the host model's system; the
  // target stays so after the export.
  void SetExportUnits();

  // Each writes its file's text to out (path names it in the log); 0, or 1
  // when out failed.
  int WriteGeometryFile(FeModel& fe, const std::string& path, std::ostream& out);
  int WriteMaterialFile(FeModel& fe, const std::string& path, std::ostream& out);
  int WriteOpticalFile(FeModel& fe, const std::string& path, std::ostream& out);

  // The placement line; nothing for an exact identity. snap: values within
  // 1.1920929e-7 of 0 are written 0.
  static void WriteTransform(TextSink& out, const Brenn::Transform3x4& placement, bool snap = true);

 private:
  void WriteUnits(TextSink& out);
  void WritePrimitives(TextSink& out, FeModel& fe);
  // The placement of a primitive of that type (string-table id of its name).
  Brenn::Transform3x4 GetPrimitiveTransform(FeModel& fe, ElementIteratorColl& it, int typeId);
  void WriteAttributeLines(TextSink& out, FeModel& fe, ElementIteratorColl& it);
  void WriteMaterialRef(TextSink& out, ElementIteratorColl& it);
  void WriteOptics(TextSink& out, ElementIteratorColl& it);
  void WriteBeamOptics(TextSink& out, ElementIteratorColl& it);
  void WriteThickness(TextSink& out, FeModel& fe, ElementIteratorColl& it);

  // Primitive records (TssPrimitives.cpp); false when the type has no record.
  bool WritePrimitive(TextSink& out, FeModel& fe, ElementIteratorColl& it, int typeId,
                      const std::string& name, Brenn::Transform3x4 placement);
  // One face of a prism assembly: a quadrilateral of four corners or
  // a triangle of three, with its mesh counts and the primitive's attributes.
  void WriteFace(TextSink& out, FeModel& fe, ElementIteratorColl& it, const std::string& name,
                 const std::vector<Brenn::CVector>& corners, int beta, int gamma);
  void WritePrismAssembly(TextSink& out, FeModel& fe, ElementIteratorColl& it,
                          const std::string& name, const Brenn::Transform3x4& placement);

  // Mesh element records (TssElements.cpp).
  void WriteElementCollector(TextSink& out, FeModel& fe, ElementIteratorColl& it);
  void WriteFacetElements(TextSink& out, FeModel& fe, ElementIteratorColl& it, int corners);
  void WriteBeamElements(TextSink& out, FeModel& fe, ElementIteratorColl& it);
  void NodeCoords(FeModel& fe, int nodeId, double xyz[3]) const;

  std::map<int, std::string> materialNames_;
  std::map<int, std::string> opticalNames_;
  std::map<int, Brenn::Transform3x4> placements_;
  UniqueNames primitiveNames_;
  UniqueNames materialRecordNames_;
  UniqueNames opticalRecordNames_;
  ExportPlace place_;
  // The shell thicknesses the file holds; one it cannot is left out, so that
  // an import takes the reader's default, and named.
  ShellThickness thickness_{"TSS", "no thickness line is written, and an import takes 0"};
  // Primitive collectors met, and those of them not written.
  int primitives_ = 0;
  int notWritten_ = 0;
  // Mesh elements of families the format has no record for.
  long long elementsNotWritten_ = 0;
  // Records written to the geometry file, primitives and mesh elements.
  int records_ = 0;
  int loadSystem_ = -1;
  double lengthFactor_ = 1.0;
};

}  // namespace BrennVorn
