#include "Clock.h"

#include <QDateTime>

Clock::~Clock() = default;

Clock& Clock::instance()
{
    return current<SystemClock>();
}

SystemClock::SystemClock()
{
    m_realStart = datetime::fromQDateTime(QDateTime::currentDateTime());
    m_start = m_realStart;
    // TAKTOMAT_CLOCK_START ("yyyy-MM-ddThh:mm:ss") lets the whole program run from
    // another moment, for trying the tariffs of another day; TAKTOMAT_CLOCK_SPEED
    // lets its time pass faster, so end-to-end tests see many units in little time.
    const QString start = qEnvironmentVariable("TAKTOMAT_CLOCK_START");
    if (!start.isEmpty()) {
        const QDateTime moment = QDateTime::fromString(start, Qt::ISODate);
        if (moment.isValid()) m_start = datetime::fromQDateTime(moment);
    }
    bool ok = false;
    const double speed = qEnvironmentVariable("TAKTOMAT_CLOCK_SPEED").toDouble(&ok);
    if (ok && speed > 0) m_speed = speed;
}

TDateTime SystemClock::now() const
{
    const TDateTime real = datetime::fromQDateTime(QDateTime::currentDateTime());
    return m_start + (real - m_realStart) * m_speed;
}
