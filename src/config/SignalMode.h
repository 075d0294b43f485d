#pragma once

// The five acoustic signals; the number is the one of the options page and of
// the settings keys' order.
enum class Signal
{
    UnitEnd = 1,    // the countdown turned red
    Logon = 2,      // the watched connection has logged in
    Amount = 3,     // the call reached the amount threshold
    OnlineTime = 4, // the online time equals the time threshold
    ConnectionEnd = 5,
};

inline constexpr int SignalCount = 5;

// How a signal sounds: the item index of its mode box.
enum class SoundMode
{
    Silent = 0,
    Beep = 1,
    File = 2,
};

// The mode a box index stands for; an index outside the three items is silent.
constexpr SoundMode soundModeFromIndex(int index)
{
    switch (index) {
    case int(SoundMode::Beep):
        return SoundMode::Beep;
    case int(SoundMode::File):
        return SoundMode::File;
    default:
        return SoundMode::Silent;
    }
}
