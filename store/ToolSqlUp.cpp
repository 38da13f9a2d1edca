#include "ToolSqlUp.h"

#include "Tool.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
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

} // namespace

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
    if (!q.prepare(QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type='table' AND name = :tableName")))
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

bool ToolSqlUp::createMissingTables()
{
    bool ok = true;
    for (const QString &name : tableNames())
        ok = createTable(name) && ok; // each table on its own: one failure stops none
    return ok;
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
        if (!old.open() || !readable(old)) {
            qDebug() << "打开老版本数据库失败：" << old.lastError().text();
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
