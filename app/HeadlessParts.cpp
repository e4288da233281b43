/*
 * Turns results into bytes and text for a run without a window, and builds the drawers such a run
 * measures. Mesh and picture are put together whole in memory, so WriteOutput can pass finished
 * bytes on in one call. File problems are told on the stream passed in and come back as false or
 * nothing, while a drawer that cannot be made throws out of the constructor of Drawers.
 */
#include "app/HeadlessParts.h"

#include "peers/AggPeer.h"
#include "peers/CairoPeer.h"
#include "peers/GdPeer.h"
#include "peers/SdlPeer.h"
#include "platform/OutputFile.h"
#include "scene/MeshCsv.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <cctype>
#include <sstream>
#include <stdexcept>

namespace varnel {

std::string MeshBytes(const TSceneState& scene)
{
    std::ostringstream csv;
    WriteMeshCsv(csv, scene);
    return csv.str();
}

// The buffer writes into `bytes`, which is declared first and so outlives it. The copy returned
// keeps zero bytes, as PNG data needs.
std::string PngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

bool WriteOutput(const std::string& fileName, const char* what, std::string_view bytes, std::ostream& err)
{
    // A value here is the reason for the failure; an empty optional means the file was written.
    if (const std::optional<std::string> failure = WriteWholeFile(fileName, bytes)) {
        err << "error: cannot write the " << what << " to " << fileName << ": " << *failure << '\n';
        return false;
    }
    return true;
}

std::string ShellWords(const std::vector<std::string>& arguments)
{
    std::string line;
    for (const std::string& argument : arguments) {
        // all_of is true for an empty range, so the empty argument is ruled out first and becomes
        // '' rather than vanishing from the line. The cast keeps isalnum defined for bytes above
        // 127.
        const bool plain = !argument.empty() && std::all_of(argument.begin(), argument.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) != 0 || std::string_view("_./=:,+-@%").find(c) != std::string_view::npos;
        });
        std::string word = plain ? argument : "'";
        if (!plain) {
            // A single quote cannot stand inside single quotes, so each one closes the quoting,
            // adds an escaped quote and opens it again: it's becomes 'it'\''s'.
            for (char c : argument)
                word += c == '\'' ? std::string("'\\''") : std::string(1, c);
            word += '\'';
        }
        // No word is ever empty, so the line is empty only before the first word, which gets no
        // space.
        line += (line.empty() ? "" : " ") + word;
    }
    return line;
}

std::optional<QJsonObject> ComparisonBase(const std::string& file, bool sweep, const std::string& formula,
                                          const std::vector<int>& lengths, std::ostream& err)
{
    QFile base(QFile::decodeName(QByteArray(file.data(), static_cast<qsizetype>(file.size()))));
    // The checks run from folder to open to parse to refusal, and the first that fails gives the
    // reason.
    if (QFileInfo(base).isDir()) {
        err << "error: cannot compare with " << file << ": it is a folder, not a file\n";
        return std::nullopt;
    }
    if (!base.open(QIODevice::ReadOnly)) {
        err << "error: cannot compare with " << file << ": " << base.errorString().toStdString() << '\n';
        return std::nullopt;
    }
    const QByteArray bytes = base.readAll();
    const std::optional<QJsonObject> object = ReadBase(bytes.toStdString());
    if (!object) {
        err << "error: cannot compare with " << file << ": it is no JSON object\n";
        return std::nullopt;
    }
    if (const std::optional<std::string> refusal = BaseRefusal(*object, sweep, formula, lengths)) {
        err << "error: cannot compare with " << file << ": " << *refusal << '\n';
        return std::nullopt;
    }
    return object;
}

void PrintComparison(const TComparison& comparison, std::ostream& out, std::ostream& err)
{
    out << FormatComparison(comparison);
    if (comparison.OtherMachine)
        err << "warning: " << comparison.BaseFile
            << " was measured on another machine (processor, system, Qt or compiler): its times compare with "
               "these even less than two runs on one machine do\n";
}

// Slots of buttons and of ways not listed stay null, which is how Of tells callers that there is
// no drawer.
Drawers::Drawers(const std::vector<TMeasuredWay>& ways)
{
    for (TMeasuredWay way : ways)
        if (!IsButton(way))
            drawers_[IndexOf(way)] = Make(way);
}

// A way other than the two buttons must have been given to the constructor, since its drawer is
// used without a null check.
TLibrary Drawers::LibraryOf(TMeasuredWay way) const
{
    switch (way) {
    case TMeasuredWay::ScanLines: return ScanLinesLibrary();
    case TMeasuredWay::CanvasLines: return CanvasLinesLibrary();
    default: return Of(way)->Library();
    }
}

std::unique_ptr<TWireframeDrawer> Drawers::Make(TMeasuredWay way)
{
    switch (way) {
    // Both floors are handed the same scratch_, which is declared before drawers_ and therefore
    // destroyed after them.
    case TMeasuredWay::RawFloor: return std::make_unique<TRawFloor>(scratch_);
    case TMeasuredWay::PainterFloor: return std::make_unique<TPainterFloor>(scratch_);
    case TMeasuredWay::Gd: return std::make_unique<TGdPeer>();
    case TMeasuredWay::Cairo: return std::make_unique<TCairoPeer>();
    case TMeasuredWay::Sdl: return std::make_unique<TSdlPeer>();
    case TMeasuredWay::Agg: return std::make_unique<TAggPeer>();
    case TMeasuredWay::CanvasLines:
    case TMeasuredWay::ScanLines: break;
    }
    throw std::logic_error("a button has no drawer");
}

} // namespace varnel
