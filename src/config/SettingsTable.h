#pragma once

#include <optional>
#include <span>

#include <QDate>
#include <QString>
#include <QVariant>

#include "config/IniDocument.h"
#include "config/ConnectionProfile.h"

// The layout of the settings file as data: every key with its type, default
// and the control (or variable) that holds its value while the program runs.
// Loading and saving walk this one table; a new setting is one row.
//
// The log viewer's "Log_*" keys and the name query's "History" are not in it:
// those windows read and write them themselves.
namespace settings {

enum class Type
{
    Bool,      // "1"/"0"; read as an integer, non-zero meaning true
    Int,       // decimal
    Mode,      // int 0 to 2: the item index of a choice of three
    Text,      // stored unchanged
    WholeText, // text that must hold a whole number, or the file cannot be read
    Date,      // "dd.MM.yy"
    Profiles   // one section per dial-up entry, keys "0", "1", ...
};

enum class Read
{
    Always,
    FullOnly,     // only by the full read at start-up
    WhileEnabled, // only while the holding control is enabled
    Never
};

enum class Default
{
    Given,   // the text in def
    Current, // the holder keeps the value it has
    Today
};

enum class Write
{
    Holder, // the holder's current value
    Today,
    Given // the text in def
};

struct Setting
{
    const char* section; // nullptr: the section of each dial-up entry
    const char* key;
    Type type;
    const char* def;
    const char* holder; // object name of the control, or the name of a variable
    int loadStep;       // the load walks the rows ordered by step; the table is in save order
    Read read = Read::Always;
    Default defaultKind = Default::Given;
    Write write = Write::Holder;
    const char* opposite = nullptr; // radio button that gets the opposite value
    const char* reaction = nullptr; // handler run after each read, whether or not the value changed
};

// Every row, in the order of a save.
std::span<const Setting> table();
// The same rows in the order of a load.
std::span<const Setting* const> loadOrder();
// The row of a key (keys are unique across sections); nullptr when there is none.
const Setting* row(QStringView key);

// Where the values live. Values are typed by the row: bool for Bool, int for
// Int and Mode, QString for Text and WholeText, QDate for Date.
class Holders
{
public:
    virtual ~Holders();
    // The holder's value now; an invalid QVariant when it has none, and then
    // nothing is written (no zone ticked, for example).
    virtual QVariant value(const Setting& s) const = 0;
    virtual void setValue(const Setting& s, const QVariant& value) = 0;
    // Whether the holding control itself is enabled (Read::WhileEnabled).
    virtual bool enabled(const Setting& s) const = 0;
    // Runs s.reaction.
    virtual void react(const Setting& s) = 0;

    // The dial-up entries in list order, with their profiles.
    virtual int entryCount() const = 0;
    virtual QString entryName(int index) const = 0;
    virtual ProfileValues profile(int index) const = 0;
    virtual void setProfile(int index, const ProfileValues& profile) = 0;
};

struct LoadResult
{
    bool ok = true;
    QString failedKey; // the key whose value could not be read
};

// Reads every row (full: also the FullOnly rows) from doc into the holders, in
// load order, each followed by its reaction. Nothing is set when a value
// cannot be read (a "Datum" that is no date, an "Einheiten" that is no number).
LoadResult load(const IniDocument& doc, bool full, const QDate& today, Holders& holders);

// Writes every row into doc, in save order; the profile sections are erased
// and written anew. The caller saves doc.
void save(IniDocument& doc, const QDate& today, const Holders& holders);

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
