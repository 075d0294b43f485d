#pragma once

#include <QString>
#include <QStringList>

#include "auswertix/Repricing.h"

// Where the analysis finds the program's files and the settings it prices with.
struct AnalysisSetup
{
    QString folder;    // the program's file folder, with a trailing separator
    QString iniPath;   // the program's settings file
    QString activeLog; // the log file the program writes when started without "/L:"
    bool settingsFound = false;
    QString settingsFailedKey; // the key that made the settings file unreadable, if one did
    PricingSettings pricing;
};

// The program's folder is found as the program finds its own (TAKTOMAT_HOME,
// beside the executable or the user's data folder); iniPath, when given, names
// another settings file.
AnalysisSetup analysisSetup(const QString& iniPath = QString());

// CityPlus, CityWeekend, line type, channel bundling, CityPlus units and the
// start day of a billing month as the settings file holds them; the program's
// defaults for what it lacks.
// A file the program could not read gives the defaults, and failedKey (when
// given) names the key that could not be read.
PricingSettings readPricingSettings(const QString& iniPath, QString* failedKey = nullptr);

// The sentences the window shows about these settings.
QString pricingSettingsText(const AnalysisSetup& setup);
