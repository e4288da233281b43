/*
 * Fills closed descriptors among 0, 1 and 2 with /dev/null, lowest first.
 */
#include "platform/StandardDescriptors.h"

#include <cerrno>
#include <fcntl.h>
#include <initializer_list>
#include <unistd.h>

namespace varnel {

bool IsOpen(int descriptor)
{
    return fcntl(descriptor, F_GETFD) != -1 || errno != EBADF;
}

void OpenNullOnClosedStandardDescriptors()
{
    for (int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (IsOpen(descriptor))
            continue;
        const int null = open("/dev/null", O_RDWR);
        // With 0 closed, open returns 0 itself, the lowest free number; closing it then would undo
        // the repair.
        if (null >= 0 && null != descriptor) {
            dup2(null, descriptor);
            close(null);
        }
    }
}

} // namespace varnel
