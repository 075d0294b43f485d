#include "SignalPlayer.h"

#include <utility>

#include <QApplication>
#include <QFile>
#include <QLibrary>
#include <QtEndian>

#include "platform/AppPaths.h"

namespace {

quint16 le16(const char* p)
{
    return qFromLittleEndian<quint16>(p);
}

quint32 le32(const char* p)
{
    return qFromLittleEndian<quint32>(p);
}

// The format chunk of a WAV file holds only what the effect's decoder accepts:
// integer PCM of 8, 16 or 32 bits, or 32-bit float, possibly wrapped in the
// extensible header.
bool playableFormat(const QByteArray& fmt)
{
    if (fmt.size() < 16) return false;
    const char* p = fmt.constData();
    quint16 tag = le16(p);
    const quint16 channels = le16(p + 2);
    const quint32 rate = le32(p + 4);
    const quint16 bits = le16(p + 14);
    if (tag == 0xFFFE) {
        if (fmt.size() < 26) return false;
        tag = le16(p + 24); // first two bytes of the sub-format GUID
    }
    if (channels == 0 || rate == 0) return false;
    if (tag == 1) return bits == 8 || bits == 16 || bits == 32;
    if (tag == 3) return bits == 32;
    return false;
}
struct Playback
{
    QtSignalPlayer::PlayWave play = nullptr;
    QtSignalPlayer::CancelReport cancel = nullptr;
    QtSignalPlayer::HasOutput hasOutput = nullptr;
};

// The playback module lies beside the program in a build tree and in the
// module folder when installed.
Playback loadPlayback(const QString& firstFolder)
{
    QStringList folders = {apppaths::executableFolder(), apppaths::installedModuleFolder()};
    if (!firstFolder.isEmpty()) folders.prepend(firstFolder + QLatin1Char('/'));
    for (const QString& folder : folders) {
        QLibrary module(folder + QStringLiteral("libtaktomat_sound.so"));
        if (!module.load()) continue;
        Playback p{reinterpret_cast<QtSignalPlayer::PlayWave>(module.resolve("taktomatPlayWave")),
                   reinterpret_cast<QtSignalPlayer::CancelReport>(module.resolve("taktomatCancelReport")),
                   reinterpret_cast<QtSignalPlayer::HasOutput>(module.resolve("taktomatHasAudioOutput"))};
        if (p.play && p.cancel && p.hasOutput) return p;
    }
    return {};
}
} // namespace

SignalPlayer::~SignalPlayer() = default;

SignalPlayer& SignalPlayer::instance()
{
    return current<QtSignalPlayer>();
}

QtSignalPlayer::QtSignalPlayer(const QString& moduleFolder, OutputCheck hasOutput)
    : m_moduleFolder(moduleFolder), m_hasOutput(std::move(hasOutput))
{
}

QtSignalPlayer::~QtSignalPlayer()
{
    // The effect outlives us (it belongs to the application): it must not call back.
    if (m_cancel) m_cancel(this);
}

void QtSignalPlayer::beep()
{
    QApplication::beep();
}

bool QtSignalPlayer::isPlayableWave(const QString& path)
{
    if (path.isEmpty()) return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = file.read(12);
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE") return false;

    const qint64 size = file.size();
    qint64 pos = 12;
    bool formatOk = false;
    // Walk the chunks; a bounded number of them, so a damaged file cannot keep us here.
    for (int i = 0; i < 64 && pos + 8 <= size; ++i) {
        if (!file.seek(pos)) return false;
        const QByteArray chunk = file.read(8);
        if (chunk.size() < 8) return false;
        const quint32 length = le32(chunk.constData() + 4);
        const QByteArray id = chunk.left(4);
        if (id == "fmt ") {
            if (length > 4096) return false;
            formatOk = playableFormat(file.read(length));
            if (!formatOk) return false;
        } else if (id == "data") {
            // The decoder reads the format before the data.
            return formatOk && length > 0 && pos + 8 < size;
        }
        pos += 8 + qint64(length) + (length & 1);
    }
    return false;
}

bool QtSignalPlayer::playFile(const QString& path, LateFailure onLateFailure)
{
    if (!QCoreApplication::instance() || !isPlayableWave(path)) return false;
    if (!m_loaded) {
        m_loaded = true;
        const Playback p = loadPlayback(m_moduleFolder);
        m_play = p.play;
        m_cancel = p.cancel;
        if (!m_hasOutput && p.hasOutput) m_hasOutput = p.hasOutput;
    }
    if (!m_play || !m_hasOutput || !m_hasOutput()) return false;
    m_lateFailure = std::move(onLateFailure);
    m_play(path, &QtSignalPlayer::reportLateFailure, this);
    return true;
}

void QtSignalPlayer::reportLateFailure(void* context)
{
    auto* self = static_cast<QtSignalPlayer*>(context);
    // Taken out first: the handler may start the next sound.
    const LateFailure handler = std::exchange(self->m_lateFailure, {});
    if (handler) handler();
}
