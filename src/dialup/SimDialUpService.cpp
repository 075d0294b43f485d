/*
 * Serves a simulated phone book and its connections out of a state file that other processes may
 * replace. The polling calls go through refresh(), which keeps the parsed file in m_state;
 * connections() and status() then settle that copy in memory and write nothing back. dial() and
 * hangUp() leave m_state alone: they pass simfile::update() a change to run under the file's lock,
 * and the next poll picks up the replaced file. Neither returns a result, so failures go to
 * stderr.
 */
#include "dialup/SimDialUpService.h"

#include <cstdio>

#include <sys/stat.h>

#include <QDateTime>
#include <QFile>

#include "dialup/DialUpErrors.h"
#include "dialup/SimStateFile.h"

SimDialUpService::SimDialUpService(QString path, WallClock wallClock)
    : m_path(std::move(path)), m_nativePath(QFile::encodeName(m_path)), m_wallClock(std::move(wallClock))
{
    if (!m_wallClock) m_wallClock = [] { return QDateTime::currentMSecsSinceEpoch(); };
}

void SimDialUpService::report(const QString& message)
{
    std::fputs((QStringLiteral("taktomat: ") + message + u'\n').toUtf8().constData(), stderr);
}

void SimDialUpService::refresh()
{
    // Every change replaces the file, so a new inode or time stamp is a new file;
    // a poll on an unchanged file costs one stat().
    FileKey key;
    struct stat st;
    if (::stat(m_nativePath.constData(), &st) == 0)
        key = {qint64(st.st_dev), qint64(st.st_ino), qint64(st.st_size),
               qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
    // A failed stat() leaves key at its -1 defaults, which equal the initial m_key; m_loaded makes
    // the first poll read and report even then.
    if (m_loaded && key == m_key) return;
    m_loaded = true;
    // The key dates from before the read. If the file is replaced in between, the next stat()
    // differs and the file is read again; a key taken afterwards could hide that change.
    m_key = key;
    simfile::ReadResult r = simfile::read(m_path);
    if (r.outcome != simfile::Outcome::Ok) report(r.message);
    // After a failed read this is an empty state, so the previous phone book does not linger.
    m_state = std::move(r.state);
}

std::optional<QStringList> SimDialUpService::entries()
{
    refresh();
    QStringList names;
    for (const SimEntry& e : m_state.entries) {
        if (names.size() == MaxListed) break;
        names << e.name;
    }
    return names;
}

std::vector<DialUpService::Connection> SimDialUpService::connections()
{
    refresh();
    m_state.settle(m_wallClock());
    std::vector<Connection> out;
    out.reserve(std::min<size_t>(m_state.connections.size(), MaxListed));
    for (const SimConnection& c : m_state.connections) {
        if (out.size() == size_t(MaxListed)) break;
        out.push_back({c.handle, c.entryName});
    }
    return out;
}

std::optional<DialUpService::Status> SimDialUpService::status(Handle handle)
{
    refresh();
    m_state.settle(m_wallClock());
    for (const SimConnection& c : m_state.connections)
        if (c.handle == handle) return Status{c.connected, c.error};
    return std::nullopt;
}

void SimDialUpService::dial(const QString& entryName, const QString& userName, const QString&)
{
    // The password only matters to a real remote end; it is never written down.
    QString message;
    const auto change = [&](SimState& s, QString* why) {
        const SimEntry* e = s.entry(entryName);
        if (!e) {
            *why = QStringLiteral("Unbekannter Eintrag \"%1\".").arg(entryName);
            return false;
        }
        // A failed attempt stays listed and blocks a new dial to the entry until it is hung up.
        if (s.connection(entryName)) {
            *why = QStringLiteral("\"%1\" wird bereits gewählt oder ist verbunden.").arg(entryName);
            return false;
        }
        // The clock is read again here because update() may have waited for the lock; the delay
        // counts from now.
        s.startDial(*e, userName, m_wallClock());
        return true;
    };
    if (simfile::update(m_path, m_wallClock(), change, &message) != simfile::Outcome::Ok) report(message);
}

void SimDialUpService::hangUp(Handle handle)
{
    QString message;
    const auto change = [handle](SimState& s, QString*) {
        return std::erase_if(s.connections, [handle](const SimConnection& c) { return c.handle == handle; }) >
               0;
    };
    const simfile::Outcome outcome = simfile::update(m_path, m_wallClock(), change, &message);
    // Refused means the handle was already gone, which is what the caller wanted, and nothing was
    // written.
    if (outcome != simfile::Outcome::Ok && outcome != simfile::Outcome::Refused) report(message);
}

QString SimDialUpService::errorText(quint32 code) const
{
    return DialUpError::text(code);
}
