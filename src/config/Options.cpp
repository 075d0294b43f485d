/*
 * Finds dial-up entries by name and derives values from the options, with a fallback where nothing
 * fits.
 */
#include "config/Options.h"

#include <algorithm>

#include "platform/Formats.h"

const ConnectionEntry* Options::connection(const QString& name) const
{
    const auto it = std::find_if(connections.begin(), connections.end(), [&](const ConnectionEntry& e) {
        return e.name.compare(name, Qt::CaseInsensitive) == 0;
    });
    // Points into the vector, so adding or removing entries can invalidate it.
    return it == connections.end() ? nullptr : &*it;
}

ConnectionEntry* Options::connection(const QString& name)
{
    // Without as_const this overload would call itself.
    return const_cast<ConnectionEntry*>(std::as_const(*this).connection(name));
}

TConnectionProfile Options::profileOf(const QString& name) const
{
    const ConnectionEntry* e = connection(name);
    return e ? e->profile : TConnectionProfile();
}

int Options::cityPlusAllowance() const
{
    return fmt::parseInt(cityPlusUnits).value_or(0);
}
