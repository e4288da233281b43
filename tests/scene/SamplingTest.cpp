/*
 * Samples formulas over a grid and checks both the nodes written and what stays in the scene when
 * a formula fails. A formula that does not compile leaves the mesh alone, one that fails during
 * evaluation reports a message and stops at that node, and a run-time error is thrown to the
 * caller. The mesh outlives each sampling, so several tests sample one scene twice and compare it
 * with a copy taken in between.
 */
#include "formula/Messages.h"
#include "scene/Sampling.h"
#include "scene/SceneState.h"

#include "SceneFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace varnel {
namespace {

using testing::DefaultImage;
using testing::NewScene;
using testing::RecordingSink;

// The defaults, then the sampling, as the pipeline starts.
void Sample(TSceneState& scene, std::string_view formula, RecordingSink& sink)
{
    // SampleSurface is not given the formula, so the defaults, which store it in the scene, must
    // be set first.
    SetSceneDefaults(scene, formula, DefaultImage);
    SampleSurface(scene, sink);
}

// The one parameter that is worked out rather than set: the top of the window onto the
// picture plane, which gives the window the image's aspect.
TEST(SceneDefaults, WorldTopFollowsTheImageAspect)
{
    auto scene = NewScene();
    SetSceneDefaults(*scene, "x", DefaultImage);
    EXPECT_EQ(scene->WorldTop, 3.083333333333333);
    EXPECT_EQ(scene->FormulaText, "x");
}

TEST(SampleSurface, DefaultGridOf61By61)
{
    auto scene = NewScene();
    RecordingSink sink;
    Sample(*scene, DefaultFormula, sink);
    const TMesh& mesh = scene->Mesh;
    EXPECT_TRUE(sink.Messages.empty());
    // The range from -2.5 to 2.5 is 5 wide and is cut into 60 steps, so 5 / 60 gives this value.
    EXPECT_EQ(scene->StepX, 0.08333333333333333);
    EXPECT_EQ(scene->StepY, 0.08333333333333333);
    // LastX and LastY are one less than the last sampled index: 59 goes with nodes 0 to 60.
    EXPECT_EQ(scene->LastX, 59);
    EXPECT_EQ(scene->LastY, 59);
    // Running sums, not XMin + k * StepX.
    EXPECT_EQ(mesh(29, 0).X, -0.08333333333333341);
    EXPECT_EQ(mesh(31, 0).X, 0.08333333333333325);
    EXPECT_EQ(mesh(60, 60).X, 2.5);
    EXPECT_EQ(mesh(60, 60).Y, 2.5);
    for (std::int32_t j = 0; j <= 60; ++j) {
        // Thirty steps added to -2.5 would give 0 in exact arithmetic, but the rounding errors
        // leave this tiny negative remainder. It is the same along the whole line, since X depends
        // only on i and Y only on j.
        EXPECT_EQ(mesh(30, j).X, -8.326672684688674e-17) << j;
        EXPECT_EQ(mesh(j, 30).Y, -8.326672684688674e-17) << j;
    }
    EXPECT_EQ(mesh(0, 0).X, -2.5);
    EXPECT_EQ(mesh(0, 0).Y, -2.5);
    EXPECT_NEAR(mesh(0, 0).Z, -1.4907e-05, 1e-9);
    EXPECT_EQ(mesh(30, 30).Z, -4.0);
    // Nothing beyond index 60 is reached.
    EXPECT_EQ(mesh(61, 0), TMeshNode{});
    EXPECT_EQ(mesh(0, 61), TMeshNode{});
    EXPECT_EQ(mesh(100, 100), TMeshNode{});
}

TEST(SampleSurface, FormulasWithoutXOrY)
{
    auto scene = NewScene();
    RecordingSink sink;
    Sample(*scene, "1", sink);
    for (std::int32_t i = 0; i <= 60; i += 12)
        for (std::int32_t j = 0; j <= 60; j += 12)
            EXPECT_EQ(scene->Mesh(i, j).Z, 1.0) << i << ',' << j;
    // The letters other than x and y are 0.
    Sample(*scene, "y+c+n+r+s+t+z", sink);
    EXPECT_EQ(scene->Mesh(7, 9).Z, scene->Mesh(7, 9).Y);
    EXPECT_TRUE(sink.Messages.empty());
}

// Each parameter is a formula that must be refused before any node is sampled, and runs as a test
// of its own.
class CompilerMessage : public ::testing::TestWithParam<std::string> {};

// The message is shown once and nothing of the earlier sampling changes.
TEST_P(CompilerMessage, WritesNoNode)
{
    auto scene = NewScene();
    RecordingSink sink;
    // A complete sampling comes first, so that a node wrongly cleared or overwritten by the
    // refused formula would differ from the copy.
    Sample(*scene, "x*y", sink);
    auto before = NewScene();
    *before = *scene;

    Sample(*scene, GetParam(), sink);
    ASSERT_EQ(sink.Messages, std::vector<std::string>{std::string(MsgBadExpression)});
    // Covers the full index range of the mesh, not just the 61 by 61 nodes that were sampled.
    for (std::int32_t i = 0; i <= 100; ++i)
        for (std::int32_t j = 0; j <= 100; ++j)
            ASSERT_EQ(scene->Mesh(i, j), before->Mesh(i, j)) << i << ',' << j;
    EXPECT_EQ(scene->LastX, 59);
    EXPECT_EQ(scene->LastY, 59);
}

// Among these are an unclosed bracket and a number directly followed by a variable, so
// multiplication has to be written out.
INSTANTIATE_TEST_SUITE_P(Formulas, CompilerMessage, ::testing::Values("sin(x", "", "   ", "2x", "x,y"));

TEST(SampleSurface, EvaluationMessageAtTheFirstNodeOfTheFirstClick)
{
    auto scene = NewScene();
    RecordingSink sink;
    Sample(*scene, "ln(x)", sink);
    EXPECT_EQ(sink.Messages, std::vector<std::string>{std::string(MsgNegativeLogArgument)});
    // The first node has x = -2.5, where the logarithm fails. LastX and LastY keep the 0 of a new
    // scene, since they move to 59 only with a sampling that gets through.
    EXPECT_EQ(scene->LastX, 0);
    EXPECT_EQ(scene->LastY, 0);
    // X and Y are in place even though the evaluation failed, and Z is 0.
    EXPECT_EQ(scene->Mesh(0, 0), (TMeshNode{-2.5, -2.5, 0.0, 0, 0}));
    EXPECT_EQ(scene->Mesh(1, 0), TMeshNode{});
    EXPECT_EQ(scene->Mesh(0, 1), TMeshNode{});
}

TEST(SampleSurface, EvaluationMessageOnALaterClickKeepsTheRestOfTheSurface)
{
    auto scene = NewScene();
    RecordingSink sink;
    Sample(*scene, DefaultFormula, sink);
    auto before = NewScene();
    *before = *scene;

    // -x is negative from i = 31 on: the first row fails there.
    Sample(*scene, "sqrt(-x)", sink);
    EXPECT_EQ(sink.Messages, std::vector<std::string>{std::string(MsgNegativeSqrtArgument)});
    EXPECT_EQ(scene->LastX, 59);
    EXPECT_EQ(scene->LastY, 59);
    // Sampling runs along i first with j at 0, so these 31 nodes already hold the new formula's
    // values when node 31 fails.
    for (std::int32_t i = 0; i <= 30; ++i)
        EXPECT_EQ(scene->Mesh(i, 0).Z, std::sqrt(-scene->Mesh(i, 0).X)) << i;
    EXPECT_EQ(scene->Mesh(31, 0).X, 0.08333333333333325);
    EXPECT_EQ(scene->Mesh(31, 0).Z, 0.0);
    // Node (0, 1) would be next after the first row. That it is unchanged shows the sampling ends
    // at the failure instead of skipping to the following row.
    for (auto [i, j] : {std::pair{32, 0}, {60, 0}, {0, 1}, {30, 30}, {60, 60}})
        EXPECT_EQ(scene->Mesh(i, j), before->Mesh(i, j)) << i << ',' << j;
}

TEST(SampleSurface, RunTimeErrorAtTheFirstNodeAfterItsXAndY)
{
    auto scene = NewScene();
    RecordingSink sink;
    // A marker other than 0 tells a Z that was never written from one set to 0, as happens after
    // an evaluation message.
    scene->Mesh(0, 0).Z = 7.0;
    // The overflow leaves SampleSurface as an exception and is not turned into a message, so the
    // sink stays empty.
    EXPECT_THROW(Sample(*scene, "fa(13)", sink), IntegerOverflowError);
    EXPECT_TRUE(sink.Messages.empty());
    EXPECT_EQ(scene->Mesh(0, 0).X, -2.5);
    EXPECT_EQ(scene->Mesh(0, 0).Y, -2.5);
    EXPECT_EQ(scene->Mesh(0, 0).Z, 7.0);
    EXPECT_EQ(scene->Mesh(1, 0), TMeshNode{});
    EXPECT_EQ(scene->LastX, 0);
}

TEST(Mesh, IndexesAreChecked)
{
    auto scene = NewScene();
    // Both indexes run from 0 to 100 inclusive, and each is checked separately.
    EXPECT_THROW(scene->Mesh(101, 0), RangeCheckError);
    EXPECT_THROW(scene->Mesh(0, -1), RangeCheckError);
    EXPECT_NO_THROW(scene->Mesh(100, 0));
}

} // namespace
} // namespace varnel
