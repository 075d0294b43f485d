#pragma once

#include <QString>

// Where the program's own files live: beside the executable, unless that folder
// is not writable ($XDG_DATA_HOME/taktomat/ then) or TAKTOMAT_HOME names one.
namespace apppaths {

// The program's "own path": folder + the executable's file name
// (for example /opt/taktomat/taktomat). Extensions are replaced on it.
QString programPath();
// The program's folder with a trailing separator.
QString programFolder();
// The folder of the executable itself (help texts are installed there).
QString executableFolder();

// Path with its extension replaced (".LOG", ".INI", ".ERR"); a path without an
// extension gets one.
QString changeFileExt(const QString& path, const QString& ext);
// The file name part of a path.
QString fileName(const QString& path);

// Tests may point the program path elsewhere.
void setProgramPathForTests(const QString& path);

} // namespace apppaths
