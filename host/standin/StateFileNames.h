// What the writer and the reader of the state file agree on beyond the
// element and attribute names: which payload field of a property is its
// "value".
#pragma once

#include "host/standin/ModelData.h"

namespace standin {

enum class PropertyScalar { None, Flag, Integer, Number, Text };

// The payload field a property of that kind writes as value="...".
inline PropertyScalar ScalarOf(ValueKind kind) {
  switch (kind) {
    case ValueKind::Bool:
      return PropertyScalar::Flag;
    case ValueKind::Int:
      return PropertyScalar::Integer;
    case ValueKind::Double:
    case ValueKind::ScalarField:
    case ValueKind::DoubleField:
    case ValueKind::MaterialProperty:
      return PropertyScalar::Number;
    case ValueKind::Text:
    case ValueKind::Menu:
    case ValueKind::MenuText:
      return PropertyScalar::Text;
    default:
      return PropertyScalar::None;
  }
}

}  // namespace standin
