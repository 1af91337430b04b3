// Study set-up header and study set-up datasets.
#include "foundation/core/StringFunctions.h"
#include "unv/reader/UnvReadHelpers.h"
#include "unv/reader/UnvReader.h"

namespace Brenn {

using namespace UnvRead;

namespace {

// The record type code of an entity type code of dataset 3167.
int MapOldEntityCode(int code) {
  // A code without a row, such as 13, is returned unchanged by the search below.
  static const int codes[][2] = {{1, 56},   {2, 1},    {3, 200}, {4, 201},  {5, 202},  {6, 203},
                                 {7, 204},  {8, 209},  {9, 205}, {10, 206}, {11, 207}, {12, 208},
                                 {14, 218}, {15, 219}, {16, 48}, {17, 220}, {18, 222}};
  for (const auto& row : codes)
    if (row[0] == code) return row[1];
  return code;
}

}  // namespace

int UnvReader::ReadStudySetupHeader(std::istream& in, UnvModel&, int) {
  std::vector<int> v;
  std::string name;
  if (!LineInts(in, 2, v) || !Line(in, name)) return 1;
  TrimLine(name);
  // The name is held for ReadStudySetups only when the second number is 2. This test must come
  // before v is read again below.
  if (v[1] == 2) pendingStudyName_ = name;
  std::string end;
  if (!LineInts(in, 7, v) || !SkipLines(in, v[2]) || !Line(in, end) || !IsDelimiter(end)) return 1;
  return 0;
}

int UnvReader::ReadStudySetups(std::istream& in, UnvModel& model, int dataset) {
  const bool oldFormat = dataset == 3167;
  return RecordLoop(in, [&](const std::string& first) {
    std::string name = Trimmed(first);
    std::vector<int> abc;
    std::string runDirectory;
    std::string includeFile;
    if (!LineInts(in, 3, abc) || !SkipLines(in, 4) || !Line(in, runDirectory)) return false;
    TrimLine(runDirectory);
    // Dataset 3167 has no include file line; reading one would take the line that follows.
    if (!oldFormat) {
      if (!Line(in, includeFile)) return false;
      TrimLine(includeFile);
    }
    std::vector<CJEXStudySetup::EntityRef> entities;
    // A first number of 1 selects all entities, and then no list follows in the file.
    if (abc[0] != 1) {
      std::vector<int> v;
      if (!LineInts(in, 1, v)) return false;
      for (long long k = v[0]; k > 0; --k) {
        if (!LineInts(in, 2, v)) return false;
        entities.emplace_back(oldFormat ? MapOldEntityCode(v[0]) : v[0], v[1]);
      }
    }
    // The generic name gives way to the one kept from the header. It is cleared so that only one
    // study takes it.
    if (name == "STUDY_SETUP" && !pendingStudyName_.empty()) {
      name = pendingStudyName_;
      pendingStudyName_.clear();
    }
    int id = model.currentStudy;
    // A number in use is replaced by one past the last study in the set: with studies 1, 2 and 5
    // and current study 2, the id becomes 6. The count test also ensures that rbegin has an
    // element.
    if (model.studies.count(CJEXStudySetup(id)) != 0) id = model.studies.rbegin()->GetId() + 1;
    CJEXStudySetup study(id, name, oldFormat ? 2 : 1);
    if (abc[1] == 1) {
      study.SetHasRunDirectory(true);
      study.SetRunDirectory(runDirectory);
    }
    if (abc[2] == 1) {
      study.SetHasIncludeFile(true);
      study.SetIncludeFile(includeFile);
    }
    study.SetAllEntities(abc[0] == 1);
    study.SetEntities(entities);
    model.studies.insert(std::move(study));
    // Later readers of the model find the study just added as the current one.
    model.currentStudy = id;
    return true;
  });
}

}  // namespace Brenn
