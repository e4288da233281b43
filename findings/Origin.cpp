/*
 * Compares machines by exact strings and core count, leaving out only the build type.
 */
#include "findings/Origin.h"

namespace varnel {

bool SameMachine(const TMachine& a, const TMachine& b)
{
    return a.Cpu == b.Cpu && a.LogicalCores == b.LogicalCores && a.Os == b.Os && a.Qt == b.Qt &&
           a.Compiler == b.Compiler;
}

} // namespace varnel
