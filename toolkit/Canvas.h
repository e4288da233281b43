#pragma once

#include <QPainter>
#include <QPen>
#include <QPoint>

#include <functional>

namespace varnel {

class TBitmap;

// The canvas's pen: one pixel wide, black (on the Grayscale8 view, gray level k is palette
// index k).
QPen CanvasPen();

// Draws on a bitmap through Qt's painter, with the current position of a pen that
// MoveTo sets and LineTo moves. The pen is black (palette index 0) and one pixel wide.
// Every drawing reports a change through the OnChange callback.
class TCanvas {
public:
    explicit TCanvas(TBitmap& bitmap);
    ~TCanvas();

    void MoveTo(int x, int y) { penPosition_ = QPoint(x, y); }

    // A line from the pen position to (x, y), which becomes the new pen position.
    void LineTo(int x, int y)
    {
        const QPoint to(x, y);
        Painter().drawLine(penPosition_, to);
        penPosition_ = to;
        Changed();
    }

    // Draws `source` with its top-left corner at (x, y).
    void Draw(int x, int y, TBitmap& source);

    QPoint PenPosition() const { return penPosition_; }

    void SetOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

    // Ends painting, so that the bitmap can be resized. The next drawing starts it again.
    void EndPainting();

private:
    QPainter& Painter()
    {
        if (!painter_.isActive())
            BeginPainting();
        return painter_;
    }

    void BeginPainting();

    void Changed()
    {
        if (onChange_)
            onChange_();
    }

    TBitmap& bitmap_;
    QPainter painter_;
    QPoint penPosition_;
    std::function<void()> onChange_;
};

} // namespace varnel
