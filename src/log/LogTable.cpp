#include "LogTable.h"

#include <cstring>

#include <QFile>

#include "log/LogLine.h"
#include "platform/DateTime.h"
#include "platform/Formats.h"
#include "platform/TextCodec.h"

namespace {

struct ByteLine
{
    qint64 start;
    qint64 length;
    bool ended; // followed by a line end
};

// The lines of the bytes, split as textcodec::splitLines splits text: at CR LF,
// lone LF and lone CR. Both never occur inside a UTF-8 or Windows-1252
// character, so the lines of the bytes are the lines of the decoded text.
std::vector<ByteLine> splitByteLines(const QByteArray& bytes)
{
    std::vector<ByteLine> lines;
    lines.reserve(size_t(bytes.size() / 70 + 1));
    const char* const begin = bytes.constData();
    const char* const end = begin + bytes.size();
    const auto next = [end](const char* from, char c) {
        const void* p = from < end ? std::memchr(from, c, size_t(end - from)) : nullptr;
        return p ? static_cast<const char*>(p) : end;
    };
    const char* cr = next(begin, '\r');
    const char* lf = next(begin, '\n');
    const char* start = begin;
    while (cr < end || lf < end) {
        const char* brk = std::min(cr, lf);
        lines.push_back({start - begin, brk - start, true});
        start = brk + 1;
        if (brk == cr && start < end && *start == '\n') ++start;
        if (cr < start) cr = next(start, '\r');
        if (lf < start) lf = next(start, '\n');
    }
    if (start < end) lines.push_back({start - begin, end - start, false});
    return lines;
}

ConversionError notConverted(QStringView text, const char* what)
{
    return {QStringLiteral("'%1' ist %2.").arg(text.toString(), QString::fromUtf8(what))};
}

} // namespace

std::optional<LogTable> LogTable::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return fromBytes(std::move(bytes));
}

LogTable LogTable::fromBytes(QByteArray bytes)
{
    LogTable t;
    t.m_bytes = std::move(bytes);
    const std::vector<ByteLine> lines = splitByteLines(t.m_bytes);
    t.m_rows.resize(lines.size());
    if (textcodec::isValidUtf8(t.m_bytes)) {
        t.m_text = textcodec::decode(t.m_bytes);
        const QList<QStringView> views = textcodec::splitLineViews(t.m_text);
        Q_ASSERT(size_t(views.size()) == lines.size());
        const QChar* base = t.m_text.constData();
        for (size_t i = 0; i < lines.size() && i < size_t(views.size()); ++i)
            t.m_rows[i] = {views[qsizetype(i)].data() - base, views[qsizetype(i)].size(), lines[i].start};
    } else {
        // Each line in the encoding it was written in.
        for (size_t i = 0; i < lines.size(); ++i) {
            const QString line = textcodec::decode(t.m_bytes.sliced(lines[i].start, lines[i].length));
            t.m_rows[i] = {t.m_text.size(), line.size(), lines[i].start};
            t.m_text += line;
        }
    }
    t.m_shownBytesEnd = t.m_bytes.size();
    if (!t.m_rows.empty() && isRunningCallLine(t.line(t.rowCount() - 1).toString())) {
        t.m_shownBytesEnd = t.m_rows.back().byteStart;
        t.m_rows.pop_back();
        t.m_lastRowEnded = true;
    } else {
        t.m_lastRowEnded = lines.empty() || lines.back().ended;
    }
    return t;
}

QStringView LogTable::cell(int row, int column) const
{
    return logField(line(row), column);
}

std::variant<LogTotals, ConversionError> sumRows(const LogTable& table, int first, int last)
{
    LogTotals totals;
    for (int row = first; row <= last; ++row) {
        const QStringView dauer = table.cell(row, FieldDauer);
        const std::optional<int> seconds = fmt::parseTimeSeconds(dauer);
        if (!seconds) return notConverted(dauer, "keine gültige Zeit");
        const QStringView ge = table.cell(row, FieldGE);
        const std::optional<int> units = fmt::parseInt(ge);
        if (!units) return notConverted(ge, "keine gültige ganze Zahl");
        const QStringView dm = table.cell(row, FieldDM);
        const std::optional<double> cost = fmt::parseDecimal(dm);
        if (!cost) return notConverted(dm, "keine gültige Zahl");
        totals.seconds += *seconds;
        totals.units += *units;
        totals.cost = float(double(totals.cost) + *cost);
    }
    totals.entries = last - first + 1;
    totals.firstDate = table.cell(first, FieldDatum).toString();
    totals.lastDate = table.cell(last, FieldDatum).toString();
    return totals;
}

QString totalDuration(long long seconds)
{
    QString text = QStringLiteral("%1:%2:%3")
                       .arg(seconds / 3600)
                       .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                       .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (text.size() < 8) text.prepend(QLatin1Char('0'));
    return text;
}

QString shortDate(QStringView datum)
{
    return datum.left(6).toString() + datum.sliced(std::min<qsizetype>(6, datum.size())).right(2).toString();
}

SummaryTexts summaryTexts(const LogTotals& t)
{
    SummaryTexts s;
    s.dauer = totalDuration(t.seconds);
    s.einheiten = QString::number(t.units);
    s.dm = fmt::amount(double(t.cost));
    s.datumVon = shortDate(t.firstDate);
    s.datumBis = shortDate(t.lastDate);
    s.eintraege = QString::number(t.entries);
    if (t.entries > 0) {
        // The average is a time of day: a whole day or more wraps.
        const long long avg = t.seconds / t.entries % 86400;
        s.dDauer = QStringLiteral("%1:%2:%3")
                       .arg(avg / 3600, 2, 10, QLatin1Char('0'))
                       .arg(avg / 60 % 60, 2, 10, QLatin1Char('0'))
                       .arg(avg % 60, 2, 10, QLatin1Char('0'));
        s.dEinheiten = fmt::general(double(t.units) / t.entries, 15);
        s.dDM = fmt::amount(double(t.cost) / t.entries);
    }
    return s;
}

std::variant<RowRange, NoEntryInRange, ConversionError>
findDateRange(const LogTable& table, const QString& von, const QString& bis, int referenceYear)
{
    const std::optional<QDate> from = fmt::parseDate(von, referenceYear);
    if (!from) return notConverted(von, "kein gültiges Datum");
    const std::optional<QDate> to = fmt::parseDate(bis, referenceYear);
    if (!to) return notConverted(bis, "kein gültiges Datum");
    const int n = table.rowCount();
    int a = -1;
    for (int row = 1; row < n && a < 0; ++row) {
        const QStringView datum = table.cell(row, FieldDatum);
        const std::optional<QDate> d = fmt::parseDate(datum, referenceYear);
        if (!d) return notConverted(datum, "kein gültiges Datum");
        if (*d >= *from) a = row;
    }
    int b = -1;
    for (int row = n - 1; row >= 1 && b < 0; --row) {
        const QStringView datum = table.cell(row, FieldDatum);
        const std::optional<QDate> d = fmt::parseDate(datum, referenceYear);
        if (!d) return notConverted(datum, "kein gültiges Datum");
        if (*d <= *to) b = row;
    }
    if (a < 0 || b < 0 || a > b) return NoEntryInRange{};
    return RowRange{a, b};
}

std::pair<QString, QString> currentMonthRange(const QDate& today)
{
    const QString bis = fmt::ddMMyy(today);
    return {QStringLiteral("01.") + bis.mid(3, 5), bis};
}
