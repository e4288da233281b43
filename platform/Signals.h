#pragma once

#include <sys/types.h>

namespace varnel {

// What the program must not leave behind when a signal or a fatal error ends it early: the
// private run-time directory (platform/RunTimeDirectory.h), the temporary file that an
// output is being written into (platform/OutputFile.h), and the programs it started as its
// children (platform/ChildProcess.h). Their names and numbers are copied into storage set
// aside before any signal can come, so that a signal handler can remove and end them with
// system calls alone. A name longer than PATH_MAX is not kept; the system would refuse it
// anyway.

// Names the private run-time directory to remove; nullptr forgets it, once it is gone.
void SetRunTimeDirectoryToRemove(const char* path);

// Names the temporary file being written to remove; nullptr forgets it, once it is renamed
// or removed. There is one at a time.
void SetTemporaryToRemove(const char* path);

// Names a child process of this one to end, as long as it has not been reaped. Four are kept
// at once; a fifth is not, and then dies with the program only as every child started through
// platform/ChildProcess.h does, by the system's hand once the program is gone.
void SetChildToEnd(pid_t child);

// Forgets a child named above. Call it before reaping the child, while its number cannot yet
// be given to another process.
void ForgetChild(pid_t child);

// Makes this process the one that inherits what its children leave when they end (a child
// subreaper): a descendant that left a child's process group (with setsid, say) comes back to
// it when its parent ends, rather than going to init, so that EndAdoptedChildren can end it.
// Where the system cannot, such a descendant outlives the program.
void AdoptOrphans();

// Ends and reaps the children of this process that it did not start through
// platform/ChildProcess.h and that are not named above (those it adopted, see AdoptOrphans),
// each with the process group it leads, and then what they leave in turn. Reads the children
// from /proc/self/task/PID/children; where the system has no such file, it ends nothing. It
// makes only async-signal-safe calls.
void EndAdoptedChildren();

// Ends and reaps the children named above, each with the process group that it leads (with
// SIGKILL, then waitpid), then removes what is named above, as far as it can, and forgets it
// all: the temporary file, and the run-time directory with the files and empty folders
// directly in it. The children go first, so that none writes into the directory after it is
// gone; then what they left behind, as EndAdoptedChildren does. A copy of the program made by
// fork leaves the children of the original alone. It makes
// only async-signal-safe calls, so that a signal handler may call it, and so may a fatal
// error's last words.
void RemoveLeftovers();

// Whether `signal` was ignored when the program started (under nohup, or in a script's
// background job), before the program set any action of its own. Async-signal-safe.
bool WasIgnoredAtStart(int signal);

// From now on SIGINT, SIGTERM and SIGHUP first remove the leftovers, then end the program as
// the signal itself would have, so that whoever started it sees the status it expects (130,
// 143 and 129 in a shell). A signal that was ignored when the program started (under nohup,
// or a background job of a script for SIGINT) stays ignored.
void RemoveLeftoversOnSignals();

} // namespace varnel
