/*
 * Drives the channel set-up dialog through its table, the way an operator or a paste would, and
 * checks both what the table shows and what "下一步" writes into the system's channel list. Each test
 * builds a Struct_System with two collector records (prepare) and opens the dialog on it (open).
 * It then changes cells either through the editors a click opens (clickCell, typeInto) or by
 * writing items directly (put), and presses pushButton_OK while a MessageSeamRecorder answers the
 * message boxes. Tests that compare messages clear the recorder with fresh() just before a press,
 * so the texts they read belong to that press alone.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>
#include <memory>

#include "InterfaceLanguage.h"
#include "MessageSeam.h"
#include "ParametersChannel.h"
#include "QTableWidgetL.h"
#include "Struct_System.h"
#include "WindowFit.h"
#include "tst_parameters_fixture.h"

using C = ParametersChannel;

namespace {

QString cell(const ParametersChannel &d, int row, int column)
{
    const QTableWidgetItem *it = d.Table()->item(row, column);
    return it ? it->text() : QStringLiteral("<none>");
}

// One text per table row, top to bottom, so a whole column can be compared against one expected
// list.
QStringList columnTexts(const ParametersChannel &d, int column)
{
    QStringList out;
    for (int r = 0; r < d.Table()->rowCount(); ++r)
        out << cell(d, r, column);
    return out;
}

// The check box of a notify-column cell, found through QTableWidgetL's helper; tests use it both
// to read a box's state and to tick it directly.
QCheckBox *checkBox(const ParametersChannel &d, int row, int column)
{
    return QTableWidgetL::CellCheckBox(d.Table(), row, column);
}

// Looks the button up by its object name; a null result means the dialog has no such child.
QPushButton *button(const ParametersChannel &d, const char *name)
{
    return d.findChild<QPushButton *>(QString::fromLatin1(name));
}

// The default of 7 matches the rows prepare yields: 3 channels of the first collector plus 4 of
// the second.
QStringList repeated(const QString &text, int n = 7)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << text;
    return out;
}

// Clicks a cell the way the operator does: on the table's viewport.
void clickCell(ParametersChannel &d, int row, int column)
{
    // Scrolling first matters: a cell outside the view has a visual rectangle outside the
    // viewport, and the click would miss it.
    QTableWidget *t = d.Table();
    t->scrollTo(t->model()->index(row, column));
    const QRect r = t->visualRect(t->model()->index(row, column));
    // The click goes to the viewport so the table's own mouse handling runs; that handling is what
    // opens the editors and triggers fill-down in these tests.
    QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
}

// Clicks a cell and types into the line edit it opens.
void typeInto(ParametersChannel &d, int row, int column, const QString &text)
{
    clickCell(d, row, column);
    // A click that opened no editor, or a different kind of editor, gives null here; QVERIFY2 then
    // fails the test and returns from this helper only.
    auto *e = qobject_cast<QLineEdit *>(d.Table()->cellWidget(row, column));
    QVERIFY2(e, "no line edit opened");
    // Selecting all first makes the typed keys replace the old text; otherwise typing "2" into a
    // cell reading "1" would give "12".
    e->selectAll();
    QTest::keyClicks(e, text);
}

// Text placed in a cell as a paste does, without any editor.
void put(ParametersChannel &d, int row, int column, const QString &text)
{
    // No editor opens, so the number editors' key filtering does not apply: texts such as "inf" or
    // "1e999" reach the checks of "下一步" unchanged.
    d.Table()->setItem(row, column, new QTableWidgetItem(text));
}

} // namespace

// Each slot builds its own Struct_System and dialog. The dialog writes its results through the
// pointer given to SetSystem, and sys is declared before the dialog, so the dialog is destroyed
// first.
class TestParametersChannel : public QObject
{
    Q_OBJECT

    // Every test runs with its boxes answered, so a refusal nobody expected
    // fails the test instead of hanging it on a real message box.
    std::unique_ptr<MessageSeamRecorder> m_rec;
    // Relies on init having created m_rec; clearing it means texts() and last() see only the
    // messages of the next press.
    MessageSeamRecorder &fresh()
    {
        m_rec->boxes.clear();
        return *m_rec;
    }

    // Two collectors: 3 channels labelled 1..3, then 4 channels 101..104.
    static void prepare(Struct_System &sys, bool notification, int projects = 2)
    {
        // Switch_Notification decides whether the four limit columns and the two select-all
        // buttons appear: 12 columns with it, 8 without.
        sys.Switch_Notification = notification;
        // mid keeps the first names: a count of 2 gives alpha and beta, a count of 1 gives only
        // alpha.
        sys.ProjectName = QStringList{QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")}
                              .mid(0, projects);
        sys.ProjectCollection = {collector(QStringLiteral("Arvel-NTC-16CH"), QStringLiteral("A1"), 3, 1),
                                 collector(QStringLiteral("Brenik-TC-32CH"), QStringLiteral("B2"), 4, 101)};
        // The second collector reads mV, mV, ℃, mV, so once the projects are split, beta shows two
        // units.
        sys.ProjectCollection[1].CHUnit = QStringList{"mV", "mV", "℃", "mV"};
    }

    std::unique_ptr<ParametersChannel> open(Struct_System &sys)
    {
        auto d = std::make_unique<ParametersChannel>();
        d->SetSystem(&sys);
        d->show();
        // A dialog that is never exposed only causes a warning; the later clicks or width checks
        // then decide the test.
        if (!QTest::qWaitForWindowExposed(d.get()))
            qWarning("dialog not exposed");
        return d;
    }

    // Sends the last four rows to the second project (the first three stay
    // with the first), so both projects have channels.
    static void splitProjects(ParametersChannel &d)
    {
        // Starts at row 3, the first row of the second collector, because prepare gives the first
        // collector 3 channels.
        for (int r = 3; r < d.Table()->rowCount(); ++r)
            put(d, r, C::ColProject, QStringLiteral("beta"));
    }

private slots:
    // A new recorder for each test, so boxes raised by one test never show up in the next.
    void init() { m_rec = std::make_unique<MessageSeamRecorder>(); }
    void cleanup() { m_rec.reset(); }

    void tableWithNotifications()
    {
        Struct_System sys;
        prepare(sys, true);
        auto d = open(sys);
        QTableWidgetL *t = d->Table();
        // Twelve columns: device, type, channel, unit, project, display unit, M, B, and two
        // enable/value pairs for the limits.
        QCOMPARE(t->columnCount(), 12);
        QCOMPARE(t->rowCount(), 7);
        QStringList headers;
        for (int c = 0; c < t->columnCount(); ++c)
            headers << t->horizontalHeaderItem(c)->text();
        QCOMPARE(headers, (QStringList{"设备序号", "设备类型", "通道序号", "通道单位", "项目", "显示单位", "Mx+B(M)",
                                       "Mx+B(B)", "下限通知", "下限", "上限通知", "上限"}));
        // Device numbers are shown 1-based: the first record appears as "1".
        QCOMPARE(columnTexts(*d, C::ColDevice), (QStringList{"1", "1", "1", "2", "2", "2", "2"}));
        QCOMPARE(cell(*d, 4, C::ColModel), QStringLiteral("Brenik-TC-32CH"));
        QCOMPARE(columnTexts(*d, C::ColChannel), (QStringList{"1", "2", "3", "101", "102", "103", "104"}));
        QCOMPARE(columnTexts(*d, C::ColUnit), (QStringList{"℃", "℃", "℃", "mV", "mV", "℃", "mV"}));
        QCOMPARE(columnTexts(*d, C::ColDisplayUnit), columnTexts(*d, C::ColUnit));
        QCOMPARE(columnTexts(*d, C::ColProject), repeated(QStringLiteral("alpha")));
        // Untouched rows show M 1, B 0, low 0 and high 100; the same values are stored when
        // notifications are off.
        QCOMPARE(cell(*d, 6, C::ColM), QStringLiteral("1"));
        QCOMPARE(cell(*d, 6, C::ColB), QStringLiteral("0"));
        QCOMPARE(cell(*d, 6, C::ColLow), QStringLiteral("0"));
        QCOMPARE(cell(*d, 6, C::ColHigh), QStringLiteral("100"));
        QVERIFY(checkBox(*d, 0, C::ColLowEnable) && !checkBox(*d, 0, C::ColLowEnable)->isChecked());
        QVERIFY(checkBox(*d, 6, C::ColHighEnable)->isEnabled());
        QVERIFY(t->verticalHeader()->isHidden());
        // With no edit triggers, cells change only through the widgets the dialog places on a
        // click, which is why the helpers click the viewport.
        QCOMPARE(t->editTriggers(), QAbstractItemView::NoEditTriggers);
        for (int c : {C::ColDevice, C::ColModel, C::ColChannel, C::ColUnit})
            QVERIFY(!(t->item(0, c)->flags() & Qt::ItemIsEditable));
        QVERIFY(!button(*d, "pushButton_Low")->isHidden());
    }

    // Select-all toggles every box of its column and its own text.
    void selectAllButtons()
    {
        Struct_System sys;
        prepare(sys, true);
        auto d = open(sys);
        QPushButton *low = button(*d, "pushButton_Low");
        low->click();
        QCOMPARE(low->text(), QStringLiteral("取消全选"));
        for (int r = 0; r < 7; ++r) {
            // The low button ticks only its own column; the high boxes stay clear.
            QVERIFY(checkBox(*d, r, C::ColLowEnable)->isChecked());
            QVERIFY(!checkBox(*d, r, C::ColHighEnable)->isChecked());
        }
        low->click();
        QCOMPARE(low->text(), QStringLiteral("下限全选"));
        for (int r = 0; r < 7; ++r)
            QVERIFY(!checkBox(*d, r, C::ColLowEnable)->isChecked());
        QPushButton *high = button(*d, "pushButton_Hight");
        high->click();
        QCOMPARE(high->text(), QStringLiteral("取消全选"));
        QVERIFY(checkBox(*d, 6, C::ColHighEnable)->isChecked());
        high->click();
        QVERIFY(!checkBox(*d, 6, C::ColHighEnable)->isChecked());
    }

    // An edit is copied into every row below once another cell is clicked;
    // a later edit further down overrides only from its row on.
    void fillDown()
    {
        Struct_System sys;
        prepare(sys, true);
        auto d = open(sys);
        // The edit in row 0 reaches all seven rows once the click on row 1 ends it, and the table
        // is then no longer editing.
        typeInto(*d, 0, C::ColM, QStringLiteral("2"));
        clickCell(*d, 1, C::ColChannel);
        QCOMPARE(columnTexts(*d, C::ColM), repeated(QStringLiteral("2")));
        QVERIFY(!d->Table()->IsEditing());

        // The second edit, at row 2, rewrites rows 2 to 6 to 3 while rows 0 and 1 keep 2.
        typeInto(*d, 2, C::ColM, QStringLiteral("3"));
        clickCell(*d, 0, C::ColB);
        QCOMPARE(columnTexts(*d, C::ColM), (QStringList{"2", "2", "3", "3", "3", "3", "3"}));
        // Merely clicking a fill-down cell copies its text downwards too.
        clickCell(*d, 5, C::ColDisplayUnit);
        clickCell(*d, 5, C::ColChannel);
        // Row 5's ℃ is copied down to row 6, which read mV; the rows above it keep their units.
        QCOMPARE(columnTexts(*d, C::ColDisplayUnit), (QStringList{"℃", "℃", "℃", "mV", "mV", "℃", "℃"}));
        // Read-only columns open nothing and copy nothing.
        clickCell(*d, 0, C::ColUnit);
        QVERIFY(!d->Table()->cellWidget(0, C::ColUnit));
        clickCell(*d, 3, C::ColChannel);
        QCOMPARE(columnTexts(*d, C::ColUnit), (QStringList{"℃", "℃", "℃", "mV", "mV", "℃", "mV"}));

        // The number editors refuse letters other than E/e.
        clickCell(*d, 6, C::ColHigh);
        auto *e = qobject_cast<QLineEdit *>(d->Table()->cellWidget(6, C::ColHigh));
        QVERIFY(e);
        e->clear();
        QTest::keyClicks(e, QStringLiteral("1x5e2"));
        // Typing "1x5e2" drops only the x, leaving "15e2".
        QCOMPARE(e->text(), QStringLiteral("15e2"));
    }

    // The project editor on row 4 sends rows 4 to the last to the second
    // project; "下一步" then builds one record per row, in table order.
    void projectEditorAndRecords()
    {
        Struct_System sys;
        prepare(sys, true);
        Struct_ParametersChannel stale;
        stale.Channel = QStringLiteral("old");
        // Two stale records go in beforehand, so a list of seven afterwards shows the list was
        // replaced, not appended to.
        sys.ProjectChannel = {stale, stale};
        auto d = open(sys);

        clickCell(*d, 4, C::ColProject);
        auto *combo = qobject_cast<QComboBox *>(d->Table()->cellWidget(4, C::ColProject));
        QVERIFY(combo);
        // The combo lists the two project names, with the row's current project selected.
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->currentText(), QStringLiteral("alpha"));
        // Index 1 sends rows 4 to 6 to beta.
        combo->setCurrentIndex(1);
        // Row 3 to the second project too, by a paste-like write.
        put(*d, 3, C::ColProject, QStringLiteral("beta"));
        // "-1.5e1" is read as -15 and "+.25" as 0.25, so signed and exponent forms both pass.
        put(*d, 1, C::ColM, QStringLiteral("-1.5e1"));
        put(*d, 1, C::ColB, QStringLiteral("+.25"));
        put(*d, 6, C::ColDisplayUnit, QStringLiteral("℃")); // beta: mV and ℃
        checkBox(*d, 5, C::ColLowEnable)->setChecked(true);
        put(*d, 5, C::ColLow, QStringLiteral("-20"));
        checkBox(*d, 2, C::ColHighEnable)->setChecked(true);
        put(*d, 2, C::ColHigh, QStringLiteral("37.5"));

        MessageSeamRecorder &rec = fresh();
        button(*d, "pushButton_OK")->click();
        QVERIFY2(rec.boxes.isEmpty(), qPrintable(rec.texts().join('|')));
        QCOMPARE(d->result(), int(QDialog::Accepted));

        const QList<Struct_ParametersChannel> &list = sys.ProjectChannel;
        QCOMPARE(list.size(), 7);
        QStringList labels;
        for (const Struct_ParametersChannel &c : list) {
            // Labels join the 1-based device with the channel text, so "2-101" is channel 101 of
            // the second collector.
            labels << QStringLiteral("%1-%2").arg(c.DeviceIndex + 1).arg(c.Channel);
            QCOMPARE(c.Type, QStringLiteral("Auto"));
            QCOMPARE(c.Range, QStringLiteral("Auto"));
            QCOMPARE(c.Wire, QStringLiteral("Auto"));
        }
        QCOMPARE(labels, (QStringList{"1-1", "1-2", "1-3", "2-101", "2-102", "2-103", "2-104"}));
        QList<int> projects;
        for (const Struct_ParametersChannel &c : list)
            projects << c.ProjectIndex;
        // ProjectIndex is the position in ProjectName: alpha 0, beta 1.
        QCOMPARE(projects, (QList<int>{0, 0, 0, 1, 1, 1, 1}));
        QCOMPARE(list.at(1).M, -15.0);
        QCOMPARE(list.at(1).B, 0.25);
        QCOMPARE(list.at(0).M, 1.0);
        QCOMPARE(list.at(3).Unit, QStringLiteral("mV"));
        QCOMPARE(list.at(6).Unit, QStringLiteral("mV"));
        QCOMPARE(list.at(6).DisplayUnit, QStringLiteral("℃"));
        QVERIFY(list.at(5).LowEnable);
        QCOMPARE(list.at(5).Low, -20.0);
        QVERIFY(!list.at(5).HighEnable);
        QVERIFY(list.at(2).HighEnable);
        QCOMPARE(list.at(2).High, 37.5);
        // Row 0 keeps the default high of 100 even though its box is unticked.
        QCOMPARE(list.at(0).High, 100.0);
    }

    void checks_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");

        // A row of -1 puts the text into every row of the column; an empty message means the press
        // must succeed.
        QTest::newRow("empty display unit") << 4 << int(C::ColDisplayUnit) << "" << "单位不能为空！";
        QTest::newRow("comma in display unit") << 0 << int(C::ColDisplayUnit) << "℃,F" << "显示单位不能包含“,”！";
        QTest::newRow("M 1-2") << 2 << int(C::ColM) << "1-2" << "输入的M参数异常！";
        QTest::newRow("M empty") << 6 << int(C::ColM) << "" << "输入的M参数异常！";
        QTest::newRow("M inf pasted") << 0 << int(C::ColM) << "inf" << "输入的M参数异常！";
        QTest::newRow("B nan pasted") << 0 << int(C::ColB) << "nan" << "输入的B参数异常！";
        QTest::newRow("B e5") << 1 << int(C::ColB) << "e5" << "输入的B参数异常！";
        QTest::newRow("low 1..2") << 3 << int(C::ColLow) << "1..2" << "输入的下限温度异常！";
        QTest::newRow("high overflow") << 3 << int(C::ColHigh) << "1e999" << "输入的上限温度异常！";
        // Writing alpha into every row leaves beta with no channel, and the refusal names it as
        // project 2 (1-based).
        QTest::newRow("project 2 without channels") << -1 << int(C::ColProject) << "alpha" << "项目2:未选择通道！";
        // A name that matches no project takes every channel away from both projects, and the
        // first refusal in order names project 1.
        QTest::newRow("pasted unknown project") << -1 << int(C::ColProject) << "nobody" << "项目1:未选择通道！";
        QTest::newRow("gain 0 accepted") << 0 << int(C::ColM) << "0" << "";
        QTest::newRow("B 1E-3 accepted") << 0 << int(C::ColB) << "1E-3" << "";
    }

    // One refusal per press, the first in table order; the project channel
    // list keeps its previous contents and the cells keep their texts.
    void checks()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(QString, message);

        Struct_System sys;
        prepare(sys, true);
        Struct_ParametersChannel stale;
        stale.Channel = QStringLiteral("old");
        sys.ProjectChannel = {stale};
        auto d = open(sys);
        // The split comes first, so both projects have channels and only the tested text can cause
        // a refusal.
        splitProjects(*d);
        if (row >= 0) {
            put(*d, row, column, text);
        } else {
            for (int r = 0; r < d->Table()->rowCount(); ++r)
                put(*d, r, column, text);
        }
        MessageSeamRecorder &rec = fresh();
        button(*d, "pushButton_OK")->click();
        if (message.isEmpty()) {
            QVERIFY2(rec.boxes.isEmpty(), qPrintable(rec.texts().join('|')));
            QCOMPARE(d->result(), int(QDialog::Accepted));
            QCOMPARE(sys.ProjectChannel.size(), 7);
            return;
        }
        // Exactly one message per press, and the previous list, one stale record, is kept.
        QCOMPARE(rec.texts(), QStringList{message});
        QCOMPARE(rec.last().title, QStringLiteral("警告"));
        QVERIFY(d->result() != QDialog::Accepted);
        QCOMPARE(sys.ProjectChannel.size(), 1);
        QCOMPARE(sys.ProjectChannel.at(0).Channel, QStringLiteral("old"));
        if (row >= 0)
            QCOMPARE(cell(*d, row, column), text);
    }

    void threeUnitsInOneProject()
    {
        Struct_System sys;
        prepare(sys, true);
        auto d = open(sys);
        splitProjects(*d); // alpha shows ℃, beta mV and ℃
        // Alpha now shows F, K and ℃, three units, so project 1 is refused.
        put(*d, 0, C::ColDisplayUnit, QStringLiteral("F"));
        put(*d, 1, C::ColDisplayUnit, QStringLiteral("K"));
        MessageSeamRecorder &rec = fresh();
        button(*d, "pushButton_OK")->click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("项目1:通道单位最多为两类！")});
        // Alpha drops to F and ℃, while beta becomes mV, ℃ and %RH, three units, so the refusal
        // moves to project 2.
        put(*d, 1, C::ColDisplayUnit, QStringLiteral("F"));
        put(*d, 6, C::ColDisplayUnit, QStringLiteral("%RH"));
        button(*d, "pushButton_OK")->click();
        QCOMPARE(rec.texts().last(), QStringLiteral("项目2:通道单位最多为两类！"));
        QVERIFY(d->result() != QDialog::Accepted);
    }

    // Two units per project pass, also when the other project has two others.
    void twoUnitsPerProject()
    {
        Struct_System sys;
        prepare(sys, true);
        auto d = open(sys);
        splitProjects(*d);
        // Alpha shows F and ℃, and beta shows mV and %RH across rows 3 to 6: two units each.
        put(*d, 0, C::ColDisplayUnit, QStringLiteral("F")); // alpha: F, ℃
        put(*d, 5, C::ColDisplayUnit, QStringLiteral("%RH")); // beta: mV, %RH
        MessageSeamRecorder &rec = fresh();
        button(*d, "pushButton_OK")->click();
        QVERIFY2(rec.boxes.isEmpty(), qPrintable(rec.texts().join('|')));
        QCOMPARE(d->result(), int(QDialog::Accepted));
    }

    // A row whose project text matches no name still gets its record (so
    // later positions stay right), with project index -1.
    void unknownProjectKeepsPosition()
    {
        Struct_System sys;
        // With only alpha, the unmatched row 3 gets index -1 while rows 4 to 6 stay at 0, so alpha
        // still has channels and nothing is refused.
        prepare(sys, true, 1);
        auto d = open(sys);
        put(*d, 3, C::ColProject, QStringLiteral("pasted"));
        MessageSeamRecorder &rec = fresh();
        button(*d, "pushButton_OK")->click();
        QVERIFY2(rec.boxes.isEmpty(), qPrintable(rec.texts().join('|')));
        QCOMPARE(sys.ProjectChannel.size(), 7);
        QCOMPARE(sys.ProjectChannel.at(3).ProjectIndex, -1);
        QCOMPARE(sys.ProjectChannel.at(3).Channel, QStringLiteral("101"));
        QCOMPARE(sys.ProjectChannel.at(4).ProjectIndex, 0);
    }

    void withoutNotifications()
    {
        Struct_System sys;
        prepare(sys, false);
        auto d = open(sys);
        QCOMPARE(d->Table()->columnCount(), 8);
        QVERIFY(button(*d, "pushButton_Low")->isHidden());
        QVERIFY(button(*d, "pushButton_Hight")->isHidden());
        splitProjects(*d);
        MessageSeamRecorder &rec = fresh();
        button(*d, "pushButton_OK")->click();
        QVERIFY2(rec.boxes.isEmpty(), qPrintable(rec.texts().join('|')));
        QCOMPARE(sys.ProjectChannel.size(), 7);
        for (const Struct_ParametersChannel &c : qAsConst(sys.ProjectChannel)) {
            QVERIFY(!c.LowEnable);
            QVERIFY(!c.HighEnable);
            QCOMPARE(c.Low, 0.0);
            QCOMPARE(c.High, 100.0);
        }
    }

    // A collector record with fewer units than channels: the row shows no
    // unit and "下一步" asks for a display unit instead of inventing one.
    void missingUnit()
    {
        Struct_System sys;
        prepare(sys, true, 1);
        // Three channels with two units leave row 2 without a unit; its display unit is empty as
        // well, which triggers the unit refusal.
        sys.ProjectCollection[0].CHUnit.removeLast();
        auto d = open(sys);
        QCOMPARE(d->Table()->rowCount(), 7);
        QCOMPARE(cell(*d, 2, C::ColUnit), QString());
        MessageSeamRecorder &rec = fresh();
        button(*d, "pushButton_OK")->click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("单位不能为空！")});
        put(*d, 2, C::ColDisplayUnit, QStringLiteral("℃"));
        button(*d, "pushButton_OK")->click();
        QCOMPARE(d->result(), int(QDialog::Accepted));
        QCOMPARE(sys.ProjectChannel.at(2).Unit, QString());
        QCOMPARE(sys.ProjectChannel.at(2).DisplayUnit, QStringLiteral("℃"));
    }

    // The dialog widens until every column (units, limits) is in view, as
    // far as the screen allows, in both languages.
    void everyColumnInView_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("Chinese") << "zh";
        QTest::newRow("English") << "en";
    }

    void everyColumnInView()
    {
        QFETCH(QString, language);
        // The translator stays loaded for the whole test, so both dialogs are laid out in the same
        // language.
        InterfaceLanguage tr(language);
        QVERIFY(tr.IsLoaded());
        Struct_System sys;
        prepare(sys, true);
        // A long project name widens the project column, which the width checks must take into
        // account.
        sys.ProjectName[0] = QStringLiteral("Arvel-Run-Chamber-12");

        WindowFit::SetAvailableWidth(1920);
        auto wide = open(sys);
        WindowFit::SetAvailableWidth(1000);
        auto narrow = open(sys);
        // Reset before the checks, so the value does not carry into later tests.
        WindowFit::SetAvailableWidth(0);

        // A scroll maximum of 0 means every column fits without horizontal scrolling.
        QCOMPARE(wide->Table()->horizontalScrollBar()->maximum(), 0);
        QVERIFY(wide->width() <= 1920);
        // A smaller screen: as wide as it is, the rest scrolls.
        QVERIFY2(narrow->width() <= 1000 && narrow->width() >= 902, qPrintable(QString::number(narrow->width())));
    }

    // A second confirmed run leaves only its own records.
    void listRebuiltEachTime()
    {
        Struct_System sys;
        prepare(sys, true, 1);
        {
            auto d = open(sys);
            // The first press writes 7 records; after the second collector is removed the table
            // has 3 rows, so a count of 3 ending in channel "3" shows the list is rebuilt on each
            // press.
            button(*d, "pushButton_OK")->click();
            QCOMPARE(sys.ProjectChannel.size(), 7);
        }
        sys.ProjectCollection.removeLast();
        auto d = open(sys);
        button(*d, "pushButton_OK")->click();
        QCOMPARE(sys.ProjectChannel.size(), 3);
        QCOMPARE(sys.ProjectChannel.last().Channel, QStringLiteral("3"));
    }
};

QTEST_MAIN(TestParametersChannel)
#include "tst_parameterschannel.moc"
