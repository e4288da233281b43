#include "app/GuardedRun.h"

#include "platform/Signals.h"

#include <exception>
#include <new>

namespace varnel {

namespace {

// Plain stdio with no allocation: after std::bad_alloc there may be no memory for a stream's.
int Failed(std::FILE* err, const char* reason)
{
    RemoveLeftovers();
    std::fputs("error: ", err);
    std::fputs(reason, err);
    std::fputs("\n", err);
    std::fflush(err);
    return 1;
}

} // namespace

int GuardedRun(const std::function<int()>& run, std::FILE* err)
{
    try {
        return run();
    } catch (const std::bad_alloc&) {
        return Failed(err, "out of memory");
    } catch (const std::exception& failure) {
        return Failed(err, failure.what());
    } catch (...) {
        return Failed(err, "the run ended on an error that says nothing of itself");
    }
}

} // namespace varnel
