#pragma once

#include <QString>

#include "config/SignalMode.h"

class SignalPlayer;

// Sounds one signal: nothing, the beep, or the file with the beep in its place
// when the file cannot be played, at once or later. Nothing is reported.
void sound(SignalPlayer& player, SoundMode mode, const QString& file);
