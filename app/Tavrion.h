#pragma once

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QMainWindow>
#include <QSqlDatabase>
#include <QTranslator>

#include <functional>
#include <memory>

#include "AppPages.h"

class QLabel;
class QSplashScreen;
class QTimer;
class ViewLog;
struct Struct_System;

namespace Ui {
class TavrionClass;
}

// The program's main window: tab bar of tool buttons, one page area, and a
// status bar with the page name, a clock and the maker's line. Its
// constructor runs the whole start-up: splash, database, settings,
// translation, log clean-up, timers and the first page.
class Tavrion : public QMainWindow
{
    Q_OBJECT

public:
    explicit Tavrion(QWidget *parent = nullptr);
    ~Tavrion() override;

    // False when the database could not be opened: the operator has been
    // told, nothing else of the start-up ran, and the program is to end
    // with a non-zero exit code without showing the window.
    bool IsStarted() const { return m_Started; }

    int CurrentPage() const { return m_CurrentPage; }
    QWidget *CurrentPageWidget() const { return m_Page.widget; }
    Struct_System *System() const { return m_System.get(); }

    // How long the splash picture stays (2000 ms); the start-up runs
    // behind it, and the window comes when both are done. Tests shorten it.
    static void SetSplashMilliseconds(int ms);
    // How long the start-up waits for a database that another program
    // holds locked before it gives up (30 s); tests shorten it.
    static void SetDatabaseWaitSeconds(int seconds);

    // Rules of the timers, kept apart so they can be checked on their own.
    // A backup is due when automatic backup is on and the last backup plus
    // the cycle in days is not later than now; a null last backup is due.
    static bool IsBackupDue(bool autoBackup, const QDateTime &lastBackup, int cycleDays,
                            const QDateTime &now);
    // A log file "log_yyyy-MM-dd.log" expires 32 days after its date. Other
    // names, and names whose date does not parse, never expire.
    static bool IsLogExpired(const QString &fileName, const QDate &today);

    // True while an automatic backup copies the database on its worker
    // thread; its result is handled on this thread when it ends.
    bool IsBackupRunning() const { return m_BackupRunning; }

public slots:
    void Help_clicked();
    void ViewLog_clicked();
    void Message_clicked();
    void AboutUs_clicked();
    void DeviceSet_clicked();
    void DeleteLog_clicked();
    void SystemSet_clicked();
    void Parameters_clicked();
    void DownloadLog_clicked();
    void Calibration_clicked();
    void DeviceManage_clicked();
    void DeviceSupport_clicked();
    void VerificationReport_clicked();
    void TimeUpdate_slots();
    void SQListOpen_slots();
    void SQListClose_slots();
    void BackupTimer_slots();
    void Language_slots(QString language);

protected:
    void closeEvent(QCloseEvent *event) override;
    // The first paint logs how long the start-up took.
    void paintEvent(QPaintEvent *event) override;

private:
    struct BackupResult
    {
        bool ok = false;
        QString target;
        QDateTime time;
    };

    void SetPage(int n);
    ViewLog *ShownViewLog(const QString &hint);
    // Opens "DAQ.db3" on the default connection and checks that it can be
    // read and written; false after the operator was told why not. At
    // start-up a lock held by another program is waited for, shown on the
    // splash screen.
    bool OpenDatabaseFile(bool waitForLock);
    // Shows and paints the splash picture; its time starts then.
    void ShowSplash();
    // Waits out what is left of the splash picture's time.
    void WaitSplash();
    void CloseSplash();
    QString DatabaseFailureText(const QString &reason) const;
    // Handles a finished backup once: stores BackupTime or logs the failure.
    void FinishBackup();
    // Waits for a running backup and handles its result; called before the
    // database closes, so the copy never runs against a closed or replaced
    // file.
    void JoinBackup();
    bool OpenSQL();
    bool ReadSystemSet();
    void ClearLog();
    void InitStatusBar();
    void LoadTranslation(const QString &language);
    void ApplySwitches();

    Ui::TavrionClass *ui = nullptr;
    QString m_WarningTitle;
    int m_CurrentPage = AppPages::NoPage;
    QSqlDatabase m_Database;
    QTranslator m_Translator;
    QTranslator m_QtTranslator;
    QSplashScreen *m_Splash = nullptr;
    QElapsedTimer m_StartClock;
    QElapsedTimer m_SplashClock;
    bool m_ShownLogged = false;
    std::unique_ptr<Struct_System> m_System;
    QTimer *m_ClockTimer = nullptr;
    QTimer *m_BackupTimer = nullptr;
    QFutureWatcher<BackupResult> *m_BackupWatcher = nullptr;
    bool m_BackupRunning = false;
    QLabel *m_ClockLabel = nullptr;
    QLabel *m_PageLabel = nullptr;
    QLabel *m_MakerLabel = nullptr;
    AppPages::Page m_Page;
    bool m_Started = false;
};
