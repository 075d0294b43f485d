#pragma once

#include <vector>

#include <QMetaType>
#include <QString>
#include <QStringList>

#include "tariff/TariffTables.h"

// The settings file's form of a profile: user id, password (in its stored
// form), tariff choice, lead time, log file, then five values per companion
// program.
using ProfileValues = QStringList;

// A program started with a dial-up connection.
struct TCompanionProgram
{
    QString Path;
    int StartMoment = 0; // 0 at dialling, 1 after login
    int WindowMode = 0;  // 0 normal, 1 minimised, 2 maximised
    bool CloseAtEnd = false;
    QString Parameters;

    bool operator==(const TCompanionProgram&) const = default;
};

// What the program keeps for each dial-up entry. The password is held in the
// clear here; only the settings file's form (ProfileValues) carries it
// scrambled, or not at all when the keyring holds it.
struct TConnectionProfile
{
    QString UserId;
    QString Password;
    int TariffChoice = 0; // position in the tariff list, 0 = the popup menu decides
    int LeadTime = 0;     // seconds added in front of each call
    QString LogFile;      // name without ".LOG", or the popup menu's choice
    std::vector<TCompanionProgram> Programs;

    TConnectionProfile();
    bool operator==(const TConnectionProfile&) const = default;

    // The list form, with value 1 = storedPassword.
    ProfileValues toValues(const QString& storedPassword) const;
    // From the list form; value 1 is unscrambled with key. Missing fixed values
    // take their defaults; a program cut short takes defaults for the rest.
    static TConnectionProfile fromValues(const ProfileValues& values, int key);
};
Q_DECLARE_METATYPE(TConnectionProfile)

namespace profile {

// The choice of tariff or log file that leaves the decision to the popup menu.
using tariff::MenuChoice;

// The key of the password's scrambled form when the settings do not name one.
inline constexpr int DefaultScrambleKey = 0x96;

// The list form of a fresh profile: "", "", "0", "0", "(Kontextmenü)".
ProfileValues emptyValues();

// Each character's low byte combined with key by exclusive or; the same call
// scrambles and unscrambles.
QString scramblePassword(const QString& text, int key);

// The settings file's form of a password: scrambled. A scrambled text the file
// would not give back as it is (a blank at either end, which a read trims; a
// line break) is put in double quotes, with "\\", "\r" and "\n" inside them
// for a backslash and the line breaks. Every value written so far without
// quotes reads as before.
QString storedPassword(const QString& plain, int key);
QString passwordFromStored(const QString& stored, int key);

} // namespace profile
