#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Taktomat Pro"));
    QLabel window(QStringLiteral("Taktomat Pro"));
    window.resize(202, 51);
    window.show();
    return app.exec();
}
