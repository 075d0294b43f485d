#pragma once

#include <QString>

// Where the program's own files live: beside the executable, unless the program
// is installed or that folder is not writable ($XDG_DATA_HOME/taktomat/ then),
// or TAKTOMAT_HOME names one.
namespace apppaths {

// The program's "own path": folder + the executable's file name
// (for example /opt/taktomat/taktomat). Extensions are replaced on it.
QString programPath();
// The program's folder with a trailing separator.
QString programFolder();
// The folder of the executable itself, with a trailing separator.
QString executableFolder();
// Where an installed program keeps its read-only data and its modules, relative
// to the executable (share/taktomat/ and lib/taktomat/ of the prefix).
QString installedDataFolder();
QString installedModuleFolder();
// An installed program has its data folder beside its bin/ folder.
bool isInstalled();
// A help text: among the program's files, beside the executable or in the
// installed data folder. Empty when there is none.
QString helpTextPath(const QString& name);

// Path with its extension replaced (".LOG", ".INI", ".ERR"); a path without an
// extension gets one.
QString changeFileExt(const QString& path, const QString& ext);
// The file name part of a path.
QString fileName(const QString& path);

// Tests may point the program path elsewhere.
void setProgramPathForTests(const QString& path);

} // namespace apppaths
