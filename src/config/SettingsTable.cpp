/*
 * Carries settings between an IniDocument and an Options value by walking one constant table of
 * rows, each naming a key, its type, its default and a pointer to the member that holds it. load
 * works on a copy of the caller's options and follows the rows by load step, because some rows
 * need values read earlier. react walks the same order to tell the caller which follow-ups are
 * due, and save goes through the table in its written order. Dial-up profiles get one section
 * each, whose name is kept apart from the program's own sections. The log viewer's geometry and
 * the name history go through separate functions, outside the table.
 */
#include "SettingsTable.h"

#include <algorithm>
#include <array>
#include <optional>
#include <type_traits>

#include <QHash>
#include <QSet>

#include "platform/Formats.h"

namespace settings {

namespace {

// Section names as the rows point to them. isOwnSection compares against the rows, so a section
// added to the table is at once barred to dial-up entries; one used outside the table has to be
// tested there by hand, as kHistory is.
constexpr const char* kFenster = "Fenster";
constexpr const char* kKonf = "Konfiguration";
constexpr const char* kCityPlus = "CityPlus";

// Text that is no number fails just as 0 or 32 does. The row then falls back to its default "1",
// both on reading and in normalised.
bool isDayOfMonth(const QString& text)
{
    const std::optional<int> v = fmt::parseInt(text);
    return v && *v >= 1 && *v <= 31;
}

// Used on a WholeText row, so it decides only about numbers during a load: "900" becomes "400",
// while "abc" has already ended the load in readRow.
bool isUnitCount(const QString& text)
{
    const std::optional<int> v = fmt::parseInt(text);
    return v && *v >= 1 && *v <= 800;
}

// What the amount field's mask lets through: two digits, a comma, two digits.
// Checked by hand: a regular expression here would load and run the pattern
// compiler at every start for one short value.
bool isAmount(const QString& text)
{
    // Compares with the ASCII digits because QChar::isDigit would also accept the digits of other
    // scripts.
    const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    // The length is tested first so that the five index accesses stay inside the text. "05,00"
    // passes; "5,00" has four characters and fails before any of them is looked at.
    return text.size() == 5 && digit(text[0]) && digit(text[1]) && text[2] == u',' && digit(text[3]) &&
           digit(text[4]);
}

// Names one element of the soundModes array. A plain member pointer cannot reach into an array, so
// the row carries the array and the position, and signalOf later derives the signal from that
// position.
constexpr SoundModeAt mode(int i)
{
    return {&Options::soundModes, i};
}

// The counterpart for soundFiles. A signal's mode row and file row must use the same index, since
// signalOf maps both to a signal in the same way.
constexpr SoundFileAt file(int i)
{
    return {&Options::soundFiles, i};
}

// Save order. The load order follows the steps: window position, special
// tariffs, CityPlus count and date, zone and chart view, then the options in
// the order of the options dialog's reactions, last the profiles.
constexpr Setting kTable[] = {
    {kFenster, "XPos", Type::Int, nullptr, &Options::windowLeft, 1, Read::FullOnly, Default::Current},
    {kFenster, "YPos", Type::Int, nullptr, &Options::windowTop, 1, Read::FullOnly, Default::Current,
     Write::Member, Reaction::WindowPosition},
    {kKonf, "Zone", Type::Zone, "City", &Options::zone, 5, Read::FullOnly, Default::Given, Write::Member,
     Reaction::Zone},
    {kKonf, "CityWeekend", Type::Bool, "0", &Options::cityWeekend, 2, Read::FullOnly},
    {kCityPlus, "CityPlus", Type::Bool, "0", &Options::cityPlus, 2, Read::FullOnly},
    {kKonf, "Buendelung", Type::Bool, "0", &Options::bundling, 2, Read::FullOnly, Default::Given,
     Write::Member, Reaction::SpecialTariffs},
    {kCityPlus, "Verbraucht", Type::Int, "0", &Options::cityPlusUsed, 3, Read::FullOnly},
    {kCityPlus, "Datum", Type::Date, nullptr, &Options::cityPlusDate, 4, Read::FullOnly, Default::Today,
     Write::Today},
    {kKonf, "ImmerVorne", Type::Bool, "1", &Options::stayOnTop, 6, Read::Always, Default::Given,
     Write::Member, Reaction::StayOnTop},
    {kKonf, "Minimiert", Type::Bool, "0", &Options::startMinimized, 7},
    {kKonf, "Titelleiste", Type::Bool, "1", &Options::titleBarDisplay, 8, Read::Always, Default::Given,
     Write::Member, Reaction::WindowDisplay},
    {kKonf, "TitelformatLang", Type::Bool, "0", &Options::longTitleFormat, 9},
    {kKonf, "Signal", Type::Mode, "1", mode(0), 14, Read::Always, Default::Given, Write::Member,
     Reaction::SoundMode},
    {kKonf, "SignalAnmldg", Type::Mode, "1", mode(1), 14, Read::Always, Default::Given, Write::Member,
     Reaction::SoundMode},
    {kKonf, "SignalZeit", Type::Mode, "0", mode(2), 14, Read::Always, Default::Given, Write::Member,
     Reaction::SoundMode},
    {kKonf, "SignalDM", Type::Mode, "0", mode(3), 14, Read::Always, Default::Given, Write::Member,
     Reaction::SoundMode},
    {kKonf, "SignalAuflegen", Type::Mode, "0", mode(4), 14, Read::Always, Default::Given, Write::Member,
     Reaction::SoundMode},
    {kKonf, "WarnZeit", Type::Text, "15", &Options::warnSeconds, 11},
    {kKonf, "WarnZeitMin", Type::Text, "05,00", &Options::warnAmount, 11, Read::Always, Default::Given,
     Write::Member, Reaction::None, When::Always, isAmount},
    {kKonf, "WarnZeitDM", Type::Text, "01:00:00", &Options::warnOnlineTime, 11},
    {kKonf, "Sound", Type::Text, "", file(0), 12},
    {kKonf, "SoundAnmldg", Type::Text, "", file(1), 12},
    {kKonf, "SoundZeit", Type::Text, "", file(2), 12},
    {kKonf, "SoundDM", Type::Text, "", file(3), 12},
    {kKonf, "SoundAuflegen", Type::Text, "", file(4), 12},
    {kKonf, "Analyzer", Type::Text, "", &Options::analyzerPath, 12},
    {kKonf, "Automatik", Type::Bool, "1", &Options::monitorConnections, 13, Read::WhileSwitchable,
     Default::Given, Write::Member, Reaction::Monitoring},
    {kKonf, "AutoMaxMin", Type::Bool, "0", &Options::autoMaxMin, 15},
    {kKonf, "AutoBeenden", Type::Bool, "0", &Options::closeAfterConnection, 15},
    {kKonf, "Ausblenden", Type::Bool, "0", &Options::hideStartStop, 15, Read::Always, Default::Given,
     Write::Member, Reaction::HideStartStop},
    {kKonf, "NameManuell", Type::Bool, "0", &Options::askConnectionName, 10},
    {kKonf, "GridHeight", Type::Text, "", &Options::gridHeight, 16},
    {kKonf, "WahlWdh", Type::Bool, "0", &Options::redial, 18, Read::Always, Default::Given, Write::Member,
     Reaction::Redial, When::Changed},
    {kKonf, "WahlWdhInt", Type::Text, "30", &Options::redialInterval, 18},
    {kKonf, "FehlerZeigen", Type::Bool, "1", &Options::showDialErrors, 18},
    {kCityPlus, "StartTag", Type::Text, "1", &Options::cityPlusStartDay, 17, Read::Always, Default::Given,
     Write::Member, Reaction::None, When::Always, isDayOfMonth},
    {kCityPlus, "Einheiten", Type::WholeText, "400", &Options::cityPlusUnits, 17, Read::Always,
     Default::Given, Write::Member, Reaction::CityPlusQuota, When::Always, isUnitCount},
    {kKonf, "Analog", Type::Bool, "1", &Options::analogLine, 19},
    // Only read: it names the key of the scrambled passwords the file holds.
    {kKonf, "PasswortSchluessel", Type::Int, "150", &Options::passwordKey, 19, Read::Always, Default::Given,
     Write::Never},
    {nullptr, nullptr, Type::Profiles, nullptr, &Options::connections, 20, Read::Always, Default::Given,
     Write::Member, Reaction::Profiles},
    {kKonf, "DarstArt", Type::Mode, "0", &Options::chartMode, 5, Read::FullOnly, Default::Given,
     Write::Member, Reaction::ChartMode},
    {kKonf, "Ver", Type::Int, "700", std::monostate{}, 0, Read::Never, Default::Given, Write::Given},
};

constexpr int kRows = int(std::size(kTable));
// The default key stands twice, as text in the table and as a constant of the profile code.
// Changing one without the other stops the build here.
static_assert(profile::DefaultScrambleKey == 150, "PasswortSchluessel's default");

// The member's kind must be the one the row's type stores.
constexpr bool holdsItsType(const Setting& s)
{
    // There is no default branch; a type missing from the switch ends at the final return false
    // and so fails the static_assert below.
    switch (s.type) {
    case Type::Bool:
        return std::holds_alternative<bool Options::*>(s.member);
    case Type::Int:
        // A row without a member is allowed only if it is written from def and never read. That
        // keeps such a row away from the code that reads or writes a member.
        return std::holds_alternative<int Options::*>(s.member) ||
               (std::holds_alternative<std::monostate>(s.member) && s.write == Write::Given &&
                s.read == Read::Never);
    // Two kinds are allowed because the chart mode is a plain int member while the signals' modes
    // are elements of an array.
    case Type::Mode:
        return std::holds_alternative<int Options::*>(s.member) ||
               std::holds_alternative<SoundModeAt>(s.member);
    case Type::Text:
        return std::holds_alternative<QString Options::*>(s.member) ||
               std::holds_alternative<SoundFileAt>(s.member);
    case Type::WholeText:
        return std::holds_alternative<QString Options::*>(s.member);
    case Type::Date:
        return std::holds_alternative<QDate Options::*>(s.member);
    case Type::Zone:
        return std::holds_alternative<TTariffZone Options::*>(s.member);
    case Type::Profiles:
        return std::holds_alternative<std::vector<ConnectionEntry> Options::*>(s.member);
    }
    return false;
}
// readRow and save rely on this check: their std::get calls would throw on a mismatch, and the
// pointer from textOf, which they dereference without a test, would be null.
static_assert(std::all_of(std::begin(kTable), std::end(kTable), holdsItsType),
              "a row's member does not match its type");

// Sorted once during static initialisation. Code that runs in another file's static initialiser
// must not rely on it, as it may run before the order is filled.
const std::array<const Setting*, kRows> kLoadOrder = [] {
    std::array<const Setting*, kRows> order{};
    for (int i = 0; i < kRows; ++i)
        order[i] = &kTable[i];
    // The sort has to be stable: rows of the same step keep their table order, so the five signal
    // modes of step 14 stay in signal order and "Zone" comes before "DarstArt" in step 5.
    std::stable_sort(order.begin(), order.end(),
                     [](const Setting* a, const Setting* b) { return a->loadStep < b->loadStep; });
    return order;
}();

// The name query keeps its history in a section of the same file.
constexpr const char* kHistory = "History";

bool isOwnSection(const QString& name)
{
    // The history is not a table row, so the search below would miss it.
    if (name.compare(QLatin1String(kHistory), Qt::CaseInsensitive) == 0) return true;
    // Letter case is ignored, so "konfiguration" counts as the program's section too. The profiles
    // row has no section and is skipped before its null pointer is compared.
    return std::any_of(std::begin(kTable), std::end(kTable), [&](const Setting& s) {
        return s.section && name.compare(QLatin1String(s.section), Qt::CaseInsensitive) == 0;
    });
}

// The profiles row has a null section, which gives an empty string; readRow and save compute it
// for that row as well but do not use it.
QString sectionOf(const Setting& s)
{
    return QLatin1String(s.section);
}

QString keyOf(const Setting& s)
{
    return QLatin1String(s.key);
}

// A row without a default gives a null string, which intDefOf turns into 0.
QString defOf(const Setting& s)
{
    return s.def ? QString::fromUtf8(s.def) : QString();
}

// Serves Bool rows as well as numbers: "1" gives 1, which readRow compares with 0 to get true.
int intDefOf(const Setting& s)
{
    return fmt::parseInt(defOf(s)).value_or(0);
}

// Ends the list of a profile's companion-program values in the file.
const QString kProfileEnd = QStringLiteral("~");

// The member a row names, as a reference of its own type.
template <typename O, typename F> decltype(auto) withMember(const Setting& s, O& o, F&& f)
{
    // The visitor is compiled for every alternative of Member, whatever the row really holds. So f
    // must accept each member type and return the same type for all of them, which is why the
    // callers branch with if constexpr. The references lead into o itself: a non-const Options can
    // be changed through them, a const one gives const references.
    return std::visit(
        [&](auto m) -> decltype(auto) {
            using M = decltype(m);
            if constexpr (std::is_same_v<M, std::monostate>)
                return f(m);
            else if constexpr (std::is_same_v<M, SoundModeAt>)
                return f((o.*m.modes)[m.index]);
            else if constexpr (std::is_same_v<M, SoundFileAt>)
                return f((o.*m.files)[m.index]);
            else
                return f(o.*m);
        },
        s.member);
}

// False for the placeholder of a row without a member, whatever const or reference is on the type.
// sameValue uses it to count such a row as unchanged.
template <typename T> constexpr bool isMember = !std::is_same_v<std::remove_cvref_t<T>, std::monostate>;

// Covers plain ints and the SoundMode enumeration alike. The 0 for other kinds is there because
// every alternative must compile; it is no sign of an error that a caller could test.
int intOf(const Setting& s, const Options& o)
{
    return withMember(s, o, [](auto& v) -> int {
        using T = std::remove_cvref_t<decltype(v)>;
        if constexpr (std::is_same_v<T, int> || std::is_same_v<T, SoundMode>)
            return int(v);
        else
            return 0;
    });
}

// Does no range check before the cast to SoundMode, so a caller handling a Mode row must have
// passed the value through isMode or take the row's default. Rows of other kinds are left
// unchanged.
void setInt(const Setting& s, Options& o, int value)
{
    withMember(s, o, [value](auto& v) {
        using T = std::remove_cvref_t<decltype(v)>;
        if constexpr (std::is_same_v<T, int>)
            v = value;
        else if constexpr (std::is_same_v<T, SoundMode>)
            v = SoundMode(value);
    });
}

// Returns a pointer into o, valid as long as o lives, or null when the row holds no text. Written
// as a template so that save can use it on const options and readRow on the ones being filled.
template <typename O> auto* textOf(const Setting& s, O& o)
{
    using Text = std::conditional_t<std::is_const_v<O>, const QString, QString>;
    return withMember(s, o, [](auto& v) -> Text* {
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(v)>, QString>)
            return &v;
        else
            return nullptr;
    });
}

// The limits are those of a choice with three items: 0, 1 and 2 pass, -1 and 3 do not.
bool isMode(int v)
{
    return v >= 0 && v <= 2;
}

// Reads one row into o; false when the file's text cannot be read.
bool readRow(const IniDocument& doc, const Setting& s, const QDate& today, Options& o)
{
    const QString section = sectionOf(s);
    const QString key = keyOf(s);
    switch (s.type) {
    case Type::Bool:
        withMember(s, o, [&](auto& v) {
            if constexpr (std::is_same_v<std::remove_cvref_t<decltype(v)>, bool>)
                v = doc.readBool(section, key, intDefOf(s) != 0);
        });
        return true;
    case Type::Int:
        // The window position has no default text. The empty fallback lets a missing key fail to
        // parse, so the member keeps the value load copied from current; a numeric fallback could
        // not be told from a stored position.
        if (s.defaultKind == Default::Current) {
            if (const std::optional<int> v = fmt::parseInt(doc.readString(section, key, QString())))
                setInt(s, o, *v);
            return true;
        }
        setInt(s, o, doc.readInt(section, key, intDefOf(s)));
        return true;
    case Type::Mode: {
        // Not one of the three items: taken as unreadable, so the default.
        const int v = doc.readInt(section, key, intDefOf(s));
        // A stored 3 for "Signal" becomes 1 and for "SignalZeit" 0, each row's own default. The
        // load goes on, unlike with an unreadable WholeText.
        setInt(s, o, isMode(v) ? v : intDefOf(s));
        return true;
    }
    case Type::Text:
    case Type::WholeText: {
        QString v = doc.readString(section, key, defOf(s));
        // Tested before fits, because the two failures differ: text that is no number gives up the
        // whole load, while a number out of range is merely replaced by the default in the next
        // step.
        if (s.type == Type::WholeText && !fmt::parseInt(v)) return false;
        if (s.fits && !s.fits(v)) v = defOf(s);
        *textOf(s, o) = v;
        return true;
    }
    case Type::Date: {
        // A missing "Datum" is given today's date as text, so it takes the same path through
        // parseDateText as a stored one and comes out as today.
        const QString fallback = s.defaultKind == Default::Today ? dateText(today) : defOf(s);
        const std::optional<QDate> d = parseDateText(doc.readString(section, key, fallback), today);
        if (!d) return false;
        o.*std::get<QDate Options::*>(s.member) = *d;
        return true;
    }
    case Type::Zone:
        // Exact comparison; any other value is City Call.
        o.*std::get<TTariffZone Options::*>(s.member) =
            tariff::zoneFromIniValue(doc.readString(section, key, defOf(s))).value_or(tzCity);
        return true;
    // Fills in the profiles of the entries already in o; the file neither adds nor removes
    // entries. The passwords are unscrambled with o.passwordKey, so the row that reads the key
    // must have a lower load step: it has 19, this one 20.
    case Type::Profiles:
        for (ConnectionEntry& e : o.*std::get<std::vector<ConnectionEntry> Options::*>(s.member))
            e.profile = TConnectionProfile::fromValues(readProfile(doc, e.name), o.passwordKey);
        return true;
    }
    return true;
}

// WhileSwitchable counts as read here. load checks the switch itself, but react does not, so the
// Monitoring reaction runs even when "Automatik" was skipped.
bool isRead(const Setting& s, bool full)
{
    return s.read != Read::Never && (s.read != Read::FullOnly || full);
}

// Both visits use the same row and so meet the same kind of member at run time. The nested lambdas
// are still compiled for every pair of kinds, and the if constexpr drops the pairs that cannot be
// compared.
bool sameValue(const Setting& s, const Options& a, const Options& b)
{
    return withMember(s, a, [&](const auto& va) {
        return withMember(s, b, [&](const auto& vb) {
            if constexpr (std::is_same_v<decltype(va), decltype(vb)> && isMember<decltype(va)>)
                return va == vb;
            else
                return true;
        });
    });
}

} // namespace

std::span<const Setting> table()
{
    return kTable;
}

std::span<const Setting* const> loadOrder()
{
    return kLoadOrder;
}

// Compares with letter case, unlike the section test in isOwnSection. The profiles row has no key
// and cannot be found this way. The pointer leads into the constant table and stays valid.
const Setting* row(QStringView key)
{
    for (const Setting& s : kTable)
        if (s.key && key == QLatin1String(s.key)) return &s;
    return nullptr;
}

// Positions count from 0 and signals from 1 here, so mode(0) and file(0) give the signal of value
// 1 and index 4 that of value 5. Any other row gets UnitEnd, so the result means something only
// for sound rows.
Signal signalOf(const Setting& s)
{
    if (const auto* m = std::get_if<SoundModeAt>(&s.member)) return Signal(m->index + 1);
    if (const auto* f = std::get_if<SoundFileAt>(&s.member)) return Signal(f->index + 1);
    return Signal::UnitEnd;
}

QString dateText(const QDate& date)
{
    return fmt::ddMMyy(date);
}

std::optional<QDate> parseDateText(const QString& text, const QDate& today)
{
    std::optional<QDate> d = fmt::parseDate(text, today.year());
    if (!d) return std::nullopt;
    // The date of the last save lies before today: "31.12.99" read in 2026 is 1999.
    const bool twoDigitYear = text.trimmed().section(u'.', 2).trimmed().size() <= 2;
    // Only dates after today move: on 10.03.2026 "05.03.26" stays in 2026, while "11.03.26"
    // becomes 1926. A year written with four digits is kept even if it lies in the future.
    if (twoDigitYear && *d > today) d = d->addYears(-100);
    return d;
}

QString profileSection(const QString& entryName)
{
    const QString stored = IniDocument::storedName(entryName);
    // The test uses the stored form of the name, since that is what would collide in the file.
    // Names that already start with "~" get another one, so that "~Fenster" becomes "~~Fenster"
    // and stays apart from an entry called "Fenster", which takes "~Fenster".
    if (isOwnSection(stored) || stored.startsWith(kProfileEnd)) return kProfileEnd + stored;
    return stored;
}

ProfileValues readProfile(const IniDocument& doc, const QString& entryName)
{
    // One pass over the section: a damaged file with many keys stays cheap.
    QHash<QString, QString> values;
    for (IniDocument::KeyValue& kv : doc.readKeyValues(profileSection(entryName))) {
        const QString key = kv.key.toCaseFolded();
        // The first of several equal keys wins; later ones are ignored.
        if (!values.contains(key)) values.insert(key, std::move(kv.value));
    }
    // Made here, not at load time: the defaults use a constant of another file.
    const ProfileValues defaults = profile::emptyValues();
    // The number of fixed values comes from the defaults, so the companion-program values begin
    // right after them.
    const int fixedValues = int(defaults.size());
    ProfileValues p;
    // The five fixed values are taken whatever they hold, "~" too: the profile
    // needs all five.
    for (int n = 0; n < fixedValues; ++n)
        p.append(values.value(QString::number(n), defaults[n]));
    // Needs no upper bound: a missing key yields the end mark, and the section holds finitely many
    // keys. With "5" and "6" present and "7" missing, two values are added, even if there is an
    // "8". An empty value does not end the list.
    for (int n = fixedValues;; ++n) {
        const QString v = values.value(QString::number(n), kProfileEnd);
        if (v == kProfileEnd) break;
        p.append(v);
    }
    return p;
}

void writeProfile(IniDocument& doc, const QString& entryName, const ProfileValues& profile)
{
    const QString section = profileSection(entryName);
    // A second section of the name (a damaged file) would take the new keys
    // and keep its old ones beyond them.
    while (doc.eraseSection(section)) {
    }
    // No end mark is written; the first missing key ends the list on reading, which works because
    // the old section is gone. A value "~" after the fixed ones would cut the list there at the
    // next read.
    for (int n = 0; n < profile.size(); ++n)
        doc.writeString(section, QString::number(n), profile[n]);
}

LoadResult load(const IniDocument& doc, const Options& current, const LoadInput& input)
{
    // All rows are read into this copy. Rows that are skipped keep the current value, and a
    // failure half-way leaves the caller's options untouched.
    Options o = current;
    for (const Setting* s : loadOrder()) {
        if (!isRead(*s, input.full)) continue;
        if (s->read == Read::WhileSwitchable && !input.monitoringSwitchable) continue;
        // Stops at the first unreadable value in load order, so with both a bad "Datum" and a bad
        // "Einheiten" the caller is told of "Datum", which has the lower step.
        if (!readRow(doc, *s, input.today, o)) return {std::nullopt, keyOf(*s)};
    }
    return {std::move(o), {}};
}

// Changes no options itself. full must be the value given to the load, or reactions would run for
// rows that were not read, or be left out for rows that were.
void react(const Options& before, const Options& after, bool full,
           const std::function<void(const Setting&)>& reaction)
{
    for (const Setting* s : loadOrder()) {
        if (s->reaction == Reaction::None || !isRead(*s, full)) continue;
        // Concerns "WahlWdh": its reaction is left out when the redial option is the same before
        // and after.
        if (s->when == When::Changed && sameValue(*s, before, after)) continue;
        reaction(*s);
    }
}

void save(IniDocument& doc, const Options& options, const QDate& today, const StoredPassword& password)
{
    const Options& o = options;
    for (const Setting& s : table()) {
        if (s.write == Write::Never) continue;
        const QString section = sectionOf(s);
        const QString key = keyOf(s);
        // Has to come before the switch: the "Ver" row has no member, and the Int branch would
        // write intOf's 0 instead of the default text.
        if (s.write == Write::Given) {
            doc.writeString(section, key, defOf(s));
            continue;
        }
        switch (s.type) {
        case Type::Bool:
            withMember(s, o, [&](const auto& v) {
                if constexpr (std::is_same_v<std::remove_cvref_t<decltype(v)>, bool>)
                    doc.writeBool(section, key, v);
            });
            break;
        case Type::Int:
        case Type::Mode:
            doc.writeInt(section, key, intOf(s, o));
            break;
        case Type::Text:
        case Type::WholeText:
            doc.writeString(section, key, *textOf(s, o));
            break;
        case Type::Date:
            // "Datum" records the day of the save, whatever options.cityPlusDate holds; the
            // options themselves are not updated.
            doc.writeString(
                section, key,
                dateText(s.write == Write::Today ? today : o.*std::get<QDate Options::*>(s.member)));
            break;
        case Type::Zone:
            doc.writeString(section, key,
                            tariff::zoneIniValue(o.*std::get<TTariffZone Options::*>(s.member)));
            break;
        case Type::Profiles: {
            // Names that differ only in letter case share a section, and the
            // program uses the first entry's profile for both: a later one
            // written over it would take the first one's profile away at the
            // next start.
            QSet<QString> written;
            for (const ConnectionEntry& e : o.*std::get<std::vector<ConnectionEntry> Options::*>(s.member)) {
                // Compares section names rather than entry names, so the "~" prefix is taken into
                // account, and folds the case to find entries that would share a section.
                const QString folded = profileSection(e.name).toCaseFolded();
                if (written.contains(folded)) continue;
                written.insert(folded);
                // An empty callback means the scrambled form under o.passwordKey. That is the key
                // load took from the file, and save leaves the key's own line alone, so the two
                // still match at the next start.
                const QString stored =
                    password ? password(e) : profile::storedPassword(e.profile.Password, o.passwordKey);
                writeProfile(doc, e.name, e.profile.toValues(stored));
            }
            break;
        }
        }
    }
}

Options normalised(Options o)
{
    for (const Setting& s : table()) {
        // Puts back modes only; plain Int rows such as the window position have no range and pass
        // unchanged.
        if (s.type == Type::Mode && !isMode(intOf(s, o))) setInt(s, o, intDefOf(s));
        if (!s.fits) continue;
        // Here "abc" in the units field simply becomes "400", whereas the same text in the file
        // would make load fail.
        if (QString* text = textOf(s, o); text && !s.fits(*text)) *text = defOf(s);
    }
    return o;
}

namespace {

// The viewer shares its section with the window position, so the table's rows already keep dial-up
// entries out of it.
const QString kViewerSection = QLatin1String(kFenster);

// Used by both loading and saving, so the column keys cannot drift apart: "Log_Row0" for the first
// column, and so on.
QString columnKey(int i)
{
    return QStringLiteral("Log_Row%1").arg(i);
}

} // namespace

LogViewerGeometry loadLogViewerGeometry(const IniDocument& doc, const LogViewerGeometry& current)
{
    LogViewerGeometry g = current;
    g.width = doc.readInt(kViewerSection, QStringLiteral("Log_Width"), current.width);
    g.height = doc.readInt(kViewerSection, QStringLiteral("Log_Height"), current.height);
    for (int i = 0; i < LogViewerGeometry::ColumnCount; ++i)
        g.columnWidths[size_t(i)] =
            doc.readInt(kViewerSection, columnKey(i), current.columnWidths[size_t(i)]);
    return g;
}

void saveLogViewerGeometry(IniDocument& doc, const LogViewerGeometry& g)
{
    doc.writeInt(kViewerSection, QStringLiteral("Log_Width"), g.width);
    doc.writeInt(kViewerSection, QStringLiteral("Log_Height"), g.height);
    for (int i = 0; i < LogViewerGeometry::ColumnCount; ++i)
        doc.writeInt(kViewerSection, columnKey(i), g.columnWidths[size_t(i)]);
}

// Keys are ignored, so gaps in the numbering do no harm and repeated names stay in the list.
QStringList loadHistory(const IniDocument& doc)
{
    QStringList names;
    // The value after the key, also for a key of more than one digit written
    // into the file by hand.
    for (const IniDocument::KeyValue& kv : doc.readKeyValues(QLatin1String(kHistory)))
        if (!kv.value.isEmpty()) names.append(kv.value);
    return names;
}

void saveHistory(IniDocument& doc, const QStringList& names, int count)
{
    const QString section = QLatin1String(kHistory);
    // Without this, a shorter list would leave the later keys of the previous one behind, and
    // loadHistory would bring them back. An empty list or a count of 0 writes nothing after the
    // erase.
    doc.eraseSection(section);
    // With twelve names and a count of 10, the first ten are kept as "0" to "9"; the caller must
    // put the names worth keeping in front.
    for (int i = 0; i < names.size() && i < count; ++i)
        doc.writeString(section, QString::number(i), names[i]);
}

} // namespace settings
