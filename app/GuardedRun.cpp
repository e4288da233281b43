/*
 * Turns an escaped exception's reason into an error line, flushed before the failure status goes
 * back to the caller.
 */
#include "app/GuardedRun.h"

#include "app/ExitStatus.h"
#include "platform/Signals.h"

namespace varnel {

int EndedByException(std::FILE* err, const char* reason)
{
    RemoveLeftovers();
    std::fputs("error: ", err);
    std::fputs(reason, err);
    std::fputs("\n", err);
    std::fflush(err);
    return ExitCode(TExitStatus::Failure);
}

} // namespace varnel
