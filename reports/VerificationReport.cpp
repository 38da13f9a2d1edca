/*
 * Lists the stored projects and their channels as a checkable tree, shows one checked project's
 * description and chart, and exports its samples to a workbook or a report. Each click that checks
 * something clears the other projects, so the view, export, delete and merge actions all start
 * from the first checked project. Its row number indexes m_Projects, which QueryProject fills in
 * the tree's order. ViewProject loads the samples aside, then sets the project, channel ticks and
 * first and last samples that the chart, report defaults and exports read. The report runs on a
 * worker thread from copies, and the future watcher brings the outcome back.
 */
#include "VerificationReport.h"

#include "ui_VerificationReport.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDebug>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QSqlDatabase>
#include <QtConcurrent>

#include "MessageSeam.h"
#include "QCustomPlotL.h"
#include "QWaiting.h"
#include "ReportSamples.h"
#include "SimpleExportWorkbook.h"
#include "Struct_System.h"
#include "VerificationMerge.h"
#include "VerificationReportExport.h"
#include "WindowFit.h"

// Kept at file scope because Q_INIT_RESOURCE cannot be used inside a namespace.
static void initReportResources()
{
    // The export icon and the report logo live in the widgets library's
    // resource file, which the linker would otherwise drop.
    Q_INIT_RESOURCE(widgets_res);
}

namespace {

// Empty by default, so RunDialog falls back to exec(). SetDialogRunner replaces it for every page
// in the process.
VerificationReport::DialogRunner g_runner;

// The form's widths of the tool buttons and of the project list.
const int kButtonWidth = 90;
// The least width FitProjectList gives the list, however narrow its entries are.
const int kListWidth = 250;

} // namespace

// The samples of a viewed project as the chart takes them.
struct VerificationReport::ChartData
{
    // Times and Keys hold the same samples in the same order. Each list in Values has one value
    // per entry of Times.
    QList<QDateTime> Times;
    QVector<double> Keys;
    QVector<QVector<double>> Values; // one list per channel
    Tool::Struct_ParametersData First;
    Tool::Struct_ParametersData Last;
    // The number of samples skipped for an invalid time or a wrong number of values.
    int LeftOut = 0;
};

VerificationReport::VerificationReport(QWidget *parent) : QWidget(parent), ui(new Ui::VerificationReport)
{
    // Runs before setupUi, whose form uses the export icon from those resources.
    initReportResources();
    m_Tip = tr("提示");
    m_Warning = tr("警告");
    ui->setupUi(this);
    m_ReportExport = new Struct_ReportExport;

    m_Watcher = new QFutureWatcher<ReportRun::Outcome>(this);
    connect(m_Watcher, &QFutureWatcherBase::finished, this, &VerificationReport::ReportFinished);
    connect(this, &VerificationReport::MessageBox_signals, this, &VerificationReport::MessageBox_slots);
    connect(ui->pushButton_Query, &QPushButton::clicked, this, &VerificationReport::Query_clicked);
    connect(ui->toolButton_TimeOut, &QToolButton::clicked, this, &VerificationReport::TimeOut_clicked);
    connect(ui->pushButton_DisplayRange, &QPushButton::clicked, this, &VerificationReport::DisplayRange_clicked);
    connect(ui->toolButton_CalibrationReport, &QToolButton::clicked, this,
            &VerificationReport::CalibrationReport_clicked);
    connect(ui->treeWidget_Device, &QTreeWidget::itemClicked, this, &VerificationReport::treeItemChanged);
    connect(ui->treeWidget_Device, &QTreeWidget::itemDoubleClicked, this, &VerificationReport::treeDoubleChanged);

    // The actions are created here but added to the menu only on its first popup, in
    // contextMenuEvent.
    m_Menu = new QMenu(this);
    connect(m_Menu, &QMenu::triggered, this, &VerificationReport::onGrpMenuTriggered);
    m_ViewAction = new QAction(tr("查看项目"), this);
    m_MergeAction = new QAction(tr("项目合并"), this);
    m_SimpleExportAction = new QAction(tr("简单导出"), this);
    m_DeleteAction = new QAction(tr("删除项目"), this);

    // Long entries scroll sideways instead of being cut short.
    ui->treeWidget_Device->header()->setStretchLastSection(false);
    FitButtons();
    // A null filter binds an empty text, so the page opens with every project listed.
    QueryProject(QString());
}

VerificationReport::~VerificationReport()
{
    // The worker holds only copies, but it is joined before the page goes.
    m_Watcher->waitForFinished();
    delete m_ReportExport;
    delete ui;
}

void VerificationReport::SetDialogRunner(DialogRunner runner)
{
    g_runner = std::move(runner);
}

// The runner returns a dialog result code, which callers compare with QDialog::Accepted as they
// would exec's.
int VerificationReport::RunDialog(QDialog &dialog)
{
    return g_runner ? g_runner(dialog) : dialog.exec();
}

// Must be called before a project is viewed: until then there is no chart, ShowChart only sets the
// range editors, and the report button refuses.
void VerificationReport::SetSystem(Struct_System *system)
{
    m_System = system;
    if (!m_System->Switch_ExportADvanced)
        ui->toolButton_TimeOut->hide();
    m_Plot = new QCustomPlotL;
    m_Plot->setObjectName(QStringLiteral("customPlot_Report"));
    m_Plot->SetPrecision(m_System->DataAccuracy);
    ui->verticalLayout_Chart->addWidget(m_Plot);
}

// The description is rebuilt only when a project has been viewed, because its labels are
// translated texts.
void VerificationReport::Retranslate()
{
    ui->retranslateUi(this);
    m_Tip = tr("提示");
    m_Warning = tr("警告");
    m_ViewAction->setText(tr("查看项目"));
    m_MergeAction->setText(tr("项目合并"));
    m_SimpleExportAction->setText(tr("简单导出"));
    m_DeleteAction->setText(tr("删除项目"));
    FitButtons();
    ui->treeWidget_Device->setHeaderLabels({tr("项目列表")});
    if (m_SampleCount > 0)
        ShowInformation();
}

// ---------------------------------------------------------------- list

void VerificationReport::Query_clicked()
{
    QueryProject(ui->lineEdit_Query->text());
}

void VerificationReport::QueryProject(const QString &filter)
{
    m_Projects.clear();
    QTreeWidget *tree = ui->treeWidget_Device;
    tree->clear();
    tree->setColumnCount(1);
    tree->setHeaderLabels({tr("项目列表")});
    QList<Tool::Struct_Parameters> rows;
    // The filter is data: "%" lists every project, a quote is a quote.
    if (!Tool::queryParameters(rows, QStringLiteral("select * from Parameters where Name like '%' || ? || '%'"),
                               {filter.isNull() ? QStringLiteral("") : filter})) // a null text binds NULL
        return;
    // The rows are stored in reverse of the query's order. The tree items below follow m_Projects,
    // so a top-level row number is an index into it.
    for (int i = rows.size() - 1; i >= 0; --i)
        m_Projects.append(rows.at(i));
    const Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    for (const Tool::Struct_Parameters &p : qAsConst(m_Projects)) {
        // Each entry reads as the start time, two spaces and the name. The tooltip repeats it for
        // entries cut by the list's width.
        auto *item = new QTreeWidgetItem(tree, {p.StartTime + QStringLiteral("  ") + p.Name});
        item->setFlags(flags);
        item->setCheckState(0, Qt::Unchecked);
        item->setToolTip(0, item->text(0));
        // One child per channel label, in channel order, so CheckedChannels lines up with Channel.
        for (const QString &label : p.Channel) {
            auto *child = new QTreeWidgetItem(item, {label});
            child->setFlags(flags);
            child->setCheckState(0, Qt::Unchecked);
        }
    }
    FitProjectList();
}

void VerificationReport::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange && m_Menu) { // m_Menu: the page is built
        FitButtons();
        FitProjectList();
    }
}

void VerificationReport::FitButtons()
{
    // The form's size is the least; the English captions need more.
    for (QToolButton *button : {ui->toolButton_TimeOut, ui->toolButton_CalibrationReport}) {
        button->setMinimumWidth(0);
        // Resetting to 0 first lets the width shrink again after a language or font change. For
        // example, a caption needing 120 px gets 120 and one needing 60 gets 90.
        button->setMinimumWidth(qMax(kButtonWidth, button->sizeHint().width()));
    }
}

void VerificationReport::FitProjectList()
{
    // Two projects differ by their names, which follow the start time: the
    // list is as wide as its entries, up to a third of the screen (the
    // page's share for it); beyond that it scrolls, and the tooltip shows
    // the whole entry.
    QTreeWidget *tree = ui->treeWidget_Device;
    tree->ensurePolished();
    tree->resizeColumnToContents(0);
    // For example, a 300 px column, 1 px frames and a 16 px scroll bar give 318. On a 1920 px
    // screen the cap is 640, so the list gets 318.
    const int entries = tree->columnWidth(0) + 2 * tree->frameWidth()
                        + tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tree);
    tree->setMinimumWidth(qMax(kListWidth, qMin(entries, WindowFit::AvailableWidth(this) / 3)));
}

// Returns the first project that is checked or partly checked, or -1. The index also stays inside
// m_Projects, in case the tree has more rows.
int VerificationReport::CheckedProjectIndex() const
{
    const QTreeWidget *tree = ui->treeWidget_Device;
    for (int i = 0; i < tree->topLevelItemCount() && i < m_Projects.size(); ++i)
        if (tree->topLevelItem(i)->checkState(0) != Qt::Unchecked)
            return i;
    return -1;
}

// A bad index gives an empty list. The viewer and the exports read missing entries as checked, so
// an empty list shows every channel.
QList<bool> VerificationReport::CheckedChannels(int index) const
{
    QList<bool> out;
    const QTreeWidgetItem *item = ui->treeWidget_Device->topLevelItem(index);
    for (int i = 0; item && i < item->childCount(); ++i)
        out << (item->child(i)->checkState(0) == Qt::Checked);
    return out;
}

// The check states set here emit itemChanged, not itemClicked, so this handler does not run again
// for them.
void VerificationReport::treeItemChanged(QTreeWidgetItem *item, int)
{
    if (!item)
        return;
    QTreeWidget *tree = ui->treeWidget_Device;
    // A project item has no parent (a project without channels has no
    // children either, and counts as a project all the same).
    QTreeWidgetItem *project = item->parent() ? item->parent() : item;
    // Checking a project or any of its channels unchecks every other project and its channels,
    // which keeps one project checked at a time.
    if (item->checkState(0) == Qt::Checked) {
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem *other = tree->topLevelItem(i);
            if (other == project || other->checkState(0) == Qt::Unchecked)
                continue;
            other->setCheckState(0, Qt::Unchecked);
            for (int c = 0; c < other->childCount(); ++c)
                other->child(c)->setCheckState(0, Qt::Unchecked);
        }
    }
    if (!item->parent()) {
        // A partial state only mirrors a mix of its channels, so it is not pushed down to them.
        if (item->checkState(0) == Qt::PartiallyChecked)
            return;
        for (int c = 0; c < item->childCount(); ++c)
            item->child(c)->setCheckState(0, item->checkState(0));
        return;
    }
    // A channel was clicked, so the project's state follows its channels. For example, two of
    // three checked gives PartiallyChecked.
    int checked = 0;
    for (int c = 0; c < project->childCount(); ++c)
        if (project->child(c)->checkState(0) == Qt::Checked)
            ++checked;
    if (checked == 0)
        project->setCheckState(0, Qt::Unchecked);
    else if (checked == project->childCount())
        project->setCheckState(0, Qt::Checked);
    else
        project->setCheckState(0, Qt::PartiallyChecked);
}

void VerificationReport::treeDoubleChanged(QTreeWidgetItem *, int)
{
    ViewProject();
}

// ---------------------------------------------------------------- view

void VerificationReport::ViewProject()
{
    const int index = CheckedProjectIndex();
    if (index < 0)
        return;
    const Tool::Struct_Parameters project = m_Projects.at(index);
    const QList<bool> checked = CheckedChannels(index);
    const int n = project.Channel.size();

    // Loaded aside first: the page switches to the project only once it has
    // samples, so a failed or empty load leaves the shown project whole.
    ChartData data;
    data.Values.resize(n);
    // One buffer reused for every sample. ParseValues fills n values into it, and the values are
    // then copied into each channel's list.
    QVector<double> row(n);
    QString lastText;
    QDateTime lastTime;
    const bool ok = Tool::visitParametersData(
        project.Name, [&](const QDateTime &time, const QString &, const QString &values) {
            if (!time.isValid() || !ReportSamples::ParseValues(values, n, {}, row.data())) {
                ++data.LeftOut;
                return true;
            }
            if (data.Times.isEmpty())
                data.First = {project.Name, time, values.split(QLatin1Char(','))};
            data.Times.append(time);
            data.Keys.append(QCustomPlotL::TimeKey(time));
            for (int i = 0; i < n; ++i)
                data.Values[i].append(row.at(i));
            lastText = values;
            lastTime = time;
            return true;
        });
    // A failed read changes nothing and shows no message.
    if (!ok)
        return;
    if (data.LeftOut > 0)
        qDebug().noquote() << QStringLiteral("项目%1：%2个样本的时间无效或数值个数与通道数%3不符，未显示")
                                  .arg(project.Name)
                                  .arg(data.LeftOut)
                                  .arg(n);
    if (data.Times.isEmpty()) {
        MessageSeam::information(this, m_Tip, tr("当前项目没有采集的数据!"), QMessageBox::Ok);
        return;
    }
    data.Last = {project.Name, lastTime, lastText.split(QLatin1Char(','))};

    m_Project = project;
    m_ChannelChecked = checked;
    m_FirstData = data.First;
    m_LastData = data.Last;
    // A count above zero marks a viewed project for Retranslate and for the report button.
    m_SampleCount = data.Times.size();
    ShowInformation();
    ShowChart(data);
    SetExportDefaults();
    ui->toolButton_TimeOut->setEnabled(true);
    ui->toolButton_CalibrationReport->setEnabled(true);
}

void VerificationReport::ShowInformation()
{
    // The channel count is the number of channel entries in the tree, taken when the project was
    // viewed.
    ShowInformation(m_Project, m_ChannelChecked.size());
}

void VerificationReport::ShowInformation(const Tool::Struct_Parameters &p, int channelCount)
{
    QPlainTextEdit *text = ui->plainTextEdit_Data;
    text->clear();
    const QString comma = QStringLiteral(",");
    text->appendPlainText(tr("项目名称:") + p.Name);
    text->appendPlainText(tr("创建时间:") + p.CreateTime);
    text->appendPlainText(QString());
    text->appendPlainText(tr("使用的采集设备"));
    text->appendPlainText(tr("型号：") + p.Model.join(comma));
    text->appendPlainText(tr("序列号：") + p.Serial.join(QLatin1Char(';')));
    text->appendPlainText(tr("通讯方式：") + Tool::trStringList(p.SignalMode).join(comma));
    text->appendPlainText(tr("IP/COM：") + p.Signal1.join(comma));
    text->appendPlainText(tr("Port/BaudRate：") + p.Signal2.join(comma));
    text->appendPlainText(tr("扫描间隔：") + p.Interval + QStringLiteral("s"));
    text->appendPlainText(tr("扫描速率：") + Tool::getTrText(p.Rate.join(comma)));
    text->appendPlainText(tr("通道数量：") + QString::number(channelCount));
    text->appendPlainText(QString());
    text->appendPlainText(tr("相关参数"));
    text->appendPlainText(tr("数据采集开始时间：") + p.StartTime);
    text->appendPlainText(tr("通道编号：") + p.Channel.join(comma));
    text->appendPlainText(tr("通道单位：") + p.DisplayUnit.join(comma));
    text->moveCursor(QTextCursor::Start); // the project's name first in view
}

void VerificationReport::ShowChart(const ChartData &data)
{
    // The range editors start at the first and last sample, so DisplayRange and a range export
    // start from the whole project.
    ui->dateTimeEdit_DisplayRange1->setDateTime(data.First.time);
    ui->dateTimeEdit_DisplayRange2->setDateTime(data.Last.time);
    if (!m_Plot)
        return;
    m_Plot->clearGraphs();
    const QStringList &units = m_Project.DisplayUnit;
    // The distinct display units, in channel order. Units V, V, A give axes V and A, and left
    // true, true, false.
    QStringList axes;
    for (const QString &u : units)
        if (!axes.contains(u))
            axes.append(u);
    if (axes.size() > 1 && axes.first() != units.value(0))
        axes.swapItemsAt(0, 1);
    const int n = m_Project.Channel.size();
    QList<bool> left;
    for (int i = 0; i < n; ++i)
        left << (units.value(i) == axes.value(0));
    // Three or more units: the chart has two value axes only and stays empty.
    if (!m_Plot->InitGraphs(m_Project.Channel, axes, left, true)) {
        m_Plot->replot();
        return;
    }
    for (int i = 0; i < n; ++i)
        m_Plot->SetGraphVisible(i, m_ChannelChecked.value(i, true));
    // Every graph but the last is filled directly; the last one goes through
    // the chart's own call, which rescales and redraws once for all.
    for (int i = 0; i + 1 < n; ++i)
        m_Plot->graph(i)->setData(data.Keys, data.Values.at(i), true);
    // Takes the times and a QList of values, unlike the direct setData above.
    m_Plot->SetGraphData(n - 1, data.Times, QList<double>::fromVector(data.Values.at(n - 1)));
}

void VerificationReport::DisplayRange_clicked()
{
    // Only the chart's time range changes; the samples stay as loaded.
    if (m_Plot)
        m_Plot->SetXRange(ui->dateTimeEdit_DisplayRange1->dateTime(), ui->dateTimeEdit_DisplayRange2->dateTime());
}

// ---------------------------------------------------------------- delete

void VerificationReport::DeleteProject()
{
    // Deletes the checked project, not the tree's current item, which may be a different one.
    const int index = CheckedProjectIndex();
    if (index < 0) {
        MessageSeam::information(this, m_Tip, tr("请先选择需要删除的项目!"), QMessageBox::Ok);
        return;
    }
    const QString name = m_Projects.at(index).Name;
    // The project row and its samples go together or not at all.
    bool ok = false;
    {
        Tool::Transaction tx;
        ok = tx.isActive() && Tool::deleteParameters(name) && Tool::deleteParametersData(name) && tx.commit();
    }
    if (!ok)
        MessageSeam::information(this, m_Warning, tr("删除数据失败!"), QMessageBox::Ok);
    // The list is reloaded even after a failure, which also clears every check. The viewed project
    // stays on screen.
    QueryProject(QString());
}

// ---------------------------------------------------------------- menu

void VerificationReport::contextMenuEvent(QContextMenuEvent *event)
{
    QTreeWidget *tree = ui->treeWidget_Device;
    // The menu opens only over the tree and when it has a current item. Its actions then work on
    // the checked project.
    if (tree->topLevelItemCount() == 0 || !tree->rect().contains(tree->mapFrom(this, event->pos()))
        || !tree->currentItem())
        return;
    if (m_Menu->actions().isEmpty())
        m_Menu->addActions({m_ViewAction, m_SimpleExportAction, m_DeleteAction, m_MergeAction});
    m_Menu->popup(event->globalPos());
    event->accept();
}

void VerificationReport::onGrpMenuTriggered(QAction *action)
{
    if (action == m_ViewAction)
        ViewProject();
    else if (action == m_SimpleExportAction)
        SimpleExport();
    else if (action == m_DeleteAction)
        DeleteProject();
    else if (action == m_MergeAction)
        MergeProjects();
}

void VerificationReport::MergeProjects()
{
    const int index = CheckedProjectIndex();
    if (index < 0)
        return;
    // If SetData finds no candidates, it shows its notice and the dialog still runs with an empty
    // table. Only an accepted merge reloads the list.
    VerificationMerge dialog;
    dialog.show();
    dialog.SetData(index, m_Projects);
    if (RunDialog(dialog) == QDialog::Accepted)
        QueryProject(QString());
}

// ---------------------------------------------------------------- exports

void VerificationReport::CalibrationReport_clicked()
{
    const QString path = MessageSeam::getSaveFileName(this, tr("打开文件"), QString(),
                                                      QStringLiteral("Image Files (*.xls)"));
    // An empty path means the file dialog was cancelled. range true limits the export to the two
    // range editors.
    if (!path.isEmpty())
        DataExport(path, true);
}

void VerificationReport::SimpleExport()
{
    const int index = CheckedProjectIndex();
    if (index < 0)
        return;
    // The viewed project, its chart and its report options stay as they are.
    const Tool::Struct_Parameters project = m_Projects.at(index);
    const QList<bool> checked = CheckedChannels(index);
    const QString path = MessageSeam::getSaveFileName(this, tr("打开文件"), QString(),
                                                      QStringLiteral("Image Files (*.xls)"));
    if (!path.isEmpty())
        ExportSamples(project, checked, path, false);
}

void VerificationReport::DataExport(const QString &path, bool range)
{
    ExportSamples(m_Project, m_ChannelChecked, path, range);
}

bool VerificationReport::ExportSamples(const Tool::Struct_Parameters &project, const QList<bool> &checked,
                                       const QString &path, bool range)
{
    SimpleExportWorkbook::Options o;
    o.Project = project;
    o.ChannelChecked = checked;
    // Two decimals when no system settings are set.
    o.DataAccuracy = m_System ? m_System->DataAccuracy : 2;
    o.Range = range;
    o.From = ui->dateTimeEdit_DisplayRange1->dateTime();
    o.To = ui->dateTimeEdit_DisplayRange2->dateTime();
    o.Path = path;
    QString error;
    const bool ok = SimpleExportWorkbook::Write(o, &error);
    if (ok)
        MessageSeam::information(this, m_Tip, tr("报表生成成功!"), QMessageBox::Ok);
    else
        MessageSeam::information(this, m_Tip, tr("数据异常，生成报表失败!") + QLatin1Char('\n') + error,
                                 QMessageBox::Ok);
    return ok;
}

// ---------------------------------------------------------------- report

void VerificationReport::SetExportDefaults()
{
    // Fills the report dialog's starting values from the viewed project. The dialog edits this
    // same object, and each run gets a copy of it.
    Struct_ReportExport &r = *m_ReportExport;
    r.Interval = m_Project.Interval;
    // The report shows the checked channels only, so its unit groups and
    // pages come from them: a group without a checked channel is not offered.
    QStringList units;
    for (int i = 0; i < m_Project.DisplayUnit.size(); ++i)
        if (m_ChannelChecked.value(i, true))
            units << m_Project.DisplayUnit.at(i);
    const QStringList pair = Tool::getUnitPair(units);
    r.Unit1 = pair.value(0);
    r.Unit2 = pair.value(1);
    auto count = [&units](const QString &unit) {
        // An empty unit, as when there is no second group, counts 0.
        return unit.isEmpty() ? 0 : units.filter(unit, Qt::CaseSensitive).size();
    };
    r.Count1 = count(r.Unit1);
    r.Count2 = count(r.Unit2);
    r.Segment = QStringLiteral("1");
    // The report's default period runs from the first loaded sample to the last.
    r.Start = m_FirstData.time;
    r.End = m_LastData.time;
}

bool VerificationReport::IsReportRunning() const
{
    return m_Watcher->isRunning();
}

void VerificationReport::TimeOut_clicked()
{
    if (m_SampleCount == 0 || !m_Plot) {
        MessageSeam::information(this, m_Tip, tr("当前项目没有采集的数据!"), QMessageBox::Ok);
        return;
    }
    // A click during a running report is ignored without a message.
    if (IsReportRunning())
        return;
    // The chart is grabbed before the dialog opens, so the report shows the chart as it was on the
    // page.
    m_Pixmap = m_Plot->grab(m_Plot->rect());
    {
        VerificationReportExport dialog;
        dialog.SetData(m_ReportExport);
        dialog.show();
        // The dialog is destroyed when its block closes. A cancel returns before the waiting box
        // or the worker starts.
        if (RunDialog(dialog) != QDialog::Accepted)
            return;
    }
    if (!m_Waiting)
        m_Waiting = new QWaiting(this);
    m_Waiting->SetText(tr("数据导出中，请稍等..."));
    m_Waiting->show();

    // The worker gets copies: the chart as an image, which may be used off
    // the GUI thread, and the store's file to read the samples from.
    ReportRun::Job job;
    // The worker gets the store's file path instead of this thread's connection, because a Qt SQL
    // connection may be used only in the thread that made it.
    job.DatabaseFile = QFileInfo(QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false)
                                     .databaseName())
                           .absoluteFilePath();
    job.Project = m_Project;
    job.ChannelChecked = m_ChannelChecked;
    job.Options = *m_ReportExport;
    job.DataAccuracy = m_System->DataAccuracy;
    job.Version = m_System->Version;
    job.Chart = m_Pixmap.toImage();
    // The job is passed by value, so the worker does not touch the page's members.
    m_Watcher->setFuture(QtConcurrent::run(&VerificationReport::therad_Report, job));
}

ReportRun::Outcome VerificationReport::therad_Report(ReportRun::Job job)
{
    return ReportRun::Run(job);
}

void VerificationReport::ReportFinished()
{
    // Runs in the GUI thread. The outcome is kept so the slot can show its error text.
    m_LastOutcome = m_Watcher->result();
    emit MessageBox_signals(m_LastOutcome.Ok);
}

void VerificationReport::MessageBox_slots(bool ok)
{
    // Hides the waiting box first, then reports success, or failure with the worker's error text
    // on a second line.
    if (m_Waiting)
        m_Waiting->hide();
    if (ok)
        MessageSeam::information(this, m_Tip, tr("报表生成成功!"), QMessageBox::Ok);
    else
        MessageSeam::information(this, m_Tip,
                                 tr("数据异常，生成报表失败!") + QLatin1Char('\n') + m_LastOutcome.Error,
                                 QMessageBox::Ok);
}
