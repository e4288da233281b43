#pragma once

#include "window/ControlPanel.h"
#include "window/ErrorSink.h"
#include "toolkit/Image.h"

#include <QCursor>
#include <QGuiApplication>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace varnel::testing {

// Records what the two error boxes would show, and the application's override cursor at
// the moment each would come up (nothing when none is set).
class RecordingErrors : public TErrorSink {
public:
    void ShowError(std::string_view message) override
    {
        FormulaMessages.emplace_back(message);
        RecordCursor();
    }

    void ShowRunTimeError(std::string_view text) override
    {
        RunTimeErrors.emplace_back(text);
        RecordCursor();
    }

    std::vector<std::string> FormulaMessages;
    std::vector<std::string> RunTimeErrors;
    std::vector<std::optional<Qt::CursorShape>> CursorsAtBoxes;

private:
    void RecordCursor()
    {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        CursorsAtBoxes.push_back(cursor != nullptr ? std::optional(cursor->shape()) : std::nullopt);
    }
};

// A control panel whose error boxes and program end are recorded instead of shown or done.
struct PanelFixture {
    PanelFixture() : Panel(std::make_unique<TControl_Panel>(&Errors, [this](int code) { ExitCodes.push_back(code); })) {}

    // A control of the window by its object name, as a user's script would find it.
    template <typename Control>
    Control* Find(const char* name) const
    {
        return Panel->findChild<Control*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    }

    TBitmap& Bitmap() const { return Find<TImage>("Image1")->Picture().Bitmap(); }

    RecordingErrors Errors;
    std::vector<int> ExitCodes;
    std::unique_ptr<TControl_Panel> Panel;
};

} // namespace varnel::testing
