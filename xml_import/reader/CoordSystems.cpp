/*
 * Builds coordinate systems from the text of a property's entries, adds them to the model and
 * keeps a lookup from x and y directions to ids in step with it. Start has to run first for each
 * document, since it drops the previous entries and indexes what the model already holds. Each
 * later addition is indexed and then inserted, so lookups cover both.
 */
#include "xml_import/reader/CoordSystems.h"

#include <algorithm>
#include <vector>

#include "xml_import/reader/ConverterText.h"

namespace BrennVorn {
namespace xmlimport {

void CoordSystems::Start(const HostModel& model) {
  coordSystemsByAxes_.clear();
  for (const CoordSysRecord& record : model.coordSystems) IndexCoordSystem(record);
}

int CoordSystems::SetCoordSystemProperties(const std::string& propertyName,
                                           const PendingProperty* xyEntry,
                                           const PendingProperty* originEntry, int type) {
  CoordSysRecord record(NextCoordSystemId(*model_));
  record.SetType(type);
  std::vector<double> values;
  // An entry of the wrong kind, with too few numbers or with values that are not finite leaves its
  // part of the record unset, yet the system is still added and its id returned.
  if (xyEntry) {
    if (xyEntry->kind != PendingProperty::kConstant) {
      ReportTypeMismatch(propertyName, "coord system x & y", xyEntry->line);
    } else if (NumberScanner(xyEntry->text).Doubles(values, 6)) {
      if (FiniteValues(propertyName, xyEntry->text, values, xyEntry->line)) {
        record.SetXDir({values[0], values[1], values[2]});
        record.SetYDir({values[3], values[4], values[5]});
      }
    } else {
      BRENN_XML_ERROR("Error getting coord system x & y dir for prop %s\n", propertyName.c_str());
    }
  }
  if (originEntry) {
    if (originEntry->kind != PendingProperty::kConstant) {
      ReportTypeMismatch(propertyName, "coord sys origin", originEntry->line);
    } else if (NumberScanner(originEntry->text).Doubles(values, 3)) {
      if (FiniteValues(propertyName, originEntry->text, values, originEntry->line))
        record.SetOrigin(values);
    } else {
      BRENN_XML_ERROR("Error getting coord system origin for prop %s\n", propertyName.c_str());
    }
  }
  return AddCoordSystem(std::move(record));
}

int CoordSystems::AddCoordSystem(CoordSysRecord record) {
  // Taken before the record is moved into the model.
  const int id = record.GetId();
  IndexCoordSystem(record);
  model_->coordSystems.insert(std::move(record));
  return id;
}

void CoordSystems::IndexCoordSystem(const CoordSysRecord& record) {
  const std::vector<double>& x = record.XDir();
  const std::vector<double>& y = record.YDir();
  if (x.size() != 3 || y.size() != 3) return;
  const double axes[6] = {x[0], x[1], x[2], y[0], y[1], y[2]};
  std::array<double, 6> key;
  if (!xmlimport::AxesKey(axes, key)) return;
  // A new key starts at 0, so ids 4, 9 and 7 with equal directions leave 9. Origin and type play
  // no part in the key.
  int& id = coordSystemsByAxes_[key];
  id = std::max(id, record.GetId());
}

}  // namespace xmlimport
}  // namespace BrennVorn
