#pragma once

#include <optional>

#include <QString>
#include <QStringList>

// "--help" and "--version" print what they ask for and end the program, as
// Linux users expect; every other argument is left to the start-up.
namespace commandline {

// The text to print for the first of the two options among the arguments
// (without the program name), or nothing for an ordinary start.
std::optional<QString> infoText(const QStringList& arguments);

} // namespace commandline
