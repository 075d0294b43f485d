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

#include "config/FrmOptions.h"
#include "dialup/DialUpService.h"
#include "dialup/FrmRedial.h"
#include "platform/DeferredLineEdit.h"
#include "platform/Dialogs.h"
#include "platform/Formats.h"
#include "platform/Pictures.h"
#include "shell/TrayIcon.h"

namespace {
// Puts the item at the top of the popup menu in place of the other one.
void swapMenuItem(QMenu* menu, QAction* out, QAction* in)
{
    menu->removeAction(out);
    const QList<QAction*> items = menu->actions();
    menu->insertAction(items.isEmpty() ? nullptr : items.first(), in);
}
} // namespace

// Carries out what the connection monitor decides, on the main window's controls.
class MonitorHost : public ConnectionMonitor::Host
{
public:
    explicit MonitorHost(TFrmMain& w) : m(w) {}

    bool showErrorOption() const override { return m.FrmOptions->ChkShowError->isChecked(); }
    bool redialOption() const override { return m.FrmOptions->ChkRedial->isChecked(); }
    bool autoMaxMinOption() const override { return m.FrmOptions->ChkAutoMaxMin->isChecked(); }
    bool mainHidden() const override { return m.MainHidden; }
    bool startStopEnabled() const override { return m.BtnStartStop->isEnabled(); }
    bool connectionShown() const override { return m.m_meter.display().taktomatRed; }
    bool manualCall() const override { return m.Call.ManualCall; }

    void hangUp() override { m.HangUp(); }
    void startPrograms(int moment) override { m.StartPrograms(moment); }
    void playSignal(Signal signal) override { m.PlaySignal(signal); }
    void showError(const QString& text) override
    {
        m.keepTicking();
        Dialogs::instance().message(&m, Dialogs::Icon::Error, text);
    }
    bool askRedial(const QString& text) override
    {
        TFrmRedial dialog(m.FrmOptions->EdtRedial->text(), &m);
        dialog.Memo1->appendPlainText(text);
        m.keepTicking();
        m.beginModal(false);
        const int result = Dialogs::instance().exec(dialog);
        m.endModal(false);
        return result != QDialog::Rejected;
    }
    void dialAgain() override { m.DialEntry(nullptr); }
    void setConnectionName(const QString& entryName) override { m.m_meter.setConnectionName(entryName); }
    void showConnecting() override
    {
        m.LblTaktomat->setText(QStringLiteral("Verbinde..."));
        m.TrayIcon1->setToolTip(QStringLiteral("Verbinde..."));
        m.TrayIcon1->setIcon(pictures::icon(QStringLiteral(":/IconRed.xpm")));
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
        m.m_meter.setConnectionShown(true);
        m.drawCall();
        m.BtnStartStop->setEnabled(false);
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

std::optional<TConnectionProfile> TFrmMain::findProfile(const QString& entryName) const
{
    const int index = FrmOptions->CbxConnections->findText(entryName, Qt::MatchFixedString);
    if (index < 0) return std::nullopt;
    return FrmOptions->CbxConnections->itemData(index).value<TConnectionProfile>();
}

bool TFrmMain::CheckConnection()
{
    MonitorHost host(*this);
    return m_monitor.poll(*m_dialUp, host);
}

void TFrmMain::HangUp()
{
    for (const DialUpService::Connection& c : m_dialUp->connections())
        m_dialUp->hangUp(c.handle);
    // A redial goes on with the programs of the failed attempt.
    if (m_monitor.state().Redialing) return;
    m_companions.closeAll();
}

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
    MnuAutoHang->setChecked(!MnuAutoHang->isChecked());
    if (MnuAutoHang->isChecked()) {
        QString text;
        std::optional<int> minutes;
        // Whole minutes from 1 on; anything else is asked again, as it was typed.
        while (!minutes) {
            const std::optional<QString> answer = Dialogs::instance().inputText(
                this, QStringLiteral("Automatisch Auflegen"), QStringLiteral("Nach wieviel Minuten?"), text);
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
    if (!MnuAutoHang->isChecked()) MnuAutoHang->setText(QStringLiteral("&Automatisch Auflegen"));
    if (MnuAutoHang->isChecked())
        TmrHangUp->start();
    else
        TmrHangUp->stop();
}

void TFrmMain::TmrHangUpTimer()
{
    --HangUpMinutes;
    if (HangUpMinutes != 0) {
        MnuAutoHang->setText(QStringLiteral("&Automatisch Auflegen (%1)").arg(HangUpMinutes));
        return;
    }
    disarmAutoHangUp();
    HangUp();
}

void TFrmMain::disarmAutoHangUp()
{
    TmrHangUp->stop();
    MnuAutoHang->setChecked(false);
    MnuAutoHang->setText(QStringLiteral("&Automatisch Auflegen"));
}

void TFrmMain::LoadDialEntries()
{
    const std::optional<QStringList> entries = m_dialUp->entries();
    if (!entries) {
        // Without dial-up networking there is nothing to watch for this run.
        FrmOptions->ChkAutomatik->setChecked(false);
        FrmOptions->ChkAutomatik->setEnabled(false);
        return;
    }
    for (const QString& name : *entries) {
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
            FrmOptions->TabConnections->setEnabled(true);
            FrmOptions->BtnAdd->setEnabled(true);
            FrmOptions->BtnDelete->setEnabled(true);
        }
        FrmOptions->CbxConnections->addItem(name, QVariant::fromValue(TConnectionProfile()));
        QAction* item = ConnectMenuItem->menu()->addAction(name);
        connect(item, &QAction::triggered, this, [this, item] { DialEntry(item); });
        EntryMenuItems.push_back(item);
        FrmOptions->CbxConnections->setCurrentIndex(0);
    }
}

void TFrmMain::DialEntry(QAction* sender)
{
    QComboBox* entries = FrmOptions->CbxConnections;
    LastDialIndex = sender ? entries->findText(sender->text(), Qt::MatchFixedString) : LastDialIndex;
    if (LastDialIndex < 0 || LastDialIndex >= entries->count()) return;
    readKeyringPasswords();
    const auto p = entries->itemData(LastDialIndex).value<TConnectionProfile>();
    m_dialUp->dial(entries->itemText(LastDialIndex).left(256), p.UserId.left(256), p.Password.left(256));
}
