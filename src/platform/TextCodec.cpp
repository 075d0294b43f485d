/*
 * Turns the bytes of text files into text and back, and cuts text into lines. decode() and
 * encodingOf() both go by isValidUtf8(), so they agree on what a file is, and a writer can hand
 * the answer of encodingOf() to encode() to stay in the file's encoding. One table serves
 * Windows-1252 both ways: indexed by byte when reading, searched by character when writing.
 * Nothing is kept between calls.
 */
#include "TextCodec.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace textcodec {

namespace {

// Windows-1252 at 0x80..0x9F; the rest of the code page is Latin-1.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98..9F
};

bool hasUtf8Bom(const QByteArray& bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF");
}

QString decodeCp1252(const QByteArray& bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = (b >= 0x80 && b <= 0x9F) ? QChar(kCp1252High[b - 0x80]) : QChar(b);
    }
    return text;
}

} // namespace

// Empty input and plain ASCII count as valid, so both are read as UTF-8.
bool isValidUtf8(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto* const end = p + bytes.size();
    while (p < end) {
        // Settings and log files are mostly ASCII: skip it eight bytes at a time.
        if (end - p >= 8) {
            // Copied rather than read through a cast pointer, since p need not be aligned. The
            // mask picks the top bit of each of the eight bytes, so the byte order of the machine
            // does not matter.
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            if ((word & 0x8080808080808080ULL) == 0) {
                p += 8;
                continue;
            }
        }
        const unsigned char b = *p;
        if (b < 0x80) {
            ++p;
            continue;
        }
        int more = 0;
        // Bounds of the first continuation byte rule out overlong forms,
        // surrogates and code points above U+10FFFF.
        unsigned char lo = 0x80, hi = 0xBF;
        // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII.
        if (b >= 0xC2 && b <= 0xDF) {
            more = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            more = 2;
            if (b == 0xE0)
                lo = 0xA0;
            else if (b == 0xED)
                hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            more = 3;
            if (b == 0xF0)
                lo = 0x90;
            else if (b == 0xF4)
                hi = 0x8F;
        } else {
            return false;
        }
        // Must come before p[1] is read. With two bytes left and more == 2, the sequence needs
        // three, so it is cut off.
        if (end - p <= more) return false;
        if (p[1] < lo || p[1] > hi) return false;
        for (int i = 2; i <= more; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
        }
        p += more + 1;
    }
    return true;
}

QString decode(const QByteArray& bytes)
{
    if (isValidUtf8(bytes)) {
        if (hasUtf8Bom(bytes)) return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
        return QString::fromUtf8(bytes);
    }
    return decodeCp1252(bytes);
}

QByteArray encode(const QString& text)
{
    return text.toUtf8();
}

Encoding encodingOf(const QByteArray& bytes)
{
    return isValidUtf8(bytes) ? Encoding::Utf8 : Encoding::Cp1252;
}

QByteArray encode(const QString& text, Encoding encoding)
{
    if (encoding == Encoding::Utf8) return encode(text);
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char* out = bytes.data();
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            *out++ = char(u);
            continue;
        }
        // The index in the table gives the byte: U+20AC is at 0 and becomes 0x80. U+0081 stands in
        // the table as itself, so the undefined bytes survive decoding and encoding.
        const auto* it = std::find(kCp1252High.begin(), kCp1252High.end(), u);
        *out++ = it == kCp1252High.end() ? '?' : char(0x80 + (it - kCp1252High.begin()));
    }
    return bytes;
}

// Two line ends in a row give an empty line between them: "a\n\nb" becomes "a", "" and "b".
QList<QStringView> splitLineViews(QStringView text, bool* lastLineEnded)
{
    QList<QStringView> lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    bool ended = false;
    // indexOf scans with SIMD; the next CR and the next LF are each looked up
    // again only once they have been passed.
    qsizetype cr = text.indexOf(u'\r');
    qsizetype lf = text.indexOf(u'\n');
    while (cr >= 0 || lf >= 0) {
        const qsizetype brk = cr < 0 ? lf : (lf < 0 ? cr : std::min(cr, lf));
        lines.append(text.sliced(start, brk - start));
        start = brk + 1;
        // In "a\r\nb" the break is at 1 and start moves to 2, then past the LF to 3. The LF at 2
        // now lies before start, so it is looked up again below and makes no empty line.
        if (brk == cr && start < n && text[start] == u'\n') ++start;
        ended = true;
        if (cr >= 0 && cr < start) cr = text.indexOf(u'\r', start);
        if (lf >= 0 && lf < start) lf = text.indexOf(u'\n', start);
    }
    // Text after the last break is an unfinished line; when the text ends with a break, no empty
    // line is added.
    if (start < n) {
        lines.append(text.sliced(start));
        ended = false;
    }
    if (lastLineEnded) *lastLineEnded = ended;
    return lines;
}

QStringList splitLines(const QString& text, bool* lastLineEnded)
{
    const QList<QStringView> views = splitLineViews(text, lastLineEnded);
    QStringList lines;
    lines.reserve(views.size());
    for (const QStringView line : views)
        lines.append(line.toString());
    return lines;
}

} // namespace textcodec
