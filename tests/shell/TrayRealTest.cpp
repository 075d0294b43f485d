// The tray icon in a real notification area: an X server with a window manager
// and a system tray (TAKTOMAT_TEST_DISPLAY), clicked on with xdotool.
#include "shell/TrayIcon.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QPixmap>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QSystemTrayIcon>
#include <QWidget>
#include <QThread>

#include "platform/PrivateXServer.h"
#include "support/Polling.h"

// Xlib last: its macros clash with Qt's headers.
#include <X11/Xlib.h>

namespace {

bool xdotool(const QStringList& args)
{
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

// The window of Qt's icon widget inside the tray.
WId iconWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qstrcmp(w->metaObject()->className(), "QSystemTrayIconSys") == 0) return w->winId();
    return 0;
}

// Docked: the icon's window has been taken into the tray (its parent is no
// longer the root window) and the tray has stopped moving it about.
bool docked(QSystemTrayIcon* icon, QRect& last, int& stableFor)
{
    const WId window = iconWindow();
    if (!icon->isVisible() || window == 0) return false;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    const bool queried = XQueryTree(display, window, &root, &parent, &children, &count);
    if (children) XFree(children);
    XCloseDisplay(display);
    if (!queried || parent == root) return false;
    const QRect now = icon->geometry();
    stableFor = now == last && !now.isEmpty() ? stableFor + 1 : 0;
    last = now;
    return stableFor >= 5;
}

// The tests run on the offscreen platform; this one runs itself again as a child
// on an X server of its own with a system tray (on the shared display, parallel
// tests would move the pointer and the focus under it).
void runOnAnXServer()
{
    PrivateXServer server;
    QString error;
    ASSERT_TRUE(server.start(true, &error)) << qPrintable(error);
    QProcess child;
    QProcessEnvironment env = server.environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("TAKTOMAT_TRAY_EXPECTED"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=TrayOnDesktop.*")});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << qPrintable(output);
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test."))) << qPrintable(output);
}

TEST(TrayOnDesktop, ClicksOnTheRealIconReachTheComponent)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        if (qEnvironmentVariableIsEmpty("TAKTOMAT_TEST_DISPLAY"))
            GTEST_SKIP() << "TAKTOMAT_TEST_DISPLAY is not set: no X tests here";
        const QString missing = PrivateXServer::missingTools(true);
        if (!missing.isEmpty()) GTEST_SKIP() << qPrintable(missing);
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "xdotool is not installed";
        runOnAnXServer();
        return;
    }
    const bool expected = qEnvironmentVariableIsSet("TAKTOMAT_TRAY_EXPECTED");
    if (!eventually([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, expected ? 10s : 2s)) {
        ASSERT_FALSE(expected) << "the tray did not come up";
        GTEST_SKIP() << "no system tray on this display";
    }

    QtTrayBackend backend;
    const TrayBackend::Replacement installed(backend);
    TTrayIcon tray;
    QMenu menu;
    menu.addAction(QStringLiteral("&Beenden"));
    tray.setPopupMenu(&menu);
    QStringList seen;
    QObject::connect(&tray, &TTrayIcon::clicked, [&] { seen << "click"; });
    QObject::connect(&tray, &TTrayIcon::doubleClicked, [&] { seen << "double"; });
    QObject::connect(&tray, &TTrayIcon::rightClicked, [&](QPoint) { seen << "right"; });

    tray.setActive(true);
    QPixmap picture(22, 22);
    picture.fill(Qt::red);
    tray.setIcon(QIcon(picture));
    tray.setToolTip(QStringLiteral("Taktomat"));
    QSystemTrayIcon* icon = backend.systemTrayIcon();
    ASSERT_TRUE(eventually([&] { return icon->isVisible() && icon->geometry().width() > 0; }));
    EXPECT_EQ(icon->toolTip(), QStringLiteral("Taktomat"));
    EXPECT_TRUE(icon->contextMenu() == nullptr); // we pop the menu up ourselves

    QRect last;
    int stableFor = 0;
    ASSERT_TRUE(eventually([&] { return docked(icon, last, stableFor); })) << "the icon was never docked";
    // No --sync: that waits for a motion, and there is none when the pointer is
    // already in place.
    const QPoint centre = icon->geometry().center();
    ASSERT_TRUE(xdotool({"mousemove", QString::number(centre.x()), QString::number(centre.y())}));
    ASSERT_TRUE(eventually([&] { return QCursor::pos() == centre; }));

    ASSERT_TRUE(xdotool({"click", "1"}));
    EXPECT_TRUE(eventually([&] { return !seen.isEmpty(); })) << qPrintable(seen.join(','));
    EXPECT_EQ(seen.join(QLatin1Char(',')).toStdString(), "click");

    // The right button in between also keeps the next left click from counting
    // as the second half of a double-click.
    seen.clear();
    ASSERT_TRUE(xdotool({"click", "3"}));
    EXPECT_TRUE(eventually([&] { return seen.contains("right"); })) << qPrintable(seen.join(','));
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(seen.join(QLatin1Char(',')).toStdString(), "right");
    menu.close();
    ASSERT_TRUE(eventually([&] { return !menu.isVisible(); }));

    seen.clear();
    ASSERT_TRUE(xdotool({"click", "--repeat", "2", "--delay", "60", "1"}));
    EXPECT_TRUE(eventually([&] { return seen.size() >= 3; })) << qPrintable(seen.join(','));
    EXPECT_EQ(seen.join(QLatin1Char(',')).toStdString(), "click,double,click");

    tray.setActive(false);
    EXPECT_FALSE(icon->isVisible());
}

} // namespace
