#ifndef PARAMETERSIMPORT_H
#define PARAMETERSIMPORT_H

#include <QAbstractTableModel>
#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

#include "ImportRecords.h"
#include "Tool.h"

class Collection;
struct Struct_System;

namespace Ui {
class ParametersImport;
}

// The table of the import dialog: a view on the records read, never a copy
// of them. Its rows are the records chosen (all of them after reading, the
// thinned ones after a range was set), with their own times or, aligned,
// the times of the regular grid from the start.
class ImportRowsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit ImportRowsModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}

    // New columns and every record as a row.
    void SetFile(const QList<ImportChannel> &channels, const QList<Struct_ImportData> *records);
    // These records (indices) as the rows, with their own times.
    void SetRows(const QList<int> &rows);
    // Row i's time becomes start + i x interval.
    void Align(const QDateTime &start, qint64 intervalMs);

    QDateTime Time(int row) const;
    QStringList Values(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList m_Headers;
    const QList<Struct_ImportData> *m_Records = nullptr;
    QList<int> m_Rows;
    bool m_Aligned = false;
    QDateTime m_Start;
    qint64 m_Interval = 0;
};

// "数据导入": stores a file that a collector recorded by itself as an
// acquisition project. 打开 reads the file through the collector's driver,
// 设置 cuts the records to a time range and thins them to the interval,
// 时间对齐 puts their times on the exact grid, 保存 stores what the table
// shows. Everything runs on the GUI thread.
class ParametersImport : public QDialog
{
    Q_OBJECT

public:
    explicit ParametersImport(QWidget *parent = nullptr);
    ~ParametersImport() override;

    // Takes the project name and the first project collector and creates
    // the collector object for its model.
    void SetSystem(Struct_System *system);

    // For tests: the table's model and the interval held (-1: none known).
    const ImportRowsModel *Rows() const { return m_Model; }
    qint64 Interval() const { return m_Interval; }

public slots:
    void Set_clicked();
    void Open_clicked();
    void Time_clicked();
    void Save_clicked();

private:
    Ui::ParametersImport *ui;
    Struct_System *m_System = nullptr;
    QString m_Name;
    Tool::Struct_Collection m_Collection;
    std::unique_ptr<Collection> m_Collector;
    QList<ImportChannel> m_Channels;
    QList<Struct_ImportData> m_Records;
    ImportRowsModel *m_Model = nullptr;
    QDateTime m_Start;
    QDateTime m_End;
    qint64 m_Interval = -1;   // ms
    QString m_Info;           // tr("提示")
    QString m_Warning;        // tr("警告")
};

#endif // PARAMETERSIMPORT_H
