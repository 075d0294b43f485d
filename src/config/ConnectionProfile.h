#pragma once

#include <QString>
#include <QStringList>

#include "tariff/TariffTables.h"

// The ordered text values kept for each dial-up entry: user id, scrambled
// password, tariff choice, lead time, log file, then five values per companion
// program.
using TConnectionProfile = QStringList;

namespace profile {

inline constexpr int UserId = 0;
inline constexpr int Password = 1;
inline constexpr int TariffChoice = 2;
inline constexpr int LeadTime = 3;
inline constexpr int LogFile = 4;

using tariff::MenuChoice;

// A fresh profile: "", "", "0", "0", "(Kontextmenü)".
TConnectionProfile empty();
// Lead time in whole seconds; 0 when the text is not a number.
int leadSeconds(const TConnectionProfile& p);
// Tariff choice 0..13; 0 when the text is not a number.
int tariffChoice(const TConnectionProfile& p);
QString logFile(const TConnectionProfile& p);

} // namespace profile
