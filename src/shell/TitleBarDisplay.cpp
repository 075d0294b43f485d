#include "shell/TitleBarDisplay.h"

#include <optional>

namespace {
const QString kFourBlanks = QStringLiteral("    ");
} // namespace

QString TitleBarDisplay::ownTitle(const QString& title) const
{
    // Only what we put there comes off: a title with four blanks of its own
    // keeps them, and one the application has set anew is all its own.
    return !m_prefix.isEmpty() && title.startsWith(m_prefix) ? title.mid(m_prefix.size()) : title;
}

void TitleBarDisplay::show(const QString& text)
{
    ForeignTitleBar& titles = ForeignTitleBar::instance();
    const ForeignTitleBar::WindowId window = titles.foregroundTopLevel();
    if (window != m_window) restore();
    m_window = window;
    if (!window) return;
    const std::optional<QString> title = titles.title(window);
    if (!title) return;
    const QString prefix = text + kFourBlanks;
    const QString own = ownTitle(*title);
    if (titles.setTitle(window, prefix + own)) m_prefix = prefix;
}

void TitleBarDisplay::restore()
{
    if (!m_window || m_prefix.isEmpty()) return;
    ForeignTitleBar& titles = ForeignTitleBar::instance();
    const std::optional<QString> title = titles.title(m_window);
    if (title && title->startsWith(m_prefix)) titles.setTitle(m_window, ownTitle(*title));
    m_prefix.clear();
}
