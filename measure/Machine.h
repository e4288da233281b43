#pragma once

// Where a measurement comes from, found out on this machine (findings/Origin.h holds it): all
// of it is known before the first round and handed to the runner.

#include "findings/Origin.h"

#include <optional>
#include <string>

namespace varnel {

// This machine, as a measurement records it.
TMachine ThisMachine();

// The program's version: what `git describe --always --dirty` said of the tree when it was
// built, with a hash of the changes for a tree that differs from its commit (two edited trees
// never say the same), or the project's version number where it was built outside a checkout.
std::string VarnelVersion();

// The time now in UTC, as ISO 8601 to the second: "2026-12-15T14:03:07Z".
std::string UtcNow();

// The system's load average now; nothing where the system does not say.
std::optional<TLoadAverage> LoadAverageNow();

// This program, now, on this machine, started by `commandLine`.
TOrigin OriginNow(std::string commandLine);

} // namespace varnel
