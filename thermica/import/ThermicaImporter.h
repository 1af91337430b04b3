// Turns the Thermica model read from a geometry file (and the materials file
// beside it) into records of the import model: one radiation primitive per
// object with a supported shape, materials with their optical properties,
// one pair of advanced optical properties per distinct top and bottom optics,
// and one thin-shell property per distinct thickness.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "foundation/geometry/Point.h"
#include "foundation/geometry/Transform3x4.h"
#include "foundation/files/InputFile.h"
#include "import_model/model/HostModel.h"
#include "thermica/reader/ThermicaModel.h"

namespace BrennVorn {

class CThermicaImporter {
 public:
  CThermicaImporter() = default;
  // The model read is released with the importer: the host's copy of what
  // it made need not be built beside it.
  ~CThermicaImporter();
  CThermicaImporter(const CThermicaImporter&) = delete;
  CThermicaImporter& operator=(const CThermicaImporter&) = delete;

  // Reads the geometry file into the process-wide Thermica model and fills
  // the import model with what could be read. Problems go to the log, naming
  // the file and the line; 0 when the file was read whole and every object
  // reached the model; kImportPartial when some did not (the log names and
  // counts them); 1 when nothing did.
  int32_t Import(const std::string& path, HostModel& model);
  void Reset();
  // Reads the file path opened in `in`; 0 when the file was read without a problem, else 1.
  int32_t ReadFile(const std::string& path, Brenn::InputFile& in);
  // Fills the import model from the process-wide Thermica model; the number of
  // shaped objects that did not become primitives.
  int32_t Translate(HostModel& model);

  // Composes into transform the placements of every object on the object's
  // id path, outermost first.
  static void BuildTransform(const Brenn::CThermicaModel::Objects& objects,
                             const Brenn::CThermicaObject& object, Brenn::Transform3x4& transform);
  // Maps the point in place and returns its coordinates.
  static std::vector<double> TransformPoint(Brenn::CPoint& point,
                                            const Brenn::Transform3x4& transform);
  // Names each shape parameter of the object that the converter just run on
  // it did not read: the primitive made does not carry it.
  static void NameUnreadShapeParameters(const Brenn::CThermicaObject& object);
  // Logs that the object has no valid geometry; returns 1.
  static int32_t CheckGeometry(const Brenn::CThermicaObject& object);
  // False, with an error naming the primitive, when a mesh count of the
  // object is below 1 or beyond what a host can mesh.
  static bool MeshCountsValid(const Brenn::CThermicaObject& object);
  // Names the objects of the object's id path that the file does not hold:
  // it is placed without them.
  static void NameMissingParents(const Brenn::CThermicaModel::Objects& objects,
                                 const Brenn::CThermicaObject& object);
  // Names each value the object does not give and the import takes in its
  // place: no $THERMAL (no optics, no thickness), no ALPHA, EPSILON or THICK.
  static void NameDefaults(const Brenn::CThermicaObject& object);
  // One millimetre in the file's units: the thickness of an object without
  // THICK.
  static double DefaultThickness();
  static void GetMeshSettings(const Brenn::CThermicaObject& object, int& colour, int& n1, int& n2,
                              int& n3, int& label);

  void CreateMaterials(HostModel& model);
  void FindMaterial(const Brenn::CThermicaObject& object, PrimitiveRecord& record,
                    HostModel& model) const;
  void CreateOpticals(const Brenn::CThermicaObject& object, PrimitiveRecord& record,
                      HostModel& model) const;
  void CreateThinShell(const Brenn::CThermicaObject& object, PrimitiveRecord& record,
                       HostModel& model);

  // Shape converters: 0 when the record was filled, otherwise 1 and the
  // record is to be dropped.
  static int32_t ConvertBox(const Brenn::CThermicaObject& object, PrimitiveRecord& record,
                            Brenn::Transform3x4 transform);
  static int32_t ConvertCone(const Brenn::CThermicaObject& object, PrimitiveRecord& record,
                             Brenn::Transform3x4 transform);
  static int32_t ConvertCylinder(const Brenn::CThermicaObject& object, PrimitiveRecord& record,
                                 Brenn::Transform3x4 transform);
  static int32_t ConvertDisc(const Brenn::CThermicaObject& object, PrimitiveRecord& record,
                             Brenn::Transform3x4 transform);
  static int32_t ConvertParaboloid(const Brenn::CThermicaObject& object, PrimitiveRecord& record,
                                   Brenn::Transform3x4 transform);
  static int32_t ConvertQuadrangle(const Brenn::CThermicaObject& object, PrimitiveRecord& record,
                                   Brenn::Transform3x4 transform);
  static int32_t ConvertRectangle(const Brenn::CThermicaObject& object, PrimitiveRecord& record,
                                  Brenn::Transform3x4 transform);
  static int32_t ConvertSphere(const Brenn::CThermicaObject& object, PrimitiveRecord& record,
                               Brenn::Transform3x4 transform);
  static int32_t ConvertTriangle(const Brenn::CThermicaObject& object, PrimitiveRecord& record,
                                 Brenn::Transform3x4 transform);
  // A prism on the facet its base names, by its base corners and the point
  // DZ above the first along the base's normal.
  static int32_t ConvertPrism(const Brenn::CThermicaObject& object, PrimitiveRecord& record,
                              Brenn::Transform3x4 transform);

 private:
  // The objects that did not become primitives, in key order.
  std::vector<std::string> notImported_;
  std::map<double, int> shellIdByThickness_;
  std::map<std::string, int> materialIdByName_;
  std::map<std::string, int> opticalIdByName_;
};

}  // namespace BrennVorn
