// Sound-file playback, in a module of its own: the multimedia libraries are
// loaded only when a sound file is first played, not at every start.
#include <QCoreApplication>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

namespace {
// Parented to the application so it goes before the multimedia backend does.
QPointer<QSoundEffect> g_effect;
} // namespace

extern "C" Q_DECL_EXPORT void taktomatPlayWave(const QString& path)
{
    if (!QCoreApplication::instance()) return;
    if (!g_effect) g_effect = new QSoundEffect(QCoreApplication::instance());
    g_effect->stop();
    // Clearing the source first makes the effect read the file again, in case
    // it was replaced since the last time it was played.
    g_effect->setSource(QUrl());
    g_effect->setSource(QUrl::fromLocalFile(path));
    g_effect->play();
}
