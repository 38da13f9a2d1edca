#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

class QSqlDatabase;

// Start-up checks of the database, run on the default connection right after
// it was opened:
//  - an older installation's "DAQ-Korvath.db3" in the program folder is moved
//    aside to "DAQ-V1.db3"; when the current database has no collector yet,
//    the caller asks the operator and calls ImportData on Yes;
//  - every one of the eight tables that is missing is created, and the file
//    is marked with the program's schema version ("PRAGMA user_version").
// The caller (main window) owns every question to the operator; nothing here
// shows a window.
//
// programDir: the folder of the older installation's database; empty means
// QCoreApplication::applicationDirPath().
class ToolSqlUp
{
    Q_DECLARE_TR_FUNCTIONS(ToolSqlUp)

public:
    // False: an old database was just moved aside and table Collection holds
    // no row, so the import is to be offered. True in every other case.
    bool IsImportData(const QString &programDir = QString());
    // Appends the old collectors, projects and samples to the current tables
    // in one transaction. False when the old database cannot be opened,
    // holds an object checkObjects refuses (the reason is logged) or the
    // transaction cannot be committed; then nothing is added.
    bool ImportData(const QString &programDir = QString());
    bool ImportCollection();
    bool ImportParameters();
    bool ImportParametersData();

    // Creates every missing table (each checked on its own); logs
    // "更新数据库到V2.0.4" when the calibration tables were missing. Always true.
    bool IsUpDataV2_0_4();
    // Creates the tables that are missing and, once all eight are there,
    // raises the file's user_version to schemaVersion(); false when a table
    // or the version could not be written.
    bool createMissingTables();
    bool newCalibration();
    bool newCalibrationData();

    // The eight tables, in creation order.
    static QStringList tableNames();
    // Whether a table of that name exists on the default connection (name
    // and stored type compared without regard to case, as SQLite does).
    static bool hasTable(const QString &name);
    // The statement that creates the table (all columns TEXT).
    static QString createStatement(const QString &name);

    // The version of the tables createStatement makes, kept in the file's
    // "PRAGMA user_version". A file with a higher one comes from a newer
    // program whose rows this one would write wrongly.
    static int schemaVersion() { return 1; }

    // Whether the database of db holds only what this program reads and
    // writes correctly: nothing but tables and indexes (no trigger, view,
    // virtual table or object of another type), no index of its own on one
    // of the eight tables, a user_version not above schemaVersion(), and
    // each of the eight tables that is present defined exactly as
    // createStatement defines it (columns by name, order and declared type,
    // and no constraint of its own). The tables named in required must be
    // present; the others may be missing (the start-up creates them). false
    // with the operator's reason, naming the object.
    // Runs on any thread; db should be opened with Tool::useDefensiveSettings.
    static bool checkSchema(QSqlDatabase &db, const QStringList &required, QString &why);
    // The object part of checkSchema alone, for a file whose tables have a
    // layout of their own (the older installation's): every object must be
    // a table or an index; a trigger, a view, a virtual table or an object
    // of any other type (its type read without regard to case, as SQLite
    // reads it) is refused with its name. false with the operator's reason.
    static bool checkObjects(QSqlDatabase &db, QString &why);

    static QString oldFileName() { return QStringLiteral("DAQ-Korvath.db3"); }
    static QString movedFileName() { return QStringLiteral("DAQ-V1.db3"); }
    static QString importConnectionName() { return QStringLiteral("Import"); }
};
