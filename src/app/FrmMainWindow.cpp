// The main window's own behaviour: dragging, hiding to the tray, staying on
// top around modal windows, help texts, the analysis program and quitting.
#include "app/FrmMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include "config/FrmOptions.h"
#include "platform/AppPaths.h"
#include "config/SettingsTable.h"
#include "platform/Dialogs.h"
#include "platform/FormStyle.h"
#include "platform/ShellLauncher.h"
#include "platform/WindowPosition.h"
#include "shell/TrayIcon.h"
#include "tariff/FrmTarif.h"

void TFrmMain::showEvent(QShowEvent* event)
{
    // A new native window comes with each change of the window flags.
    if (QWindow* w = windowHandle(); w && w != m_watchedWindow) {
        m_watchedWindow = w;
        w->installEventFilter(this);
    }
    QWidget::showEvent(event);
}

bool TFrmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedWindow) {
        // Qt's idea of where the window stands can go stale while the window
        // manager takes it in (see windowpos::onScreen); once it is on the
        // screen it is brought in line, so the next showing puts it back there.
        if (event->type() == QEvent::Expose && m_watchedWindow->isExposed()) {
            const QPoint place = windowpos::onScreen(*this);
            if (place != pos()) move(place);
        }
        return QWidget::eventFilter(watched, event);
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || (widget != PnlMain && !qobject_cast<QLabel*>(widget)))
        return QWidget::eventFilter(watched, event);
    // The events are taken here so they do not reach the panel a second time
    // through the parent chain.
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton) break;
        m_dragging = true;
        // Screen coordinates: the window moves under the mouse.
        m_dragStart = e->globalPosition().toPoint();
        m_dragOrigin = pos();
        return true;
    }
    case QEvent::MouseMove:
        if (!m_dragging) break;
        move(m_dragOrigin + static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - m_dragStart);
        return true;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) break;
        m_dragging = false;
        return true;
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) break;
        if (widget == LblTarif || widget == LblTarif2 || widget == LblZone || widget == LblZone2)
            LblZone2DblClick();
        else
            PnlMainDblClick();
        return true;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void TFrmMain::PnlMainDblClick()
{
    m_options.hideStartStop = !m_options.hideStartStop;
    ChkAusblendenClick(m_options.hideStartStop);
}

void TFrmMain::monitoringChanged(bool on)
{
    // Dialling belongs to dial-up monitoring, and never interrupts a manual call.
    if (ConnectMenuItem) ConnectMenuItem->setEnabled(on && !(Call.Online && Call.ManualCall));
}

void TFrmMain::ChkAusblendenClick(bool ticked)
{
    // The shifts alternate from the layout of the form: only a change moves anything.
    if (ticked == m_startStopHidden) return;
    m_startStopHidden = ticked;
    const int d = ticked ? -29 : 29;
    setFixedSize(ticked ? 173 : 202, height());
    for (QWidget* w : std::initializer_list<QWidget*>{Bevel1, Bevel2, Bevel3, Bevel4, Bevel5, Label1, Label2,
                                                      LblBetrag, LblEinheiten, LblTarif, LblTarif2, LblZone,
                                                      LblZone2, LblZeit, LblCountDown})
        w->move(w->x() + d, w->y());
    PnlMain->resize(PnlMain->width() + d, PnlMain->height());
    BtnStartStop->setVisible(!ticked);
}

void TFrmMain::MnuMinimierenClick()
{
    if (MainHidden) {
        show();
        MnuMinimieren->setText(QStringLiteral("Mi&nimieren"));
    } else {
        hide();
        MnuMinimieren->setText(QStringLiteral("&Wiederherstellen"));
    }
    MainHidden = !MainHidden;
    MnuPopUp->setDefaultAction(MainHidden ? MnuMinimieren : nullptr);
}

void TFrmMain::TrayIcon1Click()
{
    QWidget* target = QApplication::activeModalWidget();
    if (!target && !MainHidden) target = this;
    // A modal window may have been minimised with the main window; a minimised
    // window would only note the wish to be activated.
    if (target) forms::bringToFront(*target);
}

void TFrmMain::setStayOnTop(bool onTop)
{
    if (bool(windowFlags() & Qt::WindowStaysOnTopHint) == onTop) return;
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (visible) show();
}

void TFrmMain::beginModal(bool formStyle)
{
    if (formStyle && !MainHidden) setStayOnTop(false);
    TrayIcon1->setPopupMenu(nullptr);
}

void TFrmMain::endModal(bool formStyle)
{
    TrayIcon1->setPopupMenu(MnuPopUp);
    if (formStyle && !MainHidden) setStayOnTop(m_options.stayOnTop);
}

void TFrmMain::MnuTarifbersichtClick()
{
    TarifPresets presets;
    for (int z = tzCity; z <= tzTOnline; ++z)
        if (zoneItem(TTariffZone(z))->isChecked()) presets.zone = TTariffZone(z);
    presets.cityWeekend = MnuCityWeekend->isChecked();
    presets.cityPlus = MnuCityPlus->isChecked();
    presets.analog = m_options.analogLine;
    FrmTarif->setPresets(presets);
    beginModal(true);
    Dialogs::instance().exec(*FrmTarif);
    // The representation chosen there is kept with the settings.
    m_options.chartMode = FrmTarif->darstellung();
    endModal(true);
}

void TFrmMain::MnuKonfigurierenClick()
{
    beginModal(true);
    readKeyringPasswords(); // the dial-up page shows them
    const std::optional<Options> edited =
        FrmOptions->edit(m_options, {m_monitoringSwitchable, m_logFileChoices, m_passwordInFile});
    if (!edited) {
        // What the dialog changed on screen goes back with the stored values.
        LoadSettings(false);
    } else {
        m_options = settings::normalised(*edited);
        SaveSettings();
        Timer1->start();
        const bool enabled = !(Call.Online && !Call.ManualCall);
        BtnStartStop->setEnabled(enabled);
        MnuManuellStarten->setEnabled(enabled);
        CityPlusQuota = cityPlusAllowance();
    }
    endModal(true);
}

namespace {

void openHelpText(QWidget* parent, const QString& name)
{
    const QString path = apppaths::helpTextPath(name);
    if (!path.isEmpty())
        ShellLauncher::instance().openDocument(path);
    else
        Dialogs::instance().message(parent, Dialogs::Icon::Error,
                                    name + QStringLiteral(" ist nicht vorhanden!"));
}

} // namespace

void TFrmMain::MnuTaktomatTxtClick()
{
    openHelpText(this, QStringLiteral("TAKTOMAT.TXT"));
}

void TFrmMain::MnuFAQClick()
{
    openHelpText(this, QStringLiteral("FAQ.TXT"));
}

void TFrmMain::MnuAnalyzerClick()
{
    const QString path = m_options.analyzerPath;
    if (!path.isEmpty()) {
        ShellLauncher::instance().startProgram(path, {}, QString(), ShellLauncher::WindowMode::Normal);
        return;
    }
    // No analyzer chosen: the one installed beside the program, on this
    // program's settings and active log file.
    const QString own = apppaths::executableFolder() + QStringLiteral("taktomat-auswertix");
    if (QFileInfo(own).isExecutable())
        ShellLauncher::instance().startProgram(own, {QStringLiteral("--ini"), IniFileName, Call.LogFileName},
                                               QString(), ShellLauncher::WindowMode::Normal);
}

void TFrmMain::MnuBeendenClick()
{
    close();
}
