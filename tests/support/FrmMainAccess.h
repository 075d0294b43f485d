#pragma once

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include "app/FrmMain.h"
#include "shell/TrayIcon.h"

// What tests and benchmarks reach of the main window: its controls by object
// name, as a person finds them by what they show, and the call record, which
// the window keeps to itself.
struct FrmMainTestAccess
{
    static TCallState& call(TFrmMain& m) { return m.m_meter.record(); }
    static int cityPlusQuota(const TFrmMain& m) { return m.CityPlusQuota; }
    // The live settings, to change as the options dialog's OK would.
    static Options& options(TFrmMain& m) { return m.m_options; }
    // The log files the options offer a profile, after the popup menu's choice.
    static QStringList logFileChoices(const TFrmMain& m) { return m.m_logFileChoices; }
    // Whether the options say that passwords are kept in the settings file.
    static bool passwordInFile(const TFrmMain& m) { return m.m_passwordInFile; }
};

inline TCallState& call(TFrmMain& m)
{
    return FrmMainTestAccess::call(m);
}

// The CityPlus allowance as the log viewer shows it.
inline int cityPlusQuota(const TFrmMain& m)
{
    return FrmMainTestAccess::cityPlusQuota(m);
}

// The zone items' names in zone order, City Call to T-Online.
inline constexpr const char* zoneItemNames[] = {
    "MnuCityZone", "MnuRegion50Zone", "MnuRegion200Zone", "MnuWU82", "MnuWU83",   "MnuWU85",
    "MnuWU91",     "MnuWU94",         "MnuWU97",          "MnuWU98", "MnuTOnline"};

// The child of that name and type; nullptr when there is none.
template <typename T> T* control(const QObject& owner, const char* name)
{
    return owner.findChild<T*>(QLatin1String(name));
}

inline QLabel* label(const QObject& m, const char* name)
{
    return control<QLabel>(m, name);
}
inline QAction* action(const QObject& m, const char* name)
{
    return control<QAction>(m, name);
}
inline QMenu* menu(const QObject& m, const char* name)
{
    return control<QMenu>(m, name);
}
inline QToolButton* startStopButton(const QObject& m)
{
    return control<QToolButton>(m, "BtnStartStop");
}
inline TTrayIcon* trayIcon(const QObject& m)
{
    return control<TTrayIcon>(m, "TrayIcon1");
}
inline QTimer* timer(const QObject& m, const char* name)
{
    return control<QTimer>(m, name);
}
