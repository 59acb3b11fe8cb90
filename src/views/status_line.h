#pragma once

#include <string>

// The window's status line as the views write to it. Any thread; the text is shown on the
// user-interface thread.
class IStatusLine {
public:
    virtual void SetStatusText(const std::u16string& text) = 0;

protected:
    ~IStatusLine() = default;
};
