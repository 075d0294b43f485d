#pragma once

#include <algorithm>
#include <optional>
#include <variant>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringView>

#include "log/LogLine.h"

// A log file as the viewer shows it: row k is line k of the file (row 0 the
// header), cut into the fixed columns on demand. Only the bytes are kept; a
// line is decoded when it is asked for, in the encoding it was written in: a
// file that is valid UTF-8 as a whole is UTF-8, in any other file each line is
// UTF-8 when it is valid UTF-8 and Windows-1252 when not, so a log of an older
// installation with newer lines appended still reads right.
class LogTable
{
public:
    LogTable() = default;

    // Reads the whole file; nullopt when it cannot be opened or read.
    static std::optional<LogTable> load(const QString& path);
    // The same from the file's bytes. A part of a file that ends at a line end
    // before the file's end (wholeFile false) keeps its last line, however short.
    static LogTable fromBytes(QByteArray bytes, bool wholeFile = true);

    // The rows shown: every line of the file, except a last line shorter than
    // an entry (the opening part of a call still running).
    int rowCount() const { return int(m_rows.size()); }
    QString line(int row) const;
    QString cell(int row, int column) const;

    // The file's bytes as read, and where in them each shown row begins; the
    // end of the last shown row is where the rows not shown begin.
    const QByteArray& bytes() const { return m_bytes; }
    qint64 rowByteStart(int row) const { return m_rows[size_t(row)].start; }
    qint64 shownBytesEnd() const { return m_shownBytesEnd; }
    // Whether the last shown row ends in a line end in the file.
    bool lastRowEnded() const { return m_lastRowEnded; }

    // Room for one field of one row, for readers that look at many rows.
    struct FieldBuffer
    {
        QChar chars[24];
        QString line;
    };
    // A field of a row, valid until the buffer is used again.
    QStringView field(int row, int column, FieldBuffer& buffer) const;
    // The bytes of a field when its characters are those bytes (the line has
    // nothing but ASCII before the connection name); nullopt otherwise.
    std::optional<QByteArrayView> asciiField(int row, int column) const;
    // The bytes of a row when everything before its connection name is ASCII.
    std::optional<QByteArrayView> asciiRow(int row) const
    {
        const Row& r = m_rows[size_t(row)];
        if (r.firstHigh >= 0 && r.firstHigh < FixedPart) return std::nullopt;
        return rowBytes(r);
    }
    // Where the connection name begins: every field before it is ASCII in an entry.
    static constexpr int FixedPart = 57;

private:
    struct Row
    {
        qint64 start = 0;
        int length = 0;
        int firstHigh = -1; // offset of the first byte above 0x7F, -1 for none
    };
    QByteArrayView rowBytes(const Row& r) const { return QByteArrayView(m_bytes).sliced(r.start, r.length); }

    QByteArray m_bytes;
    std::vector<Row> m_rows;
    bool m_utf8 = true; // the whole file is valid UTF-8
    qint64 m_shownBytesEnd = 0;
    bool m_lastRowEnded = true;
};

// The German message of a cell or date field that does not convert.
struct ConversionError
{
    QString message;
};

// Online time, units and cost of one entry row, as the summary reads them.
struct EntryFigures
{
    int seconds = 0;
    int units = 0;
    double cost = 0;
};

// The first of the three cells that does not convert stops it.
std::variant<EntryFigures, ConversionError> entryFigures(const LogTable& table, int row);
// Inline: a reader of a million rows calls it for every one.
namespace logquick {

// Fast readings of the fields as the writer writes them; anything else is left
// to the general parsers, which decide what converts.
inline unsigned digitAt(const char* p, int i)
{
    return unsigned(static_cast<unsigned char>(p[i])) - unsigned('0'); // above 9 when no digit
}

// "hh:mm:ss" at p.
inline bool quickSeconds(const char* p, int* seconds)
{
    if (p[2] != ':' || p[5] != ':') return false;
    const unsigned h1 = digitAt(p, 0), h2 = digitAt(p, 1), m1 = digitAt(p, 3), m2 = digitAt(p, 4),
                   s1 = digitAt(p, 6), s2 = digitAt(p, 7);
    if (std::max({h1, h2, m1, m2, s1, s2}) > 9) return false; // an OR of digits can pass 9
    const unsigned h = h1 * 10 + h2, m = m1 * 10 + m2, s = s1 * 10 + s2;
    if (h > 23 || m > 59 || s > 59) return false;
    *seconds = int(h * 3600 + m * 60 + s);
    return true;
}

// Blanks, then digits, with one decimal comma among them where allowed: the
// whole digits and the number of decimals.
inline bool quickDigits(const char* p, int size, bool commaAllowed, long long* value, int* decimals)
{
    int i = 0;
    while (i < size && p[i] == ' ')
        ++i;
    long long v = 0;
    int digits = 0, d = -1;
    for (; i < size; ++i) {
        if (p[i] == ',' && commaAllowed && d < 0) {
            d = 0;
            continue;
        }
        const unsigned c = digitAt(p, i);
        if (c > 9) return false;
        v = v * 10 + c;
        ++digits;
        if (d >= 0) ++d;
    }
    if (digits == 0 || d == 0) return false;
    *value = v;
    *decimals = d < 0 ? 0 : d;
    return true;
}

// Online time, units and cost of an entry line of the writer's form.
// Online time, units and the amount as written (its digits and decimals) of an
// entry line of the writer's form.
struct Figures
{
    int seconds = 0;
    int units = 0;
    long long amountDigits = 0;
    int amountDecimals = 0;
};

inline bool quickFields(QByteArrayView line, Figures* f)
{
    const LogColumn dauer = LogColumns[FieldDauer], ge = LogColumns[FieldGE], dm = LogColumns[FieldDM];
    if (line.size() < dm.first - 1 + dm.length) return false;
    const char* p = line.data();
    long long u = 0;
    int noDecimals = 0;
    if (!quickSeconds(p + dauer.first - 1, &f->seconds) ||
        !quickDigits(p + ge.first - 1, ge.length, false, &u, &noDecimals) ||
        !quickDigits(p + dm.first - 1, dm.length, true, &f->amountDigits, &f->amountDecimals))
        return false;
    f->units = int(u);
    return true;
}

// Whole digits over a power of ten are both exact, so the one rounding of the
// division gives the double nearest to the decimal number.
inline double amount(long long digits, int decimals)
{
    static constexpr double kPowers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
    return double(digits) / kPowers[decimals];
}

} // namespace logquick

// The same read straight from the bytes of a row (LogTable::asciiRow) of the
// writer's form; nullopt where the general parsers of entryFigures must decide.
inline std::optional<EntryFigures> quickEntryFigures(QByteArrayView asciiRow)
{
    logquick::Figures f;
    if (!logquick::quickFields(asciiRow, &f)) return std::nullopt;
    return EntryFigures{f.seconds, f.units, logquick::amount(f.amountDigits, f.amountDecimals)};
}

// Totals over a block of entry rows.
struct LogTotals
{
    long long seconds = 0; // online time
    long long units = 0;
    float cost = 0; // summed in single precision, as the amounts were computed
    int entries = 0;
    QString firstDate; // Datum cells of the first and the last row
    QString lastDate;
};

// Sums Dauer, GE and DM of the rows first to last (first <= last, both entry
// rows), top to bottom. The first cell that does not convert stops it.
std::variant<LogTotals, ConversionError> sumRows(const LogTable& table, int first, int last);

// The texts of the summary fields.
struct SummaryTexts
{
    QString dauer, einheiten, dm, eintraege, dDauer, dEinheiten, dDM, datumVon, datumBis;
};

SummaryTexts summaryTexts(const LogTotals& totals);

// Hours counted past 24, at least two digits: "05:30:00", "36:00:00", "123:04:05".
QString totalDuration(long long seconds);

// A Datum cell "31.12.1999" as the date fields show it: "31.12.99".
QString shortDate(QStringView datum);

// The rows of the entries from von to bis (two date-field texts, dd.mm.yy).
struct RowRange
{
    int first = 0;
    int last = 0;
};
struct NoEntryInRange
{
};

// The block of entries dated von to bis, relying on the entries being in the
// order of the calls. Years of two digits count in the century of
// referenceYear. A date field or Datum cell met on the way that holds no date
// stops it.
std::variant<RowRange, NoEntryInRange, ConversionError>
findDateRange(const LogTable& table, const QString& von, const QString& bis, int referenceYear);

// Von and bis of the current month for "L&fd. Monat": the first of the month and
// today, both dd.mm.yy.
std::pair<QString, QString> currentMonthRange(const QDate& today);
