#pragma once

#include <QString>
#include <QStringList>

#include "config/IniDocument.h"

// The settings file, read and written key by key with no cache: every call is
// one whole-file read and, for writes, one atomic replacement of the file.
// Reading or writing many keys at once goes through IniDocument, which keeps
// these rules.
//
// Layout: "[Section]" headers and "key=value" lines. Section and key names are
// compared without regard to letter case; names and values are trimmed; the
// first section of a name and the first key in it are the ones that count.
// Blank lines and lines starting with ';' are comments. Every line the program
// does not change is kept as it was. Files are written in UTF-8 with CR LF; a
// file that is not valid UTF-8 is read as Windows-1252.
class IniFile
{
public:
    // Longest value a read returns, in characters.
    static constexpr int MaxValueLength = IniDocument::MaxValueLength;

    explicit IniFile(QString path);

    QString path() const { return m_path; }

    // A missing file, section or key gives def.
    QString readString(const QString& section, const QString& key, const QString& def) const;
    // Decimal integer, blanks around it allowed; anything else gives def.
    int readInt(const QString& section, const QString& key, int def) const;
    // An integer as readInt, non-zero meaning true.
    bool readBool(const QString& section, const QString& key, bool def) const;
    // The section's "key=value" lines in file order (trimmed key, '=', trimmed
    // value); empty when the section is missing.
    QStringList readSection(const QString& section) const;

    // Each write creates file, section and key as needed and returns false when
    // the file could not be read or replaced; the old file is then left as it was.
    // Line breaks in a value are stored as blanks; a key that cannot be written
    // as a key line (empty, with '=', starting with ';' or '[') is refused.
    bool writeString(const QString& section, const QString& key, const QString& value);
    bool writeInt(const QString& section, const QString& key, int value);
    // "1" or "0".
    bool writeBool(const QString& section, const QString& key, bool value);

    // Removes the first section of that name, its header and every line up to
    // the next section header. A missing file or section is no failure.
    bool eraseSection(const QString& section);

private:
    QString m_path;
};
