/*
 * Generates a block of hexahedra as a universal file and reads it back in two ways. The bare path
 * splits the file into lines inside one reused buffer and parses the numbers straight into flat
 * arrays, while the other runs the converter's import into a model in a fresh host. The bare
 * reader takes in datasets 2411 (nodes) and 2412 (elements), the two that the generator writes,
 * and passes over the lines of others.
 */
#include "bench/unv/UnvHexBlock.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include "bench/support/FreshHost.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "unv/convert/UnvConverter.h"

namespace unv_bench {

namespace {

// Reads count blank-separated numbers of one type from [p, end).
template <class Number>
bool ParseNumbers(const char* p, const char* end, Number* out, int count) {
  for (int i = 0; i < count; ++i) {
    while (p < end && *p == ' ') ++p;
    // from_chars does not skip leading blanks itself, hence the loop above; a line with too few
    // numbers fails here. Text after the last number is not looked at, so a trailing carriage
    // return does no harm.
    const auto r = std::from_chars(p, end, out[i]);
    if (r.ec != std::errc()) return false;
    p = r.ptr;
  }
  return true;
}

// The lines of a file, read in large blocks: each line is handed out in place,
// without its line end, and a line cut by the block's end is moved to the front
// before the next block is read after it.
class BlockLines {
 public:
  explicit BlockLines(const std::string& path) : file_(std::fopen(path.c_str(), "rb")) {}
  ~BlockLines() {
    if (file_ != nullptr) std::fclose(file_);
  }
  // A copy would close the same FILE twice and keep pointers into the other object's block.
  BlockLines(const BlockLines&) = delete;
  BlockLines& operator=(const BlockLines&) = delete;

  // The next line in [begin, end); false at the end of the file.
  bool Next(const char*& begin, const char*& end) {
    for (;;) {
      const char* newline =
          static_cast<const char*>(std::memchr(next_, '\n', static_cast<std::size_t>(last_ - next_)));
      if (newline != nullptr) {
        begin = next_;
        end = newline;
        next_ = newline + 1;
        return true;
      }
      if (!Refill()) {
        // A last line without a newline is still handed out once; the call after it finds nothing
        // left and returns false.
        if (next_ == last_) return false;
        begin = next_;
        end = last_;
        next_ = last_;
        return true;
      }
    }
  }

 private:
  bool Refill() {
    if (file_ == nullptr || std::feof(file_)) return false;
    const std::size_t kept = static_cast<std::size_t>(last_ - next_);
    // The regions can overlap when the cut line is long, so this has to be memmove.
    std::memmove(block_.data(), next_, kept);
    const std::size_t got = std::fread(block_.data() + kept, 1, block_.size() - kept, file_);
    next_ = block_.data();
    last_ = block_.data() + kept + got;
    return got > 0;
  }

  std::FILE* file_;
  // Declared before the two pointers because their initialisers take its address; both start
  // equal, so the first call to Next refills.
  std::vector<char> block_ = std::vector<char>(1 << 20);
  const char* next_ = block_.data();
  const char* last_ = block_.data();
};

bool IsDelimiter(const char* begin, const char* end) {
  static constexpr char kDelimiter[] = "    -1";
  constexpr std::size_t kLength = sizeof kDelimiter - 1;
  if (static_cast<std::size_t>(end - begin) < kLength ||
      std::memcmp(begin, kDelimiter, kLength) != 0)
    return false;
  // Only blanks or a carriage return may follow, so a data line that merely starts with -1 in this
  // column is not taken for a delimiter.
  for (const char* p = begin + kLength; p < end; ++p)
    if (*p != ' ' && *p != '\r') return false;
  return true;
}

}  // namespace

bool WriteHexBlock(const std::string& path, int hexahedra) {
  const int nx = 100, ny = 100, nz = hexahedra / kCellsPerLayer;
  // Labels start at 1 and run fastest in i: node(1, 1, 0) is 1 + 1 + 101 * 1 = 103, and node(0, 0,
  // 1) is 1 + 101 * 101 = 10202.
  auto node = [&](int i, int j, int k) { return 1 + i + (nx + 1) * (j + (ny + 1) * k); };
  std::FILE* out = std::fopen(path.c_str(), "w");
  if (out == nullptr) return false;
  std::fputs("    -1\n  2411\n", out);
  for (int k = 0; k <= nz; ++k)
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i)
        std::fprintf(out, "%10d%10d%10d%10d\n%25.16E%25.16E%25.16E\n", node(i, j, k), 1, 1, 11,
                     i * 0.01, j * 0.01, k * 0.01);
  // The first -1 closes the node dataset and the second opens the element dataset.
  std::fputs("    -1\n    -1\n  2412\n", out);
  int label = 0;
  for (int k = 0; k < nz; ++k)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i)
        std::fprintf(out, "%10d%10d%10d%10d%10d%10d\n%10d%10d%10d%10d%10d%10d%10d%10d\n", ++label,
                     115, 1, 1, 7, 8, node(i, j, k), node(i + 1, j, k), node(i + 1, j + 1, k),
                     node(i, j + 1, k), node(i, j, k + 1), node(i + 1, j, k + 1),
                     node(i + 1, j + 1, k + 1), node(i, j + 1, k + 1));
  std::fputs("    -1\n", out);
  // fclose writes out what is still buffered, so its result also counts as success or failure of
  // the write.
  return std::fclose(out) == 0;
}

// Appends to the mesh without clearing it; after a false return the mesh keeps what was read up to
// the bad record.
bool BareRead(const std::string& path, BareMesh& mesh) {
  BlockLines in(path);
  const char *begin = nullptr, *end = nullptr;
  int dataset = 0;
  bool open = false;
  while (in.Next(begin, end)) {
    if (IsDelimiter(begin, end)) {
      // The same mark opens and closes a dataset, so only every second one is followed by a
      // dataset number.
      open = !open;
      if (open) {
        if (!in.Next(begin, end) || !ParseNumbers(begin, end, &dataset, 1)) return false;
      }
      continue;
    }
    if (dataset == 2411) {
      int head[4];
      double c[3];
      if (!ParseNumbers(begin, end, head, 4) || !in.Next(begin, end) ||
          !ParseNumbers(begin, end, c, 3))
        return false;
      mesh.nodeIds.push_back(head[0]);
      mesh.xyz.insert(mesh.xyz.end(), c, c + 3);
    } else if (dataset == 2412) {
      int head[6];
      if (!ParseNumbers(begin, end, head, 6)) return false;
      mesh.elementIds.push_back(head[0]);
      mesh.descriptors.push_back(head[1]);
      mesh.physicals.push_back(head[2]);
      mesh.materials.push_back(head[3]);
      mesh.colours.push_back(head[4]);
      mesh.nodeCounts.push_back(head[5]);
      // Node labels come eight to a line: a count of 20 reads lines of 8, 8 and 4, and a count of
      // 0 reads none.
      for (int left = head[5]; left > 0; left -= 8) {
        int labels[8];
        const int n = left < 8 ? left : 8;
        if (!in.Next(begin, end) || !ParseNumbers(begin, end, labels, n)) return false;
        mesh.nodes.insert(mesh.nodes.end(), labels, labels + n);
      }
    }
  }
  return true;
}

bool ImportWhole(const std::string& path) {
  bench_support::FreshModel how;
  how.analysis = "Coupled Thermal-Flow";
  how.beamData = true;
  how.partsExist = true;
  return bench_support::ImportIntoFreshHost(how, [&](BrennVorn::FeModel& model) {
    BrennVorn::UnvConverter converter;
    return converter.ImportFile(model, path, 0, 0, 2);
  });
}

}  // namespace unv_bench
