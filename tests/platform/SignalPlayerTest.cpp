#include "platform/SignalPlayer.h"

#include <cstring>

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>

#include "support/Polling.h"

namespace {

void putLe16(QByteArray& b, quint16 v)
{
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}

void putLe32(QByteArray& b, quint32 v)
{
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}

QByteArray chunk(const char* id, const QByteArray& body)
{
    QByteArray b(id, 4);
    putLe32(b, quint32(body.size()));
    b += body;
    if (body.size() & 1) b += '\0';
    return b;
}

QByteArray fmtBody(quint16 tag, quint16 channels, quint32 rate, quint16 bits)
{
    QByteArray b;
    putLe16(b, tag);
    putLe16(b, channels);
    putLe32(b, rate);
    putLe32(b, rate * channels * bits / 8);
    putLe16(b, quint16(channels * bits / 8));
    putLe16(b, bits);
    return b;
}

QByteArray extensibleFmt(quint16 subTag, quint16 bits)
{
    QByteArray b = fmtBody(0xFFFE, 1, 8000, bits);
    putLe16(b, 22);   // extension size
    putLe16(b, bits); // valid bits
    putLe32(b, 4);    // channel mask
    putLe16(b, subTag);
    b += QByteArray::fromHex("000000001000800000aa00389b71"); // rest of the GUID
    return b;
}

QByteArray riff(const QByteArray& chunks, const char* form = "WAVE")
{
    QByteArray b("RIFF");
    putLe32(b, quint32(4 + chunks.size()));
    b += QByteArray(form, 4);
    b += chunks;
    return b;
}

// 50 ms of silence, 8 kHz mono.
QByteArray samples(int bytesPerSample)
{
    return QByteArray(400 * bytesPerSample, bytesPerSample == 1 ? '\x80' : '\0');
}

QByteArray pcmWave(quint16 bits = 16)
{
    return riff(chunk("fmt ", fmtBody(1, 1, 8000, bits)) + chunk("data", samples(bits / 8)));
}

struct WaveCase
{
    const char* name;
    QByteArray bytes;
    bool playable;
};

class WaveCheck : public ::testing::TestWithParam<WaveCase>
{
protected:
    QTemporaryDir dir;
};

TEST_P(WaveCheck, AcceptsOnlyWhatTheEffectCanDecode)
{
    const QString path = dir.filePath(QStringLiteral("signal.wav"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GetParam().bytes);
    file.close();
    EXPECT_EQ(QtSignalPlayer::isPlayableWave(path), GetParam().playable);
}

INSTANTIATE_TEST_SUITE_P(
    Files, WaveCheck,
    ::testing::Values(
        WaveCase{"Pcm16", pcmWave(16), true}, WaveCase{"Pcm8", pcmWave(8), true},
        WaveCase{"Pcm32", pcmWave(32), true},
        WaveCase{"Float32", riff(chunk("fmt ", fmtBody(3, 1, 8000, 32)) + chunk("data", samples(4))), true},
        WaveCase{"ExtensiblePcm", riff(chunk("fmt ", extensibleFmt(1, 16)) + chunk("data", samples(2))),
                 true},
        WaveCase{"ListChunkBeforeFormat",
                 riff(chunk("LIST", QByteArray("INFOISFT\4\0\0\0abcd", 16)) +
                      chunk("fmt ", fmtBody(1, 1, 8000, 16)) + chunk("data", samples(2))),
                 true},
        WaveCase{"Empty", QByteArray(), false}, WaveCase{"Text", "Dies ist keine Sounddatei.\r\n", false},
        WaveCase{"Avi", riff(chunk("LIST", "hdrl"), "AVI "), false},
        WaveCase{"HeaderOnly", riff(QByteArray()), false},
        WaveCase{"Pcm24", riff(chunk("fmt ", fmtBody(1, 1, 8000, 24)) + chunk("data", samples(3))), false},
        WaveCase{"Adpcm", riff(chunk("fmt ", fmtBody(2, 1, 8000, 4)) + chunk("data", samples(1))), false},
        WaveCase{"ExtensibleAdpcm", riff(chunk("fmt ", extensibleFmt(2, 16)) + chunk("data", samples(2))),
                 false},
        WaveCase{"NoChannels", riff(chunk("fmt ", fmtBody(1, 0, 8000, 16)) + chunk("data", samples(2))),
                 false},
        WaveCase{"NoFormat", riff(chunk("data", samples(2))), false},
        WaveCase{"DataBeforeFormat", riff(chunk("data", samples(2)) + chunk("fmt ", fmtBody(1, 1, 8000, 16))),
                 false},
        WaveCase{"NoData", riff(chunk("fmt ", fmtBody(1, 1, 8000, 16))), false},
        WaveCase{"ShortFormat", riff(chunk("fmt ", QByteArray(8, '\1')) + chunk("data", samples(2))), false},
        // A chunk length far past the end must not send the walk astray.
        WaveCase{"HugeChunkLength", riff(QByteArray("junk\xff\xff\xff\x7f", 8) + chunk("data", samples(2))),
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

// Lets the sound backend do its asynchronous part (loading, opening the device).
void runEventLoopBriefly()
{
    QEventLoop loop;
    QTimer::singleShot(200, &loop, &QEventLoop::quit);
    loop.exec();
}

class QtSignalPlayerTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // The effect takes and decodes files without a device, so the paths behind
    // the output check run here on a machine that has none.
    QtSignalPlayer player{QStringLiteral(TAKTOMAT_SOUND_MODULE_DIR), [] { return true; }};

    QString write(const char* name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(QLatin1String(name));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) file.write(bytes);
        return path;
    }
};

TEST_F(QtSignalPlayerTest, RefusesMissingAndForeignFiles)
{
    EXPECT_FALSE(player.playFile(dir.filePath(QStringLiteral("fehlt.wav"))));
    EXPECT_FALSE(player.playFile(QString()));
    EXPECT_FALSE(player.playFile(dir.path())); // a folder
    EXPECT_FALSE(
        player.playFile(write("lied.wav", QByteArray("ID3\3\0\0\0\0\0\0", 10) + QByteArray(512, 'x'))));
}

TEST_F(QtSignalPlayerTest, WithoutASoundOutputEvenAValidWaveIsRefused)
{
    // No sound server to be reached: the machine has no output to play on.
    qputenv("PULSE_SERVER", "unix:" + dir.filePath(QStringLiteral("kein-server")).toLocal8Bit());
    QtSignalPlayer machine{QStringLiteral(TAKTOMAT_SOUND_MODULE_DIR)};
    const QString wave = write("eins.wav", pcmWave(16));
    ASSERT_TRUE(QtSignalPlayer::isPlayableWave(wave));
    int lateFailures = 0;
    EXPECT_FALSE(machine.playFile(wave, [&] { ++lateFailures; }));
    runEventLoopBriefly();
    EXPECT_EQ(lateFailures, 0) << "refused at once, not reported a second time";

    QtSignalPlayer told{QStringLiteral(TAKTOMAT_SOUND_MODULE_DIR), [] { return false; }};
    EXPECT_FALSE(told.playFile(wave));
}

TEST_F(QtSignalPlayerTest, PlaysAValidWaveAndCutsOffTheOneStillPlaying)
{
    const QString first = write("eins.wav", pcmWave(16));
    const QString second = write("zwei.wav", pcmWave(8));
    EXPECT_TRUE(player.playFile(first));
    // A new sound cuts off the one still playing; the same file again restarts it.
    EXPECT_TRUE(player.playFile(second));
    EXPECT_TRUE(player.playFile(second));
    runEventLoopBriefly();
    // A file that was playable and then deleted is only noticed now.
    ASSERT_TRUE(QFile::remove(first));
    EXPECT_FALSE(player.playFile(first));
    EXPECT_TRUE(player.playFile(second));
    runEventLoopBriefly();
}

// A float file whose data is shorter than one sample passes the check before
// playing; only the decoder finds the fault, after playFile has returned. Its
// late verdict must still reach the caller.
QByteArray lateFailingWave()
{
    return riff(chunk("fmt ", fmtBody(3, 1, 8000, 32)) + chunk("data", QByteArray(3, '\0')));
}

TEST_F(QtSignalPlayerTest, ReportsAFailureTheDecoderFindsOnlyLater)
{
    const QString path = write("kurz.wav", lateFailingWave());
    ASSERT_TRUE(QtSignalPlayer::isPlayableWave(path));
    int failures = 0;
    ASSERT_TRUE(player.playFile(path, [&] { ++failures; }));
    EXPECT_TRUE(eventually([&] { return failures > 0; }, 5s));
    EXPECT_EQ(failures, 1);

    // A sound that is cut off before its verdict reports nothing; the one that
    // replaced it plays.
    const QString good = write("gut.wav", pcmWave(8));
    int firstFailures = 0;
    int secondFailures = 0;
    ASSERT_TRUE(player.playFile(path, [&] { ++firstFailures; }));
    ASSERT_TRUE(player.playFile(good, [&] { ++secondFailures; }));
    runEventLoopBriefly();
    runEventLoopBriefly();
    EXPECT_EQ(firstFailures, 0);
    EXPECT_EQ(secondFailures, 0);
}

TEST(SignalPlayerInstance, TheRealPlayerRefusesWhatItCannotPlay)
{
    SignalPlayer& player = SignalPlayer::instance();
    EXPECT_NE(dynamic_cast<QtSignalPlayer*>(&player), nullptr);
    EXPECT_FALSE(player.playFile(QStringLiteral("/nonexistent/signal.wav")));
}

} // namespace
