/*
 * Presents a LogTable to Qt views without copying it, shifting rows by one when the header line
 * serves as titles. The model keeps only a pointer, so the table must outlive its use here and be
 * exchanged through setTable.
 */
#include "LogTableModel.h"

#include "log/LogLine.h"

void LogTableModel::setTable(const LogTable* table)
{
    beginResetModel();
    // Swapped inside the reset because row count and title row may both change; views then drop
    // their old indexes.
    m_table = table;
    endResetModel();
}

int LogTableModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells have no children.
    if (parent.isValid() || !m_table) return 0;
    return hasTitleRow() ? m_table->rowCount() - 1 : m_table->rowCount();
}

int LogTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : LogColumnCount;
}

QVariant LogTableModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !m_table || !index.isValid()) return {};
    return m_table->cell(tableRow(index.row()), index.column());
}

QVariant LogTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || !hasTitleRow()) return {};
    return m_table->cell(0, section);
}

Qt::ItemFlags LogTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    // The header shown as the only row is no entry to select.
    return hasTitleRow() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled;
}
