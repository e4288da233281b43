#include "measure/Machine.h"

#include <QFile>
#include <QString>
#include <QSysInfo>

#include <cstdlib>
#include <thread>

namespace varnel {

namespace {

// The processor's model name as the kernel reports it; its architecture where it does not.
std::string CpuModel()
{
    QFile cpuInfo(QStringLiteral("/proc/cpuinfo"));
    if (cpuInfo.open(QIODevice::ReadOnly)) {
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
    machine.LogicalCores = static_cast<int>(std::thread::hardware_concurrency());
    machine.Os = (QSysInfo::prettyProductName() + QStringLiteral(" (") + QSysInfo::kernelType() + QLatin1Char(' ') +
                  QSysInfo::kernelVersion() + QLatin1Char(')'))
                     .toStdString();
    machine.Compiler = CompilerName();
    return machine;
}

std::optional<TLoadAverage> LoadAverageNow()
{
    TLoadAverage load{};
    if (getloadavg(load.data(), static_cast<int>(load.size())) != static_cast<int>(load.size()))
        return std::nullopt;
    return load;
}

} // namespace varnel
