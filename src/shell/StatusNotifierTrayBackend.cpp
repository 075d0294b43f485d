/*
 * Shows the tray icon by offering an object on the session's bus and announcing it to the
 * desktop's watcher. add() and modify() store picture and tooltip and go through show() when there
 * is something to show; after that, changes are only signalled through the adaptor, and the host
 * reads them back. Clicks take the opposite way, from the adaptor through activate() or
 * contextMenu() to report(). m_wanted means that the icon has been asked for, m_registered that it
 * is on the bus; the two differ while a picture is lacking or show() has failed.
 */
#include "shell/StatusNotifierTrayBackend.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QImage>
#include <QStyleHints>
#include <QtEndian>

#include "shell/StatusNotifierItemAdaptor.h"

namespace {
const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString kWatcherInterface = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kItemPath = QStringLiteral("/StatusNotifierItem");
// Hosts pick the picture nearest to the size of their panel.
constexpr int kSizes[] = {16, 22, 24, 32, 48};

// Must run before a host reads the properties: QtDBus cannot send these types until they are
// registered.
void registerTypes()
{
    qDBusRegisterMetaType<SniPixmap>();
    qDBusRegisterMetaType<SniPixmapList>();
    qDBusRegisterMetaType<SniToolTip>();
}
} // namespace

QDBusArgument& operator<<(QDBusArgument& arg, const SniPixmap& p)
{
    // The order of the fields is the wire format hosts expect, and operator>> has to read them in
    // the same order.
    arg.beginStructure();
    arg << p.width << p.height << p.argb;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, SniPixmap& p)
{
    arg.beginStructure();
    arg >> p.width >> p.height >> p.argb;
    arg.endStructure();
    return arg;
}

QDBusArgument& operator<<(QDBusArgument& arg, const SniToolTip& t)
{
    arg.beginStructure();
    arg << t.iconName << t.pixmaps << t.title << t.text;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, SniToolTip& t)
{
    arg.beginStructure();
    arg >> t.iconName >> t.pixmaps >> t.title >> t.text;
    arg.endStructure();
    return arg;
}

// The adaptor is created as a child of this object because registerObject() with ExportAdaptors,
// in show(), exports the adaptors it finds among the children.
StatusNotifierTrayBackend::StatusNotifierTrayBackend(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), m_bus(bus), m_adaptor(new StatusNotifierItemAdaptor(this)),
      m_serviceName(QStringLiteral("org.kde.StatusNotifierItem-%1-1").arg(QCoreApplication::applicationPid()))
{
    registerTypes();
    // A desktop shell that restarts brings a new watcher, which knows none of
    // the items of the old one.
    auto* watcher =
        new QDBusServiceWatcher(kWatcherService, m_bus, QDBusServiceWatcher::WatchForRegistration, this);
    connect(watcher, &QDBusServiceWatcher::serviceRegistered, this, [this] {
        // An icon not yet shown has nothing to announce; show() will do it.
        if (m_registered) registerWithWatcher();
    });
}

StatusNotifierTrayBackend::~StatusNotifierTrayBackend()
{
    remove();
}

bool StatusNotifierTrayBackend::hostAvailable(const QDBusConnection& bus)
{
    // The connection is tested first, as the bus interface can only be asked on a live one.
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(kWatcherService).value()) return false;
    QDBusMessage get = QDBusMessage::createMethodCall(kWatcherService, kWatcherPath,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    // A watcher may run without a host that draws the icons, so its presence alone is not enough.
    get << kWatcherInterface << QStringLiteral("IsStatusNotifierHostRegistered");
    // Blocks for at most 1000 ms; a timeout or an error reply counts as no host.
    const QDBusMessage reply = bus.call(get, QDBus::Block, 1000);
    return reply.type() == QDBusMessage::ReplyMessage &&
           reply.arguments().value(0).value<QDBusVariant>().variant().toBool();
}

bool StatusNotifierTrayBackend::add(const QIcon& icon, const QString& toolTip)
{
    // Stays set even if show() fails, so that a later modify() tries again. A null icon counts as
    // success, with the showing put off.
    m_wanted = true;
    setPicture(icon);
    m_toolTip = toolTip;
    // Shown once there is a picture (at start-up it comes just after the add):
    // a host would draw an empty place until then.
    return icon.isNull() || show();
}

bool StatusNotifierTrayBackend::modify(const QIcon& icon, const QString& toolTip)
{
    // Rendering all sizes is costly, so it is done only for another icon. The key tells icon
    // objects apart, not their looks: an equal picture loaded anew counts as new.
    const bool newPicture = icon.cacheKey() != m_icon.cacheKey();
    if (newPicture) setPicture(icon);
    const bool newToolTip = toolTip != m_toolTip;
    m_toolTip = toolTip;
    // Not on the bus yet: this is where an icon added without a picture first appears. After
    // remove() m_wanted is false, so a late change cannot bring the icon back.
    if (!m_registered) return m_wanted && !icon.isNull() && show();
    if (newPicture) {
        emit m_adaptor->NewIcon();
        // Hosts show the picture in the tooltip as well.
        emit m_adaptor->NewToolTip();
    } else if (newToolTip) {
        emit m_adaptor->NewToolTip();
    }
    return true;
}

bool StatusNotifierTrayBackend::show()
{
    // The object comes before the name, so whoever sees the name finds the object already there.
    if (!m_bus.registerObject(kItemPath, this, QDBusConnection::ExportAdaptors)) return false;
    if (!m_bus.registerService(m_serviceName)) {
        // Undone so that the next attempt can register the path again; it would fail on an
        // occupied one.
        m_bus.unregisterObject(kItemPath);
        return false;
    }
    m_registered = true;
    registerWithWatcher();
    return true;
}

void StatusNotifierTrayBackend::remove()
{
    m_wanted = false;
    // Makes a second call harmless, such as the destructor's after an explicit remove().
    if (!m_registered) return;
    // The watcher drops an item whose name has gone.
    m_bus.unregisterService(m_serviceName);
    m_bus.unregisterObject(kItemPath);
    m_registered = false;
}

SniToolTip StatusNotifierTrayBackend::toolTip() const
{
    // Only the title is filled; icon name, pictures and body text stay empty.
    return {QString(), {}, m_toolTip, QString()};
}

void StatusNotifierTrayBackend::activate(int x, int y)
{
    // The first activation is a click at once; a second one within the
    // double-click time makes the double-click, then its own click.
    const bool second =
        m_lastActivation.isValid() &&
        m_lastActivation.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval();
    if (second) {
        // Forgetting the time keeps a third click from making another double-click. With an
        // interval of 400 ms, activations at 0, 200 and 300 ms report Click, then DoubleClick and
        // Click, then Click.
        m_lastActivation.invalidate();
        report(Event::DoubleClick, QPoint(x, y));
    } else {
        m_lastActivation.start();
    }
    report(Event::Click, QPoint(x, y));
}

void StatusNotifierTrayBackend::contextMenu(int x, int y)
{
    report(Event::RightClick, QPoint(x, y));
}

void StatusNotifierTrayBackend::registerWithWatcher()
{
    QDBusMessage call = QDBusMessage::createMethodCall(kWatcherService, kWatcherPath, kWatcherInterface,
                                                       QStringLiteral("RegisterStatusNotifierItem"));
    call << m_serviceName;
    // Sent without waiting for an answer, so a missing or slow watcher does not hold up the
    // program, and a refusal goes unnoticed.
    m_bus.send(call);
}

void StatusNotifierTrayBackend::setPicture(const QIcon& icon)
{
    m_icon = icon;
    // Cleared before the null test, so a null icon leaves no old pictures behind.
    m_pixmaps.clear();
    if (icon.isNull()) return;
    // The sizes must rise, because a repeat is found by comparing with the last picture kept. At
    // scale 1, an icon with a single 22-pixel picture yields 16, 22, 22, 22 and 22, of which 16
    // and 22 are kept.
    for (const int size : kSizes) {
        const QImage image = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
        if (image.isNull()) continue;
        SniPixmap p{image.width(), image.height(),
                    QByteArray(image.width() * image.height() * 4, Qt::Uninitialized)};
        // Pixels go out as A, R, G, B in network byte order: 0xFF102030 becomes the bytes FF 10 20
        // 30 on any machine. Rows follow each other without padding, which is why the image is
        // read line by line.
        auto* out = reinterpret_cast<quint32*>(p.argb.data());
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                *out++ = qToBigEndian<quint32>(line[x]);
        }
        // An icon that has one picture only gives it at every size.
        if (!m_pixmaps.isEmpty() && m_pixmaps.last().width == p.width) continue;
        m_pixmaps << p;
    }
}
