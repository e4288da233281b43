#pragma once

#include <string_view>

namespace varnel {

// Where a message on the user's formula goes: the window shows it in a modal error box
// and returns once the user has closed it; tests and the headless run record or print it.
class TMessageSink {
public:
    virtual ~TMessageSink() = default;
    virtual void ShowError(std::string_view message) = 0;
};

} // namespace varnel
