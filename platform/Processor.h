#pragma once

// Where the processes of a run work. A machine's processors need not run at one speed: one
// may be shared with other work, or held back, for seconds at a time. Two builds compared in
// the same rounds must work on the same processor, or the difference between the processors
// passes for one between the builds.

#include <optional>

namespace varnel {

// Keeps this process, and every process that it starts from now on, to the one processor that
// it runs on now. Returns that processor's number; nothing where the system would not do it
// (the process then runs where the system puts it).
std::optional<int> KeepToThisProcessor();

} // namespace varnel
