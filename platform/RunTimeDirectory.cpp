#include "platform/RunTimeDirectory.h"

#include "platform/Signals.h"

#include <cstdlib>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace varnel {

namespace {

// What Qt accepts without a word: a directory of the user's own, closed to everyone else.
bool IsUsable(const char* directory)
{
    struct stat status {};
    return directory != nullptr && *directory != '\0' && stat(directory, &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == geteuid() && (status.st_mode & 0777) == 0700;
}

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return remove(path);
}

} // namespace

TRunTimeDirectory::TRunTimeDirectory()
{
    if (IsUsable(std::getenv("XDG_RUNTIME_DIR")))
        return;
    const char* temporaryRoot = std::getenv("TMPDIR");
    std::string pattern = std::string(temporaryRoot != nullptr && *temporaryRoot != '\0' ? temporaryRoot : "/tmp") +
                          "/varnel-runtime-XXXXXX";
    // mkdtemp makes it 0700, as Qt wants it.
    if (mkdtemp(pattern.data()) == nullptr)
        return;
    temporary_ = pattern;
    SetRunTimeDirectoryToRemove(temporary_.c_str());
    setenv("XDG_RUNTIME_DIR", temporary_.c_str(), 1);
}

TRunTimeDirectory::~TRunTimeDirectory()
{
    if (temporary_.empty())
        return;
    nftw(temporary_.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    SetRunTimeDirectoryToRemove(nullptr);
}

} // namespace varnel
