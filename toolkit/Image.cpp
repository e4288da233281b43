#include "toolkit/Image.h"

#include "toolkit/Canvas.h"

#include <QPaintEvent>
#include <QPainter>

namespace varnel {

TImage::TImage(QWidget* parent) : QWidget(parent)
{
    // One update request is enough however many lines are drawn before the next paint.
    picture_.Bitmap().Canvas().SetOnChange([this] {
        if (!updatePending_) {
            updatePending_ = true;
            update();
        }
    });
}

void TImage::paintEvent(QPaintEvent* event)
{
    updatePending_ = false;
    QPainter painter(this);
    painter.drawImage(event->rect(), picture_.Bitmap().IndexedView(), event->rect());
}

} // namespace varnel
