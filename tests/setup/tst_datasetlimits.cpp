// The data-set import on workbooks made to be large: 1000 MiB of blanks
// packed into 1 MB, 7.4 million cells 16384 columns wide, 100,000 and
// 10,000 sound channel rows. Each import runs in a child process of this
// test, which reports its time and its peak memory; both stay far below
// what reading such files whole would take, and the memory stays close to
// that of importing a workbook of just the 200 rows the import uses.
#include "ArvelConstants.h"
#include "ChannelDataFile.h"
#include "ProcessMemory.h"

#include "../xlsx/XlsxTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DAQ_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define DAQ_ADDRESS_SANITIZER 1
#endif

namespace {

// Under the address sanitizer freed blocks stay in its quarantine (up to
// 256 MB) and its shadow memory counts in the peak: memory is not measured.
#ifdef DAQ_ADDRESS_SANITIZER
constexpr bool kMeasureMemory = false;
#else
constexpr bool kMeasureMemory = true;
#endif

const QString kModel = QString::fromLatin1(Arvel::Model12Ntc4Rh);

// The child: one import, its outcome and figures as one JSON line.
int importOnce(const QString &path, const QString &model)
{
    QElapsedTimer clock;
    clock.start();
    Tool::Struct_ChannelData set;
    const QString refusal = ChannelDataFile::importWorkbook(path, model, set);
    const qint64 ms = clock.elapsed();
    const QJsonObject report{{"refusal", refusal},
                             {"channels", set.channel.size()},
                             {"first", set.channel.value(0)},
                             {"last", set.channel.isEmpty() ? QString() : set.channel.last()},
                             {"ms", double(ms)},
                             {"peakKb", double(ProcessStatusKb("VmHWM:"))}};
    std::fputs(QJsonDocument(report).toJson(QJsonDocument::Compact).constData(), stdout);
    return 0;
}

} // namespace

class TstDataSetLimits : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void largeWorkbooks_data();
    void largeWorkbooks();

private:
    bool makeBook(const QString &kind, const QString &path, QString *error);
    QJsonObject runImport(const QString &path, QString *error);

    QTemporaryDir m_Dir;
    double m_SmallPeakKb = 0;
};

bool TstDataSetLimits::makeBook(const QString &kind, const QString &path, QString *error)
{
    const QString script = qEnvironmentVariable("DAQ_SOURCE_DIR") + QStringLiteral("/tests/setup/dataset_bulk.py");
    return runPython({script, kind, path, kModel}, nullptr, error);
}

QJsonObject TstDataSetLimits::runImport(const QString &path, QString *error)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--import"), path, kModel});
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished(5000);
        *error = QStringLiteral("the import did not finish in two minutes");
        return QJsonObject();
    }
    const QJsonObject r = QJsonDocument::fromJson(child.readAllStandardOutput()).object();
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 || r.isEmpty())
        *error = QStringLiteral("the import failed: ") + QString::fromLocal8Bit(child.readAllStandardError());
    return r;
}

void TstDataSetLimits::initTestCase()
{
    // What importing the 200 rows alone takes: the measure of the others.
    QVERIFY(m_Dir.isValid());
    const QString path = m_Dir.filePath(QStringLiteral("small.xlsx"));
    QString error;
    QVERIFY2(makeBook(QStringLiteral("small"), path, &error), qPrintable(error));
    const QJsonObject r = runImport(path, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(r["refusal"].toString(), QString());
    QCOMPARE(r["channels"].toInt(), 200);
    m_SmallPeakKb = r["peakKb"].toDouble();
    QVERIFY(m_SmallPeakKb > 0);
}

void TstDataSetLimits::largeWorkbooks_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("channels");  // 0: refused
    QTest::addColumn<QString>("reason"); // part of the refusal
    const QString tooMuch = QStringLiteral("工作簿内容过多");
    QTest::newRow("1000 MiB of blanks in 1 MB") << "blank" << 0 << tooMuch;
    QTest::newRow("7.4 million cells, 16384 wide") << "wide" << 0 << tooMuch;
    // The import reads a sheet to its end, so that damage past row 203
    // (rows out of order, a check sum that fails) is never taken for a
    // sound set: 100,000 rows (68 MB unpacked) are more than it may read,
    // 10,000 rows (7 MB) are read whole and give their first 200 channels.
    QTest::newRow("100,000 rows, 68 MB unpacked") << "rows" << 0 << tooMuch;
    QTest::newRow("10,000 rows: the first 200 channels") << "more" << 200 << QString();
}

void TstDataSetLimits::largeWorkbooks()
{
    QFETCH(QString, kind);
    QFETCH(int, channels);
    QFETCH(QString, reason);
    const QString path = m_Dir.filePath(kind + QStringLiteral(".xlsx"));
    QString error;
    QVERIFY2(makeBook(kind, path, &error), qPrintable(error));
    const QJsonObject r = runImport(path, &error);
    QFile::remove(path);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QString refusal = r["refusal"].toString();
    qInfo("%s: %.0f ms, peak %.1f MB", qPrintable(kind), r["ms"].toDouble(), r["peakKb"].toDouble() / 1024);

    if (channels == 0) {
        QVERIFY2(refusal.startsWith(QStringLiteral("数据格式异常!\n")), qPrintable(refusal));
        QVERIFY2(refusal.contains(reason), qPrintable(refusal));
    } else {
        QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
        QCOMPARE(r["channels"].toInt(), channels);
        QCOMPARE(r["first"].toString(), QStringLiteral("1"));
        QCOMPARE(r["last"].toString(), QString::number(channels));
    }
    // Ten times the goals of one second and 50 MB; and what is not used
    // costs little memory: at most twice the goal beyond the 200 rows alone.
    const double peakKb = r["peakKb"].toDouble();
    QVERIFY2(r["ms"].toDouble() < 10000, qPrintable(QString::number(r["ms"].toDouble())));
    if (!kMeasureMemory)
        return;
    QVERIFY2(peakKb > 0 && peakKb < 500 * 1024, qPrintable(QString::number(peakKb)));
    QVERIFY2(peakKb - m_SmallPeakKb < 100 * 1024,
             qPrintable(QStringLiteral("%1 kB, 200 rows alone %2 kB").arg(peakKb).arg(m_SmallPeakKb)));
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--import") == 0)
        return importOnce(QString::fromLocal8Bit(argv[2]), QString::fromUtf8(argv[3]));
    TstDataSetLimits test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_datasetlimits.moc"
