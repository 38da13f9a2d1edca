/*
 * Tests SystemSetLoader::load, which fills a Struct_System from the Name/Data rows of the
 * SystemSet table and inserts any of the seventeen expected rows that are missing. Each test that
 * touches the table first creates a DatabaseFixture, writes rows through Tool::modifySystemSet,
 * and then checks both the struct and the table. The cases cover the structs' creation values, the
 * rows an empty table gains, the conversion of stored text to values, the splitting of the email
 * list, and what is left when one row cannot be inserted.
 */
#include <QSqlQuery>
#include <QtTest>

#include "DatabaseFixture.h"
#include "Struct_System.h"
#include "SystemSetLoader.h"
#include "Tool.h"

namespace {
// The seventeen rows in the order emptyTableGainsAllRows expects the query to return them after
// load fills an empty table.
const QStringList kRows{"Switch_ChannelTypeSet", "Switch_ChannelParameterSet", "Switch_ChannelConfig",
                        "Switch_ChannelCalibration", "Switch_Notification", "Switch_ExportADvanced",
                        "Switch_DeviceSupport", "Switch_DeviceSet", "DataAccuracy", "SystemLanguage",
                        "AutoBackup", "BackupCycle", "BackupPath", "BackupTime", "EmailInterval",
                        "EmailAutoTrigger", "EmailAddress"};
// QVERIFY inside a helper returns only from the helper, so a failed write marks the test failed
// while the caller keeps running.
void setRow(const QString &name, const QString &data)
{
    QVERIFY(Tool::modifySystemSet(name, data));
}
} // namespace

class TstSystemSetLoader : public QObject
{
    Q_OBJECT
private slots:
    void creationValues();
    void emptyTableGainsAllRows();
    void storedValuesConverted();
    void emailAddressSplit_data();
    void emailAddressSplit();
    void stopsAtFirstFailedRow();
};

void TstSystemSetLoader::creationValues()
{
    Struct_System s;
    QCOMPARE(s.Version, QStringLiteral("V2.0.17"));
    QCOMPARE(s.BackupCycle, 1);
    QCOMPARE(s.CalibrationDelay, 1);
    QVERIFY(s.BackupTime.isNull());
    QCOMPARE(s.CalibrationCollection.Interval, 1.0);
    QVERIFY(s.ConnectedCollection.isEmpty());
    Struct_ParametersChannel c;
    QCOMPARE(c.M, 1.0);
    QCOMPARE(c.High, 100.0);
    QVERIFY(!c.LowEnable && !c.HighEnable);
}

void TstSystemSetLoader::emptyTableGainsAllRows()
{
    DatabaseFixture f;
    Struct_System s;
    QVERIFY(SystemSetLoader::load(s));
    QSqlQuery q;
    QVERIFY(q.exec("select Name, Data from SystemSet"));
    QStringList names;
    while (q.next()) {
        names << q.value(0).toString();
        // Rows named Switch_*, plus AutoBackup and EmailAutoTrigger, are expected to start as the
        // text "false"; every other row starts empty.
        const bool onOff = names.last().startsWith("Switch_") || names.last() == "AutoBackup"
                           || names.last() == "EmailAutoTrigger";
        QCOMPARE(q.value(1).toString(), onOff ? QStringLiteral("false") : QString());
    }
    QCOMPARE(names, kRows);
    QVERIFY(!s.Switch_ChannelCalibration && !s.Switch_DeviceSet && !s.Switch_Notification);
    QCOMPARE(s.BackupCycle, 0); // the empty text converts to 0
    QCOMPARE(s.DataAccuracy, 0);
    QCOMPARE(s.SystemLanguage, QString());
    QVERIFY(s.BackupTime.isNull());
    // Splitting the empty text gives one empty entry, not an empty list.
    QCOMPARE(s.EmailAddress, QStringList{QString()});
    // Loading again inserts nothing more.
    QVERIFY(SystemSetLoader::load(s));
    // A second load over the full table must not add duplicate rows.
    QCOMPARE(DatabaseFixture::column("select count(*) from SystemSet"), QStringList{"17"});
}

void TstSystemSetLoader::storedValuesConverted()
{
    DatabaseFixture f;
    // "TRUE" and "1" must both read as true and "False" as false, so boolean text is matched
    // case-insensitively and also accepts 1.
    setRow("Switch_DeviceSet", "TRUE");
    setRow("Switch_Notification", "1");
    setRow("AutoBackup", "False");
    setRow("DataAccuracy", "3");
    // Text that is not a number, such as "seven", converts to 0.
    setRow("BackupCycle", "seven");
    setRow("SystemLanguage", "中文");
    // The apostrophe checks that stored text survives the SQL round trip unchanged.
    setRow("BackupPath", "/backup/it's here");
    setRow("BackupTime", "2025-07-28 14:03:05");
    setRow("EmailInterval", "15");
    setRow("EmailAutoTrigger", "true");
    Struct_System s;
    QVERIFY(SystemSetLoader::load(s));
    QVERIFY(s.Switch_DeviceSet);
    QVERIFY(s.Switch_Notification);
    QVERIFY(!s.AutoBackup);
    QCOMPARE(s.DataAccuracy, 3);
    QCOMPARE(s.BackupCycle, 0);
    QCOMPARE(s.SystemLanguage, QStringLiteral("中文"));
    QCOMPARE(s.BackupPath, QStringLiteral("/backup/it's here"));
    QCOMPARE(s.BackupTime, QDateTime(QDate(2025, 7, 28), QTime(14, 3, 5)));
    QCOMPARE(s.EmailInterval, 15);
    QVERIFY(s.EmailAutoTrigger);

    // Loading again into the same struct overwrites the earlier time; a text not in yyyy-MM-dd
    // HH:mm:ss form gives a null QDateTime.
    setRow("BackupTime", "28.07.2025");
    QVERIFY(SystemSetLoader::load(s));
    QVERIFY(s.BackupTime.isNull());
}

void TstSystemSetLoader::emailAddressSplit_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("list");
    QTest::newRow("two") << "a@x.org,b@x.org" << QStringList{"a@x.org", "b@x.org"};
    // Splitting on commas keeps the empty part between two adjacent commas.
    QTest::newRow("empty middle") << "a@x.org,,b@x.org" << QStringList{"a@x.org", "", "b@x.org"};
}

void TstSystemSetLoader::emailAddressSplit()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, list);
    DatabaseFixture f;
    setRow("EmailAddress", stored);
    Struct_System s;
    QVERIFY(SystemSetLoader::load(s));
    QCOMPARE(s.EmailAddress, list);
}

void TstSystemSetLoader::stopsAtFirstFailedRow()
{
    DatabaseFixture f;
    setRow("Switch_DeviceSet", "true");
    setRow("DataAccuracy", "4");
    setRow("BackupCycle", "9");
    // The row "BackupPath" is missing and cannot be inserted.
    QVERIFY(DatabaseFixture::exec("CREATE TRIGGER refuse BEFORE INSERT ON SystemSet "
                               "WHEN NEW.Name = 'BackupPath' BEGIN SELECT RAISE(ABORT, 'no'); END"));
    Struct_System s;
    // A marker value, so the test can see that the failed row did not overwrite the field.
    s.BackupPath = QStringLiteral("creation");
    QVERIFY(!SystemSetLoader::load(s));
    QVERIFY(s.Switch_DeviceSet);
    QCOMPARE(s.DataAccuracy, 4);
    QCOMPARE(s.BackupCycle, 9);
    QCOMPARE(s.BackupPath, QStringLiteral("creation"));
    QCOMPARE(s.EmailInterval, 0);
    QVERIFY(s.EmailAddress.isEmpty()); // creation value, not one empty entry
    QCOMPARE(DatabaseFixture::column("select count(*) from SystemSet where Name in ('BackupTime','EmailInterval','EmailAutoTrigger','EmailAddress')"),
             QStringList{"0"});
}

QTEST_GUILESS_MAIN(TstSystemSetLoader)
#include "tst_systemset_loader.moc"
