/*
 * Carries values between the rows of settings::table() and whatever holds them at run time: a
 * registered variable or, failing that, an object found by name in the windows. The row's type
 * decides which property of an object is read or written. Variables and reactions have to be
 * registered before the rows naming them are used; unresolved() lists the names that lead nowhere.
 * Connection profiles take a path of their own, as item data of the combo box named by the table's
 * Profiles row.
 */
#include "SettingsBinder.h"

#include <utility>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QWidget>

namespace {

// A submenu's check mark is that of its menu item.
QAction* actionOf(QObject* o)
{
    if (auto* menu = qobject_cast<QMenu*>(o)) return menu->menuAction();
    return qobject_cast<QAction*>(o);
}

QVariant checkedOf(QObject* o)
{
    if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->isChecked();
    if (QAction* a = actionOf(o)) return a->isChecked();
    // Invalid rather than false, so an object without a check mark differs from an unchecked one.
    return {};
}

void setChecked(QObject* o, bool on)
{
    if (auto* b = qobject_cast<QAbstractButton*>(o))
        b->setChecked(on);
    else if (QAction* a = actionOf(o))
        a->setChecked(on);
}

// Stands in for currentIndex on Int and Mode holders that are not combo boxes.
const char* const kItemIndex = "itemIndex";

} // namespace

SettingsBinder::SettingsBinder(std::vector<QObject*> windows)
{
    for (QObject* w : windows)
        m_windows.emplace_back(w);
}

void SettingsBinder::addVariable(const QString& name, Variable variable)
{
    // Adding a name again replaces its earlier variable.
    m_variables[name] = std::move(variable);
}

QObject* SettingsBinder::find(const char* name) const
{
    if (!name) return nullptr;
    const QString n = QLatin1String(name);
    for (const QPointer<QObject>& w : m_windows) {
        if (!w) continue;
        if (w->objectName() == n) return w;
        // Searches the whole tree below the window. When two windows hold the same name, the one
        // given first to the constructor wins.
        if (QObject* o = w->findChild<QObject*>(n)) return o;
    }
    return nullptr;
}

void SettingsBinder::addReaction(const QString& name, std::function<void()> handler)
{
    m_reactions[name] = std::move(handler);
}

QStringList SettingsBinder::unresolved() const
{
    QStringList missing;
    for (const settings::Setting& s : settings::table()) {
        if (s.holder && !m_variables.contains(QLatin1String(s.holder)) && !find(s.holder))
            missing.append(QLatin1String(s.holder));
        if (s.opposite && !find(s.opposite))
            missing.append(QStringLiteral("%1 (%2)").arg(QLatin1String(s.holder), QLatin1String(s.opposite)));
        if (s.reaction && !m_reactions.contains(QLatin1String(s.reaction)))
            missing.append(QLatin1String(s.reaction) + "()");
    }
    return missing;
}

QVariant SettingsBinder::value(const settings::Setting& s) const
{
    if (const auto v = m_variables.find(QLatin1String(s.holder)); v != m_variables.end())
        return v->second.get();
    QObject* o = find(s.holder);
    if (!o) return {};
    switch (s.type) {
    case settings::Type::Bool:
        return checkedOf(o);
    case settings::Type::Int:
    case settings::Type::Mode:
        if (auto* c = qobject_cast<QComboBox*>(o)) return c->currentIndex();
        return o->property(kItemIndex);
    case settings::Type::Text:
    case settings::Type::WholeText:
        return o->property("text");
    case settings::Type::Date:
    case settings::Type::Profiles:
        // Controls give no date, so a Date row needs a variable as its holder; profiles are read
        // through profile().
        break;
    }
    return {};
}

void SettingsBinder::setValue(const settings::Setting& s, const QVariant& value)
{
    if (const auto v = m_variables.find(QLatin1String(s.holder)); v != m_variables.end()) {
        v->second.set(value);
        return;
    }
    QObject* o = find(s.holder);
    if (!o) return;
    switch (s.type) {
    case settings::Type::Bool: {
        const bool on = value.toBool();
        // The box to be ticked first, so radio buttons of one group never
        // pass through a state with neither ticked.
        QObject* other = find(s.opposite);
        // Switching off ticks the opposite before clearing o, switching on ticks o before clearing
        // the opposite. A row without an opposite has other null, since find returns null for a
        // null name.
        if (other && !on) setChecked(other, true);
        setChecked(o, on);
        if (other && on) setChecked(other, false);
        break;
    }
    case settings::Type::Int:
    case settings::Type::Mode:
        if (auto* c = qobject_cast<QComboBox*>(o))
            c->setCurrentIndex(value.toInt());
        else
            o->setProperty(kItemIndex, value.toInt());
        break;
    case settings::Type::Text:
    case settings::Type::WholeText:
        o->setProperty("text", value.toString());
        break;
    case settings::Type::Date:
    case settings::Type::Profiles:
        break;
    }
}

bool SettingsBinder::enabled(const settings::Setting& s) const
{
    QObject* o = find(s.holder);
    // The control's own switch: a disabled page around it does not count.
    if (auto* w = qobject_cast<QWidget*>(o)) return !w->testAttribute(Qt::WA_ForceDisabled);
    // A QMenu is a widget and was answered above, so its menu action is not asked here.
    if (QAction* a = actionOf(o)) return a->isEnabled();
    return false;
}

void SettingsBinder::react(const settings::Setting& s)
{
    // A name without a handler is passed over silently; unresolved() is what reports it.
    if (const auto r = m_reactions.find(QLatin1String(s.reaction)); r != m_reactions.end()) r->second();
}

namespace {

QComboBox* entriesOf(QObject* o)
{
    return qobject_cast<QComboBox*>(o);
}

const settings::Setting* profilesRow()
{
    // The functions below use the result without a null check, so the table must keep a Profiles
    // row.
    for (const settings::Setting& s : settings::table())
        if (s.type == settings::Type::Profiles) return &s;
    return nullptr;
}

} // namespace

int SettingsBinder::entryCount() const
{
    QComboBox* c = entriesOf(find(profilesRow()->holder));
    return c ? c->count() : 0;
}

QString SettingsBinder::entryName(int index) const
{
    // The index must be below entryCount(). Without a combo box that count is 0, so a loop bounded
    // by it never gets here.
    return entriesOf(find(profilesRow()->holder))->itemText(index);
}

ProfileValues SettingsBinder::profile(int index) const
{
    const auto p = entriesOf(find(profilesRow()->holder))->itemData(index).value<TConnectionProfile>();
    // Without a callback the password is put into its stored form with m_scrambleKey, the same key
    // setProfile passes when it converts back, so the two must stay in step.
    return p.toValues(m_storedPassword ? m_storedPassword(index, p)
                                       : profile::storedPassword(p.Password, m_scrambleKey));
}

void SettingsBinder::setProfile(int index, const ProfileValues& profile)
{
    entriesOf(find(profilesRow()->holder))
        ->setItemData(index, QVariant::fromValue(TConnectionProfile::fromValues(profile, m_scrambleKey)));
}

void SettingsBinder::setStoredPassword(std::function<QString(int, const TConnectionProfile&)> form)
{
    // An empty function brings back the form made with m_scrambleKey.
    m_storedPassword = std::move(form);
}
