#include "scene/MeshCsv.h"

#include <charconv>
#include <string>

namespace varnel {

namespace {

// Independent of the C locale, which the GUI toolkit may have set to use a decimal comma.
void AppendDouble(std::string& line, double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
    line.append(buffer, result.ptr);
}

} // namespace

void WriteMeshCsv(std::ostream& out, const TSceneState& scene)
{
    out << "i,j,X,Y,Z,ScreenX,ScreenY\n";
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
