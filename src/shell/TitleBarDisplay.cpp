#include "shell/TitleBarDisplay.h"

#include <optional>

namespace {

const QString kFourBlanks = QStringLiteral("    ");

// Our prefix ends at the first run of four blanks.
QString withoutPrefix(const QString& title)
{
    const int pos = title.indexOf(kFourBlanks);
    return pos < 0 ? title : title.mid(pos + kFourBlanks.size());
}

} // namespace

void TitleBarDisplay::show(const QString& text)
{
    ForeignTitleBar& titles = ForeignTitleBar::instance();
    const ForeignTitleBar::WindowId window = titles.foregroundTopLevel();
    if (window != m_window) restore();
    m_window = window;
    if (!window) return;
    if (const std::optional<QString> title = titles.title(window))
        titles.setTitle(window, text + kFourBlanks + withoutPrefix(*title));
}

void TitleBarDisplay::restore()
{
    if (!m_window) return;
    ForeignTitleBar& titles = ForeignTitleBar::instance();
    const std::optional<QString> title = titles.title(m_window);
    if (title && title->contains(kFourBlanks)) titles.setTitle(m_window, withoutPrefix(*title));
}
