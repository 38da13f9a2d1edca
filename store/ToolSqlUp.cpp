#include "ToolSqlUp.h"

#include "Tool.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QPair>
#include <QVariant>

namespace {

QSqlDatabase defaultDb()
{
    return QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
}

QString folderOr(const QString &programDir)
{
    return programDir.isEmpty() ? QCoreApplication::applicationDirPath() : programDir;
}

QStringList splitKeep(const QString &text, const QString &sep)
{
    return text.split(sep, Qt::KeepEmptyParts);
}

QStringList repeated(int n, const QString &text)
{
    QStringList out;
    out.reserve(n);
    for (int i = 0; i < n; ++i)
        out << text;
    return out;
}

QString col(const QSqlQuery &q, int i)
{
    return q.value(i).toString();
}

// SQLite opens a file lazily: a damaged file only shows on the first read.
bool readable(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("select count(*) from sqlite_master")) && q.next();
}

// The words and signs of an SQL statement, so that two definitions compare
// equal whatever their spacing, comments, letter case or identifier quotes.
// String literals keep their case.
QStringList sqlTokens(const QString &sql)
{
    const auto isWord = [](QChar c) {
        return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c.unicode() > 127;
    };
    QStringList out;
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const int end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')
                   || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            QString text;
            int j = i + 1;
            while (j < n) {
                if (sql.at(j) == close) {
                    if (close != QLatin1Char(']') && j + 1 < n && sql.at(j + 1) == close) {
                        text += close; // a doubled quote stands for one
                        j += 2;
                        continue;
                    }
                    break;
                }
                text += sql.at(j++);
            }
            i = j + 1;
            out << (c == QLatin1Char('\'') ? QStringLiteral("'") + text : QStringLiteral("w") + text.toLower());
        } else if (isWord(c)) {
            int j = i;
            while (j < n && isWord(sql.at(j)))
                ++j;
            out << QStringLiteral("w") + sql.mid(i, j - i).toLower();
            i = j;
        } else {
            out << QStringLiteral("p") + c;
            ++i;
        }
    }
    return out;
}

// One column as "PRAGMA table_xinfo" gives it.
struct ColumnInfo
{
    QString name;
    QString type;
    bool notNull = false;
    QVariant defaultValue;
    int pk = 0;
    int hidden = 0;

    bool operator==(const ColumnInfo &o) const
    {
        // SQLite compares names and type words without regard to case.
        return name.compare(o.name, Qt::CaseInsensitive) == 0 && type.compare(o.type, Qt::CaseInsensitive) == 0
               && notNull == o.notNull && defaultValue.isNull() == o.defaultValue.isNull()
               && defaultValue.toString() == o.defaultValue.toString() && pk == o.pk && hidden == o.hidden;
    }
    bool operator!=(const ColumnInfo &o) const { return !(*this == o); }
};

bool readColumns(QSqlDatabase &db, const QString &table, QList<ColumnInfo> &columns)
{
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral(
            "select name, type, \"notnull\", dflt_value, pk, hidden from pragma_table_xinfo(?)")))
        return false;
    q.addBindValue(table);
    if (!q.exec())
        return false;
    columns.clear();
    while (q.next()) {
        ColumnInfo c;
        c.name = q.value(0).toString();
        c.type = q.value(1).toString();
        c.notNull = q.value(2).toInt() != 0;
        c.defaultValue = q.value(3);
        c.pk = q.value(4).toInt();
        c.hidden = q.value(5).toInt();
        columns << c;
    }
    return true;
}

// The program's own definition of a table, as SQLite reads it back.
struct TableDefinition
{
    QList<ColumnInfo> columns;
    QStringList tokens;
};

// Builds the eight tables with the start-up's own statements in a database
// in memory and reads them back: the one source of what a table must be.
bool buildReference(QMap<QString, TableDefinition> &out)
{
    const QString name = QStringLiteral("daq_schema_reference");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QStringLiteral(":memory:"));
        ok = db.open();
        for (const QString &table : ToolSqlUp::tableNames()) {
            if (!ok)
                break;
            QSqlQuery q(db);
            ok = q.exec(ToolSqlUp::createStatement(table));
            TableDefinition d;
            ok = ok && readColumns(db, table, d.columns);
            ok = ok && q.prepare(QStringLiteral("select sql from sqlite_master where type = 'table' and name = ?"));
            if (ok) {
                q.addBindValue(table);
                ok = q.exec() && q.next();
            }
            if (ok) {
                d.tokens = sqlTokens(q.value(0).toString());
                out.insert(table.toLower(), d);
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// The reference, built by the first check (on whatever thread) and kept:
// the statements never change while the program runs.
bool referenceDefinitions(QMap<QString, TableDefinition> &out)
{
    static QMutex mutex;
    static QMap<QString, TableDefinition> built;
    QMutexLocker lock(&mutex);
    if (built.isEmpty() && !buildReference(built)) {
        built.clear(); // a later check tries again
        return false;
    }
    out = built;
    return true;
}

} // namespace

// ------------------------------------------------------------ schema check

namespace {

// SQLite reads the type column of sqlite_master without regard to ASCII
// case ("TRIGGER" loads a trigger) and folds nothing else; neither may the
// check, or an edited type would pass under another spelling.
QString asciiLower(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    return out;
}

using TableRows = QMap<QString, QPair<QString, QString>>; // lower-case name -> name, statement

// Every object of the file must be a plain table or an index: anything
// else (a trigger, a view, a virtual table, a type SQLite may read some
// other way) is code or behaviour the file brings along, and is refused
// with its name. ownIndexes: an index of the file's own on one of the
// program's tables is refused too (the program writes to those).
bool scanObjects(QSqlDatabase &db, bool ownIndexes, TableRows &tables, QString &why)
{
    const QString foreign = ToolSqlUp::tr("数据库含有程序不接受的对象：");
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select type, name, rootpage, sql, tbl_name from sqlite_master"))) {
        why = ToolSqlUp::tr("无法读取数据库结构：") + q.lastError().text();
        return false;
    }
    while (q.next()) {
        const QString type = q.value(0).toString();
        const QString kind = asciiLower(type);
        const QString name = q.value(1).toString();
        if (kind == QLatin1String("table")) {
            // Views and triggers have no b-tree page: root page 0 on a table
            // row marks a virtual table, however its statement is written.
            if (q.value(2).toLongLong() == 0) {
                why = foreign + ToolSqlUp::tr("虚拟表 %1").arg(name);
                return false;
            }
            tables.insert(asciiLower(name), qMakePair(name, q.value(3).toString()));
        } else if (kind == QLatin1String("index")) {
            // An index the program never makes on one of its tables (a
            // UNIQUE one, or one on an expression that fails) can refuse
            // every later write; the indexes a table's own definition
            // implies have no sql.
            if (ownIndexes && !q.value(3).isNull()
                && ToolSqlUp::tableNames().contains(q.value(4).toString(), Qt::CaseInsensitive)) {
                why = foreign + ToolSqlUp::tr("索引 %1").arg(name);
                return false;
            }
        } else if (kind == QLatin1String("trigger")) {
            why = foreign + ToolSqlUp::tr("触发器 %1").arg(name);
            return false;
        } else if (kind == QLatin1String("view")) {
            why = foreign + ToolSqlUp::tr("视图 %1").arg(name);
            return false;
        } else {
            why = foreign + ToolSqlUp::tr("未知类型“%1”的对象 %2").arg(type, name);
            return false;
        }
    }
    return true;
}

} // namespace

bool ToolSqlUp::checkObjects(QSqlDatabase &db, QString &why)
{
    TableRows tables;
    return scanObjects(db, false, tables, why);
}

bool ToolSqlUp::checkSchema(QSqlDatabase &db, const QStringList &required, QString &why)
{
    TableRows tables;
    if (!scanObjects(db, true, tables, why))
        return false;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) {
        why = tr("无法读取数据库结构：") + q.lastError().text();
        return false;
    }
    const qint64 version = q.value(0).toLongLong();
    if (version > schemaVersion()) {
        why = tr("数据库来自更新版本的程序（结构版本 %1，本程序为 %2）。").arg(version).arg(schemaVersion());
        return false;
    }
    q.finish();

    QStringList missing;
    for (const QString &t : required)
        if (!tables.contains(t.toLower()))
            missing << t;
    if (!missing.isEmpty()) {
        why = tr("数据库缺少数据表：") + missing.join(QStringLiteral(", "));
        return false;
    }

    QMap<QString, TableDefinition> reference;
    if (!referenceDefinitions(reference)) {
        why = tr("无法建立程序的数据表定义。");
        return false;
    }
    for (const QString &table : tableNames()) {
        const auto found = tables.constFind(table.toLower());
        if (found == tables.constEnd())
            continue; // created at start-up
        const TableDefinition &own = reference.value(table.toLower());
        QList<ColumnInfo> columns;
        if (!readColumns(db, found->first, columns)) {
            why = tr("无法读取数据库结构：") + found->first;
            return false;
        }
        if (columns != own.columns) {
            why = tr("表 %1 的列与程序不一致").arg(found->first);
            return false;
        }
        // Same columns can still carry constraints of their own (CHECK,
        // UNIQUE, COLLATE, DEFAULT, WITHOUT ROWID ...) that make every later
        // write fail or compare differently.
        if (sqlTokens(found->second) != own.tokens) {
            why = tr("表 %1 的定义与程序不一致").arg(found->first);
            return false;
        }
    }
    return true;
}

// ------------------------------------------------------------ table creation

QStringList ToolSqlUp::tableNames()
{
    return {QStringLiteral("Collection"),     QStringLiteral("ChannelData"),
            QStringLiteral("Parameters"),     QStringLiteral("ParametersData"),
            QStringLiteral("AuditLog"),       QStringLiteral("SystemSet"),
            QStringLiteral("Calibration"),    QStringLiteral("CalibrationData")};
}

QString ToolSqlUp::createStatement(const QString &name)
{
    // Every column is TEXT: all values are written and read back as text.
    if (name == QLatin1String("Collection"))
        return QStringLiteral(
            "CREATE TABLE Collection(Model TEXT,Serial TEXT,SignalMode TEXT,Signal1 TEXT,"
            "Signal2 TEXT,Rate TEXT,Interval TEXT,CHSerial TEXT,CHUnit TEXT);");
    if (name == QLatin1String("ChannelData"))
        return QStringLiteral(
            "CREATE TABLE ChannelData(Name TEXT,Mode TEXT,channel TEXT,Type TEXT,Range TEXT,"
            "Wire TEXT,Unit TEXT,A_C0 TEXT,B_C1 TEXT,C_C2 TEXT,D_C3 TEXT,R0_C4 TEXT,A4_C5 TEXT,"
            "B4_C6 TEXT,MX_B_M TEXT,MX_B_B TEXT,Parameter1 TEXT,Parameter2 TEXT);");
    if (name == QLatin1String("Parameters"))
        return QStringLiteral(
            "CREATE TABLE Parameters(Name TEXT,CreateTime TEXT,StartTime TEXT,Model TEXT,"
            "Serial TEXT,SignalMode TEXT,Signal1 TEXT,Signal2 TEXT,Rate TEXT,Interval TEXT,"
            "Channel TEXT,Type TEXT,Range TEXT,Wire TEXT,Unit TEXT,MX_B_M TEXT,MX_B_B TEXT,"
            "DisplayUnit TEXT);");
    if (name == QLatin1String("ParametersData"))
        return QStringLiteral("CREATE TABLE ParametersData(Name TEXT,time TEXT,\"values\" TEXT);");
    if (name == QLatin1String("AuditLog"))
        return QStringLiteral("CREATE TABLE AuditLog(Time TEXT,Type TEXT,Content TEXT);");
    if (name == QLatin1String("SystemSet"))
        return QStringLiteral("CREATE TABLE SystemSet(Name TEXT,Data TEXT);");
    if (name == QLatin1String("Calibration"))
        return QStringLiteral("CREATE TABLE Calibration(TimeName TEXT PRIMARY KEY UNIQUE NOT NULL,"
                              "Model TEXT,Serial TEXT,CHNumber TEXT);");
    if (name == QLatin1String("CalibrationData"))
        return QStringLiteral("CREATE TABLE CalibrationData(Name TEXT NOT NULL,"
                              "Number TEXT, Type TEXT,Range TEXT,Wire TEXT,A TEXT, B TEXT,"
                              "C TEXT,D TEXT,R0 TEXT,A4 TEXT,B4 TEXT,"
                              "Offset_M TEXT,Offset_B TEXT,Parameter1 TEXT,Parameter2 TEXT,"
                              "CList TEXT,DList TEXT);");
    return QString();
}

bool ToolSqlUp::hasTable(const QString &name)
{
    QSqlQuery q(defaultDb());
    // Table names and the stored type are both read by SQLite without regard
    // to ASCII case: a table "calibration" typed "TABLE" is Calibration.
    if (!q.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE lower(type) = 'table' "
                                  "AND name = :tableName COLLATE NOCASE")))
        return false;
    q.bindValue(QStringLiteral(":tableName"), name);
    return q.exec() && q.next();
}

static bool createTable(const QString &name)
{
    if (ToolSqlUp::hasTable(name))
        return true; // existing tables are never altered
    QSqlQuery q(defaultDb());
    if (!q.exec(ToolSqlUp::createStatement(name))) {
        qDebug() << "数据库新建失败!" << name << q.lastError().text();
        return false;
    }
    qDebug() << "新建数据表：" << name;
    return true;
}

// Marks the file with the program's schema version once it holds every
// table; a higher version is left for checkSchema to refuse.
static bool stampSchemaVersion()
{
    QSqlQuery q(defaultDb());
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) {
        qDebug() << "读取数据库结构版本失败" << q.lastError().text();
        return false;
    }
    const qint64 version = q.value(0).toLongLong();
    q.finish();
    if (version >= ToolSqlUp::schemaVersion())
        return true;
    if (!q.exec(QStringLiteral("PRAGMA user_version = %1").arg(ToolSqlUp::schemaVersion()))) {
        qDebug() << "写入数据库结构版本失败" << q.lastError().text();
        return false;
    }
    qDebug() << "数据库结构版本：" << version << "->" << ToolSqlUp::schemaVersion();
    return true;
}

bool ToolSqlUp::createMissingTables()
{
    bool ok = true;
    for (const QString &name : tableNames())
        ok = createTable(name) && ok; // each table on its own: one failure stops none
    return ok && stampSchemaVersion();
}

bool ToolSqlUp::newCalibration()
{
    if (!createTable(QStringLiteral("Calibration")))
        return false;
    return newCalibrationData();
}

bool ToolSqlUp::newCalibrationData()
{
    return createTable(QStringLiteral("CalibrationData"));
}

bool ToolSqlUp::IsUpDataV2_0_4()
{
    if (!hasTable(QStringLiteral("Calibration")))
        qDebug() << "更新数据库到V2.0.4";
    createMissingTables();
    return true;
}

// ----------------------------------------------------------- old-data import

bool ToolSqlUp::IsImportData(const QString &programDir)
{
    const QString folder = folderOr(programDir);
    const QString oldName = folder + QLatin1Char('/') + oldFileName();
    const QString newName = folder + QLatin1Char('/') + movedFileName();
    const QFileInfo oldInfo(oldName);
    if (!oldInfo.exists() || !oldInfo.isFile())
        return true;
    // QFile::rename never overwrites: an existing "DAQ-V1.db3" keeps both files.
    if (!QFile::rename(oldName, newName))
        return true;
    qDebug() << "文件重命名成功：" << newName;
    QList<Tool::Struct_Collection> rows;
    if (Tool::getCollection(rows) && !rows.isEmpty())
        return true;
    return false;
}

bool ToolSqlUp::ImportData(const QString &programDir)
{
    const QString file = folderOr(programDir) + QLatin1Char('/') + movedFileName();
    if (!QFileInfo(file).isFile()) {
        qDebug() << "老版本数据库不存在：" << file;
        return false;
    }
    bool result = false;
    {
        QSqlDatabase old = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), importConnectionName());
        old.setDatabaseName(file);
        // Read only: the old file stays exactly as it was.
        old.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QString why;
        if (!old.open() || !Tool::useDefensiveSettings(old) || !readable(old)) {
            qDebug() << "打开老版本数据库失败：" << old.lastError().text();
        } else if (!checkObjects(old, why)) {
            // Its tables have the old layout of their own; what it must not
            // bring is anything that runs or reads as something else.
            qDebug().noquote() << "老版本数据库未导入：" << why;
            old.close();
        } else {
            // A fresh working directory has no tables yet: make them first.
            createMissingTables();
            Tool::Transaction tx;
            if (tx.isActive()) {
                ImportCollection();
                ImportParameters();
                ImportParametersData();
                result = tx.commit();
                if (!result)
                    qDebug() << "导入老版本数据失败，未保存任何数据";
            }
            old.close();
        }
    }
    QSqlDatabase::removeDatabase(importConnectionName());
    return result;
}

bool ToolSqlUp::ImportCollection()
{
    QSqlQuery q(QSqlDatabase::database(importConnectionName(), false));
    if (!q.exec(QStringLiteral("select * from AcquisitionDevice"))) {
        qDebug() << "查询Collection失败！" << q.lastError().text();
        return false;
    }
    int stored = 0, failed = 0;
    while (q.next()) {
        Tool::Struct_Collection c;
        c.Model = col(q, 1);
        c.Serial = col(q, 2);
        c.Interval = col(q, 3).toDouble();
        c.Rate = col(q, 4);
        c.SignalMode = col(q, 6);
        c.Signal1 = col(q, 7);
        c.Signal2 = col(q, 8);
        Tool::addCollection(c) ? ++stored : ++failed;
    }
    qDebug() << "导入采集设备：" << stored << "条，失败：" << failed;
    return true;
}

bool ToolSqlUp::ImportParameters()
{
    QSqlQuery q(QSqlDatabase::database(importConnectionName(), false));
    if (!q.exec(QStringLiteral("select * from Parameters"))) {
        qDebug() << "查询Parameters失败！" << q.lastError().text();
        return false;
    }
    const QString comma = QStringLiteral(",");
    int stored = 0, failed = 0;
    while (q.next()) {
        Tool::Struct_Parameters p;
        p.Name = col(q, 0);
        p.CreateTime = col(q, 1);
        p.StartTime = col(q, 2);
        p.Model = splitKeep(col(q, 5), comma);
        p.Serial = splitKeep(col(q, 6), QStringLiteral(";"));
        p.SignalMode = splitKeep(col(q, 9), comma);
        p.Signal1 = splitKeep(col(q, 10), comma);
        p.Signal2 = splitKeep(col(q, 11), comma);
        p.Rate = splitKeep(col(q, 8), comma);
        p.Interval = col(q, 7);
        p.Channel = splitKeep(col(q, 13), comma);
        const int n = p.Channel.size();
        p.Type = repeated(n, QStringLiteral("Auto"));
        p.Range = repeated(n, QStringLiteral("Auto"));
        p.Wire = repeated(n, QStringLiteral("Auto"));
        p.Unit = splitKeep(col(q, 14), comma);
        p.MX_B_M = repeated(n, QStringLiteral("1"));
        p.MX_B_B = repeated(n, QStringLiteral("0"));
        p.DisplayUnit = p.Unit;
        Tool::addParameters(p) ? ++stored : ++failed;
    }
    qDebug() << "导入验证信息：" << stored << "条，失败：" << failed;
    return true;
}

bool ToolSqlUp::ImportParametersData()
{
    QSqlQuery q(QSqlDatabase::database(importConnectionName(), false));
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select * from ParametersData"))) {
        qDebug() << "查询ParametersData失败！" << q.lastError().text();
        return false;
    }
    const QString withMs = QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz");
    const QString withoutMs = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    int stored = 0, failed = 0, badTime = 0;
    while (q.next()) {
        Tool::Struct_ParametersData d;
        d.Name = col(q, 0);
        const QString timeText = col(q, 1);
        d.time = QDateTime::fromString(timeText, withMs);
        if (!d.time.isValid())
            d.time = QDateTime::fromString(timeText, withoutMs);
        if (!d.time.isValid()) {
            // A sample without its time cannot be placed in a report: skip it.
            ++badTime;
            continue;
        }
        d.values = col(q, 2).split(QLatin1Char(','), Qt::KeepEmptyParts);
        const bool ok = Tool::addParametersData(d, QString());
        ok ? ++stored : ++failed;
    }
    qDebug() << "导入验证数据：" << stored << "条，失败：" << failed << "，时间无法识别而跳过：" << badTime;
    return true;
}
