#pragma once

#include <QString>

// The names NetworkManager answers to on the system bus: its service, objects
// and interfaces, for the backend, its secret agent and the tests' stand-in.
namespace networkmanager {

inline const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
inline const QString kManagerPath = QStringLiteral("/org/freedesktop/NetworkManager");
inline const QString kManagerInterface = QStringLiteral("org.freedesktop.NetworkManager");
inline const QString kSettingsPath = QStringLiteral("/org/freedesktop/NetworkManager/Settings");
inline const QString kSettingsInterface = QStringLiteral("org.freedesktop.NetworkManager.Settings");
inline const QString kProfileInterface = QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection");
inline const QString kActiveInterface = QStringLiteral("org.freedesktop.NetworkManager.Connection.Active");
inline const QString kDeviceInterface = QStringLiteral("org.freedesktop.NetworkManager.Device");
inline const QString kAgentManagerPath = QStringLiteral("/org/freedesktop/NetworkManager/AgentManager");
inline const QString kAgentManagerInterface = QStringLiteral("org.freedesktop.NetworkManager.AgentManager");
inline const QString kAgentPath = QStringLiteral("/org/freedesktop/NetworkManager/SecretAgent");
inline const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

} // namespace networkmanager
