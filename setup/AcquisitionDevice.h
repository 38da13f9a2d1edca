#ifndef ACQUISITIONDEVICE_H
#define ACQUISITIONDEVICE_H

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

#include "InstrumentSession.h"
#include "Struct_Channel.h"
#include "Tool.h"

class Collection;
class QDialog;
class QWaiting;
struct Struct_System;

namespace Ui {
class AcquisitionDevice;
}

// Page "设备管理": the collectors stored in table Collection and a form for
// one collector. The operator saves the form as a row (inserted or updated
// by serial number), deletes a row, and tests a collector's connection.
//
// The connection test is the road that puts a collector on
// Struct_System::ConnectedCollection, the list that acquisition and
// calibration offer:
//   1. InstrumentSession::StartTest (worker): open, set the clock, check the
//      identity the collector reports, read its channel configuration, close;
//   2. ChannelConfigAdd (modal): the operator reviews / writes the channels;
//   3. the scan interval is checked against the collector's minimum;
//   4. InstrumentSession::StartScan (worker): open, hand over channels, rate
//      and interval, read one scan, close;
//   5. AcquisitionTemp (modal) shows the scan; the collector is stored and,
//      only once the row is stored, joins the connected list and the
//      indicator turns green.
// A save from the form never puts a collector on the connected list: the
// indicator is display only. A save that changes a connected collector's
// set-up (link, rate, interval, model) takes it off the list, because that
// set-up was never tested.
//
// The conversations with the collector (steps 1 and 4) run in the page's
// InstrumentSession, which owns the driver: one worker at a time, waited for
// when its report arrives and when the page goes. While one runs, the modal
// wait overlay covers the page and the page's slots refuse to start
// anything or to replace the driver the worker uses.
class AcquisitionDevice : public QWidget
{
    Q_OBJECT

public:
    explicit AcquisitionDevice(QWidget *parent = nullptr);
    ~AcquisitionDevice() override;

    // Not owned; refreshes the table.
    void SetSystem(Struct_System *system);

    // The scan interval field: a decimal number of seconds above 0 and at
    // most MaxIntervalSeconds. The run counts in milliseconds on a 64-bit
    // clock; a day is far beyond any collector's use and far inside it.
    static bool ParseInterval(const QString &text, double *seconds);
    static constexpr double MaxIntervalSeconds = 86400;

    // Every modal dialog the page runs (channel configuration, scan
    // confirmation) goes through here, so a test can drive it. The default
    // runs QDialog::exec(); an empty function restores it.
    using DialogRunner = std::function<int(QDialog &)>;
    static void SetDialogRunner(DialogRunner runner);

    // Read by tests.
    bool IsWorkerRunning() const { return m_Session->IsBusy(); }
    QWaiting *Waiting() const { return m_Waiting; }
    Collection *Device() const { return m_Session->Device(); }
    const Tool::Struct_Collection &TestCollection() const { return m_TestCollection; }
    const Tool::Struct_Collection &SelectedCollection() const { return m_SelectedCollection; }
    const QList<Tool::Struct_Collection> &Collections() const { return m_Collections; }

signals:
    void SetChsnnel_signals(QString text);
    void SetDialog_signals(QString text, QStringList values);

public slots:
    void Test_clicked();
    void Save_clicked();
    void Delete_clicked();
    void Refresh_clicked();
    void Mode_clicked(QString model);
    void Communication_clicked(QString link);
    void Acquisition_Clicked(int row, int column);
    void SetChsnnel_slots(QString text);
    void SetDialog_slots(QString text, QStringList values);

private:
    void InitTable();
    void RefreshTable();
    // connected: the record comes from a successful connection test (the
    // only way onto the connected list); false for a save from the form.
    bool AddCollection(Tool::Struct_Collection collection, bool connected = false);
    bool ModifyCollection(Tool::Struct_Collection collection, bool connected = false);
    bool IsSerialSaved(QString serial);

    void SetIndicator(bool connected);
    // Puts the tested record on the connected list, replacing every entry
    // with its serial.
    void PutConnected(const Tool::Struct_Collection &collection);
    // A save from the form: keeps a connected entry only when the saved
    // set-up is the tested one.
    void DropUntested(const Tool::Struct_Collection &collection);
    // After a stored record: the connected list as the record's origin says.
    void Stored(const Tool::Struct_Collection &collection, bool connected);
    void RemoveConnected(const QString &serial);
    // The scan interval field as seconds; false when it is outside the
    // supported range.
    bool ReadInterval(double &interval) const;
    QString IntervalError() const;
    // Covers the page while the session's worker runs; false when none
    // started.
    bool StartWorker(bool started, const QString &text);
    void EndWorker();
    int RunDialog(QDialog &dialog);
    // The session's report, as the page's own signals.
    void Forward(int work, bool ok, const QString &message);

    Ui::AcquisitionDevice *ui;

    QString m_Tip;
    QString m_Warning;
    QString m_TestSuccess;
    QStringList m_StateTexts;
    QWaiting *m_Waiting = nullptr;
    Struct_System *m_System = nullptr;
    InstrumentSession *m_Session = nullptr; // a child of the page; owns the driver
    Tool::Struct_Collection m_TestCollection;
    Tool::Struct_Collection m_SelectedCollection;
    QList<Struct_Channel> m_Channels;
    QList<Tool::Struct_Collection> m_Collections;
};

#endif // ACQUISITIONDEVICE_H
