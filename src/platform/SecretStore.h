#pragma once

#include <optional>

#include <QString>

#include "platform/Replaceable.h"

// The desktop's keyring, holding one secret per key under the program's name.
// Every call returns within a few seconds at most: a keyring that does not
// answer in time counts as absent for the rest of the run, so the program
// never waits on it twice.
class SecretStore : public Replaceable<SecretStore>
{
public:
    virtual ~SecretStore();
    // The stored secret; nullopt when there is none or no keyring answers.
    virtual std::optional<QString> read(const QString& key) = 0;
    // False when no keyring took it.
    virtual bool write(const QString& key, const QString& secret) = 0;
    // Forgets the key's secret; nothing stored is no failure.
    virtual bool remove(const QString& key) = 0;
    // Whether a keyring answered the calls so far (asks it once when nothing
    // has been asked yet).
    virtual bool available() = 0;

    static SecretStore& instance();
};

// What the keyring module (libtaktomat_keyring.so) does: one job of the Secret
// Service, waited for.
namespace keyring {
enum class Operation
{
    Read,
    Write,
    Remove
};
enum class Answer
{
    None, // no answer in time
    Done,
    NotFound,
    NoBackend,
    Refused // any other failure (the user declined to unlock, ...)
};
// text: the secret written, or the one read.
using Job = Answer (*)(Operation operation, const QString& service, const QString& key, QString* text,
                       int timeoutMs);
} // namespace keyring

// The Secret Service (GNOME keyring, KWallet, ...) through QtKeychain, in a
// module loaded at the first call. Its jobs are asynchronous; each call here
// waits for its job in a local event loop that keeps painting and timers going
// but holds back the user's input, bounded by TimeoutMs. Without the module
// there is no keyring.
class KeychainSecretStore : public SecretStore
{
public:
    static constexpr int TimeoutMs = 5000;

    std::optional<QString> read(const QString& key) override;
    bool write(const QString& key, const QString& secret) override;
    bool remove(const QString& key) override;
    bool available() override;

private:
    keyring::Answer run(keyring::Operation operation, const QString& key, QString* text);

    enum class State
    {
        Unknown,
        Answers,
        Absent
    };
    State m_state = State::Unknown;
};
