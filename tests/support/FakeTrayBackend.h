#pragma once

#include <vector>

#include <QIcon>
#include <QString>

#include "shell/TrayBackend.h"

// Records what the tray icon hands to the desktop and lets the test click on it;
// tray icons made during its lifetime use it.
class FakeTrayBackend : public TrayBackend
{
public:
    enum class Kind
    {
        Add,
        Modify,
        Remove
    };
    struct Call
    {
        Kind kind;
        QIcon icon;
        QString toolTip;
    };

    bool add(const QIcon& icon, const QString& toolTip) override
    {
        calls.push_back({Kind::Add, icon, toolTip});
        shown = true;
        return addResult;
    }
    bool modify(const QIcon& icon, const QString& toolTip) override
    {
        calls.push_back({Kind::Modify, icon, toolTip});
        return modifyResult;
    }
    void remove() override
    {
        calls.push_back({Kind::Remove, {}, {}});
        shown = false;
    }

    void click() { report(Event::Click); }
    void doubleClick() { report(Event::DoubleClick); }
    void rightClick() { report(Event::RightClick); }

    int count(Kind kind) const
    {
        int n = 0;
        for (const Call& c : calls)
            n += c.kind == kind;
        return n;
    }
    const Call& last() const { return calls.back(); }

    bool addResult = true;
    bool modifyResult = true;
    bool shown = false;
    std::vector<Call> calls;

private:
    Replacement m_replacement{*this}; // last: ends first, before the fake's data
};
