/*
 * Splits a log's bytes into rows without decoding them, then serves single fields as text:
 * straight from the bytes where everything before the connection name is ASCII, through a decoded
 * line otherwise. fromBytes records each row's start, length and first byte above ASCII, and the
 * later field readings rely on these offsets. On top of the table, findDateRange picks a block of
 * entries, sumRows adds it up through entryFigures, and summaryTexts formats the totals. A field
 * that does not convert comes back as a ConversionError in the variant, so callers must check
 * which alternative they hold.
 */
#include "LogTable.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <QFile>

#include "log/LogLine.h"
#include "platform/DateTime.h"
#include "platform/Formats.h"
#include "platform/TextCodec.h"

namespace {

// Both texts go into one arg call, which replaces the places in a single pass: a "%2" inside the
// cell's own text stays as it is.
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
    // readAll has no failure result of its own; a read that breaks off returns what it got so far,
    // and only error() tells.
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return fromBytes(std::move(bytes));
}

LogTable LogTable::fromBytes(QByteArray bytes, bool wholeFile)
{
    LogTable t;
    t.m_bytes = std::move(bytes);
    const auto* b = reinterpret_cast<const unsigned char*>(t.m_bytes.constData());
    const qint64 n = t.m_bytes.size();
    // Only a guess at 64 bytes a line, to save regrowing; shorter lines just make the vector grow.
    t.m_rows.reserve(size_t(n / 64 + 1));
    // Lines end at CR LF, lone LF and lone CR, as textcodec::splitLines splits
    // text; neither byte occurs inside a UTF-8 or Windows-1252 character.
    qint64 lineStart = 0;
    int firstHigh = -1;
    const auto endLine = [&](qint64 at, qint64 next) {
        // firstHigh counts from lineStart, so both have to be reset together for the next row.
        t.m_rows.push_back({lineStart, int(at - lineStart), firstHigh});
        lineStart = next;
        firstHigh = -1;
    };
    // Looks at the bytes from i on: line ends, and the first byte above ASCII.
    const auto handle = [&](qint64 i) {
        const unsigned char c = b[i];
        if (c == '\n') {
            // The LF of a CR LF was taken with its CR.
            if (i >= lineStart) endLine(i, i + 1);
        } else if (c == '\r') {
            // A CR LF moves lineStart past both bytes. In "ab\r\ncd" the CR at 2 ends a row of
            // length 2 and sets lineStart to 4, so the LF at 3 lies before it and adds no empty
            // row.
            endLine(i, i + (i + 1 < n && b[i + 1] == '\n' ? 2 : 1));
        } else if (firstHigh < 0 && i >= lineStart) {
            firstHigh = int(i - lineStart);
        }
    };
    qint64 i = 0;
#ifdef __SSE2__
    // Sixteen bytes at a time: most hold no line end and nothing above ASCII.
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        const unsigned ends =
            unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr))));
        // movemask collects the top bit of each byte, which is set exactly for bytes from 0x80 up.
        const unsigned highs = unsigned(_mm_movemask_epi8(v));
        // Bytes above ASCII matter only until the current row has its first one; after that a
        // block without a line end has nothing to add.
        if (!ends && (firstHigh >= 0 || !highs)) continue;
        // Takes the lowest set bit first and then clears it, so handle sees the positions in
        // ascending order, as lineStart and firstHigh need. A CR in the last byte of a block still
        // looks at the byte after the block, bounded by n.
        for (unsigned mask = ends | highs; mask; mask &= mask - 1)
            handle(i + __builtin_ctz(mask));
    }
#endif
    // The last bytes that fill no block of sixteen, or the whole input where SSE2 is not
    // available.
    for (; i < n; ++i)
        if (b[i] == '\n' || b[i] == '\r' || b[i] >= 0x80) handle(i);
    bool ended = true;
    // Bytes after the last line end form a row of their own. When the input ends in a line end,
    // lineStart equals n and no empty row is added; empty input gives no rows.
    if (lineStart < n) {
        t.m_rows.push_back({lineStart, int(n - lineStart), firstHigh});
        ended = false;
    }
    // The whole file is UTF-8 when every line with more than ASCII is.
    t.m_utf8 = std::all_of(t.m_rows.begin(), t.m_rows.end(), [&t](const Row& r) {
        return r.firstHigh < 0 || textcodec::isValidUtf8(t.rowBytes(r).toByteArray());
    });
    t.m_shownBytesEnd = n;
    t.m_lastRowEnded = ended;
    // line() chooses its decoding by m_utf8, so this test must come after the flag is set. A
    // dropped row's bytes stay in m_bytes; only the shown end moves back to where the row began.
    if (wholeFile && !t.m_rows.empty() && isRunningCallLine(t.line(t.rowCount() - 1))) {
        t.m_shownBytesEnd = t.m_rows.back().start;
        t.m_rows.pop_back();
        t.m_lastRowEnded = true;
    }
    return t;
}

QString LogTable::line(int row) const
{
    const QByteArrayView bytes = rowBytes(m_rows[size_t(row)]);
    // A byte-order mark gives row 0 a firstHigh of 0, so asciiRow refuses that row and its fields
    // come through here, where the mark is taken off.
    if (m_utf8) {
        // A byte-order mark belongs to the file, not to its first line.
        const QByteArrayView text = row == 0 && bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes;
        return QString::fromUtf8(text);
    }
    return textcodec::decode(bytes.toByteArray());
}

std::optional<QByteArrayView> LogTable::asciiField(int row, int column) const
{
    const std::optional<QByteArrayView> bytes = column == FieldVerbindung ? std::nullopt : asciiRow(row);
    if (!bytes) return std::nullopt;
    const LogColumn c = LogColumns[column];
    // Columns count from 1. A short row is no failure but gives a cut or empty field: with first
    // 12 and length 8, a row of 15 bytes yields the 4 bytes from offset 11.
    const qsizetype from = std::min<qsizetype>(c.first - 1, bytes->size());
    return bytes->sliced(from, std::min<qsizetype>(c.length, bytes->size() - from));
}

QString LogTable::cell(int row, int column) const
{
    if (const std::optional<QByteArrayView> ascii = asciiField(row, column))
        return QString::fromLatin1(ascii->data(), ascii->size());
    return logField(line(row), column).toString();
}

// The view points into the buffer on both ways, to chars or to the line kept there. A column read
// from the bytes must fit the 24 places of chars.
QStringView LogTable::field(int row, int column, FieldBuffer& buffer) const
{
    if (const std::optional<QByteArrayView> ascii = asciiField(row, column)) {
        for (qsizetype i = 0; i < ascii->size(); ++i)
            buffer.chars[i] = QLatin1Char((*ascii)[i]);
        return QStringView(buffer.chars, ascii->size());
    }
    buffer.line = line(row);
    return logField(buffer.line, column);
}

std::variant<EntryFigures, ConversionError> entryFigures(const LogTable& table, int row)
{
    // The fields as the writer writes them, read straight from the bytes.
    if (const std::optional<QByteArrayView> bytes = table.asciiRow(row))
        if (const std::optional<EntryFigures> quick = quickEntryFigures(*bytes)) return *quick;
    // Anything else is for the general parsers to decide.
    EntryFigures f;
    // One buffer serves all three fields, so each is converted, and its message made, before the
    // next field overwrites it.
    LogTable::FieldBuffer buffer;
    const QStringView dauer = table.field(row, FieldDauer, buffer);
    const std::optional<int> seconds = fmt::parseTimeSeconds(dauer);
    if (!seconds) return notConverted(dauer, "keine gültige Zeit");
    f.seconds = *seconds;
    const QStringView ge = table.field(row, FieldGE, buffer);
    const std::optional<int> units = fmt::parseInt(ge);
    if (!units) return notConverted(ge, "keine gültige ganze Zahl");
    f.units = *units;
    const QStringView dm = table.field(row, FieldDM, buffer);
    const std::optional<double> cost = fmt::parseDecimal(dm);
    if (!cost) return notConverted(dm, "keine gültige Zahl");
    f.cost = *cost;
    return f;
}

std::variant<LogTotals, ConversionError> sumRows(const LogTable& table, int first, int last)
{
    LogTotals totals;
    for (int row = first; row <= last; ++row) {
        const std::variant<EntryFigures, ConversionError> figures = entryFigures(table, row);
        if (const auto* error = std::get_if<ConversionError>(&figures)) return *error;
        const EntryFigures& f = std::get<EntryFigures>(figures);
        totals.seconds += f.seconds;
        totals.units += f.units;
        // Rounds to single precision after every row, so the result depends on the order of
        // adding. From 262144 on, neighbouring floats lie at least 1/32 apart, and adding 0.01
        // leaves the total unchanged.
        totals.cost = float(double(totals.cost) + f.cost);
    }
    totals.entries = last - first + 1;
    totals.firstDate = table.cell(first, FieldDatum);
    totals.lastDate = table.cell(last, FieldDatum);
    return totals;
}

QString totalDuration(long long seconds)
{
    QString text = QStringLiteral("%1:%2:%3")
                       .arg(seconds / 3600)
                       .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                       .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    // 19800 seconds give "5:30:00", seven characters, and get a zero in front; 129600 give
    // "36:00:00" and stay.
    if (text.size() < 8) text.prepend(QLatin1Char('0'));
    return text;
}

QString shortDate(QStringView datum)
{
    // Joins "31.12." with the last two characters of the rest, "1999". The min keeps sliced within
    // a text shorter than six characters, and an already short "31.12.99" comes out unchanged.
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
    // Without entries the three averages stay empty, which also avoids dividing by zero.
    if (t.entries > 0) {
        // The average is a time of day: a whole day or more wraps.
        const long long avg = t.seconds / t.entries % 86400;
        // The division drops fractions of a second and comes before the wrap: 100000 seconds over
        // one entry leave 13600, shown as "03:46:40".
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
    LogTable::FieldBuffer buffer;
    int a = -1;
    // Row 0 is the header. Each search stops at its first hit, so dates between the two hits are
    // never parsed and a bad one there goes unnoticed.
    for (int row = 1; row < n && a < 0; ++row) {
        const QStringView datum = table.field(row, FieldDatum, buffer);
        const std::optional<QDate> d = fmt::parseDate(datum, referenceYear);
        if (!d) return notConverted(datum, "kein gültiges Datum");
        if (*d >= *from) a = row;
    }
    int b = -1;
    for (int row = n - 1; row >= 1 && b < 0; --row) {
        const QStringView datum = table.field(row, FieldDatum, buffer);
        const std::optional<QDate> d = fmt::parseDate(datum, referenceYear);
        if (!d) return notConverted(datum, "kein gültiges Datum");
        if (*d <= *to) b = row;
    }
    // A range that falls between two entries makes the hits cross: with days 1, 5 and 9 in rows 1
    // to 3, asking for days 2 to 4 gives a = 2 and b = 1.
    if (a < 0 || b < 0 || a > b) return NoEntryInRange{};
    return RowRange{a, b};
}

std::pair<QString, QString> currentMonthRange(const QDate& today)
{
    const QString bis = fmt::ddMMyy(today);
    // For "17.05.24" mid(3, 5) is "05.24", which makes "01.05.24".
    return {QStringLiteral("01.") + bis.mid(3, 5), bis};
}
