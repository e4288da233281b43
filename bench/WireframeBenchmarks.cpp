// The benchmark suite: one iteration is the 101 passes of one click over the default
// scene's 7320 edges, the drawing only (no scene pipeline, no repaint), all on one image.
//
//   BM_ScanLinesPass     the drawing of "Scan Lines": RasterLine through the image's accessors
//   BM_CanvasLinesPass   the drawing of "Canvas.Lines": the canvas lookups, MoveTo and LineTo
//   BM_RawLinesBaseline  the same lines by the same stepping through a raw pointer: the floor
//                        for the scan-line way
//   BM_PainterBaseline   the same lines by a bare QPainter::drawLine: the floor for the canvas

#include "render/Floors.h"
#include "render/RasterLine.h"
#include "render/WireframePasses.h"
#include "scene/ScenePipeline.h"
#include "toolkit/Canvas.h"
#include "toolkit/Image.h"
#include "toolkit/PictureFormat.h"

#include <QApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <numeric>

namespace varnel {
namespace {

class IgnoreMessages : public TMessageSink {
public:
    void ShowError(std::string_view) override {}
};

constexpr std::size_t PixelCount = std::size_t{ImageWidth} * ImageHeight;

// The image and the projected default scene that every benchmark draws.
struct Workbench {
    Workbench()
    {
        TBitmap& bitmap = image.Picture().Bitmap();
        bitmap.SetSize(ImageWidth, ImageHeight);
        constexpr auto Colors = ColorTable();
        bitmap.SetColorTable(0, 256, Colors.data());
        IgnoreMessages messages;
        RunScenePipeline(*scene, DefaultFormula, TImageSize{ImageWidth, ImageHeight}, messages);
    }

    std::uint8_t* Pixels() { return image.Picture().Bitmap().ScanLine(0); }

    // Keeps the compiler from discarding the drawing.
    std::uint64_t Checksum()
    {
        const std::uint8_t* pixels = Pixels();
        return std::accumulate(pixels, pixels + PixelCount, std::uint64_t{0});
    }

    void Clear() { std::memset(Pixels(), WhiteIndex, PixelCount); }

    TImage image;
    std::unique_ptr<TSceneState> scene = std::make_unique<TSceneState>();
};

Workbench* shared = nullptr;

constexpr std::int64_t EdgesPerPass = 7320;

void Finish(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * EdgesPerPass * WireframePassCount);
    benchmark::DoNotOptimize(shared->Checksum());
}

void DrawRawPasses(std::uint8_t* pixels)
{
    DrawRawFloorPasses(pixels, ImageWidth, *shared->scene);
}

void BM_ScanLinesPass(benchmark::State& state)
{
    for (auto _ : state) {
        DrawScanLinePasses(shared->image, *shared->scene);
        benchmark::ClobberMemory();
    }
    Finish(state);
}

void BM_CanvasLinesPass(benchmark::State& state)
{
    for (auto _ : state) {
        DrawCanvasPasses(shared->image, *shared->scene);
        benchmark::ClobberMemory();
    }
    Finish(state);
}

void BM_RawLinesBaseline(benchmark::State& state)
{
    std::uint8_t* pixels = shared->Pixels();
    for (auto _ : state) {
        DrawRawPasses(pixels);
        benchmark::ClobberMemory();
    }
    Finish(state);
}

void BM_PainterBaseline(benchmark::State& state)
{
    QImage view(shared->Pixels(), ImageWidth, ImageHeight, ImageWidth, QImage::Format_Grayscale8);
    QPainter painter(&view);
    painter.setPen(QPen(QColor(BlackIndex, BlackIndex, BlackIndex), 1));
    for (auto _ : state) {
        DrawPainterFloorPasses(painter, *shared->scene);
        benchmark::ClobberMemory();
    }
    Finish(state);
}

BENCHMARK(BM_ScanLinesPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasLinesPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawLinesBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PainterBaseline)->Unit(benchmark::kMillisecond);

// The floor must draw exactly the lines that it stands for.
bool RawLinesMatchRasterLine()
{
    shared->Clear();
    DrawRawPasses(shared->Pixels());
    const std::vector<std::uint8_t> rawPixels(shared->Pixels(), shared->Pixels() + PixelCount);
    shared->Clear();
    DrawScanLinePasses(shared->image, *shared->scene);
    const bool same = std::equal(rawPixels.begin(), rawPixels.end(), shared->Pixels());
    shared->Clear();
    return same;
}

} // namespace
} // namespace varnel

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    varnel::Workbench workbench;
    varnel::shared = &workbench;
    if (!varnel::EdgesInside(*workbench.scene, varnel::ImageWidth, varnel::ImageHeight)) {
        std::fprintf(stderr, "error: the scene does not lie inside the picture; the raw floor cannot draw it\n");
        return 1;
    }
    if (!varnel::RawLinesMatchRasterLine()) {
        std::fprintf(stderr, "error: the raw baseline does not draw the lines of RasterLine\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
