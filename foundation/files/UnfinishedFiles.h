// What a process that is being stopped removes of its unfinished writes.
#pragma once

#include <sys/types.h>

namespace Brenn {

// Removes the part files of every OutputFile of this process that is not
// committed yet, and every PrivateFolder of this process with everything in
// it, wherever in the process they were made: those are the files the process
// holds open (an OutputFile holds its part file until it is committed or
// discarded, a PrivateFolder its folder while it lives), recognised by their
// names' shapes, as written by this process and owned by its user. Nothing
// else is touched: no committed file, no file opened only for reading, no link
// followed. Async-signal-safe: for the handler of a signal that ends the
// process.
void RemoveUnfinishedFiles();

// Removes the private folders (see MakeProcessFolder) that the processes
// `pids` made in the temporary folder (TMPDIR, when it is an absolute path, and
// /tmp), with everything in them: for a process that stopped those processes
// and saw them end. Only folders owned by this process's user are touched, and
// no link is followed. Async-signal-safe.
void RemoveFoldersOfProcesses(const pid_t* pids, int count);

}  // namespace Brenn
