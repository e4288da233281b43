#pragma once

// Where a measurement comes from, as data: the program's version, when and how it was started,
// the machine and its load. measure/Machine.h finds them out on this machine.

#include <array>
#include <optional>
#include <string>

namespace varnel {

// The system's load average over 1, 5 and 15 minutes.
using TLoadAverage = std::array<double, 3>;

struct TMachine {
    std::string Cpu;      // the processor's model name, or its architecture
    int LogicalCores = 0;
    std::string Os;       // "Debian GNU/Linux 12 (bookworm) (linux 6.1.0-...)"
    std::string Qt;       // the version of Qt in use: "6.4.2"
    std::string Compiler; // "GCC 12.2.0"
    std::string Build;    // "Release", or how else the program was built

    friend bool operator==(const TMachine&, const TMachine&) = default;
};

// Whether two measurements ran on one machine, as far as their times compare: the same
// processor, cores, system, Qt and compiler. How the program was built is not compared: a
// build of another type is what a comparison may be made for.
bool SameMachine(const TMachine& a, const TMachine& b);

struct TOrigin {
    std::string Version;
    // UTC, ISO 8601.
    std::string StartedAt;
    // As a shell would take it back, so that a file of the measurement says how to make it again.
    std::string CommandLine;
    TMachine Machine;
    // Before the first round; nothing where the system does not say.
    std::optional<TLoadAverage> LoadAtStart;
};

} // namespace varnel
