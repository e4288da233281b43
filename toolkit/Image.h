#pragma once

#include "toolkit/Picture.h"

#include <QWidget>

namespace varnel {

// The image control: shows its picture's bitmap with the bitmap's colour table. A
// drawing on the bitmap's canvas marks it for painting later, when the event loop gets to
// it; writes straight into the rows do not, and need Repaint().
class TImage : public QWidget {
    Q_OBJECT

public:
    explicit TImage(QWidget* parent = nullptr);

    TPicture& Picture() { return picture_; }

    // Paints the control at once, before returning.
    void Repaint() { repaint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TPicture picture_;
    bool updatePending_ = false;
};

} // namespace varnel
