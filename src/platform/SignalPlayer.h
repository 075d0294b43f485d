#pragma once

#include <QString>

#include "platform/Replaceable.h"

// Sound output: the standard beep and asynchronous playback of a sound file.
class SignalPlayer : public Replaceable<SignalPlayer>
{
public:
    virtual ~SignalPlayer();
    virtual void beep() = 0;
    // Starts playing the file in the background, cutting off a sound still
    // playing. False when the file cannot be played (missing, not a sound).
    virtual bool playFile(const QString& path) = 0;

    static SignalPlayer& instance();
};

// WAV files through QSoundEffect in the playback module, loaded at the first
// sound; the beep through QApplication::beep(). One effect object is reused,
// so a new sound cuts off the one still playing.
class QtSignalPlayer : public SignalPlayer
{
public:
    // moduleFolder: looked in first for the playback module (tests run elsewhere).
    explicit QtSignalPlayer(const QString& moduleFolder = {});
    ~QtSignalPlayer() override;
    QtSignalPlayer(const QtSignalPlayer&) = delete;
    QtSignalPlayer& operator=(const QtSignalPlayer&) = delete;

    void beep() override;
    bool playFile(const QString& path) override;

    // True for a readable RIFF/WAVE file with a PCM or float format chunk and a
    // data chunk: what the effect can decode. QSoundEffect reports a bad file only
    // later, asynchronously, so playFile checks this first.
    static bool isPlayableWave(const QString& path);

private:
    QString m_moduleFolder;
    bool m_loaded = false;
    void (*m_play)(const QString&) = nullptr;
};
