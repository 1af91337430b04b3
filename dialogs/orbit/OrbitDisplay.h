// The orbit display: the spacecraft model and its orbit, collected from the host
// model for the solver kit's orbit viewer, the files written for the viewer, and
// the viewer's process.
//
// One object per process (OrbitDisplay::Instance), created by the first display
// request of an orbital heating dialog and kept until the process ends. Each
// export empties the record lists first, so that each file reflects one
// collection; the viewer's process id persists until a start or a query resets
// it.
//
// The viewer reads files in the layout of universal files: datasets framed by
// "    -1" lines, each identified by its number. The model file holds the nodes,
// the shell, beam and lumped elements, the articulations with their rate tables
// and the orbit; the orbit file the orbit alone, or only a control dataset when
// a running viewer is told to reread.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Trel/Caeapi/Master.h"
#include "Trel/Caeapi/Properties.h"
#include "brenn_api/access/values/Table.h"

namespace BrennVorn {

class SsmoIterator;

struct ViewerNodeRecord {
  int id = 0;
  double x = 0, y = 0, z = 0;
};

struct ViewerElementRecord {
  int label = 1;
  int descriptor = 94;
  int physicalProperty = 1001;
  int material = 11;
  int colour = 7;
  std::vector<int> nodes;
};

struct ViewerOrbitRecord {
  int number = 1;
  std::string name = "ORBIT1";
  int I[57] = {};     // slots I1-I56 at indices 1-56
  double D[61] = {};  // slots D1-D60 at indices 1-60
  std::vector<double> angularPositions;
  std::vector<int> elementsA;
  std::vector<int> elementsB;
};

struct ViewerArticulationRecord {
  int number = 1;
  std::string name = "ARTICULATION1";
  int I[17] = {};     // I1-I16
  double D[26] = {};  // D1-D25
  std::string text;
  std::vector<int> elements;
  int tableNumber = 0;
  int orbitNumber = 0;

  void Reset() { *this = ViewerArticulationRecord(); }
};

struct ViewerTableRecord {
  int number = 1;
  std::string name = "TABLE1";
  int T[9] = {};  // T1-T8
  double first = 0;
  double second = 1;
  std::string function = "no function specified";
  std::vector<std::pair<double, double>> pairs;

  // Fills the slots and pairs from a host table with at least one independent
  // variable and one row: its first two columns, y from radians to degrees.
  // Sets the units converter from unit system 9 to 0 either way.
  static void Fill(ViewerTableRecord& record, const Table& table);
};

struct ViewerGroupRecord {
  std::string name = "GROUP1";
  std::vector<int> members;
};

// The element descriptor number of a collector's descriptor name.
int FeDescriptorForTopology(const std::string& descriptorName);

class OrbitDisplay {
 public:
  // The control id written into every control dataset.
  static constexpr int kControlId = 11000;

  // The process-wide display; null until Create.
  static OrbitDisplay* Instance();
  static OrbitDisplay& Create();
  // Destroys the display (tests).
  static void Release();

  // --- Collection from the host model ---
  void Clear();
  // Every node, and every shell, beam or lumped element.
  void CollectModel(Trel::Caeapi::IMaster* master, const char* instanceName);
  // The orbit that the dialog's "Orbit and Attitude Parameters" references, with
  // the elements of the selected-elements load of the dialog's name.
  void CollectOrbit(Trel::Caeapi::IMaster* master, const char* instanceName,
                    Trel::Caeapi::IPropertyTable* dialog);
  // One record per articulation, one table per tabular rate.
  void CollectArticulations(Trel::Caeapi::IMaster* master, const char* instanceName,
                            Trel::Caeapi::IPropertyTable* dialog);
  // Fills an orbit record from the orbit modeling object the iterator stands on.
  static void ReadOrbitDefinition(ViewerOrbitRecord& record, const SsmoIterator& orbit,
                                  const std::vector<int>& elementsA,
                                  const std::vector<int>& elementsB);

  // --- Viewer files ---
  // The control dataset: mode (0 model file, 3 orbit file, 1 closing), flag (1
  // export, 0 notification) and the information file's path (cut to 80
  // characters; "no file specified" when empty).
  void WriteControlDataset(std::FILE* file, int mode, int flag,
                           const std::string& informationPath) const;
  // The unit dataset and the datasets of the non-empty lists.
  void WriteUnvDatasets(std::FILE* file) const;

  // --- Viewer process (OrbitViewer.cpp) ---
  // 0, or 1 after a message or when the file cannot be written.
  int ExportOrbit(Trel::Caeapi::IMaster* master, const char* instanceName,
                  Trel::Caeapi::IPropertyTable* dialog);
  int ExportModel(Trel::Caeapi::IMaster* master, const char* instanceName,
                  Trel::Caeapi::IPropertyTable* dialog);
  // Starts the viewer in the background, or notifies a running one; -1 when the
  // program is missing (the start is still attempted).
  int Launch(Trel::Caeapi::IMaster* master);
  // Tells a running viewer to reread: mode > 0 rewrites the orbit file with a
  // control dataset of that mode; then the update marker is created. 1 when the
  // orbit file cannot be written, else 0.
  int NotifyViewer(Trel::Caeapi::IMaster* master, int mode);
  // Runs the viewer for its information and lists it; -1 when the program is
  // missing.
  int QueryInfo(Trel::Caeapi::IMaster* master);

  int ProcessId() const { return processId_; }
  const std::vector<ViewerNodeRecord>& Nodes() const { return nodes_; }
  const std::vector<ViewerElementRecord>& Elements() const { return elements_; }
  const std::vector<ViewerArticulationRecord>& Articulations() const { return articulations_; }
  const std::vector<ViewerTableRecord>& Tables() const { return tables_; }
  const std::vector<ViewerOrbitRecord>& Orbits() const { return orbits_; }
  // Record lists filled by hand (tests of the writers).
  std::vector<ViewerNodeRecord>& Nodes() { return nodes_; }
  std::vector<ViewerElementRecord>& Elements() { return elements_; }
  std::vector<ViewerArticulationRecord>& Articulations() { return articulations_; }
  std::vector<ViewerTableRecord>& Tables() { return tables_; }
  std::vector<ViewerOrbitRecord>& Orbits() { return orbits_; }

 private:
  bool IsViewerRunning(Trel::Caeapi::IMaster* master) const;

  int processId_ = 0;
  int controlId_ = kControlId;
  std::vector<ViewerNodeRecord> nodes_;
  std::vector<ViewerElementRecord> elements_;
  std::vector<ViewerArticulationRecord> articulations_;
  std::vector<ViewerGroupRecord> groups_;
  std::vector<ViewerTableRecord> tables_;
  std::vector<ViewerOrbitRecord> orbits_;
};

}  // namespace BrennVorn
