/*
 * Exercises the dialog that asks for a new log file's name: its look, its focus and position, the
 * filter on the name, and how it closes. The fixture builds a fresh dialog for each test and looks
 * up its child widgets by object name. Text then goes in by key events, by pasting or by a direct
 * insert, and name() shows what the filter let through.
 */
#include <functional>

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "log/FrmNewFile.h"
#include "log/QStringPrinter.h"
#include "support/Polling.h"

namespace {

// Types text key by key as a keyboard would. QTest::keyClicks only knows ASCII, so
// other characters go out as key events with their Latin-1 key code and text.
void typeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, char(c.unicode()));
            continue;
        }
        // For "ä" (0xE4) the key code is that of "Ä" (0xC4). "€" lies above 0xff and goes out as
        // Key_unknown, but its text still reaches the widget, so the filter has to judge it.
        const char16_t upper = c.toUpper().unicode();
        const Qt::Key key = upper <= 0xff ? Qt::Key(upper) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, widget, key, QString(c), Qt::NoModifier);
    }
}

class FrmNewFileTest : public ::testing::Test
{
protected:
    // A missing child ends SetUp with a fatal failure, and the test body is then skipped instead
    // of using a null pointer.
    void SetUp() override
    {
        m_edit = m_dlg.findChild<QLineEdit*>("EdtName");
        m_ok = m_dlg.findChild<QPushButton*>("BtnOK");
        m_cancel = m_dlg.findChild<QPushButton*>("BtnCancel");
        ASSERT_NE(m_edit, nullptr);
        ASSERT_NE(m_ok, nullptr);
        ASSERT_NE(m_cancel, nullptr);
    }

    // Owns the three widgets below, so the plain pointers stay valid as long as the dialog does.
    TFrmNewFile m_dlg;
    QLineEdit* m_edit = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

TEST_F(FrmNewFileTest, LooksAsItShould)
{
    EXPECT_EQ(m_dlg.windowTitle(), "Neue Logdatei erstellen");
    EXPECT_EQ(m_ok->text(), "OK");
    EXPECT_TRUE(m_ok->isDefault());
    EXPECT_EQ(m_cancel->text(), "&Abbrechen");
    bool hasLabel = false;
    for (const QLabel* label : m_dlg.findChildren<QLabel*>())
        hasLabel = hasLabel || label->text() == "Dateiname:";
    EXPECT_TRUE(hasLabel);

    const Qt::WindowFlags flags = m_dlg.windowFlags();
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_FALSE(flags & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                          Qt::WindowContextHelpButtonHint));
    // Equal minimum and maximum sizes mean that the window cannot be resized.
    EXPECT_EQ(m_dlg.minimumSize(), m_dlg.maximumSize());
}

TEST_F(FrmNewFileTest, OpensCentredWithTheNameFocused)
{
    m_dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_dlg));
    // The window system hands over the focus some time after show(), so the check polls for up to
    // five seconds.
    EXPECT_TRUE(eventually([&] { return QApplication::focusWidget() == m_edit; }, 5s));
    const QPoint screenCentre = m_dlg.screen()->availableGeometry().center();
    const QPoint centre = m_dlg.frameGeometry().center();
    // One pixel of difference is allowed, since the centre of an even-sized rectangle has to be
    // rounded.
    EXPECT_LE((centre - screenCentre).manhattanLength(), 1);
}

struct TypedCase
{
    const char* typed;
    const char* name;
};

class FrmNewFileTyping : public FrmNewFileTest, public ::testing::WithParamInterface<TypedCase>
{
};

TEST_P(FrmNewFileTyping, OnlyLettersAndDigitsGetIn)
{
    typeText(m_edit, QString::fromUtf8(GetParam().typed));
    EXPECT_EQ(m_dlg.name(), QString::fromUtf8(GetParam().name));
}

// Letters here means A to Z and a to z: "ßÄÖÜé" is dropped as well as dots, slashes and spaces.
// "../etc/x.LOG" comes out as "etcxLOG", so no path can be typed.
INSTANTIATE_TEST_SUITE_P(Keys, FrmNewFileTyping,
                         ::testing::Values(TypedCase{"ab.c 1/ä", "abc1"}, TypedCase{"Provider2", "Provider2"},
                                           TypedCase{"../etc/x.LOG", "etcxLOG"},
                                           TypedCase{"a-b_c:d*e?f\\g\"h", "abcdefgh"},
                                           TypedCase{"ßÄÖÜé€09", "09"}, TypedCase{"", ""}));

TEST_F(FrmNewFileTest, BackspaceStillEdits)
{
    QTest::keyClicks(m_edit, "abc");
    QTest::keyClick(m_edit, Qt::Key_Backspace);
    EXPECT_EQ(m_dlg.name(), "ab");
    QTest::keyClick(m_edit, Qt::Key_Backspace);
    QTest::keyClicks(m_edit, "9.");
    EXPECT_EQ(m_dlg.name(), "a9");
}

TEST_F(FrmNewFileTest, PastedTextObeysTheSameFilter)
{
    QTest::keyClicks(m_edit, "ab");
    m_edit->setCursorPosition(1);
    QApplication::clipboard()->setText(QString::fromUtf8("x.y z/ä2"));
    // The cursor stands between "a" and "b". Of "x.y z/ä2" the four characters "xyz2" remain,
    // giving "axyz2b" with the cursor at 1 + 4 = 5.
    QTest::keyClick(m_edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(m_dlg.name(), "axyz2b");
    EXPECT_EQ(m_edit->cursorPosition(), 5);

    // An insert by code passes through the same filter and continues at position 5, in front of
    // the "b".
    m_edit->insert("C:\\Temp\\q.LOG");
    EXPECT_EQ(m_dlg.name(), "axyz2CTempqLOGb");
}

TEST_F(FrmNewFileTest, OkAndCancelCloseTheDialog)
{
    m_dlg.show();
    QTest::keyClicks(m_edit, "Neu");
    // Return in the edit field triggers the default button. The expected results alternate from
    // here on, so a result left over from the previous round cannot satisfy the next check.
    QTest::keyClick(m_edit, Qt::Key_Return);
    EXPECT_EQ(m_dlg.result(), QDialog::Accepted);
    EXPECT_EQ(m_dlg.name(), "Neu");

    m_dlg.show();
    QTest::mouseClick(m_cancel, Qt::LeftButton);
    EXPECT_EQ(m_dlg.result(), QDialog::Rejected);

    m_dlg.show();
    QTest::mouseClick(m_ok, Qt::LeftButton);
    EXPECT_EQ(m_dlg.result(), QDialog::Accepted);
}

} // namespace
