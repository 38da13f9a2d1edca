#ifndef CHANNELCONFIGDISPLAY_H
#define CHANNELCONFIGDISPLAY_H

#include "BusyDialog.h"
#include <QList>
#include <QString>

#include "Struct_Channel.h"
#include "Tool.h"

class Collection;
class InstrumentSession;
class QTableWidget;
class QWaiting;

namespace Ui {
class ChannelConfigDisplayClass;
}

// Modal dialog "通道数据": the stored channel data sets of one collector
// model, newest first, one shown at a time in a read-only table. The
// operator deletes the shown set, imports a set from a data-set workbook,
// exports the shown set to one, and writes it into the collector: first its
// channel configuration, then every channel's coefficients.
//
//     ChannelConfigDisplay dialog;             // no parent
//     dialog.SetDevice(record, channels);
//     dialog.exec();
//     channels = dialog.m_ChannelList;         // whatever exec returned
//
// m_ChannelList is the configuration the collector is known to hold: the
// list handed in, or the last set whose configuration this dialog wrote.
// The dialog writes through a collector object of its own, made for the
// record's model, in its InstrumentSession's worker covered by the wait
// overlay; a workbook is read the same way, so that a large file never
// freezes the window.
class ChannelConfigDisplay : public BusyDialog
{
    Q_OBJECT

public:
    enum Column { ColIndex = 0, ColFirstList = 1, ColumnCount = 17 };

    explicit ChannelConfigDisplay(QWidget *parent = nullptr);
    // Waits for a running write, then deletes the dialog's collector.
    ~ChannelConfigDisplay() override;

    // Called once before exec.
    void SetDevice(Tool::Struct_Collection collection, QList<Struct_Channel> channels);

    void RefreshNames();
    void ShowChannelData(int n);

    // Read by tests.
    QTableWidget *Table() const;
    int Index() const { return m_Index; }
    const QList<Tool::Struct_ChannelData> &DataList() const { return m_DataList; }
    bool IsBusy() const override;

    QList<Struct_Channel> m_ChannelList;

signals:
    void SetChannel_signals(bool ok, QString message);
    void Import_signals();

public slots:
    void Set_clicked();
    void Out_clicked();
    void Import_clicked();
    void Delete_clicked();
    void Name_clicked(int index);
    void SetChannel_slots(bool ok, QString message);
    void Import_slots();

private:
    // The shown set when it can be written or exported; else a box and false.
    bool ShownSetUsable();
    void ShowWaiting(const QString &text);

    Ui::ChannelConfigDisplayClass *ui;
    QString m_Tip;
    int m_Index = -1;
    QWaiting *m_Waiting = nullptr;
    Tool::Struct_Collection m_Collection;
    QList<Tool::Struct_ChannelData> m_DataList;

    // The write or the import (one at a time, under the wait overlay),
    // waited for when its report arrives and in the destructor; the session
    // owns the dialog's collector.
    InstrumentSession *m_Session = nullptr;
    QList<Struct_Channel> m_WritingList;
    QString m_ImportRefusal;
};

#endif // CHANNELCONFIGDISPLAY_H
