#pragma once

#include <functional>
#include <map>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "config/SettingsTable.h"

// The holders of the settings table on screen: controls found by their object
// names below the given windows (check boxes, radio buttons and menu items
// hold bools, combo boxes and radio groups item indexes, edits texts; the
// combo box of dial-up entries the profiles as item data), and values that
// live in no control, handed in as variables, like the handlers of the
// reactions. The controls stay the only copy
// of the settings; this only carries values between them and the table.
class SettingsBinder : public settings::Holders
{
public:
    struct Variable
    {
        std::function<QVariant()> get;
        std::function<void(const QVariant&)> set;
    };

    // Windows are searched in this order, each with all its children.
    explicit SettingsBinder(std::vector<QObject*> windows);

    void addVariable(const QString& name, Variable variable);
    // The handler of a reaction named in the table (run after each read).
    void addReaction(const QString& name, std::function<void()> handler);

    // Holders, opposite radio buttons and reactions of the table that are
    // found nowhere, as "holder", "holder (opposite)" or "reaction()".
    QStringList unresolved() const;

    QVariant value(const settings::Setting& s) const override;
    void setValue(const settings::Setting& s, const QVariant& value) override;
    bool enabled(const settings::Setting& s) const override;
    void react(const settings::Setting& s) override;
    int entryCount() const override;
    QString entryName(int index) const override;
    ProfileValues profile(int index) const override;
    void setProfile(int index, const ProfileValues& profile) override;

    // How a profile's password goes into the file (by default its scrambled
    // form) and the key that unscrambles what the file holds.
    void setStoredPassword(std::function<QString(int index, const TConnectionProfile&)> form);
    void setScrambleKey(int key) { m_scrambleKey = key; }

private:
    QObject* find(const char* name) const;

    std::vector<QPointer<QObject>> m_windows;
    std::map<QString, Variable> m_variables;
    std::map<QString, std::function<void()>> m_reactions;
    std::function<QString(int, const TConnectionProfile&)> m_storedPassword;
    int m_scrambleKey = profile::DefaultScrambleKey;
};
