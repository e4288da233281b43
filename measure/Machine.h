#pragma once

// The machine that a measurement ran on, as the measurement's JSON records it.

#include "measure/Measurement.h"

#include <optional>
#include <string>

namespace varnel {

struct TMachine {
    std::string Cpu;      // the processor's model name, or its architecture
    int LogicalCores = 0;
    std::string Os;       // "Debian GNU/Linux 12 (bookworm) (linux 6.1.0-...)"
    std::string Compiler; // "GCC 12.2.0"
};

TMachine ThisMachine();

// The system's load average now; nothing where the system does not say.
std::optional<TLoadAverage> LoadAverageNow();

} // namespace varnel
