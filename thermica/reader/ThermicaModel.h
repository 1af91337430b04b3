// The in-memory form of a Thermica geometry file and the routine that reads
// one.
//
// How the file maps to the model:
// - "$DATA UNITS = ... SPACE = ..." sets the units code (2 metre, 3 cm, 4 mm)
//   and the space value;
// - "$D_PROPERTY D_NAME = file" reads the materials file beside the geometry
//   file at once (ThermicaMaterial records); D_MATERIAL, D_COATING and
//   D_BCOATING are accepted and ignored;
// - each object "<ids> name" with its sections becomes one CThermicaObject
//   per shape, keyed by its id path text ("1-2-", plus "-k-" for the k-th
//   shape from the end of an object with several shapes);
// - "$TEXT" blocks, "ARC" and "FACET" items, "BASE", "C_COATING" and
//   "C_BCOATING" are read and dropped.
// Problems are printed on the message stream (ThermicaMessages.h) and the
// read goes on; a read never throws.
#pragma once

#include <istream>
#include <map>
#include <string>
#include <vector>

#include "thermica/reader/ThermicaObject.h"
#include "thermica/reader/ThermicaParseRecords.h"

namespace Brenn {

// One material of a materials file: a name and the nine values d0..d8 (see
// the materials reader for the lines they come from).
struct ThermicaMaterial {
  std::string name;
  double d[9] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
};

class CThermicaModel {
 public:
  enum Units { kMeter = 2, kCentimeter = 3, kMillimeter = 4 };
  using Objects = std::map<std::string, CThermicaObject>;

  // The process-wide model that ReadThermicaFile fills and the importer reads.
  static CThermicaModel& Instance();

  CThermicaModel() = default;
  virtual ~CThermicaModel() = default;
  CThermicaModel(const CThermicaModel&) = delete;
  CThermicaModel& operator=(const CThermicaModel&) = delete;

  // Empties objects, materials and the materials-file name; units 2, space 1.
  void Clear();

  // Turns a parsed object into one object per shape (resolving "$COPY"
  // shapes against the objects read before) and inserts them.
  void AddParsedObject(ThermicaParsedObject& parsed);
  // Inserts a copy under its id path text unless that key is present.
  void AddObject(const CThermicaObject& object);
  void AddObject(CThermicaObject&& object);

  // The objects in key order (byte-wise).
  const Objects& GetObjects() const { return objects_; }
  const std::vector<ThermicaMaterial>& GetMaterials() const { return materials_; }
  int GetUnits() const { return units_; }
  double GetSpace() const { return space_; }
  const std::string& GetMaterialsFile() const { return materialsFile_; }

  void SetUnits(int units) { units_ = units; }
  void SetSpace(double space) { space_ = space; }
  void SetMaterialsFile(const std::string& name) { materialsFile_ = name; }

  // The path of the geometry file being read.
  const std::string& SourcePath() const { return sourcePath_; }
  void SetSourcePath(const std::string& path) { sourcePath_ = path; }

  // Reads the materials file named by the materials-file name from the
  // folder of the geometry file at path.
  void FindMaterialsFile(const std::string& path);
  // Reads the materials file named by the materials-file name, resolved
  // against folder (the current directory when empty): the name itself, the
  // name with ".sysmat", then the name as written with ".SYSMAT". Only a
  // regular file is taken. Progress and problems go to the log.
  void ReadMaterials(const std::string& folder = "");
  // Appends the materials of an open materials file to the model.
  void ReadMaterialsFrom(std::istream& in);

 private:
  int units_ = kMeter;
  double space_ = 1.0;
  std::vector<ThermicaMaterial> materials_;
  std::string materialsFile_;
  std::string sourcePath_;
  Objects objects_;
};

// Reads one line of a materials file (LF or CR LF) and counts it in counter.
// At the end of the input prints "Error reading materials file, line
// <counter>" on the message stream and returns false.
bool ReadMaterialsLine(std::istream& in, std::string& line, int& counter);

// How a read ended.
struct ThermicaReadResult {
  bool opened = false;
  // The parse stopped before the end of the file (the input ended while
  // skipping after a syntax error, or the input could not be read).
  bool stopped = false;
  // Syntax errors recovered from (complete error forms).
  int warnings = 0;
};

// Reads a geometry file into the process-wide model, which it empties first
// together with the named points. Messages go to the message stream.
ThermicaReadResult ReadThermicaFile(const std::string& path);
// The same over an open stream; path serves for messages and to find the
// materials file.
ThermicaReadResult ReadThermicaStream(std::istream& in, const std::string& path);

}  // namespace Brenn
