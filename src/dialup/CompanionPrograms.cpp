#include "dialup/CompanionPrograms.h"

#include <QFile>
#include <QFileInfo>

#include "platform/ProgramWindows.h"
#include "platform/ShellLauncher.h"
#include "platform/ShellWords.h"

namespace {

// A file that a user meant to run, not to open: a binary or a script.
bool looksLikeProgram(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return true;
    const QByteArray head = f.read(4);
    return head.startsWith("\x7f"
                           "ELF") ||
           head.startsWith("#!");
}

ShellLauncher::WindowMode windowMode(int mode)
{
    switch (mode) {
    case 1:
        return ShellLauncher::WindowMode::Minimized;
    case 2:
        return ShellLauncher::WindowMode::Maximized;
    default:
        return ShellLauncher::WindowMode::Normal;
    }
}

} // namespace

QStringList CompanionPrograms::start(const TConnectionProfile& profile, int moment)
{
    QStringList problems;
    ShellLauncher& shell = ShellLauncher::instance();
    for (const TCompanionProgram& c : profile.Programs) {
        if (c.StartMoment != moment) continue;
        const QFileInfo file(c.Path);
        qint64 pid = 0;
        if (c.Path.isEmpty() || !file.exists()) {
            problems << QStringLiteral("Das Programm \"%1\" wurde nicht gefunden.").arg(c.Path);
            continue;
        }
        if (file.isFile() && file.isExecutable()) {
            const ShellLauncher::WindowMode mode = windowMode(c.WindowMode);
            pid = shell.startProgram(file.absoluteFilePath(), shellwords::split(c.Parameters),
                                     file.absolutePath(), mode);
            // A program cannot be told its first window's state; the window manager is asked once it shows.
            if (pid > 0 && mode != ShellLauncher::WindowMode::Normal)
                ProgramWindows::instance().applyWindowMode(pid, mode);
        } else if (file.isFile() && looksLikeProgram(c.Path)) {
            problems << QStringLiteral("Das Programm \"%1\" ist nicht ausführbar.").arg(c.Path);
            continue;
        } else {
            // A document (or a folder) opens in the desktop's program for it.
            shell.openDocument(file.absoluteFilePath());
        }
        m_started.push_back({pid, c.CloseAtEnd});
    }
    return problems;
}

void CompanionPrograms::closeAll()
{
    ShellLauncher& shell = ShellLauncher::instance();
    for (const TStartedProgram& p : m_started)
        if (p.CloseAtEnd && p.Pid > 0) shell.terminate(p.Pid);
    m_started.clear();
}
