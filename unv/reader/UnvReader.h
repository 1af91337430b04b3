// Reads a universal file into a UnvModel. The file is a sequence of datasets, each
// opened by a delimiter line "    -1", a line with the dataset number, its body and
// a closing delimiter line. Listed dataset numbers are handed to their reading
// member; every other dataset is skipped. A record that cannot be read is left out
// with a warning "<file>:<line>: <record>: <what>" (the record is a node, element or
// group with its label, or the dataset's number) and counted: the node, element and
// group readers pass over its lines by the record's own line structure and go on
// with the next record; where the structure is lost (a header that does not say how
// many lines follow) or in the other datasets, the rest of the dataset is passed
// over through its closing delimiter. The read fails, and GetError tells why, only
// when nothing of the file can be read: no dataset of the format, a units dataset
// that cannot be read (every value depends on it), a read window outside the file,
// or no node and no element left. At the end the error text or a summary of what
// was read goes to the log.
#pragma once

#include <istream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/services/ListedLabels.h"
#include "foundation/units/UnitFactors.h"
#include "unv/reader/UnvModel.h"
#include "unv/reader/UnvReadHelpers.h"

namespace Brenn {

class UnvLineCounter;

class UnvReader : private UnvRead::RepeatListener {
 public:
  UnvReader() = default;

  // Back to the state of a new reader.
  void Reset();
  std::string GetError() const { return errorText_; }
  // The name that errors give the file read from a stream ("input" by default); a
  // read by path uses the file's name without its directory.
  void SetFileName(const std::string& name) { fileName_ = name; }
  // Node datasets go to the sink, when one is set, instead of the model's node table;
  // the checks after the read and the summary count the sink's nodes.
  void SetNodeSink(FemNodeSink* sink) { nodeSink_ = sink; }

  // Reads the file at path into model. The window positions restrict the read to
  // part of the file (0, 0, 2 read all of it; see ReadDatasets). 0 on success, 1 on
  // failure.
  int Read(const std::string& path, UnvModel& model, int firstFemPos = 0, int fileStartPos = 0,
           int fileEndPos = 2);
  int ReadDatasets(const std::string& path, UnvModel& model, int firstFemPos, int fileStartPos,
                   int fileEndPos);
  // As ReadDatasets on an open stream; positions are offsets of that stream.
  // Datasets whose opening delimiter ends before firstFemPos are read from the start;
  // the first delimiter at or past firstFemPos makes the read jump to fileStartPos;
  // from there a delimiter ending at or past fileEndPos (unless it is 2) ends the
  // read. Windowing is off when fileStartPos is 0 and fileEndPos is 2.
  int ReadDatasets(std::istream& in, UnvModel& model, int firstFemPos, int fileStartPos,
                   int fileEndPos);
  // Checks after a complete read: elements naming a node the file does not define
  // are left out with one warning (a few named with their lines, then a count);
  // node and element records repeating a label are left out with a warning (the
  // first stays); group members naming nodes or elements the file does not define,
  // or elements left out, are dropped with one warning per group; a file without a
  // units dataset is said to be read in metres. 1 when, with records left out, no
  // node and no element is left to import.
  int PostRead(UnvModel& model);
  void PrintSummary(const UnvModel& model) const;

  // Finite-element datasets. Each is called after the dataset's number line, reads
  // through its closing delimiter line and returns 0, or 1 at the first missing or
  // malformed line.
  void ReadHeader(std::istream& in);                                      // 151
  int ReadNodes(std::istream& in, UnvModel& model);                       // 2411 3060 3146
  int ReadElements(std::istream& in, UnvModel& model);                    // 2412
  int ReadElements10001(std::istream& in, UnvModel& model, int dataset);  // 10001 10501 10506
  static int MapLegacyElementType(int descriptor);
  // Whether a line is the header of an element record that a reader can be sure
  // of, where it finds one in place of a record's line.
  using HeaderTest = bool (*)(const std::string& line);
  // The test of the first line of a record of a node or element dataset; null for
  // the other datasets.
  static HeaderTest RecordHeader(int dataset);
  int ReadMaterials(std::istream& in, UnvModel& model);       // 1714 1716
  // The tables of one such dataset are numbered 1, 2, ... afresh: a table whose
  // number a table read before holds is left out, named with the property that
  // then takes the table held.
  int ReadMaterials10003(std::istream& in, UnvModel& model, int dataset);  // 10003 10503
  int ReadMaterialTable(std::istream& in, FemMaterial& material, int slot, UnvModel& model,
                        const std::string& unitName);
  int ReadMaterialFunction(std::istream& in, FemMaterial& material, int slot, UnvModel& model,
                           const std::string& unitName);
  // Converts value in place from the unit named to the target factors; an unknown
  // unit name leaves it unchanged.
  static void ConvertUnitName(const std::string& unitName, const UnitFactors& target,
                              double& value);
  // Completes slot 16 from slot 28 and slot 1 from slot 11 when they are missing.
  static void FillMaterialFallbacks(FemMaterial::Values& values, FemMaterial::Flags& defined,
                                    FemMaterial::TableIds& tableIds, FemMaterial::Flags& isTable);
  int ReadPhysicals10000(std::istream& in, UnvModel& model, int dataset);  // 10000 10502
  int ReadPhysicals(std::istream& in, UnvModel& model);                    // 2437 2448 2470
  int ReadBeamSections3070(std::istream& in, UnvModel& model);             // 3070
  int ReadBeamCrossSections(std::istream& in, UnvModel& model);            // 776
  int ReadCoordSystems(std::istream& in, UnvModel& model);                 // 2420
  int ReadMaterialOrientation3067(std::istream& in, UnvModel& model);      // 3067 3145
  int ReadMaterialOrientationAxes(std::istream& in, UnvModel& model);      // 748
  int ReadMaterialOrientations(std::istream& in, UnvModel& model);         // 2438
  int ReadGroups(std::istream& in, UnvModel& model);                       // 2435 2452 2467 2477
  int ReadGroups10006(std::istream& in, UnvModel& model);                  // 10006
  // Makes name unique among the names of the groups by a suffix "_1" to "_999".
  static void MakeUniqueGroupName(const std::set<CJEXSelection, GroupIdLess>& groups,
                                  std::string& name);

  // Units and model information.
  int ReadUnits(std::istream& in, UnvModel& model);      // 164
  int ReadJexUnits(std::istream& in, UnvModel& model);   // 3066 3140
  int ReadModelInfo(std::istream& in, UnvModel& model);  // 10504

  // Studies.
  int ReadStudySetupHeader(std::istream& in, UnvModel& model, int dataset);  // 643
  int ReadStudySetups(std::istream& in, UnvModel& model, int dataset);       // 3130 3167

  // The reader's flag of the solver's own finite-element datasets.
  bool NativeDatasets() const { return nativeDatasets_; }
  void SetNativeDatasets(bool native) { nativeDatasets_ = native; }
  std::string PendingStudyName() const { return pendingStudyName_; }

 private:
  // Where the nodes read go: the sink set, else the model's own table.
  FemNodeSink& Nodes(UnvModel& model) const { return nodeSink_ ? *nodeSink_ : model.nodes; }
  const FemNodeSink& Nodes(const UnvModel& model) const {
    if (nodeSink_) return *nodeSink_;
    return model.nodes;
  }
  int Dispatch(std::istream& in, UnvModel& model, int dataset, bool& listed);
  int ReadCounted(std::istream& in, UnvModel& model, int firstFemPos, int fileStartPos,
                  int fileEndPos);

  // Stores a group record of 2467 and its kin from its member numbers (type, id and
  // two more a member); names holds the stored groups' names.
  void StoreGroup(UnvModel& model, int number, const std::string& name,
                  const std::vector<int>& entities, std::set<std::string>& names);

  // A name holding a NUL byte (which no name of the host can hold) is cut there,
  // with a warning naming the record, its line and what is kept; the import then
  // ends partial.
  void CutNameAtNul(UnvModel& model, long long line, const std::string& record,
                    std::string& name);

  // Stores a material table read at line (its first line); false, and the table
  // dropped, when a table read before holds its number.
  bool StoreTable(UnvModel& model, FemTable table, long long line);
  // Names a table of a solver material dataset left out because its number was
  // taken (see ReadMaterials10003): what takes the table held in its place.
  void NameRepeatedTable(UnvModel& model, int dataset, int table, long long line,
                         const std::string& taker);
  // Reads one property block of a pre-processor material.
  int ReadMaterialProperty(std::istream& in, FemMaterial& material, int& typeFlags,
                           UnvModel& model);

  // Notes why the current record failed, with the line being read; returns 1.
  int Fail(const std::string& record, const char* what);
  // Leaves out a record that cannot be read: "<file>:<line>: <record>: <what>;
  // <consequence>" goes to the log for the first few, and each is counted, so that
  // the import ends as partial.
  void LeaveOut(UnvModel& model, long long line, const std::string& record, const char* what,
                const std::string& consequence = "the record is left out");
  // After a dataset's reader failed: leaves out the rest of the dataset (through its
  // closing delimiter, unless the failing line was that delimiter or the file ended)
  // with a counted warning naming where it failed.
  void LeaveOutRest(std::istream& in, UnvModel& model, int dataset, const std::string& where);
  // Reads count lines of a record being left out. 0: all read; 1: the dataset's
  // closing delimiter came first (it is in line); 2: the file ended.
  int PassOver(std::istream& in, long long count, std::string& line);
  // Leaves out an element record that cannot be read: "<line>: element <label>:
  // <fault>", the label taken from the record's first line. With inLine, line
  // holds what came in place of the record's next line (the dataset's end or the
  // next record's header); else line is the record's own, and up to own more of
  // its lines are passed over (-1: as many as come), unless the dataset's end or a
  // line isHeader takes for the next record's header comes first. 0: the next
  // record's first line is in line; 1: the dataset ended; 2: the file ended (the
  // failure is noted).
  int SkipElement(std::istream& in, UnvModel& model, long long faultLine,
                  const std::string& firstLine, const std::string& fault, long long own,
                  bool inLine, std::string& line, HeaderTest isHeader);
  // The line being read; 0 when the stream is not counted.
  long long CurrentLine() const;
  // Text outside any dataset (lines that are not blank between a dataset's closing
  // delimiter and the next opening one) is damage: a dataset that ended early left
  // its records there. Each line is noted; the run is named once it ends.
  struct StrayText {
    bool open = false;
    long long first = 0;
    long long last = 0;
    long long records = 0;   // record headers of the dataset before, and a fragment
    bool fragment = false;   // lines before the first header
  };
  void NoteStrayLine(const std::string& line);
  // The dataset number of a number line; false when the line holds anything but one
  // whole number.
  static bool DatasetNumber(const std::string& line, int& number);
  // Names a dataset whose number line cannot be read and passes over it.
  void LeaveOutDamagedDataset(std::istream& in, UnvModel& model, const std::string& numberLine);
  // Names the open run of text outside any dataset with its lines and counts the
  // records it holds as left out.
  void EndStrayText(UnvModel& model);

  std::string errorText_;
  std::string fileName_ = "input";
  std::string failure_;  // "<record>: <what>" of the failing record, if it said
  long long failureLine_ = 0;
  const UnvLineCounter* counter_ = nullptr;
  FemNodeSink* nodeSink_ = nullptr;
  std::string pendingStudyName_;
  bool nativeDatasets_ = false;
  // Set by the table and function readers when they consumed their property block
  // through its closing 20-dash line.
  bool blockConsumed_ = false;
  // Datasets read by a reading member, the file header apart.
  int datasetsRead_ = 0;
  // How often each dataset number the reader does not read was passed over.
  std::map<int, int> skippedDatasets_;
  // Records left out as unreadable, the first kNamedLeftOut named one by one in
  // the log and the others counted, and how many of them took the rest of their
  // dataset with them.
  static constexpr std::size_t kNamedLeftOut = 10;
  ListedItems leftOutRecords_{kNamedLeftOut};
  std::size_t leftOutRests_ = 0;
  // The line each table of the model was read at, by table number, and the
  // tables left out because a table read before had their number.
  std::map<int, long long> tableLines_;
  ListedItems repeatedTables_{kNamedLeftOut};
  // Records left out because a record of their kind read before had their id, by
  // the dataset they were read in (the dataset being read: dispatched_).
  std::map<int, FemRepeats> repeatedRecords_;
  int dispatched_ = 0;
  void RecordRepeated(int id, long long line) override;
  // Warns of them, a line for each dataset, and marks the model as left short.
  void WarnRepeatedRecords(UnvModel& model) const;
  // Records in text outside any dataset, counted apart as they are named by runs.
  std::size_t strayRecords_ = 0;
  std::size_t damagedDatasets_ = 0;
  StrayText stray_;
  // The dataset last handed to a reading member, and the line its end was read on.
  int lastDataset_ = 0;
  long long lastDatasetEnd_ = 0;
  // The labels of the node and element records left out, so that a group naming
  // them says so rather than that the file does not define them.
  std::vector<int> leftOutNodes_;
  std::vector<int> leftOutElements_;
  // Set when a node or element record, or the rest of a node or element dataset,
  // was left out as unreadable.
  bool meshLeftOut_ = false;
  // Set when a study dataset was left out: the control datasets that follow belong
  // to that study, and are left out with it up to the next study dataset.
  bool studyLost_ = false;
  // The node labels above every label before them, as runs of consecutive labels
  // (first, last), and the others with their lines in file order: a label given
  // twice is one of the latter.
  std::vector<std::pair<int, int>> nodeRuns_;
  std::vector<std::pair<int, long long>> lateNodes_;
  // Warns of the node and element records left out because a record before them
  // had their label (the first of each label is kept), and marks the model as
  // left short.
  void WarnRepeatedLabels(UnvModel& model) const;
  void WarnRepeats(const char* kind, const FemRepeats& repeats, UnvModel& model) const;
};

}  // namespace Brenn
