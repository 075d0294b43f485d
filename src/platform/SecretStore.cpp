#include "SecretStore.h"

#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace {

const QString kService = QStringLiteral("Taktomat Pro");

struct Outcome
{
    bool finished = false;
    QKeychain::Error error = QKeychain::OtherError;
    QString text;
};

// Runs the job (which deletes itself when done) and waits for it, at most timeoutMs.
Outcome run(QKeychain::Job* job, int timeoutMs)
{
    auto outcome = std::make_shared<Outcome>();
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [outcome, &loop](QKeychain::Job* j) {
        outcome->finished = true;
        outcome->error = j->error();
        if (auto* r = qobject_cast<QKeychain::ReadPasswordJob*>(j)) outcome->text = r->textData();
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job->setAutoDelete(true);
    job->start();
    if (!outcome->finished) loop.exec(QEventLoop::ExcludeUserInputEvents);
    return *outcome;
}

} // namespace

SecretStore::~SecretStore() = default;

SecretStore& SecretStore::instance()
{
    return current<KeychainSecretStore>();
}

std::optional<QString> KeychainSecretStore::read(const QString& key)
{
    if (m_state == State::Absent) return std::nullopt;
    auto* job = new QKeychain::ReadPasswordJob(kService);
    job->setKey(key);
    const Outcome o = run(job, TimeoutMs);
    if (o.finished && (o.error == QKeychain::NoError || o.error == QKeychain::EntryNotFound)) {
        m_state = State::Answers;
        if (o.error == QKeychain::NoError) return o.text;
        return std::nullopt;
    }
    m_state = State::Absent;
    return std::nullopt;
}

bool KeychainSecretStore::write(const QString& key, const QString& secret)
{
    if (m_state == State::Absent) return false;
    auto* job = new QKeychain::WritePasswordJob(kService);
    job->setKey(key);
    job->setTextData(secret);
    const Outcome o = run(job, TimeoutMs);
    const bool ok = o.finished && o.error == QKeychain::NoError;
    // A refusal of this one secret (the user declined to unlock) is no absent keyring.
    if (!o.finished || o.error == QKeychain::NoBackendAvailable)
        m_state = State::Absent;
    else if (ok)
        m_state = State::Answers;
    return ok;
}

bool KeychainSecretStore::remove(const QString& key)
{
    if (m_state == State::Absent) return false;
    auto* job = new QKeychain::DeletePasswordJob(kService);
    job->setKey(key);
    const Outcome o = run(job, TimeoutMs);
    if (!o.finished || o.error == QKeychain::NoBackendAvailable) {
        m_state = State::Absent;
        return false;
    }
    return o.error == QKeychain::NoError || o.error == QKeychain::EntryNotFound;
}

bool KeychainSecretStore::available()
{
    if (m_state == State::Unknown) read(QStringLiteral("~"));
    return m_state == State::Answers;
}
