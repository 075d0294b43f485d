/*
 * Tests the lock that lets one instance per name run: inside one process, in the names and folders
 * chosen for the lock file, and between real processes. ScopedEnv points the environment variables
 * that decide the folder at temporary folders, so a test does not meet the lock of an installed
 * program. Where fixtures combine the two, the temporary folder is declared before the variable
 * that names it. The process tests drive a helper program through Probe, which sends it lines on
 * stdin and reads its verdict from stdout.
 */
#include "shell/SingleInstance.h"

#include <memory>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

// Points the lock folder at a temporary folder for the test's lifetime.
class ScopedEnv
{
public:
    // A null value removes the variable, while an empty but non-null one sets it to the empty
    // string. Whether it existed is remembered apart from its text, because qgetenv() alone does
    // not tell an unset variable clearly from an empty one.
    ScopedEnv(const char* name, const QByteArray& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name))
    {
        m_old = qgetenv(name);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the callers pass string
    // literals.
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

class SingleInstanceTest : public ::testing::Test
{
protected:
    QTemporaryDir runtime;
    // Must stay below runtime: members are built in order, so the path exists here, and destroyed
    // in reverse, so the variable is restored before the folder is deleted.
    ScopedEnv env{"XDG_RUNTIME_DIR", runtime.path().toLocal8Bit()};
};

TEST_F(SingleInstanceTest, SecondLockOfTheSameNameIsRefusedUntilTheFirstGoes)
{
    auto first = std::make_unique<TSingleInstance>(QStringLiteral("Taktomat Pro"));
    EXPECT_TRUE(first->acquired());
    {
        // The refusal has to hold between two objects of one process as well, which a lock owned
        // by the process, such as an fcntl record lock, would not give.
        const TSingleInstance second(QStringLiteral("Taktomat Pro"));
        EXPECT_FALSE(second.acquired());
        const TSingleInstance other(QStringLiteral("Taktomat Pro 2"));
        EXPECT_TRUE(other.acquired());
    }
    // Destroying the object is what frees the name; the unique_ptr lets that happen in the middle
    // of the test.
    first.reset();
    const TSingleInstance third(QStringLiteral("Taktomat Pro"));
    EXPECT_TRUE(third.acquired());
    EXPECT_EQ(QFileInfo(third.lockFilePath()).absolutePath(), QFileInfo(runtime.path()).absoluteFilePath());
}

struct NameCase
{
    const char* label;
    QString title;
};

class LockFileNameTest : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(LockFileNameTest, StaysInsideTheFolder)
{
    const QString name = TSingleInstance::lockFileName(GetParam().title);
    EXPECT_FALSE(name.contains(QLatin1Char('/'))) << qPrintable(name);
    EXPECT_FALSE(name.contains(QChar(0)));
    EXPECT_NE(name, QStringLiteral("."));
    EXPECT_NE(name, QStringLiteral(".."));
    // The limit counts bytes, not characters: an umlaut takes two in UTF-8, and the title of 1000
    // letters has to be shortened.
    EXPECT_LE(name.toUtf8().size(), 255); // NAME_MAX
    EXPECT_TRUE(name.endsWith(QStringLiteral(".lock")));
}

INSTANTIATE_TEST_SUITE_P(Titles, LockFileNameTest,
                         ::testing::Values(NameCase{"Title", "Taktomat Pro"}, NameCase{"Empty", ""},
                                           NameCase{"Dots", ".."}, NameCase{"Traversal", "../../etc/passwd"},
                                           NameCase{"Umlauts", "Gebühren/Zähler"},
                                           NameCase{"Long", QString(1000, QLatin1Char('x'))}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(LockFileName, ReadableAndDistinct)
{
    EXPECT_EQ(TSingleInstance::lockFileName(QStringLiteral("Taktomat Pro")),
              QStringLiteral("Taktomat%20Pro.lock"));
    // Replacing the slash by an underscore would give both titles one name, and two different
    // programs would then block each other.
    EXPECT_NE(TSingleInstance::lockFileName(QStringLiteral("a/b")),
              TSingleInstance::lockFileName(QStringLiteral("a_b")));
    // The titles differ only in their 301st character, beyond the 255 bytes a file name may have,
    // so plain cutting would make them equal.
    const QString longA = QString(300, QLatin1Char('x')) + QLatin1Char('a');
    const QString longB = QString(300, QLatin1Char('x')) + QLatin1Char('b');
    EXPECT_NE(TSingleInstance::lockFileName(longA), TSingleInstance::lockFileName(longB));
    EXPECT_TRUE(TSingleInstance::lockFileName(longA).startsWith(QStringLiteral("xxxx")));
}

class TempFolderFallback : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    // The null QByteArray unsets the variable, which leads the lock to the folder under TMPDIR.
    // The order of the members matters: tmp comes before tmpdir and expected, which both use its
    // path.
    ScopedEnv noRuntime{"XDG_RUNTIME_DIR", QByteArray()};
    ScopedEnv tmpdir{"TMPDIR", tmp.path().toLocal8Bit()};
    QString expected = tmp.path() + QStringLiteral("/taktomat-") + QString::number(::getuid());
};

TEST_F(TempFolderFallback, MakesAPrivateFolderInTheTemporaryFolder)
{
    const TSingleInstance first(QStringLiteral("Taktomat Pro"));
    EXPECT_TRUE(first.acquired());
    EXPECT_EQ(QFileInfo(first.lockFilePath()).absolutePath(), expected);
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(expected).constData(), &st), 0);
    // The mask drops the file type bits from st_mode; 0700 leaves access to the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // The folder exists by now, so this also shows that one made by an earlier instance is
    // accepted and leads to the same lock.
    const TSingleInstance second(QStringLiteral("Taktomat Pro"));
    EXPECT_FALSE(second.acquired());
}

TEST_F(TempFolderFallback, RefusesAFolderOthersCouldWriteOrASymlink)
{
    // Someone else's (or anyone's) folder in the shared temporary folder must not
    // hold our lock: it could be swapped under us.
    ASSERT_TRUE(QDir().mkpath(expected));
    ::chmod(QFile::encodeName(expected).constData(), 0777);
    // An empty path means that no acceptable folder was found.
    EXPECT_TRUE(TSingleInstance::lockFolder().isEmpty());
    const TSingleInstance unguarded(QStringLiteral("Taktomat Pro"));
    EXPECT_TRUE(unguarded.acquired()); // runs, but without a lock file
    EXPECT_TRUE(unguarded.lockFilePath().isEmpty());

    // The folder has to go first, since a link cannot be made under a name that is taken.
    ASSERT_TRUE(QDir(expected).removeRecursively());
    // QTemporaryDir makes its folder for the owner only, so the refusal below comes from the
    // symlink and not from the permissions of its target.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QFile::link(elsewhere.path(), expected));
    EXPECT_TRUE(TSingleInstance::lockFolder().isEmpty());
}

TEST(SingleInstanceRuntime, UnusableRuntimeFolderFallsBackToTemp)
{
    QTemporaryDir tmp;
    // A variable that is set but names a missing folder must lead to the same place as an unset
    // one.
    ScopedEnv runtime("XDG_RUNTIME_DIR", "/nonexistent/runtime");
    ScopedEnv tmpdir("TMPDIR", tmp.path().toLocal8Bit());
    EXPECT_EQ(TSingleInstance::lockFolder(),
              tmp.path() + QStringLiteral("/taktomat-") + QString::number(::getuid()));
}

// --- two or more real processes ---

class Probe
{
public:
    // The folder is handed over in the child's environment alone; this process keeps its own.
    // SINGLE_INSTANCE_PROBE has to be defined by the build as a string literal, as QStringLiteral
    // needs one.
    Probe(const QString& runtime, const QString& name, QStringList flags)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        m_process.setProcessEnvironment(env);
        m_process.start(QStringLiteral(SINGLE_INSTANCE_PROBE), QStringList{name} + flags);
    }
    // A failed ASSERT leaves the test early, perhaps with a holder still waiting on stdin; killing
    // it here keeps it from outliving the test.
    ~Probe()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    bool started() { return m_process.waitForStarted(10000); }
    // The probe waits for a whole line and ignores its text, so the newline is what matters.
    void go() { m_process.write("go\n"); }
    // The probe's verdict; empty when it said nothing within the bound.
    QString answer()
    {
        // Up to 100 waits of 100 ms, about 10 seconds in all; asking for a complete line avoids
        // reading half a word.
        for (int i = 0; i < 100 && !m_process.canReadLine(); ++i)
            m_process.waitForReadyRead(100);
        return QString::fromLatin1(m_process.readLine()).trimmed();
    }
    // End of input ends the probe's hold loop, so it returns from main and its lock object is
    // destroyed. Waiting for the exit makes sure the lock is free before the caller starts the
    // next probe.
    void release()
    {
        m_process.closeWriteChannel();
        m_process.waitForFinished(10000);
    }
    void crash()
    {
        m_process.kill(); // SIGKILL: no destructor, no clean-up
        m_process.waitForFinished(10000);
    }

private:
    QProcess m_process;
};

class SingleInstanceProcesses : public ::testing::Test
{
protected:
    QTemporaryDir runtime;
    const QString name = QStringLiteral("Taktomat Pro");
};

TEST_F(SingleInstanceProcesses, SecondProcessIsBusyWhileTheFirstHoldsTheLock)
{
    Probe first(runtime.path(), name, {"--hold"});
    ASSERT_TRUE(first.started());
    ASSERT_EQ(first.answer(), QStringLiteral("acquired"));

    Probe second(runtime.path(), name, {});
    ASSERT_TRUE(second.started());
    EXPECT_EQ(second.answer(), QStringLiteral("busy"));

    first.release();
    Probe third(runtime.path(), name, {});
    ASSERT_TRUE(third.started());
    EXPECT_EQ(third.answer(), QStringLiteral("acquired"));
}

TEST_F(SingleInstanceProcesses, ACrashedHolderNeverBlocksTheNextStart)
{
    Probe first(runtime.path(), name, {"--hold"});
    ASSERT_TRUE(first.started());
    ASSERT_EQ(first.answer(), QStringLiteral("acquired"));
    first.crash();

    // crash() has waited for the process to end, so this start meets only what a killed holder
    // leaves behind.
    Probe next(runtime.path(), name, {});
    ASSERT_TRUE(next.started());
    EXPECT_EQ(next.answer(), QStringLiteral("acquired"));
}

TEST_F(SingleInstanceProcesses, OfEightStartedTogetherExactlyOneRuns)
{
    std::vector<std::unique_ptr<Probe>> probes;
    for (int i = 0; i < 8; ++i) {
        // With "--gate" the processes are already running and wait for their line, so they try at
        // nearly the same moment. With "--hold" the winner keeps the lock; without it, it could
        // exit early and let a late one acquire it too.
        probes.push_back(std::make_unique<Probe>(runtime.path(), name, QStringList{"--gate", "--hold"}));
        ASSERT_TRUE(probes.back()->started());
    }
    for (auto& p : probes)
        p->go();
    int acquired = 0;
    int busy = 0;
    for (auto& p : probes) {
        const QString answer = p->answer();
        // The comparison adds 0 or 1. An empty answer counts in neither sum, so 1 and 7 together
        // also prove that all eight probes answered.
        acquired += answer == QStringLiteral("acquired");
        busy += answer == QStringLiteral("busy");
    }
    EXPECT_EQ(acquired, 1);
    EXPECT_EQ(busy, 7);
    for (auto& p : probes)
        p->release();
}

} // namespace
