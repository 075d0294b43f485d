#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// The program's own pictures, XPM files in its resources (":/IconRed.xpm").
// They go to Qt's XPM decoder directly: any QImageReader, even one told the
// format, first reads the metadata of every image-format plugin, which costs
// the start-up time. A file that is no well-formed XPM gives a null pixmap.
namespace pictures {

QPixmap pixmap(const QString& resource);
QIcon icon(const QString& resource);

} // namespace pictures
