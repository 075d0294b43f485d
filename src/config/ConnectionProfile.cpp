#include "ConnectionProfile.h"

#include "platform/Formats.h"

namespace {
constexpr int Fixed = 5;
constexpr int PerProgram = 5;

int number(const ProfileValues& v, int i)
{
    return i < v.size() ? fmt::parseInt(v[i]).value_or(0) : 0;
}
} // namespace

TConnectionProfile::TConnectionProfile() : LogFile(profile::MenuChoice) {}

ProfileValues TConnectionProfile::toValues(const QString& storedPassword) const
{
    ProfileValues v{UserId, storedPassword, QString::number(TariffChoice), QString::number(LeadTime),
                    LogFile};
    for (const TCompanionProgram& p : Programs)
        v << p.Path << QString::number(p.StartMoment) << QString::number(p.WindowMode)
          << QString::number(p.CloseAtEnd ? 1 : 0) << p.Parameters;
    return v;
}

TConnectionProfile TConnectionProfile::fromValues(const ProfileValues& v, int key)
{
    TConnectionProfile p;
    p.UserId = v.value(0);
    p.Password = profile::scramblePassword(v.value(1), key);
    p.TariffChoice = number(v, 2);
    p.LeadTime = number(v, 3);
    p.LogFile = v.size() > 4 ? v[4] : profile::MenuChoice;
    for (int i = Fixed; i < v.size(); i += PerProgram) {
        TCompanionProgram c;
        c.Path = v[i];
        c.StartMoment = number(v, i + 1);
        c.WindowMode = number(v, i + 2);
        c.CloseAtEnd = number(v, i + 3) == 1;
        c.Parameters = v.value(i + 4);
        p.Programs.push_back(c);
    }
    return p;
}

namespace profile {

ProfileValues emptyValues()
{
    return TConnectionProfile().toValues(QString());
}

QString scramblePassword(const QString& text, int key)
{
    QString out = text;
    for (QChar& c : out)
        c = QChar(char16_t(c.unicode() ^ (key & 0xFF)));
    return out;
}

} // namespace profile
