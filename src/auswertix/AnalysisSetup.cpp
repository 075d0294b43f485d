/*
 * Gathers what a recalculation of logged calls needs: the file paths, the pricing values from the
 * settings file, and a German text telling the user which values are used. analysisSetup settles
 * the settings path first, because both the file test and the read depend on it. A missing file
 * and an unreadable one are recorded separately, so that pricingSettingsText can end with a
 * different sentence for each.
 */
#include "AnalysisSetup.h"

#include <algorithm>

#include <QFileInfo>

#include "config/IniDocument.h"
#include "config/Options.h"
#include "config/SettingsTable.h"
#include "log/LogFiles.h"
#include "platform/AppPaths.h"
#include "platform/Formats.h"

AnalysisSetup analysisSetup(const QString& iniPath)
{
    AnalysisSetup s;
    s.folder = apppaths::programFolder();
    s.iniPath = iniPath.isEmpty() ? s.folder + QStringLiteral("taktomat.INI") : iniPath;
    s.activeLog = logFilePath(s.folder, QStringLiteral("taktomat"));
    s.settingsFound = QFileInfo(s.iniPath).isFile();
    s.pricing = readPricingSettings(s.iniPath, &s.settingsFailedKey);
    return s;
}

PricingSettings readPricingSettings(const QString& iniPath, QString* failedKey)
{
    // Read as the program reads its settings; a file it could not read gives
    // the program's defaults here.
    const settings::LoadResult read =
        settings::load(IniDocument::load(iniPath), Options{}, {true, QDate::currentDate(), false});
    // The options are empty when the load failed. On success the key is cleared, so a string the
    // caller reuses keeps no old name.
    if (failedKey) *failedKey = read.options ? QString() : read.failedKey;
    const Options o = read.options.value_or(Options{});
    PricingSettings p;
    p.cityPlus = o.cityPlus;
    p.cityWeekend = o.cityWeekend;
    p.analog = o.analogLine;
    p.bundling = o.bundling;
    p.cityPlusAllowance = o.cityPlusAllowance();
    // Text that is no number gives day 1, and a number outside 1 to 31 is pulled to the nearer
    // end: 0 becomes 1, 40 becomes 31.
    p.startDay = std::clamp(fmt::parseInt(o.cityPlusStartDay).value_or(1), 1, 31);
    return p;
}

QString pricingSettingsText(const AnalysisSetup& setup)
{
    const PricingSettings& s = setup.pricing;
    const auto onOff = [](bool on) { return on ? QStringLiteral("an") : QStringLiteral("aus"); };
    QString text =
        QStringLiteral("Die Einstellungen zur Zeit der Verbindungen stehen nicht im Protokoll. "
                       "Nachgerechnet wird mit denen der Einstellungsdatei: CityPlus %1 (%2 Einheiten), "
                       "CityWeekend %3, Anschluss %4, Kanalbündelung %5, Abrechnung ab dem %6. des "
                       "Monats.")
            .arg(onOff(s.cityPlus))
            .arg(s.cityPlusAllowance)
            .arg(onOff(s.cityWeekend))
            .arg(s.analog ? QStringLiteral("analog") : QStringLiteral("ISDN"))
            .arg(onOff(s.bundling))
            .arg(s.startDay);
    // The missing file is tested first, so at most one of the two sentences is added.
    if (!setup.settingsFound)
        text += QStringLiteral(" (Keine Einstellungsdatei gefunden: die Vorgaben des Programms.)");
    else if (!setup.settingsFailedKey.isEmpty())
        text += QStringLiteral(" (Die Einstellungsdatei ist beim Schlüssel \"%1\" nicht lesbar: die Vorgaben "
                               "des Programms.)")
                    .arg(setup.settingsFailedKey);
    return text;
}
