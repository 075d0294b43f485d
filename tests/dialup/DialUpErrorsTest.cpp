/*
 * Pins down how dial-up codes are judged and worded: which values count as failures, that the
 * table runs strictly upwards with one distinct German sentence per code, and that a code outside
 * the table still gets a text built around its number.
 */
#include "dialup/DialUpErrors.h"

#include <gtest/gtest.h>

#include "dialup/DialUpService.h"

TEST(DialUpErrors, NoErrorAndPendingAreNotFailures)
{
    EXPECT_FALSE(DialUpService::isFailure(DialUpError::None));
    EXPECT_FALSE(DialUpService::isFailure(DialUpError::Pending));
    EXPECT_TRUE(DialUpService::isFailure(DialUpError::LineBusy));
    EXPECT_TRUE(DialUpService::isFailure(1));
}

TEST(DialUpErrors, TableIsAscendingWithTextsOfTheirOwn)
{
    // Each code must exceed the one before, which rules out duplicates as well as disorder. None
    // skips the comparison, since nothing need lie below it.
    quint32 previous = 0;
    QStringList texts;
    for (const DialUpError::Entry& e : DialUpError::table()) {
        if (e.code != DialUpError::None) {
            EXPECT_GT(e.code, previous);
        }
        previous = e.code;
        const QString text = DialUpError::text(e.code);
        EXPECT_TRUE(text.endsWith(u'.')) << text.toStdString();
        EXPECT_FALSE(texts.contains(text)) << text.toStdString();
        texts << text;
    }
}

TEST(DialUpErrors, TheNamedFailuresHaveGermanTexts)
{
    EXPECT_EQ(DialUpError::text(DialUpError::LineBusy), QStringLiteral("Die Leitung ist besetzt."));
    EXPECT_EQ(DialUpError::text(DialUpError::NoDialTone), QStringLiteral("Kein Wählton."));
    for (quint32 code :
         {DialUpError::LineBusy, DialUpError::NoAnswer, DialUpError::NoDialTone, DialUpError::NoCarrier,
          DialUpError::AuthenticationFailed, DialUpError::RemoteDisconnection, DialUpError::PortAlreadyOpen})
        EXPECT_TRUE(DialUpError::known(code)) << code;
}

TEST(DialUpErrors, AnUnknownCodeNamesItsNumber)
{
    // An unlisted code is not an error for text(): 4711 comes back inside a general sentence.
    EXPECT_FALSE(DialUpError::known(4711));
    EXPECT_EQ(DialUpError::text(4711), QStringLiteral("Unbekannter Fehler 4711."));
}
