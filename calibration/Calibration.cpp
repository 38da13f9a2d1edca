/*
 * The calibration page widget: it keeps the link settings of a temperature source and a reference,
 * checks them and copies them into the shared Struct_System, then starts a project through the
 * channel dialog and, if that is accepted, the run dialog. It also lists stored projects in a
 * check-box tree whose checked channels drive viewing, recalculating, deleting, continuing and INI
 * export from a context menu. The top-level index i of the tree always matches m_Projects[i], and
 * m_ShownRows and m_ShownMissing are parallel lists that ReadChosenRows fills and ShowData,
 * Recalculate and ExportIni consume. SetSystem must come before any button is used, because the
 * handlers dereference m_System.
 */
#include "Calibration.h"
#include "ui_Calibration.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDebug>
#include <QHeaderView>
#include <QMenu>
#include <QTreeWidgetItem>

#include "BleAvailability.h"
#include "CalibrationChannel.h"
#include "CalibrationInstruments.h"
#include "CalibrationScan.h"
#include "CalibrationWork.h"
#include "CoefficientIniFile.h"
#include "CoefficientFits.h"
#include "MessageSeam.h"
#include "Struct_System.h"

namespace {

// A function-local static, so one runner is shared by every Calibration instance; an empty
// std::function makes RunDialog fall back to exec().
Calibration::DialogRunner &dialogRunner()
{
    static Calibration::DialogRunner runner;
    return runner;
}

// The menu hook works the same way; while it is empty, contextMenuEvent calls QMenu::exec.
Calibration::MenuRunner &menuRunner()
{
    static Calibration::MenuRunner runner;
    return runner;
}

// The type labels are what the dialogs compare; the combo boxes show them
// through the translation mechanism and keep the label as item data.
const char *const kLabels[] = {QT_TRANSLATE_NOOP("Calibration", "Nurab"),
                               QT_TRANSLATE_NOOP("Calibration", "Nurab-R"),
                               QT_TRANSLATE_NOOP("Calibration", "Velko"),
                               QT_TRANSLATE_NOOP("Calibration", "Velko-R"),
                               QT_TRANSLATE_NOOP("Calibration", "Other"),
                               QT_TRANSLATE_NOOP("Calibration", "OV Ilvane")};

// Only ColA is named among the coefficient columns, so ColCList is pinned to 11 after A, B, C, D,
// R0, A4 and B4 (4 to 10). DataColumns is then 13, matching the 13 header labels set in the
// constructor.
enum DataColumn { ColNumber = 0, ColType, ColRange, ColWire, ColA, ColCList = 11, ColDList, DataColumns };

} // namespace

Calibration::Calibration(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CalibrationClass)
{
    ui->setupUi(this);
    m_Tip = tr("提示");

    // ShowData writes one item into every one of these DataColumns columns for each row.
    ui->tableWidget_Result->setColumnCount(DataColumns);
    ui->tableWidget_Result->setHorizontalHeaderLabels(
        {tr("通道序号"), tr("通道类型"), tr("通道功能"), tr("接线线制"), QStringLiteral("A"), QStringLiteral("B"),
         QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("R0"), QStringLiteral("A4"), QStringLiteral("B4"),
         tr("校准标准"), tr("校准数据")});
    ui->tableWidget_Result->resizeColumnsToContents();
    // Long project names scroll instead of being cut.
    ui->treeWidget_Result->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Without this the single column would stretch to the view's width rather than follow its
    // contents, and long names would be cut.
    ui->treeWidget_Result->header()->setStretchLastSection(false);

    // The source list is filled before it is connected: the first entry is
    // shown while the source's type is still empty and untested.
    for (const QString &label : {CalibrationLabels::Bath, CalibrationLabels::BathR, CalibrationLabels::Dry,
                                 CalibrationLabels::DryR, CalibrationLabels::Other})
        ui->comboBox_Field->addItem(LabelText(label), label);

    connect(ui->pushButton_Calibration, &QPushButton::clicked, this, &Calibration::Calibration_clicked);
    connect(ui->pushButton_Field, &QPushButton::clicked, this, &Calibration::FieldScan_clicked);
    connect(ui->pushButton_Criteria, &QPushButton::clicked, this, &Calibration::CriteriaScan_clicked);
    // The handlers receive the item data, the untranslated label, so comparisons with
    // CalibrationLabels constants hold in any UI language.
    connect(ui->comboBox_Field, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int i) { Field_clicked(ui->comboBox_Field->itemData(i).toString()); });
    connect(ui->comboBox_Criteria, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int i) { Criteria_clicked(ui->comboBox_Criteria->itemData(i).toString()); });
    connect(ui->treeWidget_Result, &QTreeWidget::itemClicked, this, &Calibration::treeItemChanged);
    connect(ui->treeWidget_Result, &QTreeWidget::itemDoubleClicked, this, &Calibration::treeDoubleChanged);

    // The menu starts empty; contextMenuEvent adds the actions on first use, in a different order
    // from Actions().
    m_Menu = new QMenu(this);
    m_ActView = new QAction(tr("查看项目"), this);
    m_ActRecalculate = new QAction(tr("重新计算"), this);
    m_ActDelete = new QAction(tr("删除项目"), this);
    m_ActContinue = new QAction(tr("继续校准"), this);
    m_ActExport = new QAction(tr("Ini导出"), this);
    // One handler for the whole menu; onGrpMenuTriggered dispatches by comparing action pointers.
    connect(m_Menu, &QMenu::triggered, this, &Calibration::onGrpMenuTriggered);

    // Before any source is chosen, the reference list offers only Other (plus the thermometer when
    // BLE is available); Field_clicked rebuilds it for each source.
    ui->comboBox_Criteria->addItem(LabelText(CalibrationLabels::Other), CalibrationLabels::Other);
    if (BleAvailability::isAvailable())
        ui->comboBox_Criteria->addItem(LabelText(CalibrationLabels::Thermometer), CalibrationLabels::Thermometer);
}

Calibration::~Calibration()
{
    delete ui;
}

QString Calibration::LabelText(const QString &label)
{
    // A linear match against kLabels; for example "Velko" returns tr("Velko"), while a label not
    // in the table comes back untranslated.
    for (const char *l : kLabels)
        if (label == QLatin1String(l))
            return tr(l);
    return label;
}

QTreeWidget *Calibration::Tree() const
{
    return ui->treeWidget_Result;
}

QTableWidget *Calibration::DataTable() const
{
    return ui->tableWidget_Result;
}

QList<QAction *> Calibration::Actions() const
{
    return {m_ActView, m_ActRecalculate, m_ActDelete, m_ActContinue, m_ActExport};
}

void Calibration::SetDialogRunner(DialogRunner runner)
{
    // A static setting: it affects every page and every later dialog until another runner, or an
    // empty one, is set.
    dialogRunner() = std::move(runner);
}

void Calibration::SetMenuRunner(MenuRunner runner)
{
    menuRunner() = std::move(runner);
}

int Calibration::RunDialog(QDialog &dialog)
{
    // The runner must return the dialog's result code, because StartCalibration accepts the
    // channel step only on QDialog::Accepted.
    if (dialogRunner())
        return dialogRunner()(dialog);
    return dialog.exec();
}

void Calibration::SetSystem(Struct_System *system)
{
    m_System = system;
    // The pointer is kept, not owned. Combo index i corresponds to m_Collections[i], which
    // Calibration_clicked relies on when it picks the collector.
    m_Collections = system->ConnectedCollection;
    // Model and serial number, as the acquisition dialogs name a collector:
    // serial numbers of different models may look alike.
    for (const Tool::Struct_Collection &c : qAsConst(m_Collections))
        ui->comboBox_Collection->addItem(c.Model + QLatin1Char('_') + c.Serial);
    RefreshProjects();
}

// ---------------------------------------------------------------------------
// Source, reference and their links

void Calibration::Field_clicked(QString label)
{
    m_FieldLink.Type = label;
    // A changed source always needs a new link test.
    const bool none = label == CalibrationLabels::Other;
    // Other has no link to test, so it starts ready; any other source is not ready until its scan
    // dialog reports a working link.
    m_FieldLink.State = none;
    ui->pushButton_Field->setEnabled(!none);

    // Clearing and refilling the reference list fires currentIndexChanged, so Criteria_clicked
    // runs again and the reference link ends on the first entry: the source's built-in reference
    // if it has one, else Other.
    ui->comboBox_Criteria->clear();
    if (CalibrationLabels::hasBuiltInReference(label))
        ui->comboBox_Criteria->addItem(LabelText(label), label);
    ui->comboBox_Criteria->addItem(LabelText(CalibrationLabels::Other), CalibrationLabels::Other);
    if (BleAvailability::isAvailable())
        ui->comboBox_Criteria->addItem(LabelText(CalibrationLabels::Thermometer), CalibrationLabels::Thermometer);
}

void Calibration::Criteria_clicked(QString label)
{
    m_CriteriaLink.Type = label;
    // The thermometer counts as ready until a failed link test says not.
    const bool thermometer = label == CalibrationLabels::Thermometer;
    ui->pushButton_Criteria->setEnabled(thermometer);
    // State is true only for the thermometer. CheckDevices consults State only when the type is
    // the thermometer, so a false State on Other or a built-in reference is never read.
    m_CriteriaLink.State = thermometer;
}

void Calibration::RunLinkDialog(Struct_CalibrationLink &link)
{
    CalibrationScan dialog;
    dialog.CreateDevice(link);
    RunDialog(dialog);
    // The link is taken back from the dialog without looking at the dialog's result code.
    link = dialog.GetLink();
}

void Calibration::FieldScan_clicked()
{
    // The type is re-read from the combo because m_FieldLink.Type stays empty while the first
    // entry has never fired a change.
    m_FieldLink.Type = ui->comboBox_Field->currentData().toString();
    RunLinkDialog(m_FieldLink);
}

void Calibration::CriteriaScan_clicked()
{
    const QString label = ui->comboBox_Criteria->currentData().toString();
    // Only the thermometer reference has link settings; for every other choice this is just a
    // notice.
    if (label != CalibrationLabels::Thermometer) {
        MessageSeam::information(this, m_Tip, tr("当前标准无需设置通信信息!"));
        return;
    }
    m_CriteriaLink.Type = label;
    RunLinkDialog(m_CriteriaLink);
}

bool Calibration::CheckDevices()
{
    // The checks run in order: a linked source, then a linked thermometer, then a reference that
    // can be read automatically. For example, a linked bath with reference Other is refused by the
    // third check.
    const bool source = m_FieldLink.Type != CalibrationLabels::Other;
    if (source && !m_FieldLink.State) {
        MessageSeam::information(this, m_Tip, tr("温场未连接!"));
        return false;
    }
    if (m_CriteriaLink.Type == CalibrationLabels::Thermometer && !m_CriteriaLink.State) {
        MessageSeam::information(this, m_Tip, tr("标准未连接!"));
        return false;
    }
    // An automatic run cannot take typed reference values.
    if (source && m_CriteriaLink.Type == CalibrationLabels::Other) {
        MessageSeam::information(this, m_Tip, tr("当前温场不支持标准手动采集!"));
        return false;
    }
    // The links reach m_System only after every check passes, so a refused check leaves the system
    // settings as they were.
    m_System->FieldType = m_FieldLink.Type;
    m_System->FieldSignalMode = m_FieldLink.SignalMode;
    m_System->FieldSignal1 = m_FieldLink.Signal1;
    m_System->FieldSignal2 = m_FieldLink.Signal2;
    m_System->CriteriaType = m_CriteriaLink.Type;
    m_System->CriteriaSignalMode = m_CriteriaLink.SignalMode;
    m_System->CriteriaSignal1 = m_CriteriaLink.Signal1;
    m_System->CriteriaSignal2 = m_CriteriaLink.Signal2;
    return true;
}

// ---------------------------------------------------------------------------
// Starting and continuing a project

void Calibration::Calibration_clicked()
{
    // This must come first: qBound below needs a non-empty list, because its upper bound is size()
    // - 1.
    if (m_Collections.isEmpty()) {
        MessageSeam::information(this, m_Tip, tr("未选择采集器!"));
        return;
    }
    if (!CheckDevices())
        return;
    // A combo with no current item gives -1, which clamps to the first collector.
    const int i = qBound(0, ui->comboBox_Collection->currentIndex(), m_Collections.size() - 1);
    const Tool::Struct_Collection &c = m_Collections.at(i);
    Tool::Struct_Calibration project;
    // The time name, to the second, is the project's key in storage; the check below keeps it
    // unique.
    project.TimeName = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    project.Model = c.Model;
    project.Serial = c.Serial;
    // A project is saved over the stored one of the same time name: a new
    // project must not take the name of one already stored (two starts in
    // one second, or a clock set back).
    QList<Tool::Struct_Calibration> existing;
    if (Tool::getCalibration(existing, project.TimeName) && !existing.isEmpty()) {
        MessageSeam::information(this, m_Tip, tr("同名校准项目已存在，请稍后再试!"));
        return;
    }
    // A new project has an empty CHNumber, which the channel dialog takes as a new project and
    // answers by reading channels from the collector.
    StartCalibration(project);
}

void Calibration::StartCalibration(Tool::Struct_Calibration project)
{
    int match = -1;
    for (int i = 0; i < m_Collections.size(); ++i) {
        // The match needs both model and serial, since serials of different models may look alike;
        // a continued project must name a collector that is connected now.
        if (m_Collections.at(i).Serial == project.Serial && m_Collections.at(i).Model == project.Model) {
            match = i;
            break;
        }
    }
    // An empty time name arrives from ContinueProject when no project is checked (a
    // default-constructed project).
    if (project.TimeName.isEmpty()) {
        MessageSeam::information(this, m_Tip, tr("项目信息异常!"));
        return;
    }
    if (match < 0) {
        MessageSeam::information(this, m_Tip, tr("选择的采集器未连接!"));
        return;
    }
    // These fields are written before the dialogs because CalibrationChannel::SetSystem reads
    // them.
    m_System->TimeName = project.TimeName;
    m_System->Model = project.Model;
    m_System->Serial = project.Serial;
    m_System->CHNumber = project.CHNumber;
    m_System->CalibrationCollection = m_Collections.at(match);

    CalibrationChannel channel;
    channel.SetSystem(m_System);
    channel.show();
    // A rejected channel dialog ends here: no run, and the project list is not refreshed.
    if (RunDialog(channel) != QDialog::Accepted)
        return;

    CalibrationWork work;
    work.SetSystem(m_System);
    work.show();
    RunDialog(work);
    // The list is reloaded after the run dialog whatever its result, so a project the run stored
    // shows up.
    RefreshProjects();
}

void Calibration::ContinueProject()
{
    Tool::Struct_Calibration project;
    const int chosen = ChosenProject();
    if (chosen >= 0)
        project = m_Projects.at(chosen);
    // CheckDevices runs before StartCalibration, so a refused link check is reported before a
    // missing project choice.
    if (CheckDevices())
        StartCalibration(project);
}

// ---------------------------------------------------------------------------
// Context menu

void Calibration::contextMenuEvent(QContextMenuEvent *event)
{
    QTreeWidget *tree = ui->treeWidget_Result;
    // The event position is global; it is mapped into the tree's coordinates so that right-clicks
    // elsewhere on the page show no menu.
    const bool overTree = tree->rect().contains(tree->mapFromGlobal(event->globalPos()));
    if (tree->topLevelItemCount() == 0 || !overTree || !tree->currentItem())
        return;
    // The actions are added once, on the first menu shown.
    if (!m_MenuFilled) {
        m_Menu->addAction(m_ActView);
        m_Menu->addAction(m_ActDelete);
        m_Menu->addAction(m_ActRecalculate);
        m_Menu->addAction(m_ActContinue);
        m_Menu->addAction(m_ActExport);
        m_MenuFilled = true;
    }
    // A test runner replaces exec(); to reach onGrpMenuTriggered it has to trigger an action
    // itself.
    if (menuRunner())
        menuRunner()(*m_Menu, event->globalPos());
    else
        m_Menu->exec(event->globalPos());
    event->accept();
}

void Calibration::onGrpMenuTriggered(QAction *action)
{
    if (action == m_ActView)
        ViewProject();
    else if (action == m_ActRecalculate)
        Recalculate();
    else if (action == m_ActDelete)
        DeleteProject();
    else if (action == m_ActContinue)
        ContinueProject();
    else if (action == m_ActExport)
        ExportIni();
}

// ---------------------------------------------------------------------------
// Project list

void Calibration::RefreshProjects()
{
    QTreeWidget *tree = ui->treeWidget_Result;
    // The tree is cleared first; if loading fails, it stays empty and the method returns.
    tree->clear();
    tree->setColumnCount(1);
    tree->setHeaderLabels({tr("项目列表")});

    QList<Tool::Struct_Calibration> rows;
    if (!Tool::getCalibration(rows, QString()))
        return;
    m_Projects.clear();
    // m_Projects holds the rows in reverse of the order getCalibration returns them. The tree
    // items are then created in m_Projects order so that top-level index and list index agree.
    for (int i = rows.size() - 1; i >= 0; --i)
        m_Projects << rows.at(i);

    // There is no automatic tristate; treeItemChanged keeps parent and child check states
    // consistent by hand.
    const Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
    for (const Tool::Struct_Calibration &p : qAsConst(m_Projects)) {
        auto *top = new QTreeWidgetItem(tree, {p.TimeName + QLatin1Char('-') + p.Serial});
        top->setFlags(flags);
        top->setCheckState(0, Qt::Unchecked);
        for (const QString &number : p.CHNumber) {
            auto *child = new QTreeWidgetItem(top, {number});
            child->setFlags(flags);
            child->setCheckState(0, Qt::Unchecked);
        }
    }
}

void Calibration::treeItemChanged(QTreeWidgetItem *item, int column)
{
    Q_UNUSED(column)
    if (!item)
        return;
    // A project item is a top-level item, whether or not it has channels.
    const bool isProject = item->parent() == nullptr;
    QTreeWidgetItem *project = isProject ? item : item->parent();
    QTreeWidget *tree = ui->treeWidget_Result;

    // At most one project is checked at a time: checking any item clears every other project and
    // its channels. The setCheckState calls do not emit itemClicked, so this does not recurse.
    if (item->checkState(0) == Qt::Checked) {
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem *other = tree->topLevelItem(i);
            if (other == project || other->checkState(0) == Qt::Unchecked)
                continue;
            other->setCheckState(0, Qt::Unchecked);
            for (int j = 0; j < other->childCount(); ++j)
                other->child(j)->setCheckState(0, Qt::Unchecked);
        }
    }

    // A channel click recomputes its project's state; for example, 2 of 3 channels checked gives
    // PartiallyChecked.
    if (!isProject) {
        int checked = 0;
        for (int j = 0; j < project->childCount(); ++j)
            if (project->child(j)->checkState(0) == Qt::Checked)
                ++checked;
        project->setCheckState(0, checked == 0 ? Qt::Unchecked
                                  : checked == project->childCount() ? Qt::Checked
                                                                     : Qt::PartiallyChecked);
        return;
    }
    const Qt::CheckState state = item->checkState(0);
    // A partial state is not pushed down, so the channels keep their own states.
    if (state == Qt::PartiallyChecked)
        return;
    for (int j = 0; j < item->childCount(); ++j)
        item->child(j)->setCheckState(0, state);
}

void Calibration::treeDoubleChanged(QTreeWidgetItem *item, int column)
{
    // The double-clicked item is ignored; ViewProject shows whatever project and channels are
    // checked.
    Q_UNUSED(item)
    Q_UNUSED(column)
    ViewProject();
}

int Calibration::ChosenProject() const
{
    QTreeWidget *tree = ui->treeWidget_Result;
    // Both counts bound the loop, so an index past m_Projects is never returned even if the tree
    // and list sizes differ.
    for (int i = 0; i < tree->topLevelItemCount() && i < m_Projects.size(); ++i)
        if (tree->topLevelItem(i)->checkState(0) != Qt::Unchecked)
            return i;
    return -1;
}

Tool::Struct_CalibrationData Calibration::GetCalibrationData(QString name, QString number, bool *found)
{
    Tool::Struct_CalibrationData row;
    const bool ok = Tool::getCalibrationData(row, name, number);
    if (found)
        *found = ok;
    // On failure the row is replaced by a default one, so nothing partly filled leaks to the
    // caller.
    return ok ? row : Tool::Struct_CalibrationData();
}

bool Calibration::ReadChosenRows()
{
    // The lists are cleared before the choice is checked, so with no project chosen they stay
    // empty.
    m_ShownRows.clear();
    m_ShownMissing.clear();
    const int chosen = ChosenProject();
    if (chosen < 0)
        return false;
    m_Current = m_Projects.at(chosen);
    QTreeWidgetItem *item = ui->treeWidget_Result->topLevelItem(chosen);
    for (int j = 0; j < item->childCount() && j < m_Current.CHNumber.size(); ++j) {
        if (item->child(j)->checkState(0) != Qt::Checked)
            continue;
        bool found = false;
        // Rows follow the checked channels in channel order; a missing row keeps only the project
        // name and channel number, so it can still be shown.
        Tool::Struct_CalibrationData row = GetCalibrationData(m_Current.TimeName, m_Current.CHNumber.at(j), &found);
        if (!found) {
            row.Name = m_Current.TimeName;
            row.Number = m_Current.CHNumber.at(j);
        }
        m_ShownRows << row;
        m_ShownMissing << !found;
    }
    return true;
}

QList<Tool::Struct_CalibrationData> Calibration::StoredShownRows() const
{
    QList<Tool::Struct_CalibrationData> out;
    // m_ShownMissing is indexed in parallel with m_ShownRows; value() gives false for an index it
    // lacks.
    for (int i = 0; i < m_ShownRows.size(); ++i)
        if (!m_ShownMissing.value(i))
            out << m_ShownRows.at(i);
    return out;
}

void Calibration::ViewProject()
{
    if (ReadChosenRows())
        ShowData();
}

void Calibration::ShowData()
{
    QTableWidget *t = ui->tableWidget_Result;
    t->setRowCount(0);
    for (int i = 0; i < m_ShownRows.size(); ++i) {
        const Tool::Struct_CalibrationData &r = m_ShownRows.at(i);
        t->insertRow(i);
        QStringList cells;
        // A missing row has only two cells; cells.value(c) yields an empty string for the
        // remaining columns, so every column still gets an item.
        if (m_ShownMissing.value(i)) {
            cells << r.Number << tr("数据缺失");
        } else {
            cells << r.Number << Tool::getTrText(r.Type) << r.Range << Tool::getTrText(r.Wire) << r.A << r.B << r.C
                  << r.D << r.R0 << r.A4 << r.B4 << r.CList.join(QLatin1Char(','))
                  << r.DList.join(QLatin1Char(','));
        }
        for (int c = 0; c < DataColumns; ++c)
            t->setItem(i, c, new QTableWidgetItem(cells.value(c)));
    }
    t->resizeColumnsToContents();
}

void Calibration::Recalculate()
{
    if (!ReadChosenRows())
        return;
    // A copy of the rows as read, restored if saving fails.
    const QList<Tool::Struct_CalibrationData> before = m_ShownRows;
    QStringList failures;
    QList<Tool::Struct_CalibrationData> stored;
    for (int i = 0; i < m_ShownRows.size(); ++i) {
        if (m_ShownMissing.value(i))
            continue;
        const CoefficientFits::Result r = CoefficientFits::FitRecord(m_ShownRows[i]);
        if (r.outcome == CoefficientFits::Outcome::Failed) {
            failures << r.message;
            qDebug().noquote() << "重新计算：" << r.message;
        }
        // Every found row is queued for saving, including those whose fit failed; the failure
        // messages are collected and shown together after the table is redrawn.
        stored << m_ShownRows.at(i);
    }
    // One transaction: a failure leaves every stored row as it was, and the
    // rows in memory go back to what is stored.
    if (!stored.isEmpty() && !Tool::replaceCalibrationData(stored)) {
        m_ShownRows = before;
        MessageSeam::information(this, m_Tip, tr("数据库保存数据失败！"));
        return;
    }
    ShowData();
    if (!failures.isEmpty())
        MessageSeam::information(this, m_Tip, failures.join(QLatin1Char('\n')));
}

void Calibration::DeleteProject()
{
    const int chosen = ChosenProject();
    if (chosen < 0) {
        MessageSeam::information(this, m_Tip, tr("请先选择需要删除的项目!"));
        return;
    }
    // The project row and its channel rows go together or not at all.
    if (!Tool::deleteCalibrationProject(m_Projects.at(chosen)))
        MessageSeam::information(this, m_Tip, tr("删除数据失败!"));
    // The shown rows and the table are emptied whether or not the delete succeeded, and the list
    // is reloaded from storage.
    m_ShownRows.clear();
    m_ShownMissing.clear();
    RefreshProjects();
    ShowData();
}

void Calibration::ExportIni()
{
    // Only rows found in storage are exported; missing ones never reach the file.
    const QList<Tool::Struct_CalibrationData> rows = StoredShownRows();
    if (rows.isEmpty()) {
        MessageSeam::information(this, m_Tip, tr("请先选择需要导出的通道!"));
        return;
    }
    QList<QStringList> columns;
    // Ten columns with one entry per exported row: the seven coefficients, then the constants "1"
    // and "0", then the project name.
    for (int k = 0; k < 10; ++k)
        columns << QStringList();
    for (const Tool::Struct_CalibrationData &r : rows) {
        columns[0] << r.A;
        columns[1] << r.B;
        columns[2] << r.C;
        columns[3] << r.D;
        columns[4] << r.R0;
        columns[5] << r.A4;
        columns[6] << r.B4;
        columns[7] << QStringLiteral("1");
        columns[8] << QStringLiteral("0");
        columns[9] << r.Name;
    }
    const QString path =
        MessageSeam::getSaveFileName(this, tr("保存文件"), QString(), QStringLiteral("Config Files (*.ini)"));
    // An empty path means the save dialog was cancelled; nothing is written.
    if (path.isEmpty())
        return;
    QString error;
    if (!CoefficientIniFile::write(path, columns, &error)) {
        MessageSeam::information(this, m_Tip, error);
        return;
    }
    MessageSeam::information(this, m_Tip, tr("数据导出成功！"));
}
