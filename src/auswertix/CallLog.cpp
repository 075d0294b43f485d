#include "CallLog.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include <deque>
#include <future>
#include <thread>

#include <QDate>
#include <QFile>
#include <QHash>

#include "log/LogLine.h"
#include "platform/Formats.h"

namespace {

inline unsigned digit(const char* p, int i)
{
    return unsigned(static_cast<unsigned char>(p[i])) - unsigned('0');
}

// "dd.mm.yyyy" as the writer writes it.
inline bool quickDate(const char* p, int32_t* julianDay)
{
    if (p[2] != '.' || p[5] != '.') return false;
    const unsigned d1 = digit(p, 0), d2 = digit(p, 1), m1 = digit(p, 3), m2 = digit(p, 4), y1 = digit(p, 6),
                   y2 = digit(p, 7), y3 = digit(p, 8), y4 = digit(p, 9);
    if (std::max({d1, d2, m1, m2, y1, y2, y3, y4}) > 9) return false;
    const QDate date(int(y1 * 1000 + y2 * 100 + y3 * 10 + y4), int(m1 * 10 + m2), int(d1 * 10 + d2));
    if (!date.isValid()) return false;
    *julianDay = int32_t(date.toJulianDay());
    return true;
}

// "hh:mm:ss" as the writer writes it.
inline bool quickTime(const char* p, int32_t* seconds)
{
    if (p[2] != ':' || p[5] != ':') return false;
    const unsigned h1 = digit(p, 0), h2 = digit(p, 1), m1 = digit(p, 3), m2 = digit(p, 4), s1 = digit(p, 6),
                   s2 = digit(p, 7);
    if (std::max({h1, h2, m1, m2, s1, s2}) > 9) return false; // an OR of digits can pass 9
    const unsigned h = h1 * 10 + h2, m = m1 * 10 + m2, s = s1 * 10 + s2;
    if (h > 23 || m > 59 || s > 59) return false;
    *seconds = int32_t(h * 3600 + m * 60 + s);
    return true;
}

// Date, start, zone and tariff of a line of the writer's form.
// The calls of one day follow each other, so the day of the last line is kept.
struct LastDay
{
    char text[10] = {};
    int32_t julianDay = 0;
};

inline bool quickStart(QByteArrayView line, CallRecord* r, LastDay& last)
{
    if (line.size() < LogColumns[FieldT].first) return false;
    const char* p = line.data();
    const char* datum = p + LogColumns[FieldDatum].first - 1;
    if (std::memcmp(datum, last.text, sizeof last.text) == 0) {
        r->julianDay = last.julianDay;
    } else {
        if (!quickDate(datum, &r->julianDay)) return false;
        std::memcpy(last.text, datum, sizeof last.text);
        last.julianDay = r->julianDay;
    }
    if (!quickTime(p + LogColumns[FieldLogin].first - 1, &r->login)) return false;
    r->zone = p[LogColumns[FieldZ].first - 1];
    r->tariff = p[LogColumns[FieldT].first - 1];
    return true;
}

QString damagedReason(const char* field, QStringView text)
{
    return QStringLiteral("%1 \"%2\" ist ungültig")
        .arg(QString::fromLatin1(field), text.trimmed().toString());
}

} // namespace

CallLog readCallLog(const LogTable& table)
{
    CallLog log;
    const int rows = table.rowCount();
    log.calls.reserve(size_t(std::max(rows - 1, 0)));
    QHash<QString, int> nameIndex;
    nameIndex.insert(QString(), 0);
    LogTable::FieldBuffer buffer;
    QHash<QByteArray, int> byBytes;
    LastDay lastDay;
    std::array<std::pair<QByteArray, int>, 8> recentNames;
    size_t nextRecent = 0;
    const auto nameNumber = [&](const QString& name) {
        int index = nameIndex.value(name, -1);
        if (index < 0) {
            index = int(log.names.size());
            nameIndex.insert(name, index);
            log.names.append(name);
        }
        return index;
    };
    for (int row = 1; row < rows; ++row) {
        CallRecord r;
        r.line = row + 1;
        const std::variant<EntryFigures, ConversionError> figures = entryFigures(table, row);
        if (const auto* e = std::get_if<ConversionError>(&figures)) {
            log.damaged.push_back({r.line, e->message});
            continue;
        }
        const EntryFigures& f = std::get<EntryFigures>(figures);
        r.seconds = f.seconds;
        r.units = f.units;
        r.cents = std::llround(f.cost * 100.0);

        const std::optional<QByteArrayView> ascii = table.asciiRow(row);
        // The writer's form, read straight from the bytes; anything else is for
        // the general parsers.
        if (!ascii || !quickStart(*ascii, &r, lastDay)) {
            const QStringView datum = table.field(row, FieldDatum, buffer);
            const std::optional<QDate> date = fmt::parseDate(datum, 2000);
            if (!date || datum.trimmed().size() != 10) {
                log.damaged.push_back({r.line, damagedReason("Datum", datum)});
                continue;
            }
            r.julianDay = int32_t(date->toJulianDay());
            const QStringView login = table.field(row, FieldLogin, buffer);
            const std::optional<int> loginSeconds = fmt::parseTimeSeconds(login);
            if (!loginSeconds) {
                log.damaged.push_back({r.line, damagedReason("Login", login)});
                continue;
            }
            r.login = *loginSeconds;
            const QStringView z = table.field(row, FieldZ, buffer);
            r.zone = z.isEmpty() ? 0 : char(z.front().toLatin1());
            const QStringView t = table.field(row, FieldT, buffer);
            r.tariff = t.isEmpty() ? 0 : char(t.front().toLatin1());
        }

        // The connection name: everything after its blank, as far as the line goes.
        // Its bytes decide how it reads (the fields before it are ASCII), so names
        // are looked up by their bytes and decoded once.
        const int nameStart = LogColumns[FieldVerbindung].first - 1;
        if (!ascii) {
            r.name = nameNumber(table.line(row).mid(nameStart));
        } else if (ascii->size() > nameStart) {
            const QByteArrayView bytes = ascii->sliced(nameStart);
            // A log names few connections: the recent ones are compared first.
            const auto recent = std::find_if(recentNames.begin(), recentNames.end(),
                                             [&](const auto& n) { return QByteArrayView(n.first) == bytes; });
            if (recent != recentNames.end()) {
                r.name = recent->second;
            } else {
                const QByteArray key = QByteArray::fromRawData(bytes.data(), bytes.size());
                const auto known = byBytes.constFind(key);
                if (known != byBytes.cend()) {
                    r.name = *known;
                } else {
                    r.name = nameNumber(table.line(row).mid(nameStart));
                    byBytes.insert(bytes.toByteArray(), r.name);
                }
                recentNames[nextRecent] = {bytes.toByteArray(), r.name};
                nextRecent = (nextRecent + 1) % recentNames.size();
            }
        }
        log.calls.push_back(r);
    }
    return log;
}

QString centsText(int64_t cents)
{
    const int64_t a = cents < 0 ? -cents : cents;
    return QStringLiteral("%1%2,%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(int(a % 100), 2, 10, QLatin1Char('0'));
}

namespace {

// Where a part of the file may end: after its last LF, or after a lone CR that
// is not the part's last byte (its LF may follow in the next part). 0 for none.
qsizetype lastLineEnd(const char* p, qsizetype size)
{
    for (qsizetype i = size; i > 0; --i) {
        if (p[i - 1] == '\n') return i;
        if (p[i - 1] == '\r' && i < size) return i;
    }
    return 0;
}

struct Part
{
    CallLog log;
    int rows = 0;
};

// Each part after the first begins with the last line of the part before, so
// its first row, skipped like the header, is a line already read.
Part readPart(QByteArray bytes, bool last)
{
    const LogTable table = LogTable::fromBytes(std::move(bytes), last);
    return {readCallLog(table), table.rowCount()};
}

} // namespace

std::optional<CallLog> readCallLogFile(const QString& path, qsizetype partSize)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    // Parts in flight with the buffer each reads from; a buffer is read into
    // again only once its part is done, so its pages are touched once.
    struct InFlight
    {
        std::future<Part> part;
        QByteArray buffer;
    };
    std::deque<InFlight> inFlight;
    std::vector<QByteArray> spare;
    CallLog log;
    QHash<QString, int> names;
    names.insert(QString(), 0);
    int lineOfFirstRow = 1; // file line of the next part's first row
    const auto merge = [&](InFlight& f) {
        Part p = f.part.get();
        std::vector<int> map(size_t(p.log.names.size()));
        for (qsizetype i = 0; i < p.log.names.size(); ++i) {
            auto it = names.constFind(p.log.names[i]);
            if (it == names.cend()) {
                it = names.insert(p.log.names[i], int(log.names.size()));
                log.names.append(p.log.names[i]);
            }
            map[size_t(i)] = *it;
        }
        const int offset = lineOfFirstRow - 1;
        bool sameNames = true;
        for (size_t i = 0; i < map.size(); ++i)
            sameNames = sameNames && map[i] == int(i);
        const size_t first = log.calls.size();
        log.calls.insert(log.calls.end(), p.log.calls.begin(), p.log.calls.end());
        for (size_t i = first; i < log.calls.size(); ++i) {
            CallRecord& c = log.calls[i];
            c.line += offset;
            if (!sameNames) c.name = map[size_t(c.name)];
        }
        for (DamagedLine& d : p.log.damaged) {
            d.line += offset;
            log.damaged.push_back(std::move(d));
        }
        lineOfFirstRow += std::max(p.rows - 1, 0);
        spare.push_back(std::move(f.buffer));
        inFlight.pop_front();
    };
    // About one entry per 64 bytes, so the calls are rarely moved.
    log.calls.reserve(size_t(file.size() / 64 + 16));
    QByteArray carry; // the last line of the part before, and what follows it
    bool failed = false;
    for (bool end = false; !end;) {
        QByteArray buffer = spare.empty() ? QByteArray() : std::move(spare.back());
        if (!spare.empty()) spare.pop_back();
        buffer.resize(std::max(partSize, carry.size() * 2));
        std::memcpy(buffer.data(), carry.constData(), size_t(carry.size()));
        const qint64 got = file.read(buffer.data() + carry.size(), buffer.size() - carry.size());
        if (got < 0) {
            failed = true;
            break;
        }
        const qsizetype size = carry.size() + qsizetype(got);
        end = got == 0 || file.atEnd();
        const qsizetype cut = end ? size : lastLineEnd(buffer.constData(), size);
        if (!end && cut == 0) {
            // A line longer than the part: read on with it.
            carry = buffer.left(size);
            continue;
        }
        // The next part starts with this part's last complete line.
        if (!end) {
            const qsizetype lastLine = lastLineEnd(buffer.constData(), cut - 1);
            carry = buffer.mid(lastLine, size - lastLine);
        }
        const QByteArray part = QByteArray::fromRawData(buffer.constData(), cut);
        inFlight.push_back({std::async(std::launch::async, readPart, part, end), std::move(buffer)});
        while (inFlight.size() > workers || (end && !inFlight.empty()))
            merge(inFlight.front());
    }
    while (!inFlight.empty())
        merge(inFlight.front());
    if (failed || file.error() != QFileDevice::NoError) return std::nullopt;
    return log;
}
