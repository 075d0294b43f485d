#pragma once

#include <QRect>
#include <QString>

#include "e2e/X11Desktop.h"

namespace e2e {

// A top-level window of another application (the test process), with a title
// of its own, as a text editor or browser would have.
class ForeignWindow
{
public:
    ForeignWindow(X11Desktop& desktop, const QString& title, const QRect& geometry);
    ~ForeignWindow();
    ForeignWindow(const ForeignWindow&) = delete;
    ForeignWindow& operator=(const ForeignWindow&) = delete;

    XWindowId id() const { return m_window; }
    QString title() const { return m_desktop.title(m_window); }
    bool isActive() const { return m_desktop.activeWindow() == m_window; }
    // Asks the window manager to activate the window and waits until it reports
    // it active.
    bool activate();

private:
    X11Desktop& m_desktop;
    XWindowId m_window = 0;
};

} // namespace e2e
