#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include "e2e/DesktopTest.h"

namespace e2e {

// Tests of the real program on the simulated dial-up service, whose state file
// lives in a folder of the test's own and which taktomat-dialsim drives from
// outside, as another program's connection would. Each test begins with the
// tool's phone book and setup choosing the service.
class DialSimDesktopTest : public DesktopTest
{
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        QString why;
        ASSERT_EQ(dialsim({"init"}, &why), 0) << qPrintable(why);
        setup.dialUp = QStringLiteral("sim:") + simFile;
    }

    // Runs taktomat-dialsim on the test's state file: its exit status (-1 when it
    // did not finish or crashed), and in output what it printed, errors included.
    int dialsim(const QStringList& verb, QString* output = nullptr)
    {
        QProcess p;
        p.start(QStringLiteral(DIALSIM_BINARY), QStringList{simFile} + verb);
        const bool finished = p.waitForFinished(10000);
        if (output) *output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        if (!finished || p.exitStatus() != QProcess::NormalExit) return -1;
        return p.exitCode();
    }

    QTemporaryDir simDir;
    QString simFile = simDir.filePath(QStringLiteral("dialup.sim"));
    RunningProgram::Setup setup;
};

} // namespace e2e
