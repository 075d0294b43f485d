#pragma once

#include <memory>
#include <ostream>

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>

#include "support/Polling.h"
#include "e2e/RunningProgram.h"
#include "e2e/ScreenGrab.h"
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
            if (!waitForPopup()) continue;
            program->xdotool({QStringLiteral("key"), key});
            if (const XWindowId w = waitForWindow(title, 3s)) return w;
        }
        return 0;
    }

    // The program's window of that title once it shows; 0 when none came.
    XWindowId waitForWindow(const QString& title, std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        XWindowId w = 0;
        eventually(
            [&] {
                const std::vector<XWindowId> found = program->topLevelWindows(title);
                w = found.empty() ? 0 : found.front();
                return w != 0;
            },
            timeout);
        return w;
    }

    // After "&Drucken" in the viewer of a program without a print server: says
    // "Ja" to printing into a file, takes the file the dialog offers and reads
    // what was printed. Empty when it did not come so far. Both windows must
    // show on the screen, which screenBefore holds from before "&Drucken".
    QString printedToPdfFile(const QImage& screenBefore)
    {
        using namespace std::chrono_literals;
        const XWindowId question = waitForWindow(QStringLiteral("Taktomat Pro"));
        if (!question) return {};
        // The box opens over another window of the program; it must show on the screen.
        EXPECT_TRUE(paintedOnScreen(*desktop, question, screenBefore))
            << "the printer question does not show";
        if (!program->pressReturn(question)) return {};
        const XWindowId save = waitForWindow(QStringLiteral("Ausdruck als PDF-Datei speichern"));
        if (!save) return {};
        EXPECT_TRUE(paintedOnScreen(*desktop, save, screenBefore)) << "the save dialog does not show";
        if (!program->pressReturn(save)) return {};
        const QString pdf = QDir(program->folder()).filePath(QStringLiteral("Logdatei.pdf"));
        // Read once pdftotext finds a whole document in it.
        QString text;
        eventually(
            [&] {
                QProcess p;
                p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
                if (!p.waitForFinished(30000) || p.exitCode() != 0) return false;
                text = QString::fromUtf8(p.readAllStandardOutput());
                return text.contains(QStringLiteral("Durchschnitt:"));
            },
            10s, 200ms);
        return text;
    }

    // Waits until one of the program's popup windows (a menu, a combo box's
    // list) is on the screen; false when none came.
    bool waitForPopup(std::chrono::milliseconds timeout = std::chrono::seconds(5))
    {
        return eventually(
            [&] {
                // A window of the program's own placing among the root's children,
                // that is no tooltip.
                for (const XWindowId w : desktop->subtree(desktop->root())) {
                    if (desktop->topLevelAncestor(w) != w || desktop->pidOf(w) != program->pid() ||
                        !desktop->isViewable(w) || !desktop->isOverrideRedirect(w))
                        continue;
                    if (!desktop->atomNames(w, "_NET_WM_WINDOW_TYPE")
                             .contains(QStringLiteral("_NET_WM_WINDOW_TYPE_TOOLTIP")))
                        return true;
                }
                return false;
            },
            timeout);
    }

    std::unique_ptr<X11Desktop> desktop;
    std::unique_ptr<RunningProgram> program; // ended before the desktop closes

private:
    QByteArray m_displayName;
};

} // namespace e2e
