#pragma once

#include <vector>

#include <QString>
#include <QStringList>

#include "platform/ShellLauncher.h"

// Records documents opened and programs started or ended instead of running
// them; installs itself in place of the program-wide launcher for its lifetime.
class FakeShellLauncher : public ShellLauncher
{
public:
    struct Start
    {
        QString program;
        QStringList arguments;
        QString workingDirectory;
        WindowMode mode;
        qint64 pid; // what startProgram returned
    };

    FakeShellLauncher() {}
    FakeShellLauncher(const FakeShellLauncher&) = delete;
    FakeShellLauncher& operator=(const FakeShellLauncher&) = delete;

    bool openDocument(const QString& pathOrUrl) override
    {
        opened << pathOrUrl;
        return openResult;
    }
    qint64 startProgram(const QString& program, const QStringList& arguments, const QString& workingDirectory,
                        WindowMode mode) override
    {
        const bool fails = failingPrograms.contains(program);
        const qint64 pid = fails ? 0 : nextPid++;
        started.push_back({program, arguments, workingDirectory, mode, pid});
        return pid;
    }
    void terminate(qint64 pid) override { terminated.push_back(pid); }

    bool openResult = true;
    QStringList failingPrograms; // startProgram returns 0 for these
    qint64 nextPid = 1000;       // pids handed out in increasing order

    QStringList opened;
    std::vector<Start> started;
    std::vector<qint64> terminated;

private:
    Replacement m_replacement{*this}; // last: ends first, before the fake's data
};
