#include "IniDocument.h"

#include <algorithm>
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
        doc.appendLine(Line(line.toString()));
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

namespace {

// The index's form of a name: names that compare equal ignoring case are one.
QString folded(QStringView name)
{
    return name.toString().toCaseFolded();
}

} // namespace

IniDocument::Span IniDocument::findSection(QStringView name) const
{
    const auto it = m_firstHeader.constFind(folded(name));
    if (it == m_firstHeader.cend()) return {};
    const size_t k = size_t(*it);
    return {m_headers[k], k + 1 < m_headers.size() ? m_headers[k + 1] : m_lines.size()};
}

void IniDocument::appendLine(Line line)
{
    if (line.kind == Kind::Section) {
        QString name = folded(line.name());
        if (!m_firstHeader.contains(name)) m_firstHeader.insert(name, qsizetype(m_headers.size()));
        m_headers.push_back(m_lines.size());
        m_headerNames.push_back(std::move(name));
    }
    noteLine(line, +1);
    m_lines.append(std::move(line));
}

void IniDocument::insertKeyLine(qsizetype at, Line line)
{
    noteLine(line, +1);
    m_lines.insert(at, std::move(line));
    // Headers after the new line move down one; those before it stay.
    for (auto h = std::lower_bound(m_headers.begin(), m_headers.end(), at); h != m_headers.end(); ++h)
        ++*h;
}

void IniDocument::removeSection(const Span& span)
{
    // Removing the lines would move every line after them, at each erase of a save.
    for (qsizetype i = span.header; i < span.end; ++i) {
        noteLine(m_lines[i], -1);
        m_lines[i].kind = Kind::Gone;
        m_lines[i].text.clear();
    }
    const auto at = std::lower_bound(m_headers.begin(), m_headers.end(), span.header);
    const qsizetype k = at - m_headers.begin();
    const QString name = m_headerNames[size_t(k)];
    m_headers.erase(at);
    m_headerNames.erase(m_headerNames.begin() + k);
    for (auto it = m_firstHeader.begin(); it != m_firstHeader.end(); ++it)
        if (*it > k) --*it;
    // A later section of the same name (a damaged file) is the first one now.
    m_firstHeader.remove(name);
    const auto next = std::find(m_headerNames.begin() + k, m_headerNames.end(), name);
    if (next != m_headerNames.end()) m_firstHeader.insert(name, next - m_headerNames.begin());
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
        if (!endsInBlankLine()) appendLine(Line(QString()));
        appendLine(Line(u'[' + name + u']'));
        appendLine(Line(k + u'=' + v));
        settleEncoding();
        return true;
    }
    if (const qsizetype i = findKey(span, k); i >= 0) {
        // The file's spelling of the key stays.
        replaceLine(i, Line(m_lines[i].name().toString() + u'=' + v));
        settleEncoding();
        return true;
    }
    qsizetype lastKey = -1;
    for (qsizetype i = span.header + 1; i < span.end; ++i)
        if (m_lines[i].kind == Kind::Key) lastKey = i;
    insertKeyLine(lastKey >= 0 ? lastKey + 1 : span.header + 1, Line(k + u'=' + v));
    settleEncoding();
    return true;
}

void IniDocument::settleEncoding()
{
    // Saved now, the file would leave its code page when it held nothing but
    // ASCII (read back as UTF-8) or a character the code page lacks: a save of
    // many changes at once ends in the encoding the single saves would. The
    // lines are counted as they come and go (noteLine): looking at the whole
    // text after every change would make a save grow with its square.
    if (m_encoding == textcodec::Encoding::Cp1252 && m_linesNotUtf8 == 0)
        m_encoding = textcodec::Encoding::Utf8;
}

void IniDocument::noteLine(const Line& line, int added)
{
    if (m_encoding != textcodec::Encoding::Cp1252 || line.kind == Kind::Gone) return;
    const QByteArray bytes = textcodec::encode(line.text, m_encoding);
    // A character the code page has no byte for is written as '?'.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '?' && line.text[i] != u'?') {
            m_encoding = textcodec::Encoding::Utf8;
            return;
        }
    }
    // Line ends are ASCII, so the text is valid UTF-8 exactly when every line is.
    if (!textcodec::isValidUtf8(bytes)) m_linesNotUtf8 += added;
}

void IniDocument::replaceLine(qsizetype at, Line line)
{
    noteLine(m_lines[at], -1);
    noteLine(line, +1);
    m_lines[at] = std::move(line);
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
    removeSection(span);
    m_changed = true;
    settleEncoding();
    return true;
}

bool IniDocument::endsInBlankLine() const
{
    // An empty document needs no blank line before its first section either.
    for (qsizetype i = m_lines.size() - 1; i >= 0; --i)
        if (m_lines[i].kind != Kind::Gone) return m_lines[i].kind == Kind::Blank;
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
        if (l.kind == Kind::Gone) continue;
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
