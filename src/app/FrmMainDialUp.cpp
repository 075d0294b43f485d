// The main window's side of dial-up networking: the entry list, the menu of
// entries and the connection monitor's reactions.
#include "app/FrmMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "dialup/DialUpService.h"
#include "dialup/FrmRedial.h"
#include "platform/Dialogs.h"
#include "platform/Formats.h"
#include "platform/FormStyle.h"
#include "platform/Pictures.h"
#include "shell/TrayIcon.h"

namespace {
// Puts the item at the top of the popup menu in place of the other one.
void swapMenuItem(QMenu* menu, QAction* out, QAction* in)
{
    // Removing an action does not delete it, so the item can be swapped back in later.
    menu->removeAction(out);
    // Read after the removal, so the first item is never the one just taken out. In an emptied
    // menu the position is nullptr, for which insertAction appends.
    const QList<QAction*> items = menu->actions();
    menu->insertAction(items.isEmpty() ? nullptr : items.first(), in);
}
} // namespace

// Carries out what the connection monitor decides, on the main window's controls.
class MonitorHost : public ConnectionMonitor::Host
{
public:
    // Holds a reference only: CheckConnection makes a host on the stack for a single poll, and
    // what must outlast the poll stays in the window and in m_monitor.
    explicit MonitorHost(TFrmMain& w) : m(w) {}

    bool showErrorOption() const override { return m.m_options.showDialErrors; }
    bool redialOption() const override { return m.m_options.redial; }
    bool autoMaxMinOption() const override { return m.m_options.autoMaxMin; }
    bool mainHidden() const override { return m.MainHidden; }
    bool startStopEnabled() const override { return m.BtnStartStop->isEnabled(); }
    // Answered from the meter's display, not from the label, so it is right even before drawCall
    // has copied the display to the screen.
    bool connectionShown() const override { return m.m_meter.display().taktomatRed; }
    bool manualCall() const override { return m.Call.ManualCall; }

    void hangUp() override { m.HangUp(); }
    void startPrograms(int moment) override { m.StartPrograms(moment); }
    void playSignal(Signal signal) override { m.PlaySignal(signal); }
    void showError(const QString& text) override
    {
        // Must come before the message: the box blocks inside the poll, and when that poll runs
        // from a tick the timer would stay silent until the box is closed.
        m.keepTicking();
        Dialogs::instance().message(&m, Dialogs::Icon::Error, text);
    }
    bool askRedial(const QString& text) override
    {
        TFrmRedial dialog(m.m_options.redialInterval, &m);
        dialog.Memo1->appendPlainText(text);
        m.keepTicking();
        m.beginModal(false);
        const int result = Dialogs::instance().exec(dialog);
        m.endModal(false);
        // Any result but Rejected counts as consent, so dismissing the dialog with Escape means no
        // redial.
        return result != QDialog::Rejected;
    }
    // No sender makes DialEntry reuse LastDialIndex, the entry dialled last.
    void dialAgain() override { m.DialEntry(nullptr); }
    void setConnectionName(const QString& entryName) override { m.m_meter.setConnectionName(entryName); }
    void showConnecting() override
    {
        m.LblTaktomat->setText(QStringLiteral("Verbinde..."));
        m.TrayIcon1->setToolTip(QStringLiteral("Verbinde..."));
        m.TrayIcon1->setIcon(pictures::icon(QStringLiteral(":/IconRed.xpm")));
        // Reset before drawCall, which copies the meter's display to the labels and would
        // otherwise show the old figures. The caption is set by hand above, as drawCall handles
        // only its colour.
        m.m_meter.resetFigures();
        m.drawCall();
        // An automatic hang-up belongs to the connection it was armed for: a new
        // one (a redial, too) starts without it.
        m.disarmAutoHangUp();
    }
    void showLoggedIn() override { m.LblTaktomat->setText(QStringLiteral("Taktomat Pro")); }
    void toggleHidden() override { m.MnuMinimierenClick(); }

    void showConnectionListed() override
    {
        m.MnuManuellStarten->setEnabled(false);
        m.BtnStartStop->setToolTip(QString());
        // The meter is told first and drawn afterwards, since drawCall compares its display with
        // what was last drawn.
        m.m_meter.setConnectionShown(true);
        m.drawCall();
        m.BtnStartStop->setEnabled(false);
        // Once the submenu has been swapped out, a repeated call leaves the menu alone.
        // HangUpMenuItem needs no test of its own: LoadDialEntries creates it together with
        // ConnectMenuItem.
        if (m.ConnectMenuItem && m.MnuPopUp->actions().contains(m.ConnectMenuItem)) {
            swapMenuItem(m.MnuPopUp, m.ConnectMenuItem, m.HangUpMenuItem);
            m.MnuAutoHang->setVisible(true);
        }
    }

    void showConnectionEnded() override
    {
        m.LblTaktomat->setText(QStringLiteral("Taktomat Pro"));
        m.TrayIcon1->setIcon(pictures::icon(QStringLiteral(":/IconBlack.xpm")));
        m.TrayIcon1->setToolTip(QStringLiteral("Taktomat Pro"));
        // BtnStartStopClick may have left the caption at "Stoppen", so caption and hint go back to
        // their starting texts here.
        m.MnuManuellStarten->setText(QStringLiteral("Manuell &Starten"));
        m.m_meter.setConnectionShown(false);
        m.drawCall();
        m.BtnStartStop->setEnabled(true);
        m.MnuManuellStarten->setEnabled(true);
        m.MnuAutoHang->setVisible(false);
        m.disarmAutoHangUp();
        m.BtnStartStop->setToolTip(QStringLiteral("manuell Starten"));
        if (m.ConnectMenuItem) swapMenuItem(m.MnuPopUp, m.HangUpMenuItem, m.ConnectMenuItem);
    }

private:
    TFrmMain& m;
};

// Position of the named entry, or -1. The lookup returns a pointer into the connections array, so
// its distance from the start is the index: the third entry gives 2.
int TFrmMain::connectionIndex(const QString& entryName) const
{
    const ConnectionEntry* e = m_options.connection(entryName);
    return e ? int(e - m_options.connections.data()) : -1;
}

// Returns a copy, so the caller's profile stays valid when the connection list changes.
std::optional<TConnectionProfile> TFrmMain::findProfile(const QString& entryName) const
{
    const ConnectionEntry* e = m_options.connection(entryName);
    if (!e) return std::nullopt;
    return e->profile;
}

bool TFrmMain::CheckConnection()
{
    MonitorHost host(*this);
    return m_monitor.poll(*m_dialUp, host);
}

// Ends every connection the service reports, not just the one dialled from here. Companion
// programs are closed only when no redial is under way.
void TFrmMain::HangUp()
{
    for (const DialUpService::Connection& c : m_dialUp->connections())
        m_dialUp->hangUp(c.handle);
    // A redial goes on with the programs of the failed attempt.
    if (m_monitor.state().Redialing) return;
    m_companions.closeAll();
}

// Looks the profile up by the name of the current connection; without one, nothing is started.
// Each problem is copied into its own zero-delay timer call, which Qt drops if the window is gone
// by then.
void TFrmMain::StartPrograms(int moment)
{
    const std::optional<TConnectionProfile> p = findProfile(Call.ConnectionName);
    if (!p) return;
    // Said once the poll is through, so the connection goes on meanwhile.
    for (const QString& problem : m_companions.start(*p, moment))
        QTimer::singleShot(
            0, this, [this, problem] { Dialogs::instance().message(this, Dialogs::Icon::Error, problem); });
}

void TFrmMain::MnuAutoHangClick()
{
    // Expects the mark as it was before the click: the menu connection undoes Qt's own flip first.
    // From here on the mark decides both caption and timer.
    MnuAutoHang->setChecked(!MnuAutoHang->isChecked());
    if (MnuAutoHang->isChecked()) {
        QString text;
        // Stays empty until a valid number is given: "0" parses but is reset and asked again,
        // while " 15 " is trimmed and arms 15 minutes.
        std::optional<int> minutes;
        // Whole minutes from 1 on; anything else is asked again, as it was typed.
        while (!minutes) {
            const std::optional<QString> answer = Dialogs::instance().inputText(
                this, QStringLiteral("Automatisch Auflegen"), QStringLiteral("Nach wieviel Minuten?"), text);
            // Cancelling leaves minutes empty, which takes the mark off again below.
            if (!answer) break;
            text = *answer;
            minutes = fmt::parseInt(text.trimmed());
            if (minutes && *minutes < 1) minutes.reset();
        }
        if (minutes) {
            HangUpMinutes = *minutes;
            MnuAutoHang->setText(QStringLiteral("&Automatisch Auflegen (%1)").arg(HangUpMinutes));
        } else {
            MnuAutoHang->setChecked(false);
        }
    }
    // Covers switching off as well as a cancelled question, so no old minute count stays in the
    // caption.
    if (!MnuAutoHang->isChecked()) MnuAutoHang->setText(QStringLiteral("&Automatisch Auflegen"));
    if (MnuAutoHang->isChecked())
        TmrHangUp->start();
    else
        TmrHangUp->stop();
}

// Runs once a minute while armed. With 2 minutes set, the first run shows (1) and the second
// reaches 0 and hangs up.
void TFrmMain::TmrHangUpTimer()
{
    --HangUpMinutes;
    if (HangUpMinutes != 0) {
        MnuAutoHang->setText(QStringLiteral("&Automatisch Auflegen (%1)").arg(HangUpMinutes));
        return;
    }
    // Disarmed before hanging up, so the timer cannot fire again at 0 and count on into negative
    // numbers, which the test above would not stop.
    disarmAutoHangUp();
    HangUp();
}

// Harmless when nothing is armed. HangUpMinutes keeps its value, as the next arming overwrites it.
void TFrmMain::disarmAutoHangUp()
{
    TmrHangUp->stop();
    MnuAutoHang->setChecked(false);
    MnuAutoHang->setText(QStringLiteral("&Automatisch Auflegen"));
}

// No list at all switches monitoring off, while an empty list leaves it on and merely creates no
// dial menu.
void TFrmMain::LoadDialEntries()
{
    const std::optional<QStringList> entries = m_dialUp->entries();
    if (!entries) {
        // Without dial-up networking there is nothing to watch for this run.
        m_options.monitorConnections = false;
        m_monitoringSwitchable = false;
        return;
    }
    for (const QString& name : *entries) {
        // Built on the first name only, so the other methods test ConnectMenuItem before using it.
        // The hang-up item is created here but enters the menu only through swapMenuItem.
        if (!ConnectMenuItem) {
            auto* submenu = new QMenu(QStringLiteral("Verbinden"), MnuPopUp);
            submenu->setObjectName(QStringLiteral("ConnectMenu"));
            ConnectMenuItem = submenu->menuAction();
            ConnectMenuItem->setObjectName(QStringLiteral("ConnectMenuItem"));
            const QList<QAction*> items = MnuPopUp->actions();
            MnuPopUp->insertAction(items.isEmpty() ? nullptr : items.first(), ConnectMenuItem);
            HangUpMenuItem = new QAction(QStringLiteral("Verbindung beenden"), MnuPopUp);
            HangUpMenuItem->setObjectName(QStringLiteral("HangUpMenuItem"));
            connect(HangUpMenuItem, &QAction::triggered, this, &TFrmMain::HangUp);
        }
        m_options.connections.push_back({name, TConnectionProfile()});
        QAction* item = ConnectMenuItem->menu()->addAction(name);
        // DialEntry finds the entry by the action's text, so the caption must stay exactly the
        // entry name.
        connect(item, &QAction::triggered, this, [this, item] { DialEntry(item); });
        EntryMenuItems.push_back(item);
    }
}

void TFrmMain::DialEntry(QAction* sender)
{
    // An unknown name stores -1, so a later redial without a sender does nothing either.
    LastDialIndex = sender ? connectionIndex(sender->text()) : LastDialIndex;
    if (LastDialIndex < 0 || LastDialIndex >= int(m_options.connections.size())) return;
    // Called before the entry is picked, so whatever it changes in the entries is already in the
    // values dialled.
    readKeyringPasswords();
    const ConnectionEntry& e = m_options.connections[size_t(LastDialIndex)];
    m_dialUp->dial(e.name.left(256), e.profile.UserId.left(256), e.profile.Password.left(256));
}
