#include "app/Outputs.h"

#include "platform/OutputFile.h"
#include "report/PixelPictures.h"
#include "scene/MeshCsv.h"

#include <QBuffer>
#include <QByteArray>

#include <sstream>

namespace varnel {

std::string MeshBytes(const TSceneState& scene)
{
    std::ostringstream csv;
    WriteMeshCsv(csv, scene);
    return csv.str();
}

std::string PngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

bool WriteOutput(const std::string& fileName, std::string_view what, std::string_view bytes, std::ostream& err)
{
    if (const std::optional<std::string> failure = WriteWholeFile(fileName, bytes)) {
        err << "error: cannot write the " << what << " to " << fileName << ": " << *failure << '\n';
        return false;
    }
    return true;
}

bool WritePictures(const std::string& folder, const std::vector<TMeasuredWay>& ways,
                   const std::array<TPixelMask, WayCount>& pictures, std::ostream& err)
{
    if (const std::optional<std::string> failure = MakeFolder(folder)) {
        err << "error: cannot write the pictures to " << folder << ": " << *failure << '\n';
        return false;
    }
    const TPixelMask& scanLines = pictures[IndexOf(TMeasuredWay::ScanLines)];
    bool written = true;
    for (TMeasuredWay way : ways) {
        const std::string name = folder + "/" + std::string(WayKey(way));
        written &= WriteOutput(name + ".png", "picture", PngBytes(MaskPicture(pictures[IndexOf(way)])), err);
        if (way != TMeasuredWay::ScanLines)
            written &= WriteOutput(name + "-vs-scan.png", "picture",
                                   PngBytes(DifferencePicture(pictures[IndexOf(way)], scanLines)), err);
    }
    return written;
}

} // namespace varnel
