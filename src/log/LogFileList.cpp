/*
 * Keeps one radio item per log name in a menu shared with other entries and reports a pick through
 * chosen; rebuild starts with clear, so names and items stay paired.
 */
#include "log/LogFileList.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include "log/LogFiles.h"
#include "platform/FormStyle.h"

LogFileList::LogFileList(QMenu* menu) : QObject(menu), m_menu(menu) {}

LogFileList::~LogFileList()
{
    clear();
}

void LogFileList::clear()
{
    // Deleting an action also takes it out of the menu.
    for (QAction* a : m_items)
        delete a;
    m_items.clear();
    m_names.clear();
    delete m_group;
    m_group = nullptr;
}

void LogFileList::rebuild(const QStringList& sortedNames, const QString& activeFileName)
{
    clear();
    m_names = sortedNames;
    m_group = new QActionGroup(this);
    for (const QString& name : m_names) {
        QAction* a = m_menu->addAction(forms::plainCaption(name));
        a->setCheckable(true);
        a->setActionGroup(m_group);
        // With an empty folder logFilePath gives the bare file name: "A" becomes "A.LOG".
        a->setChecked(QString::compare(logFilePath(QString(), name), activeFileName, Qt::CaseInsensitive) ==
                      0);
        connect(
            a, &QAction::triggered, this, [this, name] { emit chosen(name); }, Qt::QueuedConnection);
        m_items.push_back(a);
    }
}
