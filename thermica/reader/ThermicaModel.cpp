#include "thermica/reader/ThermicaModel.h"

#include <fstream>
#include <iostream>

#include "thermica/reader/ThermicaMessages.h"
#include "thermica/reader/ThermicaParser.h"
#include "thermica/reader/ThermicaScanner.h"

namespace Brenn {

CThermicaModel& CThermicaModel::Instance() {
  static CThermicaModel model;
  return model;
}

void CThermicaModel::Clear() {
  units_ = kMeter;
  space_ = 1.0;
  materials_.clear();
  materialsFile_.clear();
  objects_.clear();
}

void CThermicaModel::AddObject(const CThermicaObject& object) {
  objects_.emplace(IdPathText(object.GetIdPath()), object);
}

void CThermicaModel::AddObject(CThermicaObject&& object) {
  std::string key = IdPathText(object.GetIdPath());
  if (objects_.find(key) == objects_.end()) objects_.emplace(std::move(key), std::move(object));
}

void CThermicaModel::AddParsedObject(ThermicaParsedObject& parsed) {
  // Items are numbered across the shape sections, last section and last item
  // of the file first; a "$COPY" takes the shape of its source here, so that
  // it copies the source as read so far.
  std::vector<int> shapeNumbers;
  int total = 0;
  for (auto section = parsed.sections.rbegin(); section != parsed.sections.rend(); ++section) {
    if (section->kind != ThermicaSection::kShapes) continue;
    for (auto item = section->items.rbegin(); item != section->items.rend(); ++item, ++total) {
      if (item->tag != ThermicaShapeItem::kShape) continue;
      shapeNumbers.push_back(total);
      if (item->shape->type.compare(0, 4, "COPY") != 0) continue;
      const std::string key = IdPathText(ParseIdList(item->shape->name));
      const auto source = objects_.find(key);
      if (source == objects_.end()) {
        ThermicaProblem() << "Unable to copy, object " << key << " not found\n";
      } else if (source->second.GetShapeRecord()) {
        item->shape = source->second.GetShapeRecord();
      }
    }
  }

  // Each shape owns itself and the items that follow it in the file up to the
  // next shape; several shapes split the object, the last one numbered -1.
  if (shapeNumbers.size() <= 1) {
    const int hi = shapeNumbers.empty() ? total : shapeNumbers.front();
    AddObject(CThermicaObject::Build(parsed, -1, hi, 0));
    return;
  }
  int lo = -1;
  for (std::size_t k = 0; k < shapeNumbers.size(); ++k) {
    AddObject(CThermicaObject::Build(parsed, lo, shapeNumbers[k], -static_cast<int>(k + 1)));
    lo = shapeNumbers[k];
  }
}

namespace {

ThermicaReadResult Parse(std::istream& in, const std::string& path) {
  CThermicaModel& model = CThermicaModel::Instance();
  std::ostream& out = ThermicaMessages();
  out << "Importing thermica file \"" << path << "\"... \n\n";
  model.SetSourcePath(path);

  ThermicaReadResult result;
  result.opened = true;
  ThermicaScanner scanner(in);
  try {
    result.stopped = thmk_parse(scanner, model, result.warnings) != 0;
  } catch (const ThermicaScanError& error) {
    std::cerr << error.what() << "\n";
    result.stopped = true;
  }
  // A parse that stopped early lost the rest of the file, and a problem (an
  // unknown point, a copy without its source) lost a part of the model: that is
  // no success even when no syntax error was counted.
  result.warnings += ThermicaProblems();
  if (result.warnings != 0 || result.stopped) {
    out << "Model read unsuccessfuly (" << result.warnings << ") warnings \n\n";
  } else {
    out << "Model read successfuly \n\n";
  }
  return result;
}

void StartAfresh() {
  ClearNamedPoints();
  ResetThermicaProblems();
  CThermicaModel::Instance().Clear();
}

}  // namespace

ThermicaReadResult ReadThermicaFile(const std::string& path) {
  StartAfresh();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ThermicaMessages() << "Cannot open " << path << "\n";
    return {};
  }
  return Parse(in, path);
}

ThermicaReadResult ReadThermicaStream(std::istream& in, const std::string& path) {
  StartAfresh();
  return Parse(in, path);
}

}  // namespace Brenn
