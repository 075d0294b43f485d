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
            // Redial comes with the redial dialog; until then a failure ends the attempt.
            host.hangUp();
            m_state.ConnectionSeen = false;
            if (host.showErrorOption()) host.showError(service.errorText(status->error));
            return false;
        }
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
