#pragma once

// The files that a headless run writes, each whole or not at all: the picture and the mesh of
// the clicks, the measurement's JSON and chart, and the pictures of one pass of each way.

#include "findings/Ways.h"
#include "measure/PairedRun.h"
#include "scene/Pixels.h"
#include "scene/SceneState.h"

#include <QImage>

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace varnel {

// The mesh as CSV, and a picture as PNG, as the output files hold them.
std::string MeshBytes(const TSceneState& scene);
std::string PngBytes(const QImage& image);

// Writes one output file; a failure is reported on `err` as "error: cannot write the WHAT to
// FILE: REASON". Returns whether it was written.
bool WriteOutput(const std::string& fileName, std::string_view what, std::string_view bytes, std::ostream& err);

// Whether WriteOutput could write the file now; where it could not, says so as WriteOutput
// would and returns false. `outputsFolder` is a folder that will have been made by the time
// the file is written (the pictures'), in which it may lie though that is not there yet.
bool CanWriteOutput(const std::string& fileName, std::string_view what, const std::string& outputsFolder,
                    std::ostream& err);

// Whether MakePicturesFolder could make the folder, or write into it where it is there; where
// not, says so as MakePicturesFolder would and returns false.
bool CanMakePicturesFolder(const std::string& folder, std::ostream& err);

// A file that --pictures writes: a way's picture of one pass, how it differs from Scan Lines',
// or, in a run against another build, how the other build's differs from this build's; each
// difference 1:1 and zoomed (the differences marked, a legend and an enlarged region).
struct TPictureFile {
    enum class TKind { Picture, VsScanLines, VsScanLinesZoom, ThisVsOther, ThisVsOtherZoom };
    std::string Name;
    TMeasuredWay Way;
    TKind Kind = TKind::Picture;
};

// The files in `folder`: KEY.png for each way, and KEY-vs-scan.png and KEY-vs-scan-zoom.png for
// each but Scan Lines; in a run against another build (`paired`), KEY-this-vs-other.png and
// KEY-this-vs-other-zoom.png for each way instead.
std::vector<TPictureFile> PictureFiles(const std::string& folder, const std::vector<TMeasuredWay>& ways, bool paired);

// Makes the folder of the pictures where it is missing, with the folders above it, as mkdir -p
// does; before any output is written, since another output may go into it. A failure is
// reported as WriteOutput reports one. Returns whether the folder is there.
bool MakePicturesFolder(const std::string& folder, std::ostream& err);

// Each of PictureFiles into `folder`, which MakePicturesFolder has made; a way whose library
// chose what to draw with (Fast Lines' lanes) is named with its choice in the legend, and each
// zoomed picture counts its pixels as `pixels` does, which holds how each of `ways` but Scan
// Lines agrees with Scan Lines' (the measured run's). Returns whether all were written.
bool WritePictures(const std::string& folder, const std::vector<TMeasuredWay>& ways,
                   const std::array<TPixelMask, WayCount>& pictures,
                   const std::array<std::optional<TPixelAgreement>, WayCount>& pixels,
                   const std::array<TLibrary, WayCount>& libraries, std::ostream& err);

// Each way's pictures of one pass in both builds of a run against another, as
// KEY-this-vs-other.png: the pixels both draw grey, those only this build draws green, those
// only the other build (the base) draws magenta; and KEY-this-vs-other-zoom.png, into `folder`, which
// MakePicturesFolder has made. Returns whether all were written.
bool WritePairedPictures(const std::string& folder, const TPairedRun& run, std::ostream& err);

} // namespace varnel
