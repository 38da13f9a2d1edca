#include "CalibrationLinkTest.h"

#include "CalibrationInstruments.h"
#include "Criteria.h"
#include "Field.h"

CalibrationLinkTest::CalibrationLinkTest(QObject *parent)
    : QObject(parent)
{
}

CalibrationLinkTest::~CalibrationLinkTest()
{
    // The test uses the instrument object: it goes only after the worker.
    Wait();
    delete m_Device;
}

bool CalibrationLinkTest::SetType(const QString &type)
{
    if (m_Worker.IsRunning())
        return false;
    Wait();
    Device *device = nullptr;
    if (CalibrationLabels::isSource(type))
        device = CalibrationInstruments::CreateField(type);
    else if (type == CalibrationLabels::Thermometer)
        device = CalibrationInstruments::CreateReferenceThermometer();
    delete m_Device;
    m_Device = device;
    return true;
}

bool CalibrationLinkTest::Start(const QString &mode, const QString &address, const QString &baudOrPort)
{
    if (m_Worker.IsRunning() || !m_Device)
        return false;
    return m_Worker.Start([this, mode, address, baudOrPort] { therad_Test(mode, address, baudOrPort); });
}

void CalibrationLinkTest::Wait()
{
    // The report is the worker's last act, so this join is immediate once
    // the report has arrived.
    m_Worker.Wait();
}

void CalibrationLinkTest::therad_Test(QString mode, QString address, QString baudOrPort)
{
    // The instrument's own word is not shown: the test passes or it does not.
    QString result;
    const bool ok = m_Device->Open(mode, address, baudOrPort, result);
    // Closed in both cases: a failed open may still hold a half-open port.
    m_Device->Close();
    emit Done_signals(ok, ok ? tr("测试成功！") : tr("设备连接失败！"));
}
