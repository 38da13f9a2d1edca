#ifndef CHANNELCONFIGSET_H
#define CHANNELCONFIGSET_H

#include "BusyDialog.h"
#include <QList>
#include <QString>

#include "Struct_Channel.h"
#include "Tool.h"

class Collection;
class InstrumentSession;
class QTableWidgetL;
class QWaiting;
struct Struct_System;

namespace Ui {
class ChannelConfigSetClass;
}

// Modal dialog "通道设置": reads, edits and writes the per-channel
// coefficients of a collector (seven coefficients, gain and offset of the
// scaling M·x + B, two extra parameters), fills the nine numeric columns
// from a coefficient INI file and stores the table as a channel data set.
//
//     ChannelConfigSet dialog;                  // no parent
//     dialog.SetDevice(system, device, record, channels);   // starts a read
//     dialog.exec();
//
// Coefficients are shown as the collector's driver gives them (a field it
// leaves blank, or zero, as "0") and gain and offset with as many digits as
// single precision holds, so writing back what was read leaves every
// unedited register as it was.
//
// The collector stays the caller's. Every conversation runs in the dialog's
// InstrumentSession, whose worker opens the link, works and closes it; the
// wait overlay covers the dialog meanwhile and the dialog cannot be closed.
class ChannelConfigSet : public BusyDialog
{
    Q_OBJECT

public:
    enum Column {
        ColNumber = 0,
        ColType,
        ColRange,
        ColFirstCoefficient, // 3 to 9: A_C0 ... B4_C6
        ColGain = 10,
        ColOffset,
        ColParameter1,
        ColParameter2,
        ColumnCount
    };

    explicit ChannelConfigSet(QWidget *parent = nullptr);
    // Waits for a running worker.
    ~ChannelConfigSet() override;

    // Called once before exec; system and device are not owned.
    void SetDevice(Struct_System *system, Collection *device, Tool::Struct_Collection collection,
                   QList<Struct_Channel> channels);

    // Read by tests.
    QTableWidgetL *Table() const { return m_Table; }
    bool IsBusy() const override;
    const QList<Struct_Channel> &ChannelList() const { return m_ChannelList; }

    // A coefficient as read: "0" for a blank text or an exact zero, else the
    // driver's text unchanged (also one that is no number).
    static QString coefficientText(const QString &read);

signals:
    void Set_signals(bool ok, QString message);
    void Get_signals(bool ok, QString message);

public slots:
    void Get_clicked();
    void Set_clicked();
    void Save_clicked();
    void Import_clicked();
    void tw_cellClicked(int row, int column);
    void Set_slots(bool ok, QString message);
    void Get_slots(bool ok, QString message);

protected:
    QString BusyText() const override { return tr("设备通信中，请稍等！"); }
    // Return or Enter in an open cell editor ends the edit and does nothing
    // else: the key never reaches the dialog.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void InitTable();
    void SetCell(int row, int column, const QString &text);
    QString CellText(int row, int column) const;
    // The first numeric cell (columns 3 to 11) that does not read as a
    // number, as a refusal text; empty when all do.
    QString NumericRefusal() const;
    QList<Struct_Channel> EditedList() const;
    // Covers the dialog while the session's worker runs; false when none
    // started.
    bool StartWorker(bool started, const QString &text);
    void EndWorker();

    Ui::ChannelConfigSetClass *ui;
    InstrumentSession *m_Session = nullptr;
    QWaiting *m_Waiting = nullptr;
    Collection *m_Device = nullptr;
    QTableWidgetL *m_Table = nullptr;
    Struct_System *m_System = nullptr;
    Tool::Struct_Collection m_Collection;
    QList<Struct_Channel> m_ChannelList;
    // The channels the last read returned.
    QList<Struct_Channel> m_ReadList;
};

#endif // CHANNELCONFIGSET_H
