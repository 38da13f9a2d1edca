#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include "OwnedWorker.h"

class Device;

// The link test of a temperature source or of the reference thermometer,
// without any window. The instrument object comes from the same factories
// the calibration run uses (CalibrationInstruments), so the test talks to
// the instrument through the driver the run will use; the link dialog
// (CalibrationScan) keeps its form and messages and forwards here.
//
//     CalibrationLinkTest test;
//     test.SetType("Velko");                  // the instrument object
//     test.Start("网络", "192.168.1.1", "5980");
//     // Done_signals(ok, message) arrives queued; then test.Wait().
//
// The test runs in a worker of its own, one at a time: it opens the link
// and closes it again whatever happened, then emits Done_signals as its
// last act. The destructor waits for a running test before the instrument
// object goes.
class CalibrationLinkTest : public QObject
{
    Q_OBJECT

public:
    explicit CalibrationLinkTest(QObject *parent = nullptr);
    ~CalibrationLinkTest() override;

    // Makes the instrument object of a source label ("Nurab", "Nurab-R",
    // "Velko", "Velko-R") or of the reference thermometer ("OV Ilvane");
    // any other label leaves none. False, the previous object kept, while a
    // test runs.
    bool SetType(const QString &type);
    bool HasInstrument() const { return m_Device != nullptr; }

    // Starts a test of the link (link word, port or host, baud rate or
    // port); false, nothing started, while a test runs or without an
    // instrument object.
    bool Start(const QString &mode, const QString &address, const QString &baudOrPort);
    // A test has been started and not yet waited for (GUI thread).
    bool IsBusy() const { return m_Worker.IsStarted(); }
    // Joins the test whose report has arrived.
    void Wait();

signals:
    // ok: the instrument answered; message: what the operator is told.
    void Done_signals(bool ok, QString message);

private:
    void therad_Test(QString mode, QString address, QString baudOrPort);

    Device *m_Device = nullptr; // owned
    OwnedWorker m_Worker;       // its body's last act is the report: the join is then immediate
};
