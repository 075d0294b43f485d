#include "AnalysisSetup.h"

#include <algorithm>

#include <QFileInfo>

#include "config/IniFile.h"
#include "config/SettingsTable.h"
#include "log/LogFiles.h"
#include "platform/AppPaths.h"
#include "platform/Formats.h"

namespace {

// A key of the program's settings table, read with the table's default.
QString readKey(const IniFile& ini, const char* key)
{
    const settings::Setting* s = settings::row(QString::fromLatin1(key));
    return ini.readString(QString::fromLatin1(s->section), QString::fromLatin1(s->key),
                          QString::fromLatin1(s->def ? s->def : ""));
}

bool readFlag(const IniFile& ini, const char* key)
{
    return fmt::parseInt(readKey(ini, key)).value_or(0) != 0;
}

} // namespace

AnalysisSetup analysisSetup(const QString& iniPath)
{
    AnalysisSetup s;
    s.folder = apppaths::programFolder();
    s.iniPath = iniPath.isEmpty() ? s.folder + QStringLiteral("taktomat.INI") : iniPath;
    s.activeLog = logFilePath(s.folder, QStringLiteral("taktomat"));
    s.settingsFound = QFileInfo(s.iniPath).isFile();
    s.pricing = readPricingSettings(s.iniPath);
    return s;
}

PricingSettings readPricingSettings(const QString& iniPath)
{
    const IniFile ini(iniPath);
    PricingSettings p;
    p.cityPlus = readFlag(ini, "CityPlus");
    p.cityWeekend = readFlag(ini, "CityWeekend");
    p.analog = readFlag(ini, "Analog");
    p.bundling = readFlag(ini, "Buendelung");
    p.cityPlusAllowance = fmt::parseInt(readKey(ini, "Einheiten")).value_or(400);
    p.startDay = std::clamp(fmt::parseInt(readKey(ini, "StartTag")).value_or(1), 1, 31);
    return p;
}

QString pricingSettingsText(const PricingSettings& s)
{
    const auto onOff = [](bool on) { return on ? QStringLiteral("an") : QStringLiteral("aus"); };
    return QStringLiteral(
               "Die Einstellungen zur Zeit der Verbindungen stehen nicht im Protokoll. "
               "Nachgerechnet wird mit denen der Einstellungsdatei: CityPlus %1 (%2 Einheiten), "
               "CityWeekend %3, Anschluss %4, Kanalbündelung %5, Abrechnung ab dem %6. des Monats.")
        .arg(onOff(s.cityPlus))
        .arg(s.cityPlusAllowance)
        .arg(onOff(s.cityWeekend))
        .arg(s.analog ? QStringLiteral("analog") : QStringLiteral("ISDN"))
        .arg(onOff(s.bundling))
        .arg(s.startDay);
}
