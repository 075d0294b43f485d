#pragma once

#include <optional>

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTime>

namespace e2e {

// The log's fixed columns as a reader cuts them. Each parser gives the reason
// in *why when the text is not what it should be, for the failure message.

// The opening part, 24 characters: "Tu. 16.03.1999 10:00:03 ".
constexpr int kOpeningLength = 24;

struct Opening
{
    QDate date;
    QTime login;
};

// The closing part: "10:06:30 00:03:13 C V   3   0,36".
struct Closing
{
    QTime logout;
    int durationSeconds = 0;
    QString zone;
    QString tariff;
    int units = 0;
    QString amount;
};

// A complete entry: the opening part, then the closing part.
struct LogLine
{
    Opening opening;
    Closing closing;
};

std::optional<Opening> parseOpening(const QString& text, QString* why);
std::optional<Closing> parseClosing(const QString& text, QString* why);
// A complete line without its CR LF.
std::optional<LogLine> parseLogLine(const QString& line, QString* why);
// The interim file: exactly one closing part ended by CR LF.
std::optional<Closing> parseInterim(const QByteArray& file, QString* why);

// The figures of a City Call started by hand on a Tuesday morning (90-second
// units at 0.121 DM) agree with each other, and with the login when it is
// known: one unit at the start and one more for every 90 s at the tick that
// wrote them (the shown time is cut to whole seconds, and a tick comes up to
// 30 program seconds after the unit's end). Adds test failures where not.
void expectCityCallMorning(const Closing& c, const std::optional<QTime>& login);

} // namespace e2e
