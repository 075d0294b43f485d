#include "platform/ForeignTitleBar.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <QThread>

#include "platform/PrivateXServer.h"

// Xlib last: its macros clash with Qt's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

TEST(ForeignTitleBarWithoutX, EveryCallReportsNothing)
{
    // An unreachable display, and the offscreen platform the tests run on.
    X11ForeignTitleBar unreachable(QByteArrayLiteral(":4711"));
    X11ForeignTitleBar offscreen;
    for (ForeignTitleBar* titles :
         {static_cast<ForeignTitleBar*>(&unreachable), static_cast<ForeignTitleBar*>(&offscreen),
          &ForeignTitleBar::instance()}) {
        EXPECT_EQ(titles->foregroundTopLevel(), 0u);
        EXPECT_EQ(titles->title(42), std::nullopt);
        EXPECT_FALSE(titles->setTitle(42, QStringLiteral("0,12 DM / 00:00:05    Editor")));
    }
}

// Windows of our own on an X server with a window manager. The tests run where
// TAKTOMAT_TEST_DISPLAY says X tests are wanted, each process on a server of its
// own: on the shared display, parallel tests would take the focus from ours.
class ForeignTitleBarX11 : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (qEnvironmentVariableIsEmpty("TAKTOMAT_TEST_DISPLAY")) {
            s_skip = QStringLiteral("TAKTOMAT_TEST_DISPLAY is not set: no X tests here");
            return;
        }
        s_skip = PrivateXServer::missingTools(false);
        if (!s_skip.isEmpty()) return;
        s_server = new PrivateXServer;
        if (!s_server->start(false, &s_error)) {
            delete s_server;
            s_server = nullptr;
        }
    }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }

    void SetUp() override
    {
        if (!s_skip.isEmpty()) GTEST_SKIP() << qPrintable(s_skip);
        ASSERT_NE(s_server, nullptr) << qPrintable(s_error);
        m_name = s_server->display();
        m_display = XOpenDisplay(m_name.constData());
        ASSERT_NE(m_display, nullptr) << m_name.constData();
        titles = std::make_unique<X11ForeignTitleBar>(m_name);
    }
    void TearDown() override
    {
        titles.reset();
        if (m_display) {
            for (Window w : m_windows)
                XDestroyWindow(m_display, w);
            XCloseDisplay(m_display);
        }
    }

    Atom atom(const char* name) { return XInternAtom(m_display, name, False); }

    Window makeWindow(const QByteArray& utf8Title, Window transientFor = 0, bool ownPid = false)
    {
        const Window root = DefaultRootWindow(m_display);
        const Window w = XCreateSimpleWindow(m_display, root, 20, 20, 200, 100, 1, 0, 0xffffff);
        XChangeProperty(m_display, w, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(utf8Title.constData()), utf8Title.size());
        XStoreName(m_display, w, utf8Title.constData());
        if (transientFor) XSetTransientForHint(m_display, w, transientFor);
        if (ownPid) {
            const unsigned long pid = static_cast<unsigned long>(::getpid());
            XChangeProperty(m_display, w, atom("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&pid), 1);
        }
        XMapWindow(m_display, w);
        XSync(m_display, False);
        m_windows.push_back(w);
        return w;
    }

    Window activeWindow()
    {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        Window result = 0;
        if (XGetWindowProperty(m_display, DefaultRootWindow(m_display), atom("_NET_ACTIVE_WINDOW"), 0, 1,
                               False, XA_WINDOW, &type, &format, &items, &after, &data) == Success &&
            data && items == 1)
            result = reinterpret_cast<unsigned long*>(data)[0];
        if (data) XFree(data);
        return result;
    }

    // Asks the window manager to activate the window, as a pager would, until it
    // has (bounded).
    bool activate(Window w)
    {
        for (int i = 0; i < 250; ++i) {
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = w;
            event.xclient.message_type = atom("_NET_ACTIVE_WINDOW");
            event.xclient.format = 32;
            event.xclient.data.l[0] = 2; // source: pager
            event.xclient.data.l[1] = CurrentTime;
            XSendEvent(m_display, DefaultRootWindow(m_display), False,
                       SubstructureRedirectMask | SubstructureNotifyMask, &event);
            XSync(m_display, False);
            if (activeWindow() == w) return true;
            QThread::msleep(20);
        }
        return false;
    }

    QByteArray rawWmName(Window w)
    {
        char* name = nullptr;
        QByteArray result;
        if (XFetchName(m_display, w, &name) && name) {
            result = name;
            XFree(name);
        }
        return result;
    }

    std::unique_ptr<X11ForeignTitleBar> titles;
    Display* m_display = nullptr;
    static inline PrivateXServer* s_server = nullptr;
    static inline QString s_skip;
    static inline QString s_error;

private:
    QByteArray m_name;
    std::vector<Window> m_windows;
};

TEST_F(ForeignTitleBarX11, FindsTheActiveWindowAndRoundTripsItsTitle)
{
    const Window editor = makeWindow("Editor - notiz.txt");
    ASSERT_TRUE(activate(editor));
    EXPECT_EQ(titles->foregroundTopLevel(), editor);
    EXPECT_EQ(titles->title(editor), QStringLiteral("Editor - notiz.txt"));

    const QString shown = QStringLiteral("3 GE / 0,36 DM / 00:03:12 / 0:58    Editor - notiz.txt");
    ASSERT_TRUE(titles->setTitle(editor, shown));
    EXPECT_EQ(titles->title(editor), shown);
    EXPECT_EQ(rawWmName(editor), shown.toLatin1()); // tools without EWMH see it too
}

TEST_F(ForeignTitleBarX11, TitlesOutsideLatin1SurviveBothProperties)
{
    const Window w = makeWindow("Straße");
    const QString shown = QString::fromUtf8("0,12 DM / 00:00:05    Straße € Ω");
    ASSERT_TRUE(titles->setTitle(w, shown));
    EXPECT_EQ(titles->title(w), shown);
    // Without _NET_WM_NAME the old property must carry the same text.
    XDeleteProperty(m_display, w, atom("_NET_WM_NAME"));
    XSync(m_display, False);
    EXPECT_EQ(titles->title(w), shown);
}

TEST_F(ForeignTitleBarX11, ADialogResolvesToTheWindowThatOwnsIt)
{
    const Window owner = makeWindow("Browser");
    const Window dialog = makeWindow("Speichern unter", owner);
    const Window nested = makeWindow("Bestätigen", dialog);
    ASSERT_TRUE(activate(nested));
    EXPECT_EQ(titles->foregroundTopLevel(), owner);
}

TEST_F(ForeignTitleBarX11, OurOwnWindowsAreNeverTheForeground)
{
    const Window ours = makeWindow("Taktomat Pro", 0, true);
    ASSERT_TRUE(activate(ours));
    EXPECT_EQ(titles->foregroundTopLevel(), 0u);
    const Window ourDialog = makeWindow("Optionen", ours);
    ASSERT_TRUE(activate(ourDialog));
    EXPECT_EQ(titles->foregroundTopLevel(), 0u);
}

TEST_F(ForeignTitleBarX11, AVanishedWindowFailsQuietly)
{
    const Window gone = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 10, 10, 0, 0, 0);
    XSync(m_display, False);
    XDestroyWindow(m_display, gone);
    XSync(m_display, False);
    EXPECT_EQ(titles->title(gone), std::nullopt);
    EXPECT_FALSE(titles->setTitle(gone, QStringLiteral("x    y")));
    // Still usable afterwards.
    const Window w = makeWindow("Terminal");
    EXPECT_EQ(titles->title(w), QStringLiteral("Terminal"));
}

TEST_F(ForeignTitleBarX11, AnUntitledWindowHasAnEmptyTitle)
{
    const Window w = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 10, 10, 0, 0, 0);
    XSync(m_display, False);
    EXPECT_EQ(titles->title(w), QString());
    XDestroyWindow(m_display, w);
}

} // namespace
