#pragma once

#include "app/ErrorSink.h"
#include "render/PassTimes.h"
#include "scene/SceneState.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace varnel {

class TImage;

// The control panel: the formula box, the three buttons, the result boxes with their
// labels, and the image that both drawing ways draw into. It holds the scene and the pass
// times, reads its controls, calls the layers below and writes its controls.
class TControl_Panel : public QWidget {
    Q_OBJECT

public:
    // `errors` receives the formula messages and run-time errors (the modal boxes when
    // null); `endProgram` ends the program with an exit code (std::exit when empty).
    explicit TControl_Panel(TErrorSink* errors = nullptr, std::function<void(int)> endProgram = {});
    ~TControl_Panel() override;

    // The controls, in the order in which the window declares them.
    QPushButton* Canvas_Button = nullptr;
    QPushButton* Exit_Button = nullptr;
    QLineEdit* EditRov = nullptr;
    QLabel* StaticText4 = nullptr;
    TImage* Image1 = nullptr;
    QPushButton* Scan_Button = nullptr;
    QLabel* StaticText1 = nullptr;
    QLineEdit* EditCanvasMs = nullptr;
    QLabel* StaticText2 = nullptr;
    QLineEdit* EditMatrixMS = nullptr;
    QLabel* StaticText5 = nullptr;
    QLabel* StaticText3 = nullptr;
    QLineEdit* EditRatio = nullptr;
    QLabel* StaticText7 = nullptr;
    QLabel* StaticText25 = nullptr;
    QLabel* StaticText26 = nullptr;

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
    // Rebuilds the scene and enables "Canvas.Lines". No control calls it.
    void FuncCalcul();

    TSceneState& Scene() { return *scene_; }
    const TPassTimes& PassTimes() const { return passTimes_; }

private:
    void CreateControls();
    void RunScenePipeline();
    void ShowRatio();
    // The steps of both drawing buttons: the scene, then the timed passes, then the time
    // in `timeBox` and the ratio.
    template <typename DrawPasses>
    void TimedClick(DrawPasses&& drawPasses, std::int32_t& passMs, QLineEdit* timeBox);
    // Runs one handler's work; a run-time error ends only that work and is reported.
    template <typename Work>
    void AtHandlerBoundary(Work&& work);

    std::unique_ptr<TSceneState> scene_;
    TPassTimes passTimes_;
    std::unique_ptr<TErrorBoxes> errorBoxes_;
    TErrorSink* errors_;
    std::function<void(int)> endProgram_;
};

} // namespace varnel
