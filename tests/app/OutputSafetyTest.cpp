// The way out of the headless run, tried as a hostile user would: every output whole or not
// at all, every failure reported in one "error:" line, usage errors before anything runs,
// file names used byte for byte. Each case runs the program through bash in a fresh folder
// that holds an earlier picture p.png and mesh m.csv; whatever happens, those two stay as
// they were, and the folder holds exactly the files named afterwards.
//
// Some cases need a normal user: $AS_USER runs a command as nobody (65534) when the tests run
// as root, and as the user itself otherwise, and such a case runs the program as $VO, a copy
// that every user can reach: the build folder may lie where nobody cannot enter (a clone in a
// folder of mode 0700). Cases that need another user's file run only as root.

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dirent.h>
#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>

namespace varnel {
namespace {

struct SafetyCase {
    const char* Name;
    std::string Shell; // $V is the program
    int ExitCode;
    // Standard error: for a usage error (2) its first line, the usage following; otherwise
    // all of it ("" for nothing).
    std::string Error;
    std::set<std::string> Files; // besides p.png and m.csv, everything in the folder afterwards
    std::string Out = "*";        // standard output, when it matters
    bool NeedsRoot = false;       // to make files of other users
};

void PrintTo(const SafetyCase& c, std::ostream* os)
{
    *os << c.Name;
}

const QByteArray OldPicture = "an earlier picture";
const QByteArray OldMesh = "an earlier mesh";

// Every entry under `folder`, hidden ones too, by the bytes of its name (Qt would decode them
// and lose those that are not UTF-8).
std::set<std::string> Listing(const std::string& folder, const std::string& prefix = "")
{
    std::set<std::string> names;
    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr)
        return names;
    while (const dirent* entry = readdir(directory)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        names.insert(prefix + name);
        if (entry->d_type == DT_DIR)
            names.merge(Listing(folder + "/" + name, prefix + name + "/"));
    }
    closedir(directory);
    return names;
}

QByteArray Contents(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// A copy of the program that every user can reach and run, made once: in a folder of its own
// under the system's temporary folder, both open to all for reading and running.
QString ProgramForOthers()
{
    static QTemporaryDir folder(QStringLiteral("/tmp/varnel-for-others-XXXXXX"));
    static const QString program = [] {
        const QString copy = folder.filePath(QStringLiteral("varnel"));
        const QFileDevice::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                              QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        if (!folder.isValid() || !QFile::setPermissions(folder.path(), open) ||
            !QFile::copy(QStringLiteral(VARNEL_PROGRAM), copy) || !QFile::setPermissions(copy, open))
            return QString();
        return copy;
    }();
    return program;
}

class OutputSafety : public ::testing::TestWithParam<SafetyCase> {};

TEST_P(OutputSafety, NothingLostNothingMisleading)
{
    const SafetyCase& c = GetParam();
    const bool root = geteuid() == 0;
    if (c.NeedsRoot && !root)
        GTEST_SKIP() << "only root can make another user's file";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const auto& [name, contents] : {std::pair("p.png", OldPicture), std::pair("m.csv", OldMesh)}) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    QProcess shell;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("V", QStringLiteral(VARNEL_PROGRAM));
    environment.insert("AS_USER", root ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "");
    environment.insert("VO", root ? ProgramForOthers() : QStringLiteral(VARNEL_PROGRAM));
    shell.setProcessEnvironment(environment);
    shell.setWorkingDirectory(folder.path());
    shell.start("bash", {"-c", QString::fromStdString(c.Shell)});
    ASSERT_TRUE(shell.waitForFinished(120000)) << "still running";
    // A warning says how busy the machine was, which is not the case's to decide.
    std::string err;
    for (const QByteArray& line : shell.readAllStandardError().split('\n'))
        if (!line.startsWith("warning: "))
            err += line.toStdString() + '\n';
    err.pop_back();
    const std::string out = shell.readAllStandardOutput().toStdString();

    EXPECT_EQ(shell.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(shell.exitCode(), c.ExitCode) << err;
    if (c.ExitCode == 2) {
        EXPECT_EQ(err.substr(0, err.find('\n')), "error: " + c.Error);
        EXPECT_NE(err.find("\n\nUsage: "), std::string::npos) << err;
        EXPECT_EQ(out, "");
    } else {
        EXPECT_EQ(err, c.Error.empty() ? "" : c.Error + "\n");
    }
    if (c.Out != "*") {
        EXPECT_EQ(out, c.Out);
    }
    EXPECT_EQ(Contents(folder.filePath("p.png")), OldPicture);
    EXPECT_EQ(Contents(folder.filePath("m.csv")), OldMesh);
    std::set<std::string> expected = c.Files;
    expected.insert({"p.png", "m.csv"});
    EXPECT_EQ(Listing(QFile::encodeName(folder.path()).toStdString()), expected);
    // Qt cannot remove a name that is not UTF-8; the folder goes by the bytes of its names.
    std::error_code ignored;
    std::filesystem::remove_all(QFile::encodeName(folder.path()).toStdString(), ignored);
}

// Starts a measured run that takes seconds, with its private run-time directory in the
// folder's tmp, waits until the directory is there (at most two seconds) and sends the run
// `signal`. Job control keeps the shell from ignoring SIGINT for a job in the background; the
// shell's own notice of a job that a signal ended is dropped, the program's errors are not.
std::string SignalDuringMeasurement(const std::string& signal)
{
    return "exec 3>&2 2>/dev/null; set -m; mkdir tmp;"
           " env -u XDG_RUNTIME_DIR TMPDIR=$PWD/tmp $V --bench --runs 50 >/dev/null 2>&3 &"
           " for i in $(seq 200); do [ -n \"$(ls tmp)\" ] && break; sleep 0.01; done;"
           " kill -" + signal + " $!; wait $!";
}

// The same against a copy of the program as the other build: the signal ends the run and its
// workers, and leaves neither a worker nor a folder behind.
std::string SignalDuringRunAgainst(const std::string& signal)
{
    return "cp $V other; exec 3>&2 2>/dev/null; set -m; mkdir tmp;"
           " env -u XDG_RUNTIME_DIR TMPDIR=$PWD/tmp $V --bench --runs 50 --against $PWD/other >/dev/null 2>&3 &"
           " for i in $(seq 500); do pgrep -f \"^$PWD/other --worker\" >/dev/null && break; sleep 0.01; done;"
           " sleep 0.5; kill -" + signal + " $!; wait $!; s=$?;"
           " sleep 0.2; pgrep -f -- '--worker' | xargs -r ps -o args= -p | grep -q \"$PWD/\" && echo a worker is left >&3;"
           " exit $s";
}

// A run against a copy of the program, started as nohup starts it (SIGHUP ignored) in a job of
// its own; the shell hangs up on the job's process group while the workers run. The run goes
// on to its end: its workers keep SIGHUP ignored, and they are in groups of their own.
const std::string HangUpOnANohupRunAgainst =
    "cp $V other; exec 3>&2 2>/dev/null; set -m; mkdir tmp;"
    " (trap '' HUP; exec env -u XDG_RUNTIME_DIR TMPDIR=$PWD/tmp $V --bench --runs 6 --ways scan --against $PWD/other"
    " >/dev/null 2>err.txt) &"
    " for i in $(seq 500); do pgrep -f \"^$PWD/other --worker\" >/dev/null && break; sleep 0.01; done;"
    " sleep 0.3; kill -HUP -$!; wait $!; s=$?; grep -v '^warning: ' err.txt >&3; exit $s";

const std::string NoDisplay = "error: no display to show the window on; set DISPLAY, or use --bench for the headless run";

INSTANTIATE_TEST_SUITE_P(Cases, OutputSafety, ::testing::Values(
    // Two outputs that are one file, however the names are written.
    SafetyCase{"one file twice", "$V --bench --png p.png --mesh p.png", 2,
               "--png and --mesh name the same file; each output needs its own.", {}},
    SafetyCase{"one file by two paths", "$V --bench --png ./p.png --mesh p.png", 2,
               "--png and --mesh name the same file; each output needs its own.", {}},
    SafetyCase{"a link to the other", "ln -s p.png link.png && $V --bench --png link.png --mesh p.png", 2,
               "--png and --mesh name the same file; each output needs its own.", {"link.png"}},
    SafetyCase{"a new file by two paths", "mkdir sub && $V --bench --json new.json --chart sub/../new.json", 2,
               "--json and --chart name the same file; each output needs its own.", {"sub"}},
    SafetyCase{"the results' own file", "$V --bench --mesh out.txt >out.txt", 2,
               "--mesh names the file that the results on standard output go to.", {"out.txt"}},
    // Here standard error goes to the file, which is shown afterwards.
    SafetyCase{"the errors' own file",
               "$V --bench --png e.txt --mesh nowhere/m.csv 2>e.txt; s=$?; cat e.txt >&2; exit $s", 2,
               "--png names the file that errors on standard error go to.", {"e.txt"}},
    // A symbolic link to nothing stays a link, and the file it points to is made, as by the
    // shell's ">"; through a chain of links too, each relative to its own folder.
    SafetyCase{"a link to nothing",
               "ln -s nowhere.png dl.png && $V --bench --png dl.png >/dev/null && readlink dl.png && head -c 4 nowhere.png",
               0, "", {"dl.png", "nowhere.png"}, "nowhere.png\n\x89PNG"},
    SafetyCase{"a chain of links to nothing",
               "mkdir sub && ln -s sub/b.csv a.csv && ln -s c.csv sub/b.csv && $V --bench --mesh a.csv >/dev/null &&"
               " readlink a.csv sub/b.csv && head -c 4 sub/c.csv",
               0, "", {"a.csv", "sub", "sub/b.csv", "sub/c.csv"}, "sub/b.csv\nc.csv\ni,j,"},
    SafetyCase{"a loop of links", "ln -s l2 l1 && ln -s l1 l2 && $V --bench --png l1", 1,
               "error: cannot write the picture to l1: Too many levels of symbolic links", {"l1", "l2"}},
    SafetyCase{"a link into no folder", "ln -s nowhere/p.png dl.png && $V --bench --png dl.png", 1,
               "error: cannot write the picture to dl.png: No such file or directory", {"dl.png"}},
    // The pictures' files are outputs too: none may be another output, nor the folder itself,
    // whatever the names look like and whether or not the folder is there yet.
    SafetyCase{"the JSON as a picture", "$V --bench --json d/canvas.png --pictures d", 2,
               "--json and --pictures name the same file (d/canvas.png); each output needs its own.", {}},
    SafetyCase{"the picture as a picture", "$V --bench --png ./d/scan.png --pictures d/", 2,
               "--png and --pictures name the same file (d/scan.png); each output needs its own.", {}},
    SafetyCase{"the chart as a floor's picture", "mkdir d && $V --bench --chart d/raw-floor.png --pictures d", 2,
               "--chart and --pictures name the same file (d/raw-floor.png); each output needs its own.", {"d"}},
    SafetyCase{"a link to a picture",
               "mkdir d && ln -s d/canvas-vs-scan.png c.png && $V --bench --mesh c.png --pictures d", 2,
               "--mesh and --pictures name the same file (d/canvas-vs-scan.png); each output needs its own.",
               {"d", "c.png"}},
    SafetyCase{"the JSON as the pictures' folder", "$V --bench --json d --pictures d", 2,
               "--json names the folder that --pictures writes into; each output needs its own.", {}},
    SafetyCase{"the JSON as a folder that is there", "mkdir d && $V --bench --json d --pictures d", 2,
               "--json names a folder, not a file.", {"d"}},
    // The pictures' folder: a link to nothing says so, a file is no folder, and missing folders
    // above it are made as by mkdir -p.
    SafetyCase{"pictures into a link to nothing", "ln -s nowhere pics && $V --bench --pictures pics", 2,
               "--pictures names a link to a missing folder (nowhere); make the folder, or name another.", {"pics"}},
    SafetyCase{"pictures into a file", "printf x >f && $V --bench --pictures f", 2,
               "--pictures names a file, not a folder.", {"f"}},
    SafetyCase{"pictures into folders that are not there yet", "$V --bench --ways scan --pictures a/b/c >/dev/null", 0,
               "", {"a", "a/b", "a/b/c", "a/b/c/canvas.png", "a/b/c/canvas-vs-scan.png", "a/b/c/canvas-vs-scan-zoom.png",
                   "a/b/c/scan.png"}},
    // The pictures' folder is made before any output is written, so that one may go into it.
    SafetyCase{"the JSON in the pictures' folder that is not there yet",
               "$V --bench --ways scan --json d3/m.json --pictures d3 >/dev/null", 0, "",
               {"d3", "d3/m.json", "d3/canvas.png", "d3/canvas-vs-scan.png", "d3/canvas-vs-scan-zoom.png", "d3/scan.png"}},
    // A line break in a file name cannot split an error's line.
    SafetyCase{"a line break in a name", "$V --bench --mesh \"$(printf 'no\\nwhere')/m.csv\"", 1,
               "error: cannot write the mesh to no\\nwhere/m.csv: No such file or directory", {}},
    // A TMPDIR that names no folder: the run-time folder goes to /tmp, and nothing is made beside
    // the missing folder (at the root of the file system) nor said by Qt of it.
    SafetyCase{"an unusable TMPDIR",
               "before=$(ls -d /runtime-* 2>/dev/null); $AS_USER env -u XDG_RUNTIME_DIR TMPDIR=/nonexistent $VO --bench"
               " >/dev/null; s=$?; [ \"$(ls -d /runtime-* 2>/dev/null)\" = \"$before\" ] || echo made; exit $s",
               0, "", {}, ""},
    SafetyCase{"a link to nothing and what it points to",
               "ln -s nowhere.png dl.png && $V --bench --png dl.png --chart nowhere.png", 2, "--png and --chart name the same file; each output needs its own.", {"dl.png"}},
    // Writes that fail part way leave the earlier files whole, and say so.
    SafetyCase{"file too large", "ulimit -f 8 && $V --bench --png p.png --mesh m.csv", 1,
               "error: cannot write the picture to p.png: File too large\n"
               "error: cannot write the mesh to m.csv: File too large", {}},
    SafetyCase{"the picture alone too large", "ulimit -f 4 && $V --bench --formula 'sin(x)*cos(y)' --png p.png", 1,
               "error: cannot write the picture to p.png: File too large", {}},
    SafetyCase{"a disk that is full", "$V --bench --png /dev/full", 1,
               "error: cannot write the picture to /dev/full: No space left on device", {}},
    // A folder named as a file is refused before anything runs.
    SafetyCase{"a folder for a file", "mkdir sub && $V --bench --png sub", 2, "--png names a folder, not a file.", {"sub"}},
    // An output that cannot be written is found before the run, which then does not start:
    // nothing is printed, and no other output is written.
    SafetyCase{"no such folder", "$V --bench --mesh nowhere/m.csv", 1,
               "error: cannot write the mesh to nowhere/m.csv: No such file or directory", {}, ""},
    SafetyCase{"a picture that cannot be written beside a mesh that can",
               "$V --bench --png nowhere/p.png --mesh new.csv", 1,
               "error: cannot write the picture to nowhere/p.png: No such file or directory", {}, ""},
    SafetyCase{"a measurement of rounds into no folder", "$V --bench --runs 3 --json /nonexistent/j.json --chart new.png",
               1, "error: cannot write the measurement to /nonexistent/j.json: No such file or directory", {}, ""},
    SafetyCase{"a read-only folder",
               "mkdir ro && chmod 555 ro && chmod 777 . && $AS_USER $VO --bench --runs 3 --json ro/j.json --chart ro/c.png"
               " --pictures ro/p",
               1,
               "error: cannot write the pictures to ro/p: Permission denied\n"
               "error: cannot write the measurement to ro/j.json: Permission denied\n"
               "error: cannot write the chart to ro/c.png: Permission denied",
               {"ro"}, ""},
    SafetyCase{"a run against another build into no folder",
               "cp $V other && $V --bench --against $PWD/other --time 5 --json nowhere/j.json --chart nowhere/c.png", 1,
               "error: cannot write the measurement to nowhere/j.json: No such file or directory\n"
               "error: cannot write the chart to nowhere/c.png: No such file or directory",
               {"other"}, ""},
    SafetyCase{"a sweep into no folder", "$V --bench --sweep --runs 2 --json nowhere/s.json", 1,
               "error: cannot write the sweep to nowhere/s.json: No such file or directory", {}, ""},
    // No output may be written over an input of the run: the base it compares with, the other
    // build, or the program itself.
    SafetyCase{"the chart over the base",
               "$V --bench --runs 2 --json b.json >/dev/null && cp b.json b0 && $V --bench --runs 3 --compare b.json"
               " --chart b.json; s=$?; cmp -s b.json b0 || echo the base changed >&2; exit $s",
               2, "--chart names the file that --compare reads; it would be written over.", {"b.json", "b0"}},
    SafetyCase{"the JSON over the other build",
               "cp $V other && ln -s other alias && $V --bench --against ./other --json alias", 2,
               "--json names the program that --against runs; it would be written over.", {"other", "alias"}},
    SafetyCase{"the picture over the program", "$V --bench --png $V", 2,
               "--png names this program's own file; it would be written over.", {}},
    // A new file is readable by whom the umask allows, as one made by the shell; a replaced
    // file keeps its mode.
    SafetyCase{"a new file under umask 022", "umask 022 && $V --bench --png new.png >/dev/null && stat -c %a new.png",
               0, "", {"new.png"}, "644\n"},
    SafetyCase{"a replaced file keeps its mode",
               "printf x >q.csv && chmod 604 q.csv && $V --bench --mesh q.csv >/dev/null && stat -c %a q.csv", 0, "",
               {"q.csv"}, "604\n"},
    // A file that the user may not write is refused, though its folder would allow the
    // rename; one that is replaced keeps its owner, or at least its group.
    SafetyCase{"a read-only file",
               "printf old >r.csv && chmod 444 r.csv && chmod 777 . && $AS_USER $VO --bench --mesh r.csv >/dev/null;"
               " s=$?; head -c 9 r.csv; exit $s",
               1, "error: cannot write the mesh to r.csv: Permission denied", {"r.csv"}, "old"},
    SafetyCase{"another user's files in a folder open to all",
               "chmod 644 p.png m.csv && chmod 777 . && $AS_USER $VO --bench --png p.png --mesh m.csv >/dev/null", 1,
               "error: cannot write the picture to p.png: Permission denied\n"
               "error: cannot write the mesh to m.csv: Permission denied",
               {}, "", true},
    SafetyCase{"root replacing another user's file",
               "printf x >q.csv && chown 65534:65534 q.csv && $V --bench --mesh q.csv >/dev/null && stat -c %u:%g q.csv", 0,
               "", {"q.csv"}, "65534:65534\n", true},
    SafetyCase{"a user replacing another user's file of a shared group",
               "printf x >g.csv && chmod 666 g.csv && chgrp 100 g.csv && chmod 777 . &&"
               " setpriv --reuid=65534 --regid=65534 --groups=100 $VO --bench --mesh g.csv >/dev/null && stat -c %u:%g g.csv",
               0, "", {"g.csv"}, "65534:100\n", true},
    // Special files: written straight into, or refused at once rather than waited on.
    SafetyCase{"a FIFO that nobody reads", "mkfifo f && $V --bench --mesh f", 1,
               "error: cannot write the mesh to f: nothing is reading from it", {"f"}},
    SafetyCase{"a socket that a server listens on",
               "perl -MIO::Socket::UNIX -e 'IO::Socket::UNIX->new(Local => \"s\", Listen => 1) or die; sleep 20' &"
               " for i in $(seq 200); do [ -S s ] && break; sleep 0.01; done;"
               " $V --bench --mesh s; s=$?; kill $!; exit $s",
               1, "error: cannot write the mesh to s: it is a socket, not a file", {"s"}},
    // A reader that goes away makes a failed write like any other, not the end of the run.
    SafetyCase{"a FIFO whose reader quits",
               "mkfifo f; head -c 1 <f >/dev/null & exec 4>f; $V --bench --png new.png --mesh f | sed -n 's/: .*//p';"
               " exit ${PIPESTATUS[0]}",
               1, "error: cannot write the mesh to f: Broken pipe", {"f", "new.png"},
               "Canvas.Lines\nScan Lines\nSpeed Ratio\n"},
    SafetyCase{"the null device", "$V --bench --png /dev/null --mesh /dev/null >/dev/null", 2,
               "--png and --mesh name the same file; each output needs its own.", {}},
    SafetyCase{"the null device once", "$V --bench --png /dev/null", 0, "", {}},
    // Names byte for byte.
    SafetyCase{"a name that is not UTF-8", "$V --bench --png \"$(printf 'pic\\377.png')\"", 0, "", {"pic\xff.png"}},
    SafetyCase{"two names that are not UTF-8", "$V --bench --png \"$(printf '\\377')\" --mesh \"$(printf '\\376')\"", 0, "",
               {"\xff", "\xfe"}},
    // Options without their values, twice, or empty.
    SafetyCase{"an empty picture name", "$V --bench --png ''", 2, "--png needs a file name, not an empty one.", {}},
    SafetyCase{"an empty mesh name", "$V --bench --mesh ''", 2, "--mesh needs a file name, not an empty one.", {}},
    SafetyCase{"an option twice", "$V --bench --png a.png --png b.png", 2, "--png is given more than once.", {}},
    SafetyCase{"a value left out", "$V --bench --png --mesh x.csv", 2, "Missing value after '--png'.", {}},
    // Standard output that cannot take the results; standard input and error closed.
    SafetyCase{"standard output full", "$V --bench >/dev/full", 1,
               "error: cannot write the results: No space left on device", {}},
    SafetyCase{"standard output closed", "$V --bench >&-", 1,
               "error: cannot write the results: standard output is closed", {}},
    // The reader of the pipe opens the FIFO and quits before the program starts, so that it
    // is surely gone when the results come.
    SafetyCase{"standard output a pipe whose reader has gone",
               "mkfifo q; { exec 3<q; } & exec 4>q; wait; mkdir tmp; env -u XDG_RUNTIME_DIR TMPDIR=$PWD/tmp $V --bench >&4",
               1, "error: cannot write the results: Broken pipe", {"q", "tmp"}},
    SafetyCase{"standard input and error closed", "$V --bench <&- 2>&-", 0, "", {}},
    // A way that never ran to its end is not shown as a time.
    SafetyCase{"never measured", "$V --bench --formula '1/(x-x)'", 1,
               "error: Floating point division by zero\nerror: Floating point division by zero", {},
               "Canvas.Lines: not measured\nScan Lines: not measured\n"},
    // A signal during a run ends it as the shell expects, but first removes its private
    // run-time directory.
    SafetyCase{"an interrupt during a measurement", SignalDuringMeasurement("INT"), 130, "", {"tmp"}},
    SafetyCase{"a termination during a measurement", SignalDuringMeasurement("TERM"), 143, "", {"tmp"}},
    SafetyCase{"a hang-up during a measurement", SignalDuringMeasurement("HUP"), 129, "", {"tmp"}},
    SafetyCase{"an interrupt during a run against another build", SignalDuringRunAgainst("INT"), 130, "", {"tmp", "other"}},
    SafetyCase{"a termination during a run against another build", SignalDuringRunAgainst("TERM"), 143, "",
               {"tmp", "other"}},
    SafetyCase{"a hang-up during a run against another build", SignalDuringRunAgainst("HUP"), 129, "", {"tmp", "other"}},
    SafetyCase{"a hang-up on a run against another build under nohup", HangUpOnANohupRunAgainst, 0, "",
               {"tmp", "other", "err.txt"}},

    // Qt that cannot start says why in one line, and leaves nothing behind; the plugins that
    // it names depend on the machine. The program starts with the standard descriptors alone,
    // as from a terminal, not with those that the test runner leaves open.
    SafetyCase{"too few file descriptors for Qt",
               "mkdir tmp; (for fd in $(ls /proc/$BASHPID/fd); do [ $fd -gt 2 ] && eval \"exec $fd>&-\"; done;"
               " ulimit -n 4 && env -u XDG_RUNTIME_DIR TMPDIR=$PWD/tmp $V --bench) 2>err.txt; s=$?;"
               " sed 's/ Available platform plugins are: .*//' err.txt >&2; exit $s",
               1,
               "error: This application failed to start because no Qt platform plugin could be initialized."
               " Reinstalling the application may fix this problem.",
               {"err.txt", "tmp"}},
    // Qt's run-time directory stays out of the user's way.
    SafetyCase{"no run-time directory", "mkdir tmp && env -u XDG_RUNTIME_DIR TMPDIR=$PWD/tmp $V --bench >/dev/null", 0,
               "", {"tmp"}},
    SafetyCase{"a run-time directory open to others", "mkdir -m 755 rt && XDG_RUNTIME_DIR=$PWD/rt $V --bench >/dev/null",
               0, "", {"rt"}},
    // The window, started on a display of its own and ended by its Exit, leaves no run-time
    // folder behind either. Exit ends the program at once, as the window's own Exit must, with
    // Qt's fonts still held: under the sanitizers that is no leak to report.
    SafetyCase{"the window ended by its Exit",
               "mkdir tmp && xvfb-run -a sh -c 'env -u XDG_RUNTIME_DIR -u QT_QPA_PLATFORM TMPDIR=$PWD/tmp"
               " ASAN_OPTIONS=detect_leaks=0 $V & p=$!;"
               " for i in $(seq 300); do w=$(xdotool search --name \"Varnel - Control Panel\" 2>/dev/null | head -n 1);"
               " [ -n \"$w\" ] && break; sleep 0.05; done;"
               " [ -n \"$w\" ] || { kill $p; echo the window did not show >&2; exit 1; }; sleep 0.3;"
               " xdotool mousemove --window \"$w\" 88 285 click 1; wait $p'",
               0, "", {"tmp"}},
    // The window without a display says what to do.
    SafetyCase{"no display", "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM $V", 1, NoDisplay, {}},
    SafetyCase{"a display that is not there", "env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:97 $V", 1, NoDisplay,
               {}}));

} // namespace
} // namespace varnel
