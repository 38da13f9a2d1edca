#ifndef CHANNELCONFIGADD_H
#define CHANNELCONFIGADD_H

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include "Struct_Channel.h"
#include "Tool.h"

class Collection;
class InstrumentSession;
class QTableWidgetL;
class QWaiting;
struct Struct_System;

namespace Ui {
class ChannelConfigAdd;
}

// Modal dialog "通道信息": the operator decides which channels of a collector
// are used and what each measures (type, function, wiring, unit), writes that
// configuration into the collector, and leaves with "下一步" only while the
// table equals the configuration the collector is known to hold.
//
// Use (the collector list page, after its identification worker):
//
//     ChannelConfigAdd dialog;                 // no parent
//     dialog.SetDevice(system, device, record, channels);
//     if (dialog.exec() == QDialog::Accepted) {
//         record = dialog.m_Collection;        // all nine fields
//         channels = dialog.m_ChannelList;
//     }
//
// The dialog never deletes the collector and never leaves its link open: the
// write runs in the dialog's InstrumentSession, whose worker opens the link,
// writes and closes it in every case. CHSerial and
// CHUnit of m_Collection always follow m_ChannelList (number in decimal,
// unit), whenever that list is set.
//
// Stored keywords travel in Struct_Channel; the type, function and wiring
// cells show their display texts (Tool::getTrText) and are turned back with
// Tool::getStoreText when the table is read. Units are never converted.
class ChannelConfigAdd : public QDialog
{
    Q_OBJECT

public:
    // Table columns.
    enum Column { ColState = 0, ColIndex, ColChannel, ColType, ColRange, ColWire, ColUnit, ColumnCount };

    explicit ChannelConfigAdd(QWidget *parent = nullptr);
    // Waits for a running write; releases only the dialog's own members.
    ~ChannelConfigAdd() override;

    // Called once before exec. system and device are not owned.
    void SetDevice(Struct_System *system, Collection *device, Tool::Struct_Collection collection,
                   QList<Struct_Channel> channels);

    // ---- Table (GUI thread) ---------------------------------------------
    void InitTable();
    // Closes an open in-cell editor and applies what depends on the edited
    // cell (renumbering after a channel choice, options after a type choice).
    void CommitCell();
    // Keeps function, wiring and unit of the row where the stored type offers
    // them, else takes the type's first entries. type: stored keyword.
    void UpdateRowOptions(int row, QString type);
    // rows: 1-based row numbers; values: stored keywords. Each row takes the
    // values as far as its own channel offers them, in the order type,
    // function, wiring, unit; row numbers outside the table are skipped.
    void ApplyBatch(QList<int> rows, QString type, QString range, QString wire, QString unit);
    // One record per row, in row order (the caller has run CommitCell).
    QList<Struct_Channel> ReadTable() const;
    QTableWidgetL *Table() const { return m_Table; }

signals:
    void SetChsnnel_signals(QString message, QString openResult);

public slots:
    void All_clicked();
    void Set_clicked();
    void Next_clicked();
    void Data_clicked();
    void Batch_clicked();
    void TypeSet_clicked();
    void tw_cellClicked(int row, int column);
    void ChannelNum_clicked(QString count);
    void SetChsnnel_slots(QString message, QString openResult);

private:
    void AddRow(int row, const Struct_Channel &channel);
    void AddRow(int row, const QString &channel, const QString &type, const QString &range,
                const QString &wire, const QString &unit);
    void RebuildRows();
    // Columns as wide as their headers and cells, all in view.
    void FitColumns();
    void SetCell(int row, int column, const QString &text);
    QString CellText(int row, int column) const;
    QString StoredCell(int row, int column) const;
    // The first difference between the table and m_ChannelList as its
    // warning text; empty when they are equal.
    QString UnchangedCheck();
    // Sets the known configuration and rebuilds CHSerial / CHUnit from it.
    void SetChannelList(const QList<Struct_Channel> &channels);

    Ui::ChannelConfigAdd *ui;
    QString m_Tip;
    QString m_Warning;
    int m_EditRow = -1;
    int m_EditColumn = -1;
    QWaiting *m_Waiting = nullptr;
    QTableWidgetL *m_Table = nullptr;

public:
    Collection *m_Device = nullptr;
    Struct_System *m_System = nullptr;
    Tool::Struct_Collection m_Collection;
    QList<Struct_Channel> m_ChannelList;
    QList<Struct_Channel> m_NewChannelList;

private:
    // The write: started by TypeSet_clicked, waited for when its report
    // arrives and in the destructor; on success the GUI thread takes
    // m_NewChannelList over.
    InstrumentSession *m_Session = nullptr;
    bool m_WriteOk = false; // the last write's report: the collector took it
};

#endif // CHANNELCONFIGADD_H
