/*
 * Checks the conversion between file bytes and text in both directions, and the splitting of text
 * into lines. Decoding takes bytes as UTF-8 if they are valid as a whole and as Windows-1252
 * otherwise, so many cases sit right at the border of valid UTF-8. Tables drive the decoding and
 * splitting tests; the remaining tests cover encoding and round trips, where decoded text is
 * encoded again and must come back unchanged.
 */
#include <gtest/gtest.h>

#include <string_view>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/TextCodec.h"

using namespace std::string_view_literals;

namespace {

// Passes the length along, so bytes after a NUL are kept; built from the bare pointer, "a\0b"
// would end after the "a".
QByteArray bytes(std::string_view s)
{
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

struct DecodeCase
{
    const char* what;
    std::string_view input;
    std::u16string_view expected;
};

class Decode : public ::testing::TestWithParam<DecodeCase>
{
};

TEST_P(Decode, ReadsUtf8OrWindows1252)
{
    const DecodeCase& c = GetParam();
    EXPECT_EQ(textcodec::decode(bytes(c.input)), QString::fromUtf16(c.expected.data(), c.expected.size()))
        << c.what;
}

// The 'e' of "Grüße" is written \x65 because a hex escape takes in every hex digit that follows:
// \x9Fe would be read as one number. In "mixed", E4 opens a three-byte sequence that never comes,
// so C3 A4 turns into two characters instead of one "ä". The surrogate case spells U+D800 and the
// one above the limit U+110000, each next to a valid neighbour further down. The long runs put 19
// or 16 ASCII bytes before the first other byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, Decode,
    ::testing::Values(DecodeCase{"empty", ""sv, u""sv}, DecodeCase{"ascii", "Zone=City"sv, u"Zone=City"sv},
                      DecodeCase{"nul bytes are kept", "a\0b"sv, u"a\0b"sv},
                      DecodeCase{"utf-8 umlauts", "Gr\xC3\xBC\xC3\x9F\x65"sv, u"Grüße"sv},
                      DecodeCase{"utf-8 four-byte sequence", "\xF0\x9F\x98\x80"sv, u"\U0001F600"sv},
                      DecodeCase{"bom is skipped", "\xEF\xBB\xBF[A]"sv, u"[A]"sv},
                      DecodeCase{"bom alone", "\xEF\xBB\xBF"sv, u""sv},
                      DecodeCase{"only a leading bom is skipped", "a\xEF\xBB\xBF"sv, u"a\uFEFF"sv},
                      DecodeCase{"ansi umlauts", "T\xFCr \xC4rger \xDF"sv, u"Tür Ärger ß"sv},
                      DecodeCase{"ansi 0x80..0x8F",
                                 "\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8D\x8E\x8F"sv,
                                 u"€\u0081‚ƒ„…†‡ˆ‰Š‹Œ\u008DŽ\u008F"sv},
                      DecodeCase{"ansi 0x90..0x9F",
                                 "\x90\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9A\x9B\x9C\x9D\x9E\x9F"sv,
                                 u"\u0090‘’“”•–—˜™š›œ\u009DžŸ"sv},
                      DecodeCase{"ansi above 0x9F is latin-1", "\xA0\xA4\xFF"sv, u"\u00A0¤ÿ"sv},
                      // One bad byte makes the whole file ANSI, also its UTF-8 looking parts.
                      DecodeCase{"mixed", "\xC3\xA4\xE4"sv, u"Ã¤ä"sv},
                      DecodeCase{"bom of an ansi file is not skipped", "\xEF\xBB\xBF\xE4"sv, u"ï»¿ä"sv},
                      DecodeCase{"overlong slash", "\xC0\xAF"sv, u"À¯"sv},
                      DecodeCase{"overlong three-byte", "\xE0\x80\xAF"sv, u"à€¯"sv},
                      DecodeCase{"surrogate", "\xED\xA0\x80"sv, u"í\u00A0€"sv},
                      DecodeCase{"above U+10FFFF", "\xF4\x90\x80\x80"sv, u"ô\u0090€€"sv},
                      DecodeCase{"five-byte lead", "\xF8\x88\x80\x80\x80"sv, u"ø\u02C6€€€"sv},
                      DecodeCase{"cut-off sequence at the end", "a\xC3"sv, u"aÃ"sv},
                      DecodeCase{"lone continuation byte", "a\xA9"sv, u"a©"sv},
                      DecodeCase{"lead byte followed by ascii", "\xC3(x"sv, u"Ã(x"sv},
                      DecodeCase{"highest code point", "\xF4\x8F\xBF\xBF"sv, u"\U0010FFFF"sv},
                      DecodeCase{"last before the surrogates", "\xED\x9F\xBF"sv, u"\uD7FF"sv},
                      DecodeCase{"first after the surrogates", "\xEE\x80\x80"sv, u"\uE000"sv},
                      // Long ASCII runs are checked in blocks; what follows them still counts.
                      DecodeCase{"utf-8 after a long ascii run", "Sound=/home/user/Kl\xC3\xA4nge/a.wav"sv,
                                 u"Sound=/home/user/Klänge/a.wav"sv},
                      DecodeCase{"ansi after a long ascii run", "Sound=/home/user/Kl\xE4nge/a.wav"sv,
                                 u"Sound=/home/user/Klänge/a.wav"sv},
                      DecodeCase{"cut-off sequence after a long ascii run", "0123456789abcdef\xE2\x82"sv,
                                 u"0123456789abcdefâ‚"sv}));

TEST(TextCodec, EncodesUtf8WithoutBom)
{
    EXPECT_EQ(textcodec::encode(QStringLiteral("Grüße €")), bytes("Gr\xC3\xBC\xC3\x9F\x65 \xE2\x82\xAC"sv));
    EXPECT_TRUE(textcodec::encode(QString()).isEmpty());
}

TEST(TextCodec, EveryAnsiByteSurvivesAUtf8RoundTrip)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    // In this order the bytes are not valid UTF-8, since 0x80 follows 0x7F without a lead byte.
    // They are therefore read as ANSI, one character for each byte, which gives the 256 below.
    // Encoding then yields valid UTF-8, so the second decode takes the other path.
    const QString text = textcodec::decode(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(textcodec::decode(textcodec::encode(text)), text);
}

struct SplitCase
{
    const char* input;
    QStringList lines;
    bool lastLineEnded;
};

class SplitLines : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(SplitLines, AcceptsEveryLineEnd)
{
    const SplitCase& c = GetParam();
    // Starts with the opposite of the expected value, so the test fails if splitLines leaves the
    // flag untouched.
    bool ended = !c.lastLineEnded;
    EXPECT_EQ(textcodec::splitLines(QString::fromLatin1(c.input), &ended), c.lines) << c.input;
    EXPECT_EQ(ended, c.lastLineEnded) << c.input;

    // The views point into this string, so it needs a name: a temporary could be gone before the
    // loop reads them.
    const QString text = QString::fromLatin1(c.input);
    QStringList fromViews;
    for (const QStringView v : textcodec::splitLineViews(text))
        fromViews.append(v.toString());
    EXPECT_EQ(fromViews, c.lines) << c.input;
}

// A line end closes a line and opens none, so "a\r\n" is one line and not two. "\r\n" counts as
// one end, but "\n\r" as two: in "a\n\r" the \n closes "a" and the \r closes an empty line. In
// "a\r\r\n" the first \r stands alone and the pair after it closes the empty line. Empty text has
// no lines, and its flag is false.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitLines,
    ::testing::Values(SplitCase{"", {}, false}, SplitCase{"a", {"a"}, false}, SplitCase{"a\r\n", {"a"}, true},
                      SplitCase{"a\r\nb", {"a", "b"}, false}, SplitCase{"a\nb\rc\r\n", {"a", "b", "c"}, true},
                      SplitCase{"\r\n\r\n", {"", ""}, true}, SplitCase{"\r", {""}, true},
                      SplitCase{"a\r\r\n", {"a", ""}, true}, SplitCase{"a\n\r", {"a", ""}, true},
                      SplitCase{"a\n\nb", {"a", "", "b"}, false},
                      // A call still running: its line has no end yet.
                      SplitCase{"head\r\nMo. 01.02.1999 ", {"head", "Mo. 01.02.1999 "}, false}));

TEST(TextCodec, WritesTheOldCodePageWhereAFileIsInIt)
{
    using textcodec::Encoding;
    EXPECT_EQ(textcodec::encodingOf("M\xc3\xbcller"), Encoding::Utf8);
    // 0xFC cannot occur in UTF-8, so this single byte settles the matter.
    EXPECT_EQ(textcodec::encodingOf("M\xfcller"), Encoding::Cp1252);
    EXPECT_EQ(textcodec::encode(QStringLiteral("Müller 5 € – ß"), Encoding::Cp1252),
              "M\xfcller 5 \x80 \x96 \xdf");
    // What the code page cannot hold becomes '?'; its five undefined bytes come back as they were read.
    EXPECT_EQ(textcodec::encode(QStringLiteral("Ω"), Encoding::Cp1252), "?");
    // None of the bytes is NUL, so the plain literal is taken whole. 0x81 cannot start a UTF-8
    // sequence, so they decode as ANSI to U+0081, U+008D and so on, and those code points must map
    // back to the same bytes rather than to '?'.
    const QByteArray undefined("\x81\x8d\x8f\x90\x9d");
    EXPECT_EQ(textcodec::encode(textcodec::decode(undefined), Encoding::Cp1252), undefined);
    EXPECT_EQ(textcodec::encode(QStringLiteral("Müller"), Encoding::Utf8), "M\xc3\xbcller");
}

} // namespace
