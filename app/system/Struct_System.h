#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include "Struct_ParametersChannel.h"
#include "Tool.h"

// The program's settings and the choices passed from one page or dialog to
// the next. The main window owns the one instance for the life of the
// process; pages and dialogs get a non-owning pointer. Only the settings
// group is stored (table SystemSet, loaded by SystemSetLoader::load); the
// rest lives in memory. Written on the GUI thread only.
struct Struct_System
{
    Struct_System() = default;
    Struct_System(const Struct_System &) = delete;
    Struct_System &operator=(const Struct_System &) = delete;

    // ---- Version and settings (mirrored from table SystemSet) ----------
    QString Version = QStringLiteral("V2.0.17");
    bool Switch_ChannelTypeSet = false;
    bool Switch_ChannelParameterSet = false;
    bool Switch_ChannelConfig = false;
    bool Switch_ChannelCalibration = false;
    bool Switch_Notification = false;
    bool Switch_ExportADvanced = false;
    bool Switch_DeviceSupport = false;
    bool Switch_DeviceSet = false;
    int BackupCycle = 1;              // days between automatic backups
    bool AutoBackup = false;
    QString BackupPath;
    QDateTime BackupTime;             // last backup; null before the first
    int DataAccuracy = 0;             // decimals shown (0..6)
    QString SystemLanguage;           // "中文" selects Chinese, anything else English
    int EmailInterval = 0;            // minutes between two limit alarms
    bool EmailAutoTrigger = false;
    QStringList EmailAddress;

    // ---- Run state (memory only) ----------------------------------------
    QList<Tool::Struct_Collection> ConnectedCollection; // tested since start-up
    bool DataSave = false;            // also write CSV files
    QString AcquisitionMode;          // translated "在线" or "导入"
    QString StartTime;                // "yyyy-MM-dd hh:mm:ss"
    QString EndTime;                  // "yyyy-MM-dd hh:mm:ss"
    QStringList ProjectName;          // 1..3 project names
    QList<Tool::Struct_Collection> ProjectCollection; // 1..3 collectors
    QList<Struct_ParametersChannel> ProjectChannel;

    // ---- Calibration choices (memory only) ------------------------------
    QString FieldType;                // source type, "Other" without a source
    QString FieldSignalMode;
    QString FieldSignal1;
    QString FieldSignal2;
    QString CriteriaType;             // reference type, "Other" for typed values
    QString CriteriaSignalMode;
    QString CriteriaSignal1;
    QString CriteriaSignal2;
    int CalibrationDelay = 1;         // minutes waited after the source is stable
    QStringList CalibrationTemp;      // set points, up to nine
    QString TimeName;                 // calibration project key
    QString Model;
    QString Serial;
    QStringList CHNumber;
    Tool::Struct_Collection CalibrationCollection;
    QList<Tool::Struct_CalibrationData> CalibrationData;
};
