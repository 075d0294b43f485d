// The tray icon as a StatusNotifierItem, read and clicked as the desktop's
// host does it, against a watcher stand-in on a private session bus.
#include "shell/StatusNotifierTrayBackend.h"

#include <gtest/gtest.h>

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <QStyleHints>
#include <QtEndian>

#include "shell/StatusNotifierWatcherStandIn.h"
#include "shell/TrayIcon.h"
#include "support/Polling.h"
#include "support/PrivateBusEnvironment.h"

namespace {

using SessionBusEnvironment = PrivateBusEnvironment<PrivateBus::Kind::Session>;
// Registration has to happen before RUN_ALL_TESTS, hence the initializer at namespace scope.
// GoogleTest owns the environment and deletes it, so nothing here may do so.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new SessionBusEnvironment);

// One colour all over makes a single pixel enough to tell pictures apart, and 16 is the size the
// tests later ask pictureOf() for.
QIcon filled(QColor colour)
{
    QPixmap p(16, 16);
    p.fill(colour);
    return QIcon(p);
}

// Counts a D-Bus signal the host receives.
class SignalCounter : public QObject
{
    Q_OBJECT
public:
    int n = 0;
public slots:
    // QDBusConnection::connect() takes the receiver by SLOT() string, so this must be a real slot
    // of a Q_OBJECT class and not a lambda.
    void count() { ++n; }
};

class StatusNotifierTest : public ::testing::Test
{
protected:
    // Host and program are two connections inside this one process: the watcher's plays the
    // desktop, itemBus the program.
    void SetUp() override
    {
        SessionBusEnvironment::check();
        // A skip or a fatal failure within check() returns only from check() itself, so SetUp has
        // to ask before it goes on.
        if (IsSkipped() || HasFatalFailure()) return;
        watcher = std::make_unique<StatusNotifierWatcherStandIn>(SessionBusEnvironment::address());
        QString why;
        ASSERT_TRUE(watcher->start(&why)) << qPrintable(why);
        // The program's connection; a fresh one for each test, so no item of an
        // earlier test is left on it.
        itemBus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(
            QString::fromLatin1(SessionBusEnvironment::address()), QStringLiteral("item%1").arg(++s_count)));
        ASSERT_TRUE(itemBus->isConnected());
    }
    // Runs after an incomplete SetUp too, so itemBus may be null. The name is read before the
    // object goes, because disconnectFromBus() needs it, and Qt keeps a named connection open
    // until that call.
    void TearDown() override
    {
        if (itemBus) {
            const QString name = itemBus->name();
            itemBus.reset();
            QDBusConnection::disconnectFromBus(name);
        }
        watcher.reset();
    }

    // A call as the host makes it; the program answers while the test waits.
    QDBusMessage hostCall(const QString& service, const QString& path, const QString& interface,
                          const QString& method, const QVariantList& args = {})
    {
        QDBusMessage m = QDBusMessage::createMethodCall(service, path, interface, method);
        m.setArguments(args);
        // The call must not block: the item answering it lives in this same process and needs its
        // events handled meanwhile. The wait of 6 s is longer than the call's own limit of 5 s, so
        // a missing answer ends as a D-Bus error reply and not as an unfinished call.
        QDBusPendingCall call = watcher->connection().asyncCall(m, 5000);
        eventually([&] { return call.isFinished(); }, 6s);
        return call.reply();
    }
    // Properties.Get wraps the value in a D-Bus variant, which is unpacked here. An error reply
    // leads to an invalid QVariant, so the caller's comparison fails without a crash.
    QVariant itemProperty(const QString& service, const QString& name)
    {
        const QDBusMessage reply = hostCall(
            service, QStringLiteral("/StatusNotifierItem"), QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("Get"), {QStringLiteral("org.kde.StatusNotifierItem"), name});
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }
    // Asks the watcher as a desktop would, not the backend under test. A failed call gives an
    // empty list, so a polling caller simply tries again.
    QStringList registeredItems()
    {
        const QDBusMessage reply =
            hostCall(StatusNotifierWatcherStandIn::kService, QStringLiteral("/StatusNotifierWatcher"),
                     QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                     {QStringLiteral("org.kde.StatusNotifierWatcher"),
                      QStringLiteral("RegisteredStatusNotifierItems")});
        return reply.arguments().value(0).value<QDBusVariant>().variant().toStringList();
    }
    // Also checks that the item answers the method at all: an unknown method would come back as an
    // error message, even where the test expects no event.
    void itemCall(const QString& service, const QString& method, const QVariantList& args)
    {
        const QDBusMessage reply = hostCall(service, QStringLiteral("/StatusNotifierItem"),
                                            QStringLiteral("org.kde.StatusNotifierItem"), method, args);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << qPrintable(reply.errorMessage());
    }
    // The bus daemon answers this one, not the item, so a blocking call does no harm here.
    bool owned(const QString& service)
    {
        return watcher->connection().interface()->isServiceRegistered(service).value();
    }

    std::unique_ptr<StatusNotifierWatcherStandIn> watcher;
    std::unique_ptr<QDBusConnection> itemBus;

private:
    // Gives each connection its own name, item1, item2 and so on; connectToBus() would hand out an
    // existing connection again for a name already in use.
    static inline int s_count = 0;
};

// The picture of the given size among the item's, as an image.
QImage pictureOf(const QVariant& property, int size)
{
    for (const SniPixmap& p : qdbus_cast<SniPixmapList>(property)) {
        // Skips other sizes and data of the wrong length, so the loops below stay within the
        // array: a picture of 16 by 16 needs 16 * 16 * 4 = 1024 bytes.
        if (p.width != size || p.height != size || p.argb.size() != size * size * 4) continue;
        QImage image(size, size, QImage::Format_ARGB32);
        const auto* in = reinterpret_cast<const quint32*>(p.argb.constData());
        // The pixels come row by row as ARGB in network byte order. The bytes ff ff 00 00 become
        // 0xffff0000, opaque red, whatever the byte order of the machine.
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                image.setPixel(x, y, qFromBigEndian(*in++));
        return image;
    }
    // No picture of that size gives a null image.
    return {};
}

TEST_F(StatusNotifierTest, ItemRegistersWithItsPictureAndToolTipAndGoesWhenRemoved)
{
    StatusNotifierTrayBackend backend(*itemBus);
    ASSERT_TRUE(backend.add(filled(Qt::red), QStringLiteral("Taktomat Pro")));
    const QString service = backend.serviceName();
    // The backend reports its service name at once, but the entry in the watcher's list may come
    // later, so the list is polled.
    ASSERT_TRUE(eventually([&] { return registeredItems().contains(service); })) << qPrintable(service);

    EXPECT_EQ(itemProperty(service, QStringLiteral("Title")).toString(), QStringLiteral("Taktomat Pro"));
    EXPECT_EQ(itemProperty(service, QStringLiteral("Status")).toString(), QStringLiteral("Active"));
    EXPECT_EQ(itemProperty(service, QStringLiteral("Category")).toString(),
              QStringLiteral("ApplicationStatus"));
    EXPECT_FALSE(itemProperty(service, QStringLiteral("ItemIsMenu")).toBool());
    const QImage picture = pictureOf(itemProperty(service, QStringLiteral("IconPixmap")), 16);
    ASSERT_FALSE(picture.isNull());
    // qRgb() sets alpha to 255, so a transparent red would fail as well.
    EXPECT_EQ(picture.pixel(8, 8), qRgb(255, 0, 0));
    const SniToolTip tip = qdbus_cast<SniToolTip>(itemProperty(service, QStringLiteral("ToolTip")));
    EXPECT_EQ(tip.title, QStringLiteral("Taktomat Pro"));

    backend.remove();
    // Both have to go: the name on the bus and the entry in the watcher's list.
    EXPECT_TRUE(eventually([&] { return !owned(service) && !registeredItems().contains(service); }));
    // Added without a picture, as at start-up, it waits for one: a host would
    // draw an empty place.
    ASSERT_TRUE(backend.add(QIcon(), QString()));
    EXPECT_TRUE(backend.serviceName().isEmpty());
    // The first picture makes the item register, and it is expected under the same service name as
    // before its removal.
    ASSERT_TRUE(backend.modify(filled(Qt::red), QStringLiteral("Taktomat Pro")));
    EXPECT_TRUE(eventually([&] { return registeredItems().contains(service); }));
}

TEST_F(StatusNotifierTest, HostIsToldOfEveryNewToolTipAndPicture)
{
    const QIcon black = filled(Qt::black);
    const QIcon red = filled(Qt::red);
    StatusNotifierTrayBackend backend(*itemBus);
    ASSERT_TRUE(backend.add(black, QStringLiteral("Taktomat Pro")));
    const QString service = backend.serviceName();
    ASSERT_TRUE(eventually([&] { return registeredItems().contains(service); }));
    SignalCounter newToolTip, newIcon;
    QDBusConnection host = watcher->connection();
    const QString path = QStringLiteral("/StatusNotifierItem");
    const QString interface = QStringLiteral("org.kde.StatusNotifierItem");
    ASSERT_TRUE(
        host.connect(service, path, interface, QStringLiteral("NewToolTip"), &newToolTip, SLOT(count())));
    ASSERT_TRUE(host.connect(service, path, interface, QStringLiteral("NewIcon"), &newIcon, SLOT(count())));

    // Passing the same QIcon leaves the text as the only change, so only NewToolTip may be sent.
    ASSERT_TRUE(backend.modify(black, QStringLiteral("0,12 DM / 00:00:05")));
    ASSERT_TRUE(eventually([&] { return newToolTip.n == 1; }));
    EXPECT_EQ(qdbus_cast<SniToolTip>(itemProperty(service, QStringLiteral("ToolTip"))).title,
              QStringLiteral("0,12 DM / 00:00:05"));
    // Zero means something here because the property was read in between: D-Bus keeps the order of
    // messages from one sender, so a NewIcon sent before that reply would have been counted
    // already.
    EXPECT_EQ(newIcon.n, 0);

    // The same again tells nothing new; a new picture is told.
    ASSERT_TRUE(backend.modify(black, QStringLiteral("0,12 DM / 00:00:05")));
    ASSERT_TRUE(backend.modify(red, QStringLiteral("0,12 DM / 00:00:05")));
    ASSERT_TRUE(eventually([&] { return newIcon.n == 1; }));
    EXPECT_EQ(pictureOf(itemProperty(service, QStringLiteral("IconPixmap")), 16).pixel(8, 8),
              qRgb(255, 0, 0));
    // The answer to the ping arrives after the signals the item sent before it, so a surplus
    // NewToolTip would be counted by now. The expected 2 are one for the new text, none for the
    // repeated call and one for the new picture.
    hostCall(service, path, QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
    EXPECT_EQ(newToolTip.n, 2) << "the tooltip carries the picture too";
}

TEST_F(StatusNotifierTest, ClicksAndTheContextMenuReachTheTrayIcon)
{
    StatusNotifierTrayBackend backend(*itemBus);
    // Has to come before the tray icon, which is to work on this backend. Destruction runs the
    // other way round, so the tray icon goes while the backend still exists.
    TrayBackend::Replacement installed(backend);
    TTrayIcon tray;
    QMenu menu;
    menu.addAction(QStringLiteral("Mi&nimieren"));
    tray.setPopupMenu(&menu);
    QStringList events;
    QObject::connect(&tray, &TTrayIcon::clicked, [&] { events << QStringLiteral("click"); });
    QObject::connect(&tray, &TTrayIcon::doubleClicked, [&] { events << QStringLiteral("double"); });
    QObject::connect(&tray, &TTrayIcon::rightClicked,
                     [&](QPoint at) { events << QStringLiteral("right %1,%2").arg(at.x()).arg(at.y()); });
    tray.setActive(true);
    tray.setIcon(filled(Qt::black));
    tray.setToolTip(QStringLiteral("Taktomat Pro"));
    // Read only after setIcon(), since an item without a picture has no service name yet.
    const QString service = backend.serviceName();
    ASSERT_TRUE(eventually([&] { return registeredItems().contains(service); }));

    itemCall(service, QStringLiteral("Activate"), {10, 20});
    // A single activation is reported straight away, without waiting to see whether a second one
    // follows.
    EXPECT_EQ(events, QStringList{QStringLiteral("click")});
    // Two activations within the double-click time are a double-click, with
    // a click for each, in the order a mouse gives them.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    events.clear();
    // The pause above is longer than the double-click interval, so these two pair with each other
    // and not with the earlier single one.
    itemCall(service, QStringLiteral("Activate"), {10, 20});
    itemCall(service, QStringLiteral("Activate"), {10, 20});
    EXPECT_EQ(events, QStringList({"click", "double", "click"}));

    // The popup menu comes up where the host says the icon was clicked.
    events.clear();
    itemCall(service, QStringLiteral("ContextMenu"), {100, 200});
    EXPECT_TRUE(eventually([&] { return menu.isVisible(); }));
    EXPECT_EQ(menu.pos(), QPoint(100, 200));
    EXPECT_EQ(events, QStringList{QStringLiteral("right 100,200")});
    // Closed so that the isVisible() check further down shows whether the next right click opened
    // it again.
    menu.close();
    // Without a menu the right click is only reported.
    tray.setPopupMenu(nullptr);
    events.clear();
    itemCall(service, QStringLiteral("ContextMenu"), {100, 200});
    EXPECT_FALSE(menu.isVisible());
    EXPECT_EQ(events, QStringList{QStringLiteral("right 100,200")});
    // The middle button means nothing.
    events.clear();
    // itemCall() expects a normal reply, so the item must accept the call and still report
    // nothing.
    itemCall(service, QStringLiteral("SecondaryActivate"), {10, 20});
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(StatusNotifierTest, ItemRegistersAgainWithTheWatcherOfARestartedShell)
{
    StatusNotifierTrayBackend backend(*itemBus);
    ASSERT_TRUE(backend.add(filled(Qt::black), QStringLiteral("Taktomat Pro")));
    const QString service = backend.serviceName();
    ASSERT_TRUE(eventually([&] { return registeredItems().contains(service); }));
    // The new watcher starts with no knowledge of the item, and the test does not touch the
    // backend in between: it has to notice the change by itself and register under the same name.
    watcher->stop();
    QString why;
    ASSERT_TRUE(watcher->start(&why)) << qPrintable(why);
    EXPECT_TRUE(eventually([&] { return registeredItems().contains(service); }));
}

// The tray the program takes: the StatusNotifier host where there is one,
// else Qt's own tray icon, which docks into an XEmbed tray or waits for one.
TEST_F(StatusNotifierTest, ProgramTakesTheStatusNotifierHostOnlyWhereOneShowsItems)
{
    EXPECT_TRUE(StatusNotifierTrayBackend::hostAvailable(*itemBus));
    // createTrayBackend() takes no connection, so it has to find the bus by itself. The returned
    // owner is a temporary that lives until the end of this statement, so the raw pointer is only
    // compared and not kept.
    EXPECT_NE(dynamic_cast<StatusNotifierTrayBackend*>(createTrayBackend().get()), nullptr)
        << "the session bus of the process is the test's";
    watcher->stop();
    EXPECT_FALSE(StatusNotifierTrayBackend::hostAvailable(*itemBus));
    EXPECT_NE(dynamic_cast<QtTrayBackend*>(createTrayBackend().get()), nullptr);
    QString why;
    // The watcher runs again, but started with false, and now no host may be reported: a watcher
    // on the bus is not enough to choose the StatusNotifier backend.
    ASSERT_TRUE(watcher->start(&why, false)) << qPrintable(why);
    EXPECT_FALSE(StatusNotifierTrayBackend::hostAvailable(*itemBus));
    EXPECT_NE(dynamic_cast<QtTrayBackend*>(createTrayBackend().get()), nullptr);
}

} // namespace

#include "StatusNotifierTest.moc"
