#include "app/HeadlessRun.h"

#include "app/ControlPanel.h"
#include "scene/MeshCsv.h"
#include "toolkit/Image.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>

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
    TControl_Panel panel(&errors);
    panel.EditRov->setText(command.Formula);
    panel.Canvas_Button->click();
    panel.Scan_Button->click();
    const bool ratioWritten = panel.PassTimes().ScanLinesMs >= 0 && panel.PassTimes().CanvasLinesMs >= 0;

    out << "Canvas.Lines: " << panel.EditCanvasMs->text().toStdString() << " ms\n";
    out << "Scan Lines: " << panel.EditMatrixMS->text().toStdString() << " ms\n";
    if (ratioWritten)
        out << "Speed Ratio: " << panel.EditRatio->text().toStdString() << '\n';

    bool failed = errors.Failed();
    if (!command.PngFile.isEmpty() &&
        !panel.Image1->Picture().Bitmap().IndexedView().save(command.PngFile, "PNG")) {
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
