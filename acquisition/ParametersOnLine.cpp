/*
 * Drives the online run's window around its OnLineRun engine. The constructor relays the engine's
 * reports into the dialog's queued signals, so worker threads reach the widgets only through the
 * GUI thread. SetSystem builds one chart and one statistics tab per project and starts the display
 * timer before asking the engine to set up. SetDialog_slots then begins the run. The OK button's
 * text is the state shared by OK_clicked and closeEvent: "停止" while running, "继续" while the engine
 * waits for the operator, and "结束" once the run has ended or failed.
 */
#include "ParametersOnLine.h"
#include "ui_ParametersOnLine.h"

#include "MessageSeam.h"
#include "QWaiting.h"
#include "Struct_System.h"
#include "Timing.h"

#include "ParametersChart.h"
#include "ParametersStatistics.h"

#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QtDebug>

ParametersOnLine::ParametersOnLine(QWidget *parent)
    : QDialog(parent), ui(new Ui::ParametersOnLine), Run(new OnLineRun)
{
    ui->setupUi(this);
    setWindowIcon(QIcon(QStringLiteral(":/Tavrion/Image/Parameters.png")));
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    TitleTip = tr("提示");
    ui->lineEdit_Information->setReadOnly(true);
    // The line carries the run's state and the conditions beside it: it takes
    // the row's free width (the spacer only what is left).
    ui->horizontalLayout_OK->setStretchFactor(ui->lineEdit_Information, 1);

    connect(ui->pushButton_OK, &QPushButton::clicked, this, &ParametersOnLine::OK_clicked);
    // Queued connections run the slot later in the dialog's own thread, whichever thread emitted
    // the signal.
    connect(this, &ParametersOnLine::SetDialog_signals, this, &ParametersOnLine::SetDialog_slots,
            Qt::QueuedConnection);
    connect(this, &ParametersOnLine::Information_signals, this, &ParametersOnLine::Information_slots,
            Qt::QueuedConnection);
    connect(this, &ParametersOnLine::SaveAuditLog_signals, this, &ParametersOnLine::SaveAuditLog_slots,
            Qt::QueuedConnection);
    connect(this, &ParametersOnLine::MessageBox_signals, this, &ParametersOnLine::MessageBox_slots,
            Qt::QueuedConnection);

    // The engine's workers report through the dialog's own signals.
    connect(Run, &OnLineRun::SetDialog_signals, this, &ParametersOnLine::SetDialog_signals);
    connect(Run, &OnLineRun::Information_signals, this, &ParametersOnLine::Information_signals);
    connect(Run, &OnLineRun::SaveAuditLog_signals, this, &ParametersOnLine::SaveAuditLog_signals);
    connect(Run, &OnLineRun::MessageBox_signals, this, &ParametersOnLine::MessageBox_signals);
    // Nulling the pointer after deleting it keeps SetDialog_slots and the destructor from deleting
    // the waiting box a second time.
    connect(Run, &OnLineRun::WaitingForStart_signals, this, [this] {
        delete Waiting;
        Waiting = nullptr;
    }, Qt::QueuedConnection);
    // While the engine waits for the operator the button reads "继续", and OK_clicked then offers to
    // end the project or reconnect.
    connect(Run, &OnLineRun::OperatorWait_signals, this, [this](bool waiting) {
        ui->pushButton_OK->setText(waiting ? tr("继续") : tr("停止"));
    }, Qt::QueuedConnection);
    connect(Run, &OnLineRun::Note_signals, this, &ParametersOnLine::ShowNote, Qt::QueuedConnection);
    // These two use the default connection, which Qt queues only when the engine emits them from
    // another thread.
    connect(Run, &OnLineRun::Started_signals, this, &ParametersOnLine::RunStarted);
    connect(Run, &OnLineRun::Finished_signals, this, &ParametersOnLine::RunFinished);
}

ParametersOnLine::~ParametersOnLine()
{
    if (DisplayTimer)
        DisplayTimer->stop();
    // What the engine still reports while it ends its workers is for a
    // window that is going away.
    disconnect(Run, nullptr, this, nullptr);
    // The engine is deleted after the disconnect and before the form, so nothing it emits while
    // ending can reach deleted widgets.
    delete Run;
    delete Waiting;
    delete ui;
}

// ------------------------------------------------------------------ SetSystem

void ParametersOnLine::SetSystem(Struct_System *system)
{
    // The waiting box lives until set-up reports, through SetDialog_slots or
    // WaitingForStart_signals, or until the destructor.
    Waiting = new QWaiting(this);
    Waiting->SetText(tr("参数设置中，请稍等..."));
    Waiting->show();

    // An empty refusal means the engine accepted the system; otherwise the tabs are still built
    // from whatever projects the engine holds.
    const QString refusal = Run->SetSystem(system);

    const QList<QList<Struct_ParametersChannel>> &projects = Run->ProjectChannelList();
    ProjectCount = projects.size();
    for (int i = 0; i < ProjectCount; ++i) {
        const QList<Struct_ParametersChannel> &records = projects.at(i);
        QStringList units;
        QStringList labels;
        for (const Struct_ParametersChannel &c : records) {
            units.append(c.DisplayUnit);
            labels.append(ChannelLabel(c));
        }
        const QString number = QString::number(i + 1);
        auto *chart = new ParametersChart(this);
        chart->Init(system, records);
        Charts.append(chart);
        // Tabs go in at 2i and 2i+1, so the projects lead in pairs: project 2's result and
        // statistics tabs sit at positions 2 and 3, ahead of the form's own tabs.
        ui->tabWidget->insertTab(2 * i, chart, tr("项目") + number + tr("结果"));
        auto *statistics = new ParametersStatistics(this);
        statistics->Init(Run->Decimals(), labels, units);
        StatisticsViews.append(statistics);
        ui->tabWidget->insertTab(2 * i + 1, statistics, tr("项目") + number + tr("统计"));
    }

    // The timer starts even after a refusal; its ticks just find nothing to show.
    DisplayTimer = new QTimer(this);
    DisplayTimer->setInterval(Timing::realMs(1000));
    connect(DisplayTimer, &QTimer::timeout, this, &ParametersOnLine::Display_slots);
    DisplayTimer->start();

    // The slot is found by name through the meta-object, so it must stay a slot with this
    // signature.
    if (!refusal.isEmpty()) {
        // Shown once the dialog runs, so the box has its window.
        QMetaObject::invokeMethod(this, "SetDialog_slots", Qt::QueuedConnection, Q_ARG(bool, false),
                                  Q_ARG(QString, refusal));
        return;
    }
    // Its outcome comes back through SetDialog_signals.
    Run->StartSetup();
}

void ParametersOnLine::SetDialog_slots(bool ok, QString message)
{
    delete Waiting;
    Waiting = nullptr;
    if (!ok) {
        ui->pushButton_OK->setText(tr("结束"));
        MessageSeam::information(this, TitleTip, message);
        return;
    }
    // The operator stopped the run during set-up, so it ends without Begin.
    if (Run->IsStopped()) {
        ui->pushButton_OK->setText(tr("结束"));
        return;
    }
    Run->Begin();
}

void ParametersOnLine::RunStarted(int result)
{
    // On success the button keeps its running text; any other result ends the run, and only the
    // two named failures also explain why.
    if (result == OnLineStore::Started)
        return;
    ui->pushButton_OK->setText(tr("结束"));
    if (result == OnLineStore::OpenFailed) {
        ShowState(tr("打开数据库失败！"));
    } else if (result == OnLineStore::ProjectsFailed) {
        ShowState(tr("项目保存失败，采集未开始。"));
        MessageSeam::information(this, TitleTip,
                                 tr("项目保存失败，采集未开始！") + QLatin1Char('\n')
                                     + Run->ProjectNameList().join(QStringLiteral(", ")));
    }
}

void ParametersOnLine::RunFinished()
{
    ui->pushButton_OK->setText(tr("结束"));
    // The last tick may have left samples queued; this call shows them before the window goes
    // quiet.
    Display_slots(); // what the last cycles queued
}

// ------------------------------------------------------------------ button and window

void ParametersOnLine::OK_clicked()
{
    const QString text = ui->pushButton_OK->text();
    // The translated button text is compared as the run's state, so every tr() of a state must
    // produce the same string.
    if (text == tr("结束")) {
        if (ConfirmUnsaved())
            accept();
        return;
    }
    if (text == tr("停止")) {
        const auto answer = MessageSeam::warning(this, TitleTip, tr("是否停止数据采集？"),
                                                 QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok,
                                                 {{QMessageBox::Ok, tr("确定")}, {QMessageBox::Cancel, tr("取消")}});
        if (answer != QMessageBox::Ok)
            return;
        Run->RequestStop();
        ShowState(tr("提前终止采集。"));
        return;
    }
    if (text == tr("继续")) {
        // Abort (终止): end the project; Retry (继续): reconnect; Cancel: nothing.
        const auto answer = MessageSeam::warning(this, TitleTip, tr("是否终止项目？"),
                                                 QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Cancel,
                                                 QMessageBox::Abort,
                                                 {{QMessageBox::Abort, tr("终止")},
                                                  {QMessageBox::Retry, tr("继续")},
                                                  {QMessageBox::Cancel, tr("取消")}});
        if (answer == QMessageBox::Abort) {
            Run->RequestStop();
            ShowState(tr("提前终止采集。"));
        } else if (answer == QMessageBox::Retry) {
            Run->Continue();
        }
    }
}

void ParametersOnLine::closeEvent(QCloseEvent *event)
{
    // Closing is allowed only after the run has ended, and then only through the same
    // unsaved-samples check as the button.
    if (ui->pushButton_OK->text() == tr("结束")) {
        if (ConfirmUnsaved())
            event->accept();
        else
            event->ignore();
        return;
    }
    event->ignore();
    MessageSeam::information(this, TitleTip, tr("正在采集中，请先结束！"));
}

void ParametersOnLine::keyPressEvent(QKeyEvent *event)
{
    // QDialog would call reject() on Escape, which hides the dialog without passing through
    // closeEvent's checks.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool ParametersOnLine::ConfirmUnsaved()
{
    const int waiting = Run->UnsavedCycles();
    // With 3 cycles waiting, the question names 3 samples. Cancel is the default, so closing needs
    // an explicit choice.
    if (waiting == 0)
        return true;
    const auto answer = MessageSeam::warning(
        this, TitleTip, tr("仍有%1个样本未保存到数据库，关闭窗口将放弃这些样本。是否关闭？").arg(waiting),
        QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel,
        {{QMessageBox::Ok, tr("关闭")}, {QMessageBox::Cancel, tr("取消")}});
    return answer == QMessageBox::Ok;
}

// ------------------------------------------------------------------ worker reports and message line

void ParametersOnLine::Information_slots(QString text)
{
    ShowState(text);
}

void ParametersOnLine::SaveAuditLog_slots(QString text)
{
    Run->SaveAuditLog_slots(text);
}

void ParametersOnLine::MessageBox_slots(QString title, QString text)
{
    MessageSeam::information(this, title, text);
}

void ParametersOnLine::ShowState(const QString &text)
{
    Messages.SetState(text);
    ShowMessages();
}

void ParametersOnLine::ShowNote(int topic, const QString &text)
{
    // Topics outside the message line's range are dropped.
    if (topic < 0 || topic >= RunMessageLine::TopicCount)
        return;
    Messages.SetNote(RunMessageLine::Topic(topic), text);
    ShowMessages();
}

void ParametersOnLine::ShowMessages()
{
    const QString text = Messages.Text();
    ui->lineEdit_Information->setText(text);
    // A line wider than the box shows its beginning (the state), the whole
    // of it in the tooltip.
    ui->lineEdit_Information->setCursorPosition(0);
    ui->lineEdit_Information->setToolTip(text);
}

// ------------------------------------------------------------------ display tick

void ParametersOnLine::Display_slots()
{
    // Tick returns the samples queued since the last tick; only the newest is shown, so earlier
    // ones in the same batch never reach the tabs.
    const QList<Struct_OnLineData> taken = Run->Tick();
    if (taken.isEmpty())
        return;
    const Struct_OnLineData &newest = taken.last();
    // A sample whose project count differs from the tabs, such as 2 entries with 3 projects, is
    // skipped rather than indexed out of range.
    if (newest.Data.size() == ProjectCount) {
        for (int i = 0; i < ProjectCount; ++i) {
            Charts.at(i)->AddSample(newest.Time, newest.Data.at(i));
            StatisticsViews.at(i)->AddSample(newest.Time, newest.Data.at(i));
        }
    }
}
