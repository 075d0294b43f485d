// Reading and writing the settings file, and what follows a read on screen.
#include "app/FrmMain.h"

#include <cstdlib>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

#include "config/IniDocument.h"
#include "config/SettingsTable.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/SecretStore.h"
#include "tariff/FrmTarif.h"

void TFrmMain::LoadSettings(bool full)
{
    // Lets the window paint before the file is read.
    if (full) QCoreApplication::processEvents();
    // A save cut off by a kill or a power cut may have left its temporary file.
    if (full) IniDocument::removeLeftovers(IniFileName);
    const IniDocument doc = IniDocument::load(IniFileName);
    Options current = m_options;
    current.windowLeft = x();
    current.windowTop = y();
    const QDate today = datetime::toQDate(Clock::instance().today());
    settings::LoadResult read;
    if (doc.status() != IniDocument::Status::Unreadable)
        read = settings::load(doc, current, {full, today, m_monitoringSwitchable});
    if (!read.options) {
        settingsUnreadable();
        return;
    }
    const Options before = std::exchange(m_options, std::move(*read.options));
    if (full) {
        m_meter.setCityPlusUsed(m_options.cityPlusUsed);
        m_meter.setCityPlusDate(datetime::fromQDate(m_options.cityPlusDate));
    }
    settings::react(before, m_options, full, [this](const settings::Setting& row) { applySetting(row); });
    m_keyringPasswordsRead = false;
}

void TFrmMain::applySetting(const settings::Setting& row)
{
    const Options& o = m_options;
    switch (row.reaction) {
    case settings::Reaction::WindowPosition:
        move(o.windowLeft, o.windowTop);
        break;
    case settings::Reaction::SpecialTariffs:
        MnuCityWeekend->setChecked(o.cityWeekend);
        MnuCityPlus->setChecked(o.cityPlus);
        MnuBuendelung->setChecked(o.bundling);
        MnuSonder->menuAction()->setChecked(o.cityWeekend || o.cityPlus || o.bundling);
        break;
    case settings::Reaction::Zone:
        MnuCityZoneClick(zoneItem(o.zone));
        break;
    case settings::Reaction::ChartMode:
        FrmTarif->setDarstellung(o.chartMode);
        break;
    case settings::Reaction::StayOnTop:
        if (!o.stayOnTop) setStayOnTop(false);
        break;
    case settings::Reaction::WindowDisplay:
        // Switched off: the foreign window gets its own title back.
        if (!o.titleBarDisplay) RestoreTitleBar();
        break;
    case settings::Reaction::Monitoring:
        monitoringChanged(o.monitorConnections);
        break;
    case settings::Reaction::HideStartStop:
        ChkAusblendenClick(o.hideStartStop);
        break;
    case settings::Reaction::CityPlusQuota:
        CityPlusQuota = o.cityPlusAllowance();
        break;
    default:
        break;
    }
}

void TFrmMain::readKeyringPasswords()
{
    if (m_keyringPasswordsRead || m_options.connections.empty()) return;
    m_keyringPasswordsRead = true;
    SecretStore& store = SecretStore::instance();
    for (ConnectionEntry& e : m_options.connections) {
        // A password still in the file (an older file, or no keyring at the last
        // save) is the newer one; it moves into the keyring at the next save.
        if (!e.profile.Password.isEmpty()) continue;
        if (const std::optional<QString> secret = store.read(e.name)) e.profile.Password = *secret;
    }
    m_passwordInFile = !store.available();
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
    m_options.windowLeft = x();
    m_options.windowTop = y();
    m_options.cityPlusUsed = Call.CityPlusUsed;
    // Passwords go to the keyring; the file keeps them only where none takes them.
    bool passwordInFile = false;
    SecretStore& store = SecretStore::instance();
    const int key = m_options.passwordKey;
    const auto stored = [&](const ConnectionEntry& e) {
        if (e.profile.Password.isEmpty()) {
            // A password not read from the keyring yet is not empty, only unread:
            // nobody can have changed it.
            if (m_keyringPasswordsRead) store.remove(e.name);
            return QString();
        }
        if (store.write(e.name, e.profile.Password)) return QString();
        passwordInFile = true;
        return profile::storedPassword(e.profile.Password, key);
    };
    settings::save(doc, m_options, datetime::toQDate(Clock::instance().today()), stored);
    if (passwordInFile) m_passwordInFile = true;
    // One replacement of the whole file: a refused write leaves it as it was.
    if (!doc.save(IniFileName, passwordInFile))
        Dialogs::instance().message(this, Dialogs::Icon::Error,
                                    QStringLiteral("Fehler beim Schreiben der Inidatei!"));
}
