/*
 * Reads a host thickness map into a multimap and answers uniformity, node value and element value
 * questions from it. Those questions call Load first, which reads the host entries only once. The
 * kind decides the key, node id or element id, and a node or element question that does not fit
 * the kind returns before anything is read. AllValues bypasses the table and walks the host
 * entries anew at each call.
 */
#include "brenn_api/managers/elemdata/ThicknessMap.h"

#include <cmath>

namespace BrennVorn {

namespace {
// Entries closer than this count as equal for the uniform test.
constexpr double kUniformTolerance = 1.1920928955078125e-07;
constexpr int kDelivered = 1;
}  // namespace

ThicknessMap::ThicknessMap(const Trel::Caeapi::CPtr<Trel::Caeapi::IElementCollector>& hostCollector,
                           int kind)
    : kind_(kind) {
  if (hostCollector != nullptr) hostMap_ = hostCollector->ThicknessMap(HostKind(kind));
}

int ThicknessMap::HostSize() const { return hostMap_ != nullptr ? hostMap_->NumEntries() : 0; }

void ThicknessMap::Load() {
  // Without a host map loaded_ stays false and the defaults answer: uniform, with no entries.
  if (loaded_ || hostMap_ == nullptr) return;
  uniform_ = true;
  const bool nodeBased = IsNodeBased(kind_);
  int a = 0;
  int b = 0;
  double value = 0.0;
  int answer = hostMap_->GetFirstEntry(a, b, value);
  // The reference for the uniform test: values are compared with this one, not with their
  // neighbours. For 1.0, 1.0, 1.5 the third is off by 0.5 and clears uniform_ for good.
  const double first = value;
  while (answer == kDelivered) {
    if (nodeBased)
      values_.emplace(b, std::make_pair(-1, value));
    else
      values_.emplace(a, std::make_pair(b, value));
    if (uniform_ && std::fabs(value - first) >= kUniformTolerance) uniform_ = false;
    answer = hostMap_->GetNextEntry(a, b, value);
  }
  loaded_ = true;
}

bool ThicknessMap::IsUniform() {
  Load();
  return uniform_;
}

double ThicknessMap::NodeValue(int nodeId) {
  if (!IsNodeBased(kind_)) return -1.0;
  Load();
  const auto found = values_.find(nodeId);
  return found != values_.end() ? found->second.second : -1.0;
}

int ThicknessMap::ElementNodeValues(int elementId, std::vector<int>& nodeIds,
                                    std::vector<double>& values) {
  nodeIds.clear();
  values.clear();
  if (IsNodeBased(kind_)) return 0;
  Load();
  const auto range = values_.equal_range(elementId);
  for (auto it = range.first; it != range.second; ++it) {
    nodeIds.push_back(it->second.first);
    values.push_back(it->second.second);
  }
  return static_cast<int>(values.size());
}

double ThicknessMap::ElementMean(int elementId) {
  if (IsNodeBased(kind_)) return -1.0;
  Load();
  const auto range = values_.equal_range(elementId);
  // Without entries count is 0, but the loop does not run, so nothing is divided by it. Values 2
  // and 4 give 2/2 + 4/2 = 3.
  const auto count = static_cast<double>(values_.count(elementId));
  double mean = 0.0;
  for (auto it = range.first; it != range.second; ++it) mean += it->second.second / count;
  return mean;
}

std::vector<std::pair<int, double>> ThicknessMap::AllValues() const {
  std::vector<std::pair<int, double>> all;
  if (hostMap_ == nullptr) return all;
  int a = 0;
  int b = 0;
  double value = 0.0;
  for (int answer = hostMap_->GetFirstEntry(a, b, value); answer == kDelivered;
       answer = hostMap_->GetNextEntry(a, b, value))
    all.emplace_back(b, value);
  return all;
}

}  // namespace BrennVorn
