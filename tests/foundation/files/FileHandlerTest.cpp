/*
 * Exercises path handling, directory creation, reading, copying, moving, appending, backup names,
 * write probes, listing and pattern deletion against real files. The fixture makes a temporary
 * directory current, so relative names resolve there, and puts the old one back afterwards. Most
 * calls are static and report through return codes, while listing and pattern work go through a
 * CFileHandler object. A listing runs from OpenDirectory through repeated NextEntry calls to
 * CloseDirectory.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "foundation/files/FileHandler.h"

namespace Brenn {
namespace {

namespace fs = std::filesystem;

// Each test runs in a fresh temporary directory, made current for the test so that
// relative names land there. TearDown checks that the directory is still current:
// no file operation may move it.
class FileHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = fs::current_path();
    std::string templ = (fs::temp_directory_path() / "brenn-files-XXXXXX").string();
    // mkdtemp writes the generated name over the X characters, so it needs the string's own
    // writable buffer, and dir_ can be set only afterwards.
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    dir_ = fs::path(templ);
    fs::current_path(dir_);
  }

  void TearDown() override {
    EXPECT_EQ(fs::current_path(), dir_) << "the current directory was changed";
    // The old directory is restored before the deletion so that the process does not stand in a
    // directory that no longer exists.
    fs::current_path(saved_);
    std::error_code ec;
    // remove_all needs write and search rights on the directory, so these are added first. The
    // error_code forms keep a failed cleanup from throwing.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  static void Write(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
  }

  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  // The plain files of a directory.
  static std::set<std::string> Files(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
      if (!entry.is_directory()) names.insert(entry.path().filename().string());
    return names;
  }

  fs::path saved_;
  fs::path dir_;
};

TEST_F(FileHandlerTest, PathTexts) {
  // An empty text stands for the current directory and becomes "./". Adding a bare slash would
  // have made it the root.
  std::string text;
  CFileHandler::EnsureTrailingSeparator(text);
  EXPECT_EQ(text, "./");
  text = "C:/tmp";
  CFileHandler::EnsureTrailingSeparator(text);
  EXPECT_EQ(text, "C:/tmp/");
  CFileHandler::EnsureTrailingSeparator(text);
  EXPECT_EQ(text, "C:/tmp/");

  const std::string cwd = dir_.string() + "/";
  // The dots are resolved in the text alone: "a" does not exist in this fresh directory, and
  // "a/.." still disappears.
  EXPECT_EQ(CFileHandler::FullPath("a/../b/./c.txt"), cwd + "b/c.txt");
  EXPECT_EQ(CFileHandler::FullPath("/x/y/../z"), "/x/z");
  EXPECT_EQ(CFileHandler::FullPath(""), "");
  EXPECT_EQ(CFileHandler::DirectoryPath("/x/y"), "/x/y/");
  EXPECT_EQ(CFileHandler::DirectoryPath("/x/y/"), "/x/y/");
  EXPECT_EQ(CFileHandler::DirectoryPath("C:"), cwd + "C:/");  // a drive is a plain name
  std::string current;
  ASSERT_EQ(CFileHandler::GetCurrentDir(current), 0);
  EXPECT_EQ(current, cwd);
}

TEST_F(FileHandlerTest, SplitPathSplitsFullPathAtLastSlash) {
  std::string dir = "old", name = "old";
  // A backslash is an ordinary character in a name here, so only the slash after tmp separates the
  // parts.
  EXPECT_EQ(CFileHandler::SplitPath("/tmp/a\\b", dir, name), 0);
  EXPECT_EQ(dir, "/tmp/");
  EXPECT_EQ(name, "a\\b");
  // A relative path is made full before it is split, so the directory part begins with the current
  // directory.
  EXPECT_EQ(CFileHandler::SplitPath("sub/model.unv", dir, name), 0);
  EXPECT_EQ(dir, dir_.string() + "/sub/");
  EXPECT_EQ(name, "model.unv");
  // Empty input returns 1 and clears both outputs, so the values of the call before do not linger.
  EXPECT_EQ(CFileHandler::SplitPath("", dir, name), 1);
  EXPECT_EQ(dir, "");
  EXPECT_EQ(name, "");
}

TEST_F(FileHandlerTest, MakeDirectoriesCreatesMissingLevels) {
  fs::create_directory("a");
  EXPECT_EQ(CFileHandler::MakeDirectories(Path("a/b/c")), 0);
  EXPECT_TRUE(CFileHandler::IsDirectory(Path("a/b/c")));
  EXPECT_EQ(CFileHandler::MakeDirectories("C:/rel/dir"), 0);
  EXPECT_TRUE(CFileHandler::IsDirectory(Path("C:/rel/dir")));
  EXPECT_EQ(CFileHandler::MakeDirectories(Path("a/b/c")), 0);  // existing levels are fine
  EXPECT_EQ(CFileHandler::MakeDirectories("t/u/"), 0);
  EXPECT_TRUE(CFileHandler::IsDirectory("t/u"));
  // A plain file in the way is an error both as a middle level and as the last one, unlike an
  // existing directory, which is accepted.
  Write(Path("file"), "x");
  EXPECT_EQ(CFileHandler::MakeDirectories(Path("file/sub")), -1);
  EXPECT_EQ(CFileHandler::MakeDirectories(Path("file")), -1);
}

TEST_F(FileHandlerTest, ExistenceAndFileTimes) {
  EXPECT_FALSE(FileExists("missing"));
  EXPECT_FALSE(CFileHandler::IsDirectory("missing"));
  EXPECT_FALSE(IsFileReadable("missing"));
  FileTime time;
  // The year serves as a marker that shows whether Exists has written to the structure.
  time.year = 1999;
  EXPECT_FALSE(CFileHandler::Exists("missing", &time));
  EXPECT_EQ(time.year, 1999);  // untouched for a missing path

  Write("f.txt", "x");
  // utimensat takes the access time first and the modification time second. Only the second gets a
  // fraction, so the .250 expected below proves that the modification time is the one read.
  struct timespec times[2] = {{0, 0}, {0, 0}};
  std::tm when{};
  when.tm_year = 2009 - 1900;
  when.tm_mon = 10;
  when.tm_mday = 9;
  when.tm_hour = 14;
  when.tm_min = 35;
  when.tm_sec = 7;
  // A negative value lets mktime work out whether daylight saving applies, so the local time read
  // back is 14:35:07 in either case.
  when.tm_isdst = -1;
  times[0].tv_sec = times[1].tv_sec = std::mktime(&when);
  times[1].tv_nsec = 250000000;
  ASSERT_EQ(utimensat(AT_FDCWD, "f.txt", times, 0), 0);
  ASSERT_TRUE(CFileHandler::Exists("f.txt", &time));
  EXPECT_EQ(time.ToString(), "14:35:07.250 November 9 2009");
  EXPECT_TRUE(CFileHandler::Exists("f.txt"));
  EXPECT_TRUE(IsFileReadable("f.txt"));

  fs::create_directory("d");
  EXPECT_TRUE(CFileHandler::IsDirectory("d"));
  EXPECT_FALSE(IsFileReadable("d"));
  ASSERT_TRUE(CFileHandler::Exists("d", &time));
  EXPECT_EQ(time.ToString(), FileTime().ToString());  // reset; a directory is not read

  // The link's target does not exist, yet the result is true: the link itself counts as existing.
  fs::create_symlink("nowhere", "dangling");
  EXPECT_TRUE(FileExists("dangling"));
}

TEST_F(FileHandlerTest, ReadWholeFileKeepsEveryByte) {
  std::string content = "unchanged";
  // When the file cannot be read from the start, as with a missing name or a directory, the
  // caller's string keeps its old content.
  EXPECT_EQ(CFileHandler::ReadWholeFile("missing", content), 1);
  EXPECT_EQ(content, "unchanged");
  fs::create_directory("d");
  EXPECT_EQ(CFileHandler::ReadWholeFile("d", content), 1);
  EXPECT_EQ(content, "unchanged");

  Write("empty", "");
  EXPECT_EQ(CFileHandler::ReadWholeFile("empty", content), 0);
  EXPECT_EQ(content, "");
  EXPECT_EQ(content.c_str()[0], '\0');

  // The length 7 is given because the text holds a zero byte, at which the plain constructor would
  // stop after four characters. Line ends must not be translated either.
  const std::string bytes("a\r\nb\0c\xff", 7);
  Write("bytes", bytes);
  EXPECT_EQ(CFileHandler::ReadWholeFile("bytes", content), 0);
  EXPECT_EQ(content, bytes);

  // A file that opens but whose read fails (this one fails at its first byte) is
  // a failed read, not an exception out of the call.
  EXPECT_EQ(CFileHandler::ReadWholeFile("/proc/self/mem", content), 1);
  // Unlike a missing file, a read that breaks off leaves the string empty, so a caller must check
  // the return code before using the content.
  EXPECT_EQ(content, "");
}

TEST_F(FileHandlerTest, DeleteCopyAndMove) {
  EXPECT_EQ(CFileHandler::Delete("missing"), -1);
  fs::create_directory("d");
  EXPECT_EQ(CFileHandler::Delete("d"), -1);
  EXPECT_TRUE(CFileHandler::IsDirectory("d"));

  // A missing source counts as success and creates no target, so a return of 0 does not prove that
  // a copy exists.
  EXPECT_EQ(CFileHandler::Copy("missing", "target"), 0);
  EXPECT_FALSE(FileExists("target"));

  Write("source", "new");
  Write("target", "old content");
  EXPECT_EQ(CFileHandler::Copy("source", "target"), 0);
  EXPECT_EQ(Read("target"), "new");
  EXPECT_EQ(CFileHandler::Copy("source", "no/such/dir/target"), -1);
  // Copying a file onto itself is refused. Opening the target for writing first would have emptied
  // the source.
  EXPECT_EQ(CFileHandler::Copy("source", "source"), -1);
  EXPECT_EQ(Read("source"), "new");

  EXPECT_EQ(CFileHandler::Move("missing", "x"), -1);
  // Moving a file to its own full path is a success that changes nothing, in contrast to Copy,
  // which returns -1 for the same name.
  EXPECT_EQ(CFileHandler::Move("source", Path("./source")), 0);  // same full path
  EXPECT_EQ(Read("source"), "new");
  Write("target", "old");
  EXPECT_EQ(CFileHandler::Move("source", "target"), 0);
  EXPECT_FALSE(FileExists("source"));
  EXPECT_EQ(Read("target"), "new");
  // A move that fails leaves both files as they were.
  Write("source", "moving");
  EXPECT_EQ(CFileHandler::Move("source", "d"), -1);
  EXPECT_EQ(Read("source"), "moving");

  EXPECT_EQ(CFileHandler::Delete("target"), 0);
  EXPECT_FALSE(FileExists("target"));
}

TEST_F(FileHandlerTest, AppendFileCopiesLinesOfAnyLength) {
  const std::string longLine(100000, 'x');
  // The line of 100000 characters shows that no fixed line buffer cuts it. The carriage return is
  // dropped, the empty line is kept, and the last line gains the line end it lacked.
  Write("source", "first\r\n" + longLine + "\n\nlast without end");
  Write("target", "kept\n");
  EXPECT_TRUE(CFileHandler::AppendFile("target", "source"));
  EXPECT_EQ(Read("target"), "kept\nfirst\n" + longLine + "\n\nlast without end\n");

  EXPECT_TRUE(CFileHandler::AppendFile("fresh", "source"));
  EXPECT_EQ(Read("fresh"), "first\n" + longLine + "\n\nlast without end\n");

  // The source has to be found readable before the target is created, otherwise a failed call
  // would leave an empty "other" behind.
  EXPECT_FALSE(CFileHandler::AppendFile("other", "missing"));
  EXPECT_FALSE(FileExists("other"));
  fs::create_directory("d");
  EXPECT_FALSE(CFileHandler::AppendFile("d", "source"));
  EXPECT_FALSE(CFileHandler::AppendFile("target", "d"));
}

TEST_F(FileHandlerTest, AppendFileToItselfDoublesItOnce) {
  Write("log", "a\nb\n");
  // The second name leads to the same file. Reading until the end while appending would keep
  // finding the new lines, so the copy has to stop at the original content: 4 bytes become 8.
  EXPECT_TRUE(CFileHandler::AppendFile("log", "./log"));
  EXPECT_EQ(Read("log"), "a\nb\na\nb\n");
}

TEST_F(FileHandlerTest, AppendFileReportsAFailedWrite) {
  // On Linux, writes to this device fail for lack of space. The test is skipped where the device
  // does not exist.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  Write("source", std::string(100000, 'x') + "\n");
  EXPECT_FALSE(CFileHandler::AppendFile("/dev/full", "source"));
}

// The dated name as computed from a given time.
std::string DatedName(const FileTime& t, int step) {
  return std::to_string(t.month * 100 + t.day) + "_" +
         std::to_string(t.hour * 10000 + t.minute * 100 + t.day + step) + ".bak";
}

TEST_F(FileHandlerTest, DatedBackupNamesNeverRepeat) {
  const FileTime before = FileTime::Now();
  std::string first, second, third;
  ASSERT_EQ(CFileHandler::DatedBackupName(dir_.string(), "bak", first), 0);
  ASSERT_EQ(CFileHandler::DatedBackupName(dir_.string() + "/", "bak", second), 0);
  ASSERT_EQ(CFileHandler::DatedBackupName("", "", third), 0);
  const FileTime after = FileTime::Now();
  // The clock may pass into a new minute between the calls. The exact names are compared only if
  // both readings agree, and the checks after this block hold at any time.
  if (before.minute == after.minute && before.hour == after.hour && before.day == after.day) {
    EXPECT_EQ(first, Path(DatedName(before, 0)));
    EXPECT_EQ(second, Path(DatedName(before, 1)));  // the first name is taken
    // An empty extension leaves out the dot as well. This name differs from the first one by that
    // ending, so it needs no step.
    EXPECT_EQ(third + ".bak", DatedName(before, 0));
  }
  EXPECT_NE(first, second);
  // The call creates the file it names, and that is why the second call had to move on to the next
  // number.
  EXPECT_TRUE(FileExists(first));  // reserved
  EXPECT_TRUE(FileExists(second));

  std::string name;
  EXPECT_EQ(CFileHandler::DatedBackupName(Path("no/such/dir"), "bak", name), -1);
}

TEST_F(FileHandlerTest, WritableProbesWithoutLeavingFiles) {
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(CFileHandler::Writable(Path("probe.txt")));
  const std::string trace = ::testing::internal::GetCapturedStderr();
  // For a file that does not exist yet, the trace shows the directory and its length. For an
  // existing file, as below, it shows the full path of the file.
  EXPECT_EQ(trace, "CFileHandler::Writable() --> N    = " + std::to_string(dir_.string().size()) +
                       "\nCFileHandler::Writable() --> Path = " + dir_.string() + "\n");
  EXPECT_FALSE(FileExists("probe.txt"));

  Write("existing", "keep");
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(CFileHandler::Writable("existing"));
  const std::string relative = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(relative.find("Path = " + dir_.string() + "/existing\n"), std::string::npos);
  // Probing an existing file must not truncate it or write to it.
  EXPECT_EQ(Read("existing"), "keep");

  fs::create_directory("d");
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(CFileHandler::Writable("d"));
  // The directory itself and a file below a missing directory are both refused. They share one
  // capture, so the search shows only that the message appeared at least once.
  EXPECT_FALSE(CFileHandler::Writable("no/such/dir/file"));
  const std::string refused = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(refused.find("CFileHandler::Writable at default exit point (false)\n"),
            std::string::npos);
  EXPECT_TRUE(CFileHandler::IsDirectory("d"));
}

TEST_F(FileHandlerTest, ListingGivesFilesWithDateAndSize) {
  fs::create_directory("d");
  fs::create_directory("d/sub");
  Write(Path("d/one"), "12345");
  Write(Path("d/two"), "");

  CFileHandler handler;
  std::string name = "none", date;
  std::uintmax_t size = 99;
  // NextEntry returns 0 with an entry and 1 when there is none, be it before opening, at the end
  // or after closing.
  EXPECT_EQ(handler.NextEntry(name, date, size), 1);  // nothing open
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(handler.OpenDirectory("missing"), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Cannot open directory missing\n");

  ASSERT_EQ(handler.OpenDirectory("d"), 0);
  // A set is used because the order in which a directory gives its entries is not fixed. The
  // subdirectory must not be among them.
  std::set<std::string> names;
  while (handler.NextEntry(name, date, size) == 0) {
    names.insert(name);
    EXPECT_EQ(size, name == "one" ? 5u : 0u);
    const FileTime now = FileTime::Now();
    // The date text counts months from 1, while FileTime counts from 0, and the numbers are not
    // padded: November 9 2009 reads "11 9 2009".
    EXPECT_EQ(date, std::to_string(now.month + 1) + " " + std::to_string(now.day) + " " +
                        std::to_string(now.year));
  }
  EXPECT_EQ(names, (std::set<std::string>{"one", "two"}));
  EXPECT_EQ(handler.NextEntry(name, date, size), 1);
  EXPECT_EQ(handler.CloseDirectory(), 0);
  EXPECT_EQ(handler.NextEntry(name, date, size), 1);
}

TEST_F(FileHandlerTest, DeleteFilesActsOnlyInsideTheGivenDirectory) {
  fs::create_directories("work/sub");
  for (const char* name : {"a.dat", "B.DAT", "c.txt", "sub/d.dat"})
    Write(Path("work/") + name, "x");
  Write("outside.dat", "x");
  Write("c.txt", "x");

  CFileHandler handler;
  EXPECT_EQ(handler.DeleteFiles("*.dat", Path("work")), 0);  // no trailing separator
  // B.DAT is gone too, because patterns ignore case. The file in the subdirectory stays, since the
  // deletion does not go down into it.
  EXPECT_EQ(Files("work"), (std::set<std::string>{"c.txt"}));
  EXPECT_TRUE(FileExists("work/sub/d.dat"));
  EXPECT_TRUE(FileExists("outside.dat"));

  // The pattern is a name inside the directory and not a path. A way out of it, a subdirectory's
  // name, a broken pattern and a missing directory each give -1 and delete nothing.
  EXPECT_EQ(handler.DeleteFiles("../outside.dat", Path("work/")), -1);
  EXPECT_EQ(handler.DeleteFiles("..", Path("work")), -1);
  EXPECT_EQ(handler.DeleteFiles("sub", Path("work")), -1);
  EXPECT_EQ(handler.DeleteFiles("[a", Path("work")), -1);
  EXPECT_EQ(handler.DeleteFiles("*", Path("missing")), -1);
  EXPECT_TRUE(FileExists("outside.dat"));
  EXPECT_TRUE(CFileHandler::IsDirectory("work/sub"));

  // A literal name is deleted in the given directory, not in the current one.
  EXPECT_EQ(handler.DeleteFiles("c.txt", Path("work")), 0);
  EXPECT_TRUE(Files("work").empty());
  EXPECT_TRUE(FileExists("c.txt"));
  // The name is already deleted in work, so the call returns -1 even though the current directory
  // still holds a c.txt.
  EXPECT_EQ(handler.DeleteFiles("c.txt", Path("work")), -1);

  // "." and no directory stand for the current directory.
  EXPECT_EQ(handler.DeleteFiles("c.txt", "."), 0);
  EXPECT_FALSE(FileExists("c.txt"));
  // A brace group lists alternatives. One of them exists, which is enough for success.
  EXPECT_EQ(handler.DeleteFiles("{outside.dat|other}", ""), 0);
  EXPECT_FALSE(FileExists("outside.dat"));
}

TEST_F(FileHandlerTest, FileMatchesLooksInTheGivenDirectory) {
  fs::create_directory("work");
  Write(Path("work/run.dat"), "x");
  Write("here.txt", "x");
  CFileHandler handler;
  EXPECT_TRUE(handler.FileMatches("*.DAT", Path("work")));
  EXPECT_FALSE(handler.FileMatches("*.txt", Path("work")));
  EXPECT_TRUE(handler.FileMatches("run.dat", Path("work/")));
  // The file does exist at that path, but a pattern that leaves the given directory must not
  // match.
  EXPECT_FALSE(handler.FileMatches("../here.txt", Path("work")));
  EXPECT_TRUE(handler.FileMatches("h?re.txt", "."));
  EXPECT_TRUE(handler.FileMatches("here.txt", ""));
  EXPECT_FALSE(handler.FileMatches("*", Path("missing")));
}

}  // namespace
}  // namespace Brenn
