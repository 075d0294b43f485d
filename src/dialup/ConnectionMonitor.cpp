/*
 * Turns the state of the first listed connection into calls on the host, one step per poll.
 * ConnectionSeen and LoggedIn carry the progress from one poll to the next, so programs and
 * signals follow a change while the display calls repeat. A failure returns before the display
 * updates further down, and an end is recognised by the host still showing a connection that is no
 * longer listed.
 */
#include "dialup/ConnectionMonitor.h"

bool ConnectionMonitor::poll(DialUpService& service, Host& host)
{
    bool result = false;
    const std::vector<DialUpService::Connection> listed = service.connections();
    // A connection that went away between listing and asking counts as not listed.
    std::optional<DialUpService::Status> status;
    if (!listed.empty()) status = service.status(listed.front().handle);

    if (status) {
        if (DialUpService::isFailure(status->error)) {
            const QString text = service.errorText(status->error);
            if (host.redialOption()) {
                // The companion programs stay for the next attempt.
                m_state.Redialing = true;
                host.hangUp();
                // The redialled connection must count as new again. Redialing stays true until its
                // login, which keeps startPrograms(0) from running a second time.
                m_state.ConnectionSeen = false;
                if (host.askRedial(text)) {
                    host.dialAgain();
                } else {
                    m_state.Redialing = false;
                    host.hangUp();
                }
                return false;
            }
            host.hangUp();
            m_state.ConnectionSeen = false;
            if (host.showErrorOption()) host.showError(text);
            return false;
        }
        // A connection that is already connected when first listed takes the else branch on that
        // poll and logs in on the next, so showConnecting comes before the login actions.
        if (status->connected && m_state.ConnectionSeen) {
            if (!m_state.LoggedIn) {
                m_state.LoggedIn = true;
                m_state.EndSignalDue = true;
                m_state.Redialing = false;
                host.startPrograms(1);
                host.playSignal(Signal::Logon);
            }
            result = true;
            host.showLoggedIn();
        } else {
            // The end of a connection leaves LoggedIn as it was; the first poll of the next one
            // clears it here.
            m_state.LoggedIn = false;
            if (!m_state.ConnectionSeen) {
                m_state.ConnectionSeen = true;
                host.setConnectionName(listed.front().entryName);
                if (!m_state.Redialing) host.startPrograms(0);
                host.showConnecting();
            }
        }
        if (host.autoMaxMinOption() && host.mainHidden() && host.startStopEnabled()) host.toggleHidden();
        host.showConnectionListed();
    } else if (host.connectionShown() && !host.manualCall()) {
        host.showConnectionEnded();
        if (host.autoMaxMinOption() && !host.mainHidden()) host.toggleHidden();
        host.hangUp();
        if (m_state.EndSignalDue) {
            m_state.EndSignalDue = false;
            host.playSignal(Signal::ConnectionEnd);
        }
        m_state.ConnectionSeen = false;
    }
    return result;
}
