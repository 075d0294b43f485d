#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "app/FrmMain.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The application title names the single-instance lock.
    QApplication::setApplicationName(QStringLiteral("Taktomat Pro"));
    QApplication::setQuitOnLastWindowClosed(false);
    // Standard buttons in German whatever the system language.
    QTranslator qtGerman;
    if (qtGerman.load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtGerman);

    FrmMainStart start;
    start.arguments = QApplication::arguments().mid(1);
    TFrmMain main(start);
    if (!main.startsHidden()) main.show();
    return app.exec();
}
