#pragma once

#include <optional>

#include <QString>

// Titles of other applications' top-level windows (X11 only; elsewhere every
// call reports nothing and changes nothing).
class ForeignTitleBar
{
public:
    using WindowId = unsigned long; // 0 = none

    virtual ~ForeignTitleBar();
    // The active window followed up its transient-for chain to the top-level
    // window that has no owner; 0 when there is none.
    virtual WindowId foregroundTopLevel() = 0;
    virtual std::optional<QString> title(WindowId window) = 0;
    virtual bool setTitle(WindowId window, const QString& title) = 0;

    static ForeignTitleBar& instance();
    static void setInstance(ForeignTitleBar* titles); // nullptr restores the real one
};
