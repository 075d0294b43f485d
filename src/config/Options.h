#pragma once

#include <array>
#include <vector>

#include <QDate>
#include <QString>
#include <QStringList>

#include "config/ConnectionProfile.h"
#include "config/SignalMode.h"
#include "tariff/TariffTables.h"

// A dial-up entry as the program lists it, with the profile kept for it.
struct ConnectionEntry
{
    QString name;
    TConnectionProfile profile;

    bool operator==(const ConnectionEntry&) const = default;
};

// The log viewer's size and column widths ("Fenster", "Log_*").
struct LogViewerGeometry
{
    static constexpr int ColumnCount = 10;

    int width = 0;
    int height = 0;
    std::array<int, ColumnCount> columnWidths{};

    bool operator==(const LogViewerGeometry&) const = default;
};

// Every setting of the program as a plain value: what the settings file
// holds, read once and written whole. The main window owns the live copy; the
// options dialog edits a copy of its own and hands it back on OK. Texts that
// the user types stay texts, exactly as they are stored. The comments name the
// key each member is stored under.
struct Options
{
    // --- the main window ("Fenster") ---
    int windowLeft = 0; // XPos
    int windowTop = 0;  // YPos

    // --- tariff choices of the popup menu ---
    TTariffZone zone = tzCity; // Zone
    bool cityWeekend = false;  // CityWeekend
    bool cityPlus = false;     // CityPlus (section "CityPlus")
    bool bundling = false;     // Buendelung

    // --- CityPlus accounting (section "CityPlus") ---
    int cityPlusUsed = 0;                           // Verbraucht
    QDate cityPlusDate;                             // Datum: the day of the last save
    QString cityPlusStartDay = QStringLiteral("1"); // StartTag, 1 to 31
    QString cityPlusUnits = QStringLiteral("400");  // Einheiten, 1 to 800

    // --- the tariff overview ---
    int chartMode = 0; // DarstArt: 0 seconds per unit, 1 DM per minute, 2 DM per hour

    // --- general page ---
    bool stayOnTop = true;          // ImmerVorne
    bool startMinimized = false;    // Minimiert
    bool hideStartStop = false;     // Ausblenden
    bool askConnectionName = false; // NameManuell
    bool titleBarDisplay = true;    // Titelleiste
    bool longTitleFormat = false;   // TitelformatLang
    bool analogLine = true;         // Analog; false: ISDN
    QString analyzerPath;           // Analyzer
    QString gridHeight;             // GridHeight; empty: automatic

    // --- signals, indexed by Signal - 1 ---
    // Signal, SignalAnmldg, SignalZeit, SignalDM, SignalAuflegen
    std::array<SoundMode, SignalCount> soundModes{SoundMode::Beep, SoundMode::Beep, SoundMode::Silent,
                                                  SoundMode::Silent, SoundMode::Silent};
    // Sound, SoundAnmldg, SoundZeit, SoundDM, SoundAuflegen
    std::array<QString, SignalCount> soundFiles;
    QString warnSeconds = QStringLiteral("15");          // WarnZeit: seconds before a unit ends
    QString warnAmount = QStringLiteral("05,00");        // WarnZeitMin: "dd,dd" DM
    QString warnOnlineTime = QStringLiteral("01:00:00"); // WarnZeitDM: "hh:mm:ss"

    // --- dial-up networking ---
    bool monitorConnections = true;                // Automatik
    bool autoMaxMin = false;                       // AutoMaxMin
    bool closeAfterConnection = false;             // AutoBeenden
    bool redial = false;                           // WahlWdh
    QString redialInterval = QStringLiteral("30"); // WahlWdhInt, seconds
    bool showDialErrors = true;                    // FehlerZeigen
    // The entries in the order the dial-up service lists them, one section each.
    std::vector<ConnectionEntry> connections;
    // PasswortSchluessel: the key of the passwords' scrambled form in the file.
    int passwordKey = profile::DefaultScrambleKey;

    // --- kept by their own windows, read and written apart from the rest ---
    LogViewerGeometry logViewer; // Log_Width, Log_Height, Log_Row0 ... Log_Row9
    QStringList history;         // "History": the name query's names, newest first

    bool operator==(const Options&) const = default;

    SoundMode soundMode(Signal s) const { return soundModes[int(s) - 1]; }
    const QString& soundFile(Signal s) const { return soundFiles[int(s) - 1]; }

    // The entry of that name, compared as the dial-up service compares names
    // (ignoring letter case); nullptr when there is none.
    const ConnectionEntry* connection(const QString& name) const;
    ConnectionEntry* connection(const QString& name);
    // The profile of that entry, or a fresh one when there is none.
    TConnectionProfile profileOf(const QString& name) const;
    // Einheiten as a number; 0 when it holds none.
    int cityPlusAllowance() const;
};
