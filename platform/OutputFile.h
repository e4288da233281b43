#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace varnel {

// Writes `bytes` to the file named `path` (its bytes used exactly as given) whole or not at
// all: into a temporary file beside it, flushed to the disk, then renamed over it. On
// failure the old file is untouched and the temporary is removed. A symbolic link to a file
// writes the file it points to, and the link stays; a link to nothing stays too, and the file
// it points to is made, as the shell's ">" would make it (through a chain of links, each
// relative target counted from its link's folder). A file that the user could not open for
// writing (by the effective ids) is refused, though its folder would allow the rename; a
// replaced file keeps its mode, and its owner and group where the process may set them (else
// at least its group, else it becomes the writer's).
//
// What is not a regular file (a FIFO, a terminal, /dev/null), or is the file that standard
// output or standard error already writes to, cannot be replaced; it is written directly,
// appended to. A FIFO that nothing reads from is refused rather than waited on, and so is a
// socket, which cannot be written by its name.
//
// Returns the reason of a failure in the system's words ("No such file or directory",
// "Is a directory", "No space left on device", "File too large", "Permission denied"), or
// nothing when the file was written.
std::optional<std::string> WriteWholeFile(const std::string& path, std::string_view bytes);

// The two calls that decide what a crash leaves of a replaced file: the one that carries the
// temporary's bytes to the disk, and the one that puts the temporary in the file's place. Each
// returns 0, or -1 with errno set, as fsync and rename do. WriteWholeFile makes them with the
// system's own; other calls in their place show their order, or fail as a failing disk would.
struct TReplaceCalls {
    std::function<int(int descriptor)> Sync;
    std::function<int(const char* from, const char* to)> Rename;
};

// WriteWholeFile with `calls` in place of fsync and rename where a file is replaced.
std::optional<std::string> WriteWholeFile(const std::string& path, std::string_view bytes, const TReplaceCalls& calls);

// Whether WriteWholeFile could write `path` now, found without writing it, so that a run can
// refuse an output before its work rather than lose that work at the end: the reason that it
// would give (its folder missing or not writable, the file not writable by the effective ids,
// a loop of links, a socket), or nothing. Its folder is tried by making and removing a
// temporary file there, which the permissions alone cannot tell (root, a read-only mount).
// What is not a regular file (a FIFO, a device) is written when the time comes and passes
// here: a reader may open a FIFO later.
std::optional<std::string> CheckWritable(const std::string& path);

// Whether MakeFolders could make `path` now, or it is a folder where a file can be made: the
// reason that it would give, or nothing. Tried by making and removing a temporary entry.
std::optional<std::string> CheckFoldersCanBeMade(const std::string& path);

// Makes the folder `path` where it does not exist yet, and every missing folder above it, as
// `mkdir -p` does, each with what the umask leaves of rwxrwxrwx. Returns the reason of a
// failure: "it is a link to a missing folder (TARGET)" for a symbolic link that leads nowhere,
// else the system's words ("Not a directory", "Permission denied"); nothing when the folder is
// there.
std::optional<std::string> MakeFolders(const std::string& path);

// Where a symbolic link at `path` leads when it leads nowhere: its target as written; nothing
// where `path` is no such link.
std::optional<std::string> DanglingLinkTarget(const std::string& path);

// Whether `path` names a folder that exists (after following links).
bool IsFolder(const std::string& path);

// Writes all of `bytes` to an open descriptor, going on after interrupted writes. Returns
// the reason of a failure in the system's words, or nothing.
std::optional<std::string> WriteToDescriptor(int descriptor, std::string_view bytes);

// Whether two names name one file: the same file where both exist ("p.png", "./p.png" and a
// symbolic link to it), or the same place where they do not yet: a link to nothing names the
// place it points to, and folders that do not exist yet are compared by their names, "." and
// ".." taken as they would be once the folders are made.
bool SameFile(const std::string& a, const std::string& b);

// Whether the name is that of the regular file that `descriptor` writes to (standard output's
// or standard error's), which an output written to it would replace or garble.
bool IsRegularFileOf(int descriptor, const std::string& path);

} // namespace varnel
