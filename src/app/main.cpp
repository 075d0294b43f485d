#include <cstdio>
#include <cstdlib>
#include <optional>

#include <QApplication>
#include <QDialog>

#include "app/CommandLine.h"
#include "app/FrmMain.h"
#include "dialup/DialUpServiceFactory.h"
#include "platform/Dialogs.h"
#include "shell/DisplayPlatform.h"
#include "shell/SingleInstance.h"
#include "shell/TerminationSignals.h"

namespace {

// While the program ends on a termination signal nobody is there to answer:
// a message goes to stderr and every question is cancelled, so no dialog holds
// the end back (the running call's line is still completed, the settings saved).
class NobodyThere : public Dialogs
{
public:
    void message(QWidget*, Icon, const QString& text) override
    {
        std::fputs((text + u'\n').toLocal8Bit().constData(), stderr);
    }
    bool confirm(QWidget*, const QString&) override { return false; }
    std::optional<QString> inputText(QWidget*, const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    QString openFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    int exec(QDialog&) override { return QDialog::Rejected; }
};

} // namespace

int main(int argc, char** argv)
{
    // --help and --version answer on the terminal, without a display, also
    // while another copy runs.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (const auto info = commandline::infoText(arguments))
        return std::fputs(info->toLocal8Bit(), stdout) < 0;

    // An X server through XWayland on a Wayland session, or a German word why not.
    const displayplatform::Choice platform =
        displayplatform::choose(arguments, qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"));
    if (!platform.error.isEmpty()) {
        std::fputs((platform.error + u'\n').toUtf8().constData(), stderr);
        return 1;
    }
    displayplatform::QtArguments qtArguments(argc, argv, platform.qtArguments);

    // The application title names the single-instance lock. A second copy ends
    // silently before it even opens the display.
    QApplication::setApplicationName(QStringLiteral("Taktomat Pro"));
    const TSingleInstance instance(QApplication::applicationName());
    if (!instance.acquired()) return 0;

    QApplication app(qtArguments.argc(), qtArguments.argv());
    QApplication::setQuitOnLastWindowClosed(false);
    // Qt's German translation is read by the dialogs when the first one opens.

    QString dialUpMessage;
    const std::unique_ptr<DialUpService> dialUp =
        createDialUpService(qEnvironmentVariable("TAKTOMAT_DIALUP"), &dialUpMessage);
    if (!dialUpMessage.isEmpty()) std::fputs((dialUpMessage + u'\n').toUtf8().constData(), stderr);

    const DialUpService::Replacement installed(*dialUp);

    // Termination signals end the program as "&Beenden" does, also during the
    // start-up's message boxes and while any modal window is open: every event
    // loop is left (a message box's too; one opened later returns at once), and
    // the window is closed from here, which saves the settings and completes a
    // running call's line.
    NobodyThere nobody;
    std::optional<Dialogs::Replacement> unattended;
    bool terminated = false;
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, &app, [&] {
        if (terminated) return;
        terminated = true;
        unattended.emplace(nobody);
        QCoreApplication::exit(0);
    });

    FrmMainStart start;
    start.arguments = QApplication::arguments().mid(1);
    TFrmMain main(start);
    // The end of the desktop session closes the window as "&Beenden" does.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &main, &QWidget::close);
    if (!terminated) {
        if (!main.startsHidden()) main.show();
        app.exec();
    }
    main.close();
    // Everything the program keeps is written and synced now. The libraries'
    // own teardown (sound output, bus and display connections) is left to the
    // kernel: it can take a second, and nothing waits for it.
    std::fflush(nullptr);
    std::_Exit(0);
}
