/*
 * Looks for a module's library in a list of folders and returns the requested function from the
 * first one that loads and exports it.
 */
#include "Modules.h"

#include <QLibrary>
#include <QStringList>

#include "platform/AppPaths.h"

namespace modules {

namespace {
QString g_testFolder;
} // namespace

QFunctionPointer resolve(const char* module, const char* function)
{
    QStringList folders = {apppaths::executableFolder(), apppaths::installedModuleFolder()};
    // Put first, so a test's folder wins; the slash is needed because folder and file name are
    // joined directly.
    if (!g_testFolder.isEmpty()) folders.prepend(g_testFolder + QLatin1Char('/'));
    const QString file = QStringLiteral("libtaktomat_%1.so").arg(QLatin1String(module));
    for (const QString& folder : folders) {
        // A loaded library stays loaded: the pointer outlives this object.
        QLibrary library(folder + file);
        // A failure here only moves the search to the next folder.
        if (!library.load()) continue;
        if (QFunctionPointer f = library.resolve(function)) return f;
    }
    return nullptr;
}

void setFolderForTests(const QString& folder)
{
    g_testFolder = folder;
}

} // namespace modules
