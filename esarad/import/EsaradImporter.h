// Turns the ESARAD model read from a model file into records of the import
// model: one radiation primitive per kept ESARAD primitive, with the
// materials, advanced optical properties, thin-shell properties and
// coordinate systems that the primitives refer to. Identical attribute values
// share one record within an import.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "esarad/reader/EsaradModel.h"
#include "foundation/geometry/Transform3x4.h"
#include "foundation/files/InputFile.h"
#include "import_model/model/HostModel.h"

namespace BrennVorn {

class CEsaradImporter {
 public:
  CEsaradImporter() = default;
  ~CEsaradImporter() = default;
  CEsaradImporter(const CEsaradImporter&) = delete;
  CEsaradImporter& operator=(const CEsaradImporter&) = delete;

  // Reads the file into the program's ESARAD model and fills the import
  // model with what could be read. Problems go to the log, naming the file and
  // the line; 0 when the file was read without an error and every primitive
  // reached the model; kImportPartial when some did not (the log names and
  // counts them); 1 when none did. A shell without a bulk gets no material,
  // and the log counts such shells.
  int32_t Import(const std::string& path, HostModel& model);
  void Clear();
  // Reads the file path opened in `in`; 0 when the reader read the file, else 1.
  int32_t ReadFile(const std::string& path, Brenn::InputFile& in);
  // Fills the import model from the program's ESARAD model. Returns 0.
  int32_t Translate(HostModel& model);
  // Fills the import model from the given primitives. Returns 0.
  int32_t Translate(const std::vector<Brenn::CEsaradPrimitive>& primitives, HostModel& model);

  // Applies the primitive's steps in model coordinates: a rotation also turns
  // what earlier translations placed.
  static void BuildTransform(const Brenn::CEsaradPrimitive& primitive,
                             Brenn::Transform3x4& transform);
  // Gives a placed SCS primitive its own coordinate system.
  static void SetAttributes(const Brenn::CEsaradPrimitive& primitive, PrimitiveRecord& record,
                            HostModel& model, const Brenn::Transform3x4& transform);
  void CreateMaterials(const Brenn::CEsaradPrimitive& primitive, PrimitiveRecord& record,
                       HostModel& model);
  // The id of the advanced optical property of the set, made at its first
  // user (named in what its messages say) and shared by the others.
  int OpticalId(const Brenn::EsaOpticalSet& set, const std::string& user, HostModel& model);
  // Makes the optical properties of the declared sets that no shell took.
  void ImportUnusedOpticals(const std::vector<Brenn::CEsaradModel::NamedOptical>& opticals,
                            HostModel& model);
  void CreateOpticals(const Brenn::CEsaradPrimitive& primitive, PrimitiveRecord& record,
                      HostModel& model);
  void CreateThinShell(const Brenn::CEsaradPrimitive& primitive, PrimitiveRecord& record,
                       HostModel& model);

  // Fills the record's type code and geometry from the primitive's
  // parameters; the SCS cone may rebuild the transform. False, with an error
  // naming the primitive, for a type that gives no primitive or a mesh count
  // outside 1 to 10,000.
  static bool CreateShape(const Brenn::CEsaradPrimitive& p, PrimitiveRecord& r,
                          Brenn::Transform3x4& t);

 private:
  std::map<std::array<double, 3>, int> materialIds_;
  std::map<Brenn::EsaOpticalSet, int> opticalIds_;
  std::map<double, int> thinShellIds_;
  // Primitives without a bulk, and the first of their names.
  // The primitives the conversion left out, in reading order.
  std::vector<std::string> notImported_;
  int withoutBulk_ = 0;
  std::string firstWithoutBulk_;
};

}  // namespace BrennVorn
