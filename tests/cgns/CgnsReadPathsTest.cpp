// The ways one CGNS file can be read give one grid: a structured grid of the plain
// shape read from the storage check's walk as the library reads it, and a read in a
// process of its own (its runs sent through a pipe) as the same read in this one.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cgns/CgnsFixtures.h"
#include "cgns/reader/CgnsGrid.h"
#include "cgns/reader/CgnsReaderProcess.h"
#include "import_model/LogCapture.h"

namespace {

using cgnsfixture::PrivateCgnsFolders;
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

void ExpectSameOutcome(const Outcome& a, const Outcome& b) {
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

void ExpectSame(const std::string& path, const Read& first, const Read& second) {
  SCOPED_TRACE(path);
  ExpectSameOutcome(ReadOnce(path, first), ReadOnce(path, second));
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
// structured zones, a zone of many runs whose coordinate arrays are stored z, x,
// y, and a file the reader refuses arrive from the reading apart as from the
// reading here, log and result alike.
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
  {
    const int n = 100000;
    std::vector<double> x, y, z;
    std::vector<cgsize_t> bars;
    for (int i = 0; i < n; ++i) {
      x.push_back(i);
      y.push_back(0.25 * i);
      z.push_back(3.0 - i);
      if (i + 1 < n) bars.insert(bars.end(), {i + 1, i + 2});
    }
    files.push_back(std::make_unique<Writer>("turned_axes"));
    Writer& file = *files.back();
    const int b = file.Base(3);
    const int zone =
        file.ZoneWithArrays(b, "turned", CGNS_ENUMV(Unstructured), {n, n - 1, 0},
                            {{"CoordinateZ", z}, {"CoordinateX", x}, {"CoordinateY", y}});
    file.Section(b, zone, "bars", CGNS_ENUMV(BAR_2), 1, n - 1, bars);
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

namespace {

// The processes the reader's server has (its children: the one reading, or the one
// that waits for the next file).
std::vector<int> ReaderChildren() {
  const int server = BrennVorn::CgnsReaderServerProcess();
  std::vector<int> children;
  if (server <= 0) return children;
  std::ifstream listed("/proc/" + std::to_string(server) + "/task/" + std::to_string(server) +
                       "/children");
  int child = 0;
  while (listed >> child) children.push_back(child);
  return children;
}

// Ends the child that waits for the next file, so that the next read has a fresh one.
void EndWaitingChild() {
  for (const int child : ReaderChildren()) ::kill(child, SIGKILL);
  for (int tenth = 0; tenth < 100 && !ReaderChildren().empty(); ++tenth) ::usleep(10000);
  ASSERT_TRUE(ReaderChildren().empty());
}

std::string Data(const char* name) { return std::string(BRENN_TEST_DATA) + "/cgns/" + name; }

// A file read whole and clean leaves its child waiting, which reads the next file;
// a file the reader refuses, or one it cannot read whole, ends its child, and the
// file after it is read by a fresh one, as it was read the first time.
TEST(CgnsReaderReuseTest, AChildReadsOnAfterACleanFileOnly) {
  Writer plain("reuse_plain");
  plain.Structured(plain.Base(3), 3, {3, 2, 2}, "z");
  plain.Close();
  for (const char* damaged : {"2-bad-format-a.cgns", "1-truncated-adf.cgns",
                              "range-short-of-its-zone.cgns", "oom-2GB-zone-node.cgns"}) {
    SCOPED_TRACE(damaged);
    const Outcome first = ReadOnce(plain.Path(), Apart);
    EXPECT_EQ(first.result, 0) << first.log;
    const std::vector<int> waiting = ReaderChildren();
    ASSERT_EQ(waiting.size(), 1u);
    const Outcome refused = ReadOnce(Data(damaged), Apart);
    EXPECT_NE(refused.log, first.log);
    EXPECT_TRUE(ReaderChildren().empty());
    const Outcome again = ReadOnce(plain.Path(), Apart);
    ExpectSameOutcome(first, again);
    const std::vector<int> fresh = ReaderChildren();
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_NE(fresh[0], waiting[0]);
  }
}

// Files read one after another by one child arrive as each did when read by a
// fresh child: grids, units and the length unit of the file before not carried on.
TEST(CgnsReaderReuseTest, FilesReadByOneChildArriveAsReadAlone) {
  Writer hdf5("reuse_hdf5"), adf("reuse_adf", CG_FILE_ADF);
  for (Writer* file : {&hdf5, &adf}) {
    file->Structured(file->Base(3), 3, {4, 3, 2}, "z", 2);
    file->Close();
  }
  const std::vector<std::string> paths = {Data("metre_hexa.cgns"), hdf5.Path(), adf.Path(),
                                          Data("metre_hexa.cgns"), hdf5.Path()};
  std::vector<Outcome> alone;
  for (const std::string& path : paths) {
    EndWaitingChild();
    alone.push_back(ReadOnce(path, Apart));
  }
  EndWaitingChild();
  std::vector<int> reader;
  for (std::size_t index = 0; index < paths.size(); ++index) {
    SCOPED_TRACE(paths[index]);
    ExpectSameOutcome(alone[index], ReadOnce(paths[index], Apart));
    const std::vector<int> children = ReaderChildren();
    ASSERT_EQ(children.size(), 1u);
    if (index > 0) EXPECT_EQ(children, reader);
    reader = children;
  }
}

// A sink that, at the first node the reader hands over, sends the child reading
// the file a signal.
class SignallingSink : public RecordingSink {
 public:
  explicit SignallingSink(int signal) : signal_(signal) {}
  void AddNode(int id, double x, double y, double z) override {
    if (nodes.empty()) {
      reading = ReaderChildren();
      for (const int child : reading) ::kill(child, signal_);
    }
    RecordingSink::AddNode(id, x, y, z);
  }
  std::vector<int> reading;

 private:
  int signal_;
};

// A child that read a file clean and then crashes, or stops, while it reads the
// next: that import is refused as it was with a fresh child (the crash by its
// signal, the stop stopped and named), and the file after it arrives whole. Each
// zone of the file is two runs, and the file has more runs than the child has
// slots: it cannot place the last before the first was taken, and it is signalled
// while the first is being taken.
TEST(CgnsReaderReuseTest, AReusedChildThatCrashesOrHangsIsReportedAndTheNextReadArrives) {
  Writer plain("reuse_crash");
  const int base = plain.Base(3);
  for (unsigned zone = 0; zone <= BrennVorn::kCgnsReaderSlots / 2; ++zone)
    plain.Structured(base, 3, {3, 2, 2}, ("z" + std::to_string(zone)).c_str(), 10.0 * zone);
  plain.Close();
  const struct {
    int signal;
    std::string said;
  } cases[] = {
      {SIGABRT, "the CGNS reader ended with signal " + std::to_string(SIGABRT) + " (" +
                    ::strsignal(SIGABRT) + ")"},
      {SIGSTOP, "the CGNS reader made no progress for " +
                    std::to_string(BrennVorn::kCgnsReaderStallSeconds) + " seconds"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.signal);
    const Outcome first = ReadOnce(plain.Path(), Apart);
    ASSERT_EQ(first.result, 0) << first.log;
    const std::vector<int> waiting = ReaderChildren();
    ASSERT_EQ(waiting.size(), 1u) << first.log;
    SignallingSink sink(c.signal);
    int units = 0, leftOut = 0;
    std::string log;
    {
      LogCapture capture;
      EXPECT_EQ(BrennVorn::ReadCgnsGridApart(plain.Path(), sink, units, &leftOut), 1);
      log = capture.Text();
    }
    EXPECT_EQ(sink.reading, waiting);
    EXPECT_NE(log.find("Error reading CGNS file " + plain.Path() + ": " + c.said), std::string::npos)
        << log;
    ExpectSameOutcome(first, ReadOnce(plain.Path(), Apart));
    EXPECT_NE(ReaderChildren(), waiting);
  }
}

// A child reads another file only within its count of reads and its peak memory,
// with nothing of the HDF5 library's left open and no descriptor but its own.
TEST(CgnsReaderReuseTest, AChildIsFitForAnotherFileWithinItsBoundsOnly) {
  const long most = BrennVorn::kCgnsReaderMostChildKilobytes;
  const int last = BrennVorn::kCgnsReaderMostReads;
  EXPECT_EQ(most, 256 * 1024);
  const struct {
    int reads;
    long peak;
    long objects;
    bool only;
    bool fit;
  } cases[] = {
      {1, 8 * 1024, 0, true, true},         {last - 1, most, 0, true, true},
      {last, 8 * 1024, 0, true, false},     {1, most + 1, 0, true, false},
      {1, 4 * most, 0, true, false},        {1, 8 * 1024, 1, true, false},
      {1, 8 * 1024, -1, true, false},       {1, 8 * 1024, 0, false, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BrennVorn::CgnsReaderFitForAnother(c.reads, c.peak, c.objects, c.only), c.fit)
        << c.reads << " reads, peak " << c.peak << " KiB, " << c.objects << " objects, "
        << (c.only ? "its own descriptors" : "another descriptor");
}

// Everything below folder (links not followed), relative to it, in order.
std::vector<std::string> EntriesBelow(const std::string& folder) {
  std::vector<std::string> entries;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    entries.push_back(entry.path().string().substr(folder.size() + 1));
  std::sort(entries.begin(), entries.end());
  return entries;
}

// A child keeps its private folder from one read to the next: after each clean read
// (one whose linked file got a folder and a link of its own there too) it holds only
// the folders above the imported file; a read with another TMPDIR moves it there,
// and it goes with the child.
TEST(CgnsReaderReuseTest, AChildsPrivateFolderIsEmptiedBetweenReadsAndGoesWithIt) {
  char first[] = "/tmp/cgns-kept-XXXXXX", second[] = "/tmp/cgns-kept-XXXXXX";
  ASSERT_NE(::mkdtemp(first), nullptr);
  ASSERT_NE(::mkdtemp(second), nullptr);
  const char* given = std::getenv("TMPDIR");
  const std::string tmpdir = given != nullptr ? given : "";
  const std::string model = ::testing::TempDir() + std::to_string(::getpid()) + "_kept";
  std::filesystem::create_directories(model + "/sub");
  {
    Writer target("kept/sub/target.cgns", CG_FILE_ADF);
    target.Structured(target.Base(3), 3, {2, 2, 2}, "z");
    target.Close();
    Writer linking("kept/linking.cgns", CG_FILE_ADF);
    const int b = linking.Base(3);
    ASSERT_EQ(cg_goto(linking.File(), b, "end"), CG_OK);
    ASSERT_EQ(cg_link_write("z", "sub/target.cgns", "/Base/z"), CG_OK) << cg_get_error();
    linking.Close();
    ::setenv("TMPDIR", first, 1);
    EndWaitingChild();
    const Outcome linked = ReadOnce(linking.Path(), Apart);
    EXPECT_EQ(linked.result, 0) << linked.log;
    EXPECT_EQ(linked.sink.nodes.size(), 8u);
    const std::vector<int> reader = ReaderChildren();
    ASSERT_EQ(reader.size(), 1u);
    const std::vector<std::string> kept = PrivateCgnsFolders(first);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].rfind("brenn-cgns-" + std::to_string(reader[0]) + "-", 0), 0u) << kept[0];
    std::vector<std::string> above;
    for (std::string folder = "a"; above.size() < 8; folder += "/a") above.push_back(folder);
    EXPECT_EQ(EntriesBelow(std::string(first) + "/" + kept[0]), above);
    ExpectSameOutcome(linked, ReadOnce(linking.Path(), Apart));
    EXPECT_EQ(ReaderChildren(), reader);
    EXPECT_EQ(PrivateCgnsFolders(first), kept);
    EXPECT_EQ(EntriesBelow(std::string(first) + "/" + kept[0]), above);

    ::setenv("TMPDIR", second, 1);
    EXPECT_EQ(ReadOnce(target.Path(), Apart).result, 0);
    EXPECT_EQ(ReaderChildren(), reader);
    EXPECT_TRUE(PrivateCgnsFolders(first).empty());
    ASSERT_EQ(PrivateCgnsFolders(second).size(), 1u);
    EXPECT_EQ(EntriesBelow(std::string(second) + "/" + PrivateCgnsFolders(second)[0]), above);

    EXPECT_EQ(ReadOnce(Data("2-bad-format-a.cgns"), Apart).result, 1);
    EXPECT_TRUE(ReaderChildren().empty());
    EXPECT_TRUE(PrivateCgnsFolders(second).empty());
  }
  if (given != nullptr)
    ::setenv("TMPDIR", tmpdir.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
  std::filesystem::remove_all(model);
  std::filesystem::remove_all(first);
  std::filesystem::remove_all(second);
}

// One child reads at most 64 files: the 64th ends it, and the next has a fresh one.
TEST(CgnsReaderReuseTest, AChildEndsAfterItsLastRead) {
  Writer plain("reuse_count");
  plain.Structured(plain.Base(3), 3, {2, 2, 2}, "z");
  plain.Close();
  EndWaitingChild();
  const Outcome first = ReadOnce(plain.Path(), Apart);
  const std::vector<int> reader = ReaderChildren();
  ASSERT_EQ(reader.size(), 1u);
  for (int read = 2; read <= 64; ++read) {
    SCOPED_TRACE(read);
    ExpectSameOutcome(first, ReadOnce(plain.Path(), Apart));
    EXPECT_EQ(ReaderChildren(), read < 64 ? reader : std::vector<int>());
  }
  ExpectSameOutcome(first, ReadOnce(plain.Path(), Apart));
  ASSERT_EQ(ReaderChildren().size(), 1u);
  EXPECT_NE(ReaderChildren(), reader);
}

}  // namespace
