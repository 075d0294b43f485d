/*
 * Runs a table of argument lists through parseCommandLine and checks the log file, INI file and
 * dial name that result, including defaults, repeated switches and ignored arguments.
 */
#include <gtest/gtest.h>

#include "app/StartupRules.h"

namespace {

TEST(StartupRules, CommandLineSwitches)
{
    // Supplies the folder for both files and their default base name; a bare name such as test
    // becomes /prog/test.LOG.
    const QString program = "/prog/METER";
    const struct
    {
        // Switch letters match in either case, the last repeat wins, and an argument without the
        // leading slash, such as L:x, changes nothing.
        QStringList args;
        // A given extension is replaced, not kept: b.txt yields b.LOG.
        const char* log;
        const char* ini;
        const char* dial;
    } cases[] = {
        {{}, "/prog/METER.LOG", "/prog/METER.INI", ""},
        {{"/l:test"}, "/prog/test.LOG", "/prog/METER.INI", ""},
        {{"/I:cfg.txt"}, "/prog/METER.LOG", "/prog/cfg.INI", ""},
        {{"/v:Mein Provider"}, "/prog/METER.LOG", "/prog/METER.INI", "Mein Provider"},
        {{"/L:a", "/L:b.txt"}, "/prog/b.LOG", "/prog/METER.INI", ""},
        {{"-x", "/Q:nothing", "L:x"}, "/prog/METER.LOG", "/prog/METER.INI", ""},
        {{"/L:Log.Datei"}, "/prog/Log.LOG", "/prog/METER.INI", ""},
    };
    for (const auto& c : cases) {
        const startup::CommandLine cmd = startup::parseCommandLine(c.args, program);
        // The joined arguments identify the failing row, since the loop carries on after a
        // mismatch.
        EXPECT_EQ(cmd.logFileName.toStdString(), c.log) << c.args.join(' ').toStdString();
        EXPECT_EQ(cmd.iniFileName.toStdString(), c.ini) << c.args.join(' ').toStdString();
        EXPECT_EQ(cmd.startDialName.toStdString(), c.dial) << c.args.join(' ').toStdString();
    }
}

} // namespace
