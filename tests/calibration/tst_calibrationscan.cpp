// The source and reference link dialog: the link kinds each instrument
// offers, the stored link shown again, and the link test in a worker that
// the dialog cannot be left during.
#include "CalibrationScan.h"

#include "CalibrationTestSupport.h"
#include "MessageSeam.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

Struct_CalibrationLink link(const QString &type, const QString &mode = QString(), const QString &s1 = QString(),
                            const QString &s2 = QString(), bool state = false)
{
    Struct_CalibrationLink l;
    l.Type = type;
    l.SignalMode = mode;
    l.Signal1 = s1;
    l.Signal2 = s2;
    l.State = state;
    return l;
}

template <class T>
T *child(CalibrationScan &d, const char *name)
{
    return d.findChild<T *>(QLatin1String(name));
}

QStringList items(QComboBox *c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

} // namespace

class TstCalibrationScan : public QObject
{
    Q_OBJECT

private slots:
    // Which link kinds each type offers and which fields it shows.
    void showsTheLinkOfEachType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<QString>("comLabel");
        QTest::addColumn<bool>("lineEdits");
        QTest::addColumn<bool>("baudCombo");
        QTest::newRow("bath") << "Nurab" << QStringList{"串口"} << "串口号：" << false << true;
        QTest::newRow("dry block") << "Velko-R" << QStringList{"串口", "网络"} << "串口号：" << false << true;
        QTest::newRow("thermometer") << "OV Ilvane" << QStringList{"蓝牙"} << "设备名：" << false << false;
        QTest::newRow("none") << "Other" << QStringList{"Other"} << "串口号：" << false << true;
    }
    void showsTheLinkOfEachType()
    {
        QFETCH(QString, type);
        QFETCH(QStringList, kinds);
        QFETCH(QString, comLabel);
        QFETCH(bool, lineEdits);
        QFETCH(bool, baudCombo);
        CalibrationScan d;
        d.CreateDevice(link(type));
        QCOMPARE(items(child<QComboBox>(d, "comboBox_Communication")), kinds);
        QCOMPARE(child<QLabel>(d, "label_Com")->text(), comLabel);
        QCOMPARE(!child<QLineEdit>(d, "lineEdit_Com")->isHidden(), lineEdits);
        QCOMPARE(!child<QComboBox>(d, "comboBox_BaudRate")->isHidden(), baudCombo);
        QVERIFY(!child<QComboBox>(d, "comboBox_Com")->isHidden());
        if (baudCombo)
            QCOMPARE(child<QComboBox>(d, "comboBox_BaudRate")->currentText(), QStringLiteral("4800"));
    }

    // A dry block on the network opens with its address and port; what is
    // typed stays when the link kind goes to serial and back.
    void storedNetworkLink()
    {
        CalibrationScan d;
        d.CreateDevice(link("Velko", "网络", "192.168.0.7", "4001", true));
        auto *kind = child<QComboBox>(d, "comboBox_Communication");
        QCOMPARE(kind->currentText(), QStringLiteral("网络"));
        QCOMPARE(child<QLineEdit>(d, "lineEdit_Com")->text(), QStringLiteral("192.168.0.7"));
        QCOMPARE(child<QLineEdit>(d, "lineEdit_BaudRate")->text(), QStringLiteral("4001"));
        QVERIFY(child<QComboBox>(d, "comboBox_Com")->isHidden());
        QCOMPARE(child<QLabel>(d, "label_BaudRate")->text(), QStringLiteral("端口号："));

        child<QLineEdit>(d, "lineEdit_Com")->setText("10.0.0.9");
        kind->setCurrentIndex(0);
        QVERIFY(child<QLineEdit>(d, "lineEdit_Com")->isHidden());
        kind->setCurrentIndex(1);
        QCOMPARE(child<QLineEdit>(d, "lineEdit_Com")->text(), QStringLiteral("10.0.0.9"));

        // 确定 takes the widgets and keeps the state handed in.
        child<QPushButton>(d, "pushButton_OK")->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        const Struct_CalibrationLink l = d.GetLink();
        QCOMPARE(l.SignalMode, QStringLiteral("网络"));
        QCOMPARE(l.Signal1, QStringLiteral("10.0.0.9"));
        QCOMPARE(l.Signal2, QStringLiteral("4001"));
        QVERIFY(l.State);
    }

    // The test opens the source in a worker and closes it again whatever
    // the outcome; the dialog cannot be left meanwhile; the result is the
    // record's state.
    void linkTest_data()
    {
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("message");
        QTest::newRow("answers") << true << "测试成功！";
        QTest::newRow("silent") << false << "设备连接失败！";
    }
    void linkTest()
    {
        QFETCH(bool, opens);
        QFETCH(QString, message);
        auto *field = new BenchField;
        field->openOk = opens;
        field->holdOpen = true;
        InstrumentHooks hooks(nullptr, field);
        MessageSeamRecorder rec;
        {
            CalibrationScan d;
            d.CreateDevice(link("Velko-R", "网络", "127.0.0.1", "4001", !opens));
            d.show();
            child<QPushButton>(d, "pushButton_Scan")->click();
            QVERIFY(d.IsTesting());
            QVERIFY(!child<QPushButton>(d, "pushButton_Scan")->isEnabled());
            d.OK_clicked();
            d.reject();
            QVERIFY(!d.close());
            QCOMPARE(rec.boxes.size(), 3);
            QVERIFY(d.isVisible());
            field->holdOpen = false;
            QTRY_VERIFY(!d.IsTesting());
            QCOMPARE(rec.boxes.last().text, message);
            QCOMPARE(d.GetLink().State, opens);
            QCOMPARE(d.GetLink().Signal2, QStringLiteral("4001"));
            QCOMPARE(field->closes.load(), 1);
            QVERIFY(!field->IsOpen());
            QVERIFY(child<QPushButton>(d, "pushButton_Scan")->isEnabled());
            QVERIFY(d.close());
        }
    }

    // No test for a type without a link.
    void noTest_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("message");
        QTest::newRow("none") << "Other" << "当前模式无需测试！";
    }
    void noTest()
    {
        QFETCH(QString, type);
        QFETCH(QString, message);
        MessageSeamRecorder rec;
        CalibrationScan d;
        d.CreateDevice(link(type));
        d.Scan_clicked();
        QCOMPARE(rec.texts(), QStringList{message});
        QVERIFY(!d.IsTesting());
        QVERIFY(!d.GetLink().State);
    }
};

QTEST_MAIN(TstCalibrationScan)
#include "tst_calibrationscan.moc"
