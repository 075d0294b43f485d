/*
 * Builds and adjusts the widgets of the forms: labels and buttons, palette and font, placement on
 * the screen, and an override cursor tied to a scope. Widgets created here get the given parent,
 * which owns and deletes them. The event filter that undoes minimising hands its window to
 * bringToFront(), which clears the minimised state before it shows and activates the window.
 */
#include "platform/FormStyle.h"

#include <QColor>
#include <QDialog>
#include <QEvent>
#include <QTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScreen>

namespace forms {

QLabel* label(QWidget* parent, const QString& text, const char* name)
{
    auto* l = new QLabel(text, parent);
    if (name) named(l, name);
    return l;
}

void setTextColor(QLabel* label, const QColor& color)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
}

QFont dialogFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    return font;
}

QString plainCaption(const QString& text)
{
    // Works on a copy: "A&B" becomes "A&&B", which Qt draws with a single ampersand.
    return QString(text).replace(QLatin1Char('&'), QLatin1String("&&"));
}

namespace {
class MinimiseRefusal : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowStateChange) {
            auto* window = static_cast<QWidget*>(watched);
            if (window->isMinimized())
                // Once the window manager has finished the change it asked for.
                QTimer::singleShot(0, window, [window] { bringToFront(*window); });
        }
        // The base class returns false, so the window still gets the event itself.
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

void keepFromMinimising(QWidget& window)
{
    // The window is the filter's parent, so the filter lives exactly as long as it is needed.
    window.installEventFilter(new MinimiseRefusal(&window));
}

void bringToFront(QWidget& window)
{
    // Only the minimised bit is cleared, so a maximised window comes back maximised.
    if (window.isMinimized()) window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

void centreOnScreen(QWidget& window)
{
    const QScreen* screen = window.screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

OkCancel addOkCancel(QDialog& dialog, int okLeft, int cancelLeft, int top)
{
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setObjectName(QStringLiteral("BtnOK"));
    ok->setGeometry(okLeft, top, 75, 25);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);

    auto* cancel = new QPushButton(QStringLiteral("&Abbrechen"), &dialog);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    cancel->setGeometry(cancelLeft, top, 75, 25);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    return {ok, cancel};
}

WaitCursor::WaitCursor()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    restore();
}

void WaitCursor::restore()
{
    // Override cursors form a stack: a second restore from the destructor would take away one that
    // somebody else had set.
    if (m_active) QGuiApplication::restoreOverrideCursor();
    m_active = false;
}

} // namespace forms
