// Recorded time stamps around the clock changes of a zone that has them
// (Europe/Berlin): every text must read as QDateTime::fromString reads it,
// whatever the same thread read before. The system's reading of the hour
// repeated in autumn depends on what it was asked last, and the reader
// keeps what it learnt per hour, so each row reads its texts in the order
// given in a thread of its own, which starts with nothing learnt.
#include "RecordedTime.h"

#include <QtTest>

#include <ctime>
#include <thread>

class TstRecordedTime : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void readsAsTheSystemWhateverCameBefore_data();
    void readsAsTheSystemWhateverCameBefore();
};

void TstRecordedTime::initTestCase()
{
    qputenv("TZ", "Europe/Berlin");
    tzset();
    // Without the zone's data the rows below would prove nothing.
    QCOMPARE(QDateTime(QDate(2025, 7, 1), QTime(12, 0), Qt::LocalTime).offsetFromUtc(), 7200);
    QCOMPARE(QDateTime(QDate(2025, 1, 15), QTime(12, 0), Qt::LocalTime).offsetFromUtc(), 3600);
}

void TstRecordedTime::readsAsTheSystemWhateverCameBefore_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("milliseconds");
    // 2025-10-26: 03:00 summer time became 02:00 winter time, so 02:00 to
    // 02:59:59.999 happened twice. 2025-03-30: 02:00 winter time became
    // 03:00 summer time, so 02:xx never happened.
    QTest::newRow("autumn: the repeated hour first") << QStringList{"2025-10-26 02:30:00"} << false;
    QTest::newRow("autumn: after the hour before")
        << QStringList{"2025-10-26 01:30:00", "2025-10-26 02:30:00"} << false;
    QTest::newRow("autumn: after the hour after")
        << QStringList{"2025-10-26 03:30:00", "2025-10-26 02:30:00"} << false;
    QTest::newRow("autumn: through the hours around it")
        << QStringList{"2025-10-26 00:59:59", "2025-10-26 01:00:00", "2025-10-26 01:59:59", "2025-10-26 02:00:00",
                       "2025-10-26 02:59:59", "2025-10-26 03:00:00", "2025-10-26 03:59:59", "2025-10-26 02:15:00"}
        << false;
    QTest::newRow("autumn: milliseconds, after the hour after")
        << QStringList{"2025-10-26 03:00:00.000", "2025-10-26 02:15:00.500", "2025-10-26 02:59:59.999",
                       "2025-10-26 01:59:59.999"}
        << true;
    QTest::newRow("autumn: another year") << QStringList{"2024-10-27 04:00:00", "2024-10-27 02:30:00"} << false;
    QTest::newRow("spring: the skipped hour first")
        << QStringList{"2025-03-30 02:30:00", "2025-03-30 01:59:59", "2025-03-30 03:00:00"} << false;
    QTest::newRow("spring: after the hours around it")
        << QStringList{"2025-03-30 03:30:00", "2025-03-30 01:30:00", "2025-03-30 02:00:00", "2025-03-30 02:59:59"}
        << false;
    QTest::newRow("spring: milliseconds")
        << QStringList{"2025-03-30 01:59:59.999", "2025-03-30 02:00:00.000", "2025-03-30 03:00:00.000"} << true;
    QTest::newRow("steady hours") << QStringList{"2025-07-01 12:00:00", "2025-01-15 23:59:59", "2025-07-01 12:59:59"}
                                  << false;
}

void TstRecordedTime::readsAsTheSystemWhateverCameBefore()
{
    QFETCH(QStringList, texts);
    QFETCH(bool, milliseconds);
    QList<QDateTime> read;
    std::thread reader([&] {
        for (const QString &t : qAsConst(texts))
            read << RecordedTime::read(t, milliseconds);
    });
    reader.join();
    const QString format =
        milliseconds ? QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz") : QStringLiteral("yyyy-MM-dd hh:mm:ss");
    for (int i = 0; i < texts.size(); ++i) {
        const QDateTime system = QDateTime::fromString(texts[i], format);
        const QString what = texts[i] + QStringLiteral(": read ")
            + read[i].toUTC().toString(Qt::ISODateWithMs) + QStringLiteral(", system ")
            + system.toUTC().toString(Qt::ISODateWithMs);
        QVERIFY2(read[i].isValid() == system.isValid(), qPrintable(what));
        if (!system.isValid())
            continue;
        QVERIFY2(read[i].toMSecsSinceEpoch() == system.toMSecsSinceEpoch(), qPrintable(what));
        QCOMPARE(read[i].offsetFromUtc(), system.offsetFromUtc());
        QCOMPARE(read[i].toString(format), texts[i]);
    }
}

QTEST_GUILESS_MAIN(TstRecordedTime)
#include "tst_recordedtime.moc"
