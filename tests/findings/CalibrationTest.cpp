// A machine's calibration: what identifies the machine, the file's round trip, and files that are
// damaged or of another machine, which are refused with the reason and never trusted.

#include "findings/Calibration.h"
#include "findings/PairedRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

namespace varnel {
namespace {

const TMachine Machine{"AMD EPYC 7B13", 2, "Debian GNU/Linux 12 (bookworm) (linux 6.1.0-28-cloud-amd64)", "6.4.2",
                       "GCC 12.2.0", "Release"};

TCalibration Calibrated()
{
    return TCalibration{CalibrationKey(Machine),
                        "2027-01-04",
                        {{TMeasuredWay::CanvasLines, 0.31, 2, 10}, {TMeasuredWay::ScanLines, 0.0, 0, 10}}};
}

// The processor, its count and the kernel tell machines apart; Qt, the compiler and the build do
// not (a calibration is of the machine, whichever build later runs on it).
TEST(CalibrationKey, NamesTheProcessorItsCountAndTheKernel)
{
    const std::string key = CalibrationKey(Machine);
    EXPECT_EQ(key, "AMD EPYC 7B13; 2 logical processors; Debian GNU/Linux 12 (bookworm) (linux 6.1.0-28-cloud-amd64)");
    TMachine other = Machine;
    other.LogicalCores = 4;
    EXPECT_NE(CalibrationKey(other), key);
    other = Machine;
    other.Os = "Debian GNU/Linux 12 (bookworm) (linux 6.1.0-29-cloud-amd64)";
    EXPECT_NE(CalibrationKey(other), key);
    other = Machine;
    other.Qt = "6.5.0";
    other.Build = "Debug";
    EXPECT_EQ(CalibrationKey(other), key);
    other.Cpu = "Intel\nXeon";
    EXPECT_EQ(CalibrationKey(other).find('\n'), std::string::npos);
}

TEST(CalibrationText, ReadsBackWhatItWrote)
{
    const std::string text = CalibrationText(Calibrated());
    EXPECT_EQ(text, "varnel calibration 1\n"
                    "key AMD EPYC 7B13; 2 logical processors; Debian GNU/Linux 12 (bookworm) (linux 6.1.0-28-cloud-amd64)\n"
                    "date 2027-01-04\n"
                    "way canvas 0.31 2 10\n"
                    "way scan 0 0 10\n"
                    "end\n");
    const TCalibrationRead read = ReadCalibration(text, CalibrationKey(Machine));
    ASSERT_TRUE(read.Calibration) << read.Problem;
    EXPECT_EQ(*read.Calibration, Calibrated());
    EXPECT_EQ(read.Calibration->Of(TMeasuredWay::CanvasLines)->OffsetPercent, 0.31);
    EXPECT_FALSE(read.Calibration->Of(TMeasuredWay::PainterFloor));
}

struct DamagedCase {
    const char* Name;
    std::string Text;
    std::string Problem;
};

class DamagedCalibration : public ::testing::TestWithParam<DamagedCase> {};

void PrintTo(const DamagedCase& c, std::ostream* os)
{
    *os << c.Name;
}

TEST_P(DamagedCalibration, IsRefusedWithTheReason)
{
    const TCalibrationRead read = ReadCalibration(GetParam().Text, CalibrationKey(Machine));
    EXPECT_FALSE(read.Calibration);
    EXPECT_EQ(read.Problem, GetParam().Problem);
}

std::string Replaced(std::string text, const std::string& what, const std::string& with)
{
    return text.replace(text.find(what), what.size(), with);
}

const std::string Good = CalibrationText(Calibrated());

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedCalibration,
    ::testing::Values(
        DamagedCase{"empty", "", "it is no calibration of this version of Varnel"},
        DamagedCase{"another_format", Replaced(Good, "calibration 1", "calibration 2"),
                    "it is no calibration of this version of Varnel"},
        DamagedCase{"another_machine", Replaced(Good, "2 logical", "4 logical"),
                    "it was made on another machine (AMD EPYC 7B13; 4 logical processors; Debian GNU/Linux 12 "
                    "(bookworm) (linux 6.1.0-28-cloud-amd64))"},
        DamagedCase{"no_date", Replaced(Good, "date 2027-01-04", "date "), "it is damaged (its key or date)"},
        DamagedCase{"cut_short", Good.substr(0, Good.size() - 10), "it is damaged (cut short)"},
        DamagedCase{"no_last_newline", Good.substr(0, Good.size() - 1), "it is damaged (cut short)"},
        DamagedCase{"an_unknown_way", Replaced(Good, "way scan", "way lines"), "it is damaged (line 5)"},
        DamagedCase{"a_way_twice", Replaced(Good, "way scan", "way canvas"), "it is damaged (line 5)"},
        DamagedCase{"a_negative_offset", Replaced(Good, "0.31", "-0.31"), "it is damaged (line 4)"},
        DamagedCase{"an_offset_not_a_number", Replaced(Good, "0.31", "nan"), "it is damaged (line 4)"},
        DamagedCase{"more_called_than_runs", Replaced(Good, "0.31 2 10", "0.31 12 10"), "it is damaged (line 4)"},
        DamagedCase{"a_field_more", Replaced(Good, "0.31 2 10", "0.31 2 10 1"), "it is damaged (line 4)"},
        DamagedCase{"something_after_its_end", Good + "way raw-floor 0.1 0 10\n",
                    "it is damaged (something after its end)"},
        DamagedCase{"too_large", Good + std::string(70000, 'x'), "it is too large to be a calibration"}),
    [](const ::testing::TestParamInfo<DamagedCase>& c) { return std::string(c.param.Name); });

// An unchanged run of 12 processes of 4 pairs of Scan Lines and Canvas.Lines, Scan Lines'
// processes off by `offset` all alike, each pair within 0.2 % at random.
TPairedRun UnchangedRun(double offset, std::mt19937_64& generator)
{
    std::uniform_real_distribution<double> noise(-0.002, 0.002);
    TPairedRun run;
    run.Plan = TMeasurementPlan{"x", 48, 0, {TMeasuredWay::CanvasLines, TMeasuredWay::ScanLines}};
    run.Schedule = TPairedSchedule{36.0, 12, 12};
    run.Processes = 12;
    for (TMeasuredWay way : run.Plan.Ways)
        for (int process = 0; process < 12; ++process)
            for (int pair = 0; pair < 4; ++pair) {
                const double ratio = (way == TMeasuredWay::ScanLines ? 1.0 + offset : 1.0) * (1.0 + noise(generator));
                run.Samples[IndexOf(way)].push_back(TPairedSample{process, pair,
                                                                  {static_cast<std::int64_t>(1e6 * ratio), 0},
                                                                  {1'000'000, 0}, TBuildSide::This});
            }
    return run;
}

// Runs whose Scan Lines lies off by ±1 % from run to run show an offset of about 1 % there and
// call it different in most runs; Canvas.Lines, whose runs scatter as their processes do, shows
// none and is called in none.
TEST(CalibrationOf, ReadsEachWaysRunOffset)
{
    std::mt19937_64 generator(21);
    std::vector<TPairedRun> runs;
    for (int k = 0; k < 10; ++k)
        runs.push_back(UnchangedRun(k % 2 == 0 ? 0.01 : -0.01, generator));
    const TCalibration calibration = CalibrationOf(runs, "a machine", "2027-01-04");
    EXPECT_EQ(calibration.Key, "a machine");
    ASSERT_EQ(calibration.Ways.size(), 2u);
    const TWayCalibration scan = *calibration.Of(TMeasuredWay::ScanLines);
    EXPECT_NEAR(scan.OffsetPercent, 1.05, 0.1);
    EXPECT_GE(scan.Called, 8);
    EXPECT_EQ(scan.Runs, 10);
    const TWayCalibration canvas = *calibration.Of(TMeasuredWay::CanvasLines);
    EXPECT_LT(canvas.OffsetPercent, 0.05);
    EXPECT_EQ(canvas.Called, 0);
}

// $XDG_CACHE_HOME where it is absolute, else ~/.cache; one file for each machine.
TEST(CalibrationPath, IsInTheCacheFolderByMachine)
{
    const std::string key = CalibrationKey(Machine);
    const std::optional<std::string> xdg = CalibrationPath(key, "/x/cache", "/home/u");
    ASSERT_TRUE(xdg);
    EXPECT_EQ(xdg->rfind("/x/cache/varnel/calibration-", 0), 0u) << *xdg;
    EXPECT_EQ(CalibrationPath(key, "relative", "/home/u")->rfind("/home/u/.cache/varnel/calibration-", 0), 0u);
    EXPECT_EQ(CalibrationPath(key, nullptr, "/home/u")->rfind("/home/u/.cache/varnel/", 0), 0u);
    EXPECT_FALSE(CalibrationPath(key, nullptr, nullptr));
    EXPECT_NE(*CalibrationPath("another machine", "/x/cache", nullptr), *xdg);
}

// Saved whole into a folder that it makes, loaded back; a missing file is no problem, a damaged
// one is named with its file.
TEST(SaveCalibration, AndLoadItBack)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("varnel-calibration-" + std::to_string(getpid()));
    const std::string path = (folder / "varnel" / "calibration.txt").string();
    const std::string key = CalibrationKey(Machine);
    const TCalibrationRead missing = LoadCalibration(path, key);
    EXPECT_FALSE(missing.Calibration);
    EXPECT_EQ(missing.Problem, "");
    ASSERT_EQ(SaveCalibration(path, Calibrated()), std::nullopt);
    const TCalibrationRead read = LoadCalibration(path, key);
    ASSERT_TRUE(read.Calibration) << read.Problem;
    EXPECT_EQ(*read.Calibration, Calibrated());
    std::ofstream(path, std::ios::trunc) << "varnel calibration 1\nkey ";
    EXPECT_EQ(LoadCalibration(path, key).Problem, path + ": it is damaged (its key or date)");
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace varnel
