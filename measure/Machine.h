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

// The program's version: what `git describe --always --dirty` said when the build was
// configured in a checkout, the project's version number otherwise.
std::string VarnelVersion();

// The time now in UTC, as ISO 8601 to the second: "2026-12-15T14:03:07Z".
std::string UtcNow();

// The system's load average now; nothing where the system does not say.
std::optional<TLoadAverage> LoadAverageNow();

} // namespace varnel
