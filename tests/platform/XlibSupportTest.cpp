// The error trap on the shared test display: an X error of a trapped display
// reaches that trap's handler instead of ending the program, also when traps of
// two displays nest.
#include <gtest/gtest.h>

#include <QByteArray>

#include "platform/XlibSupport.h"

namespace {

class XlibErrorTrap : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QByteArray display = qgetenv("TAKTOMAT_TEST_DISPLAY");
        if (display.isEmpty()) GTEST_SKIP() << "TAKTOMAT_TEST_DISPLAY is not set: no X tests here";
        m_outer = XOpenDisplay(display.constData());
        m_inner = XOpenDisplay(display.constData());
        ASSERT_NE(m_outer, nullptr);
        ASSERT_NE(m_inner, nullptr);
    }
    void TearDown() override
    {
        if (m_outer) XCloseDisplay(m_outer);
        if (m_inner) XCloseDisplay(m_inner);
    }

    // A request naming a window nobody made: BadWindow once the server answers.
    static void failOn(Display* d)
    {
        XMapWindow(d, Window(0x1fffffff));
        XSync(d, False);
    }

    Display* m_outer = nullptr;
    Display* m_inner = nullptr;
};

TEST_F(XlibErrorTrap, EachErrorReachesTheTrapOfItsDisplay)
{
    int outerErrors = 0;
    int innerErrors = 0;
    unsigned char code = 0;
    {
        xlib::ErrorTrap outer(m_outer, [&](const XErrorEvent& e) {
            ++outerErrors;
            code = e.error_code;
        });
        failOn(m_outer);
        EXPECT_EQ(outerErrors, 1);
        EXPECT_EQ(code, BadWindow);
        {
            xlib::ErrorTrap inner(m_inner, [&](const XErrorEvent&) { ++innerErrors; });
            failOn(m_inner);
            failOn(m_outer);
        }
        failOn(m_outer);
    }
    EXPECT_EQ(outerErrors, 3);
    EXPECT_EQ(innerErrors, 1);
    // A trap without a handler swallows them.
    xlib::ErrorTrap quiet(m_inner);
    failOn(m_inner);
}

// After the last trap the handler that was there before is back.
TEST_F(XlibErrorTrap, TheEarlierHandlerComesBack)
{
    static int earlier = 0;
    const XErrorHandler before = XSetErrorHandler([](Display*, XErrorEvent*) {
        ++earlier;
        return 0;
    });
    {
        xlib::ErrorTrap trap(m_outer);
        failOn(m_inner); // another display: passed on
        failOn(m_outer);
    }
    failOn(m_outer);
    XSetErrorHandler(before);
    EXPECT_EQ(earlier, 2);
}

} // namespace
