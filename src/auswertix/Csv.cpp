/*
 * Turns the results of the analysis into tables of text cells and such a table into CSV bytes. The
 * table functions set a header and fill the rows with cells already formatted as dates, times and
 * amounts; csvText then joins them with semicolons. Quoting happens only in that last step, so a
 * TextTable holds its cells plain. The cells of a row are matched to the header by position alone,
 * so a column has to change in both places.
 */
#include "Csv.h"

#include <QDate>

#include "log/LogTable.h"

namespace {

// A field holding a separator, a quote or a line break is wrapped in quotes and its inner quotes
// are doubled: a"b;c becomes "a""b;c". Other fields pass unchanged.
QString quoted(const QString& field)
{
    if (!field.contains(QLatin1Char(';')) && !field.contains(QLatin1Char('"')) &&
        !field.contains(QLatin1Char('\n')) && !field.contains(QLatin1Char('\r')))
        return field;
    QString q = field;
    // Doubled before the outer quotes are added, which must stay single.
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// withAverage must be the same here as for the header in totalsTable, or the rows and the header
// differ in width.
QStringList totalsRow(const TotalsRow& r, bool withAverage)
{
    QStringList row{r.key, QString::number(r.calls), totalDuration(r.seconds), QString::number(r.units),
                    centsText(r.cents)};
    if (withAverage) row << centsText(averageCents(r));
    return row;
}

QStringList differenceRow(const Difference& d)
{
    return {QString::number(d.line),  recordDate(d.julianDay),
            recordTime(d.login),      QString::number(d.loggedUnits),
            QString::number(d.units), centsText(d.loggedCents),
            centsText(d.cents)};
}

// Shared by differencesTable and repricingTable; differenceRow and the row written out in
// repricingTable follow this order.
const QStringList kDifferencesHeader{QStringLiteral("Zeile"),
                                     QStringLiteral("Datum"),
                                     QStringLiteral("Login"),
                                     QStringLiteral("GE"),
                                     QStringLiteral("GE nachgerechnet"),
                                     QStringLiteral("DM"),
                                     QStringLiteral("DM nachgerechnet")};

// The difference is the recalculated amount less the paid one, so a dearer tariff gives a positive
// figure: 1500 against 1452 paid reads "0,48".
QStringList whatIfRow(const WhatIfRow& r)
{
    return {r.key,
            QString::number(r.calls),
            centsText(r.paidCents),
            centsText(r.cents),
            centsText(r.cents - r.paidCents),
            QString::number(r.notPriced)};
}

} // namespace

QByteArray csvText(const TextTable& table, CsvTarget target)
{
    const QString end = target == CsvTarget::File ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString text;
    const auto line = [&](const QStringList& fields) {
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (i) text += QLatin1Char(';');
            text += quoted(fields[i]);
        }
        // Ends the last row too, not just those between.
        text += end;
    };
    line(table.header);
    for (const QStringList& row : table.rows)
        line(row);
    // The byte order mark lets spreadsheet programs recognise the umlauts as UTF-8.
    QByteArray bytes = target == CsvTarget::File ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    return bytes + text.toUtf8();
}

TextTable totalsTable(const TotalsTable& totals, bool withAverage)
{
    TextTable t;
    t.header = QStringList{groupingTitle(totals.grouping), QStringLiteral("Verbindungen"),
                           QStringLiteral("Dauer"), QStringLiteral("Einheiten"), QStringLiteral("DM")};
    if (withAverage) t.header << QStringLiteral("DM je Verbindung");
    for (const TotalsRow& r : totals.rows)
        t.rows << totalsRow(r, withAverage);
    // The sum is present even when there are no other rows.
    t.rows << totalsRow(totals.sum, withAverage);
    return t;
}

QString recordDate(int32_t julianDay)
{
    return QDate::fromJulianDay(julianDay).toString(QStringLiteral("dd.MM.yyyy"));
}

// 3725 gives "01:02:05". Hours are not wrapped at 24.
QString recordTime(int32_t seconds)
{
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

TextTable differencesTable(const RepricingResult& result)
{
    TextTable t;
    t.header = kDifferencesHeader;
    for (const Difference& d : result.differences)
        t.rows << differenceRow(d);
    return t;
}

TextTable notRepricedTable(const RepricingResult& result)
{
    TextTable t;
    t.header = QStringList{QStringLiteral("Zeile"), QStringLiteral("Datum"), QStringLiteral("Login"),
                           QStringLiteral("Grund")};
    for (const NotRepriced& n : result.notRepriced)
        t.rows << QStringList{QString::number(n.line), recordDate(n.julianDay), recordTime(n.login),
                              n.reason};
    return t;
}

// Merges the two lists by line number, which gives file order only if each list is already
// ascending. On equal line numbers the entry that was not repriced comes first.
TextTable repricingTable(const RepricingResult& result)
{
    TextTable t;
    t.header = kDifferencesHeader;
    t.header << QStringLiteral("Grund");
    auto d = result.differences.begin();
    auto n = result.notRepriced.begin();
    while (d != result.differences.end() || n != result.notRepriced.end()) {
        // The end of n is tested first, so neither iterator is read past its list.
        if (n == result.notRepriced.end() || (d != result.differences.end() && d->line < n->line)) {
            // The empty cell fills the "Grund" column.
            t.rows << (differenceRow(*d++) << QString());
        } else {
            t.rows << QStringList{QString::number(n->line),
                                  recordDate(n->julianDay),
                                  recordTime(n->login),
                                  QString::number(n->loggedUnits),
                                  QString(),
                                  centsText(n->loggedCents),
                                  QString(),
                                  n->reason};
            ++n;
        }
    }
    return t;
}

TextTable whatIfTable(const WhatIfTable& table)
{
    TextTable t;
    t.header = QStringList{QStringLiteral("Abrechnungszeitraum"), QStringLiteral("Verbindungen"),
                           QStringLiteral("DM bezahlt"),          QStringLiteral("DM wäre"),
                           QStringLiteral("Differenz"),           QStringLiteral("nicht nachrechenbar")};
    for (const WhatIfRow& r : table.rows)
        t.rows << whatIfRow(r);
    t.rows << whatIfRow(table.sum);
    return t;
}
