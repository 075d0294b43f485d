/*
 * Turns the start arguments into the log path, the settings path and the connection name to dial.
 * Switches are taken in order, so a repeated one overrides the earlier, and an argument with
 * another prefix is ignored.
 */
#include "StartupRules.h"

#include "platform/AppPaths.h"

namespace startup {

CommandLine parseCommandLine(const QStringList& arguments, const QString& programPath)
{
    CommandLine result;
    result.logFileName = apppaths::changeFileExt(programPath, QStringLiteral(".LOG"));
    result.iniFileName = apppaths::changeFileExt(programPath, QStringLiteral(".INI"));
    // Without a slash lastIndexOf gives -1, so the folder is empty and a switch's file name stands
    // alone.
    const QString folder = programPath.left(programPath.lastIndexOf(QLatin1Char('/')) + 1);
    for (const QString& arg : arguments) {
        const QString sw = arg.left(3).toUpper();
        const QString value = arg.mid(3);
        if (sw == QLatin1String("/L:"))
            result.logFileName = folder + apppaths::changeFileExt(value, QStringLiteral(".LOG"));
        else if (sw == QLatin1String("/V:"))
            result.startDialName = value;
        else if (sw == QLatin1String("/I:"))
            result.iniFileName = folder + apppaths::changeFileExt(value, QStringLiteral(".INI"));
    }
    return result;
}

} // namespace startup
