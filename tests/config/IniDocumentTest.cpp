/*
 * Checks that editing an INI file in memory through IniDocument and saving once gives the same
 * bytes as IniFile, which serves as the reference, writing each change to disk. Lists of Op drive
 * both sides over tidy, damaged and absent start files, and the saved text is then loaded afresh
 * to compare lookups. The other tests pin down load states, case-blind section lookup and what a
 * save does to leftovers, links and read-only files. Each test works in its own temporary folder.
 */
#include <gtest/gtest.h>

#include <random>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "config/IniDocument.h"
#include "config/IniFile.h"
#include "config/SettingsTable.h"
#include "log/QStringPrinter.h"

using namespace std::string_view_literals;

namespace {

// One edit for both writers to replay. With erase set only section counts, and key and value stay
// empty.
struct Op
{
    bool erase = false;
    QString section;
    QString key;
    QString value;
};

class IniDocumentTest : public ::testing::Test
{
protected:
    // A fatal failure here makes gtest skip the test body, so no test runs without its folder.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }

    // The ASSERTs leave only this helper, not the calling test, which runs on with the failure
    // recorded.
    static void put(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    static QByteArray bytesOf(const QString& file)
    {
        QFile f(file);
        // The marker keeps an absent file apart from an empty one, which gives no bytes at all.
        if (!f.open(QIODevice::ReadOnly)) return "<no file>";
        return f.readAll();
    }

    // The same operations once as single IniFile writes and once as one
    // document saved at the end; the two files must end byte for byte alike.
    void expectSameAsSingleWrites(const QByteArray* start, const std::vector<Op>& ops,
                                  const std::string& what)
    {
        const QString single = path("single.INI");
        const QString once = path("once.INI");
        // Both names are used again on each call within a test, so what the previous round left
        // must go first. A null start then really means that neither file exists.
        QFile::remove(single);
        QFile::remove(once);
        if (start) {
            put(single, *start);
            put(once, *start);
        }
        IniFile ini(single);
        // The document is loaded before any edit and its file stays as it was until save, while
        // ini works on the other path. Neither side can see the other's changes.
        IniDocument doc = IniDocument::load(once);
        for (const Op& op : ops) {
            if (op.erase) {
                // Erasing has to succeed even when no such section exists, since the random edits
                // name sections that may not be there.
                ASSERT_TRUE(ini.eraseSection(op.section)) << what;
                doc.eraseSection(op.section);
            } else {
                const bool written = ini.writeString(op.section, op.key, op.value);
                // A write may be refused, but then both sides must refuse it. The result is
                // compared, not required to be true.
                ASSERT_EQ(doc.writeString(op.section, op.key, op.value), written) << what;
            }
        }
        ASSERT_TRUE(doc.save(once)) << what;
        EXPECT_EQ(QFile::exists(once), QFile::exists(single)) << what;
        EXPECT_EQ(bytesOf(once), bytesOf(single)) << what;
        // The document kept its lookups in step with its edits: it reads as
        // the same text read afresh.
        const IniDocument fresh = IniDocument::load(once);
        // Erased sections are read back too, so a lookup still pointing at removed lines shows up
        // as a difference from the fresh load.
        for (const Op& op : ops) {
            EXPECT_EQ(doc.readSection(op.section), fresh.readSection(op.section)) << what;
            if (!op.erase) {
                EXPECT_EQ(doc.readString(op.section, op.key, "<fehlt>"),
                          fresh.readString(op.section, op.key, "<fehlt>"))
                    << what;
            }
        }
    }

    QTemporaryDir m_dir;
};

// The writes of a save: every key of the settings table, then profile
// sections erased and written anew.
std::vector<Op> saveLikeOps(int round)
{
    std::vector<Op> ops;
    for (const settings::Setting& s : settings::table()) {
        if (s.write == settings::Write::Never) continue;
        // A setting without a section of its own belongs to the profiles, so it is replaced here
        // by whole profile sections instead of a single key.
        if (!s.section) {
            for (const char* entry : {"T-Online", "Konfiguration", "Mein ]Provider"}) {
                const QString section = settings::profileSection(entry);
                // The erase comes first so that old keys beyond the newly written ones do not
                // survive. Round 0 writes keys 0 to 4, round 2 writes 0 to 6, and in round 2 key 3
                // gets "Wert 5 äß".
                ops.push_back({true, section, {}, {}});
                for (int n = 0; n < 5 + round % 4; ++n)
                    ops.push_back(
                        {false, section, QString::number(n), QStringLiteral("Wert %1 äß").arg(n + round)});
            }
            continue;
        }
        ops.push_back(
            {false, s.section, s.key, QStringLiteral("%1-%2").arg(QLatin1String(s.key)).arg(round % 3)});
    }
    return ops;
}

TEST_F(IniDocumentTest, ASaveAtOnceEndsAsTheSingleWritesWould)
{
    const struct
    {
        const char* what;
        // A view with its length, made by the sv suffix, because the junk entry begins with a zero
        // byte that would end a plain C string at once.
        std::string_view file; // "<none>": no file
    } starts[] = {
        {"no file", "<none>"sv},
        {"empty file", ""sv},
        {"an older program's file",
         "[Fenster]\r\nYPos=5\r\nXPos=7\r\nLog_Width=400\r\n\r\n[Konfiguration]\r\nVer=600\r\nZone="
         "Region50\r\n"
         "; eigener Kommentar\r\nSound=C:\\Kl\xE4nge\\a.wav\r\n\r\n[T-Online]\r\n0=alt\r\n9=weg\r\n\r\n"
         "[History]\r\n0=Erster\r\n"sv},
        {"lf ends, a byte-order mark and no last line end",
         "\xEF\xBB\xBF[CityPlus]\nDatum=01.01.99\n[konfiguration]\nzone=City"sv},
        {"marks, repeated sections and keys",
         "\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF[CityPlus]\r\n[Konfiguration]\r\nZone=1\r\nZONE="
         "2\r\n[KONFIGURATION]\r\nZone=3\r\n"
         "[t-online]\r\n0=a\r\n[T-Online]\r\n0=b\r\n"sv},
        {"junk", "\x00\xFF[\r]=\r\n=\r\n[ ]\r\n;[Fenster]\r\n[Fenster\r\nXPos=1\r\n\xC3"sv},
    };
    for (int round = 0; round < 3; ++round) {
        for (const auto& s : starts) {
            const QByteArray start(s.file.data(), qsizetype(s.file.size()));
            // The marker text becomes a null pointer, which stands for no file. The empty entry
            // still passes a pointer and creates a file of zero bytes.
            expectSameAsSingleWrites(s.file == "<none>"sv ? nullptr : &start, saveLikeOps(round), s.what);
        }
    }
}

TEST_F(IniDocumentTest, RandomEditsOfDamagedFilesEndAsTheSingleWritesWould)
{
    // A fixed seed repeats the same sequence on each run, so a round number in a failure message
    // is enough to find the case again.
    std::mt19937 rng(19990401);
    const char pieces[][12] = {"[", "]", "=", ";",        "\r\n", "\n",   "\r",           " ",  "\t", "a",
                               "A", "k", "0", "\xC3\xA4", "\xE4", "\x80", "\xEF\xBB\xBF", "\0", "~"};
    const QStringList names = {"a", "A", " a ", "k", "0", "Konfiguration", "[x", "x]", "ä", "Ä", "", "a=b"};
    for (int round = 0; round < 200; ++round) {
        QByteArray start;
        // Counts pieces, not bytes: the longest piece has three bytes, so a file reaches at most
        // 240.
        const int length = std::uniform_int_distribution<int>(0, 80)(rng);
        for (int i = 0; i < length; ++i) {
            const char* piece = pieces[std::uniform_int_distribution<size_t>(0, std::size(pieces) - 1)(rng)];
            // QByteArray(piece) stops at the first zero byte and would add nothing for the "\0"
            // piece, so that one is appended as a single explicit byte.
            start += *piece ? QByteArray(piece) : QByteArray(1, '\0');
        }
        std::vector<Op> ops;
        const int count = std::uniform_int_distribution<int>(1, 12)(rng);
        // The names differ in case, outer blanks, brackets and an equals sign, and one is empty,
        // so edits often hit the same section under another spelling or use a name that is hard to
        // store.
        const auto pick = [&] {
            return names[std::uniform_int_distribution<int>(0, int(names.size()) - 1)(rng)];
        };
        for (int i = 0; i < count; ++i) {
            // One edit in five erases. The values of the others carry a line break in the middle,
            // which both writers must treat alike.
            if (std::uniform_int_distribution<int>(0, 4)(rng) == 0)
                ops.push_back({true, pick(), {}, {}});
            else
                ops.push_back({false, pick(), pick(), pick() + QStringLiteral(" \r\n %1").arg(round)});
        }
        // Rounds 0, 5, 10 and so on start without a file; the bytes drawn for them are left
        // unused.
        expectSameAsSingleWrites(round % 5 == 0 ? nullptr : &start, ops, "round " + std::to_string(round));
        // An ASSERT in the helper returns only from the helper, so the loop has to stop itself
        // after the first bad round.
        if (HasFailure()) return;
    }
}

// A file in the code page keeps it while an umlaut of it is left; with the last
// one gone it reads as UTF-8, and so does what is written after that.
TEST_F(IniDocumentTest, ACodePageFileKeepsItsEncodingAsTheSingleWritesWould)
{
    const QByteArray start = "[A]\r\nk=\xE4\r\n[B]\r\nx=1\r\n[C]\r\nm=\xF6\r\n";
    // No expected bytes are spelled out: IniFile decides the encoding after each write, and the
    // document has to arrive at the same one in its single save. The order of edits matters, as
    // the umlauts go before the ü is written.
    const struct
    {
        const char* what;
        std::vector<Op> ops;
    } cases[] = {
        {"one of two umlauts erased", {{true, "A", {}, {}}, {false, "B", "y", "ü"}}},
        {"both erased", {{true, "A", {}, {}}, {true, "C", {}, {}}, {false, "B", "y", "ü"}}},
        {"both overwritten", {{false, "A", "k", "a"}, {false, "C", "m", "o"}, {false, "B", "y", "ü"}}},
        {"a character the code page lacks", {{false, "B", "y", "€ und Ω"}, {false, "B", "z", "ä"}}},
        {"erased and written again", {{true, "A", {}, {}}, {true, "C", {}, {}}, {false, "A", "k", "ä"}}},
    };
    for (const auto& c : cases)
        expectSameAsSingleWrites(&start, c.ops, c.what);
}

// Section names are found ignoring letter case, as the names compare, also
// beyond ASCII, and the first section of a name counts until it is erased.
TEST_F(IniDocumentTest, SectionsAreFoundAsTheirNamesCompare)
{
    const QStringList stored = {"Ärger", "STRASSE", "straße", "Σίσυφος", "ǅ", "İ", "ﬀ"};
    const QStringList asked = {"ärger", "ÄRGER", "strasse", "STRASSE", "STRAẞE", "σίσυφος", "ΣΊΣΥΦΟΣ",
                               "ǆ",     "Ǆ",     "i̇",       "i",       "ff",     "FF"};
    // Each section stores its own index under k, so the value read tells which section was found.
    QByteArray text;
    for (int i = 0; i < stored.size(); ++i)
        text += ("[" + stored[i] + "]\r\nk=" + QString::number(i) + "\r\n").toUtf8();
    put(path("n.INI"), text);
    IniDocument doc = IniDocument::load(path("n.INI"));
    for (const QString& a : asked) {
        QString expected = "<fehlt>";
        // The expected answer comes from QString's own comparison, first match first. "ÄRGER"
        // matches stored[0] and expects "0"; a name that matches nothing keeps "<fehlt>".
        for (int i = 0; i < stored.size() && expected == "<fehlt>"; ++i)
            if (stored[i].compare(a, Qt::CaseInsensitive) == 0) expected = QString::number(i);
        EXPECT_EQ(doc.readString(a, "k", "<fehlt>"), expected) << a.toStdString();
    }

    put(path("d.INI"), "[A]\r\nk=1\r\n[B]\r\nk=2\r\n[a]\r\nk=3\r\n[b]\r\nk=4\r\n");
    IniDocument twice = IniDocument::load(path("d.INI"));
    // Removes the first of the two A sections, so the name now leads to the one with k=3, while b
    // still finds the first B with 2.
    ASSERT_TRUE(twice.eraseSection("a"));
    EXPECT_EQ(twice.readString("A", "k", ""), "3");
    EXPECT_EQ(twice.readString("b", "k", ""), "2");
    ASSERT_TRUE(twice.writeString("B", "neu", "5"));
    EXPECT_EQ(twice.readString("a", "k", ""), "3") << "a key written before it moves the section down";
    // Takes the added key away along with the first B. The second one, with k=4, comes forward and
    // never had "neu".
    ASSERT_TRUE(twice.eraseSection("B"));
    EXPECT_EQ(twice.readString("b", "k", ""), "4");
    EXPECT_EQ(twice.readString("b", "neu", "<fehlt>"), "<fehlt>");
}

TEST_F(IniDocumentTest, TellsAMissingFileFromOneThatCannotBeRead)
{
    EXPECT_EQ(IniDocument::load(path("fehlt.INI")).status(), IniDocument::Status::Missing);
    // A folder that does not exist counts as a missing file too, not as a read error.
    EXPECT_EQ(IniDocument::load(path("fehlt/auch.INI")).status(), IniDocument::Status::Missing);
    put(path("da.INI"), "[A]\r\nk=1\r\n");
    EXPECT_EQ(IniDocument::load(path("da.INI")).status(), IniDocument::Status::Read);

    // A folder in the file's place cannot be read by anyone, root included.
    ASSERT_TRUE(QDir().mkdir(path("ordner.INI")));
    IniDocument folder = IniDocument::load(path("ordner.INI"));
    EXPECT_EQ(folder.status(), IniDocument::Status::Unreadable);
    // Edits in memory still work on an unreadable document; the refusal comes only at save.
    EXPECT_TRUE(folder.writeString("A", "k", "1"));
    EXPECT_FALSE(folder.save(path("ordner.INI"))) << "what could not be read must not be replaced";
    EXPECT_TRUE(QFileInfo(path("ordner.INI")).isDir());

    // Root reads files whatever their mode bits say, so the locked case can be tried only as
    // another user.
    if (::geteuid() != 0) {
        ASSERT_EQ(::chmod(QFile::encodeName(path("da.INI")).constData(), 0), 0);
        IniDocument locked = IniDocument::load(path("da.INI"));
        EXPECT_EQ(locked.status(), IniDocument::Status::Unreadable);
        EXPECT_FALSE(locked.save(path("da.INI")));
    }
}

TEST_F(IniDocumentTest, ReadsAndWritesWithoutTouchingTheFileUntilSaved)
{
    const QString file = path("t.INI");
    put(file, "[Provider]\r\n0=u\r\n1=p\r\n 5 = a \r\n5=b\r\n;6=c\r\n[Other]\r\n0=x\r\n");
    IniDocument doc = IniDocument::load(file);
    // With the file gone, the reads below can be answered only from memory.
    QFile::remove(file);
    // Two lines have the key 5. The first one wins, and the blanks around its key and value are
    // dropped.
    EXPECT_EQ(doc.readString("provider", "5", ""), "a");
    const QList<IniDocument::KeyValue> kv = doc.readKeyValues("Provider");
    // The list keeps both 5 entries in file order, giving 0, 1, 5, 5; the line starting with a
    // semicolon is not a key.
    ASSERT_EQ(kv.size(), 4);
    EXPECT_EQ(kv[2].key, "5");
    EXPECT_EQ(kv[2].value, "a");
    EXPECT_EQ(kv[3].value, "b");
    doc.eraseSection("Provider");
    EXPECT_TRUE(doc.writeString("Provider", "0", "neu"));
    EXPECT_FALSE(QFile::exists(file));
    ASSERT_TRUE(doc.save(file));
    // The erased section is not written back in its old place but added at the end, after a blank
    // line.
    EXPECT_EQ(bytesOf(file), "[Other]\r\n0=x\r\n\r\n[Provider]\r\n0=neu\r\n");
}

// A save cut off by a kill leaves its temporary file; the next start, or the
// next save, removes it, and nothing of the user's.
TEST_F(IniDocumentTest, TemporaryFilesOfCutOffSavesGo)
{
    const QString file = path("taktomat.INI");
    put(file, "[A]\r\nk=1\r\n");
    const QStringList leftovers = {"taktomat.INI.Ab12Cd", ".taktomat.INI.xY98zW"};
    // "backup" has six characters just like "Ab12Cd", so the length of the ending alone must not
    // mark a file as a leftover. The last name has such an ending but belongs to another file.
    const QStringList kept = {"taktomat.INI", "taktomat.INI.bak", "taktomat.INI.backup", "other.INI.Ab12Cd"};
    const auto plant = [&] {
        // Skips the first kept name, the settings file itself, which must not be overwritten with
        // the half-written text.
        for (const QString& name : leftovers + kept.mid(1))
            put(m_dir.filePath(name), "[A]\r\nk=halb");
    };
    const auto folder = [&] {
        // Without the Hidden flag the leftover with a leading dot would not be listed, and its
        // removal would go unchecked.
        QStringList names = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);
        names.sort();
        return names;
    };
    QStringList expected = kept;
    expected.sort();

    plant();
    EXPECT_TRUE(IniDocument::removeLeftovers(file));
    EXPECT_EQ(folder(), expected);

    // Planted again because the first cleanup took the leftovers; this time save has to remove
    // them.
    plant();
    IniDocument doc = IniDocument::load(file);
    doc.writeString("A", "k", "2");
    ASSERT_TRUE(doc.save(file));
    EXPECT_EQ(folder(), expected);
    EXPECT_EQ(bytesOf(file), "[A]\r\nk=2\r\n");
}

// A settings file kept elsewhere and linked in stays linked: the file the link
// points to is the one replaced.
TEST_F(IniDocumentTest, ASaveThroughALinkKeepsTheLink)
{
    ASSERT_TRUE(QDir().mkdir(path("woanders")));
    const QString real = path("woanders/taktomat.INI");
    put(real, "[A]\r\nk=1\r\n");
    ASSERT_TRUE(QFile::link(real, path("taktomat.INI")));
    IniDocument doc = IniDocument::load(path("taktomat.INI"));
    doc.writeString("A", "k", "2");
    ASSERT_TRUE(doc.save(path("taktomat.INI")));
    // Renaming a new file over the link's own path would leave a plain file here and the old text
    // in the real one, so both are checked.
    EXPECT_TRUE(QFileInfo(path("taktomat.INI")).isSymLink());
    EXPECT_EQ(bytesOf(real), "[A]\r\nk=2\r\n");
}

// A settings file its owner made read-only is refused, as the platform
// refuses to write it; root may write anything, so there is nothing to see.
TEST_F(IniDocumentTest, AReadOnlyFileIsNotReplaced)
{
    if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
    const QString file = path("taktomat.INI");
    put(file, "[A]\r\nk=1\r\n");
    // The file stays readable, so load and the edit go through and only save can refuse. Replacing
    // a file by renaming needs rights on its folder, not on the file, so the mode would not stop
    // it by itself.
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0444), 0);
    IniDocument doc = IniDocument::load(file);
    doc.writeString("A", "k", "2");
    EXPECT_FALSE(doc.save(file));
    EXPECT_EQ(bytesOf(file), "[A]\r\nk=1\r\n");
}

} // namespace
