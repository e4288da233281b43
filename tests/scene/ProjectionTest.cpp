#include "scene/MeshCsv.h"
#include "scene/Projection.h"
#include "scene/ScenePipeline.h"

#include "SceneFixture.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <sstream>

namespace varnel {
namespace {

using testing::DefaultImage;
using testing::NewScene;
using testing::RecordingSink;

class DefaultScene : public ::testing::Test {
protected:
    void SetUp() override { RunScenePipeline(*scene, DefaultFormula, DefaultImage, sink); }

    std::unique_ptr<TSceneState> scene = NewScene();
    RecordingSink sink;
};

// Within a few units in the last place of a double near 1.
constexpr double Ulps = 4 * 2.220446049250313e-16;

TEST_F(DefaultScene, Viewport)
{
    EXPECT_EQ(scene->ViewScaleX, 75.0);
    EXPECT_EQ(scene->ViewScaleY, 75.0);
    EXPECT_EQ(scene->ViewOffsetX, 300.0);
    EXPECT_EQ(scene->ViewOffsetY, 231.24999999999997);
}

TEST_F(DefaultScene, EyeNormalAndAxes)
{
    EXPECT_NEAR(scene->Eye.X, 24.41393044048121, 30 * Ulps);
    EXPECT_NEAR(scene->Eye.Y, 8.885943981780716, 30 * Ulps);
    EXPECT_NEAR(scene->Eye.Z, 15.0, 30 * Ulps);
    EXPECT_NEAR(scene->PlaneNormal.X, 0.8137976813493738, Ulps);
    EXPECT_NEAR(scene->PlaneNormal.Y, 0.29619813272602386, Ulps);
    EXPECT_NEAR(scene->PlaneNormal.Z, 0.5, Ulps);
    const auto& axes = scene->PlaneAxes;
    const double right[3] = {-0.3420201433256688, 0.9396926207859085, 0.0};
    const double up[3] = {-0.46984631039295405, -0.17101007166283436, 0.8660254037844387};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(axes[k][0], right[k], Ulps) << k;
        EXPECT_NEAR(axes[k][1], up[k], Ulps) << k;
    }
    EXPECT_NEAR(scene->EyePlaneConst, -30.0, 30 * Ulps);
    // The eye lies on the normal, at its distance from the origin.
    EXPECT_NEAR(VecDot(scene->PlaneNormal, scene->Eye), 30.0, 30 * Ulps);
    EXPECT_NEAR(VecLength(scene->Eye), 30.0, 30 * Ulps);
}

TEST_F(DefaultScene, CornerPixels)
{
    const TMesh& mesh = scene->Mesh;
    EXPECT_EQ((std::pair{mesh(0, 0).ScreenX, mesh(0, 0).ScreenY}), (std::pair{197, 121}));
    EXPECT_EQ((std::pair{mesh(60, 0).ScreenX, mesh(60, 0).ScreenY}), (std::pair{48, 289}));
    EXPECT_EQ((std::pair{mesh(0, 60).ScreenX, mesh(0, 60).ScreenY}), (std::pair{530, 177}));
    EXPECT_EQ((std::pair{mesh(60, 60).ScreenX, mesh(60, 60).ScreenY}), (std::pair{423, 363}));
}

TEST_F(DefaultScene, PixelsAreCutTowardsZeroInExtendedPrecision)
{
    // The origin lies on the picture plane and projects onto itself.
    scene->LastX = scene->LastY = 0;
    scene->Mesh(0, 0) = TMeshNode{0.0, 0.0, 0.0, -1, -1};
    // Just left of the origin: in double the raw column would round up to 300 exactly.
    scene->Mesh(1, 0) = TMeshNode{-8.326672684688674e-17, -8.326672684688674e-17, 0.0, -1, -1};
    ProjectMesh(*scene);
    EXPECT_EQ((std::pair{scene->Mesh(0, 0).ScreenX, scene->Mesh(0, 0).ScreenY}), (std::pair{300, 231}));
    EXPECT_EQ(scene->Mesh(1, 0).ScreenX, 299);

    // Positions off the image, negative ones included, are stored as they come: a node far
    // to the right of the eye's view ends up at a negative column, cut towards zero.
    scene->Mesh(0, 0) = TMeshNode{0.0, -10.0, 0.0, 0, 0};
    ProjectMesh(*scene);
    EXPECT_LT(scene->Mesh(0, 0).ScreenX, 0);
}

TEST_F(DefaultScene, ProjectsOnlyTheSampledBlock)
{
    // With no complete sampling, only the four nodes Mesh[0..1, 0..1] are projected.
    auto fresh = NewScene();
    RunScenePipeline(*fresh, "ln(x)", DefaultImage, sink);
    EXPECT_EQ(fresh->LastX, 0);
    EXPECT_NE(fresh->Mesh(0, 0).ScreenX, 0);
    EXPECT_NE(fresh->Mesh(1, 1).ScreenX, 0);
    EXPECT_EQ(fresh->Mesh(2, 0).ScreenX, 0);
    EXPECT_EQ(fresh->Mesh(0, 2).ScreenX, 0);
}

TEST_F(DefaultScene, FormulaOnTheEyesParallelPlaneFaultsInTheProjection)
{
    const TMeshNode before = scene->Mesh(30, 31);
    // The middle node of the constant 60 lies on the plane n . P = 30, to within rounding.
    EXPECT_THROW(RunScenePipeline(*scene, "60", DefaultImage, sink), FloatInvalidOperationError);
    EXPECT_TRUE(sink.Messages.empty());
    // Sampled completely; projected up to the fault.
    EXPECT_EQ(scene->Mesh(30, 31).Z, 60.0);
    EXPECT_EQ(scene->Mesh(30, 31).ScreenX, before.ScreenX);
    EXPECT_NE(scene->Mesh(0, 0).ScreenY, 121);
}

TEST_F(DefaultScene, NodeOnTheEyesParallelPlaneDividesByZero)
{
    // n . P = 30 exactly: n.Z is 0.5 and EyePlaneConst -30.
    ASSERT_EQ(scene->PlaneNormal.Z, 0.5);
    ASSERT_EQ(scene->EyePlaneConst, -30.0);
    scene->Mesh(0, 0).ScreenX = scene->Mesh(0, 0).ScreenY = -1;
    scene->Mesh(0, 1) = TMeshNode{0.0, 0.0, 60.0, 0, 0};
    EXPECT_THROW(ProjectMesh(*scene), FloatDivideByZeroError);
    // The node before it keeps its new position.
    EXPECT_EQ((std::pair{scene->Mesh(0, 0).ScreenX, scene->Mesh(0, 0).ScreenY}), (std::pair{197, 121}));
}

TEST(Projection, VectorOperations)
{
    const TVector3 a{1.0, 2.0, 2.0};
    const TVector3 b{4.0, -1.0, 0.5};
    EXPECT_EQ(VecSub(a, b), (TVector3{3.0, -3.0, -1.5}));
    EXPECT_EQ(VecDot(a, b), 3.0);
    EXPECT_EQ(VecLength(a), 3.0);
    EXPECT_EQ(VecLength(TVector3{}), 0.0);
}

TEST(ScenePipeline, CompilerMessageOnTheFirstClickStillProjects)
{
    auto scene = NewScene();
    RecordingSink sink;
    RunScenePipeline(*scene, "(x", DefaultImage, sink);
    EXPECT_EQ(sink.Messages.size(), 1u);
    // Four zero nodes, all at the origin's pixel.
    for (auto [i, j] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}})
        EXPECT_EQ((std::pair{scene->Mesh(i, j).ScreenX, scene->Mesh(i, j).ScreenY}), (std::pair{300, 231}));
}

double ReadDouble(const std::string& text)
{
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_EQ(result.ptr, text.data() + text.size()) << text;
    return value;
}

TEST_F(DefaultScene, MeshCsvReadsBackExactly)
{
    std::ostringstream out;
    WriteMeshCsv(out, *scene);
    std::istringstream in(out.str());
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "i,j,X,Y,Z,ScreenX,ScreenY");
    std::getline(in, line);
    EXPECT_EQ(line, "0,0,-2.5,-2.5,-1.4906612688314684e-05,197,121");

    int lines = 1;
    in.seekg(0);
    std::getline(in, line);
    for (std::int32_t i = 0; i <= 60; ++i) {
        for (std::int32_t j = 0; j <= 60; ++j) {
            ASSERT_TRUE(std::getline(in, line));
            ++lines;
            std::vector<std::string> fields;
            std::stringstream row(line);
            for (std::string field; std::getline(row, field, ',');)
                fields.push_back(field);
            ASSERT_EQ(fields.size(), 7u) << line;
            const TMeshNode& node = scene->Mesh(i, j);
            ASSERT_EQ(fields[0], std::to_string(i));
            ASSERT_EQ(fields[1], std::to_string(j));
            ASSERT_EQ(ReadDouble(fields[2]), node.X) << line;
            ASSERT_EQ(ReadDouble(fields[3]), node.Y) << line;
            ASSERT_EQ(ReadDouble(fields[4]), node.Z) << line;
            ASSERT_EQ(fields[5], std::to_string(node.ScreenX));
            ASSERT_EQ(fields[6], std::to_string(node.ScreenY));
        }
    }
    EXPECT_FALSE(std::getline(in, line));
    EXPECT_EQ(lines, 1 + 61 * 61);
}

} // namespace
} // namespace varnel
