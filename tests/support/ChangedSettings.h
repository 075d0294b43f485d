#pragma once

#include <map>

#include <QDate>
#include <QString>
#include <QVariant>

// A valid value other than the default for every holder of the settings table,
// by holder name, so a key read into or written from the wrong holder shows.
// The date is today's, which is what a save writes.
inline std::map<QString, QVariant> changedSettings(const QDate& today)
{
    return {
        {"Left", 12},
        {"Top", -40},
        {"MnuCityWeekend", true},
        {"MnuCityPlus", true},
        {"MnuBuendelung", true},
        {"CityPlusUsed", 123},
        {"CityPlusDate", today},
        {"Zone", QStringLiteral("01901/2/3/5")},
        {"RadDarstellung", 2},
        {"ChkImmerVorne", false},
        {"ChkMinimiert", true},
        {"ChkWindowDisplay", false},
        {"RadTitleLong", true},
        {"ChkRequestName", true},
        {"EdtWarnZeit", QStringLiteral("9")},
        {"EdtSoundTime", QStringLiteral("12,34")},
        {"EdtSoundDM", QStringLiteral("02:03:04")},
        {"EdtSound", QStringLiteral("/home/u/Klänge/eins.wav")},
        {"EdtSound2", QStringLiteral("/z/zwei.wav")},
        {"EdtSound3", QStringLiteral("/z/drei.wav")},
        {"EdtSound4", QStringLiteral("/z/vier.wav")},
        {"EdtSound5", QStringLiteral("/z/fünf.wav")},
        {"EdtAnalyzer", QStringLiteral("/opt/auswertix/AUSWERTIX.EXE")},
        {"ChkAutomatik", false},
        {"CbxSound1", 2},
        {"CbxSound2", 0},
        {"CbxSound3", 1},
        {"CbxSound4", 2},
        {"CbxSound5", 1},
        {"ChkAutoMaxMin", true},
        {"ChkBeenden", true},
        {"ChkAusblenden", true},
        {"EdtGridHeight", QStringLiteral("17")},
        {"EdtCPTag", QStringLiteral("31")},
        {"EdtCPEinheiten", QStringLiteral("800")},
        {"ChkRedial", true},
        {"EdtRedial", QStringLiteral("120")},
        {"ChkShowError", false},
        {"RadAnalog", false},
    };
}
