#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// The program's own pictures, XPM files in its resources (":/IconRed.xpm").
// They are read as XPM outright: left to guess the format, the image reader
// loads every image-format plugin to ask it, which costs the start-up time.
namespace pictures {

QPixmap pixmap(const QString& resource);
QIcon icon(const QString& resource);

} // namespace pictures
