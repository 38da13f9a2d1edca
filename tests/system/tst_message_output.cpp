/*
 * Tests the message handler MessageOutput and the line formatter MessageLog::formatLine. Each
 * message becomes one UTF-8 line in a file named log_<date>.log in the working directory, and the
 * date comes from a clock that MessageLog::setClock replaces. The tests pin that clock to fixed
 * instants and install MessageOutput only around the calls they check. They then read the files
 * back through readLines. init deletes earlier log files so every test starts with none, and
 * cleanup puts back the test library's handler and clears the replaced clock, so a failing test
 * cannot leak either into the next one.
 */
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <QtTest>

#include "MessageOutput.h"

namespace {
// Returns the file's lines without their line feeds. An unreadable file gives an empty list, and
// text without a final line feed gives one marker line, so a size check against it fails visibly.
// Splitting "a\nb\n" gives a, b and a trailing empty entry, which removeLast drops.
QStringList readLines(const QString &name)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString all = QString::fromUtf8(f.readAll());
    if (!all.endsWith('\n'))
        return {QStringLiteral("<no final line feed>")};
    QStringList lines = all.split('\n');
    lines.removeLast();
    return lines;
}
} // namespace

class TstMessageOutput : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // The handler writes into the current directory, so clearing these files keeps lines from
        // an earlier test out of this one's counts.
        for (const QString &f : QDir().entryList({"log_*.log"}, QDir::Files))
            QFile::remove(f);
    }
    // qInstallMessageHandler returns the handler it replaces, so installing null and at once
    // reinstalling the returned one records the test library's handler without changing it.
    void initTestCase() { m_testlibHandler = qInstallMessageHandler(nullptr); qInstallMessageHandler(m_testlibHandler); }
    void cleanup()
    {
        // Tests that install MessageOutput restore the handler themselves, but a failed QVERIFY
        // returns early, so cleanup restores it again.
        qInstallMessageHandler(m_testlibHandler);
        MessageLog::setClock({});
    }
    void lineFormat_data();
    void lineFormat();
    void dayChangeStartsNewFile();
    void threadsWriteWholeLines();

private:
    QtMessageHandler m_testlibHandler = nullptr;
};

void TstMessageOutput::lineFormat_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("msg");
    QTest::addColumn<QString>("expected");
    // Every row uses this one instant, and lineFormat builds the same QDateTime; milliseconds show
    // as three digits, here 417.
    const QString t = QStringLiteral("(2025-07-28 09:15:02.417)");
    QTest::newRow("debug") << int(QtDebugMsg) << QByteArray("Tool") << 87 << "X"
                           << "Debug: " + t + "   File:(Tool) Line:(87) X";
    QTest::newRow("warning") << int(QtWarningMsg) << QByteArray("a.cpp") << 1 << "w"
                             << "Warning: " + t + "   File:(a.cpp) Line:(1) w";
    QTest::newRow("critical") << int(QtCriticalMsg) << QByteArray("a.cpp") << 2 << "c"
                              << "Critical: " + t + "   File:(a.cpp) Line:(2) c";
    QTest::newRow("fatal") << int(QtFatalMsg) << QByteArray("a.cpp") << 3 << "f"
                           << "Fatal: " + t + "   File:(a.cpp) Line:(3) f";
    // Info messages carry no type word, so the line starts with the blank that would follow it.
    QTest::newRow("info starts with a blank") << int(QtInfoMsg) << QByteArray("a.cpp") << 4 << "i"
                                              << " " + t + "   File:(a.cpp) Line:(4) i";
    QTest::newRow("no location") << int(QtDebugMsg) << QByteArray() << 0 << "n"
                                 << "Debug: " + t + "   File:() Line:(0) n";
    // Placeholders, an embedded line feed and non-ASCII text pass through unchanged, so one logged
    // message may span two lines of the file.
    QTest::newRow("message kept unchanged") << int(QtDebugMsg) << QByteArray("b") << 5 << "%1 a\nb 添加"
                                            << "Debug: " + t + "   File:(b) Line:(5) %1 a\nb 添加";
}

void TstMessageOutput::lineFormat()
{
    QFETCH(int, type);
    QFETCH(QByteArray, file);
    QFETCH(int, line);
    QFETCH(QString, msg);
    QFETCH(QString, expected);
    const QDateTime at(QDate(2025, 7, 28), QTime(9, 15, 2, 417));
    // A null file name stands for a message without location, which the "no location" row expects
    // to appear as File:() Line:(0).
    const QMessageLogContext context(file.isEmpty() ? nullptr : file.constData(), line, "f", "default");
    QCOMPARE(MessageLog::formatLine(QtMsgType(type), context, msg, at), expected);

    // The handler writes exactly that line and one line feed.
    MessageLog::setClock([at] { return at; });
    // The handler is called directly, without being installed, and must create the file named
    // after the clock's date.
    MessageOutput(QtMsgType(type), context, msg);
    QFile written(QStringLiteral("log_2025-07-28.log"));
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(written.readAll()), expected + "\n");
}

void TstMessageOutput::dayChangeStartsNewFile()
{
    // One millisecond before midnight, so the next clock value only a few milliseconds later falls
    // on the next day.
    QDateTime now(QDate(2025, 7, 28), QTime(23, 59, 59, 999));
    MessageLog::setClock([&now] { return now; });
    qInstallMessageHandler(MessageOutput);
    qDebug() << "before";
    qDebug() << "before again"; // appended to the same file
    // Once the clock crosses midnight, the next message must go to a new file named after the new
    // date, not be appended to the old one.
    now = QDateTime(QDate(2025, 7, 29), QTime(0, 0, 0, 1));
    qDebug() << "after";
    // Restoring the test library's handler before the checks keeps failure output out of the log
    // files being read.
    qInstallMessageHandler(m_testlibHandler);
    const QStringList first = readLines("log_2025-07-28.log");
    const QStringList second = readLines("log_2025-07-29.log");
    QCOMPARE(first.size(), 2);
    QVERIFY(first[0].startsWith("Debug: (2025-07-28 23:59:59.999)   File:("));
    QVERIFY(first[0].endsWith(" before"));
    // The test expects the File field of a qDebug call to end with this source file's name.
    QVERIFY(first[0].contains("tst_message_output.cpp) Line:("));
    QCOMPARE(second.size(), 1);
    QVERIFY(second[0].endsWith(" after"));
}

void TstMessageOutput::threadsWriteWholeLines()
{
    const QDateTime at(QDate(2025, 8, 1), QTime(12, 0));
    MessageLog::setClock([at] { return at; });
    qInstallMessageHandler(MessageOutput);
    QList<QThread *> threads;
    // Six threads each log 150 messages, so the file must hold 900 lines. Each message is "thread
    // t message i " followed by 40 copies of one character, 'x' for thread 0 up to '}' for thread
    // 5.
    for (int t = 0; t < 6; ++t)
        threads << QThread::create([t] {
            for (int i = 0; i < 150; ++i)
                qDebug().noquote() << QStringLiteral("thread %1 message %2 ").arg(t).arg(i) + QString(40, QChar('x' + t));
        });
    for (QThread *t : threads)
        t->start();
    for (QThread *t : threads) {
        // Waits up to 30 seconds per thread; the QThread is deleted only after it has finished.
        QVERIFY(t->wait(30000));
        delete t;
    }
    qInstallMessageHandler(m_testlibHandler);
    const QStringList lines = readLines("log_2025-08-01.log");
    QCOMPARE(lines.size(), 6 * 150);
    // Matches only a whole line: one character from x to } followed by 39 more of the same. Writes
    // from two threads mixed into one line would break the run of 40 characters or the line count.
    const QRegularExpression whole(
        "^Debug: \\(2025-08-01 12:00:00\\.000\\)   File:\\(.*\\) Line:\\(\\d+\\) thread (\\d) message \\d+ ([x-}])\\2{39}$");
    for (const QString &l : lines)
        QVERIFY2(whole.match(l).hasMatch(), qPrintable(l));
}

QTEST_GUILESS_MAIN(TstMessageOutput)
#include "tst_message_output.moc"
