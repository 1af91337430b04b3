/*
 * Presents a distribution obtained from the host as a walk over locations, with values, tables and
 * coordinates passed through the unit converter. The constructor loads the host distribution,
 * copies its property names with their dimensions and scans for tables. A process-wide list
 * records the objects that have loaded one; when it is full, Evict makes one of them drop its host
 * distribution. That object keeps its names and walk index, so LoadLocations can fetch the
 * distribution again at the next step and the walk goes on where it was.
 */
#include "brenn_api/lbc/distributions/DistributedLbcVorn.h"

#include <cmath>
#include <ctime>
#include <utility>

#include "Trel/Caeapi/Properties.h"
#include "foundation/core/Exception.h"
#include "foundation/core/UnsetValue.h"
#include "foundation/units/QuantityTable.h"
#include "foundation/units/UnitsConverter.h"

namespace BrennVorn {

namespace {

constexpr int kLengthQuantity = 30;

// The objects holding a host distribution, in the order they were recorded, with
// the seconds the host took to hand it out.
std::vector<std::pair<DistributedLbcVorn*, double>>& LoadedDistributionCache() {
  // The list holds plain pointers and owns nothing; the destructor takes its object out.
  static std::vector<std::pair<DistributedLbcVorn*, double>> cache;
  return cache;
}

DimensionRecord RecordOf(const Trel::Caeapi::UnitDimensions& unit) {
  return Brenn::DimensionsOf<DimensionRecord>(Brenn::ExponentsOf(unit));
}

// The dimensions of the LBC's property of that name: of its double, scalar-field
// or vector-field form, the last that applies; all zero when none.
DimensionRecord DimensionsOf(const Trel::Caeapi::ILbc& lbc, const std::string& name) {
  using namespace Trel::Caeapi;
  DimensionRecord record{};
  if (name.empty()) return record;
  const CPtr<IPropertyTable> table = lbc.PropertyTable();
  if (!table) return record;
  const CPtr<IPropertyValue> value = table->Property(name.c_str());
  if (!value) return record;
  UnitDimensions unit;
  // The three casts are tried independently, not as alternatives, so a value offering several of
  // these interfaces ends with the record of the last one.
  if (const auto doubleValue = dynamic_pointer_cast<const IDoubleValue>(value)) {
    doubleValue->GetUnit(unit);
    record = RecordOf(unit);
  }
  if (const auto scalarField = dynamic_pointer_cast<const IScalarFieldValue>(value)) {
    scalarField->GetUnit(unit);
    record = RecordOf(unit);
  }
  if (const auto vectorField = dynamic_pointer_cast<const IVectorFieldValue>(value)) {
    UnitDimensions units[3];
    // The first component's unit stands for the whole vector field.
    if (vectorField->GetComponentUnits(units)) record = RecordOf(units[0]);
  }
  return record;
}

LbcLocation Undefined() { return LbcLocation(std::make_shared<LbcLocationVorn>()); }

}  // namespace

// --- Location ---

LbcLocationVorn::LbcLocationVorn(const VornLocation& location, DistributedLbcPropNamesPtr names)
    : location_(location), names_(std::move(names)), defined_(static_cast<bool>(location)) {}

int LbcLocationVorn::Type() const {
  if (!location_) return -1;
  const int code = location_->Type();
  // Codes outside 0 to 3 become "none": 2 stays 2, while 7 gives -1.
  return code >= 0 && code <= 3 ? code : -1;
}

std::vector<double> LbcLocationVorn::Coords() const {
  // Without a host location the result is empty, not three zeros, so callers check the size before
  // indexing.
  if (!location_) return {};
  double xyz[3] = {0.0, 0.0, 0.0};
  location_->GetCoordinates(xyz);
  std::vector<double> coords(3);
  Brenn::UnitsConverter::Get().ConvertValues(kLengthQuantity, 3, xyz, coords.data());
  return coords;
}

int LbcLocationVorn::Id() const { return location_ ? location_->Id() : 0; }

int LbcLocationVorn::SubId() const { return location_ ? location_->SubId() : 0; }

// A missing name list counts as an unknown name. The caller passes the message so that the error
// tells which kind of query failed.
int LbcLocationVorn::IndexOrThrow(const std::string& name, const char* message) const {
  const int index = names_ ? names_->IndexOf(name) : -1;
  if (index < 0) throw Exception(message, name);
  return index;
}

double LbcLocationVorn::GetValue(const std::string& name, double defaultValue) const {
  // The name is resolved first, so an unknown one throws even where the overload by index would
  // return the default.
  return GetValue(IndexOrThrow(name, "Bad property name for the lbc location"), defaultValue);
}

double LbcLocationVorn::GetValue(int property, double defaultValue) const {
  if (!location_) return defaultValue;
  // A table property gives its scale factor times the table's value at 0, and the default is not
  // used: factor 2 and table value 3.5 give 7. GetTable has already converted the table, so the
  // product is not converted again.
  if (IsTable(property)) {
    return ScaleFactor(property) * Table::Interpolate(GetTable(property).GetColumns(0, 0), 0.0);
  }
  const double v = location_->Value(property);
  // Tested before the conversion, which could change the not-set mark so that it would no longer
  // be recognised.
  if (IsBlankValue(v)) return defaultValue;
  const int quantity = Brenn::QuantityTable::FindByDimensions(
      names_ ? names_->PropertyDimensions(property) : DimensionRecord{});
  return Brenn::UnitsConverter::Get().Convert(quantity, v);
}

bool LbcLocationVorn::HasTable() const {
  for (int i = 0; location_ && i < NumProperties(); ++i) {
    if (IsTable(i)) return true;
  }
  return false;
}

bool LbcLocationVorn::IsTable(const std::string& name) const {
  return IsTable(IndexOrThrow(name, "Bad property name for lbc location table"));
}

// The index is a property position here, the same one GetValue takes.
bool LbcLocationVorn::IsTable(int index) const {
  return location_ && static_cast<bool>(location_->Table(index));
}

Table LbcLocationVorn::GetTable(const std::string& name) const {
  return GetTable(IndexOrThrow(name, "Bad property name for lbc location table"));
}

Table LbcLocationVorn::GetTable(int index) const {
  if (!location_) return Table();
  const auto vornTable = location_->Table(index);
  if (!vornTable) return Table();
  // Each call builds and converts a new table, so a caller with several reads should keep the
  // result.
  Table table(vornTable);
  table.ConvertUnits();
  return table;
}

double LbcLocationVorn::ScaleFactor(const std::string& name) const {
  return ScaleFactor(IndexOrThrow(name, "Bad property name for lbc location"));
}

double LbcLocationVorn::ScaleFactor(int property) const {
  if (!location_ || !IsTable(property)) return 1.0;
  // For a table property the host's value is the factor on the table, not a quantity, hence no
  // unit conversion. A blank factor throws because no meaningful product could be formed with it.
  const double v = location_->Value(property);
  if (Brenn::IsUnsetDouble(v)) {
    throw Exception("Lbc location scale factor is blank");
  }
  return v;
}

std::string LbcLocationVorn::FieldName(const std::string& name) const {
  return FieldNameOf(GetTable(name));
}

bool LbcLocationVorn::PropExists(const std::string& name) const {
  return names_ && names_->IndexOf(name) != -1;
}

std::vector<double> LbcLocationVorn::Direction() const {
  if (!location_) return {};
  double d[3] = {0.0, 0.0, 0.0};
  location_->GetDirection(d);
  // Empty for a vector of almost no length, where LbcLocationInternal returns three zeros; code
  // written against the base class must accept both.
  return UnitDirection(d[0], d[1], d[2]);
}

BrennVorn::Csys LbcLocationVorn::Csys() const {
  return location_ ? BrennVorn::Csys::FromVorn(location_->Csys()) : BrennVorn::Csys();
}

int LbcLocationVorn::TargetSetIndex() const { return location_ ? location_->TargetSetIndex() : -1; }

int LbcLocationVorn::AuxIndex() const { return location_ ? location_->AuxIndex() : -1; }

// --- Distribution ---

DistributedLbcVorn::DistributedLbcVorn(const VornLbc& lbc) : lbc_(lbc) {
  const VornDistribution distribution = LoadLocations();
  if (!distribution) return;
  valid_ = true;
  locationCount_ = distribution->NumLocations();
  auto names = std::make_shared<DistributedLbcPropNames>();
  // Names are added in the host's order, since their positions are later handed to the host as
  // property indexes. A null name is stored as an empty text to keep the following positions from
  // shifting.
  for (int i = 0; i < distribution->NumProperties(); ++i) {
    const char* name = distribution->PropertyName(i);
    const std::string text = name ? name : "";
    names->Add(text, lbc_ ? DimensionsOf(*lbc_, text) : DimensionRecord{});
  }
  // Must be set before the scan below, because Next hands names_ to every location it makes.
  names_ = names;
  // The scan moves index_ and stops at the first table, so a walk has to begin with Rewind.
  for (int i = 0; i < locationCount_; ++i) {
    const LbcLocation location = GetNextLocation();
    if (location.IsDefined() && location.HasTable()) {
      hasTableValues_ = true;
      break;
    }
  }
}

DistributedLbcVorn::~DistributedLbcVorn() {
  // An entry left behind would make Evict reach through a pointer to a destroyed object.
  auto& cache = LoadedDistributionCache();
  for (auto it = cache.begin(); it != cache.end(); ++it) {
    if (it->first == this) {
      cache.erase(it);
      break;
    }
  }
}

int DistributedLbcVorn::NumLoaded() { return static_cast<int>(LoadedDistributionCache().size()); }

int DistributedLbcVorn::NumProperties() const { return names_ ? names_->NumProperties() : 0; }

std::string DistributedLbcVorn::PropertyName(int i) const {
  return names_ ? names_->PropertyName(i) : std::string();
}

DimensionRecord DistributedLbcVorn::PropertyDimensions(int i) const {
  return names_ ? names_->PropertyDimensions(i) : DimensionRecord{};
}

// Chooses the holder whose distribution was quickest to load, as it costs least to fetch again; on
// a tie the earliest recorded goes. Load times of 2, 0 and 0 seconds evict the second. The list
// must not be empty.
void DistributedLbcVorn::Evict() {
  auto& cache = LoadedDistributionCache();
  auto victim = cache.begin();
  for (auto it = cache.begin(); it != cache.end(); ++it) {
    if (it->second < victim->second) victim = it;
  }
  victim->first->distribution_.reset();
  cache.erase(victim);
}

DistributedLbcVorn::VornDistribution DistributedLbcVorn::LoadLocations() {
  if (distribution_) return distribution_;
  auto& cache = LoadedDistributionCache();
  // Makes room before the new load, so that the list does not grow past kMaxLoaded.
  if (static_cast<int>(cache.size()) >= kMaxLoaded) Evict();
  const std::time_t start = std::time(nullptr);
  distribution_ = lbc_ ? lbc_->Distribution() : VornDistribution();
  const double seconds = std::difftime(std::time(nullptr), start);
  // An object stays listed when the host gave it no distribution, and then comes through here
  // again at the next call; the check prevents a second entry.
  bool recorded = false;
  for (const auto& entry : cache) recorded = recorded || entry.first == this;
  if (!recorded) cache.emplace_back(this, seconds);
  return distribution_;
}

// Both ways of asking use the same index_, so GetLocation and GetNextLocation advance one common
// walk.
LbcLocation DistributedLbcVorn::Next(int typeCode, bool byType) {
  const VornDistribution distribution = LoadLocations();
  if (!distribution) return Undefined();
  const LbcLocationVorn::VornLocation location =
      byType ? distribution->LocationOfType(index_, typeCode) : distribution->Location(index_);
  if (!location) return Undefined();
  // The index moves only when the host returned a location. With a count of 3, indexes 0 to 2 give
  // locations, and index 3 gives an undefined one even if the host still has something there.
  const int before = index_++;
  if (before >= locationCount_) return Undefined();
  return LbcLocation(std::make_shared<LbcLocationVorn>(location, names_));
}

LbcLocation DistributedLbcVorn::GetNextLocation() { return Next(0, false); }

LbcLocation DistributedLbcVorn::GetLocation(int type) {
  const VornDistribution distribution = LoadLocations();
  // Without a distribution the type is not checked, so even an invalid one gives an undefined
  // location.
  if (!distribution) return Undefined();
  int code = 0;
  switch (type) {
    case 0:
      code = distribution->NodeLocationType();
      break;
    case 1:
      code = distribution->ElementLocationType();
      break;
    case 2:
      code = distribution->FaceLocationType();
      break;
    // Edges (3) cannot be asked for by type, though GetNextLocation may return them.
    default:
      throw Exception("Invalid type when calling GetLocation");
  }
  return Next(code, true);
}

}  // namespace BrennVorn
