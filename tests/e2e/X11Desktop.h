#pragma once

#include <vector>

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

struct _XDisplay;

namespace e2e {

using XWindowId = unsigned long;

// What the tests ask an X server and its window manager, over a connection of
// the test's own. Xlib stays inside the .cpp so its macros meet no Qt header.
class X11Desktop
{
public:
    explicit X11Desktop(const QByteArray& displayName);
    ~X11Desktop();
    X11Desktop(const X11Desktop&) = delete;
    X11Desktop& operator=(const X11Desktop&) = delete;

    bool isOpen() const { return m_display != nullptr; }
    _XDisplay* display() const { return m_display; }
    XWindowId root() const;

    // Every window below the given one, depth first.
    std::vector<XWindowId> subtree(XWindowId top);
    // A viewable window of the process with the given title (_NET_WM_NAME or WM_NAME).
    XWindowId findWindow(qint64 pid, const QString& title);

    qint64 pidOf(XWindowId window);
    QString title(XWindowId window); // _NET_WM_NAME, else WM_NAME
    QStringList wmClass(XWindowId window);
    bool hasProperty(XWindowId window, const char* name);
    bool isViewable(XWindowId window);
    // Placed by the program itself, past the window manager: menus, lists, tooltips.
    bool isOverrideRedirect(XWindowId window);
    // Names of the atoms in an ATOM list property (_NET_WM_STATE ...).
    QStringList atomNames(XWindowId window, const char* property);
    // The items of a 32-bit property (CARDINAL or WINDOW lists).
    std::vector<unsigned long> longs(XWindowId window, const char* property);

    // The window's own area in root coordinates.
    QRect geometryOnRoot(XWindowId window);
    // The child of the root that holds the window: the window manager's frame.
    XWindowId topLevelAncestor(XWindowId window);

    QPoint pointer();

    XWindowId activeWindow();
    // Asks the window manager to activate the window, as a pager does.
    void requestActivation(XWindowId window);
    // _NET_CLIENT_LIST_STACKING, bottom to top.
    std::vector<XWindowId> stacking();

private:
    _XDisplay* m_display = nullptr;
};

} // namespace e2e
