// Passwords in the desktop's keyring, or in the settings file where there is
// none. Run by with_keyring.sh on a private bus, with or without a keyring.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QLabel>

#include "platform/SecretStore.h"
#include "support/FakeDialUpService.h"
#include "support/FrmMainFixture.h"

namespace {

const QString kPassword = QStringLiteral("geh eim§1");

class KeyringTest : public FrmMainTest
{
protected:
    void SetUp() override
    {
        FrmMainTest::SetUp();
        service.phoneBook = QStringList{"T-Online", "Arcor"};
        dialUp = &service;
    }
    void TearDown() override
    {
        main.reset();
        FrmMainTest::TearDown();
    }
    QString iniPath() const { return dir.filePath("taktomat.INI"); }
    void putIni(const QByteArray& text) const
    {
        QFile f(iniPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    QString scrambled() const { return profile::scramblePassword(kPassword, profile::DefaultScrambleKey); }
    TConnectionProfile profileOf(int i) { return main->options().connections[size_t(i)].profile; }
    QString dialledPassword()
    {
        action(*main, "ConnectMenuItem")->menu()->actions().first()->trigger();
        return service.dials.empty() ? QStringLiteral("<nicht gewählt>") : service.dials.back().password;
    }
    bool lineShown() const { return FrmMainTestAccess::passwordInFile(*main); }

    FakeDialUpService service;
    // The real keyring in place of the fixture's fake one.
    KeychainSecretStore keyring;
    SecretStore::Replacement realKeyring{keyring};
};

TEST_F(KeyringTest, ThePasswordMovesIntoTheKeyring)
{
    if (qgetenv("TAKTOMAT_TEST_KEYRING") != "keyring") GTEST_SKIP() << "needs with_keyring.sh keyring";
    // A file of the old kind, with the scrambled password.
    putIni("[T-Online]\r\n0=kunde\r\n1=" + scrambled().toUtf8() + "\r\n");
    start();
    EXPECT_EQ(profileOf(0).Password, kPassword);
    EXPECT_FALSE(lineShown());
    main->SaveSettings();
    const QByteArray file = readAll(iniPath());
    EXPECT_TRUE(file.contains("[T-Online]\r\n0=kunde\r\n1=\r\n")) << file.constData();
    EXPECT_FALSE(file.contains(scrambled().toUtf8()));
    EXPECT_FALSE(file.contains("geh eim"));

    // The next start dials with it, from the keyring.
    main.reset();
    start();
    EXPECT_FALSE(readAll(iniPath()).contains(scrambled().toUtf8()));
    EXPECT_EQ(dialledPassword(), kPassword);

    // A password taken away is gone from the keyring too.
    FrmMainTestAccess::options(*main).connections[0].profile.Password.clear();
    main.reset(); // saves at the end
    EXPECT_EQ(KeychainSecretStore().read(QStringLiteral("T-Online")), std::nullopt);
    start();
    EXPECT_EQ(dialledPassword(), QString());
}

TEST_F(KeyringTest, WithoutAKeyringTheFileHoldsTheScrambledForm)
{
    if (qgetenv("TAKTOMAT_TEST_KEYRING") != "none") GTEST_SKIP() << "needs with_keyring.sh none";
    putIni("[Konfiguration]\r\nZone=City\r\n");
    QFile::setPermissions(iniPath(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::ReadGroup);
    start();
    // The user opens the options: the dial-up page says where the password
    // goes, and OK saves the one typed.
    dialogs.onExec = [&](QDialog&) {
        TFrmOptions& d = main->optionsDialog();
        d.ensureBuilt();
        EXPECT_FALSE(d.LblPasswordStore->isHidden());
        EXPECT_EQ(d.LblPasswordStore->text(),
                  QStringLiteral("Das Passwort wird in der Einstellungsdatei gespeichert."));
        TConnectionProfile p = d.CbxConnections->itemData(0).value<TConnectionProfile>();
        p.Password = kPassword;
        d.CbxConnections->setItemData(0, QVariant::fromValue(p));
        return int(QDialog::Accepted);
    };
    action(*main, "MnuKonfigurieren")->trigger();
    ASSERT_EQ(dialogs.executed.size(), 1u);
    const QByteArray file = readAll(iniPath());
    EXPECT_TRUE(file.contains("1=" + scrambled().toUtf8() + "\r\n"));
    EXPECT_FALSE(file.contains("geh eim"));
    struct stat st = {};
    ASSERT_EQ(::stat(QFile::encodeName(iniPath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    main.reset();
    start();
    EXPECT_EQ(dialledPassword(), kPassword);
}

} // namespace
