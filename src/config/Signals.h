#pragma once

#include <QString>

class SignalPlayer;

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

// How a signal sounds: the item index of its mode box.
enum class SoundMode
{
    Silent = 0,
    Beep = 1,
    File = 2,
};

// The mode a box index stands for; an index outside the three items is silent.
SoundMode soundModeFromIndex(int index);

// Sounds one signal: nothing, the beep, or the file with the beep in its place
// when the file cannot be played, at once or later. Nothing is reported.
void sound(SignalPlayer& player, SoundMode mode, const QString& file);
