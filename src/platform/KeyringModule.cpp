// The keyring through QtKeychain, in a module of its own: its libraries are
// loaded only when a password is first needed, not at every start.
#include <memory>

#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include "platform/SecretStore.h"

namespace {

// The defaults describe a job that has not answered yet; wait() returns them unchanged after a
// timeout.
struct Outcome
{
    bool finished = false;
    QKeychain::Error error = QKeychain::OtherError;
    QString text;
};

// Runs the job (which deletes itself when done) and waits for it, at most timeoutMs.
Outcome wait(QKeychain::Job* job, int timeoutMs)
{
    auto outcome = std::make_shared<Outcome>();
    QEventLoop loop;
    // The loop is the context object, so the connection ends with it: a job that finishes after
    // the timeout no longer reaches the destroyed loop.
    QObject::connect(job, &QKeychain::Job::finished, &loop, [outcome, &loop](QKeychain::Job* j) {
        outcome->finished = true;
        outcome->error = j->error();
        if (auto* r = qobject_cast<QKeychain::ReadPasswordJob*>(j)) outcome->text = r->textData();
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job->setAutoDelete(true);
    job->start();
    // A job may finish inside start(), when quit() has no running loop to end; exec() would then
    // sit out the whole timeout. User input is held back meanwhile, so no click can start
    // something else during the wait.
    if (!outcome->finished) loop.exec(QEventLoop::ExcludeUserInputEvents);
    return *outcome;
}

} // namespace

// The text is input for Write and output for Read, and is only assigned when a read succeeds. For
// Remove it is not touched.
extern "C" Q_DECL_EXPORT keyring::Answer taktomatKeyringJob(keyring::Operation operation,
                                                            const QString& service, const QString& key,
                                                            QString* text, int timeoutMs)
{
    QKeychain::Job* job = nullptr;
    switch (operation) {
    case keyring::Operation::Read:
        job = new QKeychain::ReadPasswordJob(service);
        break;
    case keyring::Operation::Write: {
        auto* write = new QKeychain::WritePasswordJob(service);
        write->setTextData(*text);
        job = write;
        break;
    }
    case keyring::Operation::Remove:
        job = new QKeychain::DeletePasswordJob(service);
        break;
    }
    job->setKey(key);
    // The job deletes itself once finished, so from here on only the copied outcome is used, not
    // the job pointer.
    const Outcome o = wait(job, timeoutMs);
    if (!o.finished) return keyring::Answer::None;
    switch (o.error) {
    case QKeychain::NoError:
        if (operation == keyring::Operation::Read) *text = o.text;
        return keyring::Answer::Done;
    case QKeychain::EntryNotFound:
        return keyring::Answer::NotFound;
    case QKeychain::NoBackendAvailable:
        return keyring::Answer::NoBackend;
    default:
        return keyring::Answer::Refused;
    }
}
