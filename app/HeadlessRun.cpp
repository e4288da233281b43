#include "app/HeadlessRun.h"

#include "app/ControlPanel.h"
#include "scene/MeshCsv.h"

#include <QFile>
#include <QImage>

#include <fstream>

namespace varnel {

namespace {

// Prints both kinds of error instead of showing a box, and remembers a run-time error.
class PrintedErrors : public TErrorSink {
public:
    explicit PrintedErrors(std::ostream& err) : err_(err) {}

    void ShowError(std::string_view message) override { err_ << "error: " << message << '\n'; }

    void ShowRunTimeError(std::string_view text) override
    {
        err_ << "error: " << text << '\n';
        failed_ = true;
    }

    bool Failed() const { return failed_; }

private:
    std::ostream& err_;
    bool failed_ = false;
};

bool WriteMesh(const QString& fileName, const TSceneState& scene)
{
    std::ofstream file(QFile::encodeName(fileName).toStdString(), std::ios::binary);
    WriteMeshCsv(file, scene);
    file.close();
    return static_cast<bool>(file);
}

} // namespace

int RunHeadless(const TCommandLine& command, std::ostream& out, std::ostream& err)
{
    PrintedErrors errors(err);
    using TWay = TControl_Panel::TWay;
    TControl_Panel panel(&errors);
    panel.SetFormulaText(command.Formula);
    panel.Click(TWay::CanvasLines);
    panel.Click(TWay::ScanLines);

    out << "Canvas.Lines: " << panel.TimeBoxText(TWay::CanvasLines).toStdString() << " ms\n";
    out << "Scan Lines: " << panel.TimeBoxText(TWay::ScanLines).toStdString() << " ms\n";
    if (BothMeasured(panel.PassTimes()))
        out << "Speed Ratio: " << panel.RatioBoxText().toStdString() << '\n';

    bool failed = errors.Failed();
    if (!command.PngFile.isEmpty() && !panel.Picture().save(command.PngFile, "PNG")) {
        err << "error: cannot write the picture to " << command.PngFile.toStdString() << '\n';
        failed = true;
    }
    if (!command.MeshFile.isEmpty() && !WriteMesh(command.MeshFile, panel.Scene())) {
        err << "error: cannot write the mesh to " << command.MeshFile.toStdString() << '\n';
        failed = true;
    }
    return failed ? 1 : 0;
}

} // namespace varnel
