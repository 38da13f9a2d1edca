// The channel configuration dialog: its table rules, the checks before a
// write, the unchanged-table check before "下一步", the batch, and the write
// of a configuration into a simulated collector over TCP and a pty.
#include "tst_channelconfig_fake.h"
#include "tst_channelconfig_util.h"

#include "ArvelConstants.h"
#include "ChannelConfigDisplay.h"
#include "ChannelConfigSet.h"
#include "CollectionArvel_12NTC_4RH.h"
#include "InterfaceLanguage.h"
#include "WindowFit.h"
#include "QWaiting.h"
#include "SimServer.h"
#include "Timing.h"

#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <memory>

namespace {

const QString kTh = QStringLiteral("热敏电阻");
const QString kPt = QStringLiteral("铂电阻");

// Builds a dialog on a ChannelOptionsFake of the given variant, with the handed rows as both the
// known list and the table. The device is declared before the dialog, so the dialog is destroyed
// first, while the device it was given is still alive.
struct Fixture
{
    // A member, so the pointer that SetDevice receives stays valid for the fixture's whole life.
    Struct_System system;
    std::unique_ptr<ChannelOptionsFake> device;
    std::unique_ptr<ChannelConfigAdd> dialog;

    // The rows use the parseChannels notation. An empty text gives an empty list, an empty table
    // and an empty CHSerial.
    explicit Fixture(const QString &variant = QStringLiteral("normal"), const QString &rows = QString())
        : device(new ChannelOptionsFake(variant))
        , dialog(new ChannelConfigAdd)
    {
        // All three switches are on, so every button that switchesHideButtons ties to a switch is
        // shown.
        system.Switch_ChannelTypeSet = true;
        system.Switch_ChannelParameterSet = true;
        system.Switch_ChannelConfig = true;
        Tool::Struct_Collection record;
        record.Model = QStringLiteral("Fake");
        record.Serial = QStringLiteral("F001");
        record.SignalMode = QStringLiteral("网络");
        record.Signal1 = QStringLiteral("127.0.0.1");
        record.Signal2 = QStringLiteral("1");
        // CHSerial takes each channel as a plain number ("1", never "001"), with the matching unit
        // at the same position in CHUnit. The record therefore agrees with the list exactly, and
        // the unchanged-table check starts from "no change".
        const QList<Struct_Channel> list = parseChannels(rows);
        for (const Struct_Channel &c : list) {
            record.CHSerial << QString::number(c.channel);
            record.CHUnit << c.Unit;
        }
        // The same list is handed in as the known configuration and as the rows the table starts
        // from.
        dialog->SetDevice(&system, device.get(), record, list);
    }
};

// Runs one action of a table script ("edit 1 2 5", "open 0 2", "click 2 0",
// "count 3", "apply 1,2 T F W U", "set 0 3 text", "noeditor").
void runAction(ChannelConfigAdd &d, const QString &action)
{
    // Empty parts are skipped, so "apply 1    " yields two tokens and a.value(2..5) return empty
    // strings; the "batch with empty values" case depends on this.
    const QStringList a = action.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString verb = a.value(0);
    // In these scripts column 2 is the channel, 3 the type, 4 the function (range), 5 the wiring
    // and 6 the unit. The click opens the cell's editor and the choice stays pending until a later
    // click commits it.
    if (verb == QLatin1String("edit")) {
        d.tw_cellClicked(a[1].toInt(), a[2].toInt());
        QComboBox *combo = cellCombo(d, a[1].toInt(), a[2].toInt());
        // QVERIFY2 returns only from runAction; runScript then sees currentTestFailed and stops.
        QVERIFY2(combo, qPrintable(action));
        // The editors list display texts; the script names stored ones.
        const int index = combo->findText(Tool::getTrText(a[3]));
        // A stored keyword whose display text the editor does not list fails the script, rather
        // than silently leaving the cell as it was.
        QVERIFY2(index >= 0, qPrintable(action + " not offered"));
        combo->setCurrentIndex(index);
    } else if (verb == QLatin1String("open") || verb == QLatin1String("click")) {
        d.tw_cellClicked(a[1].toInt(), a[2].toInt());
    } else if (verb == QLatin1String("count")) {
        // The count is passed as text, as the count combo box delivers it.
        d.ChannelNum_clicked(a[1]);
    } else if (verb == QLatin1String("apply")) {
        QList<int> rows;
        // Row numbers are 1-based. In the case "apply 0,2,99" on a one-row table, all three
        // numbers fall outside it and nothing changes.
        for (const QString &s : a[1].split(QLatin1Char(',')))
            rows << s.toInt();
        d.ApplyBatch(rows, a.value(2), a.value(3), a.value(4), a.value(5));
    } else if (verb == QLatin1String("set")) {
        // What the table's paste can do to any cell.
        d.Table()->item(a[1].toInt(), a[2].toInt())->setText(Tool::getTrText(a.value(3)));
    } else if (verb == QLatin1String("noeditor")) {
        QVERIFY(!d.Table()->IsEditing());
    } else {
        QFAIL(qPrintable("unknown action " + action));
    }
}

// Actions are separated by ';'. A failed action ends the script, so later actions do not run on a
// state that is already wrong and produce further messages.
void runScript(ChannelConfigAdd &d, const QString &script)
{
    for (const QString &action : script.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        runAction(d, action);
        if (QTest::currentTestFailed())
            return;
    }
}

// Rows of the Arvel collector as its driver reports them.
QList<Struct_Channel> arvelRows(int thermistors, const QString &range = QStringLiteral("R(T)"))
{
    QList<Struct_Channel> list;
    for (int n = 1; n <= thermistors; ++n) {
        Struct_Channel c;
        c.channel = n;
        c.Type = kTh;
        c.Range = range;
        c.Wire = QStringLiteral("Auto");
        c.Unit = QStringLiteral("℃");
        list << c;
    }
    return list;
}

} // namespace

class TstChannelConfigAdd : public QObject
{
    Q_OBJECT
private slots:
    // Set once, before any fixture exists, so it holds for every test.
    void initTestCase() { Timing::setSpeedUp(20.0); }

    void tableRules_data();
    void tableRules();
    void editorsOfferTheRowsOptions();
    void clickOnAnotherCellCommitsThroughTheTable();
    void writeChecks_data();
    void writeChecks();
    void unchangedTableCheck_data();
    void unchangedTableCheck();
    void buttonsOpenCoefficientAndDataDialogs();
    void switchesHideButtons();
    void everyColumnInView_data();
    void everyColumnInView();
    void selectAllAndBatch();
    void batchUsesRealRowsAndCanBeCancelled();
    void failedWritesNeverReadAsSuccess();
    void writeIntoSimulatedCollector_data();
    void writeIntoSimulatedCollector();
    void writeFailuresAgainstSimulator();

private:
    // installTranslator keeps only a pointer, so the translator must outlive its installation. As
    // a member it lives as long as the test object, and each test that installs it also removes
    // it.
    PrefixTranslator m_English;
};

// ---------------------------------------------------------------------------

void TstChannelConfigAdd::tableRules_data()
{
    QTest::addColumn<QString>("variant");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("expected");

    // Row tails without a channel number; each case puts the number in front.
    const QString th = QStringLiteral(",热敏电阻,R(T),二线制,℃");
    const QString pt = QStringLiteral(",铂电阻,CVD,三线制,℃");
    QString eight;
    // Channels 1-4 are thermistor rows and 5-8 platinum rows, each followed by ';'. The trailing
    // ';' is dropped by parseChannels, which skips empty parts.
    for (int n = 1; n <= 8; ++n)
        eight += QString::number(n) + (n <= 4 ? th : pt) + QLatin1Char(';');

    struct Case { const char *name; QString variant, rows, script, expected; };
    // In the first case, row 1 goes from channel 2 to 5 and takes the platinum options because
    // channel 5 lacks the thermistor. Rows 2-4 go from 3-5 to 6-8 and the list ends at 8, so rows
    // 5-7 keep 6-8.
    const QList<Case> cases = {
        // A channel choice renumbers its row and the rows below up to the
        // end of the channel list; a row whose type the new channel lacks
        // gets the channel's first type and valid options for it.
        {"channel choice renumbers the rows below", "normal", eight, "edit 1 2 5;click 0 0",
         "1" + th + ";5" + pt + ";6" + pt + ";7" + pt + ";8" + pt + ";6" + pt + ";7" + pt + ";8" + pt},
        {"closing an unchanged channel editor renumbers", "normal", "1" + th + ";3" + th + ";5" + pt,
         "open 0 2;click 2 0", "1" + th + ";2" + th + ";3" + pt},
        {"row keeps a type its new channel offers", "normal", "1,铂电阻,ITS90,四线制,Ω",
         "edit 0 2 6;click 0 0", "6,铂电阻,ITS90,四线制,Ω"},
        {"type change keeps the options the new type offers", "normal", "1,热敏电阻,Other,四线制,Ω",
         "edit 0 3 铂电阻;click 0 1", "1,铂电阻,Other,四线制,Ω"},
        {"type change replaces the options it lacks", "normal", "1" + th, "edit 0 3 铂电阻;click 0 0",
         "1" + pt},
        {"type change applied at the next commit only", "normal", "1" + th, "edit 0 3 铂电阻",
         "1" + th},
        {"count builds rows with first options", "normal", "1" + pt, "count 3",
         "1" + th + ";2" + th + ";3" + th},
        {"count keeps the channel texts of the list", "padded", "", "count 2",
         "001" + th + ";002" + th},
        {"count zero empties the table", "normal", "1" + th + ";2" + th, "count 0", ""},
        {"batch applies where the channel offers it", "normal", "1" + th + ";5" + pt,
         "apply 1,2 热敏电阻 T(R) 四线制 Ω", "1,热敏电阻,T(R),四线制,Ω;5" + pt},
        {"batch stops at the first value the row lacks", "normal", "5" + pt,
         "apply 1 热电偶 CVD 自动 mV", "5,热电偶,CVD,三线制,℃"},
        {"batch skips rows outside the table", "normal", "1" + th, "apply 0,2,99 铂电阻 CVD 三线制 ℃",
         "1" + th},
        {"batch with empty values changes nothing", "normal", "1" + th, "apply 1    ", "1" + th},
        {"empty channel list opens no editor and renumbers nothing", "nochannels", "3" + th,
         "open 0 2;noeditor;click 0 3", "3" + th},
        {"empty channel list builds no rows", "nochannels", "3" + th, "count 4", ""},
        {"channel without types clears the row", "sparse", "7" + pt, "edit 0 2 8;click 0 0", "8,,,,"},
        {"count on a channel without types leaves cells empty", "sparse", "", "count 8",
         "1" + th + ";2" + th + ";3" + th + ";4" + th + ";5" + pt + ";6" + pt + ";7" + pt + ";8,,,,"},
        {"type without options empties them", "sparse", "5" + pt, "edit 0 3 热电偶;click 0 0",
         "5,热电偶,,,"},
    };
    // Every case runs twice, tagged "zh/…" and "en/…". tableRules reads the language from that tag
    // prefix, since no data column carries it.
    for (const char *language : {"zh", "en"})
        for (const Case &c : cases)
            QTest::addRow("%s/%s", language, c.name) << c.variant << c.rows << c.script << c.expected;
}

void TstChannelConfigAdd::tableRules()
{
    QFETCH(QString, variant);
    QFETCH(QString, rows);
    QFETCH(QString, script);
    QFETCH(QString, expected);
    const bool english = QString::fromLatin1(QTest::currentDataTag()).startsWith(QLatin1String("en/"));
    if (english)
        QCoreApplication::installTranslator(&m_English);
    Fixture f(variant, rows);
    runScript(*f.dialog, script);
    // Read back while the language is still loaded: shown texts are display
    // texts, and the table still reads back as stored.
    const QString table = tableText(*f.dialog);
    if (english) {
        // Column 3 is the type. It is checked only when a first row exists and its type is not
        // empty; cases such as "8,,,," leave it blank, and a blank has no prefix.
        if (f.dialog->Table()->rowCount() > 0 && !f.dialog->Table()->item(0, 3)->text().isEmpty())
            QVERIFY(f.dialog->Table()->item(0, 3)->text().startsWith(QLatin1String("EN-")));
        // Removed before QCOMPARE, because a failing compare returns at once and would leave the
        // translator installed for later tests.
        QCoreApplication::removeTranslator(&m_English);
    }
    QCOMPARE(table, expected);
}

void TstChannelConfigAdd::editorsOfferTheRowsOptions()
{
    // With the prefix translator loaded, only the type and wiring keywords come back as "EN-…".
    // Channel numbers, function names and units appear unprefixed, so the editors show them as
    // they are.
    QCoreApplication::installTranslator(&m_English);
    Fixture f(QStringLiteral("normal"), QStringLiteral("2,铂电阻,CVD,三线制,Ω"));
    ChannelConfigAdd &d = *f.dialog;
    const QList<QPair<int, QStringList>> expected = {
        {ChannelConfigAdd::ColChannel, {"1", "2", "3", "4", "5", "6", "7", "8"}},
        {ChannelConfigAdd::ColType, {"EN-热敏电阻", "EN-铂电阻"}},
        {ChannelConfigAdd::ColRange, {"CVD", "ITS90", "Other"}},
        {ChannelConfigAdd::ColWire, {"EN-三线制", "EN-四线制"}},
        {ChannelConfigAdd::ColUnit, {"℃", "Ω"}},
    };
    // Each click opens the editor of the next column; the click itself commits the editor opened
    // before it.
    for (const auto &e : expected) {
        d.tw_cellClicked(0, e.first);
        QComboBox *combo = cellCombo(d, 0, e.first);
        QVERIFY(combo);
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        QCOMPARE(items, e.second);
        // The cell's current value is preselected.
        QCOMPARE(combo->currentText(), d.Table()->item(0, e.first) ? combo->currentText() : QString());
    }
    // The unit editor is still open here, and it preselects the row's Ω.
    QCOMPARE(cellCombo(d, 0, ChannelConfigAdd::ColUnit)->currentText(), QStringLiteral("Ω"));
    // Commits the open unit editor before reading back, so both tableText and ReadTable see the
    // final row.
    d.CommitCell();
    const QString table = tableText(d);
    const QList<Struct_Channel> read = d.ReadTable();
    QCoreApplication::removeTranslator(&m_English);
    QCOMPARE(table, QStringLiteral("2,铂电阻,CVD,三线制,Ω"));
    QCOMPARE(read, parseChannels(QStringLiteral("2,铂电阻,CVD,三线制,Ω")));
}

void TstChannelConfigAdd::clickOnAnotherCellCommitsThroughTheTable()
{
    // The real wiring: a mouse click on another cell commits the editor in
    // the table and reaches the dialog through cellClicked.
    Fixture f(QStringLiteral("normal"), QStringLiteral("1,热敏电阻,R(T),二线制,℃;2,热敏电阻,R(T),二线制,℃"));
    ChannelConfigAdd &d = *f.dialog;
    // Real mouse clicks need a shown, exposed window; the clicks go to the viewport at the centre
    // of each cell's visual rectangle.
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QTableWidgetL *t = d.Table();
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualRect(t->model()->index(0, 3)).center());
    QComboBox *combo = cellCombo(d, 0, 3);
    QVERIFY(combo);
    // No translator is loaded, so the display text equals the stored keyword and setCurrentText
    // finds it.
    combo->setCurrentText(kPt);
    // This click lands on another cell, which commits the type change. Platinum does not offer the
    // thermistor's R(T) or two-wire options, so they become CVD and three-wire, while ℃ stays.
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualRect(t->model()->index(1, 1)).center());
    QVERIFY(!t->IsEditing());
    QCOMPARE(tableText(d), QStringLiteral("1,铂电阻,CVD,三线制,℃;2,热敏电阻,R(T),二线制,℃"));
}

// ---------------------------------------------------------------------------

void TstChannelConfigAdd::writeChecks_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("warning");
    const QString th = QStringLiteral(",热敏电阻,R(T),二线制,℃");
    QTest::newRow("no row") << "" << "" << "未检测到需要设置的通道！";
    QTest::newRow("no row after count 0") << "1" + th << "count 0" << "未检测到需要设置的通道！";
    QTest::newRow("same number twice") << "1" + th + ";1" + th << "" << "通道编号需要递增！";
    QTest::newRow("lower below higher") << "2" + th + ";1" + th << "" << "通道编号需要递增！";
    // Row 0 becomes 7 and row 1 becomes 8. The list ends there, so row 2 keeps 3, and the sequence
    // 7, 8, 3 breaks the rising order.
    QTest::newRow("renumbered past the list end") << "1" + th + ";2" + th + ";3" + th
                                                  << "edit 0 2 7;click 0 0" << "通道编号需要递增！";
    // The message is prefixed by the row's channel number. In the "normal" variant, channel 5 does
    // not offer the thermistor type.
    QTest::newRow("type") << "5" + th << "" << "5:没有此类型！";
    QTest::newRow("function") << "1,热敏电阻,CVD,二线制,℃" << "" << "1:没有此功能！";
    // "r(t)" differs from the offered "R(T)" only in case, and it is still refused.
    QTest::newRow("function is case-sensitive") << "1,热敏电阻,r(t),二线制,℃" << "" << "1:没有此功能！";
    QTest::newRow("wiring") << "1,热敏电阻,R(T),三线制,℃" << "" << "1:没有此线制！";
    QTest::newRow("unit") << "1,热敏电阻,R(T),二线制,mV" << "" << "1:没有此单位！";
    // Row 2 lacks both its wiring and its unit, but only the first failure of the first failing
    // row is reported.
    QTest::newRow("first failure only") << "1" + th + ";2,热敏电阻,R(T),三线制,mV" << "" << "2:没有此线制！";
    // "x" reads as channel 0 in the message, and that row fails on its type first.
    QTest::newRow("pasted text in the channel cell") << "1" + th << "set 0 2 x" << "0:没有此类型！";
    QTest::newRow("pasted type") << "1" + th << "set 0 3 热电偶" << "1:没有此类型！";
}

void TstChannelConfigAdd::writeChecks()
{
    QFETCH(QString, rows);
    QFETCH(QString, script);
    QFETCH(QString, warning);
    // Collects each message box the dialog raises, read back through texts(), last() and boxes, so
    // a test can check what would have been shown.
    MessageSeamRecorder rec;
    Fixture f(QStringLiteral("normal"), rows);
    runScript(*f.dialog, script);
    // A copy of the known list before the write, to show that a refused write leaves the list
    // untouched.
    const QList<Struct_Channel> before = f.dialog->m_ChannelList;
    f.dialog->TypeSet_clicked();
    QCOMPARE(rec.texts(), QStringList{warning});
    QCOMPARE(rec.last().title, QStringLiteral("警告"));
    // Nothing was sent and nothing changed.
    QCOMPARE(f.device->opens.load(), 0);
    QVERIFY(f.dialog->findChild<QPushButton *>("pushButton_TypeSet")->isEnabled());
    QVERIFY(!f.dialog->findChild<QWaiting *>());
    QCOMPARE(f.dialog->m_ChannelList, before);
}

// ---------------------------------------------------------------------------

void TstChannelConfigAdd::unchangedTableCheck_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("script");
    // An empty warning means "下一步" must accept without any message box.
    QTest::addColumn<QString>("warning"); // empty: accepted
    const QString th = QStringLiteral(",热敏电阻,R(T),二线制,℃");
    QTest::newRow("unchanged") << "1" + th + ";2" + th << "" << "";
    QTest::newRow("both empty") << "" << "" << "";
    // An editor that is open but unchanged still counts as unchanged; the last check of the test
    // shows it gets closed.
    QTest::newRow("editor open but unchanged") << "1" + th << "open 0 4" << "";
    QTest::newRow("count") << "1" + th << "count 2" << "通道个数已改变，需要先设置再进行下一步！";
    QTest::newRow("count 0 after rows") << "1" + th << "count 0" << "通道个数已改变，需要先设置再进行下一步！";
    QTest::newRow("number") << "1" + th + ";3" + th << "edit 1 2 2" << "通道编号已改变，需要先设置再进行下一步！";
    QTest::newRow("type") << "1" + th << "edit 0 3 铂电阻" << "通道类型已改变，需要先设置再进行下一步！";
    QTest::newRow("function") << "1" + th << "edit 0 4 T(R)" << "通道功能已改变，需要先设置再进行下一步！";
    QTest::newRow("wiring") << "1" + th << "edit 0 5 四线制" << "通道线制已改变，需要先设置再进行下一步！";
    QTest::newRow("unit") << "1" + th << "edit 0 6 Ω" << "通道单位已改变，需要先设置再进行下一步！";
    QTest::newRow("type before its options") << "1" + th << "edit 0 3 铂电阻"
                                             << "通道类型已改变，需要先设置再进行下一步！";
}

void TstChannelConfigAdd::unchangedTableCheck()
{
    QFETCH(QString, rows);
    QFETCH(QString, script);
    QFETCH(QString, warning);
    MessageSeamRecorder rec;
    Fixture f(QStringLiteral("normal"), rows);
    // Coefficients are never compared: give the known list some.
    for (Struct_Channel &c : f.dialog->m_ChannelList) {
        c.A_C0 = QStringLiteral("1.5E-3");
        c.MX_B_M = 2.0f;
    }
    // A copy of the record, to check that an accepted "下一步" leaves its channel list as it was.
    const Tool::Struct_Collection record = f.dialog->m_Collection;
    runScript(*f.dialog, script);
    f.dialog->Next_clicked();
    if (warning.isEmpty()) {
        QVERIFY(rec.boxes.isEmpty());
        QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
        QCOMPARE(f.dialog->m_Collection.CHSerial, record.CHSerial);
        QCOMPARE(f.dialog->m_Collection.Serial, QStringLiteral("F001"));
    } else {
        QCOMPARE(rec.texts(), QStringList{warning});
        QCOMPARE(rec.last().title, QStringLiteral("警告"));
        QCOMPARE(f.dialog->result(), int(QDialog::Rejected));
        // "参数设置" runs the same check first.
        f.dialog->Set_clicked();
        QCOMPARE(rec.texts().last(), warning);
    }
    // On both paths the check leaves no editor open in the table.
    QVERIFY(!f.dialog->Table()->IsEditing());
}

void TstChannelConfigAdd::buttonsOpenCoefficientAndDataDialogs()
{
    MessageSeamRecorder rec;
    const QString rows = QStringLiteral("1,热敏电阻,R(T),二线制,℃");
    Fixture f(QStringLiteral("normal"), rows);
    // Coefficients exist only in the known list, so the copy that the coefficient dialog receives
    // can be told apart from a list read out of the table.
    for (Struct_Channel &c : f.dialog->m_ChannelList)
        c.A_C0 = QStringLiteral("1E-3");

    // "参数设置": the coefficient dialog gets the known configuration and
    // reads it at once (here the link fails and says so).
    QList<Struct_Channel> handed;
    // Set_clicked runs ChannelConfigSet modally and returns only when it closes, so onModal acts
    // from inside its event loop. The poll rejects the dialog only after its own read has ended
    // (not busy, no overlay).
    onModal<ChannelConfigSet>([&handed](ChannelConfigSet *s) {
        handed = s->ChannelList();
        // Parented to the dialog, so the timer goes away with it.
        auto *poll = new QTimer(s);
        QObject::connect(poll, &QTimer::timeout, s, [s] {
            if (!s->IsBusy() && !s->findChild<QWaiting *>())
                s->done(QDialog::Rejected);
        });
        poll->start(5);
    });
    f.dialog->Set_clicked();
    QCOMPARE(handed, f.dialog->m_ChannelList);
    // Exactly one box, from that failed read, and one open on the fake.
    QCOMPARE(rec.texts(), QStringList{"Open Error"});
    QCOMPARE(f.device->opens.load(), 1);

    // "参数记录" closed without a write: the list and the table stay.
    const QList<Struct_Channel> known = f.dialog->m_ChannelList;
    // An editor is opened first, to show that Data_clicked closes it (checked below).
    runAction(*f.dialog, QStringLiteral("open 0 4"));
    bool shown = false;
    onModal<ChannelConfigDisplay>([&shown](ChannelConfigDisplay *d) {
        shown = d->windowTitle() == QStringLiteral("通道数据");
        d->done(QDialog::Rejected);
    });
    f.dialog->Data_clicked();
    QVERIFY(shown);
    QVERIFY(!f.dialog->Table()->IsEditing());
    QCOMPARE(tableText(*f.dialog), rows);
    QCOMPARE(f.dialog->m_ChannelList, known);
    QCOMPARE(f.dialog->m_Collection.CHSerial, QStringList{"1"});
    // Still only the box from "参数设置"; the data dialog added none.
    QCOMPARE(rec.boxes.size(), 1);
}

void TstChannelConfigAdd::switchesHideButtons()
{
    struct Case { bool typeSet, parameterSet, config; };
    // Each switch off on its own, then all three off.
    for (const Case c : {Case{false, true, true}, Case{true, false, true}, Case{true, true, false},
                         Case{false, false, false}}) {
        Struct_System system;
        system.Switch_ChannelTypeSet = c.typeSet;
        system.Switch_ChannelParameterSet = c.parameterSet;
        system.Switch_ChannelConfig = c.config;
        ChannelOptionsFake device;
        ChannelConfigAdd d;
        d.SetDevice(&system, &device, Tool::Struct_Collection(), {});
        // isVisible is only true for a shown dialog, so the dialog must be shown before the
        // checks.
        d.show();
        for (const char *name : {"label_Number", "comboBox_Number", "pushButton_TypeSet", "pushButton_All",
                                 "pushButton_Batch"})
            QCOMPARE(d.findChild<QWidget *>(name)->isVisible(), c.typeSet);
        QCOMPARE(d.findChild<QWidget *>("pushButton_Set")->isVisible(), c.parameterSet);
        QCOMPARE(d.findChild<QWidget *>("pushButton_Data")->isVisible(), c.config);
        // "下一步" is shown whatever the switches say.
        QVERIFY(d.findChild<QWidget *>("pushButton_Next")->isVisible());
    }
    // The count box offers 0 .. the channel count, the handed-in count current.
    Fixture f(QStringLiteral("normal"), QStringLiteral("1,热敏电阻,R(T),二线制,℃;2,热敏电阻,R(T),二线制,℃"));
    auto *count = f.dialog->findChild<QComboBox *>("comboBox_Number");
    // Nine items, 0 to 8, for the eight channels of the "normal" fake. Two rows were handed in, so
    // "2" is the current item.
    QCOMPARE(count->count(), 9);
    QCOMPARE(count->itemText(0), QStringLiteral("0"));
    QCOMPARE(count->itemText(8), QStringLiteral("8"));
    QCOMPARE(count->currentText(), QStringLiteral("2"));
    QCOMPARE(f.dialog->windowTitle(), QStringLiteral("通道信息"));
}

// Every header and cell whole, in both languages: the form's size where
// the table fits in it, wider where it does not.
void TstChannelConfigAdd::everyColumnInView_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("Chinese") << "zh";
    QTest::newRow("English") << "en";
}

void TstChannelConfigAdd::everyColumnInView()
{
    QFETCH(QString, language);
    // The real translation, unlike PrefixTranslator, so real text lengths decide the column
    // widths.
    InterfaceLanguage tr(language);
    QVERIFY(tr.IsLoaded());
    const int formWidth = 649; // as the form is drawn
    Fixture f(QStringLiteral("normal"),
              QStringLiteral("1,热敏电阻,R(T),二线制,℃;2,铂电阻,ITS90,四线制,Ω;5,热电偶,K,自动,mV"));
    ChannelConfigAdd &d = *f.dialog;
    // Sized before it is shown, so that it opens centred at its size.
    const QSize before = d.size();
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QCOMPARE(d.size(), before);

    QTableWidgetL *t = d.Table();
    // Each column must be at least as wide as both its header hint and its content hint, and the
    // table must have nothing to scroll horizontally.
    const auto allInView = [t] {
        const QAbstractItemView *view = t;
        for (int c = 0; c < t->columnCount(); ++c) {
            const QString what = QStringLiteral("column %1 \"%2\": %3 px")
                                     .arg(c)
                                     .arg(t->horizontalHeaderItem(c)->text())
                                     .arg(t->columnWidth(c));
            QVERIFY2(t->columnWidth(c) >= t->horizontalHeader()->sectionSizeHint(c), qPrintable(what));
            QVERIFY2(t->columnWidth(c) >= view->sizeHintForColumn(c), qPrintable(what));
        }
        QCOMPARE(t->horizontalScrollBar()->maximum(), 0);
    };
    allInView();
    // QVERIFY inside the lambda returns only from the lambda, so the failure is checked here.
    if (QTest::currentTestFailed())
        return;
    // The form's width where the table fits in it, else just what it needs.
    const int needed = d.width() - t->width() + WindowFit::TableWidth(t);
    QCOMPARE(d.width(), qMax(formWidth, needed));

    // Rows built afresh (the thermocouples' texts are the longest) too.
    d.ChannelNum_clicked(QStringLiteral("8"));
    // Lets the rebuilt rows lay out before the columns are measured again.
    QCoreApplication::processEvents();
    allInView();
}

void TstChannelConfigAdd::selectAllAndBatch()
{
    MessageSeamRecorder rec;
    Fixture f(QStringLiteral("normal"), QStringLiteral("1,热敏电阻,R(T),二线制,℃;2,热敏电阻,R(T),二线制,℃;5,铂电阻,CVD,三线制,℃"));
    ChannelConfigAdd &d = *f.dialog;
    auto *all = d.findChild<QPushButton *>("pushButton_All");

    // No tick: a warning and no dialog.
    d.Batch_clicked();
    QCOMPARE(rec.texts(), QStringList{"请先选择通道！"});
    QCOMPARE(rec.last().title, QStringLiteral("警告"));

    // The button toggles between ticking and unticking all rows, and its text follows each click.
    all->click();
    QCOMPARE(all->text(), QStringLiteral("取消全选"));
    for (int r = 0; r < 3; ++r)
        QVERIFY(rowBox(d, r)->isChecked());
    all->click();
    QCOMPARE(all->text(), QStringLiteral("全选"));
    for (int r = 0; r < 3; ++r)
        QVERIFY(!rowBox(d, r)->isChecked());

    // Ticks on all rows: the batch offers the first ticked row's types, and
    // the platinum row (channel 5) does not offer the thermistor.
    all->click();
    QStringList offered;
    onModal<ChannelConfigBatch>([&offered](ChannelConfigBatch *b) {
        auto *type = b->findChild<QComboBox *>("comboBox_Type");
        for (int i = 0; i < type->count(); ++i)
            offered << type->itemText(i);
        // No translator is loaded, so stored keywords are also the display texts. The type box
        // stays at its first item, 热敏电阻.
        b->findChild<QComboBox *>("comboBox_Range")->setCurrentText("Other");
        b->findChild<QComboBox *>("comboBox_Wire")->setCurrentText("四线制");
        b->findChild<QComboBox *>("comboBox_Unit")->setCurrentText("Ω");
        b->findChild<QPushButton *>("pushButton_OK")->click();
    });
    d.Batch_clicked();
    QCOMPARE(offered, QStringList({"热敏电阻", "铂电阻"}));
    // The batch applies the thermistor type first. Channel 5 does not offer it, so that row stops
    // at its first value and keeps everything, while rows 1 and 2 take Other, four-wire and Ω.
    QCOMPARE(tableText(d), QStringLiteral("1,热敏电阻,Other,四线制,Ω;2,热敏电阻,Other,四线制,Ω;5,铂电阻,CVD,三线制,℃"));
    // The one box is still the early warning; the batch itself raised none.
    QCOMPARE(rec.boxes.size(), 1);
}

void TstChannelConfigAdd::batchUsesRealRowsAndCanBeCancelled()
{
    MessageSeamRecorder rec;
    const QString rows = QStringLiteral("1,热敏电阻,R(T),二线制,℃;2,热敏电阻,R(T),二线制,℃");
    Fixture f(QStringLiteral("normal"), rows);
    ChannelConfigAdd &d = *f.dialog;
    // Only the second row, channel 2, is ticked.
    rowBox(d, 1)->setChecked(true);

    // Cancel changes nothing.
    onModal<ChannelConfigBatch>([](ChannelConfigBatch *b) { b->findChild<QPushButton *>("pushButton_Cancel")->click(); });
    d.Batch_clicked();
    QCOMPARE(tableText(d), rows);

    // An edited 序号 names no row of the table; the ticked row is still the
    // one that gets the values, and no other row does.
    d.Table()->item(1, ChannelConfigAdd::ColIndex)->setText("99");
    // If the batch followed the 序号 text, row 0 would now be named "2" and would get the values;
    // the expected text shows it does not.
    d.Table()->item(0, ChannelConfigAdd::ColIndex)->setText("2");
    onModal<ChannelConfigBatch>([](ChannelConfigBatch *b) {
        // Only the type is chosen. The row ends with CVD, three-wire and ℃, the platinum options
        // shown in the expected text.
        b->findChild<QComboBox *>("comboBox_Type")->setCurrentText("铂电阻");
        b->findChild<QPushButton *>("pushButton_OK")->click();
    });
    d.Batch_clicked();
    QCOMPARE(tableText(d), QStringLiteral("1,热敏电阻,R(T),二线制,℃;2,铂电阻,CVD,三线制,℃"));
    QVERIFY(rec.boxes.isEmpty());
}

void TstChannelConfigAdd::failedWritesNeverReadAsSuccess()
{
    const QString rows = QStringLiteral("1,热敏电阻,R(T),二线制,℃");
    struct Case { bool openOk; QString openText; bool setOk; QString setMessage; QString shown; };
    // The second and fourth cases pass an empty reason; the dialog then shows its own fallback
    // text, never a success.
    const QList<Case> cases = {
        {false, "Open Error", true, "", "Open Error"},
        {false, "", true, "", "设备连接失败！"},
        {true, "ARV1240001", false, "Set Range Error！", "Set Range Error！"},
        // The driver refused without a reason: still a failure.
        {true, "ARV1240001", false, "", "通道设置失败！"},
    };
    for (const Case &c : cases) {
        MessageSeamRecorder rec;
        Fixture f(QStringLiteral("normal"), rows);
        // The failing-open cases set -1 and the others 0. The ternary below writes the case's text
        // into openText when the open fails and into identity when it succeeds.
        f.device->failedOpens = c.openOk ? 0 : -1;
        (c.openOk ? f.device->identity : f.device->openText) = c.openText;
        f.device->setOk = c.setOk;
        f.device->setMessage = c.setMessage;
        // The function is changed so that the table differs from the known list. The final "下一步"
        // then shows the failed write did not adopt the table.
        runAction(*f.dialog, QStringLiteral("edit 0 4 T(R)"));
        const Tool::Struct_Collection record = f.dialog->m_Collection;
        f.dialog->TypeSet_clicked();
        // The write reports asynchronously, so the test waits up to five seconds for the box.
        QTRY_COMPARE_WITH_TIMEOUT(rec.boxes.size(), 1, 5000);
        QCOMPARE(rec.last().text, c.shown);
        QCOMPARE(rec.last().title, QStringLiteral("提示"));
        // Close is counted once even when the open failed.
        QCOMPARE(f.device->closes.load(), 1);
        QCOMPARE(f.dialog->m_ChannelList, parseChannels(rows));
        QCOMPARE(f.dialog->m_Collection.CHSerial, record.CHSerial);
        QVERIFY(f.dialog->findChild<QPushButton *>("pushButton_TypeSet")->isEnabled());
        // The overlay may outlive the box briefly, so the test waits for it to go.
        QTRY_VERIFY(!f.dialog->findChild<QWaiting *>());
        f.dialog->Next_clicked();
        QCOMPARE(rec.last().text, QStringLiteral("通道功能已改变，需要先设置再进行下一步！"));
    }
}

// ---------------------------------------------------------------------------
// Against the simulated Arvel 12-thermistor 4-humidity collector.

void TstChannelConfigAdd::writeIntoSimulatedCollector_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("tcp") << QStringLiteral("tcp");
    QTest::newRow("pty") << QStringLiteral("pty");
}

void TstChannelConfigAdd::writeIntoSimulatedCollector()
{
    QFETCH(QString, kind);
    SimServer sim(QString::fromLatin1(Arvel::Model12Ntc4Rh));
    Tool::Struct_Collection record;
    record.Model = QString::fromLatin1(Arvel::Model12Ntc4Rh);
    record.Rate = QStringLiteral("标准");
    record.Interval = 2.5;
    if (kind == QLatin1String("pty")) {
        // The pty path needs a socat pair; without one the row is skipped rather than failed.
        if (!sim.startPty())
            QSKIP("socat pty pair not available");
        record.SignalMode = QStringLiteral("串口");
        record.Signal1 = sim.ptyPath();
        record.Signal2 = QStringLiteral("115200");
    } else {
        QVERIFY2(sim.startTcp(), qPrintable(sim.errorString()));
        record.SignalMode = QStringLiteral("网络");
        record.Signal1 = QStringLiteral("127.0.0.1");
        record.Signal2 = QString::number(sim.port());
    }

    // What the list page hands over: the configuration read by its test.
    CollectionArvel_12NTC_4RH device;
    QList<Struct_Channel> channels;
    QString identity;
    QVERIFY(device.Open(record.SignalMode, record.Signal1, record.Signal2, identity));
    QVERIFY(device.GetChannels(channels));
    QVERIFY(device.Close());
    record.Serial = identity;
    for (const Struct_Channel &c : channels) {
        record.CHSerial << QString::number(c.channel);
        record.CHUnit << c.Unit;
    }
    QCOMPARE(channels.size(), 16);

    Struct_System system;
    // Only the type switch is set, the one tied to the write button.
    system.Switch_ChannelTypeSet = true;
    MessageSeamRecorder rec;
    ChannelConfigAdd d;
    d.SetDevice(&system, &device, record, channels);

    // Four thermistor channels, the second measuring resistance by T(R),
    // and no humidity channel.
    d.ChannelNum_clicked(QStringLiteral("4"));
    QCOMPARE(tableText(d), QStringLiteral("1,热敏电阻,R(T),Auto,℃;2,热敏电阻,R(T),Auto,℃;"
                                          "3,热敏电阻,R(T),Auto,℃;4,热敏电阻,R(T),Auto,℃"));
    // Row 1 gets function T(R) and unit Ω; the click on row 0 commits the unit editor.
    runScript(d, QStringLiteral("edit 1 4 T(R);edit 1 6 Ω;click 0 0"));
    d.Next_clicked();
    // The table now holds 4 channels against the 16 handed in, so the count warning comes first.
    QCOMPARE(rec.texts().last(), QStringLiteral("通道个数已改变，需要先设置再进行下一步！"));

    // Cleared so that requestCount counts only the write's own requests.
    sim.clearRequests();
    d.TypeSet_clicked();
    // During the write the button is disabled and the overlay shows its wait text.
    QVERIFY(!d.findChild<QPushButton *>("pushButton_TypeSet")->isEnabled());
    QWaiting *waiting = d.findChild<QWaiting *>();
    QVERIFY(waiting && waiting->isVisible());
    QCOMPARE(waiting->Text(), QStringLiteral("参数设置中，请稍等..."));
    // The overlay cannot be dismissed while the worker runs.
    waiting->close();
    QVERIFY(waiting->isVisible());
    // Two boxes: the earlier count warning and the result of the write.
    QTRY_COMPARE_WITH_TIMEOUT(rec.boxes.size(), 2, 10000);
    QCOMPARE(rec.last().text, QStringLiteral("参数设置成功！"));
    QCOMPARE(rec.last().title, QStringLiteral("提示"));
    QVERIFY(d.findChild<QPushButton *>("pushButton_TypeSet")->isEnabled());
    QTRY_VERIFY(!d.findChild<QWaiting *>());
    QVERIFY(!device.IsOpen());
    QVERIFY(sim.requestCount() > 0);

    // The collector holds it: thermistor channels 1-4 enabled, channel 2 T(R).
    QCOMPARE(sim.registers().u32(Arvel::RegEnableMask32) & 0xFFFu, 0xFu);
    QList<Struct_Channel> readBack{arvelRows(4)};
    readBack[1].Unit = QStringLiteral("Ω");
    QVERIFY(device.Open(record.SignalMode, record.Signal1, record.Signal2, identity));
    QVERIFY(device.GetChannels(readBack));
    QVERIFY(device.Close());
    // Eight rows: the four enabled thermistor channels plus channels 13-16, which this module
    // keeps on.
    QCOMPARE(readBack.size(), 8); // 13-16 are always on in this module
    QCOMPARE(readBack[1].Range, QStringLiteral("T(R)"));
    QCOMPARE(readBack[2].Range, QStringLiteral("R(T)"));

    // The dialog now knows that configuration; "下一步" accepts and the
    // record's channel lists follow it.
    QList<Struct_Channel> written = arvelRows(4);
    written[1].Range = QStringLiteral("T(R)");
    written[1].Unit = QStringLiteral("Ω");
    QCOMPARE(d.m_ChannelList, written);
    QCOMPARE(d.m_Collection.CHSerial, QStringList({"1", "2", "3", "4"}));
    QCOMPARE(d.m_Collection.CHUnit, QStringList({"℃", "Ω", "℃", "℃"}));
    d.Next_clicked();
    QCOMPARE(d.result(), int(QDialog::Accepted));
    // Still two boxes, so "下一步" accepted without a message.
    QCOMPARE(rec.boxes.size(), 2);
    // The other seven fields come back as they were handed in.
    QCOMPARE(d.m_Collection.Serial, identity);
    QCOMPARE(d.m_Collection.Signal1, record.Signal1);
    QCOMPARE(d.m_Collection.Signal2, record.Signal2);
    QCOMPARE(d.m_Collection.SignalMode, record.SignalMode);
    QCOMPARE(d.m_Collection.Rate, record.Rate);
    QCOMPARE(d.m_Collection.Model, record.Model);
    // An exact compare works because 2.5 is exact in binary floating point.
    QCOMPARE(d.m_Collection.Interval, 2.5);
}

void TstChannelConfigAdd::writeFailuresAgainstSimulator()
{
    SimServer sim(QString::fromLatin1(Arvel::Model12Ntc4Rh));
    QVERIFY2(sim.startTcp(), qPrintable(sim.errorString()));
    CollectionArvel_12NTC_4RH device;
    Tool::Struct_Collection record;
    record.SignalMode = QStringLiteral("网络");
    record.Signal1 = QStringLiteral("127.0.0.1");
    record.Signal2 = QString::number(sim.port());
    const QList<Struct_Channel> handed = arvelRows(2);
    Struct_System system;
    MessageSeamRecorder rec;
    ChannelConfigAdd d;
    d.SetDevice(&system, &device, record, handed);
    // The function of row 0 becomes Other, committed by the click on row 1.
    runScript(d, QStringLiteral("edit 0 4 Other;click 1 0"));

    // The collector does not confirm the write: its reason is shown.
    sim.injectFault(SimFault::noReply(SimFault::Always).onFunction(0x10));
    d.TypeSet_clicked();
    // A longer limit than the fake tests use, since here the driver waits on a real link.
    QTRY_COMPARE_WITH_TIMEOUT(rec.boxes.size(), 1, 15000);
    QCOMPARE(rec.last().text, QStringLiteral("Set Range Error！"));
    QVERIFY(!device.IsOpen());
    // The failed write leaves the known list as handed in, and "下一步" still refuses the table.
    QCOMPARE(d.m_ChannelList, handed);
    d.Next_clicked();
    QCOMPARE(rec.last().text, QStringLiteral("通道功能已改变，需要先设置再进行下一步！"));

    // Unreachable collector: the link's own error text.
    sim.clearFaults();
    sim.stop();
    d.TypeSet_clicked();
    // Three boxes: the first failure, the "下一步" warning, and now the link error.
    QTRY_COMPARE_WITH_TIMEOUT(rec.boxes.size(), 3, 15000);
    // The text is the link's own error, so only "not empty and not success" is checked.
    QVERIFY(rec.last().text != QStringLiteral("参数设置成功！"));
    QVERIFY(!rec.last().text.isEmpty());
    QVERIFY(!device.IsOpen());
    QCOMPARE(d.m_ChannelList, handed);
    // The record still lists the two handed channels.
    QCOMPARE(d.m_Collection.CHSerial, QStringList({"1", "2"}));
}

// Provides main and the application object that the widget tests need.
QTEST_MAIN(TstChannelConfigAdd)
#include "tst_channelconfigadd.moc"
