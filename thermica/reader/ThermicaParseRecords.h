// The records that the geometry-file parser builds, one parsed object at a
// time, for CThermicaModel::AddParsedObject.
//
// Lists hold their items in file order; the model walks them last-first, so
// that a keyword given twice keeps the value written last and transform steps
// come out last item first.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Brenn {

struct ThermicaParameter {
  enum Kind { kNumber = 1, kName = 2, kTuple = 3 };

  // A keyword spelling of static storage (the scanner's keyword texts and the
  // reader's fixed names), so that a parameter copies no keyword text.
  const char* keyword = "";
  std::string value;
  int kind = kNumber;
};

using ThermicaParameterList = std::vector<ThermicaParameter>;

// A shape of a "$TSHAPE" section, or the "COPY" shape of a "$COPY" section
// (type "COPY", name the id path text of the source).
struct ThermicaShapeRecord {
  std::string type;
  std::string name;
  ThermicaParameterList parameters;
};

struct ThermicaShapeItem {
  enum Tag { kSpecial = 1, kShape = 2, kMesh = 3 };

  int tag = kSpecial;
  // The items of a "SHIFT" (special) or the mesh parameters.
  ThermicaParameterList parameters;
  // The shape of a shape item; shared by the objects built from it and by
  // every "$COPY" of them, never changed once parsed.
  std::shared_ptr<const ThermicaShapeRecord> shape;
};

struct ThermicaSection {
  enum Kind { kAxis = 1, kInformation = 2, kShapes = 3, kProperties = 4 };

  int kind = kAxis;
  ThermicaParameterList parameters;      // axis, information and property sections
  std::vector<ThermicaShapeItem> items;  // shape sections
};

struct ThermicaParsedObject {
  std::string idPath;  // the numbers of the header, "%g" each, one blank between
  std::string name;
  std::vector<ThermicaSection> sections;
  int line = 0;  // of the header in the file
};

}  // namespace Brenn
