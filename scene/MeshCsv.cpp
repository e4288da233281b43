/*
 * Turns the sampled and projected grid into CSV text, reading the scene without changing it. Each
 * node's line is built in one reused string and then handed to the stream.
 */
#include "scene/MeshCsv.h"

#include "runtime/DecimalText.h"

#include <string>

namespace varnel {

namespace {

// 17 significant digits: the double itself comes back from the text.
void AppendDouble(std::string& line, double value)
{
    line += GeneralText(value, 17);
}

} // namespace

void WriteMeshCsv(std::ostream& out, const TSceneState& scene)
{
    out << "i,j,X,Y,Z,ScreenX,ScreenY\n";
    // LastX is the number of samples along x minus 2, so the last index is LastX + 1: 59 gives
    // 0..60, 61 nodes.
    const std::int32_t lastI = CheckedAdd(scene.LastX, 1);
    const std::int32_t lastJ = CheckedAdd(scene.LastY, 1);
    std::string line;
    for (std::int32_t i = 0; i <= lastI; ++i) {
        for (std::int32_t j = 0; j <= lastJ; ++j) {
            const TMeshNode& node = scene.Mesh(i, j);
            line = std::to_string(i) + ',' + std::to_string(j) + ',';
            AppendDouble(line, node.X);
            line += ',';
            AppendDouble(line, node.Y);
            line += ',';
            AppendDouble(line, node.Z);
            line += ',' + std::to_string(node.ScreenX) + ',' + std::to_string(node.ScreenY) + '\n';
            out << line;
        }
    }
}

} // namespace varnel
