/*
 * Checks IniFile against real files in a temporary folder. A test puts raw bytes at one fixed
 * path, calls IniFile on that path, and compares either the returned values or the exact bytes
 * left on disk. The rules for reading, numbers, writing and erasing stand mostly in case tables,
 * one row to a rule, which parameterised tests run through. The last tests cover writes that
 * cannot succeed and check that a changed file is replaced by a new one, with the old content
 * still there after a failed write.
 */
#include <gtest/gtest.h>

#include <string_view>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "config/IniFile.h"
#include "support/FileSizeLimit.h"

using namespace std::string_view_literals;

namespace {

// The length is passed along because QByteArray would otherwise stop at the first NUL, and some
// contents hold one on purpose.
QByteArray bytes(std::string_view s)
{
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

// GoogleTest builds a new fixture for each test and each table row, so every case starts with its
// own empty folder and no INI file in it until putFile runs.
class IniFileTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no test works on a folder that was
    // not created.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path() const { return m_dir.filePath(QStringLiteral("taktomat.INI")); }

    // Literals need the sv suffix: a plain char array converts equally well to both overloads and
    // the call would be ambiguous.
    void putFile(std::string_view content) const { putFile(bytes(content)); }
    void putFile(const QByteArray& content) const
    {
        // A fatal assertion in this helper leaves only the helper. The calling test records the
        // failure and goes on.
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The bytes may still sit in QFile's buffer here; they reach the disk when f is destroyed
        // at the end of the function, before the caller opens the file through IniFile.
        ASSERT_EQ(f.write(content), content.size());
    }

    QByteArray fileBytes() const
    {
        QFile f(path());
        // A marker text instead of an empty array, so that a missing file cannot be mistaken for
        // an empty one in a comparison.
        if (!f.open(QIODevice::ReadOnly)) return QByteArray("<no file>");
        return f.readAll();
    }

    // Removes the folder with everything in it when the fixture is destroyed.
    QTemporaryDir m_dir;
};

// --- reading -----------------------------------------------------------------

struct ReadCase
{
    const char* what;
    // A view with its own length, so the row with a NUL inside a value reaches the file complete.
    std::string_view file;
    const char* section;
    const char* key;
    // "<def>" states that nothing may be found, while "" states that the key is found with an
    // empty value.
    std::string_view expected; // with default "<def>"
};

// WithParamInterface adds GetParam to the existing fixture without bringing in a second Test base
// class.
class IniRead : public IniFileTest, public ::testing::WithParamInterface<ReadCase>
{
};

TEST_P(IniRead, FindsTheValue)
{
    const ReadCase& c = GetParam();
    putFile(c.file);
    IniFile ini(path());
    // The expected text is decoded with its explicit size; without it "a\0b" would be compared as
    // "a" alone.
    EXPECT_EQ(ini.readString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QStringLiteral("<def>")),
              QString::fromUtf8(c.expected.data(), static_cast<qsizetype>(c.expected.size())))
        << c.what;
}

// Blanks are dropped around names and values but kept within them: "k=  a  b  " gives "a  b". The
// first '=' splits the line, so "k = a=b = c" gives "a=b = c". A ']' inside a header does not end
// the name: "[Mein ]Provider]" is the section "Mein ]Provider". Where a section name occurs twice,
// the second is not consulted, even for a key the first one lacks.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniRead,
    ::testing::Values(
        ReadCase{"plain", "[Konfiguration]\r\nZone=City\r\n"sv, "Konfiguration", "Zone", "City"},
        ReadCase{"names ignore letter case", "[Konfiguration]\r\nZone=City\r\n"sv, "KONFIGURATION", "zONE",
                 "City"},
        ReadCase{"umlauts ignore letter case", "[Übersicht]\r\nÄnderung=1\r\n"sv, "übersicht", "äNDERUNG",
                 "1"},
        ReadCase{"names and value trimmed", "  [ Fenster ]  \r\n \t XPos \t=  12 \t\r\n"sv, "Fenster", "XPos",
                 "12"},
        ReadCase{"asked names trimmed", "[Fenster]\r\nXPos=12\r\n"sv, " Fenster ", " XPos ", "12"},
        ReadCase{"inner blanks kept", "[A]\r\nk=  a  b  \r\n"sv, "A", "k", "a  b"},
        ReadCase{"first key wins", "[A]\r\nk=1\r\nK=2\r\n"sv, "A", "k", "1"},
        ReadCase{"first section wins", "[A]\r\nk=1\r\n[a]\r\nk=2\r\n"sv, "A", "k", "1"},
        ReadCase{"a second section of the name is not searched", "[A]\r\nk=1\r\n[a]\r\nj=2\r\n"sv, "A", "j",
                 "<def>"},
        ReadCase{"key only in another section", "[A]\r\nk=1\r\n[B]\r\nj=2\r\n"sv, "A", "j", "<def>"},
        ReadCase{"missing section", "[A]\r\nk=1\r\n"sv, "B", "k", "<def>"},
        ReadCase{"empty value is not the default", "[A]\r\nk=\r\n"sv, "A", "k", ""},
        ReadCase{"value holds further '='", "[A]\r\nk = a=b = c\r\n"sv, "A", "k", "a=b = c"},
        ReadCase{"comment is no key", "[A]\r\n;k=1\r\n  ; k=2\r\nk=3\r\n"sv, "A", "k", "3"},
        ReadCase{"line without '=' ignored", "[A]\r\nk\r\nk=3\r\n"sv, "A", "k", "3"},
        ReadCase{"keys before the first header belong to no section", "k=0\r\n[A]\r\nj=1\r\n"sv, "A", "k",
                 "<def>"},
        ReadCase{"'[' without ']' is no header", "[A]\r\n[B\r\nk=1\r\n"sv, "A", "k", "1"},
        ReadCase{"'[' without ']' holding '=' is a key", "[A]\r\n[B=x\r\n"sv, "A", "[B", "x"},
        ReadCase{"text after ']' ignored", "[A] ; note\r\nk=1\r\n"sv, "A", "k", "1"},
        ReadCase{"name holding ']'", "[Mein ]Provider]\r\nk=1\r\n"sv, "Mein ]Provider", "k", "1"},
        ReadCase{"empty section name", "[]\r\nk=1\r\n"sv, "", "k", "1"},
        ReadCase{"lf line ends", "[A]\nk=1\nj=2\n"sv, "A", "j", "2"},
        ReadCase{"lone cr line ends", "[A]\rk=1\rj=2"sv, "A", "j", "2"},
        ReadCase{"last line without line end", "[A]\r\nk=1"sv, "A", "k", "1"},
        ReadCase{"bom before the first header", "\xEF\xBB\xBF[A]\r\nk=1\r\n"sv, "A", "k", "1"},
        ReadCase{"nul inside a value", "[A]\r\nk=a\0b\r\n"sv, "A", "k", "a\0b"sv},
        ReadCase{"empty file", ""sv, "A", "k", "<def>"}));

// A missing file behaves like an empty one: each read returns the caller's default. Erasing a
// section that is not there counts as success and must not create the file.
TEST_F(IniFileTest, MissingFileReadsDefaultsAndStaysMissing)
{
    IniFile ini(path());
    EXPECT_EQ(ini.path(), path());
    EXPECT_EQ(ini.readString("Konfiguration", "Zone", "City"), "City");
    EXPECT_EQ(ini.readInt("CityPlus", "Einheiten", 400), 400);
    EXPECT_TRUE(ini.readBool("Konfiguration", "ImmerVorne", true));
    EXPECT_FALSE(ini.readBool("Konfiguration", "Minimiert", false));
    EXPECT_TRUE(ini.readSection("History").isEmpty());
    EXPECT_TRUE(ini.eraseSection("History"));
    EXPECT_FALSE(QFile::exists(path()));
}

// The limit counts UTF-16 units, as QString does, and applies to reading: the lines in the file
// are longer than what comes back.
TEST_F(IniFileTest, ValueIsCutTo1023Characters)
{
    const QString exact(1023, u'x');
    // 1022 'y' and four 'z' make 1026 characters, so the cut leaves the 1022 'y' and a single 'z'.
    const QString longer = QString(1022, u'y') + QStringLiteral("zzzz");
    // A character outside the BMP straddling the cut is dropped whole.
    const QString pair = QString(1022, u'p') + QStringLiteral("\U0001F600");
    putFile("[A]\r\nexact=" + exact.toUtf8() + "\r\nlonger=" + longer.toUtf8() + "\r\npair=" + pair.toUtf8() +
            "\r\n");
    IniFile ini(path());
    EXPECT_EQ(ini.readString("A", "exact", ""), exact);
    EXPECT_EQ(ini.readString("A", "longer", ""), QString(1022, u'y') + u'z');
    // The emoji takes two UTF-16 units, the 1023rd and 1024th. Keeping 1023 would leave half of
    // it, so the result has 1022 characters.
    EXPECT_EQ(ini.readString("A", "pair", ""), QString(1022, u'p'));
}

// One stored text with three expectations. For a number both bool columns agree; for anything else
// each column repeats its default and the int is -99, a value that no row stores.
struct NumberCase
{
    const char* value;
    int asInt; // with default -99
    bool asBoolDefFalse;
    bool asBoolDefTrue;
};

class IniNumber : public IniFileTest, public ::testing::WithParamInterface<NumberCase>
{
};

// The bool is read with both defaults because a single read could return the right answer merely
// by falling back.
TEST_P(IniNumber, ReadsDecimalOrDefault)
{
    const NumberCase& c = GetParam();
    // The text goes behind the '=' exactly as the row has it, so its blanks reach the reader.
    putFile(QByteArray("[A]\r\nk=") + c.value + "\r\n");
    IniFile ini(path());
    EXPECT_EQ(ini.readInt("A", "k", -99), c.asInt) << c.value;
    EXPECT_EQ(ini.readBool("A", "k", false), c.asBoolDefFalse) << c.value;
    EXPECT_EQ(ini.readBool("A", "k", true), c.asBoolDefTrue) << c.value;
}

// The whole text must be a decimal number: "12abc" does not yield 12, nor "0x10" yield 0 or 16. A
// number too large for an int gives the default and is not clamped. As a bool, each number other
// than 0 is true, -1 included.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniNumber,
    ::testing::Values(NumberCase{"0", 0, false, false}, NumberCase{"1", 1, true, true},
                      NumberCase{"2", 2, true, true}, NumberCase{"-1", -1, true, true},
                      NumberCase{"  700  ", 700, true, true}, NumberCase{"007", 7, true, true},
                      NumberCase{"", -99, false, true}, NumberCase{"abc", -99, false, true},
                      NumberCase{"12abc", -99, false, true}, NumberCase{"1 2", -99, false, true},
                      NumberCase{"0x10", -99, false, true}, NumberCase{"05,00", -99, false, true},
                      NumberCase{"99999999999", -99, false, true}));

// Lines come back rebuilt from their trimmed parts, so "3 = Dritter" becomes "3=Dritter".
// Comments, blank lines and lines without '=' are left out, but a repeated key and a key with an
// empty value are kept. The list stops at the next header and does not go on in the second section
// of the same name.
TEST_F(IniFileTest, ReadSectionListsKeyLinesInFileOrder)
{
    putFile("[History]\r\n"
            "3 = Dritter\r\n"
            "; 4=Kommentar\r\n"
            "\r\n"
            "0=Erster\r\n"
            "ohne Gleichheitszeichen\r\n"
            "1=\r\n"
            "0=Doppelt\r\n"
            "[Other]\r\n"
            "9=Fremd\r\n"
            "[HISTORY]\r\n"
            "5=Zweite Sektion\r\n"sv);
    IniFile ini(path());
    EXPECT_EQ(ini.readSection("history"), (QStringList{"3=Dritter", "0=Erster", "1=", "0=Doppelt"}));
    EXPECT_TRUE(ini.readSection("Nirgends").isEmpty());
}

// --- writing -----------------------------------------------------------------

TEST_F(IniFileTest, WriteCreatesTheFile)
{
    IniFile ini(path());
    // No file exists at this point. The first section starts at the very top, without the blank
    // line that separates later ones.
    ASSERT_TRUE(ini.writeString("Konfiguration", "Zone", "City"));
    EXPECT_EQ(fileBytes(), "[Konfiguration]\r\nZone=City\r\n");
}

// The file before and the exact bytes expected after a single writeString call.
struct WriteCase
{
    const char* what;
    std::string_view before;
    const char* section;
    const char* key;
    const char* value;
    // Holds the complete file, so a change to a line that should have been left alone fails the
    // row too.
    std::string_view after;
};

class IniWrite : public IniFileTest, public ::testing::WithParamInterface<WriteCase>
{
};

// Comparing raw bytes, and not values read back, also shows changes in encoding, line ends and
// blank lines.
TEST_P(IniWrite, ChangesOnlyWhatItMust)
{
    const WriteCase& c = GetParam();
    putFile(c.before);
    IniFile ini(path());
    ASSERT_TRUE(
        ini.writeString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QString::fromUtf8(c.value)))
        << c.what;
    EXPECT_EQ(fileBytes(), bytes(c.after)) << c.what;
}

// A new key goes behind the last key line of the first matching section: "n=3" lands after "j=2"
// and before the blank lines. An ANSI file stays ANSI while that is unambiguous. Storing U+00C3
// U+00B6 as single bytes would give C3 B6, which reads as UTF-8 "ö", so that file turns into UTF-8
// and holds C3 83 C2 B6. Each CR or LF in a name or value becomes one blank, so "x\r\n[B]" is
// written as "x  [B]".
INSTANTIATE_TEST_SUITE_P(
    Cases, IniWrite,
    ::testing::Values(
        WriteCase{"value replaced in place, every other line kept",
                  "; Kopf\r\n[A]\r\n  Key = alt \r\nunbekannte Zeile\r\n;k=x\r\n[B]\r\nkey=b\r\n"sv, "a",
                  "KEY", "neu", "; Kopf\r\n[A]\r\nKey=neu\r\nunbekannte Zeile\r\n;k=x\r\n[B]\r\nkey=b\r\n"sv},
        WriteCase{"first key of the first section is the one replaced",
                  "[A]\r\nk=1\r\nk=2\r\n[A]\r\nk=3\r\n"sv, "A", "k", "9",
                  "[A]\r\nk=9\r\nk=2\r\n[A]\r\nk=3\r\n"sv},
        WriteCase{"new key after the section's last key, before its blank lines",
                  "[A]\r\nk=1\r\n; c\r\nj=2\r\n\r\n\r\n[B]\r\nx=1\r\n"sv, "A", "n", "3",
                  "[A]\r\nk=1\r\n; c\r\nj=2\r\nn=3\r\n\r\n\r\n[B]\r\nx=1\r\n"sv},
        WriteCase{"new key in the last section", "[A]\r\nk=1\r\n[B]\r\nx=1\r\n\r\n"sv, "B", "y", "2",
                  "[A]\r\nk=1\r\n[B]\r\nx=1\r\ny=2\r\n\r\n"sv},
        WriteCase{"new key in a section without keys goes under its header", "[A]\r\n\r\n; c\r\n[B]\r\n"sv,
                  "A", "k", "1", "[A]\r\nk=1\r\n\r\n; c\r\n[B]\r\n"sv},
        WriteCase{"new key only in the first section of a name", "[A]\r\nk=1\r\n[a]\r\nj=2\r\n"sv, "A", "j",
                  "3", "[A]\r\nk=1\r\nj=3\r\n[a]\r\nj=2\r\n"sv},
        WriteCase{"new section after a blank line", "[A]\r\nk=1\r\n"sv, "B", "x", "2",
                  "[A]\r\nk=1\r\n\r\n[B]\r\nx=2\r\n"sv},
        WriteCase{"new section when the file ends with a blank line", "[A]\r\nk=1\r\n\r\n"sv, "B", "x", "2",
                  "[A]\r\nk=1\r\n\r\n[B]\r\nx=2\r\n"sv},
        WriteCase{"new section when the last line has no end", "[A]\r\nk=1"sv, "B", "x", "2",
                  "[A]\r\nk=1\r\n\r\n[B]\r\nx=2\r\n"sv},
        WriteCase{"new section in an empty file", ""sv, "B", "x", "2", "[B]\r\nx=2\r\n"sv},
        WriteCase{"lf and cr line ends become cr lf", "[A]\nk=1\rj=2"sv, "A", "k", "3",
                  "[A]\r\nk=3\r\nj=2\r\n"sv},
        WriteCase{"bom dropped", "\xEF\xBB\xBF[A]\r\nk=1\r\n"sv, "A", "k", "2", "[A]\r\nk=2\r\n"sv},
        WriteCase{"ansi file keeps its encoding", "[A]\r\nk=T\xFCr\r\n"sv, "A", "j", "\xC3\xB6\xE2\x82\xAC",
                  "[A]\r\nk=T\xFCr\r\nj=\xF6\x80\r\n"sv},
        WriteCase{"ansi file becomes utf-8 for a character its code page lacks", "[A]\r\nk=T\xFCr\r\n"sv, "A",
                  "j",
                  "\xC5\x81\xC3\xB3"
                  "d\xC5\xBA",
                  "[A]\r\nk=T\xC3\xBCr\r\nj=\xC5\x81\xC3\xB3"
                  "d\xC5\xBA\r\n"sv},
        WriteCase{"ansi file whose new bytes would read as utf-8 becomes utf-8", "[A]\r\nk=T\xFCr\r\n"sv, "A",
                  "k", "\xC3\x83\xC2\xB6", "[A]\r\nk=\xC3\x83\xC2\xB6\r\n"sv},
        WriteCase{"names written trimmed", ""sv, " A ", " k ", " v", "[A]\r\nk= v\r\n"sv},
        WriteCase{"line breaks in a value cannot forge lines", "[A]\r\nk=1\r\n"sv, "A", "k",
                  "x\r\n[B]\nj=2\r", "[A]\r\nk=x  [B] j=2 \r\n"sv},
        WriteCase{"line breaks in a section name", ""sv, "A\r\n[B]", "k", "1", "[A  [B]]\r\nk=1\r\n"sv}));

// Written out, such keys would not read back as themselves: "a=b" would be split at its '=', ";k"
// would be a comment and "[k]" a header. "[B" is refused as well, although reading accepts a line
// "[B=x" as a key.
TEST_F(IniFileTest, RefusesKeysThatCannotBeKeyLines)
{
    putFile("[A]\r\nk=1\r\n"sv);
    IniFile ini(path());
    for (const char* key : {"", "  ", "a=b", ";k", "[k]", "[B"})
        EXPECT_FALSE(ini.writeString("A", key, "x")) << key;
    // A refused write leaves the bytes as they were.
    EXPECT_EQ(fileBytes(), "[A]\r\nk=1\r\n");
}

struct RoundTripCase
{
    const char* section;
    const char* key;
    const char* value;
};

// The whole set is written into one file before anything is read, so a later write that damaged an
// earlier value would show.
TEST_F(IniFileTest, WrittenValuesReadBackUnchanged)
{
    // The values hold characters that mean something elsewhere in a line, such as '=', ';' and
    // brackets, and the names hold a ']' and letters outside ASCII.
    const RoundTripCase cases[] = {
        {"Konfiguration", "Sound", "/home/user/Klänge/Tür auf.wav"},
        {"Konfiguration", "WarnZeitMin", "05,00"},
        {"Konfiguration", "WarnZeitDM", "01:00:00"},
        {"Mein ]Provider", "0", "benutzer@provider.de"},
        {"T-Online (ISDN)", "1", "x=y;[z]"},
        {"Grüße €", "4", "„Anführung“ – Strich"},
        {"Konfiguration", "Leer", ""},
    };
    IniFile ini(path());
    for (const auto& c : cases)
        ASSERT_TRUE(ini.writeString(c.section, c.key, c.value)) << c.section << " " << c.key;
    for (const auto& c : cases)
        EXPECT_EQ(ini.readString(c.section, c.key, "<def>"), QString::fromUtf8(c.value)) << c.section;
    // On disk as UTF-8 without byte-order mark.
    const QByteArray disk = fileBytes();
    EXPECT_FALSE(disk.startsWith("\xEF\xBB\xBF"));
    // The bytes C3 A4 and C3 BC are "ä" and "ü" in UTF-8; a file in the ANSI code page would have
    // one byte for each.
    EXPECT_TRUE(disk.contains("Kl\xC3\xA4nge/T\xC3\xBCr"));
}

// The input mixes LF, CR and CR LF, and its last line has no end. Only a new section is added, yet
// the ends of the old lines change too, because a write puts out the whole file.
TEST_F(IniFileTest, EveryLineEndsWithCrLfOnDisk)
{
    putFile("[A]\nk=1\n\n[B]\rj=2\r\n;c"sv);
    IniFile ini(path());
    ASSERT_TRUE(ini.writeInt("C", "n", -5));
    const QByteArray disk = fileBytes();
    EXPECT_EQ(disk, "[A]\r\nk=1\r\n\r\n[B]\r\nj=2\r\n;c\r\n\r\n[C]\r\nn=-5\r\n");
    // Equal counts here and in the next check mean that no LF stands without a CR before it and no
    // CR without an LF behind it.
    EXPECT_EQ(disk.count('\n'), disk.count("\r\n"));
    EXPECT_EQ(disk.count('\r'), disk.count("\r\n"));
}

TEST_F(IniFileTest, IntAndBoolEncodings)
{
    IniFile ini(path());
    ASSERT_TRUE(ini.writeBool("A", "an", true));
    ASSERT_TRUE(ini.writeBool("A", "aus", false));
    ASSERT_TRUE(ini.writeInt("A", "Ver", 700));
    // Written as a subtraction because 2147483648 does not fit into an int, so the smallest int
    // has no literal of its own.
    ASSERT_TRUE(ini.writeInt("A", "neg", -2147483647 - 1));
    EXPECT_EQ(fileBytes(), "[A]\r\nan=1\r\naus=0\r\nVer=700\r\nneg=-2147483648\r\n");
    EXPECT_EQ(ini.readInt("A", "neg", 0), -2147483647 - 1);
    // The defaults here and below are the opposite of what was stored; falling back to them would
    // fail.
    EXPECT_TRUE(ini.readBool("A", "an", false));
    EXPECT_FALSE(ini.readBool("A", "aus", true));
}

TEST_F(IniFileTest, AnsiFileReadsWithUmlautsAndKeepsThemOnRewrite)
{
    // The 'e' after \xDF is spelled \x65 because a hex escape takes in every hex digit that
    // follows it, and "\xDFe" would be one escape.
    putFile("[Konfiguration]\r\nSound=C:\\Kl\xE4nge\\T\xFCr.wav\r\nName=Stra\xDF\x65 \x80 \x84hi\x93\r\n"sv);
    IniFile ini(path());
    EXPECT_EQ(ini.readString("Konfiguration", "Sound", ""), QStringLiteral("C:\\Klänge\\Tür.wav"));
    EXPECT_EQ(ini.readString("konfiguration", "Name", ""), QStringLiteral("Straße € „hi“"));

    // Adds an unrelated key, which forces the whole file to be written again, after which the old
    // values must read the same.
    ASSERT_TRUE(ini.writeString("Konfiguration", "Zone", "City"));
    EXPECT_EQ(ini.readString("Konfiguration", "Sound", ""), QStringLiteral("C:\\Klänge\\Tür.wav"));
    EXPECT_EQ(ini.readString("konfiguration", "Name", ""), QStringLiteral("Straße € „hi“"));
    // Lines never touched keep their bytes: the platform's own readers still see the umlauts.
    EXPECT_EQ(
        fileBytes(),
        bytes(
            "[Konfiguration]\r\nSound=C:\\Kl\xE4nge\\T\xFCr.wav\r\nName=Stra\xDF\x65 \x80 \x84hi\x93\r\nZone=City\r\n"sv));
}

// --- erasing -----------------------------------------------------------------

struct EraseCase
{
    const char* what;
    std::string_view before;
    const char* section;
    // Whole content after the erase, compared byte by byte.
    std::string_view after;
};

class IniErase : public IniFileTest, public ::testing::WithParamInterface<EraseCase>
{
};

TEST_P(IniErase, RemovesHeaderAndLinesUpToTheNextHeader)
{
    const EraseCase& c = GetParam();
    putFile(c.before);
    IniFile ini(path());
    // True is expected in the row with a missing section as well.
    ASSERT_TRUE(ini.eraseSection(QString::fromUtf8(c.section))) << c.what;
    EXPECT_EQ(fileBytes(), bytes(c.after)) << c.what;
}

// A section reaches from its header up to the next one, so the blank line before "[C]" goes with B
// while the one before "[B]" belongs to A and stays. Erasing a missing section does not rewrite
// the file: "[A]\na=1" keeps its LF and its unfinished last line. "[B" is no header, so it is
// removed as part of A.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniErase,
    ::testing::Values(EraseCase{"middle section",
                                "[A]\r\na=1\r\n\r\n[B]\r\nb=1\r\nohne\r\n; c\r\n\r\n[C]\r\nc=1\r\n"sv, "b",
                                "[A]\r\na=1\r\n\r\n[C]\r\nc=1\r\n"sv},
                      EraseCase{"last section", "; Kopf\r\n[A]\r\na=1\r\n\r\n[B]\r\nb=1\r\n"sv, "B",
                                "; Kopf\r\n[A]\r\na=1\r\n\r\n"sv},
                      EraseCase{"only the first section of the name",
                                "[A]\r\na=1\r\n[B]\r\nb=1\r\n[a]\r\na=2\r\n"sv, "A",
                                "[B]\r\nb=1\r\n[a]\r\na=2\r\n"sv},
                      EraseCase{"missing section leaves the file as it was", "[A]\na=1"sv, "B", "[A]\na=1"sv},
                      EraseCase{"'[' without ']' does not end the section", "[A]\r\n[B\r\nb=1\r\n[C]\r\n"sv,
                                "A", "[C]\r\n"sv}));

// Erasing takes one section at a time. A later section of the same name was hidden behind the
// first and now answers the reads, so a single erase does not clear a name that occurs twice.
TEST_F(IniFileTest, SecondSectionOfANameShowsAfterTheFirstIsErased)
{
    putFile("[A]\r\nk=1\r\n[B]\r\n[a]\r\nk=2\r\n"sv);
    IniFile ini(path());
    ASSERT_TRUE(ini.eraseSection("A"));
    EXPECT_EQ(ini.readString("A", "k", ""), "2");
}

// The old profile has keys 0 to 5 and the new one 0 to 2. Writing without the erase would leave 3,
// 4 and 5 behind as part of the new profile.
TEST_F(IniFileTest, ProfileRewrittenAfterEraseLosesItsOldKeys)
{
    putFile("[Provider]\r\n0=alt\r\n1=x\r\n2=0\r\n3=0\r\n4=(Kontextmenü)\r\n5=prog\r\n\r\n[Konfiguration]\r\n"
            "Zone=City\r\n"sv);
    IniFile ini(path());
    ASSERT_TRUE(ini.eraseSection("Provider"));
    for (int n = 0; n < 3; ++n)
        ASSERT_TRUE(ini.writeString("Provider", QString::number(n), QStringLiteral("neu%1").arg(n)));
    // The section has moved to the end of the file, since after the erase the first write creates
    // it anew.
    EXPECT_EQ(fileBytes(),
              "[Konfiguration]\r\nZone=City\r\n\r\n[Provider]\r\n0=neu0\r\n1=neu1\r\n2=neu2\r\n");
    EXPECT_EQ(ini.readString("Provider", "5", "~"), "~");
}

// --- failures and the atomic replacement -------------------------------------

ino_t inodeOf(const QString& path)
{
    struct stat st
    {
    };
    // 0 stands for a failed stat. The caller asserts that its first inode is not 0, so a failure
    // is not taken for a real inode.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0;
    return st.st_ino;
}

// The inode tells the two ways of writing apart: writing into the existing file keeps it, while
// renaming a finished new file over the old name brings another one.
TEST_F(IniFileTest, WriteReplacesTheFileWholeAndLeavesAnUnchangedFileAlone)
{
    putFile("[A]\r\nk=1\r\n"sv);
    // Sets 0600 explicitly so that the check further down can tell whether the replacement took
    // over the old file's permissions.
    ASSERT_TRUE(QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    IniFile ini(path());
    const ino_t before = inodeOf(path());
    ASSERT_NE(before, 0u);

    // Storing the value already there reports success without touching the disk.
    ASSERT_TRUE(ini.writeString("A", "k", "1"));
    EXPECT_EQ(inodeOf(path()), before) << "an unchanged value rewrote the file";

    ASSERT_TRUE(ini.writeString("A", "k", "2"));
    EXPECT_NE(inodeOf(path()), before) << "the file was written in place, not replaced";
    EXPECT_EQ(fileBytes(), "[A]\r\nk=2\r\n");
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the replacement lost the file's permissions";
    // Hidden entries are listed too, so a temporary file with a leading dot would be noticed.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"taktomat.INI"});
}

// Something exists at the path but cannot be read as a file. Reads still fall back to the default,
// but erasing fails here, whereas with a missing file it succeeds.
TEST_F(IniFileTest, WriteFailsWhenThePathIsAFolder)
{
    ASSERT_TRUE(QDir().mkdir(path()));
    IniFile ini(path());
    EXPECT_FALSE(ini.writeString("A", "k", "1"));
    EXPECT_FALSE(ini.eraseSection("A"));
    EXPECT_EQ(ini.readString("A", "k", "def"), "def");
    EXPECT_TRUE(QFileInfo(path()).isDir());
}

TEST_F(IniFileTest, WriteFailsWhenTheFolderIsAFile)
{
    putFile("kein Ordner"sv);
    // The path runs through a regular file as if it were a folder, so nothing can be created
    // there.
    IniFile ini(path() + QStringLiteral("/taktomat.INI"));
    EXPECT_FALSE(ini.writeString("A", "k", "1"));
    EXPECT_FALSE(ini.writeBool("A", "k", true));
    EXPECT_EQ(fileBytes(), "kein Ordner");
}

TEST_F(IniFileTest, FailedWriteLeavesTheOldFileIntact)
{
    const QByteArray old = "; Einstellungen\r\n[Konfiguration]\r\nZone=City\r\nSound=a.wav\r\n";
    // A short write is buffered until the end, a long one goes straight to the
    // disk: both must notice the disk running full.
    for (const int valueLength : {200, 100000}) {
        putFile(old);
        IniFile ini(path());
        // Starts as true so that the check below passes only if writeString itself returned false.
        bool written = true;
        {
            // The old content has 58 bytes, so the limit is 68. Even the shorter value needs 58 -
            // 5 + 200 = 253 bytes, and both rounds must hit the limit. The enclosing block ends
            // the limit's lifetime before the file is looked at and written again.
            FileSizeLimit limit(static_cast<rlim_t>(old.size()) + 10);
            ASSERT_TRUE(limit.active());
            written = ini.writeString("Konfiguration", "Sound", QString(valueLength, u'x'));
        }
        EXPECT_FALSE(written) << valueLength;
        EXPECT_EQ(fileBytes(), old) << valueLength;
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{"taktomat.INI"})
            << "a temporary file was left behind";
        // The file is still usable afterwards.
        ASSERT_TRUE(ini.writeString("Konfiguration", "Sound", "b.wav"));
        EXPECT_EQ(ini.readString("Konfiguration", "Sound", ""), "b.wav");
    }
}

} // namespace
