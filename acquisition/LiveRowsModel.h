#ifndef LIVEROWSMODEL_H
#define LIVEROWSMODEL_H

#include <QAbstractTableModel>
#include <QDateTime>
#include <QRegExp>
#include <QStringList>

#include <deque>
#include <utility>

// Fixed notation; a value that rounds to zero carries no minus sign (a mean
// that floating-point summing puts a hair above an equal maximum must read
// 0.00, not -0.00).
inline QString FormatFixed(double v, int decimals)
{
    QString text = QString::number(v, 'f', decimals);
    if (text.startsWith(QLatin1Char('-')) && !text.contains(QRegExp(QStringLiteral("[1-9]"))))
        text.remove(0, 1);
    return text;
}

// Rows of a live view (data table, statistics table), kept as figures and
// formatted only when a cell is drawn, at most a given number of them: the
// oldest row goes when a new one would pass the cap, so the memory of a long
// run stays flat. Column 0 is the row's time; the derived model draws the
// other columns from its Row, which must have a QDateTime member `Time`.
template <typename Row>
class LiveRowsModel : public QAbstractTableModel
{
public:
    explicit LiveRowsModel(QObject *parent) : QAbstractTableModel(parent) {}

    void Setup(const QStringList &headers, int decimals)
    {
        beginResetModel();
        SetColumns(headers, decimals);
        endResetModel();
    }

    void Append(Row row, int cap)
    {
        while (!m_Rows.empty() && int(m_Rows.size()) >= cap) {
            beginRemoveRows(QModelIndex(), 0, 0);
            m_Rows.pop_front();
            endRemoveRows();
        }
        const int at = int(m_Rows.size());
        beginInsertRows(QModelIndex(), at, at);
        m_Rows.push_back(std::move(row));
        endInsertRows();
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_Rows.size());
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_Headers.size();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return QVariant();
        if (orientation == Qt::Horizontal)
            return m_Headers.value(section);
        return section + 1;
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= int(m_Rows.size()))
            return QVariant();
        const Row &row = m_Rows[size_t(index.row())];
        if (index.column() == 0)
            return role == Qt::DisplayRole ? row.Time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) : QVariant();
        return Cell(row, index.column(), role);
    }

protected:
    // A cell of columns 1 and up.
    virtual QVariant Cell(const Row &row, int column, int role) const = 0;

    // New columns and no rows; for a derived Setup inside its own reset.
    void SetColumns(const QStringList &headers, int decimals)
    {
        m_Headers = headers;
        m_Decimals = decimals;
        m_Rows.clear();
    }

    int Decimals() const { return m_Decimals; }

private:
    QStringList m_Headers;
    int m_Decimals = 0;
    std::deque<Row> m_Rows;
};

#endif // LIVEROWSMODEL_H
