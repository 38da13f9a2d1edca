#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

class QSqlDatabase;

// The one way into the database "DAQ.db3": static functions, one per table
// operation, and the plain row records they read and write.
//
// Storage rules that every function keeps:
// - all values are bound to prepared statements, so stored text is exactly
//   what was given (a quote in a project name is data);
// - lists are joined with "," (a project's serial numbers with ";"); an
//   element that holds its list's separator would come back as two elements
//   and shift every parallel list, so such a row is refused (false + log);
// - a change is logged as "<label>" followed by the statement with the bound
//   values rendered in, so the log reads like the statement that ran;
// - every function runs on the default connection and only on the thread
//   that opened it; the functions an online run's writer uses (the list
//   forms of addParameters, addParametersData and addAuditLog) name its own
//   connection ("DAQ");
// - the database runs in write-ahead-log mode, so a reader (a backup
//   snapshot, a report) never holds up the acquisition worker's commits.
class Tool
{
public:
    // Table Collection: one registered collector, identified by Serial.
    struct Struct_Collection
    {
        QString Model;
        QString Serial;
        QString SignalMode;   // stored link word: "串口", "网络", "蓝牙"
        QString Signal1;      // port name, IPv4 address or BLE device name
        QString Signal2;      // baud rate, TCP port or "NULL" for BLE
        QString Rate;         // stored speed word or a speed text of the model
        double Interval = 1.0; // scan interval in seconds
        QStringList CHSerial; // active channel numbers
        QStringList CHUnit;   // their units, same order
    };

    // Table ChannelData: one named channel data set of a collector model.
    // The sixteen lists are parallel, one element per channel.
    struct Struct_ChannelData
    {
        QString Name;
        QString Mode;
        QStringList channel;
        QStringList Type;
        QStringList Range;
        QStringList Wire;
        QStringList Unit;
        QStringList A_C0;
        QStringList B_C1;
        QStringList C_C2;
        QStringList D_C3;
        QStringList R0_C4;
        QStringList A4_C5;
        QStringList B4_C6;
        QStringList MX_B_M;
        QStringList MX_B_B;
        QStringList Parameter1;
        QStringList Parameter2;
    };

    // Table Parameters: one acquisition project.
    struct Struct_Parameters
    {
        QString Name;
        QString CreateTime;       // "yyyy-MM-dd hh:mm:ss"
        QString StartTime;        // "yyyy-MM-dd hh:mm:ss"
        QStringList Model;        // one element per collector
        QStringList Serial;       // stored joined with ";"
        QStringList SignalMode;
        QStringList Signal1;
        QStringList Signal2;
        QStringList Rate;
        QString Interval;         // seconds, number text
        QStringList Channel;      // one element per channel: "<collector>-<channel>"
        QStringList Type;
        QStringList Range;
        QStringList Wire;
        QStringList Unit;
        QStringList MX_B_M;
        QStringList MX_B_B;
        QStringList DisplayUnit;
    };

    // Table ParametersData: one sample of a project.
    struct Struct_ParametersData
    {
        QString Name;
        QDateTime time;           // stored as "yyyy-MM-dd hh:mm:ss.zzz"
        QStringList values;       // one text per project channel
    };

    // Table AuditLog: one notification of an acquisition run.
    struct Struct_AuditLog
    {
        QString Time;
        QString Type;
        QString Content;
    };

    // Table Calibration: one calibration project, keyed by TimeName.
    struct Struct_Calibration
    {
        QString TimeName;
        QString Model;
        QString Serial;
        QStringList CHNumber;
    };

    // Table CalibrationData: the fitted coefficients of one channel.
    struct Struct_CalibrationData
    {
        QString Name;             // Calibration.TimeName
        QString Number;
        QString Type;
        QString Range;            // "R(T)", "T(R)", "CVD", "ITS90", ...
        QString Wire;
        QString A;
        QString B;
        QString C;
        QString D;
        QString R0;
        QString A4;
        QString B4;
        QString Offset_M;
        QString Offset_B;
        QString Parameter1;
        QString Parameter2;
        QStringList CList;        // reference temperatures of the points, °C
        QStringList DList;        // values the channel measured there
    };

    // Groups statements into one all-or-nothing change on a connection
    // (default connection when the name is empty). Nests: an inner guard
    // becomes a savepoint of the outer one. Without commit() the destructor
    // rolls everything back.
    class Transaction
    {
    public:
        explicit Transaction(const QString &connectionName = QString());
        ~Transaction();
        bool isActive() const { return m_active; }
        bool commit();
        void rollback();

    private:
        Transaction(const Transaction &) = delete;
        Transaction &operator=(const Transaction &) = delete;
        QString m_connection;
        QString m_savepoint;
        bool m_active = false;
    };

    // ---- Collection and ChannelData -----------------------------------
    static bool addCollection(Struct_Collection row);
    static bool getCollection(QList<Struct_Collection> &rows);
    static bool modifyCollection(Struct_Collection row);
    static bool deleteCollection(QString serial);
    static bool addChannelData(Struct_ChannelData row);
    static bool getChannelData(QList<Struct_ChannelData> &rows, QString model);
    // The sets of that name of that model only: another model may keep a set
    // of the same name.
    static bool deleteChannelData(QString name, QString model);

    // ---- Parameters and ParametersData --------------------------------
    static bool addParameters(Struct_Parameters row);
    // The project rows of a run on a named connection ("DAQ", opened first
    // when it is closed), in one transaction: all or none.
    static bool addParameters(const QList<Struct_Parameters> &rows, QString connectionName);
    // Fills row when exactly one project has that name; otherwise only sets
    // row.Name to "NULL". True whenever the query ran.
    static bool getParameters(Struct_Parameters &row, QString name);
    // Runs a caller-built SELECT over the eighteen columns of Parameters.
    // Text typed by the operator must not be put into the statement: write a
    // "?" and pass the text in bindValues, e.g.
    //   queryParameters(rows, "select * from Parameters where Name like ?",
    //                   {"%" + filter + "%"});
    static bool queryParameters(QList<Struct_Parameters> &rows, QString statement,
                                QVariantList bindValues = QVariantList());
    static bool deleteParameters(QString name);
    // How many projects carry exactly this name (0 when none).
    static bool countParameters(QString name, int &count);
    // One sample row. connectionName empty: the default connection; else the
    // connection of that name, opened first when it is closed.
    static bool addParametersData(Struct_ParametersData row, QString connectionName = QString());
    // One acquisition cycle: the rows of all projects in one transaction, all
    // or nothing. This is what the acquisition worker calls on "DAQ".
    static bool addParametersData(const QList<Struct_ParametersData> &rows, QString connectionName);
    // Whether addParametersData would take the row at all (a valid time, no
    // separator in a value): a row it refuses can never be stored, so a
    // writer that retries must not keep it.
    static bool sampleStorable(const Struct_ParametersData &row);
    // Samples of one project (all samples for an empty name), earliest first.
    static bool getParametersData(QList<Struct_ParametersData> &rows, QString name);
    static bool lessTime(const Struct_ParametersData &a, const Struct_ParametersData &b);
    // The samples of one project one at a time, in the order of
    // getParametersData (by time; rows of one time in stored order), for
    // projects too large to hold as a list of texts. visit gets the parsed
    // time (invalid when the stored text is no time; such rows come first),
    // the stored time text and the stored value text; it returns false to
    // stop. False when a query fails. The rows of the project that exist
    // when the call starts are visited; rows added meanwhile are not.
    using SampleVisitor = std::function<bool(const QDateTime &time, const QString &timeText,
                                             const QString &valuesText)>;
    static bool visitParametersData(QString name, const SampleVisitor &visit,
                                    QString connectionName = QString());
    static bool modifytParametersData(QString oldName, QString newName);
    static bool deleteParametersData(QString name);

    // ---- AuditLog -------------------------------------------------------
    static void addAuditLog(QString type, QString content);
    // Rows with their own times, on a named connection, in one transaction:
    // a writer that stores notifications later than they happened.
    static bool addAuditLog(const QList<Struct_AuditLog> &rows, QString connectionName);
    // Empty start: every row. Otherwise Time between start and end (text
    // comparison, both included) and type contained in Type.
    static bool getAuditLog(QList<Struct_AuditLog> &rows, QString start, QString end, QString type);
    static bool deleteAuditLog(QString time);
    // Deletes the rows equal to the given ones in all three columns (a row
    // of the same second that differs stays), in one transaction: all or
    // nothing.
    static bool deleteAuditLog(const QList<Struct_AuditLog> &rows);

    // After a failed list-form write (addParameters, addParametersData,
    // addAuditLog) on the calling thread: true when it failed because another
    // connection held the database (busy or locked), which passes, as
    // opposed to a fault of the file, the table or the rows.
    static bool lastFailureWasBusy();

    // ---- Database file -------------------------------------------------
    // Puts the open database of db into write-ahead-log mode (kept in the
    // file); false plus a log line when SQLite refuses. Call it right after
    // opening a connection to "DAQ.db3", outside any transaction.
    static bool useWriteAheadLog(QSqlDatabase &db);
    // Reads the file of db as data, not code: SQLite's defensive mode (no
    // direct writes to the schema or pages) and no functions or virtual
    // tables run on the file's say ("PRAGMA trusted_schema=OFF"). Call it
    // right after opening, before the first read; false plus a log line
    // when SQLite refuses.
    static bool useDefensiveSettings(QSqlDatabase &db);

    // Whether an open database can be used before anything is written to
    // it: SQLite opens lazily, so a garbage or truncated file, a read-only
    // file or a folder that refuses the journal files all "open" fine and
    // fail only at the first read or write. This reads sqlite_master and
    // makes a write that is rolled back, so the file is never changed.
    struct DatabaseCheck
    {
        enum State { Usable, Locked, Unusable };
        State state = Usable;
        int code = 0;  // SQLite's primary result code of the failure
        QString text;  // SQLite's own words
    };
    // busyMs: how long one try waits for another process's lock before it
    // reports Locked; the connection's busy timeout is restored afterwards.
    static DatabaseCheck checkDatabase(QSqlDatabase &db, int busyMs);
    // Writes a consistent copy of the database file sourceFile to the new
    // file target through a connection of its own (VACUUM INTO: one read
    // transaction, so a writer's transaction is wholly in the copy or wholly
    // not). Runs on any thread. An existing target is never touched (false);
    // a half-written target is removed. error receives the reason.
    static bool backupDatabase(QString sourceFile, QString target, QString *error = nullptr);
    // Test seam: called on the backup's thread with its open connection just
    // before the copy starts. Empty: none.
    static void setBackupConnectionHook(std::function<void(QSqlDatabase &)> hook);
    // "<folder>/yyyy_MM_dd_hh_mm_DAQ.db3", with "/" as the only separator:
    // the name of a backup taken at now, by the settings page and by the
    // automatic backup alike. Two backups of one minute share the name, and
    // the second is refused by backupDatabase.
    static QString backupFileName(const QString &folder, const QDateTime &now);
    // The endings of the logs SQLite keeps beside a database file ("-wal",
    // "-journal"): while they are there, they hold part of its content.
    static QStringList logSuffixes();
    // The files SQLite may make beside the database file base (its logs and
    // "-shm") that do not exist yet: whatever appears under these names
    // while we work on a file of our own is ours to remove.
    static QStringList newSideFiles(const QString &base);

    // ---- SystemSet ------------------------------------------------------
    // A missing row is inserted (empty Data, or "false" for the Bool form).
    static bool getSystemSet(QString name, QString &data);
    static bool getSystemSetBool(QString name, bool &on);
    // Reads a row without inserting a missing one: true and data set only
    // when the row exists.
    static bool findSystemSet(QString name, QString &data);
    // A missing row is inserted with the value.
    static bool modifySystemSet(QString name, QString data);
    static bool modifySystemSetBool(QString name, bool on);

    // ---- Calibration and CalibrationData --------------------------------
    static bool addCalibration(Struct_Calibration row);
    // Empty filter: all projects; otherwise the project whose TimeName equals it.
    static bool getCalibration(QList<Struct_Calibration> &rows, QString filter);
    static bool deleteCalibration(QString timeName);
    static bool addCalibrationData(Struct_CalibrationData row);
    // True only when exactly one row has that Name and Number.
    static bool getCalibrationData(Struct_CalibrationData &row, QString name, QString number);
    static bool deleteCalibrationData(QString name, QString number);
    // Saves a calibration project with its channels in one transaction:
    // the project row and each channel's row are replaced (deleted, then
    // added). False, with nothing changed, when any add fails.
    static bool saveCalibration(Struct_Calibration project, QList<Struct_CalibrationData> channels);
    // Replaces the rows of the given channels (Name + Number) in one
    // transaction; false, with nothing changed, when any add fails.
    static bool replaceCalibrationData(QList<Struct_CalibrationData> channels);
    // Deletes a project and the rows of all its channels in one transaction.
    static bool deleteCalibrationProject(Struct_Calibration project);

    // ---- Stored vocabulary and value helpers ----------------------------
    // The 31 stored keywords, in comparison order.
    static QStringList storedKeywords();
    static QString getTrText(QString text);
    static QString getStoreText(QString text);
    static QStringList trStringList(QStringList list);
    static QString getUnitType(QString unit);
    static QStringList getUnitPair(QStringList units);
    static double getSum(QList<double> values);
    static QStringList doubleToStringList(int precision, QList<double> values);
    static QList<double> stringToDoubleList(QStringList texts);
    static QStringList getSerialPorts();

    // True when an element contains sep: such a list cannot be stored without
    // coming back split. Entry points use it to refuse the text up front.
    static bool listHasSeparator(const QStringList &list, const QString &sep = QStringLiteral(","));

    // Renders a prepared statement with its positional values quoted in,
    // as the log lines show it.
    static QString renderStatement(const QString &sql, const QVariantList &values);

private:
    Tool() = delete;
};
