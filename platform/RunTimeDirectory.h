#pragma once

#include <string>

namespace varnel {

// Qt keeps sockets and locks in the user's private run-time directory (XDG_RUNTIME_DIR).
// Where that is unset or unusable (missing, not a directory, not the user's own, open to
// others), Qt makes runtime-USER in the temporary folder and says so on standard error. The
// headless run uses a private temporary directory instead, in TMPDIR, or in /tmp where TMPDIR
// names no folder it can make one in, for as long as this object lives, and removes it; a
// signal or a fatal error that ends the program first removes it too (platform/Signals.h).
class TRunTimeDirectory {
public:
    TRunTimeDirectory();
    ~TRunTimeDirectory();
    TRunTimeDirectory(const TRunTimeDirectory&) = delete;
    TRunTimeDirectory& operator=(const TRunTimeDirectory&) = delete;

private:
    std::string temporary_; // empty when the user's own directory is used
};

} // namespace varnel
