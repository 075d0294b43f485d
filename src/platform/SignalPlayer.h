#pragma once

#include <QString>

// Sound output: the standard beep and asynchronous playback of a sound file.
class SignalPlayer
{
public:
    virtual ~SignalPlayer();
    virtual void beep() = 0;
    // Starts playing the file in the background, cutting off a sound still
    // playing. False when the file cannot be played (missing, not a sound).
    virtual bool playFile(const QString& path) = 0;

    static SignalPlayer& instance();
    static void setInstance(SignalPlayer* player); // nullptr restores the real one
};
