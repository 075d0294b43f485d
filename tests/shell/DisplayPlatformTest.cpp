/*
 * Runs displayplatform::choose() over a table of command lines, platform settings and display
 * names, and compares the arguments it returns for Qt and the error it reports. Rows holding the
 * placeholder "<test>" get the display named in TAKTOMAT_TEST_DISPLAY put in its place and are
 * skipped when that variable is empty. A separate test checks how QtArguments merges such
 * arguments into a program's argv.
 */
#include "shell/DisplayPlatform.h"

#include <gtest/gtest.h>

namespace {

struct ChoiceCase
{
    const char* name;
    QStringList arguments;
    QByteArray qpaPlatform;
    QByteArray display;
    QStringList expected; // Qt's arguments; an error is expected when empty and noX
    bool noX;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const ChoiceCase& c, std::ostream* os)
{
    *os << c.name;
}

class DisplayPlatformTest : public ::testing::TestWithParam<ChoiceCase>
{
};

// A display that no server answers: the number is far beyond any test's.
const QByteArray kNobody = ":59999";

TEST_P(DisplayPlatformTest, ChoosesXcbUnlessTheUserChoseAndSaysWhenThereIsNoX)
{
    const ChoiceCase& c = GetParam();
    const QByteArray testDisplay = qgetenv("TAKTOMAT_TEST_DISPLAY");
    // DisplaySwitchWithoutServer needs the server too, although it expects an error: only with a
    // live display in the environment does it show that choose() does not fall back from a dead
    // "-display" to it.
    const bool needsServer = c.display == "<test>" || c.arguments.contains(QStringLiteral("<test>"));
    if (needsServer && testDisplay.isEmpty()) GTEST_SKIP() << "TAKTOMAT_TEST_DISPLAY names no X server";
    QStringList arguments = c.arguments;
    // replaceInStrings() changes the list in place, hence the copy of the const row.
    arguments.replaceInStrings(QStringLiteral("<test>"), QString::fromLocal8Bit(testDisplay));
    const QByteArray display = c.display == "<test>" ? testDisplay : c.display;

    const displayplatform::Choice choice = displayplatform::choose(arguments, c.qpaPlatform, display);
    EXPECT_EQ(choice.qtArguments, c.expected);
    if (c.noX) {
        // Only the start of the message is compared, so details may follow it.
        EXPECT_TRUE(choice.error.startsWith(QStringLiteral(
            "Taktomat Pro braucht einen X-Server (unter Wayland: XWayland), es ist aber keiner "
            "erreichbar")))
            << qPrintable(choice.error);
    } else {
        EXPECT_EQ(choice.error, QString());
    }
}

const QStringList kXcb = {QStringLiteral("-platform"), QStringLiteral("xcb")};

INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayPlatformTest,
    ::testing::Values(
        ChoiceCase{"ChosenInTheEnvironment", {}, "wayland", "", {}, false},
        ChoiceCase{"ChosenOnTheCommandLine", {"/V:Uni", "-platform", "wayland"}, "", kNobody, {}, false},
        ChoiceCase{"ChosenWithTwoDashes", {"--platform", "offscreen"}, "", "", {}, false},
        ChoiceCase{"NoDisplay", {}, "", "", {}, true},
        ChoiceCase{"DisplayWithoutServer", {}, "", kNobody, {}, true},
        ChoiceCase{"ServerAnswers", {}, "", "<test>", kXcb, false},
        ChoiceCase{"DisplaySwitchWins", {"-display", "<test>"}, "", kNobody, kXcb, false},
        ChoiceCase{"DisplaySwitchWithoutServer", {"-display", kNobody}, "", "<test>", {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DisplayPlatform, QtArgumentsPutTheChoiceAfterTheProgramName)
{
    char program[] = "taktomat";
    char first[] = "/V:Uni";
    char* argv[] = {program, first, nullptr};
    // Two arguments plus two inserted ones give argc 4; argv[4] must then be the null pointer that
    // ends an argv.
    displayplatform::QtArguments qt(2, argv, {QStringLiteral("-platform"), QStringLiteral("xcb")});
    ASSERT_EQ(qt.argc(), 4);
    EXPECT_STREQ(qt.argv()[0], "taktomat");
    EXPECT_STREQ(qt.argv()[1], "-platform");
    EXPECT_STREQ(qt.argv()[2], "xcb");
    EXPECT_STREQ(qt.argv()[3], "/V:Uni");
    EXPECT_EQ(qt.argv()[4], nullptr);
}

} // namespace
