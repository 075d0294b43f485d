#pragma once

#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include "platform/TextCodec.h"

// The settings file held in memory: read once, then asked and changed any
// number of times, then written at most once. IniFile's single reads and writes
// are this with one question or one change, so a series of changes saved at
// once leaves the file byte for byte as the same series of IniFile writes would,
// and a crash during the save leaves the old file or the new one.
//
// The layout rules are those stated in IniFile.h.
class IniDocument
{
public:
    enum class Status
    {
        Read,      // the file was there and has been read
        Missing,   // no such file: every read gives its default
        Unreadable // the file is there but could not be read; nothing may replace it
    };

    // Longest value a read returns, in characters.
    static constexpr int MaxValueLength = 1023;

    // An empty document, as for a missing file.
    IniDocument() = default;

    // One read of the whole file.
    static IniDocument load(const QString& path);

    Status status() const { return m_status; }

    // A missing section or key gives def.
    QString readString(const QString& section, const QString& key, const QString& def) const;
    // Decimal integer, blanks around it allowed; anything else gives def.
    int readInt(const QString& section, const QString& key, int def) const;
    // An integer as readInt, non-zero meaning true.
    bool readBool(const QString& section, const QString& key, bool def) const;
    // The section's "key=value" lines in file order (trimmed key, '=', trimmed
    // value); empty when the section is missing.
    QStringList readSection(const QString& section) const;
    // The values of a section's keys in file order, each cut as readString cuts it.
    struct KeyValue
    {
        QString key;
        QString value;
    };
    QList<KeyValue> readKeyValues(const QString& section) const;

    // Changes in memory only; false (and nothing changed) for a key that cannot
    // be written as a key line: empty, with '=', starting with ';' or '['.
    bool writeString(const QString& section, const QString& key, const QString& value);
    bool writeInt(const QString& section, const QString& key, int value);
    bool writeBool(const QString& section, const QString& key, bool value);
    // Removes the first section of that name, its header and every line up to
    // the next section header; false (nothing changed) when there is none.
    bool eraseSection(const QString& section);

    // Replaces the file at path with the document: written beside it, flushed,
    // synced and renamed over it, and the folder synced. Nothing is written when
    // nothing changed or the bytes are those already on disk. The file keeps
    // its encoding (a file in the ANSI code page stays in it, unless a
    // character needs UTF-8); a new file is UTF-8. Temporary files a save cut
    // off left behind are removed first. False when the document could not be
    // read or the file could not be replaced; the old file then stays as it was.
    // ownerOnly: the file is written readable by its owner only (it holds a
    // secret), also when its text has not changed.
    bool save(const QString& path, bool ownerOnly = false);

    // Removes the temporary files of saves of path cut off by a kill or a power cut.
    static bool removeLeftovers(const QString& path);

    // The name under which a section or key is stored and looked up: line
    // breaks become blanks, blanks around it go.
    static QString storedName(const QString& name);

private:
    enum class Kind : std::uint8_t
    {
        Blank,
        Comment,
        Section,
        Key,
        Other,
        Gone // erased: kept in place, so that no later line moves, and never written
    };

    // One line of the file with where its name and value lie, parsed once.
    struct Line
    {
        QString text;
        Kind kind = Kind::Other;
        qsizetype nameFrom = 0;
        qsizetype nameLength = 0;
        qsizetype valueFrom = 0;
        qsizetype valueLength = 0;

        explicit Line(QString t);
        QStringView name() const { return QStringView(text).sliced(nameFrom, nameLength); }
        QStringView value() const { return QStringView(text).sliced(valueFrom, valueLength); }
    };

    struct Span
    {
        qsizetype header = -1; // -1: no such section
        qsizetype end = -1;    // one past its last line
    };

    Span findSection(QStringView name) const;
    qsizetype findKey(const Span& span, QStringView key) const;
    QString text() const;
    // The lines change only through these, which keep the index of sections.
    void appendLine(Line line);
    void insertKeyLine(qsizetype at, Line line);
    void removeSection(const Span& span);
    bool endsInBlankLine() const;
    void settleEncoding();
    // Counts a line added (+1) or taken away (-1) for settleEncoding.
    void noteLine(const Line& line, int added);
    void replaceLine(qsizetype at, Line line);

    QList<Line> m_lines;
    // Where the section headers stand, so that a lookup does not scan every
    // line: their line numbers in file order, their names case-folded, and for
    // each name the position of its first header among them.
    std::vector<qsizetype> m_headers;
    std::vector<QString> m_headerNames;
    QHash<QString, qsizetype> m_firstHeader;
    QByteArray m_onDisk;
    Status m_status = Status::Missing;
    textcodec::Encoding m_encoding = textcodec::Encoding::Utf8;
    // While the file is in the code page: how many of its lines would not
    // read as Windows-1252 if the file were read again (their bytes are valid
    // UTF-8 only when none of them is left).
    qsizetype m_linesNotUtf8 = 0;
    bool m_changed = false;
};
