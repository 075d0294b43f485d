#include <random>

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "config/ConnectionProfile.h"
#include "config/IniDocument.h"
#include "log/QStringPrinter.h"

namespace {

constexpr int kKey = profile::DefaultScrambleKey;

// Through the settings file and back, as a save and the next start take it.
QString throughTheFile(const QString& password, const QByteArray& fileBefore = {})
{
    QTemporaryDir dir;
    const QString path = dir.filePath("taktomat.INI");
    if (!fileBefore.isEmpty()) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(fileBefore) != fileBefore.size()) return "<not written>";
    }
    IniDocument doc = IniDocument::load(path);
    if (!doc.writeString("T-Online", "1", profile::storedPassword(password, kKey)) || !doc.save(path))
        return "<not saved>";
    return profile::passwordFromStored(IniDocument::load(path).readString("T-Online", "1", "<none>"), kKey);
}

TEST(PasswordForm, EveryPasswordComesBackAsItWas)
{
    QString latin1;
    for (int c = 1; c < 256; ++c)
        latin1 += QChar(c);
    const QString cases[] = {
        "geheim",
        "",
        QStringLiteral("¶geheim¶"), // scrambles to blanks at both ends
        QStringLiteral("¶"),
        QStringLiteral("´abc´"), // scrambles to quotes at both ends
        QStringLiteral("´¶abc¶´"),
        QStringLiteral("´\u009b´"),
        QString(QChar(0x9F)) + "x" + QChar(0x9D),       // tab and vertical tab
        QString("a") + QChar(0x9B) + QChar(0x9C) + "b", // CR and LF
        QStringLiteral("Ê\\Ê"),                         // backslashes
        QStringLiteral("\"quoted\""),
        QStringLiteral("  spaced  "),
        latin1,
        latin1.right(1) + latin1.left(255),
    };
    for (const QString& password : cases) {
        SCOPED_TRACE(password.toStdString());
        EXPECT_EQ(throughTheFile(password), password);
        EXPECT_EQ(throughTheFile(password, "[Konfiguration]\r\nSound=T\xFCr.wav\r\n"), password)
            << "in a file in the ANSI code page";
    }
    // Any 256 characters, the longest a dial takes.
    std::mt19937 random(18);
    std::uniform_int_distribution<int> any(1, 0xD7FF);
    for (int round = 0; round < 200; ++round) {
        QString password;
        for (int i = 0; i < 256; ++i)
            password += QChar(char16_t(round % 2 ? any(random) : any(random) % 0x180 + 1));
        ASSERT_EQ(throughTheFile(password), password) << "round " << round;
    }
}

// Values an older version wrote read as they did: unscrambled as they stand.
TEST(PasswordForm, StoredValuesOfOlderVersionsReadAsBefore)
{
    for (const QString& stored :
         {QStringLiteral("\xF1\xF3\xFE\xF3\xFF\xFB"), QStringLiteral("\"abc\""), QStringLiteral("\"a b\""),
          QStringLiteral("\"\""), QStringLiteral("\"x\\y\""), QStringLiteral("\\"), QStringLiteral("a\"")}) {
        SCOPED_TRACE(stored.toStdString());
        EXPECT_EQ(profile::passwordFromStored(stored, kKey), profile::scramblePassword(stored, kKey));
    }
    // What needs no quotes is stored as an older version stored it.
    EXPECT_EQ(profile::storedPassword("geheim", kKey), profile::scramblePassword("geheim", kKey));
}

} // namespace
