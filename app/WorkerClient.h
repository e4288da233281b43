#pragma once

// A build measured through worker processes of its own (app/Worker.h): each started afresh,
// greeted, set up for the plan, asked for one timing or one picture at a time, and ended. The
// process that leads the run waits for every answer, so that only one process works at a time.

#include "measure/PairedRun.h"
#include "platform/ChildProcess.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace varnel {

class TWorkerBuild final : public TBuild {
public:
    // How long a worker may take to greet, and by default to answer a command: a click of a
    // jagged formula on the canvas takes seconds.
    static constexpr std::chrono::seconds GreetingWait{5};
    static constexpr std::chrono::seconds AnswerWait{120};

    // `program` as the command line names it; `role` says which build it is in failures ("the
    // other build"); a worker may take `answerWait` to answer a command.
    TWorkerBuild(std::string program, std::string role, std::chrono::milliseconds answerWait = AnswerWait);

    // A worker after the first must run the file that the first ran and greet with its version;
    // where the program changed on disk meanwhile, the start throws TWorkerFailure. Each answer
    // is checked: a time whole, above 0 and at most 2^53 ns, a checksum of 16 hex digits.

    // A drawer library that each worker loads as the way `key` (app/Worker.h's "load") before
    // it is set up. A worker that refuses it throws TDrawerRefusedBy.
    void Load(const std::string& key, const std::string& path);
    // The name and version of the drawer loaded (Load) by a worker started for no more; the
    // worker has ended when it returns.
    TLibrary Describe();
    // What the last worker's loading said of its drawer.
    const TLibrary& Described() const { return described_; }

    std::unique_ptr<TWorkerSession> Start(const TMeasurementPlan& plan) override;
    std::unique_ptr<TWorkerSession> StartSweep(const TMeasurementPlan& plan) override;
    std::string Version() const override { return version_; }

private:
    // A fresh worker, greeted, its drawers loaded, and set up by the command `setUp`; none where
    // `setUp` is empty, the worker ended.
    std::unique_ptr<TWorkerSession> StartWith(const std::string& setUp);

    struct TDrawerToLoad {
        std::string Key;
        std::string Path;
    };
    std::vector<TDrawerToLoad> drawers_;
    TLibrary described_;

    std::string program_;
    std::string role_;
    std::chrono::milliseconds answerWait_;
    std::string version_;
    bool started_ = false;
    // The program's file when its first worker started: a later worker must run the same.
    std::optional<TProgramFile> file_;
};

// A worker's refusal of a drawer library, in its words: "has no function varnel_line_drawer".
class TDrawerRefusedBy : public TWorkerFailure {
public:
    using TWorkerFailure::TWorkerFailure;
};

// This program's own executable, to be started as a worker of this build.
std::string ThisProgram();

} // namespace varnel
