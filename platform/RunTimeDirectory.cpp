#include "platform/RunTimeDirectory.h"

#include "platform/Signals.h"

#include <cstdlib>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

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
    // Where TMPDIR names no folder that can be written into, the folder goes into /tmp, as
    // without TMPDIR: left to itself, Qt would make its own beside the missing folder, at the
    // root of the file system.
    const char* temporaryRoot = std::getenv("TMPDIR");
    std::vector<std::string> roots;
    if (temporaryRoot != nullptr && *temporaryRoot != '\0')
        roots.emplace_back(temporaryRoot);
    roots.emplace_back("/tmp");
    for (const std::string& root : roots) {
        std::string pattern = root + "/varnel-runtime-XXXXXX";
        // mkdtemp makes it 0700, as Qt wants it.
        if (mkdtemp(pattern.data()) == nullptr)
            continue;
        temporary_ = pattern;
        SetRunTimeDirectoryToRemove(temporary_.c_str());
        setenv("XDG_RUNTIME_DIR", temporary_.c_str(), 1);
        return;
    }
}

TRunTimeDirectory::~TRunTimeDirectory()
{
    if (temporary_.empty())
        return;
    nftw(temporary_.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    SetRunTimeDirectoryToRemove(nullptr);
}

} // namespace varnel
