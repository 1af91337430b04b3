#include "thermica/reader/ThermicaObject.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <stdexcept>

#include "foundation/core/StringFunctions.h"
#include "foundation/core/TextUtils.h"
#include "foundation/geometry/Transform3x4.h"
#include "foundation/geometry/Vector.h"
#include "foundation/services/ReaderDiagnostics.h"
#include "thermica/reader/ThermicaFormat.h"
#include "thermica/reader/ThermicaMessages.h"

namespace Brenn {

namespace {

// Steps smaller than this are not recorded.
constexpr double kStepTolerance = 1.1920928955078125e-7;

std::ostream* theMessages = nullptr;
int theProblems = 0;

// Hands each complete line to the log as a reader message: lines that report an
// error (a syntax error names its line itself) as errors, the rest as they are.
class LogLineBuffer : public std::streambuf {
 protected:
  int overflow(int c) override {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    const char ch = static_cast<char>(c);
    xsputn(&ch, 1);
    return c;
  }
  // Whole texts at once: each piece up to a line feed joins the line, and the
  // line feed hands the line on.
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    const char* end = s + n;
    while (s != end) {
      const char* feed =
          static_cast<const char*>(std::memchr(s, '\n', static_cast<std::size_t>(end - s)));
      if (feed == nullptr) {
        line_.append(s, end);
        break;
      }
      line_.append(s, feed);
      Flush();
      s = feed + 1;
    }
    return n;
  }

 private:
  void Flush() {
    const std::size_t start = line_.find_first_not_of(' ');
    const std::string_view text =
        start == std::string::npos ? std::string_view() : std::string_view(line_).substr(start);
    const auto startsWith = [text](std::string_view head) {
      return text.substr(0, head.size()) == head;
    };
    if (startsWith("error") || startsWith("Error") || startsWith("Unable") || startsWith("line ") ||
        startsWith("Cannot")) {
      ReportReaderError(line_);
    } else {
      line_ += '\n';
      WriteLog(line_);
    }
    line_.clear();
  }

  std::string line_;
};

std::ostream& LogStream() {
  static LogLineBuffer buffer;
  static std::ostream stream(&buffer);
  return stream;
}

std::vector<CNamedPoint>& NamedPoints() {
  static std::vector<CNamedPoint> points;
  return points;
}

// The double cut toward zero, saturated at the limits of int (0 for NaN).
int TruncateToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  if (value <= static_cast<double>(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

std::string PointText(const CNamedPoint& point) {
  std::string text;
  for (double value : {point.X(), point.Y(), point.Z()}) {
    text += ThermicaNumberText(value);
    text += ' ';
  }
  return text;
}

int AxisOf(char letter) { return letter == 'X' ? 1 : letter == 'Y' ? 2 : 3; }

int KindOfType(std::string type) {
  ToLower(type);
  const auto has = [&type](const char* part) { return type.find(part) != std::string::npos; };
  if (has("rect")) return kThermicaRectangle;
  if (has("tri")) return kThermicaTriangle;
  if (has("quad") || has("trap")) return kThermicaQuadrangle;
  if (has("disc")) return kThermicaDisc;
  if (has("cone")) return kThermicaCone;
  if (has("cyl")) return kThermicaCylinder;
  if (has("sph")) return kThermicaSphere;
  if (has("para")) return kThermicaParaboloid;
  if (has("box")) return kThermicaBox;
  if (has("prism")) return kThermicaPrism;
  return kThermicaNone;
}

// Calls each(piece) for the blank-separated pieces of the text, in order,
// until each returns false.
template <typename Each>
void ForEachPiece(std::string_view text, Each each) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t next = text.find(' ', pos);
    if (next == std::string_view::npos) next = text.size();
    if (next > pos && !each(text.substr(pos, next - pos))) return;
    pos = next + 1;
  }
}

// A piece read as the C conversion does (leading part, 0.0 when there is
// none). The pieces are number texts, which the exact conversion reads alone;
// anything else goes through the C conversion.
double PieceValue(std::string_view piece) {
  const char* first = piece.data();
  const char* last = first + piece.size();
  if (first != last && ((*first >= '0' && *first <= '9') || *first == '-' || *first == '.')) {
    double value = 0.0;
    const std::from_chars_result result = std::from_chars(first, last, value);
    if (result.ec == std::errc() && result.ptr == last) return value;
  }
  return ToDouble(std::string(piece), 0.0);
}

// The number at position index (0-based) of the text, if it has one.
bool NumberAt(const std::string& text, std::size_t index, int& value) {
  std::size_t at = 0;
  bool found = false;
  ForEachPiece(text, [&](std::string_view piece) {
    if (at++ != index) return true;
    value = TruncateToInt(PieceValue(piece));
    found = true;
    return false;
  });
  return found;
}

int MeshCount(const CThermicaObject::Table& mesh, std::size_t index) {
  const auto node = mesh.find("NODE");
  const auto elem = mesh.find("ELEM");
  int count = 1;
  if (node != mesh.end()) NumberAt(node->second, index, count);
  int elements = 0;
  if (elem != mesh.end() && NumberAt(elem->second, index, elements))
    count = std::max(count, elements);
  return count > 0 ? count : 1;
}

}  // namespace

std::ostream& ThermicaMessages() { return theMessages ? *theMessages : LogStream(); }

std::ostream& ThermicaProblem() {
  ++theProblems;
  return ThermicaMessages();
}

int ThermicaProblems() { return theProblems; }

void ResetThermicaProblems() { theProblems = 0; }

void SetThermicaMessages(std::ostream* out) { theMessages = out; }

void ClearNamedPoints() { NamedPoints().clear(); }

void AddNamedPoint(const CNamedPoint& point) { NamedPoints().push_back(point); }

CNamedPoint FindNamedPoint(const std::string& name, bool& found) {
  for (const CNamedPoint& point : NamedPoints()) {
    if (point.Name() == name) {
      found = true;
      return point;
    }
  }
  ThermicaProblem() << "error: points \"" << name << "\" not found\n";
  found = false;
  return CNamedPoint();
}

void AppendIdPathText(const std::vector<int>& idPath, std::string& text) {
  for (int id : idPath) {
    char digits[16];
    const std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, id);
    text.append(digits, result.ptr);
    text += '-';
  }
}

std::string IdPathText(const std::vector<int>& idPath) {
  std::string text;
  AppendIdPathText(idPath, text);
  return text;
}

std::vector<int> ParseIdList(std::string_view text) {
  std::vector<int> ids;
  ids.reserve(4);
  ForEachPiece(text, [&ids](std::string_view piece) {
    ids.push_back(TruncateToInt(PieceValue(piece)));
    return true;
  });
  return ids;
}

ThermicaTable::ThermicaTable(std::initializer_list<value_type> entries) {
  entries_.reserve(entries.size());
  for (const value_type& entry : entries) emplace(entry.first, entry.second);
}

bool ThermicaTable::emplace(std::string_view keyword, std::string value) {
  const auto at = std::lower_bound(
      entries_.begin(), entries_.end(), keyword,
      [](const value_type& entry, std::string_view key) { return entry.first < key; });
  if (at != entries_.end() && at->first == keyword) return false;
  entries_.emplace(at, std::string(keyword), std::move(value));
  return true;
}

ThermicaTable::const_iterator ThermicaTable::find(std::string_view keyword) const {
  const auto at = std::lower_bound(
      entries_.begin(), entries_.end(), keyword,
      [](const value_type& entry, std::string_view key) { return entry.first < key; });
  return at != entries_.end() && at->first == keyword ? at : entries_.end();
}

const std::string& ThermicaTable::at(std::string_view keyword) const {
  const auto found = find(keyword);
  if (found == end()) throw std::out_of_range("ThermicaTable::at");
  return found->second;
}

int MeshCount1(const CThermicaObject::Table& mesh) { return MeshCount(mesh, 0); }
int MeshCount2(const CThermicaObject::Table& mesh) { return MeshCount(mesh, 1); }
int MeshCount3(const CThermicaObject::Table& mesh) { return MeshCount(mesh, 2); }

int MeshLabel(const CThermicaObject::Table& table) {
  const auto name = table.find("NAME");
  int label = 0;
  if (name != table.end()) NumberAt(name->second, 0, label);
  return label;
}

int ThermicaColourCode(const std::string& colour) {
  static const char* const kColours[] = {"BLUE",          "GRAY_BLUE",  "LIGHT_BLUE", "CYAN",
                                         "DARK_OLIVE",    "DARK_GREEN", "GREEN",      "YELLOW",
                                         "GOLDEN_ORANGE", "ORANGE",     "RED",        "MAGENTA",
                                         "LIGHT_MAGENTA", "PINK",       "WHITE"};
  for (int i = 0; i < 15; ++i)
    if (StringsEqual(colour, kColours[i], false)) return i + 1;
  return 7;
}

std::vector<double> CThermicaObject::GetPoint(int kind, const std::string& text,
                                              bool& found) const {
  if (kind == ThermicaParameter::kName) {
    const CNamedPoint point = FindNamedPoint(text, found);
    if (!found) return {};
    return {point.X(), point.Y(), point.Z()};
  }
  found = true;
  std::vector<double> values;
  values.reserve(3);
  ForEachPiece(text, [&values](std::string_view piece) {
    values.push_back(PieceValue(piece));
    return true;
  });
  if (values.size() < 3) values.resize(3, 0.0);
  return values;
}

void CThermicaObject::ReadTransform(const ThermicaParameter& parameter) {
  const std::string& keyword = parameter.keyword;
  if (keyword == "TRAX" || keyword == "TRAY" || keyword == "TRAZ") {
    translations_.push_back(
        {ThermicaStep::kTranslation, AxisOf(keyword[3]), ToDouble(parameter.value, 0.0)});
  } else if (keyword == "ROTX" || keyword == "ROTY" || keyword == "ROTZ") {
    rotations_.push_back(
        {ThermicaStep::kRotation, AxisOf(keyword[3]), ToDouble(parameter.value, 0.0)});
  } else if (keyword == "ORIGIN" || keyword == "PX" || keyword == "PY" || keyword == "PZ" ||
             keyword == "DIRX" || keyword == "DIRY" || keyword == "DIRZ") {
    // Reference axes are not part of the placement; an unknown point name is
    // still worth a message.
    bool found = false;
    GetPoint(parameter.kind, parameter.value, found);
    if (!found)
      ThermicaProblem() << "error: point " << parameter.value << " is used but not defined\n";
  } else if (keyword == "P1" || keyword == "P2" || keyword == "P3" || keyword == "T1" ||
             keyword == "T2" || keyword == "T3") {
    info_.emplace(keyword, parameter.value);
  }
}

void CThermicaObject::ApplyShift() {
  const auto p1Entry = info_.find("P1");
  if (p1Entry == info_.end() || p1Entry->second.empty()) return;

  const auto point = [this](const char* key) {
    const auto entry = info_.find(key);
    if (entry == info_.end()) return CPoint();
    bool found = false;
    const std::vector<double> values = GetPoint(ThermicaParameter::kTuple, entry->second, found);
    return CPoint(values[0], values[1], values[2]);
  };
  const CPoint p1 = point("P1");
  const CPoint p2 = point("P2");
  const CPoint p3 = point("P3");
  const CPoint t1 = point("T1");
  const CPoint t2 = point("T2");
  const CPoint t3 = point("T3");

  CVector px(p1, p2);
  CVector pv(p1, p3);
  CVector tx(t1, t2);
  CVector tv(t1, t3);
  Transform3x4 rotation = Transform3x4::FromAxes(px, pv);
  rotation.PreMultiply(Transform3x4::FromAxes(tx, tv));

  const double shift[3] = {t1.X() - p1.X(), t1.Y() - p1.Y(), t1.Z() - p1.Z()};
  for (int axis = 1; axis <= 3; ++axis)
    if (std::fabs(shift[axis - 1]) > kStepTolerance)
      translations_.push_back({ThermicaStep::kTranslation, axis, shift[axis - 1]});
  const double angles[3] = {rotation.AngleX(), rotation.AngleY(), rotation.AngleZ()};
  for (int axis = 1; axis <= 3; ++axis)
    if (std::fabs(angles[axis - 1]) > kStepTolerance)
      rotations_.push_back({ThermicaStep::kRotation, axis, angles[axis - 1]});
}

void CThermicaObject::AddShape(const ThermicaShapeRecord& record) {
  type_ = record.type;
  name_ += record.type;
  name_ += '-';
  name_ += record.name;
  shape_.reserve(shape_.size() + record.parameters.size());
  for (auto parameter = record.parameters.rbegin(); parameter != record.parameters.rend();
       ++parameter) {
    if (parameter->kind != ThermicaParameter::kName) {
      shape_.emplace(parameter->keyword, parameter->value);
      continue;
    }
    bool found = false;
    const CNamedPoint point = FindNamedPoint(parameter->value, found);
    if (found) {
      shape_.emplace(parameter->keyword, PointText(point));
    } else {
      ThermicaProblem() << "error: point " << parameter->value << " is used but not defined\n";
    }
  }
}

CThermicaObject CThermicaObject::Build(const ThermicaParsedObject& parsed, int lo, int hi,
                                       int splitNumber) {
  CThermicaObject object;
  object.idPath_ = ParseIdList(parsed.idPath);
  if (splitNumber != 0) object.idPath_.push_back(splitNumber);
  object.name_.reserve(parsed.name.size() + 32);
  object.name_ += parsed.name;
  object.name_ += '-';
  AppendIdPathText(object.idPath_, object.name_);
  object.line_ = parsed.line;

  const auto fill = [](Table& table, const ThermicaParameterList& parameters) {
    table.reserve(table.size() + parameters.size());
    for (auto p = parameters.rbegin(); p != parameters.rend(); ++p)
      table.emplace(p->keyword, p->value);
  };
  int number = 0;
  for (auto section = parsed.sections.rbegin(); section != parsed.sections.rend(); ++section) {
    switch (section->kind) {
      case ThermicaSection::kAxis:
        for (auto p = section->parameters.rbegin(); p != section->parameters.rend(); ++p)
          object.ReadTransform(*p);
        break;
      case ThermicaSection::kInformation:
        fill(object.info_, section->parameters);
        break;
      case ThermicaSection::kShapes:
        object.hasShape_ = true;
        for (auto item = section->items.rbegin(); item != section->items.rend(); ++item, ++number) {
          if (number <= lo || number > hi) continue;
          object.record_ = item->tag == ThermicaShapeItem::kShape ? item->shape : nullptr;
          if (item->tag == ThermicaShapeItem::kShape) {
            object.AddShape(*item->shape);
          } else if (item->tag == ThermicaShapeItem::kMesh) {
            fill(object.mesh_, item->parameters);
          } else if (!item->parameters.empty()) {
            for (auto p = item->parameters.rbegin(); p != item->parameters.rend(); ++p)
              object.ReadTransform(*p);
            object.ApplyShift();
          }
        }
        break;
      default:
        fill(object.thermal_, section->parameters);
        break;
    }
  }
  object.kind_ = KindOfType(object.type_);
  return object;
}

}  // namespace Brenn
