#include "CallLog.h"

#include <cmath>

#include <QDate>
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
    if ((d1 | d2 | m1 | m2 | y1 | y2 | y3 | y4) > 9) return false;
    const QDate date(int(y1 * 1000 + y2 * 100 + y3 * 10 + y4), int(m1 * 10 + m2), int(d1 * 10 + d2));
    if (!date.isValid()) return false;
    *julianDay = int32_t(date.toJulianDay());
    return true;
}

QString damagedReason(const char* field, QStringView text)
{
    return QStringLiteral("%1 \"%2\" ist ungültig").arg(QString::fromLatin1(field), text.trimmed().toString());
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
    // The last name seen, by its bytes: most logs name the same few connections.
    QByteArray lastNameBytes;
    int lastName = 0;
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
        const bool quickDay = ascii && ascii->size() >= LogColumns[FieldDatum].first + 9 &&
                              quickDate(ascii->data() + LogColumns[FieldDatum].first - 1, &r.julianDay);
        if (!quickDay) {
            const QStringView datum = table.field(row, FieldDatum, buffer);
            const std::optional<QDate> date = fmt::parseDate(datum, 2000);
            if (!date || datum.trimmed().size() != 10) {
                log.damaged.push_back({r.line, damagedReason("Datum", datum)});
                continue;
            }
            r.julianDay = int32_t(date->toJulianDay());
        }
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

        // The connection name: everything after its blank, as far as the line goes.
        // Most logs name the same few connections, so the last one is kept by its bytes.
        const int nameStart = LogColumns[FieldVerbindung].first - 1;
        if (!ascii || ascii->size() > nameStart) {
            const QByteArrayView nameBytes = ascii ? ascii->sliced(nameStart) : QByteArrayView();
            if (!ascii || lastNameBytes.isEmpty() || nameBytes != QByteArrayView(lastNameBytes)) {
                const QString name = table.line(row).mid(nameStart);
                lastName = int(nameIndex.value(name, -1));
                if (lastName < 0) {
                    lastName = int(log.names.size());
                    nameIndex.insert(name, lastName);
                    log.names.append(name);
                }
                lastNameBytes = ascii ? nameBytes.toByteArray() : QByteArray();
            }
            r.name = lastName;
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
