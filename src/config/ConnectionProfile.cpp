#include "ConnectionProfile.h"

#include "platform/Formats.h"

namespace profile {

TConnectionProfile empty()
{
    return {QString(), QString(), QStringLiteral("0"), QStringLiteral("0"), MenuChoice};
}

int leadSeconds(const TConnectionProfile& p)
{
    return p.size() > LeadTime ? fmt::parseInt(p[LeadTime]).value_or(0) : 0;
}

int tariffChoice(const TConnectionProfile& p)
{
    return p.size() > TariffChoice ? fmt::parseInt(p[TariffChoice]).value_or(0) : 0;
}

QString logFile(const TConnectionProfile& p)
{
    return p.size() > LogFile ? p[LogFile] : MenuChoice;
}

} // namespace profile
