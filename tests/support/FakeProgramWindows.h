#pragma once

#include <vector>

#include "platform/ProgramWindows.h"

// Records the window modes asked for instead of asking a window manager;
// installs itself in place of the program-wide service for its lifetime.
class FakeProgramWindows : public ProgramWindows
{
public:
    struct Request
    {
        qint64 pid;
        ShellLauncher::WindowMode mode;
        bool operator==(const Request&) const = default;
    };

    FakeProgramWindows() {}
    FakeProgramWindows(const FakeProgramWindows&) = delete;
    FakeProgramWindows& operator=(const FakeProgramWindows&) = delete;

    void applyWindowMode(qint64 pid, ShellLauncher::WindowMode mode) override { requests.push_back({pid, mode}); }

    std::vector<Request> requests;

private:
    Replacement m_replacement{*this}; // last: ends first, before the fake's data
};
