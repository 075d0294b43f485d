/*
 * Passes reads, writes and removals of secrets to one function of the keyring module and remembers
 * in m_state whether a keyring answers. Each call goes through run(), which turns a module that
 * did not load into NoBackend. Once the state is Absent, nothing here leaves it, and later calls
 * fail without reaching the module.
 */
#include "SecretStore.h"

#include "platform/Modules.h"

namespace {
const QString kService = QStringLiteral("Taktomat Pro");
} // namespace

SecretStore::~SecretStore() = default;

SecretStore& SecretStore::instance()
{
    return current<KeychainSecretStore>();
}

keyring::Answer KeychainSecretStore::run(keyring::Operation operation, const QString& key, QString* text)
{
    // Looked up once per process; a null result is kept too, so a failed load is not tried again.
    static const auto job = reinterpret_cast<keyring::Job>(modules::resolve("keyring", "taktomatKeyringJob"));
    if (!job) return keyring::Answer::NoBackend;
    return job(operation, kService, key, text, TimeoutMs);
}

std::optional<QString> KeychainSecretStore::read(const QString& key)
{
    if (m_state == State::Absent) return std::nullopt;
    QString text;
    const keyring::Answer a = run(keyring::Operation::Read, key, &text);
    // NotFound also proves that a keyring is there: it answered, but holds nothing under this key.
    if (a == keyring::Answer::Done || a == keyring::Answer::NotFound) {
        m_state = State::Answers;
        if (a == keyring::Answer::Done) return text;
        return std::nullopt;
    }
    m_state = State::Absent;
    return std::nullopt;
}

bool KeychainSecretStore::write(const QString& key, const QString& secret)
{
    if (m_state == State::Absent) return false;
    // The job takes a pointer to non-const text, so it gets a copy.
    QString text = secret;
    const keyring::Answer a = run(keyring::Operation::Write, key, &text);
    const bool ok = a == keyring::Answer::Done;
    // A refusal of this one secret (the user declined to unlock) is no absent keyring.
    if (a == keyring::Answer::None || a == keyring::Answer::NoBackend)
        m_state = State::Absent;
    else if (ok)
        m_state = State::Answers;
    return ok;
}

bool KeychainSecretStore::remove(const QString& key)
{
    if (m_state == State::Absent) return false;
    const keyring::Answer a = run(keyring::Operation::Remove, key, nullptr);
    if (a == keyring::Answer::None || a == keyring::Answer::NoBackend) {
        m_state = State::Absent;
        return false;
    }
    return a == keyring::Answer::Done || a == keyring::Answer::NotFound;
}

bool KeychainSecretStore::available()
{
    // Only the state left by this read matters: it is Answers or Absent afterwards, so the probe
    // is not repeated.
    if (m_state == State::Unknown) read(QStringLiteral("~"));
    return m_state == State::Answers;
}
