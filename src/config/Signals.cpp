#include "config/Signals.h"

#include "platform/SignalPlayer.h"

void sound(SignalPlayer& player, SoundMode mode, const QString& file)
{
    switch (mode) {
    case SoundMode::File:
        // The beep also stands in when the decoder gives up after playback began.
        if (!player.playFile(file, [&player] { player.beep(); })) player.beep();
        break;
    case SoundMode::Beep:
        player.beep();
        break;
    case SoundMode::Silent:
        break;
    }
}
