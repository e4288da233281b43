#include "toolkit/Canvas.h"

#include "toolkit/Bitmap.h"
#include "toolkit/PictureFormat.h"

namespace varnel {

QPen CanvasPen()
{
    return QPen(QColor(BlackIndex, BlackIndex, BlackIndex), 1);
}

TCanvas::TCanvas(TBitmap& bitmap) : bitmap_(bitmap) {}

TCanvas::~TCanvas()
{
    EndPainting();
}

void TCanvas::BeginPainting()
{
    painter_.begin(&bitmap_.grayscaleView_);
    painter_.setPen(CanvasPen());
}

void TCanvas::EndPainting()
{
    if (painter_.isActive())
        painter_.end();
}

void TCanvas::Draw(int x, int y, TBitmap& source)
{
    // A bitmap drawn onto itself at (0, 0) keeps every pixel; Qt would copy the bytes onto
    // themselves.
    if (&source != &bitmap_ || x != 0 || y != 0)
        Painter().drawImage(x, y, source.grayscaleView_);
    Changed();
}

} // namespace varnel
