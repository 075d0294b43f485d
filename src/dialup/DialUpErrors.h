#pragma once

#include <span>

#include <QString>
#include <QtGlobal>

// The error codes the dial-up backends report and their German texts. The
// simulated service stores them in its state file and the NetworkManager
// backend maps its failure reasons onto the nearest of them.
namespace DialUpError {
constexpr quint32 None = 0;
constexpr quint32 Pending = 600;             // an operation is still pending: no error
constexpr quint32 PortAlreadyOpen = 602;     // the line or device is already in use
constexpr quint32 EntryNotFound = 623;       // no such phone-book entry
constexpr quint32 RemoteDisconnection = 629; // the remote end hung up
constexpr quint32 HardwareFailure = 630;     // the device failed or went away
constexpr quint32 DeviceNotAvailable = 633;  // no usable device for the entry
constexpr quint32 Timeout = 638;             // the remote end did not answer in time
constexpr quint32 LineBusy = 676;
constexpr quint32 NoAnswer = 678;
constexpr quint32 NoCarrier = 679;
constexpr quint32 NoDialTone = 680;
constexpr quint32 AuthenticationFailed = 691;
constexpr quint32 ProtocolFailed = 720; // no network protocol could be agreed
constexpr quint32 Unknown = 797;        // any failure without a better code

struct Entry
{
    quint32 code;
    const char* text; // UTF-8
};

// Every known code in ascending order.
std::span<const Entry> table();

// The German text of a code; a code not in the table gets a text naming its number.
QString text(quint32 code);

// Whether the code is in the table.
bool known(quint32 code);
} // namespace DialUpError
