#include "platform/ForeignTitleBar.h"

#include <algorithm>
#include <functional>

#include <unistd.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "platform/PrivateXServerSuite.h"
#include "support/Polling.h"

// Xlib last: its macros clash with Qt's headers.
#include "support/X11TestWindow.h"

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

// Windows of our own on an X server of the test's own with a window manager.
class ForeignTitleBarX11 : public PrivateXServerSuite
{
protected:
    void SetUp() override
    {
        PrivateXServerSuite::SetUp();
        if (!ready()) return;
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

public:
    // The helpers are used by the cases of the tables below too.

    Atom atom(const char* name) { return XInternAtom(m_display, name, False); }

    Window makeWindow(const QByteArray& utf8Title, Window transientFor = 0, bool ownPid = false)
    {
        const Window w =
            x11test::createWindow(m_display, QRect(20, 20, 200, 100), utf8Title,
                                  {.transientFor = transientFor, .withOurPid = ownPid, .focusOnMap = false});
        m_windows.push_back(w);
        return w;
    }

    Window activeWindow() { return x11test::activeWindow(m_display); }
    bool activate(Window w) { return x11test::activate(m_display, w); }

    void destroyWindow(Window w)
    {
        XDestroyWindow(m_display, w);
        XSync(m_display, False);
        m_windows.erase(std::remove(m_windows.begin(), m_windows.end(), w), m_windows.end());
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

    // The property as it is on the server: its type and bytes (format 8).
    std::pair<Atom, QByteArray> rawProperty(Window w, Atom property)
    {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        std::pair<Atom, QByteArray> result;
        if (XGetWindowProperty(m_display, w, property, 0, 4096, False, AnyPropertyType, &type, &format,
                               &items, &after, &data) == Success &&
            data && format == 8)
            result = {type, QByteArray(reinterpret_cast<const char*>(data), int(items))};
        if (data) XFree(data);
        return result;
    }
    QByteArray rawNetWmName(Window w) { return x11test::netWmName(m_display, w); }

    // What the other application does.
    void rename(Window w, const QByteArray& utf8Title) { x11test::rename(m_display, w, utf8Title); }

    // Titles are written without waiting for the server, and notifications
    // arrive when the server sends them: tests that look at the server poll,
    // often, with a bound. The event loop runs meanwhile, as in the program,
    // where the backend takes in notifications between calls too.
    static bool soon(const std::function<bool()>& condition) { return eventually(condition, 5s, 2ms); }

    // Waits until the backend has taken in everything the server did so far:
    // the server notifies each client in the order it handles requests, so once
    // the backend reports a rename of a window of ours made after all that, it
    // has heard of the rest too. The marker stays unmapped so the window
    // manager leaves the focus alone.
    bool caughtUp(X11ForeignTitleBar& backend)
    {
        if (!m_marker) {
            m_marker = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 10, 10, 0, 0, 0);
            m_windows.push_back(m_marker);
        }
        const QByteArray mark = "Marke " + QByteArray::number(++m_marks);
        rename(m_marker, mark);
        return soon([&] { return backend.title(m_marker) == QString::fromLatin1(mark); });
    }

    std::unique_ptr<X11ForeignTitleBar> titles;
    Display* m_display = nullptr;
    QByteArray m_name;

private:
    std::vector<Window> m_windows;
    Window m_marker = 0;
    int m_marks = 0;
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
    EXPECT_TRUE(soon([&] { return rawNetWmName(editor) == shown.toUtf8(); }));
    EXPECT_EQ(rawWmName(editor), shown.toLatin1()); // tools without EWMH see it too
    // Read afresh from the server, not from what the backend remembers.
    X11ForeignTitleBar fresh(m_name);
    EXPECT_EQ(fresh.title(editor), shown);
}

TEST_F(ForeignTitleBarX11, TitlesOutsideLatin1SurviveBothProperties)
{
    const Window w = makeWindow("Straße");
    const QString shown = QString::fromUtf8("0,12 DM / 00:00:05    Straße € Ω");
    ASSERT_TRUE(titles->setTitle(w, shown));
    EXPECT_EQ(titles->title(w), shown);
    ASSERT_TRUE(soon([&] { return rawProperty(w, XA_WM_NAME).first == atom("COMPOUND_TEXT"); }));
    ASSERT_TRUE(soon([&] { return rawNetWmName(w) == shown.toUtf8(); }));
    // Without _NET_WM_NAME the old property must carry the same text.
    XDeleteProperty(m_display, w, atom("_NET_WM_NAME"));
    XSync(m_display, False);
    X11ForeignTitleBar fresh(m_name);
    EXPECT_EQ(fresh.title(w), shown);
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

// What the backend remembers between calls must follow what other clients do
// in between. Each case starts with the backend having answered a tick's calls
// for the active editor, changes something, and checks the next calls.
struct Scene
{
    Window editor = 0;
    Window other = 0; // a second foreign window
    Window ours = 0;  // a window of this process
    QString written;  // what the backend last put on the editor
};

struct BetweenTwoCalls
{
    const char* what;
    std::function<void(ForeignTitleBarX11&, const Scene&)> change;
    std::function<void(ForeignTitleBarX11&, const Scene&)> check;
};

class ForeignTitleBarBetweenCalls : public ForeignTitleBarX11
{
protected:
    void run(const std::vector<BetweenTwoCalls>& cases)
    {
        for (const BetweenTwoCalls& c : cases) {
            SCOPED_TRACE(c.what);
            titles = std::make_unique<X11ForeignTitleBar>(m_name);
            Scene scene;
            scene.editor = makeWindow("Editor - notiz.txt");
            scene.other = makeWindow("Terminal");
            scene.ours = makeWindow("Taktomat Pro", 0, true);
            ASSERT_TRUE(activate(scene.editor));
            ASSERT_EQ(titles->foregroundTopLevel(), scene.editor);
            const std::optional<QString> before = titles->title(scene.editor);
            ASSERT_EQ(before, QStringLiteral("Editor - notiz.txt"));
            scene.written = QStringLiteral("0,12 DM / 00:00:05    ") + *before;
            ASSERT_TRUE(titles->setTitle(scene.editor, scene.written));
            ASSERT_TRUE(soon([&] { return rawNetWmName(scene.editor) == scene.written.toUtf8(); }));
            c.change(*this, scene);
            ASSERT_TRUE(caughtUp(*titles));
            c.check(*this, scene);
        }
    }
};

TEST_F(ForeignTitleBarBetweenCalls, TitleChangesAreSeen)
{
    run({
        {"the application renames its window",
         [](ForeignTitleBarX11& t, const Scene& s) { t.rename(s.editor, "Editor - brief.txt"); },
         [](ForeignTitleBarX11& t, const Scene& s) {
             EXPECT_EQ(t.titles->title(s.editor), QStringLiteral("Editor - brief.txt"));
         }},
        {"the application drops _NET_WM_NAME and sets only WM_NAME",
         [](ForeignTitleBarX11& t, const Scene& s) {
             XDeleteProperty(t.m_display, s.editor, t.atom("_NET_WM_NAME"));
             XStoreName(t.m_display, s.editor, "Alter Editor");
             XSync(t.m_display, False);
         },
         [](ForeignTitleBarX11& t, const Scene& s) {
             EXPECT_EQ(t.titles->title(s.editor), QStringLiteral("Alter Editor"));
         }},
        {"the application renames it, and we write our last text again",
         [](ForeignTitleBarX11& t, const Scene& s) { t.rename(s.editor, "Editor"); },
         [](ForeignTitleBarX11& t, const Scene& s) {
             ASSERT_TRUE(t.titles->setTitle(s.editor, s.written));
             EXPECT_TRUE(t.soon([&] { return t.rawNetWmName(s.editor) == s.written.toUtf8(); }));
             EXPECT_TRUE(t.soon([&] { return t.rawWmName(s.editor) == s.written.toLatin1(); }));
         }},
    });
}

TEST_F(ForeignTitleBarBetweenCalls, ForegroundChangesAreFollowed)
{
    run({
        {"another window becomes active",
         [](ForeignTitleBarX11& t, const Scene& s) { ASSERT_TRUE(t.activate(s.other)); },
         [](ForeignTitleBarX11& t, const Scene& s) { EXPECT_EQ(t.titles->foregroundTopLevel(), s.other); }},
        {"our own window becomes active",
         [](ForeignTitleBarX11& t, const Scene& s) { ASSERT_TRUE(t.activate(s.ours)); },
         [](ForeignTitleBarX11& t, const Scene&) { EXPECT_EQ(t.titles->foregroundTopLevel(), 0u); }},
        {"the active window turns out to be ours",
         [](ForeignTitleBarX11& t, const Scene& s) {
             const unsigned long pid = static_cast<unsigned long>(::getpid());
             XChangeProperty(t.m_display, s.editor, t.atom("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                             reinterpret_cast<const unsigned char*>(&pid), 1);
             XSync(t.m_display, False);
         },
         [](ForeignTitleBarX11& t, const Scene&) { EXPECT_EQ(t.titles->foregroundTopLevel(), 0u); }},
        {"the active window becomes a dialog of another",
         [](ForeignTitleBarX11& t, const Scene& s) {
             XSetTransientForHint(t.m_display, s.editor, s.other);
             XSync(t.m_display, False);
         },
         [](ForeignTitleBarX11& t, const Scene& s) { EXPECT_EQ(t.titles->foregroundTopLevel(), s.other); }},
    });
}

TEST_F(ForeignTitleBarBetweenCalls, ADestroyedWindowFailsQuietly)
{
    run({
        {"the application closes the active window",
         [](ForeignTitleBarX11& t, const Scene& s) { t.destroyWindow(s.editor); },
         [](ForeignTitleBarX11& t, const Scene& s) {
             EXPECT_EQ(t.titles->title(s.editor), std::nullopt);
             EXPECT_FALSE(t.titles->setTitle(s.editor, s.written));
             EXPECT_NE(t.titles->foregroundTopLevel(), s.editor);
             // The others are still reachable.
             EXPECT_EQ(t.titles->title(s.other), QStringLiteral("Terminal"));
         }},
    });
}

// More windows than the backend keeps in mind: the ones it forgot are read
// again, and the ones it kept still follow their renames.
TEST_F(ForeignTitleBarX11, ManyWindowsKeepTheirTitlesApart)
{
    std::vector<Window> windows;
    for (int i = 0; i < 40; ++i)
        windows.push_back(makeWindow("Fenster " + QByteArray::number(i)));
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < windows.size(); ++i)
            ASSERT_EQ(titles->title(windows[i]),
                      QStringLiteral("Fenster %1%2").arg(i).arg(QLatin1String(round ? "b" : "")));
        for (std::size_t i = 0; i < windows.size(); ++i)
            rename(windows[i], "Fenster " + QByteArray::number(int(i)) + "b");
        ASSERT_TRUE(caughtUp(*titles));
    }
}

} // namespace
