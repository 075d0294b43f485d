#pragma once

#include <functional>
#include <utility>

#include <QString>
#include <QStringList>

#include "platform/SignalPlayer.h"

// Records beeps and played files instead of sounding them; installs itself in place of
// the program-wide player for its lifetime.
class FakeSignalPlayer : public SignalPlayer
{
public:
    FakeSignalPlayer() {}
    FakeSignalPlayer(const FakeSignalPlayer&) = delete;
    FakeSignalPlayer& operator=(const FakeSignalPlayer&) = delete;

    void beep() override { ++beeps; }
    bool playFile(const QString& path, LateFailure onLateFailure = {}) override
    {
        played << path;
        const bool accepted = playResult ? playResult(path) : true;
        lateFailure = accepted ? std::move(onLateFailure) : LateFailure();
        return accepted;
    }

    // The decoder of the sound playing now gives up after it was accepted.
    void failLate()
    {
        if (LateFailure handler = std::exchange(lateFailure, {})) handler();
    }

    // Sets the result of every playFile call.
    void setPlayResult(bool result)
    {
        playResult = [result](const QString&) { return result; };
    }

    int beeps = 0;
    QStringList played;
    std::function<bool(const QString&)> playResult; // empty: every file plays
    LateFailure lateFailure;                        // of the last accepted sound

private:
    Replacement m_replacement{*this}; // last: ends first, before the fake's data
};
