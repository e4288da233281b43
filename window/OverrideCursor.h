#pragma once

#include <QCursor>
#include <QGuiApplication>

namespace varnel {

// Shows one cursor over the whole application for as long as the guard lives, and restores
// the one before when it goes, however its scope is left: the wait cursor while a click
// works, the normal one while a box inside that click waits for the user.
class TOverrideCursor {
public:
    explicit TOverrideCursor(Qt::CursorShape shape) { QGuiApplication::setOverrideCursor(QCursor(shape)); }
    ~TOverrideCursor() { QGuiApplication::restoreOverrideCursor(); }
    TOverrideCursor(const TOverrideCursor&) = delete;
    TOverrideCursor& operator=(const TOverrideCursor&) = delete;
};

} // namespace varnel
