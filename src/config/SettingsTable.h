#pragma once

#include <functional>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include <QDate>
#include <QString>

#include "config/IniDocument.h"
#include "config/Options.h"

// The layout of the settings file as data: every key with its type, default
// and the member of Options that holds it. Loading and saving walk this one
// table; a new setting is one row and one member.
//
// The log viewer's "Log_*" keys and the name query's "History" are not in it:
// those windows read and write them at their own moments (below).
namespace settings {

enum class Type
{
    Bool,      // "1"/"0"; read as an integer, non-zero meaning true
    Int,       // decimal
    Mode,      // int 0 to 2: the item index of a choice of three
    Text,      // stored unchanged
    WholeText, // text that must hold a whole number, or the file cannot be read
    Date,      // "dd.MM.yy"
    Zone,      // one of the eleven zone values; any other is City Call
    Profiles   // one section per dial-up entry, keys "0", "1", ...
};

enum class Read
{
    Always,
    FullOnly,        // only by the full read at start-up
    WhileSwitchable, // only while the monitoring switch can be changed at all
    Never
};

enum class Default
{
    Given,   // the text in def
    Current, // the member keeps the value it has
    Today
};

enum class Write
{
    Member, // the member's value
    Today,
    Given, // the text in def
    Never
};

// What follows the read of a row, in load order.
enum class Reaction
{
    None,
    WindowPosition, // XPos, YPos: the window moves
    SpecialTariffs, // the special-tariff menu items follow
    Zone,           // the zone menu item is ticked
    ChartMode,      // the tariff overview's representation
    StayOnTop,      // the window leaves the top when it is switched off
    WindowDisplay,  // the title-format choice follows the title-bar display
    Monitoring,     // what belongs to dial-up monitoring follows it
    SoundMode,      // the signal's file controls follow its mode
    HideStartStop,  // the start/stop button and the window's width
    Redial,         // the redial controls
    CityPlusQuota,  // the allowance the log viewer shows
    Profiles        // the dial-up entries' profiles
};

enum class When
{
    Always,  // after every read, whether or not the value changed
    Changed, // only when the read changed the value
};

// Members inside arrays are named by the array and the position.
struct SoundModeAt
{
    std::array<SoundMode, SignalCount> Options::*modes;
    int index;
};
struct SoundFileAt
{
    std::array<QString, SignalCount> Options::*files;
    int index;
};

using Member =
    std::variant<std::monostate, bool Options::*, int Options::*, QString Options::*, QDate Options::*,
                 TTariffZone Options::*, SoundModeAt, SoundFileAt, std::vector<ConnectionEntry> Options::*>;

struct Setting
{
    const char* section; // nullptr: the section of each dial-up entry
    const char* key;
    Type type;
    const char* def;
    Member member; // std::monostate only for a key written as def and never read
    int loadStep;  // the load walks the rows ordered by step; the table is in save order
    Read read = Read::Always;
    Default defaultKind = Default::Given;
    Write write = Write::Member;
    Reaction reaction = Reaction::None;
    When when = When::Always;
    // What the field can hold; any other text read becomes def. nullptr: anything.
    bool (*fits)(const QString& text) = nullptr;
};

// Every row, in the order of a save.
std::span<const Setting> table();
// The same rows in the order of a load.
std::span<const Setting* const> loadOrder();
// The row of a key (keys are unique across sections); nullptr when there is none.
const Setting* row(QStringView key);
// The signal of a row of the signal modes or sound files.
Signal signalOf(const Setting& s);

struct LoadInput
{
    bool full = true;
    QDate today;
    // Whether the monitoring switch can be changed: not when no dial-up entry
    // could be listed, and then "Automatik" is not read.
    bool monitoringSwitchable = true;
};

struct LoadResult
{
    std::optional<Options> options; // nullopt: the file could not be read
    QString failedKey;              // the key whose value could not be read
};

// Reads every row (full: also the FullOnly rows) from doc. current gives what
// the file does not: the window's position when it holds none, the dial-up
// entries, the values of rows not read. Nothing is kept when a value cannot be
// read (a "Datum" that is no date, an "Einheiten" that is no number).
LoadResult load(const IniDocument& doc, const Options& current, const LoadInput& input);

// Runs the reactions of the rows a load of that kind reads, in load order:
// each When::Always one, and each When::Changed one whose value differs
// between before and after.
void react(const Options& before, const Options& after, bool full,
           const std::function<void(const Setting&)>& reaction);

// How a profile's password goes into the file; by default its scrambled form
// under the key the options name.
using StoredPassword = std::function<QString(const ConnectionEntry&)>;

// Writes every row into doc, in save order; the profile sections are erased
// and written anew. The caller saves doc.
void save(IniDocument& doc, const Options& options, const QDate& today, const StoredPassword& password = {});

// The same options with every text the program could not show in its field,
// and every number out of its range, put back to the row's default.
Options normalised(Options options);

// The log viewer's keys: each missing or unreadable one keeps current's value.
LogViewerGeometry loadLogViewerGeometry(const IniDocument& doc, const LogViewerGeometry& current);
void saveLogViewerGeometry(IniDocument& doc, const LogViewerGeometry& geometry);
// The name query's history: the values of "History" in file order, empty ones
// skipped. A save writes at most count names as keys "0", "1", ...
QStringList loadHistory(const IniDocument& doc);
void saveHistory(IniDocument& doc, const QStringList& names, int count);

// The section that holds the profile of a dial-up entry. An entry named like
// one of the program's own sections, or starting with '~', gets a '~' in front,
// so no entry shares a section with the program's settings or with another
// entry.
QString profileSection(const QString& entryName);

// The profile stored for an entry: keys "0" to "4" always (their defaults "",
// "", "0", "0", "(Kontextmenü)"), then the companion-program values from "5"
// on up to the first missing key or the first "~".
ProfileValues readProfile(const IniDocument& doc, const QString& entryName);
// Erases the entry's section (every section of its name) and writes keys "0"
// to count - 1.
void writeProfile(IniDocument& doc, const QString& entryName, const ProfileValues& profile);

// A date as "Datum" holds it, and back. A two-digit year is placed in today's
// century, or in the one before when that would put the date after today.
QString dateText(const QDate& date);
std::optional<QDate> parseDateText(const QString& text, const QDate& today);

} // namespace settings
