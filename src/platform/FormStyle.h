#pragma once

#include <QFont>
#include <QRect>
#include <QString>

class QColor;
class QDialog;
class QLabel;
class QPushButton;
class QWidget;

// What the program's forms share in their looks and in how they are built.
namespace forms {

// Gives a control the object name that tests find it by, and returns it.
template <typename T> T* named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The same, placed at a fixed geometry in its parent.
template <typename T> T* named(T* widget, const char* name, const QRect& geometry)
{
    named(widget, name)->setGeometry(geometry);
    return widget;
}

// A label with the text in the parent; named when a name is given.
QLabel* label(QWidget* parent, const QString& text, const char* name = nullptr);

// Colours a label's text and leaves the rest of its palette as it is.
void setTextColor(QLabel* label, const QColor& color);

// The small font the dialogs were designed with: Arial at 11 pixels (its
// metric-compatible stand-in keeps labels as wide as designed).
QFont dialogFont();

// A name shown in a menu or on a button as it is: an '&' in it is no mnemonic.
QString plainCaption(const QString& text);

// For a modal window whose border offers no minimise button. Its flags ask for
// none, but some window managers (openbox) offer one all the same, and a
// minimised modal window takes the program out of reach along with its main
// window: the window comes back at once.
void keepFromMinimising(QWidget& window);

// Brings a window to the front and gives it the focus, also out of the
// minimised state, where the window system would only note the wish.
void bringToFront(QWidget& window);

// Moves a top-level window, frame included, to the middle of the screen it is
// on (the primary screen before it has one), not over the tiny main window.
void centreOnScreen(QWidget& window);

struct OkCancel
{
    QPushButton* ok;
    QPushButton* cancel;
};
// The "OK" and "&Abbrechen" buttons of the small query dialogs, 75 x 25 each,
// side by side at that height: OK is the default and accepts, the other rejects.
OkCancel addOkCancel(QDialog& dialog, int okLeft, int cancelLeft, int top);

// The hourglass for the length of one operation, also when it fails; restore()
// ends it early, before a message box.
class WaitCursor
{
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    void restore();

private:
    bool m_active = true;
};

} // namespace forms
