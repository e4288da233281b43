#include "measure/MeasurementJson.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QSysInfo>
#include <QtGlobal>

#include <thread>

namespace varnel {

namespace {

QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The processor's model name as the kernel reports it; its architecture where it does not.
QString CpuModel()
{
    QFile cpuInfo(QStringLiteral("/proc/cpuinfo"));
    if (cpuInfo.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : cpuInfo.readAll().split('\n')) {
            if (line.startsWith("model name")) {
                const qsizetype colon = line.indexOf(':');
                if (colon >= 0)
                    return QString::fromUtf8(line.mid(colon + 1).trimmed());
            }
        }
    }
    return QSysInfo::currentCpuArchitecture();
}

QString Compiler()
{
#if defined(__clang__)
    return QStringLiteral("clang " __clang_version__);
#elif defined(__GNUC__)
    return QStringLiteral("GCC " __VERSION__);
#else
    return QStringLiteral("unknown");
#endif
}

QJsonObject Machine()
{
    return QJsonObject{
        {QStringLiteral("cpu"), CpuModel()},
        {QStringLiteral("logical_cores"), static_cast<int>(std::thread::hardware_concurrency())},
        {QStringLiteral("os"), QSysInfo::prettyProductName() + QStringLiteral(" (") + QSysInfo::kernelType() +
                                   QLatin1Char(' ') + QSysInfo::kernelVersion() + QLatin1Char(')')},
        {QStringLiteral("qt"), QString::fromLatin1(qVersion())},
        {QStringLiteral("compiler"), Compiler()},
        {QStringLiteral("build"), QStringLiteral(VARNEL_BUILD_TYPE)},
    };
}

QJsonObject Way(TMeasuredWay way, const TMeasurement& measurement, const TWaySummary& summary)
{
    QJsonArray samples;
    for (std::int64_t sample : measurement.Samples(way))
        samples.append(static_cast<qint64>(sample));
    QJsonObject object{
        {QStringLiteral("name"), Text(WayName(way))},
        {QStringLiteral("samples_ns"), samples},
        {QStringLiteral("median_ns"), summary.MedianNs},
        {QStringLiteral("min_ns"), summary.MinNs},
        {QStringLiteral("max_ns"), summary.MaxNs},
        {QStringLiteral("mad_percent"), summary.MadPercent},
        {QStringLiteral("ns_per_line"), summary.NsPerLine},
        {QStringLiteral("ns_per_pixel"), summary.NsPerPixel},
        {QStringLiteral("mpixel_per_s"), summary.MpixelPerS},
    };
    if (summary.VsFloor)
        object.insert(QStringLiteral("vs_floor"), *summary.VsFloor);
    return object;
}

} // namespace

QByteArray MeasurementJson(const TMeasurement& measurement, const TMeasurementSummary& summary)
{
    QJsonArray ways;
    for (TMeasuredWay way : MeasuredWays)
        ways.append(Way(way, measurement, summary.Of(way)));
    QJsonArray warnings;
    for (const std::string& warning : summary.Warnings)
        warnings.append(Text(warning));
    const QJsonObject result{
        {QStringLiteral("formula"), Text(measurement.Plan.Formula)},
        {QStringLiteral("edges_per_pass"), static_cast<qint64>(measurement.Pass.Edges)},
        {QStringLiteral("passes"), WireframePassCount},
        {QStringLiteral("lines_per_click"), static_cast<qint64>(measurement.LinesPerClick())},
        {QStringLiteral("pixels_per_click"), static_cast<qint64>(measurement.PixelsPerClick())},
        {QStringLiteral("runs"), measurement.Plan.Runs},
        {QStringLiteral("warmup"), measurement.Plan.Warmup},
        {QStringLiteral("machine"), Machine()},
        {QStringLiteral("ways"), ways},
        {QStringLiteral("ratio"),
         QJsonObject{{QStringLiteral("scan_to_canvas"), summary.Ratio},
                     {QStringLiteral("low95"), summary.RatioInterval.Low},
                     {QStringLiteral("high95"), summary.RatioInterval.High}}},
        {QStringLiteral("warnings"), warnings},
    };
    return QJsonDocument(result).toJson(QJsonDocument::Indented);
}

} // namespace varnel
