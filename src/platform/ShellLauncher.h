#pragma once

#include <map>

#include <QString>
#include <QStringList>

#include "platform/Replaceable.h"

// Opening documents and starting or ending other programs. Programs are
// started with argument lists, never through a shell.
class ShellLauncher : public Replaceable<ShellLauncher>
{
public:
    enum class WindowMode
    {
        Normal = 0,
        Minimized = 1,
        Maximized = 2
    };

    virtual ~ShellLauncher();
    // Opens a document (a text file, a URL) with the desktop's default program.
    virtual bool openDocument(const QString& pathOrUrl) = 0;
    // Starts a program; returns its process id, 0 when it could not be started.
    virtual qint64 startProgram(const QString& program, const QStringList& arguments,
                                const QString& workingDirectory, WindowMode mode) = 0;
    // Ends a program started by startProgram: asks it to end (SIGTERM) and
    // ends it (SIGKILL) when it is still there three seconds later. Returns at
    // once; the second step happens whether or not this program still runs.
    virtual void terminate(qint64 pid) = 0;

    static ShellLauncher& instance();
};

// The desktop's launcher: QDesktopServices for documents, detached processes for
// programs. The window mode cannot be handed to a program portably on Linux
// (each toolkit has its own switches, if any), so it is ignored here; the
// caller asks ProgramWindows to put the program's first window into it.
//
// terminate() signals only programs this launcher started and that are still
// the same process: each start keeps a pidfd, so a pid that was reused by an
// unrelated process after our program ended is never signalled.
class DesktopShellLauncher : public ShellLauncher
{
public:
    DesktopShellLauncher() = default;
    ~DesktopShellLauncher() override;
    DesktopShellLauncher(const DesktopShellLauncher&) = delete;
    DesktopShellLauncher& operator=(const DesktopShellLauncher&) = delete;

    bool openDocument(const QString& pathOrUrl) override;
    qint64 startProgram(const QString& program, const QStringList& arguments, const QString& workingDirectory,
                        WindowMode mode) override;
    void terminate(qint64 pid) override;

    // Programs started here that are still known to run.
    int trackedCount();

private:
    void forgetEnded();

    std::map<qint64, int> m_started; // pid -> pidfd (-1 where the kernel has none)

public:
    // How long a program may take to end after SIGTERM.
    static constexpr int KillDelayMs = 3000;
};
