#pragma once

// The meshes of the scene corpus, for the tests of drawers that have no checks and so may be
// given only meshes that lie inside the bitmap, and the picture that such a drawer must match.

#include "render/Floors.h"
#include "render/WireframePasses.h"
#include "scene/ScenePipeline.h"
#include "toolkit/Image.h"
#include "toolkit/PictureFormat.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace varnel::corpusmeshes {

class IgnoreMessages : public TMessageSink {
public:
    void ShowError(std::string_view) override {}
};

// The bytes of the scan-line passes over the scene, on a white bitmap of the picture's size, rows
// top to bottom: what a drawer of Scan Lines' pixels must store.
inline std::vector<std::uint8_t> ScanLinePassesOf(const TSceneState& scene)
{
    TImage image;
    image.Picture().Bitmap().SetSize(ImageWidth, ImageHeight);
    for (std::int32_t y = 0; y < ImageHeight; ++y)
        std::fill_n(image.Picture().Bitmap().ScanLine(y), ImageWidth, WhiteIndex);
    DrawScanLinePasses(image, scene);
    const std::uint8_t* const first = image.Picture().Bitmap().ScanLine(0);
    return {first, first + std::size_t{ImageWidth} * ImageHeight};
}

inline std::string FormulaOf(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Hands `drawAlike` the scene of every formula of the corpus whose mesh lies inside the bitmap;
// it compares the drawer with the rasteriser on it and returns the pixels drawn. Returns how
// many meshes drew more than 1,000 pixels: whole wireframes, not the single point that a
// formula failing early leaves.
template <typename TDrawAlike>
int WholeMeshesDrawn(TDrawAlike&& drawAlike)
{
    int drawn = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VARNEL_CORPUS) + "/scene")) {
        SCOPED_TRACE(entry.path().filename().string());
        auto scene = std::make_unique<TSceneState>();
        IgnoreMessages messages;
        // Some formulas of the corpus end in a run-time error; whatever mesh they leave is drawn too.
        try {
            RunScenePipeline(*scene, FormulaOf(entry.path()), TImageSize{ImageWidth, ImageHeight}, messages);
        } catch (const std::exception&) {
        }
        if (!EdgesInside(*scene, ImageWidth, ImageHeight))
            continue;
        if (drawAlike(*scene) > 1000)
            ++drawn;
    }
    return drawn;
}

} // namespace varnel::corpusmeshes
