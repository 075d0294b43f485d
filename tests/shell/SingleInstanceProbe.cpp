// Takes the single-instance lock in a process of its own, for the tests.
//   single_instance_probe <name> [--gate] [--hold]
// --gate: wait for a line on stdin before trying (lets a test start many at once)
// --hold: keep the lock until stdin closes
// Prints "acquired" or "busy".
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include <QString>

#include "shell/SingleInstance.h"

int main(int argc, char** argv)
{
    if (argc < 2) return 2;
    bool gate = false;
    bool hold = false;
    for (int i = 2; i < argc; ++i) {
        gate = gate || std::strcmp(argv[i], "--gate") == 0;
        hold = hold || std::strcmp(argv[i], "--hold") == 0;
    }
    std::string line;
    if (gate && !std::getline(std::cin, line)) return 3;
    const TSingleInstance lock(QString::fromUtf8(argv[1]));
    std::puts(lock.acquired() ? "acquired" : "busy");
    std::fflush(stdout);
    if (hold)
        while (std::getline(std::cin, line)) {
        }
    return 0;
}
