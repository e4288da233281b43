// Bases for --compare made to hurt: numbers that no run writes, more of them than a run makes,
// files that never end or never start, devices, and files too large to be a base. Each is
// refused before anything runs, in one line that says why, and leaves no run-time folder behind.

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <memory>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>

namespace varnel {
namespace {

// A good base of each kind, made once by the program itself.
struct Bases {
    QTemporaryDir Folder;
    QJsonObject Measured;
    QJsonObject Swept;
};

QJsonObject Made(const QTemporaryDir& folder, const QStringList& arguments, const QString& name)
{
    QProcess program;
    program.start(QStringLiteral(VARNEL_PROGRAM), arguments + QStringList{"--json", folder.filePath(name)});
    EXPECT_TRUE(program.waitForFinished(120000));
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    QFile file(folder.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(file.readAll()).object();
}

const Bases& Good()
{
    // Held by a static owner, so that the folder goes when the tests end.
    static const std::unique_ptr<Bases> bases = [] {
        auto made = std::make_unique<Bases>();
        made->Measured = Made(made->Folder, {"--bench", "--runs", "2"}, "m.json");
        made->Swept = Made(made->Folder, {"--bench", "--sweep", "--ways", "scan", "--runs", "2"}, "s.json");
        return made;
    }();
    return *bases;
}

// The way at `index` of a base, changed by `change`; in a sweep's ways with `sweep`.
QJsonObject WithWay(QJsonObject base, bool sweep, qsizetype index, const std::function<void(QJsonObject&)>& change)
{
    QJsonObject holder = sweep ? base["sweep"].toObject() : base;
    QJsonArray ways = holder["ways"].toArray();
    QJsonObject way = ways[index].toObject();
    change(way);
    ways[index] = way;
    holder["ways"] = ways;
    if (!sweep)
        return holder;
    base["sweep"] = holder;
    return base;
}

struct HostileCase {
    const char* Name;
    bool Sweep;
    // Makes `b` in the folder (or anything else the case needs); the base is `Base`.
    std::function<void(const QDir& folder)> Make;
    std::string Base;
    int ExitCode;
    // The whole of standard error for a refusal; for a run, only that it holds no error.
    std::string Error;
    // The name under which the program sees the base, where the shell gives it another one.
    std::string Seen = "";
};

void PrintTo(const HostileCase& c, std::ostream* os)
{
    *os << c.Name;
}

void Write(const QDir& folder, const QByteArray& bytes)
{
    QFile file(folder.filePath("b"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

std::function<void(const QDir&)> Json(const std::function<QJsonObject()>& base)
{
    return [base](const QDir& folder) { Write(folder, QJsonDocument(base()).toJson()); };
}

QJsonArray Repeated(double value, int count)
{
    QJsonArray array;
    for (int k = 0; k < count; ++k)
        array.append(value);
    return array;
}

class HostileBase : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileBase, IsRefusedBeforeAnythingRunsAndLeavesNothing)
{
    const HostileCase& c = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QDir(folder.path()).mkdir("tmp");
    c.Make(QDir(folder.path()));
    QProcess shell;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("V", QStringLiteral(VARNEL_PROGRAM));
    environment.remove("XDG_RUNTIME_DIR");
    environment.insert("TMPDIR", folder.filePath("tmp"));
    shell.setProcessEnvironment(environment);
    shell.setWorkingDirectory(folder.path());
    const std::string run = c.Sweep ? "$V --bench --sweep --ways scan --runs 2" : "$V --bench --runs 2";
    shell.start("bash", {"-c", QString::fromStdString(run + " --compare " + c.Base + " >/dev/null")});
    ASSERT_TRUE(shell.waitForFinished(60000));
    const std::string err = shell.readAllStandardError().toStdString();
    EXPECT_EQ(shell.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(shell.exitCode(), c.ExitCode) << err;
    if (c.ExitCode == 2)
        EXPECT_EQ(err, "error: cannot compare with " + (c.Seen.empty() ? c.Base : c.Seen) + ": " + c.Error + "\n");
    else
        EXPECT_EQ(err.find("error:"), std::string::npos) << err;
    EXPECT_TRUE(QDir(folder.filePath("tmp")).isEmpty()) << "a run-time folder was left";
}

INSTANTIATE_TEST_SUITE_P(Bases, HostileBase, ::testing::Values(
    // Each number positive and finite, their quotient not: whole numbers of nanoseconds and of
    // lines are all that a run writes.
    HostileCase{"times beyond any run", true, Json([] {
                    return WithWay(Good().Swept, true, 0, [](QJsonObject& way) {
                        QJsonArray batches = way["samples_ns"].toArray();
                        batches[0] = Repeated(1e300, 2);
                        way["samples_ns"] = batches;
                    });
                }),
                "b", 2, "its times of Canvas.Lines are longer than any run (above 2^53 ns)"},
    HostileCase{"a fraction of a line a batch", true, Json([] {
                    return WithWay(Good().Swept, true, 0, [](QJsonObject& way) {
                        way["lines_per_batch"] = Repeated(1e-300, 10);
                    });
                }),
                "b", 2, "its lines per batch of Canvas.Lines are not whole numbers"},
    HostileCase{"a subnormal time", false, Json([] {
                    return WithWay(Good().Measured, false, 1, [](QJsonObject& way) {
                        way["samples_ns"] = QJsonArray{1e-320, 3e6};
                    });
                }),
                "b", 2, "its times of Scan Lines are not whole nanoseconds"},
    HostileCase{"a way named twice", false, Json([] {
                    return WithWay(Good().Measured, false, 2, [](QJsonObject& way) { way["key"] = "scan"; });
                }),
                "b", 2, "it names Scan Lines twice"},
    HostileCase{"a sweep of no way", true, Json([] {
                    QJsonObject base = Good().Swept;
                    QJsonObject sweep = base["sweep"].toObject();
                    sweep["ways"] = QJsonArray{};
                    base["sweep"] = sweep;
                    return base;
                }),
                "b", 2, "its sweep holds no way that this build knows"},
    HostileCase{"more rounds than a run makes", false, Json([] {
                    QJsonObject base = Good().Measured;
                    for (qsizetype way = 0; way < 4; ++way)
                        base = WithWay(base, false, way, [](QJsonObject& each) { each["samples_ns"] = Repeated(5e6, 1001); });
                    return base;
                }),
                "b", 2, "its times of Canvas.Lines are more than a run takes (1001; --runs stops at 1000)"},
    HostileCase{"another schema", false, Json([] {
                    QJsonObject base = Good().Measured;
                    base["schema"] = 9;
                    return base;
                }),
                "b", 2, "it is of schema 9, which this build does not read (it reads schemas 1 to 2)"},
    // Files that are no base at all.
    HostileCase{"a FIFO that nothing writes", false,
                [](const QDir& folder) { ASSERT_EQ(mkfifo(QFile::encodeName(folder.filePath("b")).constData(), 0600), 0); },
                "b", 2, "nothing ended it within 10 s (a FIFO or a pipe is read for 10 s at the most)"},
    HostileCase{"a device", false, [](const QDir&) {}, "/dev/zero", 2, "it is a device, not a file"},
    HostileCase{"a file larger than any base", false,
                [](const QDir& folder) {
                    QFile file(folder.filePath("b"));
                    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                    ASSERT_TRUE(file.resize(qint64{40} << 20));
                },
                "b", 2, "it is larger than any base can be (41943040 bytes, at most 33554432)"},
    HostileCase{"a pipe that never ends", false, [](const QDir&) {}, "<(yes)", 2,
                "it held more than 33554432 bytes, more than any base can be", "/dev/fd/63"},
    HostileCase{"a folder", false, [](const QDir& folder) { folder.mkdir("b"); }, "b", 2, "it is a folder, not a file"},
    // A good base read through a pipe is compared.
    HostileCase{"a good base through a pipe", false, Json([] { return Good().Measured; }), "<(cat b)", 0, ""}),
    [](const ::testing::TestParamInfo<HostileCase>& param) {
        std::string name = param.param.Name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

} // namespace
} // namespace varnel
