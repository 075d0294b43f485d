// Each test double takes the place of the real layer while it lives, and the
// real one comes back after it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "support/FakeDialogs.h"
#include "support/FakeForeignTitleBar.h"
#include "support/FakeShellLauncher.h"
#include "support/FakeSignalPlayer.h"

namespace {

// Layer is the interface the program calls, Fake the double and Real the class expected when no
// double is alive. The inner block ends the fake's life before the second check.
template <typename Fake, typename Layer, typename Real> void expectInstalledForItsLifetime()
{
    {
        Fake fake;
        // Comparing addresses proves that instance() is this very object; the cast gives the
        // address of its Layer part.
        EXPECT_EQ(&Layer::instance(), static_cast<Layer*>(&fake));
    }
    // dynamic_cast gives null for any other class, so this also fails if a fake is still
    // installed.
    EXPECT_NE(dynamic_cast<Real*>(&Layer::instance()), nullptr);
}

TEST(PlatformInstance, FakesReplaceTheRealLayersForTheirLifetime)
{
    expectInstalledForItsLifetime<FakeSignalPlayer, SignalPlayer, QtSignalPlayer>();
    expectInstalledForItsLifetime<FakeShellLauncher, ShellLauncher, DesktopShellLauncher>();
    expectInstalledForItsLifetime<FakeForeignTitleBar, ForeignTitleBar, X11ForeignTitleBar>();
    expectInstalledForItsLifetime<FakeDialogs, Dialogs, ScreenDialogs>();
}

// Fakes nest like scopes: each must restore what it found, not the real layer, and so they have to
// be destroyed in reverse order of creation.
TEST(PlatformInstance, AnInnerFakeGivesBackTheOuterOne)
{
    FakeSignalPlayer outer;
    {
        FakeSignalPlayer inner;
        EXPECT_EQ(&SignalPlayer::instance(), static_cast<SignalPlayer*>(&inner));
    }
    EXPECT_EQ(&SignalPlayer::instance(), static_cast<SignalPlayer*>(&outer));
}

TEST(FakeDialogs, AnswersFromItsQueuesThenLikeACancellingUser)
{
    FakeDialogs dialogs;
    dialogs.confirmAnswers = {true};
    // The nullopt is a queued cancel. The third inputText() call finds the queue empty and must
    // give the same result.
    dialogs.inputAnswers = {QStringLiteral("abc"), std::nullopt};
    dialogs.fileAnswers = {QStringLiteral("/tmp/a.wav")};
    // Calls go through the interface, as in the program, while answers and records are reached on
    // the fake itself.
    Dialogs& d = Dialogs::instance();
    EXPECT_TRUE(d.confirm(nullptr, QStringLiteral("Wirklich?")));
    EXPECT_FALSE(d.confirm(nullptr, QStringLiteral("Noch einmal?")));
    EXPECT_EQ(d.inputText(nullptr, "Automatisch Auflegen", "Nach wieviel Minuten?", ""),
              QStringLiteral("abc"));
    EXPECT_EQ(d.inputText(nullptr, "Automatisch Auflegen", "Nach wieviel Minuten?", "abc"), std::nullopt);
    EXPECT_EQ(d.inputText(nullptr, "c", "p", ""), std::nullopt);
    EXPECT_EQ(d.openFile(nullptr, "Sounddatei auswählen", "Sounddateien (*.wav)", ""),
              QStringLiteral("/tmp/a.wav"));
    // A cancelled file choice is an empty string, not nullopt as with inputText().
    EXPECT_EQ(d.openFile(nullptr, "t", "f", ""), QString());
    d.message(nullptr, Dialogs::Icon::Error, QStringLiteral("Abspielfehler!"));

    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].icon, Dialogs::Icon::Error);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Abspielfehler!"));
    ASSERT_EQ(dialogs.inputs.size(), 3u);
    EXPECT_EQ(dialogs.inputs[1].initial, QStringLiteral("abc"));
    EXPECT_EQ(dialogs.confirmations.size(), 2u);
    EXPECT_EQ(dialogs.fileRequests[0].title, QStringLiteral("Sounddatei auswählen"));

    QDialog dialog;
    dialog.setObjectName(QStringLiteral("FrmNewFile"));
    // Without an onExec handler a dialog counts as rejected.
    EXPECT_EQ(d.exec(dialog), int(QDialog::Rejected));
    // The handler gets the dialog itself, so a test can fill it in as a user would before choosing
    // the result.
    dialogs.onExec = [](QDialog& shown) {
        shown.setWindowTitle(QStringLiteral("filled"));
        return int(QDialog::Accepted);
    };
    EXPECT_EQ(d.exec(dialog), int(QDialog::Accepted));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("filled"));
    // Runs are recorded by object name, the rejected one included.
    EXPECT_EQ(dialogs.executed, (std::vector<QString>{"FrmNewFile", "FrmNewFile"}));
}

} // namespace

// Qt's own texts are read only when the first box opens; its buttons must
// still be German whatever the system language.
TEST(ScreenDialogs, AQuestionOffersGermanButtons)
{
    QStringList texts;
    QTimer answer;
    // confirm() blocks until the box closes, so the answer has to come from a timer that fires in
    // the box's own event loop.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            // If no box is visible yet, the timer simply tries again 10 ms later.
            if (!box || !box->isVisible()) continue;
            answer.stop();
            for (QAbstractButton* b : box->buttons()) texts << b->text();
            // The texts are collected before this click, which closes the box and makes confirm()
            // return false.
            box->button(QMessageBox::No)->click();
            return;
        }
    });
    answer.start(10);
    ScreenDialogs dialogs;
    EXPECT_FALSE(dialogs.confirm(nullptr, QStringLiteral("Wirklich?")));
    // Button order depends on the platform's style, so the texts are sorted before comparing.
    texts.sort();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("&Ja"), QStringLiteral("&Nein")}));
}
