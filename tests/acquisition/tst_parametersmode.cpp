/*
 * Tests ParametersMode by reaching its widgets through their object names. They check how the
 * dialog fills its mode, collector and project boxes from a Struct_System, and how the device and
 * project counts open the widgets for each slot. They also check how pressing OK validates the
 * choices and writes them back into that same Struct_System. Each test builds a DatabaseFixture,
 * then a Struct_System with connected collectors, then the dialog, and calls SetSystem before
 * touching any box, since the boxes stay empty until then. Every message box goes to a
 * MessageSeamRecorder that is created again for each test, so each refusal is recorded as text and
 * compared in order.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "InterfaceLanguage.h"
#include "MessageSeam.h"
#include "ParametersMode.h"
#include "Struct_System.h"
#include "tst_parameters_fixture.h"

namespace {

// Finds a descendant by object name and ends the whole run with qFatal when it is absent. A widget
// renamed in the dialog's form then fails loudly instead of giving a null pointer to the test that
// uses it.
template <class T>
T *child(const QWidget &w, const char *name)
{
    T *c = w.findChild<T *>(QString::fromLatin1(name));
    if (!c)
        qFatal("missing widget %s", name);
    return c;
}

QComboBox *box(const ParametersMode &d, const char *name) { return child<QComboBox>(d, name); }
QLineEdit *edit(const ParametersMode &d, const char *name) { return child<QLineEdit>(d, name); }

// Copies every entry's text in index order so whole lists can be compared with QCOMPARE; an empty
// box gives an empty list.
QStringList items(const QComboBox *b)
{
    QStringList out;
    for (int i = 0; i < b->count(); ++i)
        out << b->itemText(i);
    return out;
}

// Clicks OK as a user would, so the dialog's own validation and accept path run rather than a
// direct accept.
void pressNext(ParametersMode &d)
{
    child<QPushButton>(d, "pushButton_OK")->click();
}

// Expected texts, compared verbatim with what the recorder captured; any change of wording in the
// dialog must be mirrored here.
const QString kNoDevice = QStringLiteral("未选择采集设备！");
const QString kSameDevice = QStringLiteral("采集设备不能相同！");
const QString kNoProject = QStringLiteral("项目信息未设置！");
const QString kSameProject = QStringLiteral("项目名称相同！");
const QString kDbFailed = QStringLiteral("数据库连接失败！");
const QString kExists = QStringLiteral("项目名称已存在！");
const QString kFirstRules = QStringLiteral("采集设备参数将以第一台设备为准！");

} // namespace

class TestParametersMode : public QObject
{
    Q_OBJECT

    // Every test runs with its boxes answered, so a refusal nobody expected
    // fails the test instead of hanging it on a real message box.
    std::unique_ptr<MessageSeamRecorder> m_rec;
    // Drops boxes recorded during setup, so the assertions after a press see only the boxes raised
    // by that press.
    MessageSeamRecorder &fresh()
    {
        m_rec->boxes.clear();
        return *m_rec;
    }

    // Three collectors with distinct serials in a fixed order. Picks in the tests index into this
    // list, and each offered item reads as model and serial joined by an underscore.
    static QList<Tool::Struct_Collection> connected()
    {
        return {collector(QStringLiteral("Arvel-NTC-16CH"), QStringLiteral("A1")),
                collector(QStringLiteral("Fenwy-NTC-V2"), QStringLiteral("1234")),
                collector(QStringLiteral("Brenik-TC-32CH"), QStringLiteral("B7"))};
    }

private slots:
    // Runs before every test function and every data row, so no recorded box carries over; cleanup
    // destroys the recorder after each.
    void init() { m_rec = std::make_unique<MessageSeamRecorder>(); }
    void cleanup() { m_rec.reset(); }

    // Beside collector boxes with long model and serial texts, a typed
    // project name stays readable whole, in both languages.
    void projectNamesFitTheirBoxes_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("Chinese") << "zh";
        QTest::newRow("English") << "en";
    }

    void projectNamesFitTheirBoxes()
    {
        QFETCH(QString, language);
        // tr keeps the language loaded for this row's scope; the row stops if loading failed,
        // because the layout would not be the one under test.
        InterfaceLanguage tr(language);
        QVERIFY(tr.IsLoaded());
        DatabaseFixture db;
        Struct_System sys;
        sys.ConnectedCollection = connected();
        // A fourth collector with the longest model and serial, which widens the device boxes that
        // sit beside the name edits.
        sys.ConnectedCollection << collector(QStringLiteral("Brenik-Plus-RTD-32CH"), QStringLiteral("BR77001234"));
        ParametersMode d;
        d.SetSystem(&sys);
        // Project count 3 opens all three name edits before showing, so each one is laid out at
        // its real width.
        box(d, "comboBox_Project")->setCurrentText(QStringLiteral("3"));
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        for (const char *name : {"lineEdit_Name1", "lineEdit_Name2", "lineEdit_Name3"}) {
            QLineEdit *e = edit(d, name);
            for (const QString &text : {QStringLiteral("Arvel-Run-Chamber-12"), QStringLiteral("烘箱温度均匀性测试项目")}) {
                e->setText(text);
                e->setCursorPosition(text.size());
                e->grab(); // the line edit scrolls its text when it paints
                // A text longer than the box scrolls to keep the cursor at
                // its end in view: the cursor then lies left of the text's width.
                const int cursor = e->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
                // The failure text names the edit and the text and gives the edit's width in
                // pixels.
                QVERIFY2(cursor >= e->fontMetrics().horizontalAdvance(text),
                         qPrintable(QStringLiteral("%1 %2: %3 px").arg(name, text).arg(e->width())));
            }
        }
    }

    void onlineModeOffersConnectedCollectors()
    {
        DatabaseFixture db;
        Struct_System sys;
        sys.ConnectedCollection = connected();
        ParametersMode d;
        // Nothing is offered before SetSystem: the dialog fills its boxes only from the system it
        // is given.
        QCOMPARE(box(d, "comboBox_Mode")->count(), 0);
        d.SetSystem(&sys);

        // Online is index 0 and import index 1; the later tests switch modes by these indexes.
        QCOMPARE(items(box(d, "comboBox_Mode")), (QStringList{QStringLiteral("在线"), QStringLiteral("导入")}));
        const QStringList offered{QStringLiteral("Arvel-NTC-16CH_A1"), QStringLiteral("Fenwy-NTC-V2_1234"),
                                  QStringLiteral("Brenik-TC-32CH_B7")};
        for (const char *name : {"comboBox_Device1", "comboBox_Device2", "comboBox_Device3"}) {
            QCOMPARE(items(box(d, name)), offered);
            // Each box offers every connected collector and starts on the first one.
            QCOMPARE(box(d, name)->currentIndex(), 0);
        }
        // With the default counts, only the first device box and the first name edit are open.
        QVERIFY(box(d, "comboBox_Device1")->isEnabled());
        QVERIFY(!box(d, "comboBox_Device2")->isEnabled());
        QVERIFY(!edit(d, "lineEdit_Name2")->isEnabled());

        // The counts open the boxes and name edits one by one.
        box(d, "comboBox_Device")->setCurrentText(QStringLiteral("3"));
        box(d, "comboBox_Project")->setCurrentText(QStringLiteral("2"));
        QVERIFY(box(d, "comboBox_Device3")->isEnabled());
        QVERIFY(edit(d, "lineEdit_Name2")->isEnabled());
        QVERIFY(!edit(d, "lineEdit_Name3")->isEnabled());
        // Lowering the device count closes boxes 2 and 3 again.
        box(d, "comboBox_Device")->setCurrentText(QStringLiteral("1"));
        QVERIFY(!box(d, "comboBox_Device2")->isEnabled());
        QVERIFY(!box(d, "comboBox_Device3")->isEnabled());
    }

    // Switching to import offers only stored collectors of the import
    // models, forces one project and one collector and freezes the times;
    // switching back restores the online choices.
    void importModeOffersStoredImportModels()
    {
        DatabaseFixture db;
        // Four stored collectors, of which only the second and third are of import models. The
        // fourth differs from the second only in letter case and must be left out.
        QVERIFY(Tool::addCollection(collector(QStringLiteral("Arvel-NTC-16CH"), QStringLiteral("X1"))));
        QVERIFY(Tool::addCollection(collector(QStringLiteral("Lurren"), QStringLiteral("L9"))));
        QVERIFY(Tool::addCollection(collector(QStringLiteral("Fenwy-NTC"), QStringLiteral("F0"))));
        QVERIFY(Tool::addCollection(collector(QStringLiteral("lurren"), QStringLiteral("L10")))); // case matters
        // The import model list is checked by size alone.
        QCOMPARE(ParametersMode::GetImportModelList().size(), 20);

        Struct_System sys;
        sys.ConnectedCollection = connected();
        ParametersMode d;
        d.SetSystem(&sys);
        box(d, "comboBox_Device")->setCurrentText(QStringLiteral("3"));
        box(d, "comboBox_Project")->setCurrentText(QStringLiteral("3"));

        // Import mode replaces the connected collectors with the stored collectors of import
        // models, in stored order.
        box(d, "comboBox_Mode")->setCurrentIndex(1);
        QCOMPARE(items(box(d, "comboBox_Device1")),
                 (QStringList{QStringLiteral("Lurren_L9"), QStringLiteral("Fenwy-NTC_F0")}));
        // Candidates follows the device box order, so index 1 is the second offered collector.
        QCOMPARE(d.Candidates().size(), 2);
        QCOMPARE(d.Candidates().at(1).Serial, QStringLiteral("F0"));
        // Both counts fall back to 1 even though they were set to 3 above.
        QCOMPARE(box(d, "comboBox_Device")->currentText(), QStringLiteral("1"));
        QCOMPARE(box(d, "comboBox_Project")->currentText(), QStringLiteral("1"));
        for (const char *name : {"comboBox_Device", "comboBox_Project"})
            QVERIFY2(!box(d, name)->isEnabled(), name);
        QVERIFY(!child<QDateTimeEdit>(d, "dateTimeEdit_Start")->isEnabled());
        QVERIFY(!child<QDateTimeEdit>(d, "dateTimeEdit_End")->isEnabled());
        QVERIFY(!box(d, "comboBox_Device2")->isEnabled());
        QVERIFY(!edit(d, "lineEdit_Name2")->isEnabled());

        // Back to online, the three connected collectors return in order and Candidates follows
        // them.
        box(d, "comboBox_Mode")->setCurrentIndex(0);
        QCOMPARE(items(box(d, "comboBox_Device1")).size(), 3);
        QCOMPARE(d.Candidates().at(0).Serial, QStringLiteral("A1"));
        for (const char *name : {"comboBox_Device", "comboBox_Project"})
            QVERIFY2(box(d, name)->isEnabled(), name);
        QVERIFY(child<QDateTimeEdit>(d, "dateTimeEdit_Start")->isEnabled());

        // Import of a chosen collector writes the import mode text.
        box(d, "comboBox_Mode")->setCurrentIndex(1);
        edit(d, "lineEdit_Name1")->setText(QStringLiteral("imported"));
        MessageSeamRecorder &rec = fresh();
        pressNext(d);
        // On failure the recorded texts are joined with '|' to show what refused.
        QVERIFY2(rec.boxes.isEmpty(), qPrintable(rec.texts().join('|')));
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // AcquisitionMode takes the mode text, and the single written collector is the first
        // import candidate.
        QCOMPARE(sys.AcquisitionMode, QStringLiteral("导入"));
        QCOMPARE(sys.ProjectCollection.size(), 1);
        QCOMPARE(sys.ProjectCollection.at(0).Model, QStringLiteral("Lurren"));
    }

    void checks_data()
    {
        // A row sets how many of connected() are offered, the project count, the texts for the
        // name edits, the device count and the index picked in each device box. It also lists the
        // names stored beforehand, the exact message sequence, and whether the dialog accepts.
        QTest::addColumn<int>("connectedCount");
        QTest::addColumn<int>("projects");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("devices");
        QTest::addColumn<QList<int>>("picks");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("messages"); // every box, in order
        QTest::addColumn<bool>("accepted");

        const QStringList none;
        // With no connected collector the device boxes are empty, so kNoDevice comes before any
        // name check.
        QTest::newRow("no connected collector") << 0 << 1 << QStringList{"p"} << 1 << QList<int>{0} << none
                                                << QStringList{kNoDevice} << false;
        QTest::newRow("no connected collector, two boxes")
            << 0 << 1 << QStringList{"p"} << 2 << QList<int>{0, 0} << none << QStringList{kNoDevice} << false;
        QTest::newRow("same collector twice") << 3 << 1 << QStringList{"p"} << 2 << QList<int>{1, 1} << none
                                              << QStringList{kSameDevice} << false;
        // Picks {0, 1, 0}: box 3 repeats box 1 although neighbouring boxes differ, so the dialog
        // must catch a repeat between boxes that are not adjacent.
        QTest::newRow("third same as first") << 3 << 1 << QStringList{"p"} << 3 << QList<int>{0, 1, 0} << none
                                             << QStringList{kSameDevice} << false;
        QTest::newRow("empty first name") << 3 << 1 << QStringList{""} << 1 << QList<int>{0} << none
                                          << QStringList{kNoProject} << false;
        QTest::newRow("empty third name") << 3 << 3 << QStringList{"a", "b", ""} << 1 << QList<int>{0} << none
                                          << QStringList{kNoProject} << false;
        QTest::newRow("third equals first") << 3 << 3 << QStringList{"a", "b", "a"} << 1 << QList<int>{0} << none
                                            << QStringList{kSameProject} << false;
        // Project count 2 leaves the empty third name uncounted, so only the repeated "a" refuses.
        QTest::newRow("second equals first") << 3 << 2 << QStringList{"a", "a", ""} << 1 << QList<int>{0} << none
                                             << QStringList{kSameProject} << false;
        // Names are compared with case: "a" and "A" pass.
        QTest::newRow("names differ only in case") << 3 << 2 << QStringList{"a", "A", ""} << 1 << QList<int>{0}
                                                   << none << QStringList{} << true;
        // Only the second name is stored, yet the dialog refuses, so each counted name is looked
        // up, not only the first.
        QTest::newRow("second name stored") << 3 << 2 << QStringList{"a", "b", ""} << 1 << QList<int>{0}
                                            << QStringList{"b"} << QStringList{kExists} << false;
        QTest::newRow("quoted name stored")
            << 3 << 1 << QStringList{"O'Brien's \"hot\" run"} << 1 << QList<int>{0}
            << QStringList{"O'Brien's \"hot\" run"} << QStringList{kExists} << false;
        // The quoted text is matched as plain data: a stored "other" does not match it, and the
        // dialog accepts.
        QTest::newRow("quote is no wildcard") << 3 << 1 << QStringList{"x' or '1'='1"} << 1 << QList<int>{0}
                                              << QStringList{"other"} << QStringList{} << true;
        // "run " keeps its trailing space, so it does not collide with the stored "run".
        QTest::newRow("name is not trimmed") << 3 << 1 << QStringList{"run "} << 1 << QList<int>{0}
                                             << QStringList{"run"} << QStringList{} << true;
        QTest::newRow("one collector, no warning") << 3 << 1 << QStringList{"p"} << 1 << QList<int>{2} << none
                                                   << QStringList{} << true;
        // The kFirstRules notice shows once for two or more collectors and does not block the
        // accept.
        QTest::newRow("two collectors warn once") << 3 << 1 << QStringList{"p"} << 2 << QList<int>{2, 0} << none
                                                  << QStringList{kFirstRules} << true;
        // Three collectors still give a single notice, and the stored "d" clashes with none of the
        // names.
        QTest::newRow("three collectors warn once")
            << 3 << 3 << QStringList{"a", "b", "c"} << 3 << QList<int>{0, 1, 2} << QStringList{"d"}
            << QStringList{kFirstRules} << true;
    }

    // Every refusal is one box titled 警告, leaves the dialog open and writes
    // nothing; a pass writes the choices and accepts.
    void checks()
    {
        QFETCH(int, connectedCount);
        QFETCH(int, projects);
        QFETCH(QStringList, names);
        QFETCH(int, devices);
        QFETCH(QList<int>, picks);
        QFETCH(QStringList, stored);
        QFETCH(QStringList, messages);
        QFETCH(bool, accepted);

        // Stored names are inserted before the dialog exists so its lookup sees them.
        DatabaseFixture db;
        for (const QString &s : stored)
            QVERIFY(storeProject(s));
        Struct_System sys;
        // mid(0, n) keeps the first n collectors; n of 0 gives an empty list.
        sys.ConnectedCollection = connected().mid(0, connectedCount);
        // A prior name lets a refusal be shown to leave ProjectName untouched.
        sys.ProjectName = QStringList{QStringLiteral("earlier")};
        ParametersMode d;
        d.SetSystem(&sys);
        box(d, "comboBox_Project")->setCurrentText(QString::number(projects));
        box(d, "comboBox_Device")->setCurrentText(QString::number(devices));
        const char *nameEdits[] = {"lineEdit_Name1", "lineEdit_Name2", "lineEdit_Name3"};
        // Only as many edits as the row has names are filled; the rest keep their defaults.
        for (int i = 0; i < names.size(); ++i)
            edit(d, nameEdits[i])->setText(names.at(i));
        const char *deviceBoxes[] = {"comboBox_Device1", "comboBox_Device2", "comboBox_Device3"};
        for (int i = 0; i < picks.size(); ++i)
            box(d, deviceBoxes[i])->setCurrentIndex(picks.at(i));

        MessageSeamRecorder &rec = fresh();
        pressNext(d);
        // An empty expected list means no box at all was raised.
        QCOMPARE(rec.texts(), messages);
        for (const MessageSeam::Box &b : rec.boxes) {
            QCOMPARE(b.title, QStringLiteral("警告"));
            QCOMPARE(b.kind, MessageSeam::Information);
        }
        QCOMPARE(d.result() == QDialog::Accepted, accepted);
        if (!accepted) {
            QCOMPARE(sys.ProjectName, QStringList{QStringLiteral("earlier")});
            QVERIFY(sys.ProjectCollection.isEmpty());
            // value(0) gives an empty string rather than failing when a row has no names.
            QCOMPARE(edit(d, "lineEdit_Name1")->text(), names.value(0)); // inputs unchanged
            return;
        }
        // Exactly the counted names are written, e.g. a count of 2 on {"a", "b", ""} gives {"a",
        // "b"}.
        QCOMPARE(sys.ProjectName, names.mid(0, projects));
        QCOMPARE(sys.ProjectCollection.size(), devices);
        for (int i = 0; i < devices; ++i)
            QCOMPARE(sys.ProjectCollection.at(i).Serial, connected().at(picks.at(i)).Serial);
    }

    void unreadableProjectTable()
    {
        DatabaseFixture db;
        // Dropping the Parameters table makes the name lookup fail; the dialog must report
        // kDbFailed alone and not accept.
        QVERIFY(DatabaseFixture::exec(QStringLiteral("drop table Parameters")));
        Struct_System sys;
        sys.ConnectedCollection = connected();
        ParametersMode d;
        d.SetSystem(&sys);
        edit(d, "lineEdit_Name1")->setText(QStringLiteral("p"));
        MessageSeamRecorder &rec = fresh();
        pressNext(d);
        QCOMPARE(rec.texts(), QStringList{kDbFailed});
        QVERIFY(d.result() != QDialog::Accepted);
        QVERIFY(sys.ProjectName.isEmpty());
    }

    // Only the counted names and boxes are written, whatever the others hold.
    void writesOnlyCountedChoices()
    {
        DatabaseFixture db;
        Struct_System sys;
        sys.ConnectedCollection = connected();
        // Filled beforehand with three entries, so a result of size 1 shows the list is replaced,
        // not appended to.
        sys.ProjectCollection = connected(); // an earlier run's choice
        ParametersMode d;
        d.SetSystem(&sys);
        box(d, "comboBox_Project")->setCurrentText(QStringLiteral("3"));
        edit(d, "lineEdit_Name1")->setText(QStringLiteral("one"));
        edit(d, "lineEdit_Name2")->setText(QStringLiteral("two"));
        edit(d, "lineEdit_Name3")->setText(QStringLiteral("three"));
        // Lowering the count to 2 after filling three leaves text in the third edit that must not
        // be written.
        box(d, "comboBox_Project")->setCurrentText(QStringLiteral("2"));
        // Box 2 is set while the device count stays at its default of one, so this pick must be
        // ignored.
        box(d, "comboBox_Device2")->setCurrentIndex(2);
        // Index 1 picks serial "1234"; CHSerial must be copied from the same connected entry.
        box(d, "comboBox_Device1")->setCurrentIndex(1);
        child<QCheckBox>(d, "checkBox_Save")->setChecked(true);
        // Milliseconds are given here so the written StartTime can show they are dropped.
        child<QDateTimeEdit>(d, "dateTimeEdit_Start")->setDateTime(QDateTime(QDate(2025, 7, 28), QTime(14, 5, 9, 731)));
        child<QDateTimeEdit>(d, "dateTimeEdit_End")->setDateTime(QDateTime(QDate(2025, 7, 28), QTime(2, 0, 0)));

        MessageSeamRecorder &rec = fresh();
        pressNext(d);
        QVERIFY(rec.boxes.isEmpty());
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(sys.ProjectName, (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
        QCOMPARE(sys.ProjectCollection.size(), 1);
        QCOMPARE(sys.ProjectCollection.at(0).Serial, QStringLiteral("1234"));
        QCOMPARE(sys.ProjectCollection.at(0).CHSerial, connected().at(1).CHSerial);
        // The save check box maps to DataSave, and the online mode text is written.
        QVERIFY(sys.DataSave);
        QCOMPARE(sys.AcquisitionMode, QStringLiteral("在线"));
        // 24-hour clock with seconds, no milliseconds; an end before the
        // start is the online dialog's business.
        QCOMPARE(sys.StartTime, QStringLiteral("2025-07-28 14:05:09"));
        QCOMPARE(sys.EndTime, QStringLiteral("2025-07-28 02:00:00"));
    }

    void timesStartAtNowAndRefuseBefore2020()
    {
        DatabaseFixture db;
        Struct_System sys;
        sys.ConnectedCollection = connected();
        // One second of margin on each side covers the clock moving between the test's reads and
        // the dialog's read.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        ParametersMode d;
        d.SetSystem(&sys);
        auto *start = child<QDateTimeEdit>(d, "dateTimeEdit_Start");
        QVERIFY(start->dateTime() >= before);
        QVERIFY(start->dateTime() <= QDateTime::currentDateTime().addSecs(1));
        // A time before the minimum clamps to the earliest allowed moment instead of being kept.
        start->setDateTime(QDateTime(QDate(2019, 12, 31), QTime(23, 59, 59)));
        QCOMPARE(start->dateTime(), QDateTime(QDate(2020, 1, 1), QTime(0, 0, 0)));
        // The display format matches the text later written to StartTime.
        QCOMPARE(start->displayFormat(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }

    // A name with quotes is written as typed, stored as data and found
    // again by the next project dialog.
    void quotedNameRoundTrip()
    {
        DatabaseFixture db;
        // Mixes single and double quotes, a semicolon, a comment marker and non-Latin text in one
        // name.
        const QString name = QStringLiteral("Oven 'A'; \"hot\" -- 炉温");
        Struct_System sys;
        sys.ConnectedCollection = connected();
        {
            ParametersMode d;
            d.SetSystem(&sys);
            edit(d, "lineEdit_Name1")->setText(name);
            MessageSeamRecorder &rec = fresh();
            pressNext(d);
            QVERIFY2(rec.boxes.isEmpty(), qPrintable(rec.texts().join('|')));
            QCOMPARE(d.result(), int(QDialog::Accepted));
        }
        QCOMPARE(sys.ProjectName, QStringList{name});
        // Stores the accepted name, then reads it back by exact name to show it survived as data.
        QVERIFY(storeProject(sys.ProjectName.at(0)));
        Tool::Struct_Parameters back;
        QVERIFY(Tool::getParameters(back, name));
        QCOMPARE(back.Name, name);

        // A new dialog given the same name must find it stored and refuse with kExists.
        ParametersMode again;
        again.SetSystem(&sys);
        edit(again, "lineEdit_Name1")->setText(name);
        MessageSeamRecorder &rec = fresh();
        pressNext(again);
        QCOMPARE(rec.texts(), QStringList{kExists});
        QVERIFY(again.result() != QDialog::Accepted);
    }
};

// Creates the application object the widgets need; the moc include is required because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestParametersMode)
#include "tst_parametersmode.moc"
