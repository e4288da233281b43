// A long session at one window: 1,000 clicks, alternating the two buttons, over the formulas
// of the fuzz corpora (good ones, malformed ones, ones that fail at run time). Run with
// `ctest --test-dir build -L soak`; it takes minutes, so the ordinary suite leaves it out.

#include "window/ControlPanel.h"
#include "toolkit/Image.h"

#include "WindowFixture.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace varnel {
namespace {

using TWay = TControl_Panel::TWay;

// The formulas of the formula and scene corpora, as a user would type them: the bytes read
// in the code page that the formula box encodes to.
std::vector<QString> CorpusFormulas()
{
    std::vector<QString> formulas;
    for (const char* target : {"formula", "scene"}) {
        const QDir corpus(QStringLiteral(VARNEL_CORPUS) + QLatin1Char('/') + QLatin1String(target));
        for (const QString& name : corpus.entryList(QDir::Files, QDir::Name)) {
            QFile file(corpus.filePath(name));
            if (file.open(QIODevice::ReadOnly)) {
                QStringDecoder decoder("windows-1250");
                formulas.push_back(decoder.decode(file.readAll()));
            }
        }
    }
    return formulas;
}

double ResidentMegabytes()
{
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void ClearPicture(TBitmap& bitmap)
{
    for (std::int32_t row = 0; row < bitmap.Height(); ++row)
        std::memset(bitmap.ScanLine(row), WhiteIndex, static_cast<std::size_t>(bitmap.Width()));
}

// What the default formula draws with both buttons on a white picture.
std::vector<std::uint8_t> DefaultPicture(testing::PanelFixture& window)
{
    TBitmap& bitmap = window.Bitmap();
    ClearPicture(bitmap);
    window.Panel->SetFormulaText(QString::fromUtf8(DefaultFormula.data(), DefaultFormula.size()));
    window.Panel->Click(TWay::CanvasLines);
    window.Panel->Click(TWay::ScanLines);
    return std::vector<std::uint8_t>(bitmap.ScanLine(0), bitmap.ScanLine(0) + std::size_t{ImageWidth} * ImageHeight);
}

TEST(Soak, AThousandClicksLeaveTheWindowAsNew)
{
    const std::vector<QString> formulas = CorpusFormulas();
    ASSERT_GT(formulas.size(), 50u);
    testing::PanelFixture window;
    double residentAfter100 = 0.0;
    int clicksWithAMessage = 0;
    int clicksWithAnError = 0;
    int cleanClicks = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int click = 1; click <= 1000; ++click) {
        const std::size_t messages = window.Errors.FormulaMessages.size();
        const std::size_t errors = window.Errors.RunTimeErrors.size();
        window.Panel->SetFormulaText(formulas[static_cast<std::size_t>(click) % formulas.size()]);
        window.Panel->Click(click % 2 == 1 ? TWay::CanvasLines : TWay::ScanLines);
        clicksWithAMessage += window.Errors.FormulaMessages.size() > messages;
        clicksWithAnError += window.Errors.RunTimeErrors.size() > errors;
        cleanClicks += window.Errors.FormulaMessages.size() == messages && window.Errors.RunTimeErrors.size() == errors;
        if (click == 100)
            residentAfter100 = ResidentMegabytes();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double residentAfter1000 = ResidentMegabytes();
    std::printf("1000 clicks in %.1f s (%.1f clicks/s): %d clean, %d with a formula message, %d with a run-time "
                "error; resident %.2f MB after 100 clicks, %.2f MB after 1000\n",
                seconds, 1000 / seconds, cleanClicks, clicksWithAMessage, clicksWithAnError, residentAfter100,
                residentAfter1000);
    // The corpora hold every kind of formula.
    EXPECT_GT(cleanClicks, 0);
    EXPECT_GT(clicksWithAMessage, 0);
    EXPECT_GT(clicksWithAnError, 0);
    EXPECT_LE(residentAfter1000 - residentAfter100, 2.0);

    testing::PanelFixture fresh;
    EXPECT_TRUE(DefaultPicture(window) == DefaultPicture(fresh));
    EXPECT_EQ(window.Panel->Benchmark().Scene().LastX, 59);
}

} // namespace
} // namespace varnel
