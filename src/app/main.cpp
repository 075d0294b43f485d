#include <cstdio>

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "app/CommandLine.h"
#include "app/FrmMain.h"
#include "dialup/DialUpServiceFactory.h"
#include "shell/DisplayPlatform.h"
#include "shell/SingleInstance.h"
#include "shell/TerminationSignals.h"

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
    // Standard buttons in German whatever the system language.
    QTranslator qtGerman;
    if (qtGerman.load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtGerman);

    QString dialUpMessage;
    const std::unique_ptr<DialUpService> dialUp =
        createDialUpService(qEnvironmentVariable("TAKTOMAT_DIALUP"), &dialUpMessage);
    if (!dialUpMessage.isEmpty()) std::fputs((dialUpMessage + u'\n').toUtf8().constData(), stderr);

    const DialUpService::Replacement installed(*dialUp);

    FrmMainStart start;
    start.arguments = QApplication::arguments().mid(1);
    TFrmMain main(start);
    // Termination signals and the end of the desktop session close the window
    // as "&Beenden" does, which completes a running call's line.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, &main, &QWidget::close);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &main, &QWidget::close);
    if (!main.startsHidden()) main.show();
    return app.exec();
}
