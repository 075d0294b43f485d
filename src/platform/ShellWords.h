#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace shellwords {

// Splits a command line into arguments as a POSIX shell would, without any
// expansion: blanks separate, '…' keeps everything literally, "…" keeps blanks
// and lets a backslash escape " \ $ and `, and a backslash outside quotes keeps
// the next character. An unclosed quote runs to the end of the text.
QStringList split(QStringView text);

} // namespace shellwords
