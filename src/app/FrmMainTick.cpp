// The one-second tick: the call meter advances the call, the window draws it
// and asks the connection monitor whether a connection call goes on.
#include "app/FrmMain.h"

#include "platform/Clock.h"

namespace {

// Counts the ticks in progress: a modal window opened from a tick runs a
// nested one.
class TickDepth
{
public:
    explicit TickDepth(int& depth) : m_depth(depth) { ++m_depth; }
    ~TickDepth() { --m_depth; }
    TickDepth(const TickDepth&) = delete;
    TickDepth& operator=(const TickDepth&) = delete;

private:
    int& m_depth;
};

} // namespace

void TFrmMain::Timer1Timer()
{
    const TickDepth depth(m_tickDepth);
    if (!m_meter.online()) {
        // A call started by a tick nested in the poll's modal window is not started twice.
        if (m_options.monitorConnections && CheckConnection() && !m_meter.online()) ToggleCall();
        return;
    }

    const CallEffects effects = m_meter.tick(m_options, Clock::instance().now());
    drawCall();
    carryOut(effects);

    if (!m_meter.endsWithConnection()) return;
    // A tick nested in the poll's modal window may have stopped this call, or
    // stopped it and started the next: that one is not this tick's to stop.
    const int call = m_meter.callNumber();
    if (CheckConnection() || !m_meter.online() || m_meter.callNumber() != call) return;
    const CallEffects ended = m_meter.connectionGone(m_options, Clock::instance().now());
    drawCall();
    drawCallMenus(false);
    carryOut(ended);
}

void TFrmMain::ShowInTitleBar(const QString& text)
{
    m_titleBar.show(text);
}

void TFrmMain::RestoreTitleBar()
{
    m_titleBar.restore();
}
