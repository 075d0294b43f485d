#include "platform/DeferredLineEdit.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

namespace {

// The widget's own text, as a QLineEdit pointer sees it.
QString shownText(const QLineEdit& field)
{
    return field.QLineEdit::text();
}

TEST(DeferredLineEdit, KeepsItsTextUntilItsWindowShows)
{
    QWidget window;
    auto* field = new DeferredLineEdit(QStringLiteral("400"), &window);
    field->setText(QStringLiteral("31"));
    // Showing another window polishes its hidden children, which must not count.
    window.ensurePolished();
    EXPECT_EQ(field->text(), QStringLiteral("31"));
    EXPECT_TRUE(shownText(*field).isEmpty());
    EXPECT_FALSE(field->realised());

    window.show();
    EXPECT_TRUE(field->realised());
    EXPECT_EQ(shownText(*field), QStringLiteral("31"));
    field->setText(QStringLiteral("7"));
    EXPECT_EQ(shownText(*field), QStringLiteral("7"));
    field->clear();
    EXPECT_TRUE(shownText(*field).isEmpty());
}

TEST(DeferredLineEdit, InputFindsTheKeptTextInPlace)
{
    DeferredLineEdit field(QStringLiteral("12"), nullptr);
    QTest::keyClicks(&field, QStringLiteral("3"));
    EXPECT_EQ(field.text(), QStringLiteral("123"));
    EXPECT_EQ(shownText(field), QStringLiteral("123"));
}

TEST(DeferredLineEdit, WritersThroughEitherTypeAreHeard)
{
    DeferredLineEdit field(QStringLiteral("kept"), nullptr);
    static_cast<QLineEdit&>(field).setText(QStringLiteral("direct"));
    EXPECT_EQ(field.text(), QStringLiteral("direct"));

    DeferredLineEdit cleared(QStringLiteral("kept"), nullptr);
    cleared.clear();
    EXPECT_TRUE(cleared.text().isEmpty());
    cleared.realise();
    EXPECT_TRUE(shownText(cleared).isEmpty());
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
        EXPECT_EQ(field.inputMask(), plain.inputMask()) << text;
    }
}

} // namespace
