#pragma once

// A program's file copied into memory of this process's own (a memfd), for one child to run.
// Every process that runs one file runs the same physical pages of its code, and where those
// pages fall in the processor's caches stays fixed for as long as the file stays cached: all
// the workers of a run then run code placed one way, and the next run (a new copy of a build)
// another, an offset that no interval made from one run's processes can see. A copy made afresh
// for each child puts its code on new pages each time, so that the placement changes from
// process to process, inside the spread that the run measures.

#include "platform/ChildProcess.h"

#include <optional>
#include <string>

namespace varnel {

class TPrivateProgram {
public:
    // Copies the file at `path`, if it still is `file` (a file replaced in between is not
    // copied: the next check of it tells the change). Path() is empty where there is no copy:
    // no such file, a script (its interpreter would look for the copy by name), or a system
    // without memfd_create.
    TPrivateProgram(const std::string& path, const std::optional<TProgramFile>& file);
    ~TPrivateProgram();
    TPrivateProgram(const TPrivateProgram&) = delete;
    TPrivateProgram& operator=(const TPrivateProgram&) = delete;

    // "/proc/self/fd/N": the copy, for this process and a child that it forks to run; empty
    // where there is no copy. Its descriptor closes at exec, and a program is opened before
    // that, so the child runs it and keeps nothing else of it.
    const std::string& Path() const { return path_; }

private:
    int descriptor_ = -1;
    std::string path_;
};

} // namespace varnel
