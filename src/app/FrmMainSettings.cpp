// Reading and writing the settings file: the table of keys walked over the
// controls that hold the settings.
#include "app/FrmMain.h"

#include <cstdlib>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>

#include "config/FrmOptions.h"
#include "config/IniDocument.h"
#include "config/SettingsBinder.h"
#include "config/SettingsTable.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Formats.h"
#include "platform/SecretStore.h"
#include "tariff/FrmTarif.h"

SettingsBinder TFrmMain::settingsHolders()
{
    SettingsBinder holders({FrmOptions, FrmTarif, this});
    holders.addVariable(QStringLiteral("Left"), {[this] { return QVariant(x()); },
                                                 [this](const QVariant& v) { move(v.toInt(), y()); }});
    holders.addVariable(QStringLiteral("Top"), {[this] { return QVariant(y()); },
                                                [this](const QVariant& v) { move(x(), v.toInt()); }});
    holders.addVariable(QStringLiteral("Zone"),
                        {[this] {
                             for (int z = tzCity; z <= tzTOnline; ++z)
                                 if (zoneItem(TTariffZone(z))->isChecked())
                                     return QVariant(tariff::zoneIniValue(TTariffZone(z)));
                             return QVariant();
                         },
                         [this](const QVariant& v) {
                             // Exact comparison; any other value is City Call.
                             const std::optional<TTariffZone> z = tariff::zoneFromIniValue(v.toString());
                             MnuCityZoneClick(zoneItem(z.value_or(tzCity)));
                         }});
    holders.addVariable(QStringLiteral("CityPlusUsed"),
                        {[this] { return QVariant(Call.CityPlusUsed); },
                         [this](const QVariant& v) { Call.CityPlusUsed = v.toInt(); }});
    holders.addVariable(QStringLiteral("CityPlusDate"),
                        {[this] { return QVariant(datetime::toQDate(Call.CityPlusDate)); },
                         [this](const QVariant& v) { Call.CityPlusDate = datetime::fromQDate(v.toDate()); }});
    holders.addReaction(QStringLiteral("ChkWindowDisplayClick"),
                        [this] { FrmOptions->ChkWindowDisplayClick(); });
    holders.addReaction(QStringLiteral("ChkAutomatikClick"), [this] { FrmOptions->ChkAutomatikClick(); });
    for (int n = 1; n <= 5; ++n)
        holders.addReaction(QStringLiteral("CbxSound%1Change").arg(n),
                            [this, n] { FrmOptions->CbxSoundChange(Signal(n)); });
    return holders;
}

void TFrmMain::LoadSettings(bool full)
{
    // Lets the window paint before the file is read.
    if (full) QCoreApplication::processEvents();
    // A save cut off by a kill or a power cut may have left its temporary file.
    if (full) IniDocument::removeLeftovers(IniFileName);
    const IniDocument doc = IniDocument::load(IniFileName);
    SettingsBinder holders = settingsHolders();
    holders.setScrambleKey(scrambleKey(doc));
    if (doc.status() == IniDocument::Status::Unreadable ||
        !settings::load(doc, full, datetime::toQDate(Clock::instance().today()), holders).ok) {
        settingsUnreadable();
        return;
    }
    if (full)
        MnuSonder->menuAction()->setChecked(MnuCityWeekend->isChecked() || MnuCityPlus->isChecked() ||
                                            MnuBuendelung->isChecked());
    if (!holders.value(*settings::row(u"ImmerVorne")).toBool()) setStayOnTop(false);
    // What the edit made of the stored text counts, as when the dialog closes.
    const std::optional<int> quota = fmt::parseInt(holders.value(*settings::row(u"Einheiten")).toString());
    if (!quota) {
        settingsUnreadable();
        return;
    }
    CityPlusQuota = *quota;
    m_keyringPasswordsRead = false;
}

int TFrmMain::scrambleKey(const IniDocument& doc)
{
    // The file's scrambled passwords and their key; the keyring needs neither.
    return fmt::parseInt(doc.readString(QStringLiteral("Konfiguration"), QStringLiteral("PasswortSchluessel"),
                                        QString::number(profile::DefaultScrambleKey)))
        .value_or(profile::DefaultScrambleKey);
}

void TFrmMain::readKeyringPasswords()
{
    QComboBox* entries = FrmOptions->CbxConnections;
    if (m_keyringPasswordsRead || entries->count() == 0) return;
    m_keyringPasswordsRead = true;
    SecretStore& store = SecretStore::instance();
    for (int i = 0; i < entries->count(); ++i) {
        auto p = entries->itemData(i).value<TConnectionProfile>();
        // A password still in the file (an older file, or no keyring at the last
        // save) is the newer one; it moves into the keyring at the next save.
        if (!p.Password.isEmpty()) continue;
        if (const std::optional<QString> secret = store.read(entries->itemText(i))) {
            p.Password = *secret;
            entries->setItemData(i, QVariant::fromValue(p));
        }
    }
    FrmOptions->LblPasswordStore->setVisible(!store.available());
}

void TFrmMain::settingsUnreadable()
{
    Dialogs::instance().message(this, Dialogs::Icon::Error,
                                QStringLiteral("Fehler beim Lesen der Inidatei!"));
    // Nothing may be saved over a file that could not be read.
    m_settingsUnreadable = true;
    if (m_endProgram)
        m_endProgram();
    else
        std::_Exit(EXIT_FAILURE);
}

void TFrmMain::SaveSettings()
{
    if (m_settingsUnreadable) return;
    IniDocument doc = IniDocument::load(IniFileName);
    SettingsBinder holders = settingsHolders();
    const int key = scrambleKey(doc);
    holders.setScrambleKey(key);
    // Passwords go to the keyring; the file keeps them only where none takes them.
    bool passwordInFile = false;
    SecretStore& store = SecretStore::instance();
    holders.setStoredPassword([&](int i, const TConnectionProfile& p) {
        const QString entry = FrmOptions->CbxConnections->itemText(i);
        if (p.Password.isEmpty()) {
            // A password not read from the keyring yet is not empty, only unread:
            // nobody can have changed it.
            if (m_keyringPasswordsRead) store.remove(entry);
            return QString();
        }
        if (store.write(entry, p.Password)) return QString();
        passwordInFile = true;
        return profile::storedPassword(p.Password, key);
    });
    settings::save(doc, datetime::toQDate(Clock::instance().today()), holders);
    if (passwordInFile) FrmOptions->LblPasswordStore->setVisible(true);
    // One replacement of the whole file: a refused write leaves it as it was.
    if (!doc.save(IniFileName, passwordInFile))
        Dialogs::instance().message(this, Dialogs::Icon::Error,
                                    QStringLiteral("Fehler beim Schreiben der Inidatei!"));
}
