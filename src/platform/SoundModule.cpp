// Sound-file playback, in a module of its own: the multimedia libraries are
// loaded only when a sound file is first played, not at every start.
#include <utility>

#include <QAudioDevice>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

namespace {
// Parented to the application so it goes before the multimedia backend does.
QPointer<QSoundEffect> g_effect;

// Who hears of a decoding error of the sound playing now; a new sound
// replaces it, so the error of a sound that was cut off reaches nobody.
struct ErrorReport
{
    void (*onError)(void*) = nullptr;
    void* context = nullptr;
} g_report;

void effectStatusChanged()
{
    if (!g_effect || g_effect->status() != QSoundEffect::Error || !g_report.onError) return;
    const ErrorReport report = std::exchange(g_report, {});
    report.onError(report.context);
}
} // namespace

extern "C" Q_DECL_EXPORT void taktomatPlayWave(const QString& path, void (*onError)(void*), void* context)
{
    if (!QCoreApplication::instance()) return;
    if (!g_effect) {
        g_effect = new QSoundEffect(QCoreApplication::instance());
        QObject::connect(g_effect.data(), &QSoundEffect::statusChanged, g_effect.data(),
                         &effectStatusChanged);
    }
    g_report = {};
    g_effect->stop();
    // Clearing the source first makes the effect read the file again, in case
    // it was replaced since the last time it was played.
    g_effect->setSource(QUrl());
    g_report = {onError, context};
    g_effect->setSource(QUrl::fromLocalFile(path));
    g_effect->play();
}

// Whether the machine has a sound output at all: without one the effect takes
// the file, says nothing and plays nothing.
extern "C" Q_DECL_EXPORT bool taktomatHasAudioOutput()
{
    return QCoreApplication::instance() && !QMediaDevices::defaultAudioOutput().isNull();
}

// The caller goes away: its pending report is dropped.
extern "C" Q_DECL_EXPORT void taktomatCancelReport(void* context)
{
    if (g_report.context == context) g_report = {};
}
