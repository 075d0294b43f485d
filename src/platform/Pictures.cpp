#include "Pictures.h"

#include <vector>

#include <QByteArray>
#include <QFile>
#include <QImage>

namespace pictures {

namespace {

// The quoted strings of an XPM file, in order: the header, the colours and the
// rows. Our pictures keep one string per line and no quote inside one.
std::vector<QByteArray> xpmStrings(const QByteArray& text)
{
    std::vector<QByteArray> strings;
    qsizetype pos = 0;
    while (true) {
        const qsizetype open = text.indexOf('"', pos);
        if (open < 0) break;
        const qsizetype close = text.indexOf('"', open + 1);
        if (close < 0) break;
        strings.push_back(text.mid(open + 1, close - open - 1));
        pos = close + 1;
    }
    return strings;
}

// Qt's XPM reader takes the header's word for how many strings follow and
// how long each row is, so that is checked first.
bool wellFormed(const std::vector<QByteArray>& strings)
{
    if (strings.empty()) return false;
    const QList<QByteArray> header = strings.front().simplified().split(' ');
    if (header.size() < 4) return false;
    bool ok[4] = {};
    const long width = header[0].toLong(&ok[0]);
    const long height = header[1].toLong(&ok[1]);
    const long colours = header[2].toLong(&ok[2]);
    const long charsPerPixel = header[3].toLong(&ok[3]);
    if (!(ok[0] && ok[1] && ok[2] && ok[3]) || width <= 0 || height <= 0 || colours <= 0 || charsPerPixel <= 0 ||
        width > 1024 || height > 1024 || charsPerPixel > 4)
        return false;
    if (long(strings.size()) != 1 + colours + height) return false;
    for (long row = 1 + colours; row < long(strings.size()); ++row)
        if (strings[size_t(row)].size() != width * charsPerPixel) return false;
    return true;
}

} // namespace

QPixmap pixmap(const QString& resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const std::vector<QByteArray> strings = xpmStrings(file.readAll());
    if (!wellFormed(strings)) return {};
    std::vector<const char*> lines;
    for (const QByteArray& s : strings)
        lines.push_back(s.constData());
    return QPixmap::fromImage(QImage(lines.data()));
}

QIcon icon(const QString& resource)
{
    return QIcon(pixmap(resource));
}

} // namespace pictures
