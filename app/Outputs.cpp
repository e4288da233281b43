/*
 * Turns a scene or an image into bytes and writes them to named files, with each failure put on
 * the error stream as one line. The two checks can be made before anything is written; the
 * pictures' folder has to be made before the picture writers run. Both picture writers take their
 * names and kinds from one list of files, draw each image from pixel masks, encode it as PNG and
 * hand it to the same writing function. No state is kept between calls.
 */
#include "app/Outputs.h"

#include "platform/OutputFile.h"
#include "report/ChartKit.h"
#include "report/PixelPictures.h"
#include "runtime/VisibleText.h"
#include "scene/MeshCsv.h"

#include <QBuffer>
#include <QByteArray>

#include <sstream>

namespace varnel {

namespace {

// The parent folder of a file's name, as the system reads it.
std::string FolderOf(const std::string& fileName)
{
    const std::string::size_type slash = fileName.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    // A slash at position 0 would leave an empty name, so "/a.png" gives "/", while "out/a.png"
    // gives "out".
    return slash == 0 ? "/" : fileName.substr(0, slash);
}

// Takes the reason of a failure, empty on success, and returns true when there is none, so that
// callers can return its result as their own.
bool SayUnwritable(const std::string& name, std::string_view what, const std::optional<std::string>& failure,
                   std::ostream& err)
{
    if (failure)
        err << "error: cannot write the " << what << " to " << VisibleText(name) << ": " << *failure << '\n';
    return !failure;
}

} // namespace

std::string MeshBytes(const TSceneState& scene)
{
    std::ostringstream csv;
    WriteMeshCsv(csv, scene);
    return csv.str();
}

std::string PngBytes(const QImage& image)
{
    // The buffer writes into this array through a pointer, so the array is declared first and
    // outlives it.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

bool WriteOutput(const std::string& fileName, std::string_view what, std::string_view bytes, std::ostream& err)
{
    return SayUnwritable(fileName, what, WriteWholeFile(fileName, bytes), err);
}

bool CanWriteOutput(const std::string& fileName, std::string_view what, const std::string& outputsFolder,
                    std::ostream& err)
{
    // A check of the file would fail while its folder is still missing, so a file directly in the
    // folder to be made passes unchecked: "pics/mesh.csv" with "pics" not there yet. Once that
    // folder exists, or where none is named, the check of the file itself decides.
    if (!outputsFolder.empty() && !IsFolder(outputsFolder) && SameFile(FolderOf(fileName), outputsFolder))
        return true;
    return SayUnwritable(fileName, what, CheckWritable(fileName), err);
}

bool CanMakePicturesFolder(const std::string& folder, std::ostream& err)
{
    return SayUnwritable(folder, "pictures", CheckFoldersCanBeMade(folder), err);
}

std::vector<TPictureFile> PictureFiles(const std::string& folder, const std::vector<TMeasuredWay>& ways, bool paired)
{
    using TKind = TPictureFile::TKind;
    // "pics" and "pics/" both give the prefix "pics/".
    const std::string prefix = folder.ends_with('/') ? folder : folder + "/";
    std::vector<TPictureFile> files;
    for (TMeasuredWay way : ways) {
        const std::string name = prefix + std::string(WayKey(way));
        if (paired) {
            files.push_back({name + "-this-vs-other.png", way, TKind::ThisVsOther});
            files.push_back({name + "-this-vs-other-zoom.png", way, TKind::ThisVsOtherZoom});
            continue;
        }
        files.push_back({name + ".png", way, TKind::Picture});
        // Scan Lines is what the others are compared with, so it gets one file and every other way
        // three: Scan Lines and one more way make four files.
        if (way != TMeasuredWay::ScanLines) {
            files.push_back({name + "-vs-scan.png", way, TKind::VsScanLines});
            files.push_back({name + "-vs-scan-zoom.png", way, TKind::VsScanLinesZoom});
        }
    }
    return files;
}

bool MakePicturesFolder(const std::string& folder, std::ostream& err)
{
    return SayUnwritable(folder, "pictures", MakeFolders(folder), err);
}

bool WritePictures(const std::string& folder, const std::vector<TMeasuredWay>& ways,
                   const std::array<TPixelMask, WayCount>& pictures,
                   const std::array<std::optional<TPixelAgreement>, WayCount>& pixels,
                   const std::array<TLibrary, WayCount>& libraries, std::ostream& err)
{
    // The legend's name of a way: its plain text, or the text with the library's variant in
    // brackets where one is set.
    const auto named = [&libraries](TMeasuredWay way) {
        const std::string& variant = libraries[IndexOf(way)].Variant;
        return variant.empty() ? WayText(way)
                               : WayText(way) + QStringLiteral(" (%1)").arg(QString::fromStdString(VisibleText(variant)));
    };
    // Read whether or not `ways` names Scan Lines, so its mask must be filled in whenever another
    // way is to be drawn.
    const TPixelMask& scanLines = pictures[IndexOf(TMeasuredWay::ScanLines)];
    bool written = true;
    for (const TPictureFile& file : PictureFiles(folder, ways, false)) {
        const TPixelMask& mask = pictures[IndexOf(file.Way)];
        const QImage picture = [&] {
            switch (file.Kind) {
            case TPictureFile::TKind::VsScanLines:
                return DifferencePicture(mask, scanLines);
            case TPictureFile::TKind::VsScanLinesZoom:
                // value() throws where no agreement is held, so `pixels` needs an entry for each
                // way but Scan Lines.
                return DifferenceZoomPicture(mask, scanLines, pixels[IndexOf(file.Way)].value(),
                                             {named(file.Way), named(TMeasuredWay::ScanLines)});
            // Only the plain picture comes here, since the list was asked for unpaired and holds
            // no kinds of a paired run.
            default:
                return MaskPicture(mask);
            }
        }();
        // A failed file doesn't stop the loop: the rest are still written, and one failure makes
        // the result false.
        written &= WriteOutput(file.Name, "picture", PngBytes(picture), err);
    }
    return written;
}

bool WritePairedPictures(const std::string& folder, const TPairedRun& run, std::ostream& err)
{
    bool written = true;
    // A way for which the run holds no pictures is passed over without a message and doesn't count
    // as a failure.
    for (const TPictureFile& file : PictureFiles(folder, run.Plan.Ways, true))
        if (const auto& pictures = run.Pictures[IndexOf(file.Way)]) {
            const auto& [ours, theirs] = *pictures;
            const QString way = WayText(file.Way);
            // The run holds the agreement of the pictures that differ; those of the same
            // pictures, taken because all were asked for, agree in every pixel either draws.
            const std::optional<TPixelAgreement>& held = run.Pixels[IndexOf(file.Way)];
            // Only the zoomed picture needs the counts, so an agreement that isn't held is worked
            // out for that kind alone.
            const QImage picture =
                file.Kind == TPictureFile::TKind::ThisVsOtherZoom
                    ? DifferenceZoomPicture(ours, theirs, held ? *held : Agreement(ours, theirs),
                                            {way + QStringLiteral(" of this build"), way + QStringLiteral(" of the other build")})
                    : DifferencePicture(ours, theirs);
            written &= WriteOutput(file.Name, "picture", PngBytes(picture), err);
        }
    return written;
}

} // namespace varnel
