#include "Tavrion.h"
#include "ui_Tavrion.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QSplashScreen>
#include <QSqlError>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <QtConcurrent>

#include "BleLink.h"
#include "HelpLauncher.h"
#include "MessageSeam.h"
#include "Struct_System.h"
#include "SystemSetLoader.h"
#include "Tool.h"
#include "ToolSqlUp.h"
#include "ViewLog.h"

// The images are compiled into the static app library; without this call the
// linker may leave their registration out of the executable.
static void initResources()
{
    Q_INIT_RESOURCE(Tavrion);
}

namespace {

int g_SplashMilliseconds = 2000;
int g_DatabaseWaitSeconds = 30;

const char *const kDatabaseFile = "DAQ.db3";
const int kClockInterval = 1000;
const int kBackupInterval = 300000; // five minutes
const int kLogKeepDays = 32;

// The name a chain of links ends at (the first name on it that is no link);
// a loop of links gives up after as many steps as the system itself takes.
QString LinkEnd(const QFileInfo &link)
{
    QString target = link.symLinkTarget();
    for (int step = 0; step < 40 && QFileInfo(target).isSymLink(); ++step)
        target = QFileInfo(target).symLinkTarget();
    return target;
}

} // namespace

void Tavrion::SetSplashMilliseconds(int ms)
{
    g_SplashMilliseconds = qMax(0, ms);
}

void Tavrion::SetDatabaseWaitSeconds(int seconds)
{
    g_DatabaseWaitSeconds = qMax(0, seconds);
}

Tavrion::Tavrion(QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui::TavrionClass)
{
    m_StartClock.start();
    initResources();
    m_WarningTitle = tr("警告");

    // The splash goes up first and the whole start-up runs behind it: the
    // operator looks at the picture for its two seconds either way, and the
    // window is ready the moment it goes.
    ShowSplash();

    ui->setupUi(this);
    connect(ui->toolButton_Help, &QToolButton::clicked, this, &Tavrion::Help_clicked);
    connect(ui->toolButton_ViewLog, &QToolButton::clicked, this, &Tavrion::ViewLog_clicked);
    connect(ui->toolButton_Message, &QToolButton::clicked, this, &Tavrion::Message_clicked);
    connect(ui->toolButton_AboutUs, &QToolButton::clicked, this, &Tavrion::AboutUs_clicked);
    connect(ui->toolButton_DeviceSet, &QToolButton::clicked, this, &Tavrion::DeviceSet_clicked);
    connect(ui->toolButton_DeleteLog, &QToolButton::clicked, this, &Tavrion::DeleteLog_clicked);
    connect(ui->toolButton_SystemSet, &QToolButton::clicked, this, &Tavrion::SystemSet_clicked);
    connect(ui->toolButton_Parameters, &QToolButton::clicked, this, &Tavrion::Parameters_clicked);
    connect(ui->toolButton_DownloadLog, &QToolButton::clicked, this, &Tavrion::DownloadLog_clicked);
    connect(ui->toolButton_Calibration, &QToolButton::clicked, this, &Tavrion::Calibration_clicked);
    connect(ui->toolButton_DeviceManage, &QToolButton::clicked, this, &Tavrion::DeviceManage_clicked);
    connect(ui->toolButton_DeviceSupport, &QToolButton::clicked, this, &Tavrion::DeviceSupport_clicked);
    connect(ui->toolButton_VerificationReport, &QToolButton::clicked, this,
            &Tavrion::VerificationReport_clicked);

    // A remembered Bluetooth LE device name that a search finds with another
    // identifier (a replaced or re-paired instrument) is bound to the new one
    // only when the operator agrees.
    BleLink::SetRebindQuestion([](const QString &name) {
        return MessageSeam::question(QApplication::activeWindow(), tr("蓝牙设备"),
                                     tr("蓝牙设备“%1”现以另一标识出现，是否改用现在找到的设备？").arg(name),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            == QMessageBox::Yes;
    });

    m_CurrentPage = AppPages::NoPage;
    m_System = std::make_unique<Struct_System>();
    m_BackupWatcher = new QFutureWatcher<BackupResult>(this);
    connect(m_BackupWatcher, &QFutureWatcherBase::finished, this, &Tavrion::FinishBackup);

    if (!OpenSQL()) {
        // The operator has seen the message; main() ends the program with a
        // non-zero exit code and never shows the window.
        CloseSplash();
        m_Started = false;
        return;
    }

    ReadSystemSet();
    LoadTranslation(m_System->SystemLanguage);
    ui->retranslateUi(this);
    m_WarningTitle = tr("警告");
    ClearLog();
    InitStatusBar();

    m_BackupTimer = new QTimer(this);
    m_BackupTimer->setObjectName(QStringLiteral("timer_Backup"));
    connect(m_BackupTimer, &QTimer::timeout, this, &Tavrion::BackupTimer_slots);

    SetPage(AppPages::DeviceManagePage);
    ApplySwitches();

    WaitSplash();
    CloseSplash();
    // Counted from here: the clock's first tick a second after the window
    // comes, the first backup check five minutes after.
    m_ClockTimer->start(kClockInterval);
    m_BackupTimer->start(kBackupInterval);
    m_Started = true;
}

Tavrion::~Tavrion()
{
    BleLink::SetRebindQuestion(nullptr);
    CloseSplash();
    JoinBackup();
    // The page may still use the settings record while it goes.
    delete m_Page.widget;
    m_Page = {};
    delete ui;
    if (m_Database.isValid()) {
        const QString name = m_Database.connectionName();
        m_Database.close();
        m_Database = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
}

void Tavrion::ApplySwitches()
{
    if (!m_System->Switch_DeviceSupport) {
        ui->toolButton_DeviceSupport->hide();
        ui->line_1_2->hide();
    }
    if (!m_System->Switch_DeviceSet) {
        ui->toolButton_DeviceSet->hide();
        ui->line_2_2->hide();
    }
    if (!m_System->Switch_ChannelCalibration) {
        ui->toolButton_Calibration->hide();
        ui->line_2_3->hide();
    }
}

void Tavrion::ShowSplash()
{
    m_Splash = new QSplashScreen(QPixmap(QStringLiteral(":/Tavrion/Image/Open.png")));
    m_Splash->show();
    // The window system maps the window in its own time, and a picture
    // painted before that is lost: wait (bounded) until it is exposed, then
    // paint it, so the operator never looks at an empty frame.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 1000
           && !(m_Splash->windowHandle() && m_Splash->windowHandle()->isExposed())) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        QThread::msleep(5);
    }
    m_Splash->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_SplashClock.start();
}

void Tavrion::WaitSplash()
{
    // Gone already when a box of the start-up needed the screen.
    if (!m_Splash)
        return;
    // The wait keeps the picture painted (another window may pass over it)
    // but takes no input; what the busy start-up left pending is handled
    // at least once, also when the start-up took longer than the picture.
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        if (m_SplashClock.elapsed() >= g_SplashMilliseconds)
            return;
        QThread::msleep(10);
    }
}

void Tavrion::CloseSplash()
{
    if (!m_Splash)
        return;
    m_Splash->close();
    delete m_Splash;
    m_Splash = nullptr;
}

QString Tavrion::DatabaseFailureText(const QString &reason) const
{
    return tr("打开数据库失败！") + QStringLiteral("\n")
         + QDir::toNativeSeparators(QFileInfo(QString::fromLatin1(kDatabaseFile)).absoluteFilePath())
         + QStringLiteral("\n") + reason;
}

// Registers the default connection on "DAQ.db3", checks that the file can be
// read and written, and puts it in write-ahead-log mode: the backup's
// snapshot then reads while the acquisition worker commits, instead of
// locking it out. Nothing is written to a file that fails the check.
bool Tavrion::OpenDatabaseFile(bool waitForLock)
{
    m_Database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    m_Database.setDatabaseName(QString::fromLatin1(kDatabaseFile));
    auto refuse = [this](const QString &reason) {
        m_Database.close();
        // Behind the splash (which stays on top) the box would be hidden.
        CloseSplash();
        MessageSeam::information(this, m_WarningTitle, DatabaseFailureText(reason));
        return false;
    };
    // SQLite follows a symbolic link and creates a missing target: a link
    // into a drive that is not mounted would get a new, empty database
    // there, outside the working folder. And what is no regular file (a
    // folder, a named pipe, a socket) is no database: a pipe is never even
    // opened, as a reader would wait on it. Only the name is looked at here.
    const QFileInfo file(QString::fromLatin1(kDatabaseFile));
    if (file.isSymLink() && !file.exists()) {
        qDebug().noquote() << "DAQ.db3 is a link to a missing target:" << file.symLinkTarget();
        return refuse(tr("数据库文件是符号链接，其目标不存在（例如所在的驱动器未挂载）：")
                      + QLatin1Char('\n') + QDir::toNativeSeparators(LinkEnd(file)));
    }
    if (file.exists() && !file.isFile()) {
        qDebug().noquote() << "DAQ.db3 is no regular file";
        return refuse(tr("数据库文件不是普通文件（而是文件夹、命名管道或其他特殊文件）。"));
    }
    if (!m_Database.open()) {
        qDebug().noquote() << "open DAQ.db3 failed:" << m_Database.lastError().text();
        return refuse(tr("无法打开或创建数据库文件，请检查工作目录是否可写。") + QStringLiteral("\n(")
                      + m_Database.lastError().databaseText() + QStringLiteral(")"));
    }
    // The file is data, not code: nothing in it runs before it is checked.
    if (!Tool::useDefensiveSettings(m_Database))
        return refuse(tr("数据库文件无法读写。"));

    // Another program (a second copy of this one, a database viewer) may
    // hold the write lock: at start-up it gets a bounded time to let go.
    QElapsedTimer clock;
    clock.start();
    const qint64 waitMs = waitForLock ? qint64(g_DatabaseWaitSeconds) * 1000 : 0;
    Tool::DatabaseCheck check;
    for (;;) {
        check = Tool::checkDatabase(m_Database, waitForLock ? 250 : 5000);
        if (check.state != Tool::DatabaseCheck::Locked || clock.elapsed() >= waitMs)
            break;
        const qint64 left = (waitMs - clock.elapsed() + 999) / 1000;
        const QString text = tr("数据库正被其他程序使用，等待其释放…（剩余 %1 秒）").arg(left);
        if (m_Splash && m_Splash->message() != text) {
            qDebug().noquote() << text;
            m_Splash->showMessage(text, Qt::AlignBottom | Qt::AlignHCenter, Qt::white);
        }
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
    }
    if (m_Splash)
        m_Splash->clearMessage();
    if (check.state != Tool::DatabaseCheck::Usable) {
        QString reason;
        switch (check.code) {
        case 5:  // SQLITE_BUSY
        case 6:  // SQLITE_LOCKED
            reason = tr("数据库被其他程序锁定，请关闭占用它的程序后重试。");
            break;
        case 8:  // SQLITE_READONLY
            reason = tr("数据库文件是只读的，程序无法写入。");
            break;
        case 11: // SQLITE_CORRUPT
        case 26: // SQLITE_NOTADB
            reason = tr("文件不是有效的数据库，或已损坏（例如被截断）。");
            break;
        case 13: // SQLITE_FULL
            reason = tr("磁盘已满。");
            break;
        case 14: // SQLITE_CANTOPEN
            reason = tr("无法打开数据库文件或创建它的日志文件，请检查数据库所在文件夹是否可写。");
            break;
        default:
            reason = tr("数据库文件无法读写。");
            break;
        }
        return refuse(reason + QStringLiteral("\n(") + check.text + QStringLiteral(")"));
    }
    // A file this program would write wrongly (a newer program's, or one
    // with triggers or changed tables) is refused before anything is
    // written to it; missing tables are made by the start-up.
    QString why;
    if (!ToolSqlUp::checkSchema(m_Database, QStringList(), why))
        return refuse(why);
    Tool::useWriteAheadLog(m_Database);
    return true;
}

bool Tavrion::OpenSQL()
{
    if (!OpenDatabaseFile(true))
        return false;
    ToolSqlUp up;
    if (!up.IsImportData()) {
        CloseSplash(); // it stays on top and would hide the question
        if (MessageSeam::question(this, tr("导入"), tr("检测到老版本软件数据，是否导入?"),
                                  QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes)
            up.ImportData();
    }
    up.IsUpDataV2_0_4();
    // Every table the program writes must now be there as it made it.
    QString why;
    if (!ToolSqlUp::checkSchema(m_Database, ToolSqlUp::tableNames(), why)) {
        m_Database.close();
        CloseSplash();
        MessageSeam::information(this, m_WarningTitle, DatabaseFailureText(why));
        return false;
    }
    return true;
}

bool Tavrion::ReadSystemSet()
{
    return SystemSetLoader::load(*m_System);
}

void Tavrion::LoadTranslation(const QString &language)
{
    const QString file = language == QStringLiteral("中文") ? QStringLiteral("DAQ_zh.qm")
                                                          : QStringLiteral("DAQ_en.qm");
    if (!m_Translator.load(file))
        qDebug().noquote() << "translation file not loaded:" << file;
    qApp->installTranslator(&m_Translator);
    // Qt's own dialogs and buttons (file dialogs, OK/Cancel) follow the
    // interface language; their source texts are English already.
    qApp->removeTranslator(&m_QtTranslator);
    if (language == QStringLiteral("中文")
        && m_QtTranslator.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
        qApp->installTranslator(&m_QtTranslator);
}

bool Tavrion::IsLogExpired(const QString &fileName, const QDate &today)
{
    const QString base = QFileInfo(fileName).completeBaseName();
    if (!base.startsWith(QStringLiteral("log_")))
        return false;
    const QDate date = QDate::fromString(base.mid(4), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return false;
    return date.daysTo(today) >= kLogKeepDays;
}

void Tavrion::ClearLog()
{
    const QDate today = QDate::currentDate();
    const QFileInfoList files = QDir::current().entryInfoList(
        {QStringLiteral("*.log")}, QDir::Files | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo &file : files) {
        if (IsLogExpired(file.fileName(), today))
            QFile::remove(QStringLiteral("./") + file.fileName());
    }
}

void Tavrion::InitStatusBar()
{
    m_PageLabel = new QLabel(this);
    m_PageLabel->setObjectName(QStringLiteral("label_PageName"));
    m_PageLabel->setMinimumSize(100, 20);
    m_ClockLabel = new QLabel(this);
    m_ClockLabel->setObjectName(QStringLiteral("label_Clock"));
    m_ClockLabel->setMinimumSize(200, 20);
    ui->statusBar->addWidget(m_PageLabel);
    ui->statusBar->addWidget(m_ClockLabel);

    m_MakerLabel = new QLabel(this);
    m_MakerLabel->setObjectName(QStringLiteral("label_Maker"));
    m_MakerLabel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    m_MakerLabel->setTextFormat(Qt::RichText);
    m_MakerLabel->setOpenExternalLinks(true);
    m_MakerLabel->setText(tr("Quelmar 仪器有限公司 版权所有  版本号：") + m_System->Version);
    ui->statusBar->addPermanentWidget(m_MakerLabel);

    m_ClockTimer = new QTimer(this);
    m_ClockTimer->setObjectName(QStringLiteral("timer_Clock"));
    connect(m_ClockTimer, &QTimer::timeout, this, &Tavrion::TimeUpdate_slots);
}

void Tavrion::SetPage(int n)
{
    const QStringList names = {tr("系统设置"), tr("设备支持"), tr("设备管理"), tr("设备设置"),
                               tr("通道校准"), tr("采集报告"), tr("通知管理")};
    if (n == m_CurrentPage)
        return;

    if (m_Page.widget) {
        ui->verticalLayout_Widget->removeWidget(m_Page.widget);
        delete m_Page.widget;
        m_Page = {};
    }
    if (m_CurrentPage != AppPages::NoPage)
        ui->verticalSpacer_Page->changeSize(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);

    m_Page = AppPages::create(n, m_System.get(), this);
    if (m_Page.widget)
        ui->verticalLayout_Widget->addWidget(m_Page.widget);

    if (n >= 0 && n < AppPages::PageCount && m_PageLabel)
        m_PageLabel->setText(names.at(n));
    if (n != AppPages::NoPage)
        ui->verticalSpacer_Page->changeSize(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
    ui->verticalLayout_Widget->invalidate();

    m_CurrentPage = n;
}

void Tavrion::SystemSet_clicked() { SetPage(AppPages::SystemSetPage); }
void Tavrion::DeviceSupport_clicked() { SetPage(AppPages::DeviceSupportPage); }
void Tavrion::DeviceManage_clicked() { SetPage(AppPages::DeviceManagePage); }
void Tavrion::DeviceSet_clicked() { SetPage(AppPages::DeviceSetPage); }
void Tavrion::Calibration_clicked() { SetPage(AppPages::CalibrationPage); }
void Tavrion::VerificationReport_clicked() { SetPage(AppPages::ReportPage); }
void Tavrion::ViewLog_clicked() { SetPage(AppPages::ViewLogPage); }

void Tavrion::Parameters_clicked()
{
    SetPage(AppPages::NoPage);
    if (!AppPages::runProjectDialog(m_System.get()))
        return;
    if (m_System->AcquisitionMode == tr("导入")) {
        AppPages::runImportDialog(m_System.get());
        return;
    }
    if (AppPages::runChannelDialog(m_System.get()))
        AppPages::runOnlineDialog(m_System.get());
}

void Tavrion::AboutUs_clicked()
{
    AppPages::runAboutDialog(m_System->Version);
}

void Tavrion::Message_clicked()
{
    AppPages::runContactDialog();
}

void Tavrion::Help_clicked()
{
    switch (HelpLauncher::system()->open(QStringLiteral("./help.chm"))) {
    case HelpLauncher::Opened:
        break;
    case HelpLauncher::Missing:
        MessageSeam::information(this, m_WarningTitle,
                                 tr("未找到帮助文件 help.chm，请将它放在程序的工作目录中。"));
        break;
    case HelpLauncher::Failed:
        MessageSeam::information(this, m_WarningTitle,
                                 tr("无法打开帮助文件 help.chm：系统中没有能打开该文件的程序。"));
        break;
    }
}

// The notification buttons act on the notification page; from any other
// page they show it with a hint instead.
ViewLog *Tavrion::ShownViewLog(const QString &hint)
{
    if (m_CurrentPage != AppPages::ViewLogPage) {
        MessageSeam::information(this, m_WarningTitle, hint);
        SetPage(AppPages::ViewLogPage);
        return nullptr;
    }
    return qobject_cast<ViewLog *>(m_Page.widget);
}

void Tavrion::DownloadLog_clicked()
{
    if (ViewLog *page = ShownViewLog(tr("请先选择需要下载的通知!")))
        page->DownloadLog();
}

void Tavrion::DeleteLog_clicked()
{
    if (ViewLog *page = ShownViewLog(tr("请先选择需要删除的通知!")))
        page->DeleteLog();
}

void Tavrion::TimeUpdate_slots()
{
    if (m_ClockLabel)
        m_ClockLabel->setText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd- hh:mm:ss")));
}

bool Tavrion::IsBackupDue(bool autoBackup, const QDateTime &lastBackup, int cycleDays, const QDateTime &now)
{
    if (!autoBackup)
        return false;
    if (!lastBackup.isValid())
        return true;
    return lastBackup.addDays(cycleDays) <= now;
}

void Tavrion::BackupTimer_slots()
{
    if (m_BackupRunning)
        return; // the running copy ends first; the next tick starts another if still due
    const QDateTime now = QDateTime::currentDateTime();
    if (!IsBackupDue(m_System->AutoBackup, m_System->BackupTime, m_System->BackupCycle, now))
        return;
    if (!QFileInfo(m_System->BackupPath).isDir())
        return;
    if (!m_Database.isOpen()) {
        qDebug().noquote() << "备份失败！";
        return;
    }
    // The copy of a database of months of samples takes long: it runs on a
    // worker thread with a connection of its own, so the window keeps
    // answering; the result comes back through the watcher.
    const QString source = QFileInfo(m_Database.databaseName()).absoluteFilePath();
    const QString target = Tool::backupFileName(m_System->BackupPath, now);
    m_BackupRunning = true;
    m_BackupWatcher->setFuture(QtConcurrent::run([source, target, now]() {
        BackupResult r;
        r.target = target;
        r.time = now;
        r.ok = Tool::backupDatabase(source, target);
        return r;
    }));
}

void Tavrion::FinishBackup()
{
    // A finished signal of an earlier copy, already handled by JoinBackup,
    // may arrive while a newer copy still runs: only a finished copy counts.
    if (!m_BackupRunning || !m_BackupWatcher->future().isFinished())
        return;
    m_BackupRunning = false;
    const BackupResult r = m_BackupWatcher->future().result();
    if (!r.ok) {
        qDebug().noquote() << "备份失败！";
        return;
    }
    qDebug().noquote() << "路径为：" + QDir::toNativeSeparators(r.target);
    m_System->BackupTime = r.time;
    if (!Tool::modifySystemSet(QStringLiteral("BackupTime"),
                               r.time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))))
        qDebug().noquote() << "写入失败！";
}

void Tavrion::JoinBackup()
{
    if (!m_BackupRunning)
        return;
    m_BackupWatcher->waitForFinished();
    FinishBackup();
}

void Tavrion::Language_slots(QString language)
{
    LoadTranslation(language);
    ui->retranslateUi(this);
    m_WarningTitle = tr("警告");
    if (m_Page.retranslate)
        m_Page.retranslate();
}

void Tavrion::SQListClose_slots()
{
    JoinBackup();
    m_Database.close();
}

void Tavrion::SQListOpen_slots()
{
    // Drop the old registration first, so the new one replaces it cleanly.
    JoinBackup();
    m_Database = QSqlDatabase();
    QSqlDatabase::removeDatabase(QString::fromLatin1(QSqlDatabase::defaultConnection));
    OpenDatabaseFile(false);
}

void Tavrion::paintEvent(QPaintEvent *event)
{
    QMainWindow::paintEvent(event);
    if (m_ShownLogged || !m_Started)
        return;
    m_ShownLogged = true;
    // The trail shows how long the operator waited for the window.
    qInfo().noquote() << QStringLiteral("main window shown: start-up %1 ms, splash %2 ms")
                             .arg(m_StartClock.elapsed())
                             .arg(g_SplashMilliseconds);
}

void Tavrion::closeEvent(QCloseEvent *event)
{
    if (MessageSeam::question(this, tr("退出"), tr("确认退出程序?"), QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes)
        event->accept();
    else
        event->ignore();
}
