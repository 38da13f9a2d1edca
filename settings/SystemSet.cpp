/*
 * Runs the system settings page: it shows the values of a Struct_System and writes each group the
 * operator confirms to the settings rows, updating the Struct_System fields only after the write
 * succeeded. SetSystem must come first, since every button and check-box handler except
 * Recovery_clicked and ShowEmailServerHint returns at once while m_System is null. Backup and
 * restore work runs on a pool thread through RunWaiting, which keeps a waiting dialog up and holds
 * back user input until the work returns. Rows that belong together are written inside one
 * Tool::Transaction and rolled back together on any failed step.
 */
#include "SystemSet.h"
#include "ui_SystemSet.h"

#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QRegExpValidator>
#include <QSqlDatabase>
#include <QtConcurrent>

#include "DatabaseRestore.h"
#include "MessageSeam.h"
#include "QWaiting.h"
#include "Struct_System.h"
#include "SystemSetFunction.h"
#include "SystemSetRules.h"
#include "Tool.h"
#include "ToolEmail.h"
#include "ToolSqlUp.h"

namespace {

// Resolved against the process's current directory by WorkingDatabase, so backup and restore act
// on the file there.
const char *const kDatabaseFile = "DAQ.db3";
// Format of the BackupTime row written after a successful manual backup.
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

} // namespace

SystemSet::SystemSet(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::SystemSet)
{
    ui->setupUi(this);
    m_Tip = tr("提示");
    m_Warning = tr("警告");
    // The combo box is filled from this list and Fill finds the index by searching it, so the name
    // from SystemSetRules::LanguageShown must be spelled exactly as here.
    m_Languages = QStringList{QStringLiteral("中文"), QStringLiteral("English")};
    // Set_clicked reads the chosen text back with toInt, so each item's text is the DataAccuracy
    // value it stores.
    m_Precisions = QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                               QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")};
    ui->comboBox_Language->clear();
    ui->comboBox_Language->addItems(m_Languages);
    ui->comboBox_DataNumber->clear();
    ui->comboBox_DataNumber->addItems(m_Precisions);

    // A leading 0 and non-digits are refused while typing; one digit stays
    // as an incomplete entry and still reads as its number.
    const QRegExp number(QStringLiteral("^[1-9][0-9]+$"), Qt::CaseSensitive);
    ui->lineEdit_BackupsCycle->setValidator(new QRegExpValidator(number, ui->lineEdit_BackupsCycle));
    ui->lineEdit_Trigger->setValidator(new QRegExpValidator(number, ui->lineEdit_Trigger));
    // Indexed alongside EmailAddress in Fill and with the bad index from CollectEmails, so this
    // order decides which field each stored address lands in.
    m_Emails = {ui->lineEdit_Email1, ui->lineEdit_Email2, ui->lineEdit_Email3};

    connect(ui->pushButton_Set, &QPushButton::clicked, this, &SystemSet::Set_clicked);
    connect(ui->pushButton, &QPushButton::clicked, this, &SystemSet::Function_clicked);
    connect(ui->pushButton_Backups, &QPushButton::clicked, this, &SystemSet::Backups_clicked);
    connect(ui->pushButton_Select1, &QPushButton::clicked, this, &SystemSet::Select1_clicked);
    connect(ui->pushButton_Recovery, &QPushButton::clicked, this, &SystemSet::Recovery_clicked);
    connect(ui->checkBox_AutoBackup, &QCheckBox::clicked, this, &SystemSet::AutoBackup_clicked);
    connect(ui->pushButton_EmailSet, &QPushButton::clicked, this, &SystemSet::EmailSet_clicked);
    // toggled also fires on a programmatic setChecked, so the hint follows Fill as well as the
    // operator.
    connect(ui->checkBox_Trigger, &QCheckBox::toggled, this, &SystemSet::ShowEmailServerHint);
}

SystemSet::~SystemSet()
{
    delete ui;
}

void SystemSet::SetSystem(Struct_System *system)
{
    // Not deleted here; the page reads and updates this object in place after each successful
    // write.
    m_System = system;
    Fill();
}

void SystemSet::Retranslate()
{
    ui->retranslateUi(this);
    m_Tip = tr("提示");
    m_Warning = tr("警告");
    Fill();
}

void SystemSet::Fill()
{
    // Without a Struct_System the widgets keep what the form or the last fill put there.
    if (!m_System)
        return;
    ui->groupBox->setVisible(m_System->Switch_Notification);

    ui->checkBox_AutoBackup->setChecked(m_System->AutoBackup);
    ui->lineEdit_BackupsCycle->setText(QString::number(m_System->BackupCycle));
    ui->lineEdit_BackupPath->setText(m_System->BackupPath);
    ui->lineEdit_BackupPath->setEnabled(m_System->AutoBackup);

    // indexOf returns -1 for a name not in m_Languages, which leaves the combo box with no current
    // item.
    ui->comboBox_Language->setCurrentIndex(
        m_Languages.indexOf(SystemSetRules::LanguageShown(m_System->SystemLanguage)));
    ui->comboBox_DataNumber->setCurrentIndex(SystemSetRules::PrecisionIndex(m_System->DataAccuracy));

    ui->lineEdit_Trigger->setText(QString::number(m_System->EmailInterval));
    ui->checkBox_Trigger->setChecked(m_System->EmailAutoTrigger);
    for (int i = 0; i < m_Emails.size(); ++i)
        m_Emails[i]->setText(m_System->EmailAddress.value(i));
    ShowEmailServerHint();
}

void SystemSet::ShowEmailServerHint()
{
    // The server, its port and the account are not settings of this page:
    // without them every alarm mail would fail later, seen only as a
    // communication notification.
    const ToolEmail::Settings mail = ToolEmail::LoadSettings();
    // Shown only while alarm mails are switched on; with the trigger off an incomplete mail setup
    // is not reported.
    const bool missing = ui->checkBox_Trigger->isChecked() && !mail.IsConfigured();
    if (missing) {
        // Named by what is wrong: a server and an account that are set
        // would only mislead the operator into looking for them.
        ui->label_EmailServer->setText(
            mail.Server.isEmpty() || mail.Account.isEmpty()
                ? tr("报警邮件无法发送：未设置邮件服务器。请在工作目录的 config.ini 的 [Email] 组中填写 Server 和 Account（见 README 的“报警邮件”一节）。")
                : tr("报警邮件无法发送：工作目录的 config.ini 的 [Email] 组中的 Port 无效，应为 1 到 65535 之间的端口号（见 README 的“报警邮件”一节）。"));
    }
    ui->label_EmailServer->setVisible(missing);
}

QString SystemSet::WorkingDatabase() const
{
    return QDir::current().absoluteFilePath(QString::fromLatin1(kDatabaseFile));
}

template <class R>
R SystemSet::RunWaiting(const QString &text, std::function<R()> work)
{
    // The waiting dialog lives on the stack, so it closes as soon as the result has been returned.
    QWaiting waiting(this);
    waiting.SetText(text);
    waiting.show();
    QFutureWatcher<R> watcher;
    QEventLoop loop;
    connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run(std::move(work)));
    // The nested loop keeps painting and timers going but defers clicks and keys, so no handler of
    // this page starts again meanwhile; it is skipped when the work has already finished.
    if (!watcher.isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Makes sure the result is ready before it is read, however the loop ended.
    watcher.waitForFinished();
    return watcher.result();
}

// ------------------------------------------------------------------ backup

void SystemSet::AutoBackup_clicked()
{
    if (!m_System)
        return;
    const bool on = ui->checkBox_AutoBackup->isChecked();
    // toInt yields 0 for an empty or non-numeric field, so those cases are refused with the
    // zero-cycle message.
    const int cycle = ui->lineEdit_BackupsCycle->text().toInt();
    if (cycle == 0) {
        // clicked arrives after the box has changed state, so setting !on puts it back where it
        // was.
        ui->checkBox_AutoBackup->setChecked(!on);
        MessageSeam::information(this, m_Warning, tr("备份周期不能为0！"));
        return;
    }
    // The folder is checked only when switching on; switching off with a missing folder is
    // allowed.
    if (on && !QFileInfo(m_System->BackupPath).isDir()) {
        ui->checkBox_AutoBackup->setChecked(!on);
        MessageSeam::information(this, m_Tip, tr("备份路径不存在！"));
        return;
    }
    ui->lineEdit_BackupPath->setEnabled(on);

    // Both rows or neither: a switch stored without its cycle would start
    // backups on a cycle the operator never set.
    Tool::Transaction tx;
    if (!tx.isActive() || !Tool::modifySystemSetBool(QStringLiteral("AutoBackup"), on)
        || !Tool::modifySystemSet(QStringLiteral("BackupCycle"), QString::number(cycle)) || !tx.commit()) {
        tx.rollback();
        ui->checkBox_AutoBackup->setChecked(!on);
        ui->lineEdit_BackupPath->setEnabled(!on);
        MessageSeam::information(this, m_Warning, tr("设置失败！"));
        return;
    }
    // The in-memory values follow the rows only after the commit, so a failure leaves m_System as
    // it was.
    m_System->AutoBackup = on;
    m_System->BackupCycle = cycle;
}

void SystemSet::Select1_clicked()
{
    if (!m_System)
        return;
    const QString dir = MessageSeam::getExistingDirectory(this, tr("选择目录"), QStringLiteral("./"));
    // Empty means the dialog was cancelled; nothing is written.
    if (dir.isEmpty())
        return;
    ui->lineEdit_BackupPath->setText(dir);
    // The field already shows the new folder; after a failed write it goes back to the stored one.
    if (!Tool::modifySystemSet(QStringLiteral("BackupPath"), dir)) {
        ui->lineEdit_BackupPath->setText(m_System->BackupPath);
        MessageSeam::information(this, m_Warning, tr("设置失败！"));
        return;
    }
    m_System->BackupPath = dir;
}

void SystemSet::Backups_clicked()
{
    if (!m_System)
        return;
    // Uses the folder shown in the field, not m_System->BackupPath.
    const QString folder = ui->lineEdit_BackupPath->text();
    if (folder.isEmpty()) {
        MessageSeam::information(this, m_Warning, tr("请选择备份路径！"));
        return;
    }
    if (!QFileInfo(folder).isDir()) {
        MessageSeam::information(this, m_Tip, tr("备份失败：路径不存在！"));
        return;
    }
    const QString target = Tool::backupFileName(folder, QDateTime::currentDateTime());
    qDebug().noquote() << "备份路径：" << QDir::toNativeSeparators(target);
    // Taken before the copy: when a file of that name was already there, the failure is reported
    // as that clash instead of r.why.
    const bool existed = QFileInfo::exists(target);
    const QString source = WorkingDatabase();
    struct Result
    {
        bool ok = false;
        QString why;
    };
    // The lambda runs on a pool thread and works on its own copies of both paths.
    const Result r = RunWaiting<Result>(tr("数据库备份中，请稍等..."), [source, target] {
        Result r;
        r.ok = Tool::backupDatabase(source, target, &r.why);
        return r;
    });
    if (!r.ok) {
        const QString why = existed ? tr("同名备份文件已存在（同一分钟内只能备份一次）：") + QDir::toNativeSeparators(target)
                                    : r.why;
        MessageSeam::information(this, m_Tip, tr("备份失败！") + QLatin1Char('\n') + why);
        return;
    }
    const QDateTime now = QDateTime::currentDateTime();
    // BackupTime changes only when its row was stored, yet the backup is reported as made either
    // way.
    if (Tool::modifySystemSet(QStringLiteral("BackupTime"), now.toString(kTimeFormat)))
        m_System->BackupTime = now;
    MessageSeam::information(this, m_Tip, tr("备份成功！"));
}

void SystemSet::Recovery_clicked()
{
    QString chosen = MessageSeam::getOpenFileName(this, tr("选择文件"), QStringLiteral("/"),
                                                  QStringLiteral("Config Files (*.db3)"));
    if (chosen.isEmpty())
        return;
    // Backslashes become forward slashes before the path is compared and copied.
    chosen.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString working = WorkingDatabase();
    const auto fail = [this](const QString &why) {
        MessageSeam::information(this, m_Tip, tr("恢复失败！") + QLatin1Char('\n') + why);
    };
    // Restoring the working database onto itself is refused before any copy is made.
    if (DatabaseRestore::IsSameFile(chosen, working)) {
        fail(tr("所选文件就是正在使用的数据库。"));
        return;
    }

    struct Prepared
    {
        bool ok = false;
        QString copy;
        QString why;
    };
    // PrepareCopy leaves a copy of the chosen file in p.copy; each later path that does not swap
    // it in removes it.
    const Prepared p = RunWaiting<Prepared>(tr("正在检查备份文件，请稍等..."), [chosen, working] {
        Prepared p;
        p.ok = DatabaseRestore::PrepareCopy(chosen, working, p.copy, p.why);
        return p;
    });
    if (!p.ok) {
        fail(p.why);
        return;
    }
    if (MessageSeam::question(this, tr("恢复"),
                              tr("将用所选文件替换当前数据库：\n%1\n当前数据库会另存为带日期的文件。是否继续？")
                                  .arg(QDir::toNativeSeparators(chosen)),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes) {
        QFile::remove(p.copy);
        return;
    }

    // The main window waits for a running automatic backup, then closes.
    emit SQListClose_signals();
    // SwapIn fills kept with where the former database went, shown in the success message, and why
    // with the reason on failure.
    QString kept;
    QString why;
    const bool ok = DatabaseRestore::SwapIn(p.copy, working, QDateTime::currentDateTime(), kept, why);
    if (!ok)
        QFile::remove(p.copy);
    // Reopened in every outcome: after a failure the former file is still
    // in place.
    emit SQListOpen_signals();
    if (!ok) {
        fail(why);
        return;
    }
    // false tells database() not to open the connection, so ToolSqlUp's check runs only when
    // reopening succeeded.
    if (QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false).isOpen())
        ToolSqlUp().IsUpDataV2_0_4();
    MessageSeam::information(this, m_Tip,
                             tr("恢复成功！") + QLatin1Char('\n') + tr("原数据库已另存为：")
                                 + QDir::toNativeSeparators(kept));
}

// ------------------------------------------------- precision and language

void SystemSet::Set_clicked()
{
    if (!m_System)
        return;
    // The language signal goes out before the rows are written.
    const QString language = ui->comboBox_Language->currentText();
    const int precision = ui->comboBox_DataNumber->currentText().toInt();
    // The interface switches at once; the rows follow.
    if (language != m_System->SystemLanguage)
        emit Language_signals(language);

    // Precision and language are committed together or rolled back together.
    Tool::Transaction tx;
    const bool ok = tx.isActive() && Tool::modifySystemSet(QStringLiteral("DataAccuracy"), QString::number(precision))
                    && Tool::modifySystemSet(QStringLiteral("SystemLanguage"), language) && tx.commit();
    if (!ok) {
        tx.rollback();
        MessageSeam::information(this, m_Warning, tr("设置失败！"));
        return;
    }
    m_System->SystemLanguage = language;
    m_System->DataAccuracy = precision;
    // Fill re-reads m_System, so the widgets show the values as stored.
    Fill();
    MessageSeam::information(this, m_Warning, tr("设置成功！"));
}

// ------------------------------------------------------------------ e-mail

void SystemSet::EmailSet_clicked()
{
    if (!m_System)
        return;
    QStringList fields;
    for (const QLineEdit *e : m_Emails)
        fields << e->text();
    QStringList addresses;
    int bad = -1;
    // On failure bad holds the index of the offending field, which then gets the focus.
    if (!SystemSetRules::CollectEmails(fields, addresses, bad)) {
        MessageSeam::information(this, m_Tip, tr("输入的邮件地址不合法！"));
        m_Emails.at(bad)->setFocus();
        return;
    }
    const bool trigger = ui->checkBox_Trigger->isChecked();
    // An empty field stores 0 as the interval.
    const int interval = ui->lineEdit_Trigger->text().toInt();
    // Switching alarm mail on needs at least one address; switching it off with none is accepted.
    if (trigger && addresses.isEmpty()) {
        MessageSeam::information(this, m_Tip, tr("需要设置邮件地址才能发送通知！"));
        return;
    }

    Tool::Transaction tx;
    // All three rows in one transaction; the addresses go in as a single comma-joined row.
    const bool ok = tx.isActive() && Tool::modifySystemSet(QStringLiteral("EmailInterval"), QString::number(interval))
                    && Tool::modifySystemSetBool(QStringLiteral("EmailAutoTrigger"), trigger)
                    && Tool::modifySystemSet(QStringLiteral("EmailAddress"), addresses.join(QLatin1Char(',')))
                    && tx.commit();
    if (!ok) {
        tx.rollback();
        MessageSeam::information(this, m_Warning, tr("设置失败！"));
        return;
    }
    m_System->EmailInterval = interval;
    m_System->EmailAutoTrigger = trigger;
    m_System->EmailAddress = addresses;
    ShowEmailServerHint();
    // isVisibleTo ignores whether the page's own ancestors are shown, so only
    // ShowEmailServerHint's decision counts.
    if (ui->label_EmailServer->isVisibleTo(this))
        MessageSeam::information(this, m_Warning, tr("设置成功！") + QLatin1Char('\n') + ui->label_EmailServer->text());
    else
        MessageSeam::information(this, m_Warning, tr("设置成功！"));
}

// ------------------------------------------------------- feature switches

void SystemSet::Function_clicked()
{
    if (!m_System)
        return;
    // A modal dialog on the same Struct_System; exec blocks until it closes.
    SystemSetFunction dialog;
    dialog.SetSystem(m_System);
    dialog.exec();
}
