// The template part of ScxPropertyWriter.h: the value forms of the solution and
// modeling-object property writers over any typed-getter source.
#pragma once

#include "foundation/core/StringFunctions.h"
#include "foundation/core/StringTable.h"
#include "foundation/units/UnitSelector.h"
#include "solver_input/core/ScxWriter.h"
#include "solver_input/core/UnheldValues.h"

namespace BrennVorn {
namespace ScxProperty {

template <class PropertySource>
void WriteTypedPropertyValue(Brenn::XmlElement& property, const char* key,
                             const PropertySource& source, int kind, int unitCode) {
  const double factor = Brenn::UnitSelector::Get().Factor(unitCode);
  // The double-or-zero rule: a value the object does not hold is named.
  auto doubleOrZero = [&] {
    return ScxUnheld::DoubleOrZero(source, key, source.Object(), factor);
  };
  const ScxUnheld::Place place{source.Object(), key};
  switch (kind) {
    case kInteger:
      property.AddValue(IntValue(source.GetI(key)));
      break;
    case kMaterialId:
      property.AddValue(IntValue(source.GetMaterialId(key)));
      break;
    case kIdArray:
      property.AddAttribute(Brenn::FormatXmlAttribute(stSF::Get(scx_name::kType), "arraySSMO"));
      for (int id : source.GetIA(key)) property.AddValue(IntValue(id));
      break;
    case kBoolean:
      property.AddValue(BoolValue(source.GetB(key)));
      break;
    case kDouble:
      property.AddValue(DoubleValue(doubleOrZero() * factor));
      break;
    case kDoubleArray:
      AddDoubleArray(property, source.GetDA(key), place, factor);
      break;
    case kText:
      property.AddValue(TextValue(Brenn::XmlEscape(source.GetS(key))));
      break;
    case kVector:
      property.AddValue(NumbersValue(source.GetVector(key), place));
      break;
    case kAxis:
      property.AddValue(NumbersValue(source.GetAxis(key), place));
      break;
    case kMultiLineText:
      AddMultiLineValue(property, source.GetMS(key));
      break;
    case kDoubleOrTable:
      if (source.GetBTable(key)) {
        const Table table = source.GetTable(key);
        if (table.IsValid()) WriteTableValues(property, table, unitCode, place);
      } else {
        property.AddValue(DoubleValue(doubleOrZero() * factor));
      }
      break;
    case kXYTable:
      if (source.GetBTable(key)) {
        const Table table = source.GetTable(key);
        if (table.IsValid()) WriteXYTableValues(property, table, place);
      }
      break;
    case kGroupId: {
      const int id = source.GetGroupId(key);
      property.AddValue(IntValue(id < 1 ? -1 : id));
      break;
    }
    case kDate:
    case kTime:
    case kDateTime:
      AddDateTimeValues(property, source.GetDateTime(key), kind != kTime, kind != kDate);
      break;
    case kFileName:
      property.AddValue(TextValue(Brenn::XmlEscape(source.GetFileName(key))));
      break;
    default:
      break;
  }
}

}  // namespace ScxProperty
}  // namespace BrennVorn
