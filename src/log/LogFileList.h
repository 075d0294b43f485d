#pragma once

#include <vector>

#include <QObject>
#include <QString>
#include <QStringList>

class QAction;
class QActionGroup;
class QMenu;

// The names of the log files, sorted ignoring case, each paired with its radio
// item at the end of a menu. Every rebuild replaces names and items at once.
class LogFileList : public QObject
{
    Q_OBJECT

public:
    // The items go after those already in the menu.
    explicit LogFileList(QMenu* menu);
    ~LogFileList() override;
    LogFileList(const LogFileList&) = delete;
    LogFileList& operator=(const LogFileList&) = delete;

    // New items for the names; the one whose name plus ".LOG" is activeFileName
    // (ignoring case) carries the check mark.
    void rebuild(const QStringList& sortedNames, const QString& activeFileName);
    void clear();

    const QStringList& names() const { return m_names; }
    const std::vector<QAction*>& items() const { return m_items; }

signals:
    // A log file was picked in the menu. Sent after the menu is done with the
    // item, since the rebuild that usually follows destroys it.
    void chosen(const QString& name);

private:
    QMenu* m_menu;
    QActionGroup* m_group = nullptr;
    QStringList m_names;
    std::vector<QAction*> m_items;
};
