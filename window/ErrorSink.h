#pragma once

#include "scene/MessageSink.h"

#include <string_view>

class QWidget;

namespace varnel {

// Where the window's two kinds of error go: a message on the formula (the modal error
// box with one OK button) and a run-time error that ended a button's work (the
// application's error box). The window returns to work once either has been shown.
class TErrorSink : public TMessageSink {
public:
    virtual void ShowRunTimeError(std::string_view text) = 0;
};

// The real boxes: modal, each with one OK button.
class TErrorBoxes : public TErrorSink {
public:
    explicit TErrorBoxes(QWidget* parent) : parent_(parent) {}
    void ShowError(std::string_view message) override;
    void ShowRunTimeError(std::string_view text) override;

private:
    QWidget* parent_;
};

} // namespace varnel
