// The ways one CGNS file can be read give one grid: a structured grid of the plain
// shape read from the storage check's walk as the library reads it, and a read in a
// process of its own (its runs sent through a pipe) as the same read in this one.
#include <gtest/gtest.h>

#include <signal.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cgns/CgnsFixtures.h"
#include "cgns/reader/CgnsGrid.h"
#include "cgns/reader/CgnsReaderProcess.h"
#include "import_model/LogCapture.h"

namespace {

using cgnsfixture::RecordingSink;
using cgnsfixture::Writer;

struct Outcome {
  int result = -1;
  int units = -1;
  int leftOut = -1;
  RecordingSink sink;
  std::string log;
};

using Read = std::function<int(const std::string&, RecordingSink&, int&, int*)>;

Outcome ReadOnce(const std::string& path, const Read& read) {
  Outcome outcome;
  LogCapture log;
  outcome.result = read(path, outcome.sink, outcome.units, &outcome.leftOut);
  outcome.log = log.Text();
  return outcome;
}

void ExpectSame(const std::string& path, const Read& first, const Read& second) {
  SCOPED_TRACE(path);
  const Outcome a = ReadOnce(path, first);
  const Outcome b = ReadOnce(path, second);
  EXPECT_EQ(a.result, b.result);
  EXPECT_EQ(a.units, b.units);
  EXPECT_EQ(a.leftOut, b.leftOut);
  EXPECT_EQ(a.log, b.log);
  ASSERT_EQ(a.sink.nodes.size(), b.sink.nodes.size());
  for (std::size_t i = 0; i < a.sink.nodes.size(); ++i) {
    const cgnsfixture::Node& p = a.sink.nodes[i];
    const cgnsfixture::Node& q = b.sink.nodes[i];
    ASSERT_TRUE(p.id == q.id && p.x == q.x && p.y == q.y && p.z == q.z) << "node " << i;
  }
  ASSERT_EQ(a.sink.elements.size(), b.sink.elements.size());
  for (std::size_t i = 0; i < a.sink.elements.size(); ++i) {
    const cgnsfixture::Element& p = a.sink.elements[i];
    const cgnsfixture::Element& q = b.sink.elements[i];
    ASSERT_TRUE(p.collector == q.collector && p.code == q.code && p.id == q.id &&
                p.nodes == q.nodes)
        << "element " << i;
  }
}

int Walked(const std::string& path, RecordingSink& sink, int& units, int* leftOut) {
  return BrennVorn::ReadCgnsGrid(path, sink, units, false, leftOut);
}
int ThroughLibrary(const std::string& path, RecordingSink& sink, int& units, int* leftOut) {
  return BrennVorn::ReadCgnsGrid(path, sink, units, true, leftOut);
}
int Apart(const std::string& path, RecordingSink& sink, int& units, int* leftOut) {
  return BrennVorn::ReadCgnsGridApart(path, sink, units, leftOut);
}

// Files of structured grids: zones written out of name order, meeting at faces and
// joined; bent blocks; two- and one-dimensional zones (nodes only); structured and
// unstructured zones in one base; in ADF (read through the library either way);
// and a zone whose sizes the library itself judges (boundary vertices given).
std::vector<std::unique_ptr<Writer>> StructuredFiles() {
  std::vector<std::unique_ptr<Writer>> files;
  const std::vector<double> cube[3] = {
      {0, 1, 1, 0, 0, 1, 1, 0}, {0, 0, 1, 1, 0, 0, 1, 1}, {0, 0, 0, 0, 1, 1, 1, 1}};
  for (const int fileType : {CG_FILE_HDF5, CG_FILE_ADF}) {
    files.push_back(std::make_unique<Writer>("blocks_" + std::to_string(fileType), fileType));
    Writer& file = *files.back();
    const int b = file.Base(3);
    file.Structured(b, 3, {4, 3, 2}, "zc", 6);
    file.Structured(b, 3, {4, 3, 2}, "za", 0);
    file.Structured(b, 3, {4, 3, 2}, "zb", 3);
    // A bent block: its coordinates are not those of its indices.
    std::vector<double> bent[3];
    for (int k = 0; k < 2; ++k)
      for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 2; ++i) {
          bent[0].push_back(9 + i + 0.25 * j);
          bent[1].push_back(j * (1 + 0.5 * i));
          bent[2].push_back(k - 0.125 * i * j);
        }
    file.StructuredAt(b, "zd", {2, 3, 2}, bent);
    const int flat = file.Base(2, "Flat");
    file.Structured(flat, 2, {3, 4}, "sheet");
    file.Structured(flat, 2, {2, 2}, "patch", 5);
    const int line = file.Base(1, "Line");
    file.Structured(line, 1, {5}, "rod");
    const int mixed = file.Base(3, "Mixed");
    file.Structured(mixed, 3, {2, 2, 2}, "s", 1);
    file.Section(mixed, file.Unstructured(mixed, cube, 1, "u"), "hexa", CGNS_ENUMV(HEXA_8), 1,
                 1, {1, 2, 3, 4, 5, 6, 7, 8});
    file.Close();
  }
  {
    // The library writes no such sizes: they are put over good ones.
    files.push_back(std::make_unique<Writer>("boundary_vertices"));
    Writer& file = *files.back();
    file.Structured(file.Base(3), 3, {3, 2, 2}, "z");
    file.Close();
    const cgsize_t size[9] = {3, 2, 2, 2, 1, 1, 1, 0, 0};
    cgnsfixture::Overwrite(file.Path(), "/Base/z", size);
  }
  return files;
}

TEST(CgnsReadPathsTest, StructuredGridsReadFromTheWalkAsTheLibraryReadsThem) {
  for (const auto& file : StructuredFiles()) ExpectSame(file->Path(), Walked, ThroughLibrary);
}

// Runs larger than the pipe holds (nodes and elements of 300,000 vertices, in
// several runs, after small ones: the room they are handed over in grows; a MIXED
// section of 600,000 bars, read whole and handed over in parts), joined
// structured zones, and a file the reader refuses arrive from the reading apart as
// from the reading here, log and result alike.
TEST(CgnsReadPathsTest, AReadingApartHandsOverWhatTheReadingHereDoes) {
  std::vector<std::unique_ptr<Writer>> files = StructuredFiles();
  {
    const int n = 300000;
    std::vector<double> line[3];
    std::vector<cgsize_t> bars;
    for (int i = 0; i < n; ++i) {
      line[0].push_back(i);
      line[1].push_back(0.5 * i);
      line[2].push_back(-i);
      if (i + 1 < n) {
        bars.push_back(i + 1);
        bars.push_back(i + 2);
      }
    }
    files.push_back(std::make_unique<Writer>("long_runs"));
    Writer& file = *files.back();
    const std::vector<double> cube[3] = {
        {0, 1, 1, 0, 0, 1, 1, 0}, {0, 0, 1, 1, 0, 0, 1, 1}, {0, 0, 0, 0, 1, 1, 1, 1}};
    const int small = file.Base(3, "Small");
    file.Section(small, file.Unstructured(small, cube, 1, "u"), "hexa", CGNS_ENUMV(HEXA_8), 1, 1,
                 {1, 2, 3, 4, 5, 6, 7, 8});
    const int b = file.Base(3);
    const int z = file.Unstructured(b, line, n - 1, "line");
    file.Section(b, z, "bars", CGNS_ENUMV(BAR_2), 1, n - 1, bars);
    // A MIXED section, read whole: one run of more node numbers than the reader
    // places in the grid file at once.
    const int m = 600000;
    std::vector<cgsize_t> mixed, offsets = {0};
    for (int i = 0; i < m; ++i) {
      mixed.insert(mixed.end(), {CGNS_ENUMV(BAR_2), i % (n - 1) + 1, i % (n - 1) + 2});
      offsets.push_back(offsets.back() + 3);
    }
    file.Mixed(b, z, "mixed", n, n - 1 + m, mixed, offsets);
    file.Close();
  }
  std::vector<std::string> paths;
  for (const auto& file : files) paths.push_back(file->Path());
  paths.push_back(std::string(BRENN_TEST_DATA) + "/cgns/2-bad-format-a.cgns");
  for (const std::string& path : paths) ExpectSame(path, Walked, Apart);
}

}  // namespace

namespace {

// A server that is gone (killed between imports) is replaced at the next import,
// which reads as the first did.
TEST(CgnsReadPathsTest, AnImportAfterItsServerWasKilledStartsAnother) {
  Writer file("server_gone");
  file.Structured(file.Base(3), 3, {3, 2, 2}, "z");
  file.Close();
  const Outcome first = ReadOnce(file.Path(), Apart);
  const int server = BrennVorn::CgnsReaderServerProcess();
  ASSERT_GT(server, 0);
  ASSERT_EQ(::kill(server, SIGKILL), 0);
  const Outcome second = ReadOnce(file.Path(), Apart);
  EXPECT_EQ(second.result, 0) << second.log;
  EXPECT_EQ(second.log, first.log);
  EXPECT_EQ(second.sink.nodes.size(), 12u);
  EXPECT_NE(BrennVorn::CgnsReaderServerProcess(), server);
  EXPECT_GT(BrennVorn::CgnsReaderServerProcess(), 0);
}

}  // namespace
