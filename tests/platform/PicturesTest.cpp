#include "platform/Pictures.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

// The pictures are compiled into the library that the main window lives in.
static void registerResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace {

// Every picture of the resources reads as what the reader with format
// detection makes of it.
TEST(Pictures, ReadEveryResourcePictureAsTheGuessingReaderDoes)
{
    registerResources();
    for (const char* name : {":/start-up.xpm", ":/start-disabled.xpm", ":/start-clicked.xpm", ":/start-down.xpm",
                             ":/IconRed.xpm", ":/IconBlack.xpm", ":/taktomat.xpm", ":/CUR_HAND.xpm"}) {
        const QString resource = QLatin1String(name);
        const QImage read = pictures::pixmap(resource).toImage();
        EXPECT_FALSE(read.isNull()) << name;
        EXPECT_EQ(read, QPixmap(resource).toImage()) << name;
        EXPECT_EQ(pictures::icon(resource).pixmap(read.size()).toImage(), read) << name;
    }
    EXPECT_TRUE(pictures::pixmap(QStringLiteral(":/missing.xpm")).isNull());
}

// The decoder believes the header, so a file that does not keep its word gives
// a null pixmap instead of a read past its rows.
TEST(Pictures, AMalformedFileGivesANullPixmap)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const char* head = "/* XPM */\nstatic const char *p[] = {\n";
    const struct
    {
        const char* label;
        const char* body;
    } cases[] = {
        {"well formed", "\"2 2 1 1\",\n\"x c #000000\",\n\"xx\",\n\"xx\"\n};\n"},
        {"a row missing", "\"2 3 1 1\",\n\"x c #000000\",\n\"xx\",\n\"xx\"\n};\n"},
        {"a colour missing", "\"2 2 2 1\",\n\"x c #000000\",\n\"xx\",\n\"xx\"\n};\n"},
        {"a short row", "\"2 2 1 1\",\n\"x c #000000\",\n\"x\",\n\"xx\"\n};\n"},
        {"no header", "};\n"},
        {"a header of words", "\"two 2 1 1\",\n\"x c #000000\",\n\"xx\",\n\"xx\"\n};\n"},
        {"an open quote", "\"2 2 1 1\",\n\"x c #000000\",\n\"xx\",\n\"xx\n};\n"},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.label) + ".xpm");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(head) + c.body);
        file.close();
        const bool good = QByteArray(c.label) == "well formed";
        EXPECT_EQ(pictures::pixmap(path).isNull(), !good) << c.label;
        if (good) {
            EXPECT_EQ(pictures::pixmap(path).size(), QSize(2, 2));
        }
    }
}

} // namespace
