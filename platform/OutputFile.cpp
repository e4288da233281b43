#include "platform/OutputFile.h"

#include "platform/Signals.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <variant>

namespace varnel {

namespace {

std::string Reason(int error)
{
    return std::strerror(error);
}

bool SameInode(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool IsStandardOutputOrError(const struct stat& file)
{
    for (int descriptor : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat standard {};
        if (fstat(descriptor, &standard) == 0 && SameInode(standard, file))
            return true;
    }
    return false;
}

std::optional<std::string> WriteDirectly(const std::string& path, std::string_view bytes)
{
    // Without O_NONBLOCK, opening a FIFO waits until someone reads it.
    const int descriptor = open(path.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return errno == ENXIO ? std::string("nothing is reading from it") : Reason(errno);
    std::optional<std::string> failure;
    if (fcntl(descriptor, F_SETFL, O_WRONLY | O_APPEND) < 0)
        failure = Reason(errno);
    if (!failure)
        failure = WriteToDescriptor(descriptor, bytes);
    if (close(descriptor) != 0 && !failure)
        failure = Reason(errno);
    return failure;
}

std::string DirectoryOf(const std::string& path)
{
    const std::string::size_type slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The mode a new file gets: what the umask leaves of rw-rw-rw-.
mode_t NewFileMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Gives the file that replaces `existing` its owner and group where the process may (root
// may; others may give only a group they belong to), else at least its group. Returns whether
// the group at least was kept. Where neither can be, the file is still written, owned by the
// writer as a new file would be: a lost owner is no reason to lose the output.
bool KeepOwnership(int descriptor, const struct stat& existing)
{
    return fchown(descriptor, existing.st_uid, existing.st_gid) == 0 ||
           fchown(descriptor, static_cast<uid_t>(-1), existing.st_gid) == 0;
}

std::optional<std::string> ReplaceFile(const std::string& target, const struct stat* existing, std::string_view bytes,
                                       const TReplaceCalls& calls)
{
    std::string temporary = DirectoryOf(target) + "/.varnel-XXXXXX";
    const int descriptor = mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0)
        return Reason(errno);
    // A signal from here on removes the temporary before the program ends.
    SetTemporaryToRemove(temporary.c_str());
    // Before the mode: a change of owner clears the set-user-ID and set-group-ID bits.
    if (existing != nullptr)
        KeepOwnership(descriptor, *existing);
    std::optional<std::string> failure;
    if (fchmod(descriptor, existing != nullptr ? existing->st_mode & 07777 : NewFileMode()) != 0)
        failure = Reason(errno);
    if (!failure)
        failure = WriteToDescriptor(descriptor, bytes);
    // A rename after a crash must not leave a file whose bytes never reached the disk.
    if (!failure && calls.Sync(descriptor) != 0)
        failure = Reason(errno);
    if (close(descriptor) != 0 && !failure)
        failure = Reason(errno);
    if (!failure && calls.Rename(temporary.c_str(), target.c_str()) != 0)
        failure = Reason(errno);
    if (failure)
        unlink(temporary.c_str());
    SetTemporaryToRemove(nullptr);
    return failure;
}

// The name that creating `path` makes, as open with O_CREAT and the shell's ">" follow it:
// `path` itself, or where it is a symbolic link to nothing, the end of its chain of links (a
// relative target counts from the link's folder). Empty, with errno set, where a link cannot
// be read or the chain does not end.
std::string CreatedName(std::string path)
{
    // As many links as the system itself follows in one name before it gives up.
    constexpr int MostLinks = 40;
    for (int links = 0;; ++links) {
        struct stat status {};
        if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return path;
        if (links == MostLinks) {
            errno = ELOOP;
            return {};
        }
        std::string target(PATH_MAX, '\0');
        const ssize_t length = readlink(path.c_str(), target.data(), target.size());
        if (length < 0)
            return {};
        if (static_cast<std::size_t>(length) == target.size()) {
            errno = ENAMETOOLONG;
            return {};
        }
        target.resize(static_cast<std::size_t>(length));
        path = target.starts_with('/') ? target : DirectoryOf(path) + "/" + target;
    }
}

// The name of `path` with its folders resolved as far as they exist (links followed, "." and
// ".." taken), and the rest of it joined as it would be once made.
std::string Resolved(const std::string& path)
{
    if (char* real = realpath(path.c_str(), nullptr)) {
        std::string resolved(real);
        std::free(real);
        return resolved;
    }
    // A working folder that is gone resolves no further.
    if (path == "." || path == "/")
        return path;
    const std::string::size_type slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string above = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (name.empty() || name == ".")
        return Resolved(above);
    const std::string folder = Resolved(above);
    if (name == "..") {
        const std::string::size_type up = folder.find_last_of('/');
        return up == 0 || up == std::string::npos ? "/" : folder.substr(0, up);
    }
    return (folder == "/" ? folder : folder + "/") + name;
}

// Where a name leads: the file itself where it exists, else the name that writing it would
// create, its folders resolved.
std::string Canonical(const std::string& given)
{
    const std::string path = CreatedName(given);
    return Resolved(path.empty() ? given : path);
}

// Whether a file can be made in `folder`: the reason where it cannot. The probe is removed at
// once, and by a signal that comes between.
std::optional<std::string> ProbeFolder(const std::string& folder)
{
    std::string probe = folder + "/.varnel-XXXXXX";
    const int descriptor = mkostemp(probe.data(), O_CLOEXEC);
    if (descriptor < 0)
        return Reason(errno);
    SetTemporaryToRemove(probe.c_str());
    close(descriptor);
    unlink(probe.c_str());
    SetTemporaryToRemove(nullptr);
    return std::nullopt;
}

// Where WriteWholeFile puts the bytes of `path`: a file to make, a regular file to replace (by
// its real name, not a link's), or a file written straight into (a FIFO, a device, standard
// output's own); or the reason that it cannot be written at all.
struct TTarget {
    enum class TKind { Make, Replace, Direct } Kind;
    std::string Name;
    struct stat Existing {};
};

std::variant<TTarget, std::string> TargetOf(const std::string& path)
{
    using TKind = TTarget::TKind;
    if (path.empty())
        return Reason(ENOENT);
    struct stat file {};
    if (stat(path.c_str(), &file) != 0) {
        if (errno != ENOENT)
            return Reason(errno);
        // A symbolic link to nothing stays, and the file it points to is made.
        const std::string created = CreatedName(path);
        if (created.empty())
            return Reason(errno);
        return TTarget{TKind::Make, created};
    }
    if (S_ISDIR(file.st_mode))
        return Reason(EISDIR);
    // Opening a socket fails as a FIFO that nobody reads does, but a server may well be
    // listening on it: it takes connections, not bytes written into its name.
    if (S_ISSOCK(file.st_mode))
        return std::string("it is a socket, not a file");
    if (!S_ISREG(file.st_mode) || IsStandardOutputOrError(file))
        return TTarget{TKind::Direct, path};
    // A rename needs only the folder to be writable, but replacing a file is writing it: a
    // file that the user could not open for writing is refused, as the shell's ">" or cp
    // refuse it, with the system's reason. The effective ids decide, as they would for open.
    if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
        return Reason(errno);
    // The file itself, not a link to it, is what gets replaced.
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr)
        return Reason(errno);
    const std::string target(real);
    std::free(real);
    return TTarget{TKind::Replace, target, file};
}

} // namespace

std::optional<std::string> CheckWritable(const std::string& path)
{
    const std::variant<TTarget, std::string> target = TargetOf(path);
    if (const std::string* reason = std::get_if<std::string>(&target))
        return *reason;
    const TTarget& file = std::get<TTarget>(target);
    if (file.Kind == TTarget::TKind::Direct)
        return std::nullopt;
    return ProbeFolder(DirectoryOf(file.Name));
}

std::optional<std::string> CheckFoldersCanBeMade(const std::string& path)
{
    if (path.empty())
        return Reason(ENOENT);
    if (IsFolder(path))
        return ProbeFolder(path);
    struct stat existing {};
    if (stat(path.c_str(), &existing) == 0)
        return Reason(ENOTDIR);
    if (errno != ENOENT)
        return Reason(errno);
    if (const std::optional<std::string> target = DanglingLinkTarget(path))
        return "it is a link to a missing folder (" + *target + ")";
    // The nearest folder above that is there must take a new folder.
    std::string above = DirectoryOf(path);
    while (above != "." && above != "/" && stat(above.c_str(), &existing) != 0) {
        if (errno != ENOENT)
            return Reason(errno);
        above = DirectoryOf(above);
    }
    if (stat(above.c_str(), &existing) != 0)
        return Reason(errno);
    if (!S_ISDIR(existing.st_mode))
        return Reason(ENOTDIR);
    std::string probe = above + "/.varnel-XXXXXX";
    if (mkdtemp(probe.data()) == nullptr)
        return Reason(errno);
    rmdir(probe.c_str());
    return std::nullopt;
}

std::optional<std::string> DanglingLinkTarget(const std::string& path)
{
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode) || stat(path.c_str(), &status) == 0)
        return std::nullopt;
    std::string target(PATH_MAX, '\0');
    const ssize_t length = readlink(path.c_str(), target.data(), target.size());
    if (length < 0)
        return std::nullopt;
    target.resize(static_cast<std::size_t>(length));
    return target;
}

bool IsFolder(const std::string& path)
{
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::optional<std::string> MakeFolders(const std::string& path)
{
    if (path.empty())
        return Reason(ENOENT);
    struct stat existing {};
    if (stat(path.c_str(), &existing) == 0)
        return S_ISDIR(existing.st_mode) ? std::nullopt : std::optional(Reason(ENOTDIR));
    if (const std::optional<std::string> target = DanglingLinkTarget(path))
        return "it is a link to a missing folder (" + *target + ")";
    const std::string above = DirectoryOf(path);
    if (above != path && above != "." && above != "/")
        if (const std::optional<std::string> failure = MakeFolders(above))
            return failure;
    if (mkdir(path.c_str(), 0777) == 0 || (errno == EEXIST && IsFolder(path)))
        return std::nullopt;
    return Reason(errno);
}

std::optional<std::string> WriteToDescriptor(int descriptor, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return Reason(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return std::nullopt;
}

bool SameFile(const std::string& a, const std::string& b)
{
    struct stat first {};
    struct stat second {};
    if (stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0)
        return SameInode(first, second);
    return Canonical(a) == Canonical(b);
}

bool IsRegularFileOf(int descriptor, const std::string& path)
{
    struct stat file {};
    struct stat written {};
    return stat(path.c_str(), &file) == 0 && fstat(descriptor, &written) == 0 && S_ISREG(written.st_mode) &&
           SameInode(file, written);
}

std::optional<std::string> WriteWholeFile(const std::string& path, std::string_view bytes)
{
    static const TReplaceCalls systemCalls{[](int descriptor) { return fsync(descriptor); },
                                           [](const char* from, const char* to) { return rename(from, to); }};
    return WriteWholeFile(path, bytes, systemCalls);
}

std::optional<std::string> WriteWholeFile(const std::string& path, std::string_view bytes, const TReplaceCalls& calls)
{
    const std::variant<TTarget, std::string> target = TargetOf(path);
    if (const std::string* reason = std::get_if<std::string>(&target))
        return *reason;
    const TTarget& file = std::get<TTarget>(target);
    switch (file.Kind) {
    case TTarget::TKind::Make:
        return ReplaceFile(file.Name, nullptr, bytes, calls);
    case TTarget::TKind::Direct:
        return WriteDirectly(file.Name, bytes);
    case TTarget::TKind::Replace:
        break;
    }
    return ReplaceFile(file.Name, &file.Existing, bytes, calls);
}

} // namespace varnel
