/*
 * Turns a finished measurement or a sweep into a JSON document, computing little beyond the
 * medians of a sweep. Small helpers convert text, numbers and the load to Qt's JSON types, and the
 * two public functions assemble them into one object. Both share the machine's description and the
 * optional `compare` key, but a measurement lists its ways at the top level while a sweep keeps
 * them inside `sweep`. Ways stand in arrays, which keep the plan's order; QJsonObject sorts its
 * keys, so the order in which they are written here does not reach the output.
 */
#include "measure/MeasurementJson.h"

#include "measure/Machine.h"
#include "measure/Statistics.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QtGlobal>

namespace varnel {

namespace {

// The length is passed along because a string_view need not end in a null character. Bytes that
// are not valid UTF-8 come out as replacement characters.
QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The cast picks one constructor of QJsonValue: where std::int64_t is a long, it matches neither
// qint64 nor double exactly and the call would be ambiguous. No values give an empty array, so the
// key is still there.
QJsonArray Numbers(const std::vector<std::int64_t>& values)
{
    QJsonArray array;
    for (std::int64_t value : values)
        array.append(static_cast<qint64>(value));
    return array;
}

QJsonArray Texts(const std::vector<std::string>& texts)
{
    QJsonArray array;
    for (const std::string& text : texts)
        array.append(Text(text));
    return array;
}

// An unknown load is written as null and not as zeros, which would read as an idle machine. The
// key stays in place either way.
QJsonValue Load(const std::optional<TLoadAverage>& load)
{
    if (!load)
        return QJsonValue::Null;
    // Over 1, 5 and 15 minutes, in the order of TLoadAverage.
    return QJsonArray{(*load)[0], (*load)[1], (*load)[2]};
}

QJsonObject Machine(const std::optional<TLoadAverage>& loadAtStart, const std::optional<TLoadAverage>& loadAtEnd)
{
    const TMachine machine = ThisMachine();
    // qVersion gives the Qt library loaded at run time, which may be newer than the one compiled
    // against. VARNEL_BUILD_TYPE must be a string literal, since QStringLiteral accepts nothing
    // else.
    return QJsonObject{
        {QStringLiteral("cpu"), Text(machine.Cpu)},
        {QStringLiteral("logical_cores"), machine.LogicalCores},
        {QStringLiteral("os"), Text(machine.Os)},
        {QStringLiteral("qt"), QString::fromLatin1(qVersion())},
        {QStringLiteral("compiler"), Text(machine.Compiler)},
        {QStringLiteral("build"), QStringLiteral(VARNEL_BUILD_TYPE)},
        {QStringLiteral("load_average"),
         QJsonObject{{QStringLiteral("start"), Load(loadAtStart)}, {QStringLiteral("end"), Load(loadAtEnd)}}},
    };
}

// Takes the summary of this one way, not of the whole run; the caller must pair the two, as
// nothing here checks that they belong together.
QJsonObject Way(TMeasuredWay way, const TMeasurement& measurement, const TWaySummary& summary)
{
    QJsonObject object{
        {QStringLiteral("name"), Text(WayName(way))},
        {QStringLiteral("samples_ns"), Numbers(measurement.Samples(way))},
        {QStringLiteral("cpu_ns"), Numbers(measurement.CpuNs[IndexOf(way)])},
        {QStringLiteral("library"), Text(measurement.Libraries[IndexOf(way)].Name)},
        {QStringLiteral("library_version"), Text(measurement.Libraries[IndexOf(way)].Version)},
        {QStringLiteral("vs_scan_lines"), summary.VsScanLines},
        {QStringLiteral("median_ns"), summary.MedianNs},
        {QStringLiteral("min_ns"), summary.MinNs},
        {QStringLiteral("max_ns"), summary.MaxNs},
        {QStringLiteral("mad_percent"), summary.MadPercent},
        {QStringLiteral("ns_per_line"), summary.NsPerLine},
        {QStringLiteral("ns_per_pixel"), summary.NsPerPixel},
        {QStringLiteral("mpixel_per_s"), summary.MpixelPerS},
    };
    // Left out, not null, for a way that has no timed floor: a reader must test for the key.
    if (summary.VsFloor)
        object.insert(QStringLiteral("vs_floor"), *summary.VsFloor);
    // The counts themselves, from which a reader can work out a percentage; the key is missing
    // where the pictures were not compared.
    if (const std::optional<TPixelAgreement>& pixels = measurement.Pixels[IndexOf(way)])
        object.insert(QStringLiteral("pixels"),
                      QJsonObject{{QStringLiteral("same"), static_cast<qint64>(pixels->Same)},
                                  {QStringLiteral("extra"), static_cast<qint64>(pixels->Extra)},
                                  {QStringLiteral("missing"), static_cast<qint64>(pixels->Missing)}});
    return object;
}

} // namespace

QByteArray MeasurementJson(const TMeasurement& measurement, const TMeasurementSummary& summary,
                           const TComparison* comparison)
{
    // The summary is filled only for ways of the plan, so walking the plan keeps the zeros of
    // untimed ways out of the file.
    QJsonArray ways;
    for (TMeasuredWay way : measurement.Plan.Ways)
        ways.append(Way(way, measurement, summary.Of(way)));
    // The counts of a click follow from those of a pass: 1,000 edges in 101 passes are 101,000
    // lines. Both are written, so that a reader need not multiply.
    QJsonObject result{
        {QStringLiteral("varnel_version"), Text(VarnelVersion())},
        {QStringLiteral("started_at"), Text(measurement.StartedAt)},
        {QStringLiteral("command_line"), Text(measurement.CommandLine)},
        {QStringLiteral("formula"), Text(measurement.Plan.Formula)},
        {QStringLiteral("edges_per_pass"), static_cast<qint64>(measurement.Pass.Edges)},
        {QStringLiteral("passes"), WireframePassCount},
        {QStringLiteral("lines_per_click"), static_cast<qint64>(measurement.LinesPerClick())},
        {QStringLiteral("pixels_per_click"), static_cast<qint64>(measurement.PixelsPerClick())},
        {QStringLiteral("runs"), measurement.Plan.Runs},
        {QStringLiteral("warmup"), measurement.Plan.Warmup},
        {QStringLiteral("machine"), Machine(measurement.LoadAtStart, measurement.LoadAtEnd)},
        {QStringLiteral("ways"), ways},
        {QStringLiteral("ratio"),
         QJsonObject{{QStringLiteral("scan_to_canvas"), summary.Ratio},
                     {QStringLiteral("low95"), summary.RatioInterval.Low},
                     {QStringLiteral("high95"), summary.RatioInterval.High}}},
        {QStringLiteral("messages"), Texts(measurement.Messages)},
        {QStringLiteral("warnings"), Texts(summary.Warnings)},
    };
    // A null pointer means that nothing was compared, and the key is then absent.
    if (comparison != nullptr)
        result.insert(QStringLiteral("compare"), ComparisonJson(*comparison));
    return QJsonDocument(result).toJson(QJsonDocument::Indented);
}

// Expects `fits` to be indexed by way, like the arrays of the sweep itself.
QByteArray SweepJson(const TSweep& sweep, const std::array<std::optional<TLinearFit>, WayCount>& fits,
                     const TComparison* comparison)
{
    QJsonArray lengths;
    for (int length : sweep.Lengths)
        lengths.append(length);
    QJsonArray ways;
    for (TMeasuredWay way : sweep.Plan.Ways) {
        // The arrays built from here on run parallel to `lengths`: item i of the medians, of the
        // samples and of the lines per batch belongs to length i. A change in the order of one
        // must be made in all.
        const TSweepWay& timed = sweep.Ways[IndexOf(way)];
        QJsonArray medians;
        for (const std::vector<double>& times : timed.NsPerLine())
            medians.append(Median(times));
        // One inner array for each length. These are times of whole batches, to be divided by that
        // length's `lines_per_batch`: a batch of 50,000 ns with 1,000 lines took 50 ns a line.
        QJsonArray samples;
        for (const std::vector<std::int64_t>& batches : timed.BatchNs)
            samples.append(Numbers(batches));
        // Every way of the plan must come with its fit, for the value is read without a test. A
        // number in it that is not finite would be written as null, since JSON has no form for it.
        const TLinearFit& fit = *fits[IndexOf(way)];
        ways.append(QJsonObject{
            {QStringLiteral("name"), Text(WayName(way))},
            {QStringLiteral("library"), Text(sweep.Libraries[IndexOf(way)].Name)},
            {QStringLiteral("library_version"), Text(sweep.Libraries[IndexOf(way)].Version)},
            {QStringLiteral("ns_per_line"), medians},
            {QStringLiteral("samples_ns"), samples},
            {QStringLiteral("lines_per_batch"), Numbers(timed.LinesPerBatch)},
            {QStringLiteral("fit"),
             QJsonObject{{QStringLiteral("ns_per_call"), fit.NsPerCall},
                         {QStringLiteral("ns_per_call_low95"), fit.NsPerCallLow95},
                         {QStringLiteral("ns_per_call_high95"), fit.NsPerCallHigh95},
                         {QStringLiteral("ns_per_pixel"), fit.NsPerPixel},
                         {QStringLiteral("ns_per_pixel_low95"), fit.NsPerPixelLow95},
                         {QStringLiteral("ns_per_pixel_high95"), fit.NsPerPixelHigh95},
                         {QStringLiteral("r2"), fit.R2}}},
        });
    }
    // The warnings are worked out here from the sweep, where a measurement brings its own in the
    // summary.
    QJsonObject result{
        {QStringLiteral("varnel_version"), Text(VarnelVersion())},
        {QStringLiteral("started_at"), Text(sweep.StartedAt)},
        {QStringLiteral("command_line"), Text(sweep.CommandLine)},
        {QStringLiteral("runs"), sweep.Plan.Runs},
        {QStringLiteral("warmup"), sweep.Plan.Warmup},
        {QStringLiteral("machine"), Machine(sweep.LoadAtStart, sweep.LoadAtEnd)},
        {QStringLiteral("sweep"), QJsonObject{{QStringLiteral("lengths"), lengths}, {QStringLiteral("ways"), ways}}},
        {QStringLiteral("warnings"), Texts(SweepWarnings(sweep))},
    };
    // The same top-level key as in a measurement, so that one reader can find the comparison in
    // both documents.
    if (comparison != nullptr)
        result.insert(QStringLiteral("compare"), ComparisonJson(*comparison));
    return QJsonDocument(result).toJson(QJsonDocument::Indented);
}

} // namespace varnel
