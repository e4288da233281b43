/*
 * Compiles the formula, then fills the mesh with y in the outer loop and x in the inner one. One
 * errorText serves both the compiler and the evaluator, and empty means success. LastX and LastY
 * are written only after both loops finish, so a run that ends early leaves them describing an
 * earlier grid.
 */
#include "scene/Sampling.h"

#include "formula/Formula.h"

namespace varnel {

namespace {

// The next sample coordinate: the sum in extended precision, stored as a double.
double NextSample(double current, double step)
{
    return CheckedDouble(static_cast<long double>(current) + step);
}

} // namespace

void SampleSurface(TSceneState& scene, TMessageSink& messages)
{
    scene.StepX = CheckedDouble(CheckedDivide(static_cast<long double>(scene.XMax) - scene.XMin, scene.Subdivisions));
    scene.StepY = CheckedDouble(CheckedDivide(static_cast<long double>(scene.YMax) - scene.YMin, scene.Subdivisions));
    TFormulaVariables& variables = scene.Variables;
    variables.VarY = scene.YMin;
    std::int32_t j = 0;
    std::string errorText;
    CompileFormula(scene.FormulaText, errorText, scene.FormulaProgram);
    if (!errorText.empty()) {
        messages.ShowError(errorText);
        return;
    }
    std::int32_t i = 0;
    do {
        variables.VarX = scene.XMin;
        i = 0;
        do {
            // The mesh throws RangeCheckError past index 100, so neither axis can take more than
            // 101 samples.
            TMeshNode& node = scene.Mesh(i, j);
            node.X = variables.VarX;
            node.Y = variables.VarY;
            node.Z = EvaluateFormula(scene.FormulaProgram, variables, errorText);
            if (!errorText.empty()) {
                messages.ShowError(errorText);
                return;
            }
            variables.VarX = NextSample(variables.VarX, scene.StepX);
            i = CheckedAdd(i, 1);
        } while (variables.VarX <= scene.XMax);
        variables.VarY = NextSample(variables.VarY, scene.StepY);
        j = CheckedAdd(j, 1);
    } while (variables.VarY <= scene.YMax);
    // Each counter has already moved past its last node: 61 samples leave i at 61 and LastX at 59.
    scene.LastX = CheckedSub(i, 2);
    scene.LastY = CheckedSub(j, 2);
}

} // namespace varnel
