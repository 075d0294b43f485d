/*
 * Works out the folders the program reads from and writes to, and takes paths apart. programPath
 * decides once where the program's writable files belong, and programFolder follows from it; the
 * installed folders are instead found relative to the executable. The folder functions end their
 * results in a slash, so callers can append a file name directly. The application object must
 * exist before the first call, as Qt needs it to find the executable.
 */
#include "AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString g_override;

// TAKTOMAT_HOME wins, then the executable's own folder if writable and not installed, then the
// user's data folder. In the other folders the path only marks the place; no file of that name
// need exist.
QString computeProgramPath()
{
    const QString exe = QCoreApplication::applicationFilePath();
    QString name = QFileInfo(exe).fileName();
    if (name.isEmpty()) name = QStringLiteral("taktomat");
    const QString home = qEnvironmentVariable("TAKTOMAT_HOME");
    if (!home.isEmpty()) {
        QDir().mkpath(home);
        return QDir(home).absoluteFilePath(name);
    }
    // An installed program never writes into bin/, even where it could (root).
    const QFileInfo dir(QFileInfo(exe).absolutePath());
    if (!exe.isEmpty() && dir.isWritable() && !apppaths::isInstalled()) return exe;
    const QString data =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/taktomat");
    QDir().mkpath(data);
    return QDir(data).absoluteFilePath(name);
}
} // namespace

namespace apppaths {

QString programPath()
{
    if (!g_override.isEmpty()) return g_override;
    // Computed at the first call only: a later change of TAKTOMAT_HOME has no effect, while the
    // override above is looked at every time.
    static const QString path = computeProgramPath();
    return path;
}

QString programFolder()
{
    const QString path = programPath();
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString executableFolder()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

QString installedDataFolder()
{
    // cleanPath removes a trailing slash, so it is added again.
    return QDir::cleanPath(executableFolder() + QStringLiteral(TAKTOMAT_DATA_FROM_BIN)) + QLatin1Char('/');
}

QString installedModuleFolder()
{
    return QDir::cleanPath(executableFolder() + QStringLiteral(TAKTOMAT_MODULE_FROM_BIN)) + QLatin1Char('/');
}

bool isInstalled()
{
    return QFileInfo(installedDataFolder()).isDir();
}

QString helpTextPath(const QString& name)
{
    // The first folder that has the file wins, so a copy in the program folder takes precedence
    // over the installed one.
    for (const QString& folder : {programFolder(), executableFolder(), installedDataFolder()}) {
        const QString path = folder + name;
        if (QFileInfo::exists(path)) return path;
    }
    return {};
}

QString changeFileExt(const QString& path, const QString& ext)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot before the last slash belongs to a folder: "/a.b/log" with ".txt" becomes
    // "/a.b/log.txt", while "/a/log.txt" with ".bak" becomes "/a/log.bak".
    if (dot > slash) return path.left(dot) + ext;
    return path + ext;
}

QString fileName(const QString& path)
{
    // Without a slash lastIndexOf gives -1, and mid(0) returns the whole text.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

void setProgramPathForTests(const QString& path)
{
    g_override = path;
}

} // namespace apppaths
