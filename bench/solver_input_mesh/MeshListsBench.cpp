// Writing the mesh blocks (ElementList, ElementAssociatedDataList, NodeList)
// of a block of hexahedra from a loaded model, against a bare writer that
// formats the same bytes from plain arrays into a 1 MiB buffer and writes the
// buffer whole each time it fills: the least a writer of this text does.
//
// Each row is one size, with the counters of bench/support/WriterVsBare.h:
// x_bare (warm) and x_bare_cold have a target of at most 1.5 at 1M hexahedra,
// heap_warm_B/elem (what the writers hold) of at most 48; kept_B/elem is the
// model's caches that the first write fills. Sizes compare through items_per_second: the cost grows linearly
// with the mesh. Before the timing, each size checks that both writers give the
// same bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "bench/support/WriterVsBare.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "foundation/services/HostServices.h"
#include "foundation/units/UnitsConverter.h"
#include "host/standin/Host.h"
#include "solver_input/mesh/ScxElementWriter.h"
#include "solver_input/mesh/ScxNodeWriter.h"

namespace {

// A host and a loaded model of n hexahedra (100 x 100 cells per layer) of one
// assigned material.
struct LoadedBlock {
  explicit LoadedBlock(int n) {
    auto fem = host.Build().Fem("/w/block.fem").Solver("VORN THERMAL / FLOW").Analysis("Thermal");
    const auto steel = fem.Material(1, "Steel", "IsotropicMaterial");
    fem.HexBlock(100, 100, n / 10000).MaterialRef("material", steel).Bool("radiation", false);
    model =
        std::make_unique<BrennVorn::FeModel>(host.Master(), nullptr, BrennVorn::FeModel::kModeRead,
                                             "", "", "", "", "", "", nullptr, -1, false, 0);
    model->GetFromVorn(true, nullptr);
    // A host keeps its id lookups whatever the plug-in does; build the stand-in's
    // now, so that the first write measures the library alone.
    standin::Store& store = *host.StorePtr();
    for (const auto& fem : store.fems) {
      store.ElementIndexOf(fem.first);
      store.NodeIndexOf(fem.first);
    }
  }
  ~LoadedBlock() {
    model.reset();
    HostServices::Release();
    Brenn::UnitsConverter::Release();
  }

  standin::Host host;
  std::unique_ptr<BrennVorn::FeModel> model;
};

// The same text as plain arrays: runs of lines of one form, each line an
// indent, a tag, some integers and some doubles; a run without lines is one
// line of fixed text.
struct Run {
  std::string text;
  int indent = 0;
  std::string tag;
  int ints = 0;
  int doubles = 0;
  std::size_t lines = 0;
};
struct BareText {
  std::vector<Run> runs;
  std::vector<int> ints;
  std::vector<double> doubles;
};

// Splits the written text into BareText, line by line.
class Parser : public std::streambuf {
 public:
  explicit Parser(BareText& out) : out_(out) {}

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    for (std::streamsize i = 0; i < n; ++i) Put(s[i]);
    return n;
  }
  int overflow(int c) override {
    if (c != traits_type::eof()) Put(static_cast<char>(c));
    return traits_type::not_eof(c);
  }

 private:
  void Put(char c) {
    if (c != '\n') {
      line_ += c;
      return;
    }
    Parse();
    line_.clear();
  }
  void Parse() {
    const std::size_t start = line_.find_first_not_of(' ');
    const std::size_t open = line_.find('>');
    const std::size_t close = line_.rfind("</");
    if (start == std::string::npos || open == std::string::npos || close == std::string::npos ||
        close <= open || line_[start] != '<') {
      out_.runs.push_back(Run{line_ + '\n', 0, "", 0, 0, 0});
      return;
    }
    Run form;
    form.indent = static_cast<int>(start);
    form.tag = line_.substr(start + 1, open - start - 1);
    const char* p = line_.data() + open + 1;
    const char* end = line_.data() + close;
    while (p < end) {
      while (p < end && *p == ' ') ++p;
      const char* token = p;
      while (p < end && *p != ' ') ++p;
      if (token == p) break;
      if (std::find(token, p, '.') != p) {
        double value = 0;
        std::from_chars(token, p, value);
        out_.doubles.push_back(value);
        ++form.doubles;
      } else {
        int value = 0;
        std::from_chars(token, p, value);
        out_.ints.push_back(value);
        ++form.ints;
      }
    }
    Run* last = out_.runs.empty() ? nullptr : &out_.runs.back();
    if (last != nullptr && last->lines > 0 && last->indent == form.indent && last->tag == form.tag &&
        last->ints == form.ints && last->doubles == form.doubles) {
      ++last->lines;
    } else {
      form.lines = 1;
      out_.runs.push_back(form);
    }
  }

  BareText& out_;
  std::string line_;
};

// The value in 15 columns: "%15.7E" with a three-digit exponent.
char* FormatDouble(char* out, double value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value == 0.0 ? 0.0 : value,
                                 std::chars_format::scientific, 7)
                       .ptr;
  char* e = std::find(text, end, 'e');
  const std::size_t mantissa = static_cast<std::size_t>(e - text);
  const std::size_t digits = static_cast<std::size_t>(end - e - 2);
  const std::size_t width = mantissa + 2 + std::max<std::size_t>(3, digits);
  for (std::size_t i = width; i < 15; ++i) *out++ = ' ';
  std::memcpy(out, text, mantissa);
  out += mantissa;
  *out++ = 'E';
  *out++ = e[1];
  if (digits < 3) *out++ = '0';
  std::memcpy(out, e + 2, digits);
  return out + digits;
}

// The bare writer: the lines formatted one after the other into a buffer of
// 1 MiB, written whole each time less than a line's room is left.
void WriteBare(const BareText& text, std::ostream& out) {
  constexpr std::size_t kBufferBytes = std::size_t{1} << 20;
  constexpr std::size_t kLineRoom = 512;
  std::vector<char> buffer(kBufferBytes);
  char* const bufferEnd = buffer.data() + kBufferBytes;
  char* line = buffer.data();
  auto flush = [&] {
    out.write(buffer.data(), line - buffer.data());
    line = buffer.data();
  };
  const int* ints = text.ints.data();
  const double* doubles = text.doubles.data();
  for (const Run& run : text.runs) {
    if (run.lines == 0) {
      if (static_cast<std::size_t>(bufferEnd - line) < run.text.size()) flush();
      if (run.text.size() > kBufferBytes)
        out.write(run.text.data(), static_cast<std::streamsize>(run.text.size()));
      else
        line = std::copy(run.text.begin(), run.text.end(), line);
      continue;
    }
    char head[64];
    char* h = head;
    std::memset(h, ' ', static_cast<std::size_t>(run.indent));
    h += run.indent;
    *h++ = '<';
    std::memcpy(h, run.tag.data(), run.tag.size());
    h += run.tag.size();
    *h++ = '>';
    const std::size_t headSize = static_cast<std::size_t>(h - head);
    for (std::size_t k = 0; k < run.lines; ++k) {
      if (static_cast<std::size_t>(bufferEnd - line) < kLineRoom) flush();
      char* p = line;
      std::memcpy(p, head, headSize);
      p += headSize;
      for (int i = 0; i < run.ints; ++i) {
        if (i > 0) {
          std::memcpy(p, "   ", 3);
          p += 3;
        }
        p = std::to_chars(p, bufferEnd, *ints++).ptr;
      }
      for (int i = 0; i < run.doubles; ++i) {
        std::memcpy(p, "   ", 3);
        p = FormatDouble(p + 3, *doubles++);
      }
      *p++ = '<';
      *p++ = '/';
      std::memcpy(p, run.tag.data(), run.tag.size());
      p += run.tag.size();
      *p++ = '>';
      *p++ = '\n';
      line = p;
    }
  }
  flush();
}

// The mesh blocks of a loaded block of state.range(0) hexahedra, the node
// list written by writeNodes, against the bare writer of the same bytes.
template <class WriteNodes>
void MeshBlocks(benchmark::State& state, WriteNodes writeNodes) {
  const int n = static_cast<int>(state.range(0));
  LoadedBlock block(n);
  BrennVorn::FeModel& model = *block.model;
  auto library = [&](std::ostream& out) {
    {
      BrennVorn::ScxElementWriter elements(model);
      elements.WriteElementList(out, 1, 1);
      elements.WriteElementAssociatedData(out, 1, 1);
    }
    writeNodes(model, out);
  };
  bench_support::Sink sink(false);
  std::ostream out(&sink);
  out << std::scientific << std::uppercase;
  const bench_support::FirstWrite first =
      bench_support::MeasureFirstWrite([&] { library(out); }, n);

  BareText text;
  {
    Parser parser(text);
    std::ostream parsed(&parser);
    parsed << std::scientific << std::uppercase;
    library(parsed);
  }
  // Both hashed as the file stream is set up for them.
  auto scientific = [](auto write) {
    return [write](std::ostream& o) {
      o << std::scientific << std::uppercase;
      write(o);
    };
  };
  std::uint64_t libraryBytes = 0;
  auto sameBytes = [&] {
    std::uint64_t bareBytes = 0;
    return bench_support::HashOf(scientific(library), libraryBytes) ==
               bench_support::HashOf(scientific([&](std::ostream& o) { WriteBare(text, o); }),
                                     bareBytes) &&
           libraryBytes == bareBytes;
  };
  if (bench_support::TimeAgainstBare(
          state, n, first, [&] { library(out); }, [&] { WriteBare(text, out); }, sameBytes))
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(libraryBytes));
}

// The node list streamed, as the solver input file writes it.
void BM_MeshBlocks(benchmark::State& state) {
  MeshBlocks(state, [](BrennVorn::FeModel& model, std::ostream& out) {
    BrennVorn::ScxNodeWriter(model).WriteNodeList(out, 2);
  });
}

// The node list built in memory first: the same bytes, for the memory it holds.
void BM_MeshBlocksNodeTree(benchmark::State& state) {
  MeshBlocks(state, [](BrennVorn::FeModel& model, std::ostream& out) {
    BrennVorn::ScxNodeWriter(model).WriteNodeList().Write(out, 2);
  });
}

BENCHMARK(BM_MeshBlocks)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeshBlocksNodeTree)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
