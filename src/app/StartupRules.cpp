#include "StartupRules.h"

#include <algorithm>

#include "platform/AppPaths.h"

namespace startup {

CommandLine parseCommandLine(const QStringList& arguments, const QString& programPath)
{
    CommandLine result;
    result.logFileName = apppaths::changeFileExt(programPath, QStringLiteral(".LOG"));
    result.iniFileName = apppaths::changeFileExt(programPath, QStringLiteral(".INI"));
    const QString folder = programPath.left(programPath.lastIndexOf(QLatin1Char('/')) + 1);
    for (const QString& arg : arguments) {
        const QString sw = arg.left(3).toUpper();
        const QString value = arg.mid(3);
        if (sw == QLatin1String("/L:"))
            result.logFileName = folder + apppaths::changeFileExt(value, QStringLiteral(".LOG"));
        else if (sw == QLatin1String("/V:"))
            result.startDialName = value;
        else if (sw == QLatin1String("/I:"))
            result.iniFileName = folder + apppaths::changeFileExt(value, QStringLiteral(".INI"));
    }
    return result;
}

QDate nextBillingPeriodStart(const QDate& lastSave, int billingDay)
{
    // A billing day the month lacks is that month's last day, also when deciding
    // whether the save lies on or after the start of its month's period.
    const auto dayIn = [billingDay](int y, int m) {
        return std::clamp(billingDay, 1, QDate(y, m, 1).daysInMonth());
    };
    int year = lastSave.year();
    int month = lastSave.month();
    if (dayIn(year, month) <= lastSave.day()) {
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    return QDate(year, month, dayIn(year, month));
}

bool billingPeriodOver(const QDate& lastSave, int billingDay, const QDate& today)
{
    return today >= nextBillingPeriodStart(lastSave, billingDay);
}

} // namespace startup
