#pragma once

#include <functional>

#include <QString>

#include "platform/Replaceable.h"

// Sound output: the standard beep and asynchronous playback of a sound file.
class SignalPlayer : public Replaceable<SignalPlayer>
{
public:
    virtual ~SignalPlayer();
    virtual void beep() = 0;
    // Called on the user-interface thread when a sound that playFile accepted
    // turns out not to be playable after all.
    using LateFailure = std::function<void()>;

    // Starts playing the file in the background, cutting off a sound still
    // playing. False when the file cannot be played (missing, not a sound, no
    // sound output on this machine).
    // The decoder may find a fault only after the call has returned true; then
    // onLateFailure runs, unless another sound has been started in the meantime.
    virtual bool playFile(const QString& path, LateFailure onLateFailure = {}) = 0;

    static SignalPlayer& instance();
};

// WAV files through QSoundEffect in the playback module, loaded at the first
// sound; the beep through QApplication::beep(). One effect object is reused,
// so a new sound cuts off the one still playing.
class QtSignalPlayer : public SignalPlayer
{
public:
    // Whether there is a sound output to play on.
    using OutputCheck = std::function<bool()>;

    // moduleFolder: looked in first for the playback module (tests run elsewhere).
    // hasOutput: in place of the module's look at the machine's sound outputs.
    explicit QtSignalPlayer(const QString& moduleFolder = {}, OutputCheck hasOutput = {});
    ~QtSignalPlayer() override;
    QtSignalPlayer(const QtSignalPlayer&) = delete;
    QtSignalPlayer& operator=(const QtSignalPlayer&) = delete;

    void beep() override;
    bool playFile(const QString& path, LateFailure onLateFailure = {}) override;

    // True for a readable RIFF/WAVE file with a PCM or float format chunk and a
    // data chunk: what the effect can decode. QSoundEffect reports a bad file only
    // later, asynchronously, so playFile checks this first.
    static bool isPlayableWave(const QString& path);

    using PlayWave = void (*)(const QString& path, void (*onError)(void*), void* context);
    using CancelReport = void (*)(void* context);
    using HasOutput = bool (*)();

private:
    static void reportLateFailure(void* context);

    QString m_moduleFolder;
    bool m_loaded = false;
    PlayWave m_play = nullptr;
    CancelReport m_cancel = nullptr;
    OutputCheck m_hasOutput;
    LateFailure m_lateFailure; // of the sound playing now
};
