#include "unv/reader/UnvReader.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "foundation/core/StringFunctions.h"
#include "foundation/files/InputFile.h"
#include "foundation/services/MessageList.h"
#include "foundation/services/PrintfFormat.h"
#include "unv/reader/UnvEntityReaders.h"
#include "unv/reader/UnvLineCounter.h"
#include "unv/reader/UnvReadHelpers.h"

namespace Brenn {

namespace {

// Blanks of a line that holds nothing, the DOS end-of-file byte among them.
constexpr const char* kBlankText = " \t\r\f\v\x1a";

using ReadFn = int (*)(UnvReader&, std::istream&, UnvModel&, int);

// One row of the dispatch table: the reading member, the text appended to the error
// text when it fails, whether the dataset belongs to the solver's own
// finite-element numbering, and whether it is a solution control of the current
// study.
struct DatasetRow {
  ReadFn read;
  const char* errorText;
  bool native;
  bool control;
};

// The datasets whose loss the rest of the file cannot stand: every value read is
// in their units.
bool IsUnitsDataset(int dataset) { return dataset == 164 || dataset == 3066 || dataset == 3140; }
// The datasets that open a study: the control datasets after them are its own.
bool IsStudyDataset(int dataset) { return dataset == 3130 || dataset == 3167; }

bool IsNodeDataset(int dataset) { return dataset == 2411 || dataset == 3060 || dataset == 3146; }

// The datasets of nodes and elements.
bool IsMeshDataset(int dataset) {
  switch (dataset) {
    case 2411:
    case 3060:
    case 3146:
    case 2412:
    case 10001:
    case 10501:
    case 10506:
      return true;
    default:
      return false;
  }
}

// Reads one control dataset into the current study's record of its kind: the
// study's earlier record (if any) is copied, updated by the parser and put in its
// place; on failure the earlier record stays as it was.
template <typename Record, typename Parse>
int ReadControl(std::map<int, Record>& records, int study, Parse parse) {
  Record record(0);
  record.SetId(study);
  const auto earlier = records.find(study);
  if (earlier != records.end()) record = earlier->second;
  if (parse(record) != 0) return 1;
  records.insert_or_assign(study, std::move(record));
  return 0;
}

// A dispatch row of a control kind.
#define BRENN_CONTROL_ROW(ReadKind, member, error, ...)                            \
  add(                                                                             \
      {__VA_ARGS__},                                                               \
      [](UnvReader&, std::istream& in, UnvModel& m, int d) {                       \
        return ReadControl(m.member, m.currentStudy,                               \
                           [&](auto& record) { return ReadKind(in, record, d); }); \
      },                                                                           \
      error, false, true)

const std::map<int, DatasetRow>& DispatchTable() {
  static const std::map<int, DatasetRow> table = [] {
    std::map<int, DatasetRow> t;
    auto add = [&t](std::initializer_list<int> numbers, ReadFn read, const char* error,
                    bool native = false, bool control = false) {
      for (int n : numbers) t[n] = DatasetRow{read, error, native, control};
    };
    add(
        {151},
        [](UnvReader& r, std::istream& in, UnvModel&, int) {
          r.ReadHeader(in);
          return 0;
        },
        "");
    add(
        {164}, [](UnvReader& r, std::istream& in, UnvModel& m, int) { return r.ReadUnits(in, m); },
        "Error reading units\n");
    add(
        {3066, 3140},
        [](UnvReader& r, std::istream& in, UnvModel& m, int) { return r.ReadJexUnits(in, m); },
        "Error reading units\n");
    add(
        {643},
        [](UnvReader& r, std::istream& in, UnvModel& m, int d) {
          return r.ReadStudySetupHeader(in, m, d);
        },
        "Error reading study setup header\n");
    add(
        {748},
        [](UnvReader& r, std::istream& in, UnvModel& m, int) {
          return r.ReadMaterialOrientationAxes(in, m);
        },
        "Error reading material orientation axis\n");
    add(
        {776},
        [](UnvReader& r, std::istream& in, UnvModel& m, int) {
          return r.ReadBeamCrossSections(in, m);
        },
        "Error reading beam cross sections\n");
    add(
        {1714, 1716},
        [](UnvReader& r, std::istream& in, UnvModel& m, int) { return r.ReadMaterials(in, m); },
        "Error reading materials\n");
    add(
        {2411, 3060, 3146},
        [](UnvReader& r, std::istream& in, UnvModel& m, int) { return r.ReadNodes(in, m); },
        "Error reading nodes\n");
    add(
        {2412},
        [](UnvReader& r, std::istream& in, UnvModel& m, int) { return r.ReadElements(in, m); },
        "Error reading elements\n");
    add(
        {2420},
        [](UnvReader& r, std::istream& in, UnvModel& m, int) { return r.ReadCoordSystems(in, m); },
        "Error reading coord system\n");
    add(
        {2435, 2452, 2467, 2477},
        [](UnvReader& r, std::istream& in, UnvModel& m, int) { return r.ReadGroups(in, m); },
        "Error reading groups\n");
    add(
        {2437, 2448, 2470},
        [](UnvReader& r, std::istream& in, UnvModel& m, int) { return r.ReadPhysicals(in, m); },
        "Error reading physicals\n");
    add(
        {2438},
        [](UnvReader& r, std::istream& in, UnvModel& m, int) {
          return r.ReadMaterialOrientations(in, m);
        },
        "Error reading material orientation\n");
    add(
        {3067, 3145},
        [](UnvReader& r, std::istream& in, UnvModel& m, int) {
          return r.ReadMaterialOrientation3067(in, m);
        },
        "Error reading material orientation\n");
    add(
        {3070},
        [](UnvReader& r, std::istream& in, UnvModel& m, int) {
          return r.ReadBeamSections3070(in, m);
        },
        "Error reading beam cross sections\n", true);
    add(
        {3130, 3167},
        [](UnvReader& r, std::istream& in, UnvModel& m, int d) {
          return r.ReadStudySetups(in, m, d);
        },
        "Error reading study setups\n");
    add(
        {10000, 10502},
        [](UnvReader& r, std::istream& in, UnvModel& m, int d) {
          return r.ReadPhysicals10000(in, m, d);
        },
        "Error reading physicals\n", true);
    add(
        {10001, 10501, 10506},
        [](UnvReader& r, std::istream& in, UnvModel& m, int d) {
          return r.ReadElements10001(in, m, d);
        },
        "Error reading elements\n", true);
    add(
        {10003, 10503},
        [](UnvReader& r, std::istream& in, UnvModel& m, int d) {
          return r.ReadMaterials10003(in, m, d);
        },
        "Error reading materials\n", true);
    add(
        {10006},
        [](UnvReader& r, std::istream& in, UnvModel& m, int) { return r.ReadGroups10006(in, m); },
        "Error reading groups\n", true);
    add(
        {10504},
        [](UnvReader& r, std::istream& in, UnvModel& m, int) { return r.ReadModelInfo(in, m); },
        "Error reading model info\n", true);
    BRENN_CONTROL_ROW(ReadUnvInitialConditions, initialConditions,
                      "Error reading initial conditions\n", 2703, 3185);
    BRENN_CONTROL_ROW(ReadUnvSolverControl, solverControls, "Error reading solver control\n", 2701,
                      3124);
    add(
        {3174, 3188},
        [](UnvReader&, std::istream& in, UnvModel& m, int d) {
          return ReadControl(m.solverControls, m.currentStudy, [&](CJEXSolverControl& solver) {
            return ReadControl(m.restartControls, m.currentStudy, [&](CJEXRestartControl& restart) {
              return ReadUnvRestartControl3174(in, solver, restart, d);
            });
          });
        },
        "Error reading solver control\n", false, true);
    BRENN_CONTROL_ROW(ReadUnvRestartControl, restartControls, "Error reading restart control\n",
                      2702);
    BRENN_CONTROL_ROW(ReadUnvFlowOptions, flowOptions, "Error reading flow options\n", 3123);
    BRENN_CONTROL_ROW(ReadUnvRadiationControl, radiationControls,
                      "Error reading radiation control\n", 3125);
    BRENN_CONTROL_ROW(ReadUnvAmbientConditions, ambientConditions,
                      "Error reading ambient conditions\n", 3127, 3157);
    BRENN_CONTROL_ROW(ReadUnvSteadyState, steadyStates, "Error reading steady state\n", 3111, 3175,
                      3177);
    BRENN_CONTROL_ROW(ReadUnvTransientState, transientStates, "Error reading transient state\n",
                      3121, 3176, 3178);
    BRENN_CONTROL_ROW(ReadUnvCoupledOptions, coupledOptions, "Error reading coupled options\n",
                      3179);
    BRENN_CONTROL_ROW(ReadUnvLengthScales, lengthScales, "Error reading length scales\n", 3180);
    BRENN_CONTROL_ROW(ReadUnvAdditionalOptions, additionalOptions,
                      "Error reading additional options\n", 3181, 3182);
    BRENN_CONTROL_ROW(ReadUnvSolutionMethods, solutionMethods, "Error reading solution methods\n",
                      3122);
    BRENN_CONTROL_ROW(ReadUnvResultsRecovery, resultsRecoveries, "Error reading results recovery\n",
                      3131, 3160, 3194);
    BRENN_CONTROL_ROW(ReadUnvAdvancedOptions, advancedOptions, "Error reading advanced options\n",
                      3133, 3171);
    for (const EntityDatasetRow& row : EntityDatasetRows())
      for (int n : row.numbers) t[n] = DatasetRow{row.read, row.errorText, false, false};
    return t;
  }();
  return table;
}

void SummaryLine(const char* format, std::size_t count) {
  if (count != 0) WriteLog(FormatHostMessage(format, static_cast<int>(count)));
}

}  // namespace

void UnvReader::Reset() {
  errorText_.clear();
  failure_.clear();
  failureLine_ = 0;
  pendingStudyName_.clear();
  nativeDatasets_ = false;
  datasetsRead_ = 0;
  skippedDatasets_.clear();
  nodeRuns_.clear();
  lateNodes_.clear();
  leftOutRecords_ = ListedItems(kNamedLeftOut);
  leftOutRests_ = 0;
  tableLines_.clear();
  repeatedTables_ = ListedItems(kNamedLeftOut);
  repeatedRecords_.clear();
  dispatched_ = 0;
  leftOutNodes_.clear();
  leftOutElements_.clear();
  strayRecords_ = 0;
  damagedDatasets_ = 0;
  stray_ = StrayText{};
  lastDataset_ = 0;
  lastDatasetEnd_ = 0;
  meshLeftOut_ = false;
  studyLost_ = false;
}

int UnvReader::Read(const std::string& path, UnvModel& model, int firstFemPos, int fileStartPos,
                    int fileEndPos) {
  if (ReadDatasets(path, model, firstFemPos, fileStartPos, fileEndPos) != 0) return 1;
  return PostRead(model);
}

int UnvReader::ReadDatasets(const std::string& path, UnvModel& model, int firstFemPos,
                            int fileStartPos, int fileEndPos) {
  // The file is read through the descriptor that was opened and found a regular
  // file (never a FIFO or a folder put at its name since), byte for byte: window
  // positions are byte offsets of the file; the line reader drops the CR of CR LF
  // line ends itself.
  InputFile in(path);
  if (!in) {
    // The file is named with the system's reason: "not there", "a folder" and
    // "not yours to read" each ask the user for something else.
    errorText_ = FormatHostMessage("%s: %s: %s\n", path.c_str(),
                                   FormatHostMessage("File cannot be opened").c_str(),
                                   in.Error().c_str());
    LogError(errorText_);
    return 1;
  }
  fileName_ = std::filesystem::path(path).filename().string();
  // A window must lie in the file: a position before its start or past its end
  // reads nothing of what was asked for.
  const long long bytes = in.Size();
  const bool windowing = !(fileStartPos == 0 && fileEndPos == 2);
  if (windowing &&
      (firstFemPos < 0 || fileStartPos < 0 || fileEndPos < 0 ||
       (bytes >= 0 && fileStartPos >= bytes) || (fileEndPos != 2 && fileEndPos <= fileStartPos))) {
    errorText_ = FormatHostMessage(
        "%s: the read window (first FEM position %d, start %d, end %d) lies outside the file "
        "of %lld bytes\n",
        fileName_.c_str(), firstFemPos, fileStartPos, fileEndPos, bytes);
    LogError(errorText_);
    return 1;
  }
  return ReadDatasets(in, model, firstFemPos, fileStartPos, fileEndPos);
}

int UnvReader::Dispatch(std::istream& in, UnvModel& model, int dataset, bool& listed) {
  const auto& table = DispatchTable();
  const auto row = table.find(dataset);
  listed = row != table.end();
  if (!listed) return 0;
  if (dataset != 151) ++datasetsRead_;
  failure_.clear();
  errorText_.clear();
  if (row->second.native) nativeDatasets_ = true;
  if (row->second.control && studyLost_) {
    // The study this control belongs to was left out: the control goes with it.
    LeaveOutRest(in, model, dataset,
                 FormatHostMessage("%s:%lld: dataset %d: the study it belongs to was left out",
                                   fileName_.c_str(), CurrentLine(), dataset));
    return 0;
  }
  dispatched_ = dataset;
  const int result = row->second.read(*this, in, model, dataset);
  if (dataset == 151 || result == 0) {
    if (IsStudyDataset(dataset)) studyLost_ = false;
    return 0;
  }
  std::string where;
  if (!failure_.empty()) {
    where = FormatHostMessage("%s:%lld: %s", fileName_.c_str(), failureLine_, failure_.c_str());
  } else {
    // The row texts hold no conversions: their translation is the text itself. A
    // reader's own words (errorText_) come before the row's.
    std::string what = errorText_ + TranslatedFormat(row->second.errorText);
    TrimLine(what);
    // A dataset left out says where the file ends itself.
    if (in.eof() && IsUnitsDataset(dataset)) what += "; the file ends inside the dataset";
    where = FormatHostMessage("%s:%lld: dataset %d: %s", fileName_.c_str(), CurrentLine(), dataset,
                              what.c_str());
  }
  errorText_.clear();
  if (IsUnitsDataset(dataset)) {
    errorText_ = where + "\n";
    return 1;
  }
  if (IsStudyDataset(dataset)) studyLost_ = true;
  LeaveOutRest(in, model, dataset, where);
  return 0;
}

void UnvReader::LeaveOut(UnvModel& model, long long line, const std::string& record,
                         const char* what, const std::string& consequence) {
  model.leftOut = true;
  if (!leftOutRecords_.Count()) return;
  LogWarning(FormatHostMessage("Warning: %s:%lld: %s: %s; %s\n", fileName_.c_str(), line,
                               record.c_str(), what, consequence.c_str()));
}

void UnvReader::LeaveOutRest(std::istream& in, UnvModel& model, int dataset,
                             const std::string& where) {
  model.leftOut = true;
  ++leftOutRests_;
  if (IsMeshDataset(dataset)) meshLeftOut_ = true;
  std::string rest;
  if (in.eof()) {
    rest = FormatHostMessage("the file ends inside dataset %d", dataset);
  } else if (counter_ != nullptr && UnvRead::IsDelimiter(counter_->LastLine())) {
    rest = FormatHostMessage("the rest of dataset %d, to its end at line %lld, is left out",
                             dataset, CurrentLine());
  } else {
    std::string line;
    bool closed = false;
    while (!closed && UnvRead::Line(in, line)) closed = UnvRead::IsDelimiter(line);
    rest = closed
               ? FormatHostMessage("the rest of dataset %d, to its end at line %lld, is left out",
                                   dataset, CurrentLine())
               : FormatHostMessage("the rest of dataset %d, to the end of the file, is left out",
                                   dataset);
  }
  if (!leftOutRecords_.Count()) return;
  LogWarning(FormatHostMessage("Warning: %s; %s\n", where.c_str(), rest.c_str()));
}

void UnvReader::NoteStrayLine(const std::string& line) {
  if (line.find_first_not_of(kBlankText) == std::string::npos) return;
  if (!stray_.open) {
    stray_ = StrayText{};
    stray_.open = true;
    stray_.first = CurrentLine();
  }
  stray_.last = CurrentLine();
  // The records of a node or element dataset that ended early are told by their
  // first lines; the lines before the first of them are the rest of the record
  // whose first line the early end took.
  const HeaderTest isHeader = RecordHeader(lastDataset_);
  if (isHeader == nullptr) return;
  if (!isHeader(line)) {
    // Only a line of numbers can be the rest of a record; words are text.
    std::vector<double> fields;
    if (stray_.records == 0 && UnvRead::AllDoubles(line, 1, fields)) stray_.fragment = true;
    return;
  }
  ++stray_.records;
  int label = 0;
  if (UnvRead::ScanInts(line, 1, &label)) {
    if (IsNodeDataset(lastDataset_))
      leftOutNodes_.push_back(label);
    else
      leftOutElements_.push_back(label);
  }
}

void UnvReader::EndStrayText(UnvModel& model) {
  if (!stray_.open) return;
  const HeaderTest isHeader = RecordHeader(lastDataset_);
  const std::string lines = stray_.first == stray_.last
                                ? std::to_string(stray_.first)
                                : std::to_string(stray_.first) + "-" + std::to_string(stray_.last);
  std::string after;
  if (lastDataset_ != 0)
    after = FormatHostMessage(" (after dataset %d, which ended at line %lld)", lastDataset_,
                              lastDatasetEnd_);
  long long records = 0;
  std::string what = FormatHostMessage("it holds no record and is not read");
  const long long held = stray_.records + (stray_.fragment ? 1 : 0);
  if (isHeader != nullptr && held != 0) {
    records = held;
    const char* kind = IsNodeDataset(lastDataset_) ? "node" : "element";
    what = records == 1
               ? FormatHostMessage("1 %s record in it is not imported", kind)
               : FormatHostMessage("%lld %s records in it are not imported", records, kind);
    meshLeftOut_ = true;
  }
  LogWarning(FormatHostMessage("Warning: %s:%s: text outside any dataset%s: %s\n",
                               fileName_.c_str(), lines.c_str(), after.c_str(), what.c_str()));
  // Text that holds no record loses nothing of the model: it is named, not counted.
  if (records != 0) model.leftOut = true;
  strayRecords_ += static_cast<std::size_t>(records);
  stray_ = StrayText{};
}

bool UnvReader::DatasetNumber(const std::string& line, int& number) {
  // The number stands alone on its line, blanks around it; a line of anything else
  // is a damaged number, never the number of its leading digits.
  std::vector<int> fields;
  if (!UnvRead::AllInts(line, 1, fields) || fields.size() != 1 || fields[0] < 0) return false;
  number = fields[0];
  return true;
}

void UnvReader::LeaveOutDamagedDataset(std::istream& in, UnvModel& model,
                                       const std::string& numberLine) {
  model.leftOut = true;
  ++damagedDatasets_;
  const long long at = CurrentLine();
  std::string text = numberLine;
  TrimLine(text);
  text.erase(0, std::min(text.size(), text.find_first_not_of(" \t")));
  std::string skipped;
  bool closed = false;
  while (!closed && UnvRead::Line(in, skipped)) closed = UnvRead::IsDelimiter(skipped);
  const std::string rest =
      closed ? FormatHostMessage("the dataset, to its end at line %lld, is left out", CurrentLine())
             : FormatHostMessage("the dataset, to the end of the file, is left out");
  LogWarning(FormatHostMessage("Warning: %s:%lld: dataset number \"%s\" cannot be read; %s\n",
                               fileName_.c_str(), at, text.c_str(), rest.c_str()));
}

int UnvReader::PassOver(std::istream& in, long long count, std::string& line) {
  for (long long i = 0; i < count; ++i) {
    if (!UnvRead::Line(in, line)) return 2;
    if (UnvRead::IsDelimiter(line)) return 1;
  }
  return 0;
}

int UnvReader::Fail(const std::string& record, const char* what) {
  failure_ = record + ": " + what;
  failureLine_ = CurrentLine();
  return 1;
}

void UnvReader::RecordRepeated(int id, long long line) {
  repeatedRecords_[dispatched_].Note(id, line);
}

void UnvReader::WarnRepeatedRecords(UnvModel& model) const {
  for (const auto& [dataset, repeats] : repeatedRecords_) {
    const std::string list = repeats.Listed();
    LogWarning(FormatHostMessage(
        "Warning: %s: dataset %d: %d records repeat an id given before; the first record of "
        "each id is kept, these are left out: %s\n",
        fileName_.c_str(), dataset, static_cast<int>(repeats.count), list.c_str()));
    model.leftOut = true;
  }
}

long long UnvReader::CurrentLine() const { return counter_ ? counter_->CurrentLine() : 0; }

int UnvReader::ReadDatasets(std::istream& source, UnvModel& model, int firstFemPos,
                            int fileStartPos, int fileEndPos) {
  // Every read goes through a buffer that knows its line, for the error texts.
  UnvLineCounter counter(source.rdbuf());
  std::istream in(&counter);
  counter_ = &counter;
  UnvRead::ListenForRepeats(in, this);
  const int status = ReadCounted(in, model, firstFemPos, fileStartPos, fileEndPos);
  counter_ = nullptr;
  return status;
}

int UnvReader::ReadCounted(std::istream& in, UnvModel& model, int firstFemPos, int fileStartPos,
                           int fileEndPos) {
  const bool windowing = !(fileStartPos == 0 && fileEndPos == 2);
  bool jumped = false;
  int status = 0;
  std::string line;
  bool haveLine = UnvRead::Line(in, line);
  while (haveLine && status == 0) {
    if (UnvRead::IsDelimiter(line)) {
      EndStrayText(model);
      bool jumpNow = false;
      if (windowing) {
        const long long position = static_cast<long long>(in.tellg());
        if (!jumped && position >= firstFemPos) {
          jumped = true;
          jumpNow = true;
          in.clear();
          in.seekg(fileStartPos);
        } else if (fileEndPos != 2 && position >= fileEndPos) {
          break;
        }
      }
      if (!jumpNow) {
        std::string numberLine;
        // A delimiter that ends the file opens no dataset.
        if (!UnvRead::Line(in, numberLine)) break;
        if (UnvRead::IsDelimiter(numberLine)) {
          // The delimiter stood alone (the end of a dataset whose records were
          // left outside it): the second one opens the next dataset.
          line.swap(numberLine);
          continue;
        }
        int dataset = 0;
        if (!DatasetNumber(numberLine, dataset)) {
          LeaveOutDamagedDataset(in, model, numberLine);
          lastDataset_ = 0;
          lastDatasetEnd_ = CurrentLine();
          haveLine = UnvRead::Line(in, line);
          continue;
        }
        bool listed = false;
        status = Dispatch(in, model, dataset, listed);
        if (!listed) {
          // Skip an unlisted dataset through its closing delimiter.
          ++skippedDatasets_[dataset];
          std::string skipped;
          while (UnvRead::Line(in, skipped) && !UnvRead::IsDelimiter(skipped)) {
          }
        }
        lastDataset_ = dataset;
        lastDatasetEnd_ = CurrentLine();
      }
    } else {
      NoteStrayLine(line);
    }
    if (status != 0) break;
    haveLine = UnvRead::Line(in, line);
  }
  // A file of which no dataset could be read is refused as a whole: its text is
  // not named line by line.
  if (status == 0 && datasetsRead_ != 0) EndStrayText(model);
  model.nativeDatasets = nativeDatasets_;
  // The datasets passed over are named, so that a record referring to what one
  // of them held is understood.
  if (!skippedDatasets_.empty()) {
    std::string list;
    for (const auto& [number, count] : skippedDatasets_)
      list += (list.empty() ? "" : ", ") + std::to_string(number) + " (" + std::to_string(count) +
              ")";
    WriteLog(FormatHostMessage("Datasets skipped, which this import does not read: %s\n",
                               list.c_str()));
  }
  // Text that holds no dataset the reader knows (an empty file, another format, a
  // window outside the datasets) is no model, whatever it holds.
  if (status == 0 && damagedDatasets_ != 0)
    LogWarning(
        FormatHostMessage("Warning: %s: %d datasets whose number cannot be read were left out\n",
                          fileName_.c_str(), static_cast<int>(damagedDatasets_)));
  if (status == 0 && datasetsRead_ == 0) {
    errorText_ = FormatHostMessage(
        "%s:%lld: the file holds no dataset of a universal-file model that can be read\n",
        fileName_.c_str(), std::max(1LL, CurrentLine()));
    status = 1;
  }
  if (status == 0 && leftOutRecords_.Total() + strayRecords_ != 0) {
    std::string named;
    if (leftOutRecords_.Rest() > 0)
      named = FormatHostMessage(" (the first %d are named above)", static_cast<int>(kNamedLeftOut));
    std::string rests;
    if (leftOutRests_ != 0)
      rests = FormatHostMessage("; %d of them with the rest of their dataset",
                                static_cast<int>(leftOutRests_));
    if (strayRecords_ != 0)
      rests += FormatHostMessage("; %d of them in text outside any dataset",
                                 static_cast<int>(strayRecords_));
    LogWarning(FormatHostMessage(
        "Warning: %s: %d records that cannot be read were left out%s%s\n", fileName_.c_str(),
        static_cast<int>(leftOutRecords_.Total() + strayRecords_), named.c_str(), rests.c_str()));
  }
  if (status == 0) WarnRepeatedRecords(model);
  if (status == 0 && !repeatedTables_.Empty()) {
    std::string named;
    if (repeatedTables_.Rest() > 0)
      named = FormatHostMessage(" (the first %d are named above)", static_cast<int>(kNamedLeftOut));
    LogWarning(FormatHostMessage(
        "Warning: %s: %d material tables were left out: a table read before keeps their "
        "number%s\n",
        fileName_.c_str(), static_cast<int>(repeatedTables_.Total()), named.c_str()));
  }
  if (status != 0)
    LogError(errorText_);
  else
    PrintSummary(model);
  return status;
}

void UnvReader::PrintSummary(const UnvModel& m) const {
  SummaryLine("Number of nodes read: %d\n", Nodes(m).Count());
  SummaryLine("Number of elements read: %d\n", m.elements.size());
  SummaryLine("Number of materials read: %d\n", m.materials.size());
  SummaryLine("Number of material orientations read: %d\n", m.materialOrientations.size());
  SummaryLine("Number of tables read: %d\n", m.tables.size());
  SummaryLine("Number of physicals read: %d\n", m.physicals.size());
  SummaryLine("Number of sections read: %d\n", m.beamSections.size());
  SummaryLine("Number of groups read: %d\n", m.groups.size());
  PrintLog("\n");
  SummaryLine("Number of thermal bc read: %d\n", m.thermalBcs.size());
  SummaryLine("Number of initial temperature read: %d\n", m.initialTemperatures.size());
  SummaryLine("Number of free convection read: %d\n", m.freeConvections.size());
  SummaryLine("Number of forced convection read: %d\n", m.forcedConvections.size());
  SummaryLine("Number of screen read: %d\n", m.screens.size());
  SummaryLine("Number of fan read: %d\n", m.fans.size());
  SummaryLine("Number of recirculation fan read: %d\n", m.recirculationFans.size());
  SummaryLine("Number of symmetry plane read: %d\n", m.symmetryPlanes.size());
  SummaryLine("Number of thermal coupling read: %d\n", m.thermalCouplings.size());
  SummaryLine("Number of surface properties read: %d\n", m.surfaceProperties.size());
  SummaryLine("Number of flow surface read: %d\n", m.flowSurfaces.size());
  SummaryLine("Number of vents read: %d\n", m.vents.size());
  SummaryLine("Number of flow blockage read: %d\n", m.flowBlockages.size());
  SummaryLine("Number of fan curve read: %d\n", m.fanCurves.size());
  SummaryLine("Number of generic flow read: %d\n", m.genericFlows.size());
  SummaryLine("Number of generic thermal read: %d\n", m.genericThermals.size());
  SummaryLine("Number of rotating frame read: %d\n", m.rotatingFrames.size());
  SummaryLine("Number of periodicity read: %d\n", m.periodicities.size());
  SummaryLine("Number of peltier cooler read: %d\n", m.peltierCoolers.size());
  SummaryLine("Number of supersonic inlet read: %d\n", m.supersonicInlets.size());
  SummaryLine("Number of reverse side read: %d\n", m.reverseSides.size());
  SummaryLine("Number of merge set read: %d\n", m.mergeSets.size());
  SummaryLine("Number of elimination set read: %d\n", m.eliminationSets.size());
  SummaryLine("Number of deactivation set read: %d\n", m.deactivationSets.size());
  SummaryLine("Number of orbits read: %d\n", m.orbits.size());
  SummaryLine("Number of articulation read: %d\n", m.articulations.size());
  SummaryLine("Number of radiation request read: %d\n", m.radiationRequests.size());
  SummaryLine("Number of radiative heating read: %d\n", m.radiativeHeatings.size());
  SummaryLine("Number of diurnal heating read: %d\n", m.diurnalHeatings.size());
  SummaryLine("Number of non geometric element read: %d\n", m.nonGeometricElements.size());
  SummaryLine("Number of text entity read: %d\n", m.textEntities.size());
  SummaryLine("Number of fan pump read: %d\n", m.fanPumps.size());
  SummaryLine("Number of inlet outlet read: %d\n", m.ductInletOutlets.size());
  SummaryLine("Number of duct property read: %d\n", m.ductProperties.size());
  SummaryLine("Number of element radiation switch read: %d\n", m.elementRadiationSwitches.size());
  PrintLog("\n");
  SummaryLine("Number of studies read: %d\n", m.studies.size());
  SummaryLine("Number of initial conditions read: %d\n", m.initialConditions.size());
  SummaryLine("Number of solver control read: %d\n", m.solverControls.size());
  SummaryLine("Number of restart control read: %d\n", m.restartControls.size());
  SummaryLine("Number of flow options read: %d\n", m.flowOptions.size());
  SummaryLine("Number of radiation control read: %d\n", m.radiationControls.size());
  SummaryLine("Number of ambient conditions read: %d\n", m.ambientConditions.size());
  SummaryLine("Number of steady state read: %d\n", m.steadyStates.size());
  SummaryLine("Number of transient state read: %d\n", m.transientStates.size());
  SummaryLine("Number of coupled options read: %d\n", m.coupledOptions.size());
  SummaryLine("Number of length scales read: %d\n", m.lengthScales.size());
  SummaryLine("Number of additional options read: %d\n", m.additionalOptions.size());
  SummaryLine("Number of solution methods read: %d\n", m.solutionMethods.size());
  SummaryLine("Number of results recovery read: %d\n", m.resultsRecoveries.size());
  SummaryLine("Number of advanced options read: %d\n", m.advancedOptions.size());
}

}  // namespace Brenn
