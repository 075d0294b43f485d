#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP as a Qt signal in the event loop, so that they end
// the program as "&Beenden" does. The handler only writes a byte into a pipe;
// everything else happens in the loop. One instance per process.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // False when the pipe could not be made; the signals then keep their defaults.
    bool installed() const { return m_notifier != nullptr; }

signals:
    void received();

private:
    QSocketNotifier* m_notifier = nullptr;
};
