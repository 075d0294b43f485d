#include "IniDocument.h"

#include <utility>

#include <QFile>
#include <QFileInfo>

#include "platform/DurableFile.h"
#include "platform/Formats.h"
#include "platform/TextCodec.h"

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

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

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// What goes into a line must read back as written: a line break would split
// the line and could forge headers or keys, so it is stored as a blank; half a
// surrogate pair cannot be stored in UTF-8 and is stored as the file would
// read it back.
QString oneLine(const QString& s)
{
    QString r = s;
    r.replace(u'\r', u' ');
    r.replace(u'\n', u' ');
    if (!r.isValidUtf16()) r = QString::fromUtf8(r.toUtf8());
    return r;
}

bool isWritableKey(const QString& key)
{
    return !key.isEmpty() && !key.contains(u'=') && key.front() != u';' && key.front() != u'[';
}

QStringView cutValue(QStringView value)
{
    if (value.size() <= IniDocument::MaxValueLength) return value;
    value = value.first(IniDocument::MaxValueLength);
    // Never leave half a surrogate pair at the cut.
    if (value.back().isHighSurrogate()) value.chop(1);
    return value;
}

} // namespace

// One rule for readers and writers alike, so that what a write puts into the
// file is read back as written.
IniDocument::Line::Line(QString t) : text(std::move(t))
{
    const QStringView line(text);
    const QStringView trimmed = trimBlanks(line);
    const auto offset = [&](QStringView part) { return part.data() - line.data(); };
    if (trimmed.isEmpty()) {
        kind = Kind::Blank;
        return;
    }
    if (trimmed.front() == u';') {
        kind = Kind::Comment;
        return;
    }
    if (trimmed.front() == u'[') {
        // The last ']' closes the name, so a name holding ']' reads back whole.
        const qsizetype close = trimmed.lastIndexOf(u']');
        if (close > 0) {
            const QStringView name = trimBlanks(trimmed.sliced(1, close - 1));
            kind = Kind::Section;
            nameFrom = name.isEmpty() ? 0 : offset(name);
            nameLength = name.size();
            return;
        }
    }
    const qsizetype eq = trimmed.indexOf(u'=');
    if (eq < 0) return;
    const QStringView name = trimBlanks(trimmed.first(eq));
    const QStringView value = trimBlanks(trimmed.sliced(eq + 1));
    kind = Kind::Key;
    nameFrom = name.isEmpty() ? 0 : offset(name);
    nameLength = name.size();
    valueFrom = value.isEmpty() ? 0 : offset(value);
    valueLength = value.size();
}

IniDocument IniDocument::load(const QString& path)
{
    IniDocument doc;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        doc.m_status = QFileInfo::exists(path) ? Status::Unreadable : Status::Missing;
        return doc;
    }
    doc.m_onDisk = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        doc.m_onDisk.clear();
        doc.m_status = Status::Unreadable;
        return doc;
    }
    doc.m_status = Status::Read;
    doc.m_encoding = textcodec::encodingOf(doc.m_onDisk);
    QString text = textcodec::decode(doc.m_onDisk);
    // A byte-order mark is not written back; further ones at the start are
    // taken as marks too, so what is written reads back the same.
    qsizetype marks = 0;
    while (marks < text.size() && text[marks] == QChar(0xFEFF))
        ++marks;
    if (marks > 0) text.remove(0, marks);
    const QList<QStringView> lines = textcodec::splitLineViews(text);
    doc.m_lines.reserve(lines.size());
    for (const QStringView line : lines)
        doc.m_lines.append(Line(line.toString()));
    return doc;
}

bool IniDocument::removeLeftovers(const QString& path)
{
    // A temporary copy is never the only one: renamed, it would have replaced
    // the settings file, which stands or was never saved.
    return durable::removeLeftovers(path);
}

QString IniDocument::storedName(const QString& name)
{
    return trimBlanks(oneLine(name)).toString();
}

IniDocument::Span IniDocument::findSection(QStringView name) const
{
    Span span;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].kind != Kind::Section) continue;
        if (span.header >= 0) {
            span.end = i;
            return span;
        }
        if (sameName(m_lines[i].name(), name)) span.header = i;
    }
    if (span.header >= 0) span.end = m_lines.size();
    return span;
}

qsizetype IniDocument::findKey(const Span& span, QStringView key) const
{
    for (qsizetype i = span.header + 1; span.header >= 0 && i < span.end; ++i)
        if (m_lines[i].kind == Kind::Key && sameName(m_lines[i].name(), key)) return i;
    return -1;
}

QString IniDocument::readString(const QString& section, const QString& key, const QString& def) const
{
    const qsizetype i = findKey(findSection(storedName(section)), storedName(key));
    return i < 0 ? def : cutValue(m_lines[i].value()).toString();
}

int IniDocument::readInt(const QString& section, const QString& key, int def) const
{
    return fmt::parseInt(readString(section, key, QString())).value_or(def);
}

bool IniDocument::readBool(const QString& section, const QString& key, bool def) const
{
    return readInt(section, key, def ? 1 : 0) != 0;
}

QStringList IniDocument::readSection(const QString& section) const
{
    QStringList result;
    const Span span = findSection(storedName(section));
    for (qsizetype i = span.header + 1; span.header >= 0 && i < span.end; ++i) {
        const Line& l = m_lines[i];
        if (l.kind == Kind::Key) result.append(l.name().toString() + u'=' + l.value().toString());
    }
    return result;
}

QList<IniDocument::KeyValue> IniDocument::readKeyValues(const QString& section) const
{
    QList<KeyValue> result;
    const Span span = findSection(storedName(section));
    for (qsizetype i = span.header + 1; span.header >= 0 && i < span.end; ++i) {
        const Line& l = m_lines[i];
        if (l.kind == Kind::Key) result.append({l.name().toString(), cutValue(l.value()).toString()});
    }
    return result;
}

bool IniDocument::writeString(const QString& section, const QString& key, const QString& value)
{
    const QString name = storedName(section);
    const QString k = storedName(key);
    if (!isWritableKey(k)) return false;
    const QString v = oneLine(value);
    m_changed = true;
    const Span span = findSection(name);
    if (span.header < 0) {
        if (!m_lines.isEmpty() && m_lines.last().kind != Kind::Blank) m_lines.append(Line(QString()));
        m_lines.append(Line(u'[' + name + u']'));
        m_lines.append(Line(k + u'=' + v));
        settleEncoding();
        return true;
    }
    if (const qsizetype i = findKey(span, k); i >= 0) {
        // The file's spelling of the key stays.
        m_lines[i] = Line(m_lines[i].name().toString() + u'=' + v);
        settleEncoding();
        return true;
    }
    qsizetype lastKey = -1;
    for (qsizetype i = span.header + 1; i < span.end; ++i)
        if (m_lines[i].kind == Kind::Key) lastKey = i;
    m_lines.insert(lastKey >= 0 ? lastKey + 1 : span.header + 1, Line(k + u'=' + v));
    settleEncoding();
    return true;
}

void IniDocument::settleEncoding()
{
    // Saved now, the file would leave its code page when it held nothing but
    // ASCII (read back as UTF-8) or a character the code page lacks: a save of
    // many changes at once ends in the encoding the single saves would.
    if (m_encoding == textcodec::Encoding::Utf8) return;
    const QString content = text();
    const QByteArray data = textcodec::encode(content, m_encoding);
    if (textcodec::encodingOf(data) == textcodec::Encoding::Utf8 || textcodec::decode(data) != content)
        m_encoding = textcodec::Encoding::Utf8;
}

bool IniDocument::writeInt(const QString& section, const QString& key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniDocument::writeBool(const QString& section, const QString& key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniDocument::eraseSection(const QString& section)
{
    const Span span = findSection(storedName(section));
    if (span.header < 0) return false;
    m_lines.remove(span.header, span.end - span.header);
    m_changed = true;
    settleEncoding();
    return true;
}

QString IniDocument::text() const
{
    qsizetype size = 0;
    for (const Line& l : m_lines)
        size += l.text.size() + kLineEnd.size();
    QString t;
    t.reserve(size);
    for (const Line& l : m_lines) {
        t += l.text;
        t += kLineEnd;
    }
    return t;
}

bool IniDocument::save(const QString& path, bool ownerOnly)
{
    if (m_status == Status::Unreadable) return false;
    const QFileDevice::Permissions privateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (ownerOnly && QFile::exists(path) && !QFile::setPermissions(path, privateFile)) return false;
    if (!m_changed) return true;
    // The file stays in the encoding it has, so that other readers of a file
    // in the ANSI code page keep reading its umlauts; only a character that
    // code page cannot hold makes it UTF-8 (settleEncoding), as nothing may be lost.
    const QByteArray data = textcodec::encode(text(), m_encoding);
    // A save rewrites every key, mostly with the value it already has: an
    // unchanged file is left alone instead of being replaced by a copy.
    if (data == m_onDisk && m_status == Status::Read && !m_onDisk.isEmpty()) {
        m_changed = false;
        return true;
    }

    // Temporary file beside the target, synced and renamed over it only once
    // it is complete, then the folder synced: a crash or a full disk never
    // leaves half a settings file, and a save that has returned stays.
    removeLeftovers(path);
    if (!durable::replaceFile(path, data, ownerOnly ? std::optional<mode_t>(0600) : std::nullopt))
        return false;
    m_onDisk = data;
    m_status = Status::Read;
    m_changed = false;
    return true;
}
