#pragma once

#include <QString>
#include <QStringList>

// Start-up checks of the database, run on the default connection right after
// it was opened:
//  - an older installation's "DAQ-Korvath.db3" in the program folder is moved
//    aside to "DAQ-V1.db3"; when the current database has no collector yet,
//    the caller asks the operator and calls ImportData on Yes;
//  - every one of the eight tables that is missing is created.
// The caller (main window) owns every question to the operator; nothing here
// shows a window.
//
// programDir: the folder of the older installation's database; empty means
// QCoreApplication::applicationDirPath().
class ToolSqlUp
{
public:
    // False: an old database was just moved aside and table Collection holds
    // no row, so the import is to be offered. True in every other case.
    bool IsImportData(const QString &programDir = QString());
    // Appends the old collectors, projects and samples to the current tables
    // in one transaction. False when the old database cannot be opened or
    // the transaction cannot be committed (then nothing is added).
    bool ImportData(const QString &programDir = QString());
    bool ImportCollection();
    bool ImportParameters();
    bool ImportParametersData();

    // Creates every missing table (each checked on its own); logs
    // "更新数据库到V2.0.4" when the calibration tables were missing. Always true.
    bool IsUpDataV2_0_4();
    // Creates the tables that are missing; false when one could not be made.
    bool createMissingTables();
    bool newCalibration();
    bool newCalibrationData();

    // The eight tables, in creation order.
    static QStringList tableNames();
    // Whether a table of that name exists on the default connection.
    static bool hasTable(const QString &name);
    // The statement that creates the table (all columns TEXT).
    static QString createStatement(const QString &name);

    static QString oldFileName() { return QStringLiteral("DAQ-Korvath.db3"); }
    static QString movedFileName() { return QStringLiteral("DAQ-V1.db3"); }
    static QString importConnectionName() { return QStringLiteral("Import"); }
};
