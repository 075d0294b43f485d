#pragma once

#include <QString>

#include "platform/ForeignTitleBar.h"

// The call's figures in front of the title of the foreground window. The window
// that carries them and the prefix written are remembered, so that the window
// gets exactly its own title back when another window comes to the front or the
// display ends.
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
    // The title without the prefix we wrote, if it still starts with it.
    QString ownTitle(const QString& title) const;

    ForeignTitleBar::WindowId m_window = 0;
    QString m_prefix; // text and four blanks, as last written; empty: nothing of ours there
};
