#pragma once

// What unchanged runs on this machine said, kept for later comparisons on the same machine: for
// each way, the spread of the offset that all the processes of one run share (stats/RunOffset.h),
// and how often the runs called a difference. It is kept in a file of its own for each machine,
// which is trusted only where it is whole and names this machine.

#include "findings/Origin.h"
#include "findings/Ways.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnel {

// What identifies a machine for its calibration: its processor's model, its count of logical
// processors and its system with its kernel. A calibration of another machine is not this one's.
std::string CalibrationKey(const TMachine& machine);

struct TWayCalibration {
    TMeasuredWay Way = TMeasuredWay::ScanLines;
    // The spread of the run offset, in per cent.
    double OffsetPercent = 0.0;
    // Of the unchanged runs, how many called the way faster or slower.
    int Called = 0;
    int Runs = 0;

    friend bool operator==(const TWayCalibration&, const TWayCalibration&) = default;
};

struct TCalibration {
    std::string Key;
    // The day it was made, UTC: "2027-01-04".
    std::string Date;
    std::vector<TWayCalibration> Ways;

    // The way's calibration; nothing where it was not calibrated.
    std::optional<TWayCalibration> Of(TMeasuredWay way) const;

    friend bool operator==(const TCalibration&, const TCalibration&) = default;
};

// What a run against another build knows of this machine's calibration: whether it looked for
// one at all (a run made up by a test does not), and the one that it found and used.
struct TCalibrationUse {
    bool Looked = false;
    std::optional<TCalibration> Used;
};

struct TPairedRun;

// What unchanged runs of this build against a copy of it say of the machine of `key`, on day
// `date`: for each way of the first run, the spread of the run offset (RunOffsetSpread over the
// runs that have a figure of it; 0 where fewer than two have one) and how many runs would have
// called it faster or slower.
TCalibration CalibrationOf(const std::vector<TPairedRun>& runs, const std::string& key, const std::string& date);

// The calibration as the file holds it: a line naming the format, the key, the date, then a line
// for each way.
std::string CalibrationText(const TCalibration& calibration);

// A calibration read back, or why it is not to be trusted.
struct TCalibrationRead {
    std::optional<TCalibration> Calibration;
    std::string Problem; // empty where it was read
};

// Reads a calibration's file text for the machine of `key`. A text of another format, with a
// line that is not what it should be (a way twice or unknown, an offset that is not a finite
// number of at least 0, counts that do not fit), cut short, or made for another machine is
// refused with the reason.
TCalibrationRead ReadCalibration(std::string_view text, const std::string& key);

// The file of the machine of `key` in the cache folder: $XDG_CACHE_HOME/varnel/ where that is
// set to an absolute path, else $HOME/.cache/varnel/; nothing where neither says. Named by a hash
// of the key, so that several machines sharing a home keep one each.
std::optional<std::string> CalibrationPath(const std::string& key, const char* cacheHome, const char* home);

// Writes the calibration to `path` whole or not at all, making its folder where it is missing.
// Returns why it could not; nothing when it was written.
std::optional<std::string> SaveCalibration(const std::string& path, const TCalibration& calibration);

// The calibration in the file `path` for the machine of `key`; where there is none, nothing and
// an empty problem; where it cannot be trusted, nothing and why (its file named).
TCalibrationRead LoadCalibration(const std::string& path, const std::string& key);

} // namespace varnel
