#pragma once

#include <functional>

#include <QString>

#include "dialup/DialUpService.h"
#include "dialup/SimState.h"

// The simulated dial-up service: phone book and connections live in a state
// file (SimState.h) that taktomat-dialsim may change while the program runs.
// A poll reads the file only when it was replaced since the last poll. A missing
// or damaged file reads as a phone book without entries and no connections, and
// says so once on stderr.
class SimDialUpService : public DialUpService
{
public:
    // Milliseconds since 1970 UTC: the file is shared with other processes, so
    // its moments are wall-clock time, not the program's clock.
    using WallClock = std::function<qint64()>;

    explicit SimDialUpService(QString path, WallClock wallClock = {});

    std::optional<QStringList> entries() override;
    std::vector<Connection> connections() override;
    std::optional<Status> status(Handle handle) override;
    void dial(const QString& entryName, const QString& userName, const QString& password) override;
    void hangUp(Handle handle) override;
    QString errorText(quint32 code) const override;

    QString path() const { return m_path; }

private:
    struct FileKey
    {
        qint64 device = -1, inode = -1, size = -1, mtimeNs = -1;
        bool operator==(const FileKey&) const = default;
    };

    void refresh();
    void report(const QString& message);

    QString m_path;
    QByteArray m_nativePath;
    WallClock m_wallClock;
    FileKey m_key;
    bool m_loaded = false;
    SimState m_state;
};
