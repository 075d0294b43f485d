/*
 * Keeps phone book, lines and requests in plain public members, so a test arranges the state and
 * inspects the outcome without any real dialling. The service side reads lines and logs requests;
 * the test controls change lines as a real connection would change by itself. Dialling and listing
 * are separate: dial() only logs, and a connection appears when the test calls add().
 */
#pragma once

#include <algorithm>
#include <vector>

#include "dialup/DialUpErrors.h"
#include "dialup/DialUpService.h"

// A dial-up service in memory: the test sets the phone book and the listed
// connections directly and reads back what was dialled and hung up.
class FakeDialUpService : public DialUpService
{
public:
    struct Line
    {
        Handle handle;
        QString entryName;
        Status status;
    };
    struct Dial
    {
        QString entryName, userName, password;
    };

    std::optional<QStringList> entries() override { return phoneBook; }

    std::vector<Connection> connections() override
    {
        ++connectionsCalls;
        std::vector<Connection> out;
        for (const Line& l : lines)
            out.push_back({l.handle, l.entryName});
        return out;
    }

    std::optional<Status> status(Handle handle) override
    {
        // An unknown handle, such as that of a line already removed, gives nullopt.
        if (const Line* l = find(handle)) return l->status;
        return std::nullopt;
    }

    void dial(const QString& entryName, const QString& userName, const QString& password) override
    {
        dials.push_back({entryName, userName, password});
    }

    void hangUp(Handle handle) override
    {
        // Logged before the line is looked for, so requests for unknown or stubborn lines count
        // too.
        hangUps.push_back(handle);
        if (!keepLinesOnHangUp) std::erase_if(lines, [handle](const Line& l) { return l.handle == handle; });
    }

    QString errorText(quint32 code) const override { return DialUpError::text(code); }

    // --- test controls ---
    // Lists a connection of the entry in the given state; returns its handle.
    Handle add(const QString& entryName, bool connected = false, quint32 error = 0)
    {
        lines.push_back({nextHandle, entryName, {connected, error}});
        // Handles count up from 1 and are not reused after a removal.
        return nextHandle++;
    }
    // Matches by name, so it changes every line of that entry.
    void setConnected(const QString& entryName, bool connected = true)
    {
        for (Line& l : lines)
            if (l.entryName == entryName) l.status.connected = connected;
    }
    void setError(const QString& entryName, quint32 error)
    {
        for (Line& l : lines)
            if (l.entryName == entryName) l.status.error = error;
    }
    // Drops the lines without an entry in hangUps, unlike hangUp().
    void remove(const QString& entryName)
    {
        std::erase_if(lines, [&](const Line& l) { return l.entryName == entryName; });
    }
    // The pointer leads into lines and is good only until that vector changes.
    const Line* find(Handle handle) const
    {
        auto it =
            std::find_if(lines.begin(), lines.end(), [handle](const Line& l) { return l.handle == handle; });
        return it == lines.end() ? nullptr : &*it;
    }

    // Starts as an empty phone book; nullopt is the separate case of having no list at all.
    std::optional<QStringList> phoneBook = QStringList{};
    std::vector<Line> lines;
    std::vector<Dial> dials;
    std::vector<Handle> hangUps;
    bool keepLinesOnHangUp = false; // a hang-up that the line ignores
    int connectionsCalls = 0;
    Handle nextHandle = 1;
};
