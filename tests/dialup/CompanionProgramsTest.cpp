// Companion programs started for real: arguments, folder, ending.
#include "dialup/CompanionPrograms.h"

#include <csignal>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include "platform/ShellWords.h"

namespace {

template <typename Predicate> bool eventually(Predicate ready, int timeoutMs = 10000)
{
    // Each round lets Qt deliver its pending events before asking, since a condition may depend on
    // them. With the default there are 500 rounds of 20 ms, then one last look.
    for (int waited = 0; waited < timeoutMs; waited += 20) {
        QCoreApplication::processEvents();
        if (ready()) return true;
        QThread::msleep(20);
    }
    return ready();
}

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(CompanionPrograms, ARealProgramGetsItsArgumentsInItsFolderAndIsEnded)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("mit Blank"));
    QDir().mkpath(folder);
    QFile script(folder + QStringLiteral("/begleiter"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Writes its arguments one a line and its folder, then waits to be ended.
    script.write("#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > args.tmp\npwd >> args.tmp\n"
                 "echo $$ >> args.tmp\nmv args.tmp args\nwhile :; do sleep 0.1; done\n");
    // Closed before it is started, because Linux refuses to execute a file that is still open for
    // writing.
    script.close();
    script.setPermissions(script.permissions() | QFile::ExeOwner);

    TConnectionProfile p;
    p.Programs = {{script.fileName(), 1, 0, true, QStringLiteral("\"a  b\" 'c \"d\"' e\\ f $HOME")}};
    CompanionPrograms programs;
    EXPECT_TRUE(programs.start(p, 0).isEmpty());
    EXPECT_TRUE(programs.StartedPrograms().empty()) << "only the programs of the moment";
    EXPECT_TRUE(programs.start(p, 1).isEmpty());
    ASSERT_EQ(programs.StartedPrograms().size(), 1u);
    const qint64 pid = programs.StartedPrograms()[0].Pid;
    ASSERT_GT(pid, 0);
    const QString args = folder + QStringLiteral("/args");
    // The script fills args.tmp and renames it at the end, so once args exists it is complete and
    // can be read without waiting further.
    ASSERT_TRUE(eventually([&] { return QFile::exists(args); }));
    // Double quotes keep both blanks, single quotes keep the inner double quotes, the backslash
    // keeps its blank, and $HOME arrives as plain text. The last line is the shell's own process
    // number, which must be the Pid that was reported.
    EXPECT_EQ(contents(args), "[a  b]\n[c \"d\"]\n[e f]\n[$HOME]\n" + folder.toUtf8() + "\n" +
                                  QByteArray::number(pid) + "\n");

    programs.closeAll();
    EXPECT_TRUE(programs.StartedPrograms().empty());
    // Signal 0 only asks whether the process exists. An ended child that has not been waited for
    // still does, so the state Z (zombie) in its stat line counts as ended too.
    EXPECT_TRUE(eventually([&] {
        return ::kill(pid_t(pid), 0) != 0 ||
               contents(QStringLiteral("/proc/%1/stat").arg(pid)).contains(") Z");
    }));
}

TEST(ShellWords, SplitsAsAShellWouldWithoutExpanding)
{
    struct Case
    {
        const char* text;
        QStringList words;
    };
    // Within double quotes a backslash disappears only before a character it can escape: "a\\b"
    // loses one, "x\y" keeps its own. An empty pair of quotes is a word, and a quote left open
    // runs to the end of the text.
    const Case cases[] = {
        {"", {}},
        {"   ", {}},
        {"a b\tc", {"a", "b", "c"}},
        {"  -x   --y=1 ", {"-x", "--y=1"}},
        {"\"C:\\Program Files\\x\"", {"C:\\Program Files\\x"}},
        {"\"a \\\"b\\\" \\$c\"", {"a \"b\" $c"}},
        {"\"a\\\\b\" \"x\\y\"", {"a\\b", "x\\y"}},
        {"'a \\ \"b\"'", {"a \\ \"b\""}},
        {"pre\"mid dle\"post", {"premid dlepost"}},
        {"\"\" x", {"", "x"}},
        {"a\\ b c", {"a b", "c"}},
        {"\"offen bis zum Ende", {"offen bis zum Ende"}},
        {"$HOME `id` ; | *", {"$HOME", "`id`", ";", "|", "*"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shellwords::split(QString::fromUtf8(c.text)), c.words) << c.text;
}

} // namespace
