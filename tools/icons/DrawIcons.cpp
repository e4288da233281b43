// Draws Varnel's desktop icon, the red wireframe of z = -4*exp(-x^2-y^2), once for each
// icon size and saves it as varnel-N.png. Each size gets its own grid density and line
// width: scaling one big picture down turns the small sizes into a red blob.
//
// Usage: DrawIcons [OUTPUT_DIRECTORY]   (default: window/icons, run from the repository root;
// tools/icons/draw-icons builds it and passes the repository's window/icons from anywhere)

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

struct IconStyle {
    int Size;          // width and height in pixels
    int GridLines;     // lines per direction; odd, so one line runs through the bottom of the dip
    double LineWidth;  // pixels
};

// Few lines at the small sizes keep the gaps between them open; the width grows slower than the
// size, so lines stay thin beside the picture at large sizes and near one pixel at small ones.
constexpr std::array<IconStyle, 6> IconStyles{{
    {16, 5, 0.8},
    {32, 7, 1.0},
    {48, 9, 1.1},
    {64, 11, 1.2},
    {128, 19, 1.4},
    {256, 29, 2.0},
}};

constexpr double DomainHalfWidth = 2.5;
constexpr double Degrees = std::numbers::pi / 180.0;
constexpr double ViewElevation = 34.0 * Degrees;   // the eye's angle above the plane, seen from the origin
constexpr double ViewDistance = 14.0;              // far enough for a mild, not a fisheye, perspective
constexpr int SamplesPerGridStep = 8;              // keeps sparse grid lines smooth curves, not zigzags
const QColor WireColor(220, 0, 0);                 // a shade darker than pure red, for contrast on white
const QColor TileColor(252, 252, 252);
const QColor TileEdgeColor(0, 0, 0, 70);           // shows the tile's edge on a light title bar

struct Point3 {
    double X, Y, Z;
};

double SurfaceHeight(double x, double y)
{
    return -4.0 * std::exp(-x * x - y * y);
}

// Perspective view from above at an angle, looking at the origin along the y axis, so the
// picture is symmetric about the line through the dip; the screen's y grows downwards.
QPointF Project(Point3 point)
{
    const double depth = ViewDistance + point.Y * std::cos(ViewElevation) - point.Z * std::sin(ViewElevation);
    const double up = point.Y * std::sin(ViewElevation) + point.Z * std::cos(ViewElevation);
    return QPointF(point.X, -up) * (ViewDistance / depth);
}

// Every grid line, in both directions, as a projected polyline.
std::vector<std::vector<QPointF>> ProjectedGridLines(int gridLines)
{
    const int samples = (gridLines - 1) * SamplesPerGridStep;
    const auto coordinate = [](int index, int count) {
        return -DomainHalfWidth + 2.0 * DomainHalfWidth * index / count;
    };
    std::vector<std::vector<QPointF>> lines;
    for (int line = 0; line < gridLines; ++line) {
        const double fixed = coordinate(line, gridLines - 1);
        std::vector<QPointF> alongX, alongY;
        for (int sample = 0; sample <= samples; ++sample) {
            const double moving = coordinate(sample, samples);
            alongX.push_back(Project({moving, fixed, SurfaceHeight(moving, fixed)}));
            alongY.push_back(Project({fixed, moving, SurfaceHeight(fixed, moving)}));
        }
        lines.push_back(alongX);
        lines.push_back(alongY);
    }
    return lines;
}

// QRectF::united ignores empty rectangles, so the corners are tracked by hand.
QRectF BoundsOf(const std::vector<std::vector<QPointF>>& lines)
{
    QPointF topLeft = lines.front().front(), bottomRight = topLeft;
    for (const auto& line : lines) {
        for (const QPointF& point : line) {
            topLeft = QPointF(std::min(topLeft.x(), point.x()), std::min(topLeft.y(), point.y()));
            bottomRight = QPointF(std::max(bottomRight.x(), point.x()), std::max(bottomRight.y(), point.y()));
        }
    }
    return QRectF(topLeft, bottomRight);
}

// The light rounded tile makes the red read on dark title bars as well as light ones.
void DrawTile(QPainter& painter, int size)
{
    const double inset = 0.5;  // puts the one-pixel edge on pixel centres
    const QRectF tile(inset, inset, size - 2 * inset, size - 2 * inset);
    const double radius = size * 0.18;
    painter.setPen(QPen(TileEdgeColor, 1.0));
    painter.setBrush(TileColor);
    painter.drawRoundedRect(tile, radius, radius);
}

// The plane's far and near edges are its two straight horizontal lines. Drawn on pixel centres
// they stay sharp at the small sizes instead of being smeared over two rows of pixels.
double PlaneDepth()
{
    return Project({0, -DomainHalfWidth, 0}).y() - Project({0, DomainHalfWidth, 0}).y();
}

// Changes the scale by under half a pixel's worth so the two edges lie a whole number of pixels apart.
double SnapScale(double scale)
{
    return std::round(PlaneDepth() * scale) / PlaneDepth();
}

// Moves the picture down by under a pixel so the near edge, and so the far one, fall on pixel centres.
QPointF SnapOffset(QPointF offset, double scale)
{
    const double nearEdge = Project({0, -DomainHalfWidth, 0}).y() * scale + offset.y();
    return offset + QPointF(0, std::floor(nearEdge) + 0.5 - nearEdge);
}

// Scales the wireframe, keeping its proportions, to fill the tile inside a margin, centred.
void DrawWireframe(QPainter& painter, const IconStyle& style)
{
    const auto lines = ProjectedGridLines(style.GridLines);
    const QRectF bounds = BoundsOf(lines);
    const double margin = std::max(1.0, style.Size * 0.07) + style.LineWidth / 2;
    const double room = style.Size - 2 * margin;
    const double scale = SnapScale(room / std::max(bounds.width(), bounds.height()));
    const QPointF offset = SnapOffset(QPointF(style.Size, style.Size) / 2 - bounds.center() * scale, scale);

    QPainterPath path;
    for (const auto& line : lines) {
        path.moveTo(line.front() * scale + offset);
        for (const QPointF& point : line)
            path.lineTo(point * scale + offset);
    }
    // Filling the outline of the stroke rather than stroking the path: Qt's antialiased stroke
    // of a polyline of many short segments leaves thin lines about a fifth too pale.
    const QPen pen(WireColor, style.LineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.fillPath(QPainterPathStroker(pen).createStroke(path), WireColor);
}

QImage DrawIcon(const IconStyle& style)
{
    QImage image(style.Size, style.Size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawTile(painter, style.Size);
    DrawWireframe(painter, style);
    return image;
}

} // namespace

int main(int argc, char* argv[])
{
    const QString outputDirectory = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("window/icons");
    if (!QDir().mkpath(outputDirectory)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(outputDirectory));
        return 1;
    }
    for (const IconStyle& style : IconStyles) {
        const QString path = QStringLiteral("%1/varnel-%2.png").arg(outputDirectory).arg(style.Size);
        if (!DrawIcon(style).convertToFormat(QImage::Format_ARGB32).save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
