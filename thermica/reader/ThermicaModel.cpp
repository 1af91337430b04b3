#include "thermica/reader/ThermicaModel.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <iostream>
#include <new>
#include <stdexcept>

#include "foundation/files/InputFile.h"
#include "foundation/services/ReaderDiagnostics.h"
#include "thermica/reader/ThermicaMessages.h"
#include "thermica/reader/ThermicaParser.h"
#include "thermica/reader/ThermicaScanner.h"

namespace Brenn {

namespace {

std::uint64_t HashHigh(std::string_view key) {
  return static_cast<std::uint64_t>(std::hash<std::string_view>()(key)) << 32;
}

constexpr std::uint64_t kPositionBits = 0xffffffffu;

}  // namespace

const ThermicaObjects::value_type& ThermicaObjects::Entry(std::size_t position) const {
  return *std::launder(
      reinterpret_cast<const value_type*>(&blocks_[position / kBlock][position % kBlock]));
}

std::size_t ThermicaObjects::Slot(std::string_view key, std::uint64_t high) const {
  const std::size_t mask = index_.size() - 1;
  for (std::size_t slot = static_cast<std::size_t>(high >> 32) & mask;; slot = (slot + 1) & mask) {
    const std::uint64_t held = index_[slot];
    if (held == 0) return slot;
    if ((held & ~kPositionBits) == high && Entry((held & kPositionBits) - 1).first == key)
      return slot;
  }
}

void ThermicaObjects::Reindex() {
  // Each slot keeps its key's hash: the keys are distinct and need neither
  // hashing nor comparing again.
  std::size_t slots = 16;
  while (slots < 2 * size_ + 2) slots *= 2;
  std::vector<std::uint64_t> held(slots, 0);
  held.swap(index_);
  const std::size_t mask = slots - 1;
  for (const std::uint64_t entry : held) {
    if (entry == 0) continue;
    std::size_t slot = static_cast<std::size_t>(entry >> 32) & mask;
    while (index_[slot] != 0) slot = (slot + 1) & mask;
    index_[slot] = entry;
  }
}

std::uint64_t ThermicaObjects::Prepare(std::string_view key) const {
  const std::uint64_t high = HashHigh(key);
  if (!index_.empty())
    __builtin_prefetch(&index_[static_cast<std::size_t>(high >> 32) & (index_.size() - 1)]);
  return high;
}

bool ThermicaObjects::Insert(std::string&& key, CThermicaObject&& object) {
  const std::uint64_t high = HashHigh(key);
  return Insert(std::move(key), high, std::move(object));
}

bool ThermicaObjects::Insert(std::string&& key, std::uint64_t high, CThermicaObject&& object) {
  if (index_.empty()) Reindex();
  const std::size_t slot = Slot(key, high);
  if (index_[slot] != 0) return false;
  const std::size_t position = size_;
  if (position / kBlock == blocks_.size())
    blocks_.push_back(std::unique_ptr<Cell[]>(new Cell[kBlock]));
  new (&blocks_[position / kBlock][position % kBlock])
      value_type(std::move(key), std::move(object));
  ++size_;
  if (sorted_ && position > 0 && Entry(order_.back()).first > Entry(position).first)
    sorted_ = false;
  order_.push_back(static_cast<std::uint32_t>(position));
  rank_.push_back(static_cast<std::uint32_t>(position));
  index_[slot] = high | size_;
  if (2 * size_ + 2 > index_.size()) Reindex();
  return true;
}

const CThermicaObject* ThermicaObjects::Lookup(std::string_view key) const {
  if (size_ == 0) return nullptr;
  const std::uint64_t held = index_[Slot(key, HashHigh(key))];
  return held == 0 ? nullptr : &Entry((held & kPositionBits) - 1).second;
}

ThermicaObjects::const_iterator ThermicaObjects::find(std::string_view key) const {
  Sort();
  if (size_ == 0) return end();
  const std::uint64_t held = index_[Slot(key, HashHigh(key))];
  return held == 0 ? end() : const_iterator(this, rank_[(held & kPositionBits) - 1]);
}

const CThermicaObject& ThermicaObjects::at(std::string_view key) const {
  const CThermicaObject* found = Lookup(key);
  if (found == nullptr) throw std::out_of_range("ThermicaObjects::at");
  return *found;
}

void ThermicaObjects::clear() {
  Reuse();
  // The memory goes too.
  arena_.Release();
  std::vector<std::unique_ptr<Cell[]>>().swap(blocks_);
  std::vector<std::uint64_t>().swap(index_);
  std::vector<std::uint32_t>().swap(order_);
  std::vector<std::uint32_t>().swap(rank_);
}

void ThermicaObjects::Reuse() {
  // Already empty (emptied before, nothing inserted since): the memory kept then
  // stays as it is. Sized by an empty store, it would all go.
  if (size_ == 0) {
    arena_.Reuse();
    return;
  }
  // The memory the emptied objects took stays for the next objects; what they
  // did not need (kept from a larger model before them) goes.
  for (std::size_t i = 0; i < size_; ++i) Entry(i).~value_type();
  arena_.Reuse();
  blocks_.resize(std::min(blocks_.size(), (size_ + kBlock - 1) / kBlock));
  std::size_t slots = 16;
  while (slots < 2 * size_ + 2) slots *= 2;
  if (index_.size() > slots)
    std::vector<std::uint64_t>().swap(index_);
  else
    std::fill(index_.begin(), index_.end(), 0);
  if (order_.capacity() > 2 * size_ + 16) {
    std::vector<std::uint32_t>().swap(order_);
    std::vector<std::uint32_t>().swap(rank_);
  }
  order_.clear();
  rank_.clear();
  size_ = 0;
  sorted_ = true;
}

void ThermicaObjects::SortNow() const {
  // Sorted on the first eight bytes of each key as one number, the whole keys
  // deciding only between equal heads: the keys themselves lie far apart.
  struct Head {
    std::uint64_t bytes;
    std::uint32_t position;
  };
  std::vector<Head> heads(size_);
  for (std::size_t i = 0; i < size_; ++i) {
    const std::string& key = Entry(i).first;
    std::uint64_t bytes = 0;
    for (std::size_t k = 0; k < 8; ++k)
      bytes = (bytes << 8) | (k < key.size() ? static_cast<unsigned char>(key[k]) : 0u);
    heads[i] = {bytes, static_cast<std::uint32_t>(i)};
  }
  std::sort(heads.begin(), heads.end(), [this](const Head& a, const Head& b) {
    if (a.bytes != b.bytes) return a.bytes < b.bytes;
    return Entry(a.position).first < Entry(b.position).first;
  });
  for (std::size_t rank = 0; rank < size_; ++rank) {
    order_[rank] = heads[rank].position;
    rank_[heads[rank].position] = static_cast<std::uint32_t>(rank);
  }
  sorted_ = true;
}

CThermicaModel& CThermicaModel::Instance() {
  static CThermicaModel model;
  return model;
}

void CThermicaModel::Clear() {
  units_ = kMeter;
  space_ = 1.0;
  repeated_ = 0;
  materials_.clear();
  materialIndex_.clear();
  materialsFilesRead_.clear();
  materialsFile_.clear();
  objects_.Reuse();
}

void CThermicaModel::Release() {
  Clear();
  objects_.clear();
  std::vector<ThermicaMaterial>().swap(materials_);
  std::unordered_map<std::string, std::size_t>().swap(materialIndex_);
  std::unordered_set<std::string>().swap(materialsFilesRead_);
  std::vector<int>().swap(shapeNumbers_);
}

bool CThermicaModel::AddObject(const CThermicaObject& object) {
  return AddObject(CThermicaObject(object));
}

bool CThermicaModel::AddObject(CThermicaObject&& object) {
  std::string key = IdPathText(object.GetIdPath());
  const int line = object.GetLine();
  if (objects_.Insert(std::move(key), std::move(object))) return true;
  ReportRepeated(key, line);
  return false;
}

void CThermicaModel::ReportRepeated(const std::string& key, int line) {
  // Named at the header of the object that is dropped, wherever the parser is.
  ++repeated_;
  const ScopedReaderLine atHeader(line > 0 ? line : CurrentReaderLine());
  ThermicaMessages() << "Warning, object " << key << " read twice, the second one is dropped\n";
}

void CThermicaModel::AddParsedObject(ThermicaParsedObject& parsed) {
  // Items are numbered across the shape sections, last section and last item
  // of the file first; a "$COPY" takes the shape of its source here, so that
  // it copies the source as read so far.
  std::vector<int>& shapeNumbers = shapeNumbers_;
  shapeNumbers.clear();
  int total = 0;
  for (auto section = parsed.sections.rend() - static_cast<std::ptrdiff_t>(parsed.sectionCount);
       section != parsed.sections.rend(); ++section) {
    if (section->kind != ThermicaSection::kShapes) continue;
    for (auto item = section->items.rbegin(); item != section->items.rend(); ++item, ++total) {
      if (item->tag != ThermicaShapeItem::kShape) continue;
      shapeNumbers.push_back(total);
      if (std::strncmp(item->shape->TypeText(), "COPY", 4) != 0) continue;
      const std::string key = IdPathText(ParseIdList(item->shape->Name()));
      const CThermicaObject* source = objects_.Lookup(key);
      if (source == nullptr) {
        ThermicaProblem() << "Unable to copy, object " << key << " not found\n";
      } else if (source->GetShapeRecord()) {
        item->shape = source->GetShapeRecord();
      }
    }
  }

  // Each shape owns itself and the items that follow it in the file up to the
  // next shape; several shapes split the object, the last one numbered -1.
  // A "SHIFT" written before the first shape places that shape.
  if (shapeNumbers.size() <= 1) {
    // The key is known before the object is built: its index slot loads
    // meanwhile.
    std::string key;
    AppendIdPathText(parsed.ids, key);
    const std::uint64_t hash = objects_.Prepare(key);
    const int hi = shapeNumbers.empty() ? total : shapeNumbers.front();
    CThermicaObject object =
        CThermicaObject::Build(parsed, -1, hi, parsed.ids, key, &objects_.Arena(), true);
    if (!objects_.Insert(std::move(key), hash, std::move(object))) ReportRepeated(key, parsed.line);
    return;
  }
  int lo = -1;
  for (std::size_t k = 0; k < shapeNumbers.size(); ++k) {
    AddObject(CThermicaObject::Build(parsed, lo, shapeNumbers[k], -static_cast<int>(k + 1),
                                     &objects_.Arena(), k + 1 == shapeNumbers.size()));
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
  InputFile in(path);
  return ReadThermicaFile(path, in);
}

ThermicaReadResult ReadThermicaFile(const std::string& path, InputFile& in) {
  StartAfresh();
  if (!in) {
    ThermicaMessages() << "Cannot open " << in.Failure() << "\n";
    return {};
  }
  return Parse(in, path);
}

ThermicaReadResult ReadThermicaStream(std::istream& in, const std::string& path) {
  StartAfresh();
  return Parse(in, path);
}

}  // namespace Brenn
