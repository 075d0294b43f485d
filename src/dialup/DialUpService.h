#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "platform/Replaceable.h"

// The system's dial-up networking as the program sees it: a phone book of
// entries, the connections that are dialling or connected, and the six things
// the program does with them. Every call runs on the user-interface thread and
// returns at once; a backend never blocks on the line, it reports progress
// through what the next poll lists. The program installs the backend of its
// run (tests install theirs); with none installed there is no dial-up networking.
class DialUpService : public Replaceable<DialUpService>
{
public:
    // Names one listed connection for as long as it is listed; never 0.
    using Handle = quint64;

    struct Connection
    {
        Handle handle = 0;
        QString entryName;
    };

    struct Status
    {
        bool connected = false; // logged in; anything else counts as still dialling
        quint32 error = 0;      // see isFailure()
    };

    // The most entries and connections the program takes from a listing.
    static constexpr int MaxListed = 256;

    virtual ~DialUpService() = default;

    // The phone book, in the service's own order, at most MaxListed names.
    // nullopt when dial-up networking is unavailable (no service, or it cannot
    // be asked); an empty list is a service without entries.
    virtual std::optional<QStringList> entries() = 0;

    // The active connections, dialling or connected, the first listed being the
    // one the program watches; at most MaxListed. An attempt that failed stays
    // listed, with its error in status(), until it is hung up.
    virtual std::vector<Connection> connections() = 0;

    // The status of a listed connection; nullopt when the handle is no longer
    // listed (the connection went away since it was listed).
    virtual std::optional<Status> status(Handle handle) = 0;

    // Starts dialling the entry with the given login and returns at once; the
    // outcome is seen only through later polls. An unknown entry or an entry that
    // is already listed is ignored, as is any other refusal: nothing is reported.
    virtual void dial(const QString& entryName, const QString& userName, const QString& password) = 0;

    // Releases a listed connection without waiting for the line to drop; an
    // unknown handle is ignored.
    virtual void hangUp(Handle handle) = 0;

    // The German description of an error code, shown to the user unchanged.
    virtual QString errorText(quint32 code) const = 0;

    // 0 and 600 (an operation is still pending) are no error.
    static bool isFailure(quint32 error) { return error != 0 && error != 600; }
};
