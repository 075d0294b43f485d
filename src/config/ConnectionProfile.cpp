/*
 * Turns a dial-up profile into the flat list of strings the settings file holds, and back.
 * toValues() and fromValues() share one order of values, so a change in one needs the same change
 * in the other. The password is scrambled first and quoted afterwards; reading undoes the two
 * steps in reverse.
 */
#include "ConnectionProfile.h"

#include <optional>

#include "platform/Formats.h"

namespace {
constexpr int Fixed = 5;
constexpr int PerProgram = 5;

// What the settings file trims from both ends of a value.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f';
}

// Declared ahead because this and unquoted() call each other. The recursion ends, as the text
// between the quotes is at least two characters shorter.
bool needsQuotes(QStringView s);

// The text inside the quotes, or nullopt when value is not one of ours: a
// quoted value whose text would not have needed them was written without them
// (by an older version, of a password beginning and ending with the character
// that scrambles to a quote) and reads as it stands.
std::optional<QString> unquoted(QStringView value)
{
    // The length test keeps a lone quote from serving as both opening and closing one.
    if (value.size() < 2 || value.front() != u'"' || value.back() != u'"') return std::nullopt;
    const QStringView body = value.sliced(1, value.size() - 2);
    QString text;
    text.reserve(body.size());
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        if (c == u'\r' || c == u'\n') return std::nullopt;
        if (c != u'\\') {
            text += c;
            continue;
        }
        if (++i == body.size()) return std::nullopt;
        switch (body[i].unicode()) {
        case u'\\':
            text += u'\\';
            break;
        case u'r':
            text += u'\r';
            break;
        case u'n':
            text += u'\n';
            break;
        default:
            return std::nullopt;
        }
    }
    if (!needsQuotes(text)) return std::nullopt;
    return text;
}

bool needsQuotes(QStringView s)
{
    // The last test covers a text that itself looks like a quoted one: a quote, a blank, "a" and a
    // quote would be read back without its quotes, so it gets a second pair.
    return (!s.isEmpty() && (isBlank(s.front()) || isBlank(s.back()))) || s.contains(u'\r') ||
           s.contains(u'\n') || unquoted(s).has_value();
}

int number(const ProfileValues& v, int i)
{
    // A missing value and one that is not a number both give 0.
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
    p.Password = profile::passwordFromStored(v.value(1), key);
    p.TariffChoice = number(v, 2);
    p.LeadTime = number(v, 3);
    // Without a fifth value the popup menu decides; value(4) would give an empty name.
    p.LogFile = v.size() > 4 ? v[4] : profile::MenuChoice;
    // Seven values make one program: path from 5, start moment from 6, defaults for the rest.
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

QString storedPassword(const QString& plain, int key)
{
    const QString scrambled = scramblePassword(plain, key);
    if (!needsQuotes(scrambled)) return scrambled;
    QString quoted = QStringLiteral("\"");
    for (const QChar c : scrambled) {
        if (c == u'\\')
            quoted += QStringLiteral("\\\\");
        else if (c == u'\r')
            quoted += QStringLiteral("\\r");
        else if (c == u'\n')
            quoted += QStringLiteral("\\n");
        else
            quoted += c;
    }
    return quoted + u'"';
}

QString passwordFromStored(const QString& stored, int key)
{
    return scramblePassword(unquoted(stored).value_or(stored), key);
}

} // namespace profile
