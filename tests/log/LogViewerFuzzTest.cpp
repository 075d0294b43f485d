// Random and damaged log files: loading, summing, filtering and the viewer
// itself never crash; whatever does not convert is reported, not guessed.
#include <cinttypes>
#include <cstdio>
#include <random>

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

#include "log/FrmLog.h"
#include "log/LogLine.h"
#include "log/LogPrint.h"
#include "log/LogTable.h"
#include "platform/TextCodec.h"
#include "support/FakeClock.h"
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include "support/FakeDialogs.h"
#pragma GCC diagnostic pop
#include "support/FakePrintSpooler.h"

namespace {

// Builds random logs from small to large: goodEntry makes a line, randomLine damages it or
// replaces it and adds a line end, randomLog strings lines together. All of them draw from the one
// generator that SetUp seeds, so an added or removed draw changes everything after it for a given
// seed.
class LogFuzz : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bool given = false;
        // given stays false when the variable is missing or not a number; then two draws of 32
        // bits make up the seed.
        m_seed = qEnvironmentVariable("TAKTOMAT_FUZZ_SEED").toULongLong(&given);
        if (!given) m_seed = (std::uint64_t(std::random_device{}()) << 32) | std::random_device{}();
        // Seeded anew for each test, so a printed seed replays a single test as well as the whole
        // suite.
        random.seed(m_seed);
        std::printf("[   INFO   ] seed %" PRIu64 " (TAKTOMAT_FUZZ_SEED=%" PRIu64 " replays it)\n", m_seed,
                    m_seed);
        RecordProperty("seed", std::to_string(m_seed));
    }

    // Both limits are included, and from must not be greater than to, so callers make sure their
    // range isn't empty.
    int pick(int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); }

    // Days stop at 28 to exist in any month. Units above 999 need four places instead of three and
    // push the cost one to the right, so even these lines don't always fit their columns. The line
    // end is left to the caller.
    QByteArray goodEntry()
    {
        const QByteArray day = QByteArray::number(pick(1, 28)).rightJustified(2, '0');
        const QByteArray month = QByteArray::number(pick(1, 12)).rightJustified(2, '0');
        QByteArray line = "Mo. " + day + "." + month + ".1999 10:00:00 10:13:20 ";
        line += QByteArray::number(pick(0, 23)).rightJustified(2, '0') + ":" +
                QByteArray::number(pick(0, 59)).rightJustified(2, '0') + ":" +
                QByteArray::number(pick(0, 59)).rightJustified(2, '0');
        line += " C N " + QByteArray::number(pick(0, 1500)).rightJustified(3, ' ') + " " +
                (QByteArray::number(pick(0, 2000)) + "," + QByteArray::number(pick(10, 99)))
                    .rightJustified(6, ' ');
        if (pick(0, 1)) line += " Provider";
        return line;
    }

    // An entry, a damaged one, or noise; bytes of every kind, line ends of every kind.
    QByteArray randomLine()
    {
        QByteArray line;
        // Two in five lines stay intact; the other three kinds have one in five each.
        switch (pick(0, 4)) {
        case 0:
        case 1:
            line = goodEntry();
            break;
        case 2: // a few characters changed
            line = goodEntry();
            // A changed byte may be CR or LF and split the entry in two.
            for (int i = pick(1, 4); i > 0; --i)
                line[pick(0, int(line.size()) - 1)] = char(pick(0, 255));
            break;
        case 3: // cut short
            // An entry without a provider has about 56 characters, so a cut at 60 can leave it
            // whole.
            line = goodEntry().left(pick(0, 60));
            break;
        default:
            for (int i = pick(0, 120); i > 0; --i)
                line += char(pick(0, 255));
        }
        // With the empty end, the line runs into the next one, or leaves the log without a final
        // line end.
        static const char* const ends[] = {"\r\n", "\n", "\r", ""};
        return line + ends[pick(0, 3)];
    }

    QByteArray randomLog()
    {
        // One log in ten has no header, and whatever comes first takes row 0.
        QByteArray log = pick(0, 9) ? QByteArray(LogHeader) + "\r\n" : QByteArray();
        for (int i = pick(0, 40); i > 0; --i)
            log += randomLine();
        return log;
    }

    // Has the shape of the mask, dots at positions 2 and 5, but the digits are free and one place
    // in five is blank. Many of these fields are no date at all.
    QString randomDateField()
    {
        QString s;
        for (int i = 0; i < 8; ++i)
            s += (i == 2 || i == 5) ? QChar(u'.') : QChar(pick(0, 4) ? u'0' + pick(0, 9) : u' ');
        return s;
    }

    std::mt19937_64 random;

private:
    std::uint64_t m_seed = 0;
};

TEST_F(LogFuzz, LoadingSummingAndFilteringNeverCrash)
{
    for (int round = 0; round < 2000; ++round) {
        const LogTable t = LogTable::fromBytes(randomLog());
        const int n = t.rowCount();
        for (int row = 0; row < n; ++row)
            for (int c = 0; c < LogColumnCount; ++c)
                ASSERT_LE(t.cell(row, c).size(), LogColumns[c].length);
        // Needs at least one row after row 0; otherwise pick(1, n - 1) would have an empty range.
        if (n > 1) {
            const int a = pick(1, n - 1);
            const int b = pick(a, n - 1);
            const auto totals = sumRows(t, a, b);
            if (const auto* ok = std::get_if<LogTotals>(&totals)) {
                // Rows a to b are both included: from 2 to 4 makes three entries.
                EXPECT_EQ(ok->entries, b - a + 1);
                const SummaryTexts s = summaryTexts(*ok);
                // The total can outgrow hh:mm:ss, as 123:04:05 does, but the average has to keep
                // its eight characters.
                EXPECT_GE(s.dauer.size(), 8);
                EXPECT_EQ(s.dDauer.size(), 8);
            } else {
                EXPECT_FALSE(std::get<ConversionError>(totals).message.isEmpty());
            }
        }
        // Also runs on logs with no rows or just one, where no range may be found because a range
        // starts at row 1 or later.
        const auto range = findDateRange(t, randomDateField(), randomDateField(), 1999);
        if (const auto* r = std::get_if<RowRange>(&range)) {
            EXPECT_GE(r->first, 1);
            EXPECT_LE(r->first, r->last);
            EXPECT_LT(r->last, n);
        }
    }
}

TEST_F(LogFuzz, RowsAreTheLinesOfTheText)
{
    // CR and LF are also drawn singly, so they can meet by chance and form a CR LF. The ä comes as
    // a whole pair of bytes, which keeps the text valid UTF-8.
    static const QByteArray pieces[] = {"a", "b", "\r", "\n", "\r\n", "\xc3\xa4", " ", "0"};
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes;
        for (int i = pick(0, 200); i > 0; --i)
            bytes += pieces[pick(0, 7)];
        // The reference for the comparison: decode everything, then split. The table has to arrive
        // at the same lines.
        const QStringList lines = textcodec::splitLines(textcodec::decode(bytes));
        const LogTable t = LogTable::fromBytes(bytes);
        // All lines, or all but a last one too short for an entry.
        ASSERT_TRUE(t.rowCount() == lines.size() ||
                    (t.rowCount() == lines.size() - 1 && lines.last().size() < 30))
            << bytes.toStdString();
        for (int row = 0; row < t.rowCount(); ++row)
            ASSERT_EQ(t.line(row), lines[row]) << bytes.toStdString();
    }
}

TEST_F(LogFuzz, TheViewerShowsAnyFile)
{
    // The fakes are declared before the loop and so outlive each viewer.
    FakeClock clock(1999, 3, 15, 12);
    FakeDialogs dialogs;
    FakePrintSpooler printers;
    QTemporaryDir dir;
    LogViewerSetup setup;
    setup.logFileName = dir.filePath("taktomat.LOG");
    setup.logFolder = dir.path() + QLatin1Char('/');
    setup.iniFileName = dir.filePath("taktomat.INI");
    for (int round = 0; round < 60; ++round) {
        QFile f(setup.logFileName);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(randomLog());
        // Writes out the buffer before the viewer opens the same file by name.
        f.close();
        TFrmLog viewer(setup);
        viewer.show();
        QAbstractItemModel* model = viewer.findChild<QTableView*>("GridLog")->model();
        // Asks for each cell directly, since a view fetches only what it has to paint.
        for (int row = 0; row < model->rowCount(); ++row)
            for (int c = 0; c < LogColumnCount; ++c)
                model->index(row, c).data();
        const int n = viewer.rowCount();
        // The rows may lie one past the end, be 0, or come in reverse order; the selection read
        // back must still be ordered and within the table.
        viewer.SelectRows(pick(0, n + 1), pick(0, n + 1));
        const auto [top, bottom] = viewer.selectedRows();
        EXPECT_LE(top, bottom);
        EXPECT_LE(bottom, std::max(n, 0));
        viewer.findChild<QPushButton*>("BtnAktMonat")->click();
        viewer.findChild<QPushButton*>("BtnAllesMark")->click();
        viewer.printout();
    }
}

} // namespace
