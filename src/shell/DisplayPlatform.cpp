#include "shell/DisplayPlatform.h"

#include <xcb/xcb.h>

namespace displayplatform {

namespace {
// A bare connection answers whether the server takes clients; a whole Xlib
// display would set up extensions and locale for nothing (about 0.9 ms).
bool reachable(const QByteArray& display)
{
    if (display.isEmpty()) return false;
    xcb_connection_t* c = xcb_connect(display.constData(), nullptr);
    const bool ok = xcb_connection_has_error(c) == 0;
    xcb_disconnect(c);
    return ok;
}
} // namespace

Choice choose(const QStringList& arguments, const QByteArray& qpaPlatform, const QByteArray& display)
{
    // Qt takes its switches with one dash or two.
    const auto position = [&](const char* name) {
        const qsizetype i = arguments.indexOf(QLatin1String(name));
        return i >= 0 ? i : arguments.indexOf(QLatin1String("-") + QLatin1String(name));
    };
    if (!qpaPlatform.isEmpty() || position("-platform") >= 0) return {};
    // Qt's own -display switch names the server as DISPLAY does.
    QByteArray server = display;
    const qsizetype named = position("-display");
    if (named >= 0 && named + 1 < arguments.size()) server = arguments.at(named + 1).toLocal8Bit();
    if (!reachable(server))
        return {{},
                QStringLiteral("Taktomat Pro braucht einen X-Server (unter Wayland: XWayland), "
                               "es ist aber keiner erreichbar (DISPLAY=%1).")
                    .arg(QString::fromLocal8Bit(server))};
    // An argument, not QT_QPA_PLATFORM: programs started from here keep the
    // user's choice of platform.
    return {{QStringLiteral("-platform"), QStringLiteral("xcb")}, {}};
}

QtArguments::QtArguments(int argc, char** argv, const QStringList& front)
{
    m_storage.emplace_back(argv[0]);
    for (const QString& a : front)
        m_storage.push_back(a.toLocal8Bit());
    for (int i = 1; i < argc; ++i)
        m_storage.emplace_back(argv[i]);
    for (QByteArray& a : m_storage)
        m_argv.push_back(a.data());
    m_argv.push_back(nullptr);
    m_argc = int(m_storage.size());
}

} // namespace displayplatform
