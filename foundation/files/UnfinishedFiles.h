// What a process that is being stopped removes of its unfinished writes.
#pragma once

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

}  // namespace Brenn
