#pragma once

#include <QFunctionPointer>
#include <QString>

// The program's modules (libtaktomat_<name>.so): parts that need a heavy library
// (sound, printing, the keyring) and are loaded when first used, so that the
// start-up pays for none of them. They lie beside the program in a build tree
// and in the installed module folder.
namespace modules {

// A function of the module; nullptr when the module or the function is missing.
QFunctionPointer resolve(const char* module, const char* function);

// Test runners live apart from the program: they name the folder of its modules.
void setFolderForTests(const QString& folder);

} // namespace modules
