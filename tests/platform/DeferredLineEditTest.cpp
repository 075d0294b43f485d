/*
 * Exercises a field that holds text and settings until its line edit is made, then hands both over
 * and works through that line edit. The tests follow a field through the showing of its window,
 * compare masked fields with plain line edits, and check the tab order after all the fields of a
 * window are realised at once.
 */
#include "platform/DeferredLineEdit.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

namespace {

TEST(DeferredLineEdit, KeepsItsTextUntilItsWindowShows)
{
    QWidget window;
    auto* field = new DeferredLineEdit(QStringLiteral("400"), &window);
    field->setText(QStringLiteral("31"));
    // The function is passed while there is no line edit yet, so it has to be kept and applied
    // later, as the read-only check after show() proves.
    field->configure([](QLineEdit& edit) { edit.setReadOnly(true); });
    // Showing another window polishes its hidden children, which must not count.
    window.ensurePolished();
    EXPECT_FALSE(field->realised());
    EXPECT_EQ(field->text(), QStringLiteral("31"));

    window.show();
    ASSERT_TRUE(field->realised());
    EXPECT_EQ(field->edit()->text(), QStringLiteral("31"));
    EXPECT_TRUE(field->edit()->isReadOnly());
    EXPECT_TRUE(field->edit()->isVisible());
    // Once realised, text passes both ways: setText() reaches the line edit, and what is put into
    // the line edit comes back from text().
    field->setText(QStringLiteral("7"));
    EXPECT_EQ(field->edit()->text(), QStringLiteral("7"));
    field->edit()->setText(QStringLiteral("typed"));
    EXPECT_EQ(field->text(), QStringLiteral("typed"));
    field->configure([](QLineEdit& edit) { edit.setReadOnly(false); });
    EXPECT_FALSE(field->edit()->isReadOnly());

    QSignalSpy finished(field, &DeferredLineEdit::editingFinished);
    // Emitting the line edit's signal by hand avoids the need for focus or key events; the field
    // must pass it on exactly once.
    emit field->edit()->editingFinished();
    EXPECT_EQ(finished.count(), 1);
}

// A masked field reads exactly as a plain masked line edit with the same text.
TEST(DeferredLineEdit, MaskedFieldReadsAsTheMaskMakesIt)
{
    for (const char* text : {"05,00", "5,5", "", "123456", "ab,cd"}) {
        QLineEdit plain;
        plain.setInputMask(QStringLiteral("99,99;_"));
        plain.setText(QLatin1String(text));
        DeferredLineEdit field;
        field.setInputMask(QStringLiteral("99,99;_"));
        field.setText(QLatin1String(text));
        EXPECT_EQ(field.text(), plain.text()) << text;
        // This field has no window and is never shown, yet edit() must still give a line edit
        // carrying the mask.
        EXPECT_EQ(field.edit()->inputMask(), plain.inputMask()) << text;
    }
}

// Made last, the line edits still take the places of their fields when tabbing.
TEST(DeferredLineEdit, LineEditsKeepTheFieldsPlacesInTheTabOrder)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new QPushButton(QStringLiteral("1"), &window);
    auto* field = new DeferredLineEdit(&window);
    auto* second = new QPushButton(QStringLiteral("2"), &window);
    auto* untabbed = new DeferredLineEdit(&window);
    untabbed->configure([](QLineEdit& edit) { edit.setFocusPolicy(Qt::NoFocus); });
    auto* other = new DeferredLineEdit(&window);
    auto* third = new QPushButton(QStringLiteral("3"), &window);
    // The list type is spelled out because the pointers differ in type and could not be deduced to
    // a common one.
    for (QWidget* w : std::initializer_list<QWidget*>{first, field, second, untabbed, other, third})
        layout->addWidget(w);

    realiseFields(window);
    std::vector<QWidget*> tabbing;
    // The focus chain is a ring, so the walk starts after the window and ends on coming back to
    // it.
    for (QWidget* w = window.nextInFocusChain(); w != &window; w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus) tabbing.push_back(w);
    // The fields themselves must not appear, only their line edits, and the one set to Qt::NoFocus
    // drops out: six widgets leave five stops.
    EXPECT_EQ(tabbing, (std::vector<QWidget*>{first, field->edit(), second, other->edit(), third}));
}

} // namespace
