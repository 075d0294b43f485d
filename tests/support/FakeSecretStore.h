#pragma once

#include <map>

#include "platform/SecretStore.h"

// A keyring in memory, or none at all; installs itself for its lifetime, so no
// test ever reaches the desktop's real keyring by accident.
class FakeSecretStore : public SecretStore
{
public:
    FakeSecretStore() {}
    FakeSecretStore(const FakeSecretStore&) = delete;
    FakeSecretStore& operator=(const FakeSecretStore&) = delete;

    std::optional<QString> read(const QString& key) override
    {
        ++reads;
        const auto it = secrets.find(key);
        if (!answers || it == secrets.end()) return std::nullopt;
        return it->second;
    }
    bool write(const QString& key, const QString& secret) override
    {
        if (answers) secrets[key] = secret;
        return answers;
    }
    bool remove(const QString& key) override
    {
        if (answers) secrets.erase(key);
        return answers;
    }
    bool available() override { return answers; }

    bool answers = false; // no keyring unless a test wants one
    std::map<QString, QString> secrets;
    int reads = 0;

private:
    Replacement m_replacement{*this};
};
