#pragma once

namespace varnel {

// What the program must not leave behind when a signal or a fatal error ends it early: the
// private run-time directory (platform/RunTimeDirectory.h) and the temporary file that an
// output is being written into (platform/OutputFile.h). Their names are copied into storage
// set aside before any signal can come, so that a signal handler can remove them with system
// calls alone. A name longer than PATH_MAX is not kept; the system would refuse it anyway.

// Names the private run-time directory to remove; nullptr forgets it, once it is gone.
void SetRunTimeDirectoryToRemove(const char* path);

// Names the temporary file being written to remove; nullptr forgets it, once it is renamed
// or removed. There is one at a time.
void SetTemporaryToRemove(const char* path);

// Removes what is named above, as far as it can, and forgets it: the temporary file, and the
// run-time directory with the files and empty folders directly in it. It makes only
// async-signal-safe calls, so that a signal handler may call it, and so may a fatal error's
// last words.
void RemoveLeftovers();

// From now on SIGINT, SIGTERM and SIGHUP first remove the leftovers, then end the program as
// the signal itself would have, so that whoever started it sees the status it expects (130,
// 143 and 129 in a shell). A signal that was ignored when the program started (under nohup,
// or a background job of a script for SIGINT) stays ignored.
void RemoveLeftoversOnSignals();

} // namespace varnel
