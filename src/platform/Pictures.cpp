#include "Pictures.h"

#include <QImageReader>

namespace pictures {

QPixmap pixmap(const QString& resource)
{
    QImageReader reader(resource, "xpm");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

QIcon icon(const QString& resource)
{
    return QIcon(pixmap(resource));
}

} // namespace pictures
