/*
 * Feeds IniFile random bytes, damaged settings files and huge lines, and checks that it copes with
 * them. Each content goes through exercise, which reads many section and key pairs, writes one
 * value, reads it back, compares another section with its state before the write, and looks at the
 * line ends on disk. The random tests use fixed seeds and stop at the first failing round.
 */
#include <gtest/gtest.h>

#include <random>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include "config/IniFile.h"

// Whatever lies on disk, reading must not crash, and a write must still leave
// a file from which the written value reads back.
namespace {

// Bytes that carry meaning for the parser turn up often, so the random files
// hold headers, keys and odd line ends rather than noise alone.
char randomByte(std::mt19937& rng)
{
    static const char kSpecial[] = {'[',    ']',    '=',    ';',    '\r',   '\n',   ' ',
                                    '\t',   '\0',   'a',    'A',    'k',    '\xC3', '\xA4',
                                    '\xE4', '\x80', '\xEF', '\xBB', '\xBF', '\xF0', '\xFF'};
    std::uniform_int_distribution<int> pick(0, 3);
    // One byte in four is drawn from all 256 values; the rest come from the table above.
    if (pick(rng) == 0) return static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng));
    // The table is a char array without a terminator, so sizeof is its number of entries, and the
    // last index is one less because the distribution includes both ends.
    return kSpecial[std::uniform_int_distribution<size_t>(0, sizeof kSpecial - 1)(rng)];
}

QByteArray randomFile(std::mt19937& rng)
{
    // Size 0 is in the range, so an empty file can turn up as well.
    const int size = std::uniform_int_distribution<int>(0, 600)(rng);
    QByteArray b;
    b.reserve(size);
    for (int i = 0; i < size; ++i)
        b.append(randomByte(rng));
    return b;
}

QByteArray mutated(const QByteArray& valid, std::mt19937& rng)
{
    QByteArray b = valid;
    const int edits = std::uniform_int_distribution<int>(1, 12)(rng);
    for (int e = 0; e < edits; ++e) {
        // The position may equal the size, which lets an insert append at the end. The other edits
        // skip that position, so an emptied array can only grow again.
        const auto pos = std::uniform_int_distribution<qsizetype>(0, b.size())(rng);
        switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
        case 0:
            b.insert(pos, randomByte(rng));
            break;
        case 1:
            if (pos < b.size()) b.remove(pos, 1);
            break;
        case 2:
            if (pos < b.size()) b[pos] = randomByte(rng);
            break;
        default:
            // Cuts off everything from pos on, like a file written only in part. Later edits then
            // work on what is left.
            if (pos < b.size()) b.truncate(pos);
            break;
        }
    }
    return b;
}

void exercise(const QString& path, const QByteArray& content, int round)
{
    {
        // The inner block closes the file, and so flushes it, before IniFile reads the path.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(content), content.size());
    }
    IniFile ini(path);
    const QStringList sections = {"a", "A", "k", "", "[a", "a]", "Konfiguration"};
    for (const QString& s : sections) {
        (void)ini.readSection(s);
        for (const QString& k : {QStringLiteral("a"), QStringLiteral("k"), QString()}) {
            // However long the line on disk, a value must not exceed the limit.
            EXPECT_LE(ini.readString(s, k, "def").size(), IniFile::MaxValueLength);
            (void)ini.readInt(s, k, 7);
            (void)ini.readBool(s, k, true);
        }
    }

    // The round picks the section to write: round 8 gives index 1, "A". Names with stray brackets
    // and the empty name get their turn and must be writable too.
    const QString section = sections[round % sections.size()];
    // The section to compare must differ from the written one, so "a" steps in when
    // "Konfiguration" is being written.
    const QString other = section == "Konfiguration" ? QStringLiteral("a") : QStringLiteral("Konfiguration");
    // Taken before the write, whatever the damaged file happens to yield, so the later comparison
    // needs no knowledge of its content.
    const QString untouched = ini.readString(other, "k", "<none>");
    const QStringList untouchedSection = ini.readSection(other);
    const QString value = QStringLiteral("Wert %1 äß€").arg(round);

    ASSERT_TRUE(ini.writeString(section, "neu", value)) << "round " << round;
    EXPECT_EQ(ini.readString(section, "neu", "<none>"), value) << "round " << round;
    EXPECT_EQ(ini.readString(other, "k", "<none>"), untouched) << "round " << round;
    EXPECT_EQ(ini.readSection(other), untouchedSection) << "round " << round;

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray disk = f.readAll();
    // Equal counts mean that each line feed has a carriage return before it, so the write has also
    // evened out the bare line feeds of the damaged input.
    EXPECT_EQ(disk.count('\n'), disk.count("\r\n")) << "round " << round;
    EXPECT_TRUE(disk.endsWith("\r\n")) << "round " << round;

    EXPECT_TRUE(ini.eraseSection(section)) << "round " << round;
}

TEST(IniFileRobustness, RandomFilesReadAndWriteWithoutHarm)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("random.INI");
    std::mt19937 rng(19980101);
    for (int round = 0; round < 300; ++round) {
        exercise(path, randomFile(rng), round);
        // An ASSERT inside exercise ends only that call, so the failure is checked here before the
        // next round overwrites the file.
        if (::testing::Test::HasFailure()) return;
    }
}

TEST(IniFileRobustness, DamagedSettingsFilesReadAndWriteWithoutHarm)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("damaged.INI");
    // Contains both "a" and "Konfiguration", the two sections that exercise compares around a
    // write.
    const QByteArray valid = "; Einstellungen\r\n"
                             "[Fenster]\r\nXPos=100\r\nYPos=20\r\n\r\n"
                             "[Konfiguration]\r\nZone=Region50\r\nSound=/home/u/Kl\xC3\xA4nge/a.wav\r\n"
                             "WarnZeitMin=05,00\r\n\r\n"
                             "[CityPlus]\r\nCityPlus=1\r\nDatum=01.02.99\r\n\r\n"
                             "[a]\r\n0=user\r\n1=geheim\r\n2=0\r\n3=0\r\n4=(Kontextmen\xC3\xBC)\r\n";
    std::mt19937 rng(19990331);
    for (int round = 0; round < 300; ++round) {
        // Each round damages a fresh copy of the valid text, so the damage does not add up over
        // the rounds.
        exercise(path, mutated(valid, rng), round);
        if (::testing::Test::HasFailure()) return;
    }
}

TEST(IniFileRobustness, HugeLinesAndNoLineEnds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("huge.INI");
    // A value of one MiB in a last line without an end. Round 0 writes to this same section "a",
    // so the new key has to go in next to the huge line.
    exercise(path, "[a]\r\nk=" + QByteArray(1024 * 1024, 'x'), 0);
    exercise(path, QByteArray(128 * 1024, '['), 1);
    exercise(path, QByteArray(128 * 1024, '\r'), 2);
    // The size is given explicitly, so the array really holds 131072 zero bytes. Round 3 also
    // writes to the section with the empty name.
    exercise(path, QByteArray(128 * 1024, '\0'), 3);
}

} // namespace
