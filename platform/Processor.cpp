/*
 * Reads the processor in use, then narrows the caller's affinity mask to it, a mask that later
 * children inherit.
 */
#include "platform/Processor.h"

#include <sched.h>

namespace varnel {

std::optional<int> KeepToThisProcessor()
{
    const int processor = sched_getcpu();
    if (processor < 0)
        return std::nullopt;
    cpu_set_t only;
    CPU_ZERO(&only);
    CPU_SET(processor, &only);
    if (sched_setaffinity(0, sizeof only, &only) != 0)
        return std::nullopt;
    return processor;
}

} // namespace varnel
