#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// Text files are written as UTF-8; files from older installations are in the
// Windows ANSI code page. Reading tells the two apart by UTF-8 validity, so old
// files keep their umlauts and new ones round-trip unchanged.
namespace textcodec {

// Valid UTF-8 (a leading byte-order mark is skipped) is read as UTF-8, anything
// else as Windows-1252. The five bytes that code page leaves undefined (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) become the control characters of the same number.
QString decode(const QByteArray& bytes);

// UTF-8 without a byte-order mark.
QByteArray encode(const QString& text);

// The two encodings a text file of the program may be in.
enum class Encoding
{
    Utf8,
    Cp1252
};

// What decode() reads bytes as: UTF-8 when they are valid UTF-8, else Windows-1252.
Encoding encodingOf(const QByteArray& bytes);

// Text in the given encoding. Characters Windows-1252 has no byte for become '?'.
QByteArray encode(const QString& text, Encoding encoding);

// True when bytes are well-formed UTF-8: no overlong forms, no surrogates,
// nothing above U+10FFFF, no cut-off sequence.
bool isValidUtf8(const QByteArray& bytes);

// Splits at CR LF, lone LF and lone CR. The line ends are not part of the lines.
// An empty text gives no lines. lastLineEnded (if given) tells whether the text
// ends with a line end, so a reader can tell a finished last line from one that
// is still being written; it is false for an empty text.
QStringList splitLines(const QString& text, bool* lastLineEnded = nullptr);

// The same split as views into text, for readers that only look at the lines;
// the views are valid while text is.
QList<QStringView> splitLineViews(QStringView text, bool* lastLineEnded = nullptr);

} // namespace textcodec
