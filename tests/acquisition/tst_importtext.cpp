// Recorded files of the card cage, the Kesmo thermometer and the Lurren
// readout imported through the import dialog offscreen, as an operator
// does: the file the simulator's fixture writer made is read through the
// model's driver, thinned and stored with its channels and units.
#include <QPushButton>
#include <QtTest>

#include "DatabaseFixture.h"
#include "MessageSeam.h"
#include "ParametersImport.h"
#include "SimRecordedFile.h"
#include "Struct_System.h"
#include "tst_parameters_fixture.h"

namespace {

QString cell(const ParametersImport &d, int row, int column)
{
    const ImportRowsModel *m = d.Rows();
    return m->data(m->index(row, column), Qt::DisplayRole).toString();
}

void click(QWidget &w, const char *button)
{
    QPushButton *b = w.findChild<QPushButton *>(QString::fromLatin1(button));
    QVERIFY(b && b->isEnabled());
    b->click();
}

} // namespace

class TstImportText : public QObject
{
    Q_OBJECT
private slots:
    void importThroughTheDialog_data();
    void importThroughTheDialog();
    void damagedCageFieldReadsAsMinus1000();
    void brokenFileStoresNothing();

private:
    QTemporaryDir m_Files;
};

void TstImportText::importThroughTheDialog_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("firstChannel");
    QTest::addColumn<QString>("lastChannel");
    QTest::addColumn<QString>("firstUnit");
    QTest::addColumn<QString>("lastValue");   // of the first record
    QTest::newRow("card cage") << "Hestra-L" << "101" << "308" << "℃" << "-1000";
    QTest::newRow("Kesmo") << "Kesmo" << "1" << "4" << "C" << "20.750";
    QTest::newRow("Lurren") << "Lurren" << "1" << "21" << "℃" << "25.000";
}

void TstImportText::importThroughTheDialog()
{
    QFETCH(QString, model);
    QFETCH(QString, firstChannel);
    QFETCH(QString, lastChannel);
    QFETCH(QString, firstUnit);
    QFETCH(QString, lastValue);
    DatabaseFixture db;
    QVERIFY(db.isReady());
    MessageSeamRecorder rec;
    const SimRecordedFile writer(model);
    const QString path = m_Files.filePath(model + QStringLiteral(".csv"));
    QVERIFY(writer.write(path, 10, QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0)), 1000));

    Struct_System system;
    system.ProjectName = QStringList{model + QStringLiteral(" import")};
    system.ProjectCollection = QList<Tool::Struct_Collection>{collector(model, "SN-1")};
    ParametersImport d;
    d.SetSystem(&system);
    rec.queueFile(path);
    click(d, "pushButton_Open");
    QCOMPARE(rec.texts(), QStringList{"数据读取成功！"});
    QCOMPARE(d.Rows()->rowCount(), 10);
    QCOMPARE(d.Rows()->columnCount(), 2 + writer.columns().size());
    QCOMPARE(cell(d, 0, 1), QString("2024-05-01 10:00:00.000"));
    QCOMPARE(cell(d, 0, 1 + writer.columns().size()), lastValue);

    click(d, "pushButton_Save");
    QCOMPARE(rec.texts().last(), QString("数据保存成功！"));
    Tool::Struct_Parameters project;
    QVERIFY(Tool::getParameters(project, system.ProjectName.first()));
    QCOMPARE(project.Model, QStringList{model});
    QCOMPARE(project.Channel.size(), writer.columns().size());
    QVERIFY2(project.Channel.first().endsWith(firstChannel), qPrintable(project.Channel.first()));
    QVERIFY2(project.Channel.last().endsWith(lastChannel), qPrintable(project.Channel.last()));
    QCOMPARE(project.Unit.first(), firstUnit);
    QList<Tool::Struct_ParametersData> rows;
    QVERIFY(Tool::getParametersData(rows, system.ProjectName.first()));
    QCOMPARE(rows.size(), 10);
    QCOMPARE(rows.first().values.size(), writer.columns().size());
}

// Damaged fields in a day's card-cage file: the file imports, -1000
// stands in each (as for an input switched off), every other value stays
// on its channel, the log names the line and the field, and the operator
// is told how many values were not read (an "OFF" is no damage).
void TstImportText::damagedCageFieldReadsAsMinus1000()
{
    DatabaseFixture db;
    QVERIFY(db.isReady());
    MessageSeamRecorder rec;
    const QString path = m_Files.filePath(QStringLiteral("damaged.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Record,Time,B1-Ch1(C),B1-Ch2(C),B2-Ch1(C)\r\n"
               "1,2024-05-01 10:00:00.000,21.5,OFF,22.5\r\n"
               "2,2024-05-01 10:00:01.000,21.6,abc,22.6\r\n"
               "3,2024-05-01 10:00:02.000,21.7,23.0,\r\n");
    file.close();
    Struct_System system;
    system.ProjectName = QStringList{QStringLiteral("damaged")};
    system.ProjectCollection = QList<Tool::Struct_Collection>{collector("Hestra-L", "SN-1")};
    ParametersImport d;
    d.SetSystem(&system);
    rec.queueFile(path);
    QTest::ignoreMessage(QtDebugMsg, "数据格式错误，记为-1000：4:abc 第3行：2,2024-05-01 10:00:01.000,21.6,abc,22.6");
    QTest::ignoreMessage(QtDebugMsg, "数据格式错误，记为-1000：5: 第4行：3,2024-05-01 10:00:02.000,21.7,23.0,");
    click(d, "pushButton_Open");
    QCOMPARE(rec.texts(), QStringList{"数据读取成功！\n2个数值无法识别，已记为-1000。"});
    QCOMPARE(d.Rows()->rowCount(), 3);
    const QStringList expected[] = {{"21.5", "-1000", "22.5"}, {"21.6", "-1000", "22.6"}, {"21.7", "23.0", "-1000"}};
    for (int row = 0; row < 3; ++row)
        QCOMPARE((QStringList{cell(d, row, 2), cell(d, row, 3), cell(d, row, 4)}), expected[row]);

    click(d, "pushButton_Save");
    QCOMPARE(rec.texts().last(), QString("数据保存成功！"));
    QList<Tool::Struct_ParametersData> rows;
    QVERIFY(Tool::getParametersData(rows, QStringLiteral("damaged")));
    QCOMPARE(rows.size(), 3);
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(rows[row].values.size(), 3);
        for (int c = 0; c < 3; ++c)
            QCOMPARE(rows[row].values[c].toDouble(), expected[row][c].toDouble());
    }

    // The count is the file's: a sound file opened next reads plainly.
    const QString sound = m_Files.filePath(QStringLiteral("sound.csv"));
    QFile next(sound);
    QVERIFY(next.open(QIODevice::WriteOnly));
    next.write("Record,Time,B1-Ch1(C)\r\n1,2024-05-01 10:00:00.000,OFF\r\n");
    next.close();
    rec.queueFile(sound);
    click(d, "pushButton_Open");
    QCOMPARE(rec.texts().last(), QString("数据读取成功！"));
}

// A card-cage file with a damaged time stamp: the read stops with a message
// and nothing can be stored.
void TstImportText::brokenFileStoresNothing()
{
    DatabaseFixture db;
    QVERIFY(db.isReady());
    MessageSeamRecorder rec;
    const QString path = m_Files.filePath(QStringLiteral("broken.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Record,Time,B1-Ch1(C),B1-Ch2(C)\r\n"
               "1,2024-05-01 10:00:00.000,21.5,OFF\r\n"
               "2,2$24-05-01 10:00:01.000,21.5,22.5\r\n");
    file.close();
    Struct_System system;
    system.ProjectName = QStringList{QStringLiteral("broken")};
    system.ProjectCollection = QList<Tool::Struct_Collection>{collector("Hestra-L", "SN-1")};
    ParametersImport d;
    d.SetSystem(&system);
    rec.queueFile(path);
    click(d, "pushButton_Open");
    QVERIFY(!rec.texts().contains(QStringLiteral("数据读取成功！")));
    QVERIFY(!d.findChild<QPushButton *>(QStringLiteral("pushButton_Save"))->isEnabled());
}

QTEST_MAIN(TstImportText)
#include "tst_importtext.moc"
