#pragma once

#include <QString>
#include <QStringList>

// Opening documents and starting or ending other programs. Programs are
// started with argument lists, never through a shell.
class ShellLauncher
{
public:
    enum class WindowMode { Normal = 0, Minimized = 1, Maximized = 2 };

    virtual ~ShellLauncher();
    // Opens a document (a text file, a URL) with the desktop's default program.
    virtual bool openDocument(const QString& pathOrUrl) = 0;
    // Starts a program; returns its process id, 0 when it could not be started.
    virtual qint64 startProgram(const QString& program, const QStringList& arguments,
                                const QString& workingDirectory, WindowMode mode) = 0;
    // Ends a program started by startProgram.
    virtual void terminate(qint64 pid) = 0;

    static ShellLauncher& instance();
    static void setInstance(ShellLauncher* launcher); // nullptr restores the real one
};
