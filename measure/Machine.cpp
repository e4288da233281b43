/*
 * Gathers the facts that identify a run: processor, system, Qt, compiler, build, program version,
 * start time and load. OriginNow puts them together afresh at each call, so its time and load are
 * those of that moment.
 */
#include "measure/Machine.h"

#include <QFile>
#include <QString>
#include <QSysInfo>
#include <QtGlobal>

#include <cstdlib>
#include <ctime>
#include <thread>
#include <utility>

namespace varnel {

namespace {

// The processor's model name as the kernel reports it; its architecture where it does not.
std::string CpuModel()
{
    QFile cpuInfo(QStringLiteral("/proc/cpuinfo"));
    if (cpuInfo.open(QIODevice::ReadOnly)) {
        // Read whole at once, because files under /proc report a size of 0. The first matching
        // line is enough: it names the first logical core's model.
        for (const QByteArray& line : cpuInfo.readAll().split('\n')) {
            if (line.startsWith("model name")) {
                const qsizetype colon = line.indexOf(':');
                if (colon >= 0)
                    return line.mid(colon + 1).trimmed().toStdString();
            }
        }
    }
    return QSysInfo::currentCpuArchitecture().toStdString();
}

// Clang defines __GNUC__ as well, so it has to be tested first or it would pass for GCC.
std::string CompilerName()
{
#if defined(__clang__)
    return "clang " __clang_version__;
#elif defined(__GNUC__)
    return "GCC " __VERSION__;
#else
    return "unknown";
#endif
}

} // namespace

TMachine ThisMachine()
{
    TMachine machine;
    machine.Cpu = CpuModel();
    // May be 0, where the standard library cannot tell the number.
    machine.LogicalCores = static_cast<int>(std::thread::hardware_concurrency());
    machine.Os = (QSysInfo::prettyProductName() + QStringLiteral(" (") + QSysInfo::kernelType() + QLatin1Char(' ') +
                  QSysInfo::kernelVersion() + QLatin1Char(')'))
                     .toStdString();
    machine.Qt = qVersion();
    machine.Compiler = CompilerName();
    machine.Build = VARNEL_BUILD_TYPE;
    return machine;
}

std::string UtcNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::optional<TLoadAverage> LoadAverageNow()
{
    TLoadAverage load{};
    // getloadavg returns how many averages it got, or -1 on failure. Fewer than asked for count as
    // nothing, so a partly filled array never gets out.
    if (getloadavg(load.data(), static_cast<int>(load.size())) != static_cast<int>(load.size()))
        return std::nullopt;
    return load;
}

// Made at build time, in a file of its own, so that this code is the same whatever the
// version's length.
extern const char VarnelVersionText[];

std::string VarnelVersion()
{
    return VarnelVersionText;
}

TOrigin OriginNow(std::string commandLine)
{
    return TOrigin{VarnelVersion(), UtcNow(), std::move(commandLine), ThisMachine(), LoadAverageNow()};
}

} // namespace varnel
