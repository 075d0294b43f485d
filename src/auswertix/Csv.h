#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

#include "auswertix/Repricing.h"
#include "auswertix/Totals.h"

// A table as the window shows it and a spreadsheet takes it: one header, rows of texts.
struct TextTable
{
    QStringList header;
    QList<QStringList> rows;
};

// Semicolons between fields, decimal comma in the figures, fields with a
// semicolon, quote or line break quoted. A file for a spreadsheet starts with
// the UTF-8 byte-order mark and ends its lines in CR LF, as German spreadsheets
// open it; for a script's standard output there is no mark and lines end in LF.
enum class CsvTarget
{
    File,
    Stream
};
QByteArray csvText(const TextTable& table, CsvTarget target);

// Totals: period, calls, online time (hours past 24), units, DM; the window adds
// the average per call. The last row is "Summe".
TextTable totalsTable(const TotalsTable& totals, bool withAverage);
// The entries that differ: line, date, start, logged and re-priced units and amount.
TextTable differencesTable(const RepricingResult& result);
// The entries that could not be priced again, with the reason.
TextTable notRepricedTable(const RepricingResult& result);
// Both lists in one, in line order, for a file: the differing entries, and
// those that cannot be priced again with their logged figures and the reason.
TextTable repricingTable(const RepricingResult& result);
// What was paid and what the calls would have cost, per billing month.
TextTable whatIfTable(const WhatIfTable& table);

// "dd.mm.yyyy" and "hh:mm:ss" of a record's start.
QString recordDate(int32_t julianDay);
QString recordTime(int32_t seconds);
