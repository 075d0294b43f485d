// The analysis window offscreen: what it shows, exports and prints.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTabWidget>
#include <QTemporaryDir>

#include "auswertix/BarChart.h"
#include "auswertix/FrmAuswertix.h"
#include "log/LogLine.h"
#include "support/FakeDesktop.h"
#include "support/Polling.h"

namespace {

template <typename T> T* child(QObject& owner, const char* name)
{
    return owner.findChild<T*>(QString::fromLatin1(name));
}

QStringList column(QTableWidget* grid, int c)
{
    QStringList cells;
    for (int r = 0; r < grid->rowCount(); ++r)
        cells << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
    return cells;
}

class FrmAuswertixTest : public ::testing::Test, protected FakeDesktop
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QFile f(dir.filePath("taktomat.LOG"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(LogHeader) + "\r\n"
                                        "So. 14.03.1999 10:00:00 10:20:00 00:20:00 5 F  27   3,11 Arcor\r\n"
                                        "Mo. 15.03.1999 10:00:00 10:20:00 00:20:00 5 V  45   5,34 Arcor\r\n"
                                        "kaputt\r\n"
                                        "Di. 16.03.1999 10:00:00 10:02:00 00:02:00 S S   8   0,97\r\n");
        setup.folder = dir.path() + QLatin1Char('/');
        setup.activeLog = dir.filePath("taktomat.LOG");
        setup.pricing.startDay = 15;
    }

    // The window on the log, once it has read and priced it.
    TFrmAuswertix& open(const QString& path)
    {
        window = std::make_unique<TFrmAuswertix>(setup);
        window->show();
        window->openLog(path);
        EXPECT_TRUE(eventually([&] { return !window->busy(); }));
        return *window;
    }

    QTemporaryDir dir;
    AnalysisSetup setup;
    std::unique_ptr<TFrmAuswertix> window;
};

} // namespace

TEST_F(FrmAuswertixTest, ShowsTotalsRepricingAndDamagedLines)
{
    TFrmAuswertix& w = open(setup.activeLog);
    auto* sums = child<QTableWidget>(w, "GridSummen");
    EXPECT_EQ(column(sums, 0), (QStringList{"15.02.1999-14.03.1999", "15.03.1999-14.04.1999", "Summe"}));
    EXPECT_EQ(column(sums, 4), (QStringList{"3,11", "6,31", "9,42"}));
    EXPECT_TRUE(child<QLabel>(w, "LblStatus")->text().contains(QStringLiteral("Zeile 4")));

    child<QComboBox>(w, "CbxNach")->setCurrentIndex(int(Grouping::Zone));
    EXPECT_EQ(column(sums, 0), (QStringList{"5 Regio Call", "S Servicenummer", "Summe"}));
    EXPECT_EQ(child<BarChart>(w, "Diagramm")->data().labels,
              (QStringList{"5 Regio Call", "S Servicenummer"}));

    auto* differences = child<QTableWidget>(w, "GridNachrechnen");
    EXPECT_EQ(column(differences, 0), QStringList{"3"});
    EXPECT_EQ(column(child<QTableWidget>(w, "GridNichtNachrechenbar"), 0), QStringList{"5"});
    EXPECT_TRUE(child<QLabel>(w, "LblEinstellungen")->text().contains(QStringLiteral("Einstellungsdatei")));

    // What if all three were City Calls: 8 Freizeit units of 150 s on the
    // Sunday, 14 and 2 Vormittag units of 90 s on the working days.
    child<QComboBox>(w, "CbxWasZone")->setCurrentIndex(1 + tzCity);
    auto* whatIf = child<QTableWidget>(w, "GridWasWaere");
    ASSERT_TRUE(eventually([&] { return column(whatIf, 3).value(2) == QStringLiteral("2,90"); }))
        << column(whatIf, 3).join(' ').toStdString();
    EXPECT_EQ(column(whatIf, 3), (QStringList{"0,97", "1,93", "2,90"}));
    EXPECT_EQ(column(whatIf, 2), (QStringList{"3,11", "6,31", "9,42"}));

    // A range from the 16th on leaves out the differing entry of the 15th.
    auto* from = child<QLineEdit>(w, "EdtVon");
    from->setText(QStringLiteral("16.03.1999"));
    emit from->editingFinished();
    ASSERT_TRUE(eventually([&] { return !w.busy(); }));
    EXPECT_EQ(differences->rowCount(), 0);
    EXPECT_EQ(column(child<QTableWidget>(w, "GridNichtNachrechenbar"), 0), QStringList{"5"});
    EXPECT_EQ(column(whatIf, 0), (QStringList{"15.03.1999-14.04.1999", "Summe"}));
    EXPECT_EQ(column(whatIf, 3), (QStringList{"0,24", "0,24"}));
}

TEST_F(FrmAuswertixTest, ExportsTheTableAndTheChartAndPrints)
{
    TFrmAuswertix& w = open(setup.activeLog);
    const QString csv = dir.filePath("summen.csv"), png = dir.filePath("d.png"), svg = dir.filePath("d.svg");
    dialogs.saveAnswers = {csv, png, svg};
    child<QPushButton>(w, "BtnCsv")->click();
    child<QPushButton>(w, "BtnPng")->click();
    child<QPushButton>(w, "BtnSvg")->click();
    ASSERT_EQ(dialogs.saveRequests.size(), 3u);
    EXPECT_EQ(dialogs.saveRequests[0].initial, dir.filePath("taktomat.csv"));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(),
              QByteArray("\xEF\xBB\xBF"
                         "Abrechnungszeitraum;Verbindungen;Dauer;Einheiten;DM;DM je Verbindung\r\n"
                         "15.02.1999-14.03.1999;1;00:20:00;27;3,11;3,11\r\n"
                         "15.03.1999-14.04.1999;2;00:22:00;53;6,31;3,16\r\n"
                         "Summe;3;00:42:00;80;9,42;3,14\r\n"));
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(1200, 700));
    EXPECT_EQ(image.pixel(image.width() * 3 / 4, image.height() * 3 / 4), qRgb(0, 0, 0x80)); // the taller bar
    QFile s(svg);
    ASSERT_TRUE(s.open(QIODevice::ReadOnly));
    const QByteArray svgText = s.readAll();
    EXPECT_TRUE(svgText.contains("<svg")) << svgText.left(100).constData();
    EXPECT_TRUE(svgText.contains("6,31"));
    EXPECT_TRUE(dialogs.messages.empty());

    // The re-pricing list goes to the printer as a PDF.
    printers.printer = QStringLiteral("Drucker");
    child<QTabWidget>(w, "TabAuswertung")->setCurrentIndex(2);
    child<QPushButton>(w, "BtnDrucken")->click();
    ASSERT_EQ(printers.jobs.size(), 1u);
    EXPECT_EQ(printers.jobs[0].printer, QStringLiteral("Drucker"));
    // Too wide for a portrait page, with the reasons: it turns sideways.
    EXPECT_TRUE(printers.jobs[0].pdf.contains("/MediaBox [0 0 842.000000 595.000000]"));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-"), QStringLiteral("-")});
    text.write(printers.jobs[0].pdf);
    text.closeWriteChannel();
    ASSERT_TRUE(text.waitForFinished(20000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(printed.contains(QStringLiteral("GE nachgerechnet"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("15.03.1999"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("Servicenummer"))) << printed.toStdString();

    // Its CSV holds the entry that cannot be priced again too, after the one before it.
    const QString repriced = dir.filePath("nachrechnen.csv");
    dialogs.saveAnswers = {repriced};
    child<QPushButton>(w, "BtnCsv")->click();
    QFile r(repriced);
    ASSERT_TRUE(r.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = r.readAll().split('\n');
    ASSERT_EQ(lines.size(), 4) << lines.join('|').constData();
    EXPECT_TRUE(lines[0].endsWith(";DM nachgerechnet;Grund\r"));
    EXPECT_TRUE(lines[1].startsWith("3;15.03.1999;10:00:00;45;")) << lines[1].constData();
    EXPECT_TRUE(lines[1].endsWith(";\r")) << lines[1].constData();
    EXPECT_EQ(lines[2],
              QByteArray("5;16.03.1999;10:00:00;8;;0,97;;Servicenummer: welche, steht nicht im Protokoll\r"));
}

TEST_F(FrmAuswertixTest, AFileThatCannotBeReadIsSaidSo)
{
    TFrmAuswertix& w = open(dir.filePath("fehlt.LOG"));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Fehler beim Lesen der Logdatei!"));
    EXPECT_EQ(column(child<QTableWidget>(w, "GridSummen"), 0), QStringList{"Summe"});
}
