#pragma once

// The drawers of the user's that --ways names, as ways of a run. This process never loads one:
// a worker of this program loads it to say its name and version (app/Worker.h's "load"), and
// each run times it in a worker of its own, beside the ways of this process; this process
// reads only the library's bytes, for their SHA-256.

#include "app/WorkerClient.h"
#include "findings/Ways.h"
#include "measure/Rounds.h"
#include "measure/Sweep.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace varnel {

// Adds each drawer to the table of ways, under its key or else the name that it gives itself,
// with its library's path and SHA-256; returns the ways added, in the order given. A drawer that
// cannot be added (a bare name, a file that is no library or no drawer of this interface, a key
// that another way has) is left out, and why, naming it, is appended to `refusals`:
// "mine: ./libmine.so has no function varnel_line_drawer".
std::vector<TMeasuredWay> AddDrawerWays(const std::vector<TDrawerChoice>& drawers, std::vector<std::string>& refusals);

// The SHA-256 of a file's bytes as 64 lower-case hex digits; nothing where it cannot be read.
std::optional<std::string> FileSha256(const std::string& path);

// The loaded ways of a measured run, each timed in a worker process of its own, started at its
// first timing over the plan's formula and ended with this object or at its failure. Each
// failure, the worker's or the drawer's, throws TWayFailed naming the way.
class TDrawerWorkers {
public:
    // Its workers are set up for the clicks of the plan, or for a sweep.
    explicit TDrawerWorkers(const TMeasurementPlan& plan, bool sweep = false) : plan_(plan), sweep_(sweep) {}

    std::optional<TSample> Time(TMeasuredWay way);
    // The nanoseconds of a batch of the sweep's lines of `length` pixels.
    std::int64_t Batch(TMeasuredWay way, int length, const TBatch& batch);
    TPixelMask OnePass(TMeasuredWay way);
    TLibrary Library(TMeasuredWay way) const;

private:
    struct TWorker {
        std::unique_ptr<TWorkerBuild> Build;
        std::unique_ptr<TWorkerSession> Session;
        TLibrary Library;
    };
    TWorker& WorkerOf(TMeasuredWay way);

    TMeasurementPlan plan_;
    bool sweep_;
    std::map<TMeasuredWay, TWorker> workers_;
};

} // namespace varnel
