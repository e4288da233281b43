#pragma once

#include "render/RenderingBenchmark.h"
#include "window/ErrorSink.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class QImage;
class QLabel;
class QLineEdit;
class QPushButton;

namespace varnel {

class TImage;

// The control panel: the formula box, the three buttons, the result boxes with their
// labels, and the image that both drawing ways draw into. Its handlers read the controls,
// hand the work to the rendering benchmark that it holds, and show what that measured.
//
// Users and tests reach the controls by their object names (findChild); the program itself
// drives the window only through the few operations below, as a user at the window would.
class TControl_Panel : public QWidget {
    Q_OBJECT

public:
    // The two drawing ways, each with its button and its time box.
    using TWay = TDrawingWay;

    // `errors` receives the formula messages and run-time errors (the modal boxes when
    // null); `endProgram` ends the program with an exit code (std::exit when empty).
    explicit TControl_Panel(TErrorSink* errors = nullptr, std::function<void(int)> endProgram = {});
    ~TControl_Panel() override;

    // Types `text` into the formula box.
    void SetFormulaText(const QString& text);
    // The formula box's text as the formula engine reads it: its Windows-1250 bytes.
    std::string FormulaBytes() const;
    // Clicks the way's button; returns once the click has run to its end.
    void Click(TWay way);

    // The picture with its colour table, as the window shows it.
    const QImage& Picture() const;

    // What the clicks measured: the scene and the time of each way.
    const TRenderingBenchmark& Benchmark() const { return *benchmark_; }

private slots:
    // "Exit": ends the program at once with exit code 0; nothing is asked or saved.
    void Exit();
    // Runs once while the window is created: the 600 x 550 8-bit bitmap with its colour
    // table, the window shown, both pass times marked as not measured.
    void SetDraw3D();
    // "Scan Lines" and "Canvas.Lines": rebuild the scene from the formula, draw the
    // wireframe 101 times in their own way, and show the time and, once both ways have
    // been measured, the ratio. Only the passes (and, for the scan lines, the one repaint
    // that shows them) are timed.
    void Scan_Lines();
    void Canvas_Lines();
    // Rebuilds the scene and enables "Canvas.Lines". No control is bound to it; it is kept
    // as an operation of the window, reachable through Qt's meta-object system.
    void FuncCalcul();

private:
    void CreateControls();
    QPushButton* ButtonOf(TWay way) const;
    QLineEdit* TimeBoxOf(TWay way) const;
    // The work of both drawing buttons: one click of the way under the wait cursor, then its
    // time and, once both ways have one, the ratio.
    void ClickWay(TWay way);
    // Runs one handler's work; a run-time error ends only that work and is reported.
    template <typename Work>
    void AtHandlerBoundary(Work&& work);

    // The controls, in the order in which the window declares them.
    QPushButton* Canvas_Button = nullptr; // draws through the canvas, timed
    QPushButton* Exit_Button = nullptr;   // ends the program
    QLineEdit* EditRov = nullptr;         // the formula: the one input
    QLabel* StaticText4 = nullptr;        // "f(x,y)=", the formula's label
    TImage* Image1 = nullptr;             // the picture that both ways draw into
    QPushButton* Scan_Button = nullptr;   // draws through the program's rasteriser, timed
    QLabel* StaticText1 = nullptr;        // "time" beside the canvas time
    QLineEdit* EditCanvasMs = nullptr;    // the canvas time in ms
    QLabel* StaticText2 = nullptr;        // "time" beside the scan-line time
    QLineEdit* EditMatrixMS = nullptr;    // the scan-line time in ms
    QLabel* StaticText5 = nullptr;        // "ms" after the scan-line time
    QLabel* StaticText3 = nullptr;        // "ms" after the canvas time
    QLineEdit* EditRatio = nullptr;       // the scan-line time over the canvas time
    QLabel* StaticText7 = nullptr;        // "Speed Ratio", the ratio's label
    QLabel* StaticText25 = nullptr;       // the notice's first part
    QLabel* StaticText26 = nullptr;       // the notice's second part

    std::unique_ptr<TRenderingBenchmark> benchmark_;
    std::unique_ptr<TErrorBoxes> errorBoxes_;
    TErrorSink* errors_;
    std::function<void(int)> endProgram_;
};

} // namespace varnel
