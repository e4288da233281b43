#pragma once

#include "scene/SceneState.h"

#include <QString>
#include <QStringList>

namespace varnel {

// What the command line asks for.
struct TCommandLine {
    enum class TAction { Window, Headless, Help, UsageError };

    TAction Action = TAction::Window;
    // For the headless run: the formula (as typed into the formula box), and where to
    // write the picture and the mesh (empty: not written).
    QString Formula = QString::fromUtf8(DefaultFormula.data(), DefaultFormula.size());
    QString PngFile;
    QString MeshFile;
    // The measured rounds: Runs from 1 to 1000, Warmup from 0 to 100. Without --warmup, one
    // warm-up round when more than one run is asked for, none otherwise.
    int Runs = 1;
    int Warmup = 0;
    // Where to write the measurement as JSON and as a chart (empty: not written).
    QString JsonFile;
    QString ChartFile;
    // The help for Help, the error and the usage for UsageError.
    QString Text;
};

// Reads the arguments, the program's name first. Needs no application object.
TCommandLine ParseCommandLine(const QStringList& arguments);

} // namespace varnel
