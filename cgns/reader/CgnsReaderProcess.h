// Reading a CGNS file in a process of its own.
//
// The CGNS library (and the HDF5 library under it) cannot be kept from opening some
// files by name: a file a link names by an absolute path, and the names its own
// search tries. Whatever another user puts at such a name (a damaged file, a FIFO)
// then reaches the library, which trusts it: it may end the process or wait for
// ever. So the import reads the file in a child process that works in the read's
// private folder (a name tried in the working folder finds nothing there) and hands
// the grid and its log lines back: its records through a pipe, the arrays of the
// grid through a memory file the child writes and the importing process reads. The
// importing process reads no CGNS file itself. The child is a copy of a program of
// its own, started once (never a copy of the importing process, whose other threads
// may hold locks that a copy would wait on for ever): its server, which forks a
// child for each import. A child whose read ended clean (the file read whole, no
// warning, no error, no file the library opened by a name of its own, and nothing of
// the read left open in either library) reads the next import too, in its warm
// memory; any other ends with its read, so that what a file does to the libraries'
// state ends with its child. A child reads at most 64 files, and no more once its
// peak memory passed 256 MiB. A server found gone is started again at the next
// import; one that answers nothing while it makes no progress for as long as a
// child may (stopped, or waiting on something) is ended and replaced at once, and
// the log says so. A child that ends by a signal,
// ends before it finished, or makes no progress for a while (neither hands
// anything back nor spends processor time) ends the import with an error naming
// the file, and the host lives on.
#pragma once

#include <string>
#include <vector>

#include "cgns/reader/CgnsLog.h"

namespace BrennVorn {

class CgnsGridSink;

// ReadCgnsGrid (CgnsGrid.h) of the file at path, run in a child process: the sink
// receives the same runs, the log the same lines and the result is the same, unless
// the child fails as said above (result 1, the failure logged). What reached the sink
// before a failure stays there.
int ReadCgnsGridApart(const std::string& path, CgnsGridSink& sink, int& unitSystem,
                      int* leftOut = nullptr);

// How long a reading apart may make no progress before it is stopped.
constexpr int kCgnsReaderStallSeconds = 5;

// The reader program (brenn_cgns_reader, installed beside the plug-in): the
// descriptor it hands its records back through, the descriptor of the memory file
// it writes the grid's arrays into, and its work on one file: reads the file at path
// and hands everything back; true when the read ended clean (the file read whole,
// with no warning or error and no file opened by a name of the library's own).
constexpr int kCgnsReaderRecordFd = 3;
constexpr int kCgnsReaderGridFd = 4;
// The child places the runs of the grid in this many slots of the grid file in
// turn, and writes a slot again only once the importing process took the run
// placed there before: with runs in every slot not taken yet, it waits.
constexpr unsigned kCgnsReaderSlots = 4;
bool RunCgnsReader(int fd, int gridFd, const std::string& path);

// The reader program's server (brenn_cgns_reader --serve): started once by the
// importing process, with its end of a socket at descriptor kCgnsReaderRecordFd, it
// readies what every read needs and hands each request on the socket to a child,
// which reads as RunCgnsReader does: the child that waits after a clean read, else a
// new one. A request is one message of the byte
// kCgnsServerRequest carrying six descriptors: a control socket, the record pipe,
// the answer socket (the child's standard input), the grid file, the import's
// working folder, and a file holding the path and the environment (each a length of
// 8 bytes and its bytes). On the control socket the server answers with
// kCgnsServerStarted, the child's process id and a pidfd of it (or
// kCgnsServerFailed and an errno), and once the child ended, kCgnsServerEnded and
// its wait status (0 when the child ended its read clean and waits for the next). The server ends, its children killed, when the other end of its
// socket closes.
constexpr char kCgnsServerRequest = 'I';
constexpr char kCgnsServerStarted = 'P';
constexpr char kCgnsServerEnded = 'S';
constexpr char kCgnsServerFailed = 'X';
// Sends the descriptors with a message of the one byte kind on socket (sendmsg's
// flags beside MSG_NOSIGNAL); 0 when they went, else the errno.
int SendDescriptors(int socket, char kind, const std::vector<int>& fds, int flags = 0);
[[noreturn]] void RunCgnsReaderServer(int socket);

// Whether a child whose read ended clean reads another file, from what it finds
// once that read ended: the files it has read, its peak resident size, the objects
// the HDF5 library still holds (negative when it cannot tell), and whether it holds
// no descriptor but its own. A child reads at most kCgnsReaderMostReads files, and
// another only while its peak stays within kCgnsReaderMostChildKilobytes, so that
// no child grows without bound.
constexpr int kCgnsReaderMostReads = 64;
constexpr long kCgnsReaderMostChildKilobytes = 256 * 1024;
bool CgnsReaderFitForAnother(int reads, long peakKilobytes, long libraryObjects,
                             bool onlyItsOwnDescriptors);

// The process id of the server this process started; -1 while it has none.
int CgnsReaderServerProcess();

// Where the reader program is: beside the file this code was loaded from (the
// plug-in as it was loaded, or the file of a program the reader is linked into), and
// nowhere else: a reader missing there, or that cannot be run, ends the import naming
// it. Empty when that file is not known by a full path.
std::string CgnsReaderProgram();

}  // namespace BrennVorn
