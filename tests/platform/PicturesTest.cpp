#include "platform/Pictures.h"

#include <gtest/gtest.h>

#include <QImage>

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

} // namespace
