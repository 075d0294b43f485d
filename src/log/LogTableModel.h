#pragma once

#include <QAbstractTableModel>

#include "log/LogTable.h"

// The log table for a view: one row per entry, cells cut from the file's lines
// when the view asks for them. When the log has entries, its header line gives
// the column titles; a log with the header alone shows it as its one row.
class LogTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    void setTable(const LogTable* table);

    // Whether row 0 of the table stands above the rows as their titles.
    bool hasTitleRow() const { return m_table && m_table->rowCount() > 1; }
    // The table row of a model row, and back.
    int tableRow(int modelRow) const { return hasTitleRow() ? modelRow + 1 : modelRow; }
    int modelRow(int tableRow) const { return hasTitleRow() ? tableRow - 1 : tableRow; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const LogTable* m_table = nullptr;
};
