/*
 * Reads the command line first and lets the result decide which application object is made. A
 * usage error ends the program before either exists; the script modes run on a QCoreApplication
 * and write to the terminal, while the window mode needs a full QApplication. Because parsing
 * precedes both, the arguments are taken straight from argv.
 */
#include <cstdio>

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

#include "auswertix/FrmAuswertix.h"
#include "auswertix/ScriptCommand.h"

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const std::variant<AuswertixArguments, UsageError> parsed = parseAuswertixArguments(arguments);
    if (const auto* error = std::get_if<UsageError>(&parsed)) {
        std::fputs(
            (error->message + QStringLiteral("\nAufruf: taktomat-auswertix --help\n")).toUtf8().constData(),
            stderr);
        return ExitUsage;
    }
    const AuswertixArguments& args = std::get<AuswertixArguments>(parsed);
    QCoreApplication::setApplicationName(QStringLiteral("Auswertix"));

    // The script modes answer on the terminal, without a display.
    if (args.mode != AuswertixArguments::Mode::Window) {
        QCoreApplication app(argc, argv);
        QFile out, err;
        if (!out.open(stdout, QIODevice::WriteOnly) || !err.open(stderr, QIODevice::WriteOnly))
            return ExitUsage;
        return runScriptMode(args, out, err);
    }

    QApplication app(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/taktomat-auswertix.png")));
    QTranslator qtGerman;
    if (qtGerman.load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtGerman);
    AnalysisSetup setup = analysisSetup(args.iniPath);
    // A file named on the command line wins over the setup's active log. It must be picked here,
    // since the next line moves setup into the window.
    const QString file = args.file.isEmpty() ? setup.activeLog : args.file;
    TFrmAuswertix window(std::move(setup));
    window.show();
    window.openLog(file);
    return app.exec();
}
