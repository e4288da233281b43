#include "platform/PrivateProgram.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

namespace varnel {

namespace {

// A memfd that the system lets a program be run from: kernels that seal memfds against exec by
// default need to be asked, and older ones do not know the flag.
int ExecutableMemoryFile()
{
#ifdef MFD_EXEC
    const int descriptor = memfd_create("varnel-worker", MFD_CLOEXEC | MFD_EXEC);
    if (descriptor >= 0 || errno != EINVAL)
        return descriptor;
#endif
    return memfd_create("varnel-worker", MFD_CLOEXEC);
}

bool CopyAll(int from, int to, off_t size)
{
    off_t offset = 0;
    while (offset < size) {
        const ssize_t sent = sendfile(to, from, &offset, static_cast<std::size_t>(size - offset));
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
    }
    return true;
}

} // namespace

TPrivateProgram::TPrivateProgram(const std::string& path, const std::optional<TProgramFile>& file)
{
    if (!file || path.find('/') == std::string::npos)
        return;
    const int source = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0)
        return;
    // A script's interpreter opens the script by its name, after exec has closed the copy's
    // descriptor: only a compiled program runs from the copy.
    char magic[4] = {};
    const bool compiled = pread(source, magic, sizeof magic, 0) == sizeof magic && magic[0] == 0x7f &&
                          magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F';
    struct stat status {};
    const bool same = compiled && fstat(source, &status) == 0 &&
                      TProgramFile{status.st_dev, status.st_ino, status.st_size, status.st_mtim} == *file;
    const int copy = same ? ExecutableMemoryFile() : -1;
    const bool copied = copy >= 0 && CopyAll(source, copy, status.st_size) && fchmod(copy, S_IRWXU) == 0;
    close(source);
    if (!copied) {
        if (copy >= 0)
            close(copy);
        return;
    }
    descriptor_ = copy;
    path_ = "/proc/self/fd/" + std::to_string(copy);
}

TPrivateProgram::~TPrivateProgram()
{
    if (descriptor_ >= 0)
        close(descriptor_);
}

} // namespace varnel
