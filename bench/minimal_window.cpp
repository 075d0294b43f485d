// The baseline of the start-up and memory measurement (startup_memory): the
// least a Qt Widgets program does to put one window of the main window's size
// and kind on the screen. Both programs are timed the same way from outside,
// by the map of their first window, so neither reports anything itself.
//
// With --tick the label changes once a second, as the main window's figures do
// during a call: the baseline of the running call's CPU time (call_cpu.sh).
#include <QApplication>
#include <QLabel>
#include <QTime>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window.setWindowTitle(QStringLiteral("Minimal"));
    window.setFixedSize(202, 51);
    window.move(336, 338);
    // With --text the window shows one line in the main window's font, so the
    // font database is loaded as in every program that shows text.
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    QTimer tick;
    if (mode == "--text" || mode == "--tick") {
        auto* label = new QLabel(QStringLiteral("0,00"), &window);
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(20);
        label->setFont(font);
        label->setGeometry(35, 8, 51, 24);
        if (mode == "--tick") {
            QObject::connect(&tick, &QTimer::timeout, label, [label] {
                label->setText(QTime::currentTime().toString(QStringLiteral("mm:ss")));
            });
            tick.start(1000);
        }
    }
    window.show();
    return app.exec();
}
