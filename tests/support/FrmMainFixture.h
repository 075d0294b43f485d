#pragma once

#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include "support/FrmMainAccess.h"
#include "config/FrmOptions.h"
#include "platform/AppPaths.h"
#include "platform/Formats.h"
#include "shell/TrayIcon.h"
#include "tariff/FrmTarif.h"
#include "support/FakeDesktop.h"

// A main window in a temporary program folder with every platform service
// replaced by a fake; the clock stands still until the test ticks.
class FrmMainTest : public ::testing::Test, protected FakeDesktop
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        apppaths::setProgramPathForTests(dir.filePath("taktomat"));
    }

    void TearDown() override
    {
        main.reset();
        installed.reset();
        apppaths::setProgramPathForTests(QString());
    }

    // Starts the program at the given moment (default: Tuesday 16.03.1999 10:00).
    TFrmMain& start(TDateTime at = datetime::encodeDate(1999, 3, 16) + datetime::encodeTime(10, 0, 0),
                    const QStringList& args = {})
    {
        clock.set(at);
        FrmMainStart s;
        s.arguments = args;
        // A settings file that cannot be read ends the program: here it is counted.
        s.endProgram = [this] { ++programEnds; };
        installed.reset();
        if (dialUp) installed.emplace(*dialUp);
        main = std::make_unique<TFrmMain>(s);
        return *main;
    }

    // The whole file; "<missing>" when it cannot be read.
    static QByteArray readAll(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // The weekday a log line opens with, in the system language as the program
    // writes it: "Tu." in English, "Di." in German.
    static QByteArray logWeekday(const QDate& date)
    {
        return fmt::weekdayAbbrev(date).left(2).toUtf8() + '.';
    }

    static TDateTime at(int y, int mo, int d, int h, int mi = 0, int s = 0)
    {
        return datetime::encodeDate(y, mo, d) + datetime::encodeTime(h, mi, s);
    }

    void startManualCall() { startStopButton(*main)->click(); }

    // One tick of the 988 ms timer.
    void tick(long long ms = 988)
    {
        clock.advanceMs(ms);
        main->Timer1Timer();
    }

    // Ticks until the predicate holds; false after maxTicks ticks.
    template <typename Pred> bool tickUntil(Pred pred, int maxTicks = 2000)
    {
        for (int i = 0; i < maxTicks; ++i) {
            tick();
            if (pred()) return true;
        }
        return false;
    }

    QTemporaryDir dir;
    DialUpService* dialUp = nullptr; // set before start(); none: no dial-up networking
    std::optional<DialUpService::Replacement> installed;
    std::unique_ptr<TFrmMain> main;
    int programEnds = 0;
};
