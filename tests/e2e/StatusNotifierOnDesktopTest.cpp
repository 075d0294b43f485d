// The real program's tray icon in a StatusNotifier host, as KDE Plasma and
// GNOME's AppIndicator extension show it: a watcher stand-in on a private
// session bus, the host's calls made by the test.
#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "e2e/DesktopTest.h"
#include "shell/StatusNotifierWatcherStandIn.h"
#include "support/Polling.h"
#include "support/PrivateBus.h"

namespace e2e {
namespace {

// The title of an item's tooltip (icon name, pictures, title, text), as the host reads it.
QString toolTipTitle(const QVariant& property)
{
    // A D-Bus structure arrives still packed and has to be read in the order of its fields;
    // reading stops after the title, as the text behind it is not needed.
    const QDBusArgument arg = property.value<QDBusArgument>();
    QString iconName, title;
    arg.beginStructure();
    arg >> iconName;
    arg.beginArray();
    // The pictures are read only to get past them to the title.
    while (!arg.atEnd()) {
        int width = 0, height = 0;
        QByteArray argb;
        arg.beginStructure();
        arg >> width >> height >> argb;
        arg.endStructure();
    }
    arg.endArray();
    arg >> title;
    arg.endStructure();
    return title;
}

// Brings up the bus, then the watcher, then the program, since each needs the one before it. Tests
// talk to the tray item as its host would, through the watcher's connection, and poll for the
// effect.
class StatusNotifierOnDesktop : public DesktopTest
{
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (QProcess::execute(QStringLiteral("/usr/bin/python3"), {"-c", "import dbusmock"}) != 0)
            GTEST_SKIP() << "python3-dbusmock is not installed";
        QString why;
        ASSERT_TRUE(bus.start(&why)) << qPrintable(why);
        watcher = std::make_unique<StatusNotifierWatcherStandIn>(bus.address());
        ASSERT_TRUE(watcher->start(&why)) << qPrintable(why);
        // The simulation file is set up before the program is given its path through dialUp.
        ASSERT_EQ(dialsim({"init"}), 0);
        RunningProgram::Setup setup;
        setup.dialUp = QStringLiteral("sim:") + simFile;
        // Replaces the address that does not answer, which launch() sets by default.
        setup.environment = {
            {QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromLatin1(bus.address())}};
        ASSERT_NO_FATAL_FAILURE(startProgram(setup));
        // The name contains the pid, so it can be formed only after the start: pid 4711 gives
        // org.kde.StatusNotifierItem-4711-1.
        service = QStringLiteral("org.kde.StatusNotifierItem-%1-1").arg(program->pid());
        // Registration may come later than the main window, and the item has to be there before a
        // test calls it.
        ASSERT_TRUE(eventually([&] { return registeredItems().contains(service); }))
            << "the program registered no item; it said: " << qPrintable(program->output());
    }
    void TearDown() override
    {
        // The program goes first, while its bus and watcher are still there; the bus itself lives
        // until the fixture is destroyed.
        program.reset();
        watcher.reset();
        // Qt keeps bus connections by name for the whole process, so this one is dropped before
        // the next test can use the name.
        QDBusConnection::disconnectFromBus(QStringLiteral("host"));
    }

    int dialsim(const QStringList& verb)
    {
        QProcess p;
        p.start(QStringLiteral(DIALSIM_BINARY), QStringList{simFile} + verb);
        // A tool that does not start or finish gives -1, which fails the callers' comparison with
        // 0.
        return p.waitForFinished(10000) ? p.exitCode() : -1;
    }

    QDBusMessage hostCall(const QString& path, const QString& interface, const QString& method,
                          const QVariantList& args, const QString& to)
    {
        QDBusMessage m = QDBusMessage::createMethodCall(to, path, interface, method);
        m.setArguments(args);
        QDBusPendingCall call = watcher->connection().asyncCall(m, 5000);
        // Waits a second longer than the call's own 5 s limit, so reply() holds either the answer
        // or the timeout error.
        eventually([&] { return call.isFinished(); }, 6s);
        return call.reply();
    }
    QVariant property(const QString& to, const QString& path, const QString& interface, const QString& name)
    {
        // Get answers with one argument, the value wrapped in a variant. If the call fails, an
        // invalid QVariant comes out, which registeredItems() turns into an empty list, so polling
        // simply goes on.
        return hostCall(path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                        {interface, name}, to)
            .arguments()
            .value(0)
            .value<QDBusVariant>()
            .variant();
    }
    QStringList registeredItems()
    {
        return property(StatusNotifierWatcherStandIn::kService, QStringLiteral("/StatusNotifierWatcher"),
                        QStringLiteral("org.kde.StatusNotifierWatcher"),
                        QStringLiteral("RegisteredStatusNotifierItems"))
            .toStringList();
    }
    QString toolTip()
    {
        return toolTipTitle(property(service, QStringLiteral("/StatusNotifierItem"),
                                     QStringLiteral("org.kde.StatusNotifierItem"),
                                     QStringLiteral("ToolTip")));
    }
    bool itemCall(const QString& method, int x, int y)
    {
        // An error reply gives false. True says only that the item answered the call, not that
        // anything changed on the screen.
        return hostCall(QStringLiteral("/StatusNotifierItem"), QStringLiteral("org.kde.StatusNotifierItem"),
                        method, {x, y}, service)
                   .type() == QDBusMessage::ReplyMessage;
    }
    // A popup menu of the program on the screen: a window of its own on the
    // screen that the window manager does not manage.
    XWindowId popupMenu()
    {
        const std::vector<XWindowId> managed = desktop->stacking();
        // The window manager's list rules out dialogs, the id rules out the main window, and the
        // width rules out anything of 50 pixels or less.
        for (const XWindowId w : desktop->subtree(desktop->root()))
            if (desktop->pidOf(w) == program->pid() && desktop->isViewable(w) && w != program->window() &&
                std::find(managed.begin(), managed.end(), w) == managed.end() &&
                desktop->geometryOnRoot(w).width() > 50)
                return w;
        return 0;
    }

    PrivateBus bus{PrivateBus::Kind::Session};
    std::unique_ptr<StatusNotifierWatcherStandIn> watcher;
    QTemporaryDir simDir;
    // Initialised from simDir, so it has to be declared after it.
    QString simFile = simDir.filePath(QStringLiteral("dialup.sim"));
    QString service;
};

TEST_F(StatusNotifierOnDesktop, ToolTipFollowsTheCallAndTheClicksDoWhatTheyDoInATray)
{
    ASSERT_EQ(dialsim({"up", "Uni Regio"}), 0);
    // Matches a text such as "1,23 DM / 00:05:10", but not the plain title shown without a call.
    const QRegularExpression figures(QStringLiteral("^\\d+,\\d\\d DM / \\d\\d:\\d\\d:\\d\\d$"));
    QString first;
    // The assignment inside the condition keeps the text that matched, for the comparison below.
    ASSERT_TRUE(eventually([&] { return figures.match(first = toolTip()).hasMatch(); }))
        << qPrintable(toolTip());
    // Every second anew.
    EXPECT_TRUE(eventually([&] {
        // Read once per round, so that both conditions judge the same text.
        const QString now = toolTip();
        return figures.match(now).hasMatch() && now != first;
    }));
    ASSERT_EQ(dialsim({"down", "Uni Regio"}), 0);
    EXPECT_TRUE(eventually([&] { return toolTip() == QStringLiteral("Taktomat Pro"); }));

    // The right button opens the program's menu, at the place the host names.
    ASSERT_TRUE(itemCall(QStringLiteral("ContextMenu"), 300, 200));
    XWindowId menu = 0;
    const bool up = eventually([&] { return (menu = popupMenu()) != 0; });
    ASSERT_TRUE(up) << "no popup menu came up";
    EXPECT_EQ(desktop->geometryOnRoot(menu).topLeft(), QPoint(300, 200));
    ASSERT_TRUE(program->xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    // The menu has to be gone before the window is tested with clicks.
    ASSERT_TRUE(eventually([&] { return popupMenu() == 0; }));

    // A double-click hides the window to the tray, another brings it back.
    ASSERT_TRUE(itemCall(QStringLiteral("Activate"), 300, 200));
    // The host passes on single activations; two in quick succession make the double-click.
    ASSERT_TRUE(itemCall(QStringLiteral("Activate"), 300, 200));
    EXPECT_TRUE(eventually([&] { return !desktop->isViewable(program->window()); }))
        << "the double-click did not hide the window";
    // The condition holds throughout, so this just lets 600 ms pass; otherwise the next activation
    // could pair with the previous ones.
    throughout([] { return true; }, 600ms); // past the double-click time
    ASSERT_TRUE(itemCall(QStringLiteral("Activate"), 300, 200));
    ASSERT_TRUE(itemCall(QStringLiteral("Activate"), 300, 200));
    EXPECT_TRUE(eventually([&] { return desktop->isViewable(program->window()); }))
        << "the double-click did not restore the window";

    EXPECT_TRUE(program->terminate());
    // The watcher learns of the program's end over the bus, so the entry may vanish a little later
    // than the process.
    EXPECT_TRUE(eventually([&] { return !registeredItems().contains(service); }));
}

} // namespace
} // namespace e2e
