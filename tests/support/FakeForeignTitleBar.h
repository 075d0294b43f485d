#pragma once

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <QString>

#include "platform/ForeignTitleBar.h"

// A set of windows with titles and a foreground window that the test chooses;
// installs itself in place of the program-wide title bar access for its lifetime.
// foregroundTopLevel() returns the foreground window as set: the owner chain is
// the real backend's business.
class FakeForeignTitleBar : public ForeignTitleBar
{
public:
    FakeForeignTitleBar() {}
    FakeForeignTitleBar(const FakeForeignTitleBar&) = delete;
    FakeForeignTitleBar& operator=(const FakeForeignTitleBar&) = delete;

    WindowId foregroundTopLevel() override { return foreground; }
    std::optional<QString> title(WindowId window) override
    {
        const auto it = windows.find(window);
        if (it == windows.end()) return std::nullopt;
        return it->second;
    }
    bool setTitle(WindowId window, const QString& title) override
    {
        const auto it = windows.find(window);
        if (it == windows.end()) return false;
        it->second = title;
        titlesSet.emplace_back(window, title);
        return true;
    }

    // Adds (or renames) a window; makes it the foreground window when asked.
    void addWindow(WindowId window, const QString& title, bool makeForeground = false)
    {
        windows[window] = title;
        if (makeForeground) foreground = window;
    }
    void closeWindow(WindowId window)
    {
        windows.erase(window);
        if (foreground == window) foreground = 0;
    }

    std::map<WindowId, QString> windows;
    WindowId foreground = 0;
    std::vector<std::pair<WindowId, QString>> titlesSet; // every successful setTitle

private:
    Replacement m_replacement{*this}; // last: ends first, before the fake's data
};
