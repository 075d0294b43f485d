#pragma once

#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

// The program needs an X server: its window stays on top and in its place, and
// it writes into other windows' titles, none of which a Wayland client may do.
// So on a Wayland session it runs through XWayland, unless the user has chosen
// a platform for Qt.
namespace displayplatform {

struct Choice
{
    QStringList qtArguments; // to put in front of the program's own arguments
    QString error;           // set when the program cannot run: print it and end
};

// arguments without the program name; qpaPlatform and display as the
// environment has them (QT_QPA_PLATFORM, DISPLAY).
Choice choose(const QStringList& arguments, const QByteArray& qpaPlatform, const QByteArray& display);

// The program's command line with the choice in front, for QApplication, which
// keeps a reference to it as long as it runs.
class QtArguments
{
public:
    QtArguments(int argc, char** argv, const QStringList& front);
    QtArguments(const QtArguments&) = delete;
    QtArguments& operator=(const QtArguments&) = delete;
    int& argc() { return m_argc; }
    char** argv() { return m_argv.data(); }

private:
    std::vector<QByteArray> m_storage;
    std::vector<char*> m_argv;
    int m_argc = 0;
};

} // namespace displayplatform
