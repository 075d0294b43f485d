#include "IniFile.h"

#include <utility>

#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/Formats.h"
#include "platform/TextCodec.h"

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

enum class Kind
{
    Blank,
    Comment,
    Section,
    Key,
    Other
};

struct ParsedLine
{
    Kind kind = Kind::Other;
    QStringView name;  // section or key name, trimmed
    QStringView value; // value of a key line, trimmed
};

// Blanks around names and values; other control characters are content.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f';
}

QStringView trimBlanks(QStringView s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && isBlank(s[begin]))
        ++begin;
    while (end > begin && isBlank(s[end - 1]))
        --end;
    return s.sliced(begin, end - begin);
}

// One rule for readers and writers alike, so that what a write puts into the
// file is read back as written.
ParsedLine parseLine(QStringView line)
{
    const QStringView t = trimBlanks(line);
    if (t.isEmpty()) return {Kind::Blank, {}, {}};
    if (t.front() == u';') return {Kind::Comment, {}, {}};
    if (t.front() == u'[') {
        // The last ']' closes the name, so a name holding ']' reads back whole.
        const qsizetype close = t.lastIndexOf(u']');
        if (close > 0) return {Kind::Section, trimBlanks(t.sliced(1, close - 1)), {}};
    }
    const qsizetype eq = t.indexOf(u'=');
    if (eq < 0) return {Kind::Other, {}, {}};
    return {Kind::Key, trimBlanks(t.first(eq)), trimBlanks(t.sliced(eq + 1))};
}

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A line break inside a name or value would split its line and could forge
// headers or keys; it is stored (and looked up) as a blank.
QString oneLine(const QString& s)
{
    QString r = s;
    r.replace(u'\r', u' ');
    r.replace(u'\n', u' ');
    return r;
}

QString normalName(const QString& s)
{
    return trimBlanks(oneLine(s)).toString();
}

bool isWritableKey(const QString& key)
{
    return !key.isEmpty() && !key.contains(u'=') && key.front() != u';' && key.front() != u'[';
}

// The whole file in one read. A missing file is empty; false when the file
// exists but cannot be read (a writer must then not replace it).
bool readFile(const QString& path, QByteArray* bytes)
{
    bytes->clear();
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        *bytes = file.readAll();
        return file.error() == QFileDevice::NoError;
    }
    return !QFileInfo::exists(path);
}

// Index of the first header named section and the index one past its last
// line, or header -1 when there is no such section.
struct SectionSpan
{
    qsizetype header = -1;
    qsizetype end = -1;
};

template <typename Lines> SectionSpan findSection(const Lines& lines, QStringView section)
{
    SectionSpan span;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const ParsedLine p = parseLine(lines[i]);
        if (p.kind != Kind::Section) continue;
        if (span.header >= 0) {
            span.end = i;
            return span;
        }
        if (sameName(p.name, section)) span.header = i;
    }
    if (span.header >= 0) span.end = lines.size();
    return span;
}

enum class Edit
{
    Unchanged,
    Changed
};

// Reads the file, lets edit change its lines and replaces the file when the
// result differs.
template <typename EditFn> bool rewrite(const QString& path, EditFn&& edit)
{
    QByteArray old;
    if (!readFile(path, &old)) return false;
    QStringList lines = textcodec::splitLines(textcodec::decode(old));
    switch (std::forward<EditFn>(edit)(lines)) {
    case Edit::Unchanged:
        return true;
    case Edit::Changed:
        break;
    }

    QString text = lines.join(kLineEnd);
    if (!lines.isEmpty()) text += kLineEnd;
    const QByteArray data = textcodec::encode(text);
    // A save rewrites every key, mostly with the value it already has: an
    // unchanged file is left alone instead of being replaced by a copy.
    if (data == old && !old.isEmpty()) return true;

    // Temporary file beside the target, renamed over it only once it is
    // complete: a crash or a full disk never leaves half a settings file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    // commit() does not notice a failed flush of buffered data (a disk full
    // halfway through), so the data is pushed out and synced here first.
    if (file.write(data) != data.size() || !file.flush() || ::fsync(file.handle()) != 0) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const
{
    QByteArray bytes;
    if (!readFile(m_path, &bytes)) return def;
    const QString text = textcodec::decode(bytes);
    const QList<QStringView> lines = textcodec::splitLineViews(text);
    const QString wantSection = normalName(section);
    const QString wantKey = normalName(key);
    const SectionSpan span = findSection(lines, wantSection);
    for (qsizetype i = span.header + 1; span.header >= 0 && i < span.end; ++i) {
        const ParsedLine p = parseLine(lines[i]);
        if (p.kind != Kind::Key || !sameName(p.name, wantKey)) continue;
        QStringView value = p.value;
        if (value.size() > MaxValueLength) {
            value = value.first(MaxValueLength);
            // Never leave half a surrogate pair at the cut.
            if (value.back().isHighSurrogate()) value.chop(1);
        }
        return value.toString();
    }
    return def;
}

int IniFile::readInt(const QString& section, const QString& key, int def) const
{
    return fmt::parseInt(readString(section, key, QString())).value_or(def);
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const
{
    return readInt(section, key, def ? 1 : 0) != 0;
}

QStringList IniFile::readSection(const QString& section) const
{
    QStringList result;
    QByteArray bytes;
    if (!readFile(m_path, &bytes)) return result;
    const QString text = textcodec::decode(bytes);
    const QList<QStringView> lines = textcodec::splitLineViews(text);
    const SectionSpan span = findSection(lines, normalName(section));
    for (qsizetype i = span.header + 1; span.header >= 0 && i < span.end; ++i) {
        const ParsedLine p = parseLine(lines[i]);
        if (p.kind == Kind::Key) result.append(p.name.toString() + u'=' + p.value.toString());
    }
    return result;
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    const QString name = normalName(section);
    const QString k = normalName(key);
    if (!isWritableKey(k)) return false;
    const QString v = oneLine(value);
    return rewrite(m_path, [&](QStringList& lines) {
        const SectionSpan span = findSection(lines, name);
        if (span.header < 0) {
            if (!lines.isEmpty() && parseLine(lines.last()).kind != Kind::Blank) lines.append(QString());
            lines.append(u'[' + name + u']');
            lines.append(k + u'=' + v);
            return Edit::Changed;
        }
        qsizetype lastKey = -1;
        for (qsizetype i = span.header + 1; i < span.end; ++i) {
            const ParsedLine p = parseLine(lines[i]);
            if (p.kind != Kind::Key) continue;
            if (sameName(p.name, k)) {
                // The file's spelling of the key stays.
                QString replaced = p.name.toString() + u'=' + v;
                lines[i] = std::move(replaced);
                return Edit::Changed;
            }
            lastKey = i;
        }
        lines.insert(lastKey >= 0 ? lastKey + 1 : span.header + 1, k + u'=' + v);
        return Edit::Changed;
    });
}

bool IniFile::writeInt(const QString& section, const QString& key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::eraseSection(const QString& section)
{
    const QString name = normalName(section);
    return rewrite(m_path, [&](QStringList& lines) {
        const SectionSpan span = findSection(lines, name);
        if (span.header < 0) return Edit::Unchanged;
        lines.remove(span.header, span.end - span.header);
        return Edit::Changed;
    });
}
