#include "SettingsTable.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include <QHash>
#include <QSet>

#include "platform/Formats.h"

namespace settings {

namespace {

constexpr const char* kFenster = "Fenster";
constexpr const char* kKonf = "Konfiguration";
constexpr const char* kCityPlus = "CityPlus";

// Save order. The load order follows the steps: window position, special
// tariffs, CityPlus count and date, zone and chart view, then the options in
// the order of the options dialog's reactions, last the profiles.
const Setting kTable[] = {
    {kFenster, "XPos", Type::Int, nullptr, "Left", 1, Read::FullOnly, Default::Current},
    {kFenster, "YPos", Type::Int, nullptr, "Top", 1, Read::FullOnly, Default::Current},
    {kKonf, "Zone", Type::Text, "City", "Zone", 5, Read::FullOnly},
    {kKonf, "CityWeekend", Type::Bool, "0", "MnuCityWeekend", 2, Read::FullOnly},
    {kCityPlus, "CityPlus", Type::Bool, "0", "MnuCityPlus", 2, Read::FullOnly},
    {kKonf, "Buendelung", Type::Bool, "0", "MnuBuendelung", 2, Read::FullOnly},
    {kCityPlus, "Verbraucht", Type::Int, "0", "CityPlusUsed", 3, Read::FullOnly},
    {kCityPlus, "Datum", Type::Date, nullptr, "CityPlusDate", 4, Read::FullOnly, Default::Today,
     Write::Today},
    {kKonf, "ImmerVorne", Type::Bool, "1", "ChkImmerVorne", 6},
    {kKonf, "Minimiert", Type::Bool, "0", "ChkMinimiert", 7},
    {kKonf, "Titelleiste", Type::Bool, "1", "ChkWindowDisplay", 8, Read::Always, Default::Given,
     Write::Holder, nullptr, "ChkWindowDisplayClick"},
    {kKonf, "TitelformatLang", Type::Bool, "0", "RadTitleLong", 9, Read::Always, Default::Given,
     Write::Holder, "RadTitleShort"},
    {kKonf, "Signal", Type::Mode, "1", "CbxSound1", 14, Read::Always, Default::Given, Write::Holder, nullptr,
     "CbxSound1Change"},
    {kKonf, "SignalAnmldg", Type::Mode, "1", "CbxSound2", 14, Read::Always, Default::Given, Write::Holder,
     nullptr, "CbxSound2Change"},
    {kKonf, "SignalZeit", Type::Mode, "0", "CbxSound3", 14, Read::Always, Default::Given, Write::Holder,
     nullptr, "CbxSound3Change"},
    {kKonf, "SignalDM", Type::Mode, "0", "CbxSound4", 14, Read::Always, Default::Given, Write::Holder,
     nullptr, "CbxSound4Change"},
    {kKonf, "SignalAuflegen", Type::Mode, "0", "CbxSound5", 14, Read::Always, Default::Given, Write::Holder,
     nullptr, "CbxSound5Change"},
    {kKonf, "WarnZeit", Type::Text, "15", "EdtWarnZeit", 11},
    {kKonf, "WarnZeitMin", Type::Text, "05,00", "EdtSoundTime", 11},
    {kKonf, "WarnZeitDM", Type::Text, "01:00:00", "EdtSoundDM", 11},
    {kKonf, "Sound", Type::Text, "", "EdtSound", 12},
    {kKonf, "SoundAnmldg", Type::Text, "", "EdtSound2", 12},
    {kKonf, "SoundZeit", Type::Text, "", "EdtSound3", 12},
    {kKonf, "SoundDM", Type::Text, "", "EdtSound4", 12},
    {kKonf, "SoundAuflegen", Type::Text, "", "EdtSound5", 12},
    {kKonf, "Analyzer", Type::Text, "", "EdtAnalyzer", 12},
    {kKonf, "Automatik", Type::Bool, "1", "ChkAutomatik", 13, Read::WhileEnabled, Default::Given,
     Write::Holder, nullptr, "ChkAutomatikClick"},
    {kKonf, "AutoMaxMin", Type::Bool, "0", "ChkAutoMaxMin", 15},
    {kKonf, "AutoBeenden", Type::Bool, "0", "ChkBeenden", 15},
    {kKonf, "Ausblenden", Type::Bool, "0", "ChkAusblenden", 15},
    {kKonf, "NameManuell", Type::Bool, "0", "ChkRequestName", 10},
    {kKonf, "GridHeight", Type::Text, "", "EdtGridHeight", 16},
    {kKonf, "WahlWdh", Type::Bool, "0", "ChkRedial", 18},
    {kKonf, "WahlWdhInt", Type::Text, "30", "EdtRedial", 18},
    {kKonf, "FehlerZeigen", Type::Bool, "1", "ChkShowError", 18},
    {kCityPlus, "StartTag", Type::Text, "1", "EdtCPTag", 17},
    {kCityPlus, "Einheiten", Type::WholeText, "400", "EdtCPEinheiten", 17},
    {kKonf, "Analog", Type::Bool, "1", "RadAnalog", 19, Read::Always, Default::Given, Write::Holder,
     "RadISDN"},
    {nullptr, nullptr, Type::Profiles, nullptr, "CbxConnections", 20},
    {kKonf, "DarstArt", Type::Mode, "0", "RadDarstellung", 5, Read::FullOnly},
    {kKonf, "Ver", Type::Int, "700", nullptr, 0, Read::Never, Default::Given, Write::Given},
};

constexpr int kRows = int(std::size(kTable));

const std::array<const Setting*, kRows> kLoadOrder = [] {
    std::array<const Setting*, kRows> order{};
    for (int i = 0; i < kRows; ++i)
        order[i] = &kTable[i];
    std::stable_sort(order.begin(), order.end(),
                     [](const Setting* a, const Setting* b) { return a->loadStep < b->loadStep; });
    return order;
}();

// The name query keeps its history in a section of the same file.
constexpr const char* kHistory = "History";

bool isOwnSection(const QString& name)
{
    if (name.compare(QLatin1String(kHistory), Qt::CaseInsensitive) == 0) return true;
    return std::any_of(std::begin(kTable), std::end(kTable), [&](const Setting& s) {
        return s.section && name.compare(QLatin1String(s.section), Qt::CaseInsensitive) == 0;
    });
}

QString sectionOf(const Setting& s)
{
    return QLatin1String(s.section);
}

QString keyOf(const Setting& s)
{
    return QLatin1String(s.key);
}

// Ends the list of a profile's companion-program values in the file.
const QString kProfileEnd = QStringLiteral("~");

// The value of one row as the holder takes it; invalid when the holder keeps
// its value; nullopt when the file's text cannot be read.
std::optional<QVariant> readValue(const IniDocument& doc, const Setting& s, const QDate& today)
{
    const QString def = s.def ? QString::fromUtf8(s.def) : QString();
    switch (s.type) {
    case Type::Bool:
        return QVariant(doc.readBool(sectionOf(s), keyOf(s), fmt::parseInt(def).value_or(0) != 0));
    case Type::Int:
        if (s.defaultKind == Default::Current) {
            const std::optional<int> v = fmt::parseInt(doc.readString(sectionOf(s), keyOf(s), QString()));
            return v ? QVariant(*v) : QVariant();
        }
        return QVariant(doc.readInt(sectionOf(s), keyOf(s), fmt::parseInt(def).value_or(0)));
    case Type::Mode: {
        const int fallback = fmt::parseInt(def).value_or(0);
        const int v = doc.readInt(sectionOf(s), keyOf(s), fallback);
        // Not one of the three items: taken as unreadable, so the default.
        return QVariant(v >= 0 && v <= 2 ? v : fallback);
    }
    case Type::Text:
        return QVariant(doc.readString(sectionOf(s), keyOf(s), def));
    case Type::WholeText: {
        const QString v = doc.readString(sectionOf(s), keyOf(s), def);
        if (!fmt::parseInt(v)) return std::nullopt;
        return QVariant(v);
    }
    case Type::Date: {
        const QString fallback = s.defaultKind == Default::Today ? dateText(today) : def;
        const std::optional<QDate> d = parseDateText(doc.readString(sectionOf(s), keyOf(s), fallback), today);
        if (!d) return std::nullopt;
        return QVariant(*d);
    }
    case Type::Profiles:
        break;
    }
    return QVariant();
}

} // namespace

Holders::~Holders() = default;

std::span<const Setting> table()
{
    return kTable;
}

std::span<const Setting* const> loadOrder()
{
    return kLoadOrder;
}

const Setting* row(QStringView key)
{
    for (const Setting& s : kTable)
        if (s.key && key == QLatin1String(s.key)) return &s;
    return nullptr;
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
    if (twoDigitYear && *d > today) d = d->addYears(-100);
    return d;
}

QString profileSection(const QString& entryName)
{
    const QString stored = IniDocument::storedName(entryName);
    if (isOwnSection(stored) || stored.startsWith(kProfileEnd)) return kProfileEnd + stored;
    return stored;
}

ProfileValues readProfile(const IniDocument& doc, const QString& entryName)
{
    // One pass over the section: a damaged file with many keys stays cheap.
    QHash<QString, QString> values;
    for (IniDocument::KeyValue& kv : doc.readKeyValues(profileSection(entryName))) {
        const QString key = kv.key.toCaseFolded();
        if (!values.contains(key)) values.insert(key, std::move(kv.value));
    }
    // Made here, not at load time: the defaults use a constant of another file.
    const ProfileValues defaults = profile::emptyValues();
    const int fixedValues = int(defaults.size());
    ProfileValues p;
    // The five fixed values are taken whatever they hold, "~" too: the profile
    // needs all five.
    for (int n = 0; n < fixedValues; ++n)
        p.append(values.value(QString::number(n), defaults[n]));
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
    for (int n = 0; n < profile.size(); ++n)
        doc.writeString(section, QString::number(n), profile[n]);
}

LoadResult load(const IniDocument& doc, bool full, const QDate& today, Holders& holders)
{
    struct Pending
    {
        const Setting* setting;
        QVariant value; // invalid: the holder keeps its value
    };
    std::vector<Pending> pending;
    std::vector<ProfileValues> profiles;
    // Everything is read first, so a value that cannot be read leaves every
    // holder as it was.
    for (const Setting* s : loadOrder()) {
        if (s->read == Read::Never || (s->read == Read::FullOnly && !full)) continue;
        if (s->type == Type::Profiles) {
            for (int i = 0; i < holders.entryCount(); ++i)
                profiles.push_back(readProfile(doc, holders.entryName(i)));
            pending.push_back({s, {}});
            continue;
        }
        if (s->read == Read::WhileEnabled && !holders.enabled(*s)) {
            pending.push_back({s, {}});
            continue;
        }
        std::optional<QVariant> v = readValue(doc, *s, today);
        if (!v) return {false, keyOf(*s)};
        pending.push_back({s, std::move(*v)});
    }
    for (const Pending& p : pending) {
        if (p.setting->type == Type::Profiles) {
            for (int i = 0; i < int(profiles.size()); ++i)
                holders.setProfile(i, profiles[i]);
        } else if (p.value.isValid()) {
            holders.setValue(*p.setting, p.value);
        }
        if (p.setting->reaction) holders.react(*p.setting);
    }
    return {};
}

void save(IniDocument& doc, const QDate& today, const Holders& holders)
{
    for (const Setting& s : table()) {
        if (s.type == Type::Profiles) {
            // Names that differ only in letter case share a section, and the
            // program uses the first entry's profile for both: a later one
            // written over it would take the first one's profile away at the
            // next start.
            QSet<QString> written;
            for (int i = 0; i < holders.entryCount(); ++i) {
                const QString name = holders.entryName(i);
                const QString section = profileSection(name).toCaseFolded();
                if (written.contains(section)) continue;
                written.insert(section);
                writeProfile(doc, name, holders.profile(i));
            }
            continue;
        }
        const QString section = sectionOf(s);
        const QString key = keyOf(s);
        if (s.write == Write::Given) {
            doc.writeString(section, key, QString::fromUtf8(s.def));
            continue;
        }
        const QVariant v = s.write == Write::Today ? QVariant(today) : holders.value(s);
        if (!v.isValid()) continue;
        switch (s.type) {
        case Type::Bool:
            doc.writeBool(section, key, v.toBool());
            break;
        case Type::Int:
        case Type::Mode:
            doc.writeInt(section, key, v.toInt());
            break;
        case Type::Text:
        case Type::WholeText:
            doc.writeString(section, key, v.toString());
            break;
        case Type::Date:
            doc.writeString(section, key, dateText(v.toDate()));
            break;
        case Type::Profiles:
            break;
        }
    }
}

} // namespace settings
