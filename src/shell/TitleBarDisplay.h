#pragma once

#include <QString>

#include "platform/ForeignTitleBar.h"

// The call's figures in front of the title of the foreground window. The window
// that carries them is remembered, so that it gets its own title back when
// another window comes to the front or the display ends.
class TitleBarDisplay
{
public:
    // Puts text and four blanks in front of the title of the foreground
    // top-level window, in place of what we put there before.
    void show(const QString& text);
    // Gives the window that carries our text its own title back.
    void restore();
    ForeignTitleBar::WindowId window() const { return m_window; }

private:
    ForeignTitleBar::WindowId m_window = 0;
};
