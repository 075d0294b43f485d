/*
 * Points file descriptor 2 at a temporary file and restores the old target on destruction.
 */
#pragma once

#include <unistd.h>

#include <cstdio>

#include <QByteArray>
#include <QString>
#include <QTemporaryFile>

// Collects what the process writes to stderr while it lives.
class CapturedStderr
{
public:
    CapturedStderr()
    {
        m_file.open();
        // Text buffered earlier still belongs to the old target.
        std::fflush(stderr);
        m_saved = ::dup(2);
        ::dup2(m_file.handle(), 2);
    }
    ~CapturedStderr()
    {
        std::fflush(stderr);
        ::dup2(m_saved, 2);
        ::close(m_saved);
    }
    CapturedStderr(const CapturedStderr&) = delete;
    CapturedStderr& operator=(const CapturedStderr&) = delete;

    QString text()
    {
        std::fflush(stderr);
        // A second file object, because m_file shares its offset with descriptor 2 and reading
        // through it would move the write position.
        QFile f(m_file.fileName());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private:
    QTemporaryFile m_file;
    int m_saved = -1;
};
