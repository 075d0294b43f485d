#pragma once

#include <QDate>
#include <QString>

#include "config/Options.h"

// A valid value other than the default for every setting, so a key read into
// or written from the wrong member shows. The date is today's, which is what a
// save writes; the dial-up entries are the caller's.
inline Options changedOptions(const QDate& today)
{
    Options o;
    o.windowLeft = 12;
    o.windowTop = -40;
    o.zone = tzWU91;
    o.cityWeekend = true;
    o.cityPlus = true;
    o.bundling = true;
    o.cityPlusUsed = 123;
    o.cityPlusDate = today;
    o.cityPlusStartDay = QStringLiteral("31");
    o.cityPlusUnits = QStringLiteral("800");
    o.chartMode = 2;
    o.stayOnTop = false;
    o.startMinimized = true;
    o.hideStartStop = true;
    o.askConnectionName = true;
    o.titleBarDisplay = false;
    o.longTitleFormat = true;
    o.analogLine = false;
    o.analyzerPath = QStringLiteral("/opt/auswertix/AUSWERTIX.EXE");
    o.gridHeight = QStringLiteral("17");
    o.soundModes = {SoundMode::File, SoundMode::Silent, SoundMode::Beep, SoundMode::File, SoundMode::Beep};
    o.soundFiles = {QStringLiteral("/home/u/Klänge/eins.wav"), QStringLiteral("/z/zwei.wav"),
                    QStringLiteral("/z/drei.wav"), QStringLiteral("/z/vier.wav"),
                    QStringLiteral("/z/fünf.wav")};
    o.warnSeconds = QStringLiteral("9");
    o.warnAmount = QStringLiteral("12,34");
    o.warnOnlineTime = QStringLiteral("02:03:04");
    o.monitorConnections = false;
    o.autoMaxMin = true;
    o.closeAfterConnection = true;
    o.redial = true;
    o.redialInterval = QStringLiteral("120");
    o.showDialErrors = false;
    return o;
}
