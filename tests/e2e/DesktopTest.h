#pragma once

#include <memory>
#include <ostream>

#include <gtest/gtest.h>

#include <QRect>
#include <QStandardPaths>

#include "support/Polling.h"
#include "e2e/RunningProgram.h"
#include "e2e/X11Desktop.h"

// Readable failure messages for geometry.
inline void PrintTo(const QRect& r, std::ostream* os)
{
    *os << r.x() << "," << r.y() << " " << r.width() << " x " << r.height();
}

namespace e2e {

// Tests of the real program on the display that TAKTOMAT_TEST_DISPLAY names
// (an X server with openbox and trayer, started by scripts/test.sh).
class DesktopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_displayName = qgetenv("TAKTOMAT_TEST_DISPLAY");
        if (m_displayName.isEmpty())
            GTEST_SKIP() << "TAKTOMAT_TEST_DISPLAY names no X server with a window manager and a system tray";
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "xdotool is not installed";
        desktop = std::make_unique<X11Desktop>(m_displayName);
        ASSERT_TRUE(desktop->isOpen()) << "cannot open display " << m_displayName.constData();
    }

    // Starts the program and waits for its main window.
    void startProgram(const RunningProgram::Setup& setup = {})
    {
        program = std::make_unique<RunningProgram>(*desktop, m_displayName, setup);
        QString why;
        ASSERT_TRUE(program->start(&why)) << qPrintable(why);
    }

    // Right-click on the main window, then a popup item by its accelerator key:
    // the program's window of that title once it shows, 0 when none came.
    XWindowId openFromPopupMenu(const QString& key, const QString& title)
    {
        using namespace std::chrono_literals;
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (!program->click(QPoint(40, 42), 3)) continue;
            // The menu maps asynchronously; the key only reaches it once it is up.
            throughout([] { return true; }, 400ms);
            program->xdotool({QStringLiteral("key"), key});
            XWindowId w = 0;
            if (eventually(
                    [&] {
                        const std::vector<XWindowId> found = program->topLevelWindows(title);
                        w = found.empty() ? 0 : found.front();
                        return w != 0;
                    },
                    3s))
                return w;
        }
        return 0;
    }

    std::unique_ptr<X11Desktop> desktop;
    std::unique_ptr<RunningProgram> program; // ended before the desktop closes

private:
    QByteArray m_displayName;
};

} // namespace e2e
