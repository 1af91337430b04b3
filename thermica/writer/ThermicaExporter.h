// Writes the loaded host model as a Thermica geometry file: "$DATA UNITS=METER
// SPACE=10", one object per radiation primitive and one per element of every
// thin-shell and beam collector, then "$END". Lengths are written in metres.
//
// How the model maps to the file:
// - a radiation primitive (a collector made from a primitive) becomes the
//   object "<element id> name" with one "$TSHAPE" section, its mesh counts
//   ("TMESH", "SIDE"), its placement ("$AXIS": the translation and the XYZ
//   Euler angles of its coordinate system, left out when that is the global
//   one) and its two-sided optical values ("$THERMAL": ALPHA, EPSILON, the
//   specular fractions SPECA and SPECE, the top side's TAUA and TAUE, the shell
//   thickness THICK; a thickness not set or below 0 is left out, named). A
//   box given by dimensions is a sub-object "<id,1>"; a polygon is a fan of
//   triangle sub-objects "<id,k>".
// - ellipsoid, torus, hyperboloid and solid primitives have no Thermica shape:
//   their object carries only the optical values; the log names each one
//   and counts them.
// - every element of a TRI3/TRI6, QUAD4/QUAD8 thin-shell collector becomes a
//   triangle or quadrangle object "<element id>" over its corner nodes; every
//   BEAM or DUCT element a cylinder whose diameter comes from the collector's
//   beam section. Other element families are not written.
// - materials are not written: the file carries optical values only, and
//   the log names each material the collectors refer to. Of the optical
//   values, the bottom side's transmissivities (the file has one pair per
//   object), an index of refraction and diffuse reflectivities are named in
//   the log when set.
// - doubles are printed with six significant digits ("%g").
//
// Object names are cleaned to what the reader takes as a name and made unique
// within the file (see ThermicaNames).
#pragma once

#include <map>
#include <ostream>
#include <set>
#include <string>

#include "foundation/geometry/Transform3x4.h"
#include "radiation/writer/ShellThickness.h"
#include "radiation/writer/WriterText.h"
#include "thermica/writer/ThermicaText.h"

namespace BrennVorn {

class ElementIteratorColl;
class FeModel;
class NodeManager;

class CThermicaExporter {
 public:
  CThermicaExporter() = default;
  ~CThermicaExporter() = default;
  CThermicaExporter(const CThermicaExporter&) = delete;
  CThermicaExporter& operator=(const CThermicaExporter&) = delete;

  // Writes the file beside path and moves it there when it is whole. 0 when
  // it was written; 1, with a log line, when the file cannot be created or
  // written; a model-access error (an unknown coordinate system, a missing
  // property) ends the walk with a log line naming the object and leaves as
  // an Exception with that text. Path is then left as it was.
  int Export(FeModel& model, const std::string& path);
  // The file's text, written to out: the body of Export. Sets the units
  // converter's target system to metres. Values the model converted before
  // (node coordinates it holds, coordinate systems made without the host) are
  // scaled from the target system in force before the call.
  void Write(FeModel& model, std::ostream& out);
  void Clear();

  // A name as the import gives an object, "<name>-<ids>-<type>-<shape>"
  // (each id followed by "-"), without what the import added, so that a
  // name does not grow on every round trip; any other name as it is.
  static std::string WithoutReadSuffix(const std::string& name);

  // The collector walk.
  void WritePrimitives(std::ostream& out, FeModel& model);
  // The placement of a primitive: its coordinate system, or the identity for a
  // primitive given by points in model coordinates or without one.
  Brenn::Transform3x4 GetPrimitiveTransform(FeModel& model, const ElementIteratorColl& element);
  // "$AXIS" lines; nothing for the identity.
  static void WriteAxis(std::ostream& out, const Brenn::Transform3x4& transform);
  // "TMESH" and "SIDE" lines; swap exchanges the first two counts.
  static void WriteMesh(std::ostream& out, const ElementIteratorColl& element, bool swap);
  // The "$THERMAL" block of a surface from its top and bottom optical objects
  // and its shell property.
  void WriteThermal(std::ostream& out, FeModel& model, const ElementIteratorColl& element);

  // Shape blocks of the primitives (each ends with its mesh and placement).
  void WriteRectangle(std::ostream& out, const ElementIteratorColl& element,
                      const Brenn::Transform3x4& transform);
  void WriteBox(std::ostream& out, const ElementIteratorColl& element,
                Brenn::Transform3x4 transform);
  void WriteCone(std::ostream& out, const ElementIteratorColl& element,
                 const Brenn::Transform3x4& transform);
  void WriteCylinder(std::ostream& out, const ElementIteratorColl& element,
                     const Brenn::Transform3x4& transform);
  void WritePrism(std::ostream& out, const ElementIteratorColl& element,
                  const Brenn::Transform3x4& transform);
  void WriteSphere(std::ostream& out, const ElementIteratorColl& element,
                   const Brenn::Transform3x4& transform);
  void WriteDisc(std::ostream& out, const ElementIteratorColl& element,
                 const Brenn::Transform3x4& transform);
  void WriteQuadrilateral(std::ostream& out, const ElementIteratorColl& element,
                          const Brenn::Transform3x4& transform);
  void WriteParaboloid(std::ostream& out, const ElementIteratorColl& element,
                       const Brenn::Transform3x4& transform);
  void WriteTriangle(std::ostream& out, const ElementIteratorColl& element,
                     const Brenn::Transform3x4& transform);
  void WritePolygon(std::ostream& out, const ElementIteratorColl& element,
                    const Brenn::Transform3x4& transform);
  void WriteTrapezoid(std::ostream& out, const ElementIteratorColl& element,
                      const Brenn::Transform3x4& transform);

  // Element collectors: one object per element.
  void WriteElementCollector(std::ostream& out, FeModel& model, ElementIteratorColl& element);
  void WriteTriangleElements(std::ostream& out, FeModel& model, ElementIteratorColl& element);
  void WriteQuadElements(std::ostream& out, FeModel& model, ElementIteratorColl& element);
  void WriteBeamElements(std::ostream& out, FeModel& model, ElementIteratorColl& element);
  // The mesh and optical lines of a beam element; what of its optical object
  // the file is given otherwise is named.
  void WriteBeamThermal(std::ostream& out, FeModel& model,
                               const ElementIteratorColl& element);

 private:
  void WriteShellElements(std::ostream& out, FeModel& model, ElementIteratorColl& element,
                          int corners);
  // The file carries no materials: the materials the collectors refer to
  // are remembered and named in the log at the end.
  void NoteMaterial(const ElementIteratorColl& element);
  void NoteMaterials(FeModel& model);
  // Names in the log what of a primitive's optical values the file cannot
  // carry: a bottom transmissivity apart from the top's, and (once per
  // optical object) values the file is given otherwise (outside 0 to 1, not
  // set, specular fractions it cannot hold), an index of refraction and
  // diffuse reflectivities.
  // kind names the object in the log: "primitive", or "collector" for mesh elements.
  void NoteOptics(FeModel& model, const ElementIteratorColl& element,
                  const char* kind = "primitive");

  // Names in the log the optical objects no surface written takes: the file
  // holds optical values only with the surfaces that take them.
  void NoteOpticalsUntaken(FeModel& model);

  // The materials the collectors refer to, with the first collector of each.
  std::map<int, std::string> materialUsers_;
  // Optical objects whose values beyond the file's were looked at.
  std::set<int> refractionNoted_;
  // Optical objects and their values that the file is given otherwise than
  // the objects give them, named.
  std::set<std::pair<int, int>> valuesNoted_;
  // Optical objects whose values a surface or beam written carries.
  std::set<int> opticalsWritten_;
  // The shell thicknesses the file holds; one it cannot is left out, so that
  // an import takes the reader's default, and named.
  ShellThickness thickness_{"Thermica",
                            "no THICK is written, and an import takes its default, 1 mm"};
  // The placement of each coordinate system used so far, by id.
  std::map<int, Brenn::Transform3x4> csysTransforms;
  // Metres per length unit of the system in force before the export.
  double loadedLengthFactor_ = 1.0;
  // A node's coordinates in metres.
  void NodeCoordinates(NodeManager& nodes, int nodeId, double xyz[3]) const;
  ThermicaNames names_;
  // The number and the name of the primitive's object being written, which
  // its sub-objects carry too.
  int objectId_ = 0;
  std::string objectName_;
  // The next object number for a primitive without elements; 0 until the
  // first one is met.
  int nextFreeId_ = 0;
  // The model, while a polygon writes the optical values of its triangles.
  FeModel* model_ = nullptr;
  ExportPlace place_;
  // Primitive collectors met, and those of them whose shape is not written.
  int primitives_ = 0;
  int notWritten_ = 0;
  // Mesh elements of families the format has no record for.
  long long elementsNotWritten_ = 0;
  // Objects written: a file without one is no model the reader takes.
  int objects_ = 0;
};

}  // namespace BrennVorn
