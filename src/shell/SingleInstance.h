#pragma once

#include <QString>

// Keeps a second copy of the program from running: a per-user lock named by the
// application title. The kernel drops the lock with the process, so a copy that
// crashed never blocks the next start.
class TSingleInstance
{
public:
    explicit TSingleInstance(const QString& name);
    ~TSingleInstance();
    TSingleInstance(const TSingleInstance&) = delete;
    TSingleInstance& operator=(const TSingleInstance&) = delete;

    // False only when another live process holds the lock. When the lock cannot
    // be set up at all (no usable folder), the program runs unguarded rather than
    // not at all.
    bool acquired() const { return m_acquired; }
    // The lock file; empty when no lock could be set up.
    QString lockFilePath() const { return m_path; }

    // The folder of the lock files: $XDG_RUNTIME_DIR, else a private folder in
    // the temporary folder.
    static QString lockFolder();
    // A file name for the title that cannot leave the folder.
    static QString lockFileName(const QString& name);

private:
    int m_fd = -1;
    bool m_acquired = true;
    QString m_path;
};
