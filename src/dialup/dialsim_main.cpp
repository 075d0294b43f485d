// taktomat-dialsim: drives the simulated dial-up service from outside the program.
#include <cstdio>

#include <QDateTime>
#include <QStringList>
#include <QTextStream>

#include "dialup/DialSimCommand.h"

int main(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return dialsim::run(args, out, err, QDateTime::currentMSecsSinceEpoch());
}
