/*
 * Stores the acquisition program's records in SQLite through Qt SQL: collectors, channel data
 * sets, verification projects with their samples, audit notes, system settings and calibrations,
 * plus checks and backups of the database file. Lists are kept as one text column each, joined
 * with "," (the Parameters serial list with ";"), and a row is refused when an element holds its
 * separator. Every statement goes through run, which prepares, binds by position, logs failures
 * and records in a thread-local flag whether the failure was a lock held elsewhere. Multi-row
 * changes are grouped in Transaction savepoints that roll back on destruction unless committed.
 * Sample and audit batches may use a named worker connection that is opened on demand and switched
 * to write-ahead logging once.
 */
#include "Tool.h"

#include <QAtomicInt>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <vector>

namespace {

// Audit times are written with this form; sample times are read with it only when the millisecond
// form does not match.
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
// New samples are always written with milliseconds, the 23-character form sampleTimeParts reads.
const QString kSampleTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz");
// The comma joins every stored list column; the semicolon joins only the Parameters serial list.
const QString kComma = QStringLiteral(",");
const QString kSemicolon = QStringLiteral(";");

// The default connection as it is: a closed connection stays closed, so every
// operation fails while the settings page restores a backup.
QSqlDatabase defaultDb()
{
    return QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
}

QSqlDatabase namedDb(const QString &connectionName)
{
    // An empty name means the default connection; a named one is also fetched without opening it,
    // and sampleConnection opens it when needed.
    return connectionName.isEmpty() ? defaultDb() : QSqlDatabase::database(connectionName, false);
}

// Whether the last failed statement of this thread found the database held
// by another connection (SQLite's BUSY or LOCKED, plain or extended code).
thread_local bool t_lastFailureBusy = false;

void noteFailure(const QSqlError &error)
{
    bool number = false;
    // The native code arrives as text; one that is not a number never counts as busy.
    const int code = error.nativeErrorCode().toInt(&number);
    // Extended codes keep the primary code in the low byte: 517 & 0xff is 5, so an extended busy
    // code counts as busy too.
    const int primary = code & 0xff;
    // Each noted failure overwrites the flag, so it reflects only the latest failure; a success
    // leaves it as it was.
    t_lastFailureBusy = number && (primary == 5 || primary == 6);
}

// Prepares sql on q, binds the values by position and executes it once.
bool run(QSqlQuery &q, const QString &sql, const QVariantList &values = QVariantList())
{
    bool ok = q.prepare(sql);
    if (ok) {
        // Values bind by index, so the list must follow the order of the ? marks in sql.
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values.at(i));
        ok = q.exec();
    }
    if (!ok) {
        // The log shows the statement with its values inlined by renderStatement, not what SQLite
        // executed.
        noteFailure(q.lastError());
        qDebug() << "数据库语句执行失败：" << Tool::renderStatement(sql, values) << q.lastError().text();
    }
    return ok;
}

void logChange(const char *label, const QString &sql, const QVariantList &values)
{
    qDebug() << label << Tool::renderStatement(sql, values);
}

// One change on db (the default connection unless named), logged under
// label once it ran.
bool runChange(const char *label, const QString &sql, const QVariantList &values,
               const QSqlDatabase &db = defaultDb())
{
    // The default argument calls defaultDb() afresh on each call; a failure is already logged by
    // run, so only a change that ran is logged here.
    QSqlQuery q(db);
    if (!run(q, sql, values))
        return false;
    logChange(label, sql, values);
    return true;
}

// Prints only the label; the statement and its error were already logged by run.
void logSelectFailed(const char *label, const QSqlQuery &)
{
    qDebug() << label;
}

// Readers of Collection, Calibration and CalibrationData: an empty column
// is an empty list.
QStringList splitOrEmpty(const QString &text, const QString &sep = kComma)
{
    // "" gives an empty list and "a,,b" gives three elements with an empty middle one.
    if (text.isEmpty())
        return QStringList();
    return text.split(sep, Qt::KeepEmptyParts);
}

// Readers of ChannelData, Parameters and ParametersData always split, so an
// empty column is a list of one empty text.
QStringList splitAlways(const QString &text, const QString &sep = kComma)
{
    // "" gives a list holding one empty text, so parallel lists read from empty columns still have
    // length one.
    return text.split(sep, Qt::KeepEmptyParts);
}

QString col(const QSqlQuery &q, int i)
{
    // A NULL column reads as an empty string.
    return q.value(i).toString();
}

// A list element holding its separator would come back as two elements and
// shift every parallel list after it: refuse the whole row.
bool refuseSeparators(const char *what, const QList<const QStringList *> &lists,
                      const QString &sep = kComma)
{
    // Returns true, meaning refuse, at the first list with an element containing sep; the lists
    // after it are not checked.
    for (const QStringList *l : lists) {
        if (Tool::listHasSeparator(*l, sep)) {
            qDebug() << what << "列表元素含有分隔符，拒绝保存：" << sep << *l;
            return true;
        }
    }
    return false;
}

QDateTime parseSampleTime(const QString &text)
{
    // The millisecond form is tried first; an invalid QDateTime comes back when neither form
    // matches.
    QDateTime t = QDateTime::fromString(text, kSampleTimeFormat);
    if (!t.isValid()) // rows written without milliseconds (older installations)
        t = QDateTime::fromString(text, kTimeFormat);
    return t;
}

// "yyyy-MM-dd hh:mm:ss" with ".zzz" or without, read digit by digit: the
// same times as parseSampleTime at a fraction of the cost, for visiting
// millions of stored samples. -1 when the text has another form.
int digitsAt(const QString &t, int at, int count)
{
    // Reads count decimal digits from position at; any non-digit gives -1. The caller has checked
    // the length, so the indexes stay inside t.
    int v = 0;
    for (int i = at; i < at + count; ++i) {
        const ushort c = t.at(i).unicode();
        if (c < '0' || c > '9')
            return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

// Only the shape and the digits are checked here; month 13 or hour 25 still pass and are rejected
// later by QDate and QTime.
bool sampleTimeParts(const QString &t, int parts[7])
{
    // Start positions and widths of year, month, day, hour, minute, second and millisecond.
    static const int kAt[7] = {0, 5, 8, 11, 14, 17, 20};
    static const int kLen[7] = {4, 2, 2, 2, 2, 2, 3};
    // 19 characters is the form without milliseconds, 23 the form with ".zzz".
    if (t.size() != 19 && t.size() != 23)
        return false;
    // The separators must sit at fixed positions, so a "T" between date and time or a slash in the
    // date fails here.
    if (t.at(4) != QLatin1Char('-') || t.at(7) != QLatin1Char('-') || t.at(10) != QLatin1Char(' ')
        || t.at(13) != QLatin1Char(':') || t.at(16) != QLatin1Char(':'))
        return false;
    if (t.size() == 23 && t.at(19) != QLatin1Char('.'))
        return false;
    const int n = t.size() == 23 ? 7 : 6;
    for (int i = 0; i < n; ++i) {
        parts[i] = digitsAt(t, kAt[i], kLen[i]);
        if (parts[i] < 0)
            return false;
    }
    // A time without milliseconds counts as the whole second, 0 ms.
    if (n == 6)
        parts[6] = 0;
    return true;
}

// Orders stored times like the times they name; -1 for a text of another form.
qint64 sampleTimeKey(const QString &t)
{
    int p[7];
    if (!sampleTimeParts(t, p))
        return -1;
    qint64 key = 0;
    // The decimal digits of the key spell year, month, day, hour, minute, second and millisecond
    // in that order: "00:00:01" ends in ...01000 and "00:00:00.999" in ...00999, so the second
    // orders first. A four-digit year keeps the key below 10^17, inside qint64.
    static const qint64 kScale[7] = {100, 100, 100, 100, 100, 1000, 1};
    for (int i = 0; i < 6; ++i)
        key = (key + p[i]) * kScale[i];
    // Milliseconds need no scaling, as they take the last three digits.
    return key + p[6];
}

QDateTime fastSampleTime(const QString &t)
{
    int p[7];
    // A text of another form goes through the slower QDateTime parse, which may still give an
    // invalid time.
    if (!sampleTimeParts(t, p))
        return parseSampleTime(t);
    const QDate date(p[0], p[1], p[2]);
    const QTime time(p[3], p[4], p[5], p[6]);
    // A digit-shaped but impossible value gives an invalid QDateTime rather than falling back to
    // the slow parse.
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time);
}

Tool::Struct_Parameters readParameters(const QSqlQuery &q)
{
    // Reads by column index in Parameters column order, so the query handed in must select every
    // column in that order.
    Tool::Struct_Parameters r;
    r.Name = col(q, 0);
    r.CreateTime = col(q, 1);
    r.StartTime = col(q, 2);
    r.Model = splitAlways(col(q, 3));
    // Serial is the only list split at ";".
    r.Serial = splitAlways(col(q, 4), kSemicolon);
    r.SignalMode = splitAlways(col(q, 5));
    r.Signal1 = splitAlways(col(q, 6));
    r.Signal2 = splitAlways(col(q, 7));
    r.Rate = splitAlways(col(q, 8));
    r.Interval = col(q, 9);
    r.Channel = splitAlways(col(q, 10));
    r.Type = splitAlways(col(q, 11));
    r.Range = splitAlways(col(q, 12));
    r.Wire = splitAlways(col(q, 13));
    r.Unit = splitAlways(col(q, 14));
    r.MX_B_M = splitAlways(col(q, 15));
    r.MX_B_B = splitAlways(col(q, 16));
    r.DisplayUnit = splitAlways(col(q, 17));
    return r;
}

Tool::Struct_CalibrationData readCalibrationData(const QSqlQuery &q)
{
    Tool::Struct_CalibrationData r;
    r.Name = col(q, 0);
    r.Number = col(q, 1);
    r.Type = col(q, 2);
    r.Range = col(q, 3);
    r.Wire = col(q, 4);
    r.A = col(q, 5);
    r.B = col(q, 6);
    r.C = col(q, 7);
    r.D = col(q, 8);
    r.R0 = col(q, 9);
    r.A4 = col(q, 10);
    r.B4 = col(q, 11);
    r.Offset_M = col(q, 12);
    r.Offset_B = col(q, 13);
    r.Parameter1 = col(q, 14);
    r.Parameter2 = col(q, 15);
    // Only the last two columns are lists; an empty one reads as an empty list.
    r.CList = splitOrEmpty(col(q, 16));
    r.DList = splitOrEmpty(col(q, 17));
    return r;
}

// Three columns: project name, sample time and the comma-joined values.
const QString kInsertSample = QStringLiteral("insert into ParametersData values ( ?,?,?)");

bool sampleAcceptable(const Tool::Struct_ParametersData &row)
{
    // An invalid time would be written as an empty text that no reader parses back, so the row is
    // refused before any statement runs.
    if (!row.time.isValid()) {
        qDebug() << "样本时间无效，拒绝保存：" << row.Name;
        return false;
    }
    return !refuseSeparators("添加验证数据：", {&row.values});
}

// Expects q already prepared with kInsertSample; all three positions are rebound each time, so one
// prepared query serves many rows.
bool execSample(QSqlQuery &q, const Tool::Struct_ParametersData &row)
{
    q.bindValue(0, row.Name);
    q.bindValue(1, row.time.toString(kSampleTimeFormat));
    q.bindValue(2, row.values.join(kComma));
    if (q.exec())
        return true;
    noteFailure(q.lastError());
    return false;
}

// Atomic, so transactions started on different threads never get the same savepoint name.
QAtomicInt savepointCounter;

} // namespace

// ---------------------------------------------------------------- helpers

bool Tool::listHasSeparator(const QStringList &list, const QString &sep)
{
    // A substring test: with sep "," the element "1,5" counts as holding it.
    for (const QString &s : list)
        if (s.contains(sep))
            return true;
    return false;
}

// Builds a text for logs only; it is never executed. Each ? takes the next value quoted, with
// inner quotes doubled: "x = ?" with it's gives x = 'it''s'. A ? past the last value is copied as
// it is.
QString Tool::renderStatement(const QString &sql, const QVariantList &values)
{
    QString out;
    // Reserves about 16 characters per value so appending rarely regrows the text.
    out.reserve(sql.size() + 16 * values.size());
    int next = 0;
    for (const QChar c : sql) {
        if (c == QLatin1Char('?') && next < values.size()) {
            QString v = values.at(next++).toString();
            v.replace(QLatin1Char('\''), QLatin1String("''"));
            out += QLatin1Char('\'') + v + QLatin1Char('\'');
        } else {
            out += c;
        }
    }
    return out;
}

// ------------------------------------------------------------ Transaction

Tool::Transaction::Transaction(const QString &connectionName) : m_connection(connectionName)
{
    QSqlDatabase db = namedDb(m_connection);
    // On a closed connection no savepoint is made: the object stays inactive, commit returns false
    // and the destructor does nothing.
    if (!db.isOpen())
        return;
    // A savepoint outside a transaction opens one; inside it nests, so a
    // grouped change can be part of a larger one.
    m_savepoint = QStringLiteral("daq_sp_%1").arg(savepointCounter.fetchAndAddRelaxed(1));
    QSqlQuery q(db);
    // A failed SAVEPOINT leaves the object inactive, so nothing is released or rolled back for it
    // later.
    m_active = q.exec(QStringLiteral("SAVEPOINT ") + m_savepoint);
    if (!m_active) {
        noteFailure(q.lastError());
        qDebug() << "开始事务失败：" << q.lastError().text();
    }
}

Tool::Transaction::~Transaction()
{
    // A Transaction left without commit undoes every change made since its savepoint, so an early
    // return in a caller is a rollback.
    if (m_active)
        rollback();
}

bool Tool::Transaction::commit()
{
    if (!m_active)
        return false;
    QSqlDatabase db = namedDb(m_connection);
    QSqlQuery q(db);
    // Releasing a nested savepoint folds its changes into the enclosing transaction; only
    // releasing the outermost one makes them durable.
    if (q.exec(QStringLiteral("RELEASE ") + m_savepoint)) {
        m_active = false;
        return true;
    }
    noteFailure(q.lastError());
    qDebug() << "提交事务失败：" << q.lastError().text();
    // A failed release is rolled back so the changes do not stay pending in an open transaction.
    rollback();
    return false;
}

void Tool::Transaction::rollback()
{
    if (!m_active)
        return;
    // Cleared first, so a second call or the destructor does nothing even when the statements
    // below fail.
    m_active = false;
    QSqlDatabase db = namedDb(m_connection);
    if (!db.isOpen())
        return;
    QSqlQuery q(db);
    // ROLLBACK TO undoes the changes but keeps the savepoint on the stack; the RELEASE after it
    // removes it, which also ends the transaction when it was the outermost.
    q.exec(QStringLiteral("ROLLBACK TO ") + m_savepoint);
    q.exec(QStringLiteral("RELEASE ") + m_savepoint);
}

// ------------------------------------------------- Collection, ChannelData

bool Tool::addCollection(Struct_Collection row)
{
    // CHSerial and CHUnit are the only list columns of Collection; a refused row never reaches the
    // database.
    if (refuseSeparators("添加采集设备：", {&row.CHSerial, &row.CHUnit}))
        return false;
    const QString sql = QStringLiteral("insert into Collection values ( ?,?,?,?,?,?,?,?,?)");
    // Nine values in column order; the interval keeps six significant digits, so 0.1234567 is
    // stored as "0.123457".
    const QVariantList v{row.Model, row.Serial, row.SignalMode, row.Signal1, row.Signal2, row.Rate,
                         QString::number(row.Interval, 'g', 6), row.CHSerial.join(kComma),
                         row.CHUnit.join(kComma)};
    return runChange("添加采集设备：", sql, v);
}

bool Tool::getCollection(QList<Struct_Collection> &rows)
{
    QSqlQuery q(defaultDb());
    if (!run(q, QStringLiteral("select * from Collection"))) {
        logSelectFailed("查询Collection失败！", q);
        return false;
    }
    // Cleared only after the select succeeded, so a failed read leaves the caller's list
    // unchanged.
    rows.clear();
    while (q.next()) {
        Struct_Collection r;
        r.Model = col(q, 0);
        r.Serial = col(q, 1);
        r.SignalMode = col(q, 2);
        r.Signal1 = col(q, 3);
        r.Signal2 = col(q, 4);
        r.Rate = col(q, 5);
        r.Interval = col(q, 6).toDouble(); // not a number gives 0
        r.CHSerial = splitOrEmpty(col(q, 7));
        r.CHUnit = splitOrEmpty(col(q, 8));
        rows.append(r);
    }
    return true;
}

bool Tool::modifyCollection(Struct_Collection row)
{
    if (refuseSeparators("修改采集设备：", {&row.CHSerial, &row.CHUnit}))
        return false;
    // Rows are found by Serial, which this update never changes.
    const QString sql = QStringLiteral(
        "UPDATE Collection SET Model = ?, SignalMode = ?, Signal1 = ?, Signal2 = ?, Rate = ?, "
        "Interval = ?, CHSerial = ?, CHUnit = ? WHERE Serial = ?");
    const QVariantList v{row.Model, row.SignalMode, row.Signal1, row.Signal2, row.Rate,
                         QString::number(row.Interval, 'g', 6), row.CHSerial.join(kComma),
                         row.CHUnit.join(kComma), row.Serial};
    return runChange("修改采集设备：", sql, v);
}

bool Tool::deleteCollection(QString serial)
{
    const QString sql = QStringLiteral("delete from Collection where Serial = ?");
    const QVariantList v{serial};
    return runChange("删除采集设备：", sql, v);
}

bool Tool::addChannelData(Struct_ChannelData row)
{
    // The same array drives the separator check and the order of the 16 list columns after Name
    // and Mode, 18 placeholders in all.
    const QList<const QStringList *> lists{
        &row.channel, &row.Type,  &row.Range, &row.Wire,  &row.Unit,   &row.A_C0,
        &row.B_C1,    &row.C_C2,  &row.D_C3,  &row.R0_C4, &row.A4_C5,  &row.B4_C6,
        &row.MX_B_M,  &row.MX_B_B, &row.Parameter1, &row.Parameter2};
    if (refuseSeparators("添加通道数据：", lists))
        return false;
    const QString sql = QStringLiteral(
        "insert into ChannelData values ( ?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    QVariantList v{row.Name, row.Mode};
    for (const QStringList *l : lists)
        v << l->join(kComma);
    return runChange("添加通道数据：", sql, v);
}

bool Tool::getChannelData(QList<Struct_ChannelData> &rows, QString model)
{
    QSqlQuery q(defaultDb());
    if (!run(q, QStringLiteral("select * from ChannelData where Mode = ?"), {model})) {
        logSelectFailed("查询ChannelData失败！", q);
        return false;
    }
    rows.clear();
    while (q.next()) {
        Struct_ChannelData r;
        r.Name = col(q, 0);
        r.Mode = col(q, 1);
        QStringList *lists[] = {&r.channel, &r.Type,  &r.Range, &r.Wire,  &r.Unit,   &r.A_C0,
                                &r.B_C1,    &r.C_C2,  &r.D_C3,  &r.R0_C4, &r.A4_C5,  &r.B4_C6,
                                &r.MX_B_M,  &r.MX_B_B, &r.Parameter1, &r.Parameter2};
        // Columns 2 to 17 are read in the order addChannelData writes them.
        int i = 2;
        for (QStringList *l : lists)
            *l = splitAlways(col(q, i++));
        rows.append(r);
    }
    return true;
}

bool Tool::deleteChannelData(QString name, QString model)
{
    const QString sql = QStringLiteral("delete from ChannelData where Name = ? and Mode = ?");
    const QVariantList v{name, model};
    return runChange("删除通道数据：", sql, v);
}

// ------------------------------------------- Parameters, ParametersData

static bool parametersValues(const Tool::Struct_Parameters &row, QVariantList &v)
{
    // Serial is checked against ";", every other list against ","; Interval is plain text and not
    // checked.
    if (refuseSeparators("添加验证信息：",
                         {&row.Model, &row.SignalMode, &row.Signal1, &row.Signal2, &row.Rate,
                          &row.Channel, &row.Type, &row.Range, &row.Wire, &row.Unit, &row.MX_B_M,
                          &row.MX_B_B, &row.DisplayUnit})
        || refuseSeparators("添加验证信息：", {&row.Serial}, kSemicolon))
        return false;
    // The order must match the Parameters columns and the indexes readParameters reads.
    v = QVariantList{row.Name,
                     row.CreateTime,
                     row.StartTime,
                     row.Model.join(kComma),
                     row.Serial.join(kSemicolon),
                     row.SignalMode.join(kComma),
                     row.Signal1.join(kComma),
                     row.Signal2.join(kComma),
                     row.Rate.join(kComma),
                     row.Interval,
                     row.Channel.join(kComma),
                     row.Type.join(kComma),
                     row.Range.join(kComma),
                     row.Wire.join(kComma),
                     row.Unit.join(kComma),
                     row.MX_B_M.join(kComma),
                     row.MX_B_B.join(kComma),
                     row.DisplayUnit.join(kComma)};
    return true;
}

static const QString kInsertParameters =
    QStringLiteral("insert into Parameters values ( ?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");

bool Tool::addParameters(Struct_Parameters row)
{
    QVariantList v;
    if (!parametersValues(row, v))
        return false;
    return runChange("添加验证信息：", kInsertParameters, v);
}

bool Tool::getParameters(Struct_Parameters &row, QString name)
{
    QSqlQuery q(defaultDb());
    if (!run(q, QStringLiteral("select * from Parameters where Name = ?"), {name})) {
        logSelectFailed("查询Parameters失败！", q);
        return false;
    }
    QList<Struct_Parameters> found;
    while (q.next())
        found.append(readParameters(q));
    // Exactly one match fills row; none or several set only Name to "NULL" and still return true,
    // the other fields left as the caller passed them.
    if (found.size() == 1)
        row = found.first();
    else
        row.Name = QStringLiteral("NULL");
    return true;
}

// The caller supplies statement and its bind values; its rows must carry every Parameters column
// in table order, as readParameters reads by index.
bool Tool::queryParameters(QList<Struct_Parameters> &rows, QString statement, QVariantList bindValues)
{
    QSqlQuery q(defaultDb());
    if (!run(q, statement, bindValues)) {
        logSelectFailed("查询Parameters失败！", q);
        return false;
    }
    rows.clear();
    while (q.next())
        rows.append(readParameters(q));
    return true;
}

bool Tool::deleteParameters(QString name)
{
    const QString sql = QStringLiteral("delete from Parameters where Name = ?");
    const QVariantList v{name};
    return runChange("删除验证信息：", sql, v);
}

bool Tool::countParameters(QString name, int &count)
{
    QSqlQuery q(defaultDb());
    // A select that yields no row is treated as a failure too.
    if (!run(q, QStringLiteral("select count(*) from Parameters where Name = ?"), {name}) || !q.next()) {
        logSelectFailed("查询Parameters失败！", q);
        return false;
    }
    count = q.value(0).toInt();
    return true;
}

static QSqlDatabase sampleConnection(const QString &connectionName)
{
    // An empty name uses the default connection as it is, without opening it.
    if (connectionName.isEmpty())
        return defaultDb();
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    // A closed named connection is opened here; a failed open is only logged, and callers check
    // isOpen afterwards.
    if (db.isValid() && !db.isOpen() && !db.open())
        qDebug() << "打开数据库连接失败：" << connectionName << db.lastError().text();
    // The worker's own connection is switched to write-ahead logging once
    // (marked on its driver, which lives as long as the connection), so a
    // backup reading at the same time never makes its commit wait.
    static const char kWalMark[] = "daq_wal_checked";
    // The mark is set before the switch is tried, so a connection that cannot switch is not
    // retried on each call.
    if (db.isOpen() && db.driver() && !db.driver()->property(kWalMark).toBool()) {
        db.driver()->setProperty(kWalMark, true);
        Tool::useWriteAheadLog(db);
    }
    return db;
}

bool Tool::addParametersData(Struct_ParametersData row, QString connectionName)
{
    if (!sampleAcceptable(row))
        return false;
    // A single sample runs without a transaction and prepares its statement on each call.
    QSqlQuery q(sampleConnection(connectionName));
    if (q.prepare(kInsertSample) && execSample(q, row))
        return true;
    qDebug() << "添加验证数据失败：" << row.Name << q.lastError().text();
    return false;
}

bool Tool::addParametersData(const QList<Struct_ParametersData> &rows, QString connectionName)
{
    // Cleared first, so after a false return lastFailureWasBusy tells about this call only; a
    // refused row leaves it false.
    t_lastFailureBusy = false;
    // The whole batch is checked before anything is written, so one bad row stores none.
    for (const Struct_ParametersData &row : rows)
        if (!sampleAcceptable(row))
            return false;
    QSqlDatabase db = sampleConnection(connectionName);
    if (!db.isOpen())
        return false;
    // Transaction looks the connection up by the same name, so the savepoint is taken on the
    // connection the inserts use.
    Transaction tx(connectionName);
    if (!tx.isActive())
        return false;
    {
        // One prepared statement for the whole cycle, rebound per project.
        QSqlQuery q(db);
        // The inner block ends the query before the commit, so no statement of this call is still
        // open on the connection when the savepoint is released.
        if (!q.prepare(kInsertSample)) {
            qDebug() << "添加验证数据失败：" << q.lastError().text();
            return false;
        }
        for (const Struct_ParametersData &row : rows) {
            if (!execSample(q, row)) {
                qDebug() << "添加验证数据失败：" << row.Name << q.lastError().text();
                return false; // the transaction rolls back: all or nothing
            }
        }
    }
    // A failed commit has already rolled back inside commit.
    return tx.commit();
}

bool Tool::addParameters(const QList<Struct_Parameters> &rows, QString connectionName)
{
    t_lastFailureBusy = false;
    QList<QVariantList> values;
    for (const Struct_Parameters &row : rows) {
        QVariantList v;
        if (!parametersValues(row, v))
            return false;
        values << v;
    }
    QSqlDatabase db = sampleConnection(connectionName);
    if (!db.isOpen())
        return false;
    Transaction tx(connectionName);
    if (!tx.isActive())
        return false;
    for (const QVariantList &v : qAsConst(values))
        if (!runChange("添加验证信息：", kInsertParameters, v, db))
            return false; // rolled back: all projects or none
    return tx.commit();
}

// The same test the writers apply, so a caller can drop a row before building a batch.
bool Tool::sampleStorable(const Struct_ParametersData &row)
{
    return sampleAcceptable(row);
}

bool Tool::lastFailureWasBusy()
{
    return t_lastFailureBusy;
}

bool Tool::getParametersData(QList<Struct_ParametersData> &rows, QString name)
{
    QSqlQuery q(defaultDb());
    // Forward-only reading does not keep earlier rows for moving back.
    q.setForwardOnly(true);
    // An empty name reads the samples of every project.
    const bool ok = name.isEmpty()
                        ? run(q, QStringLiteral("select * from ParametersData"))
                        : run(q, QStringLiteral("select * from ParametersData where Name = ?"), {name});
    if (!ok) {
        logSelectFailed("查询ParametersData失败！", q);
        return false;
    }
    QList<Struct_ParametersData> out;
    while (q.next()) {
        Struct_ParametersData r;
        r.Name = col(q, 0);
        r.time = parseSampleTime(col(q, 1));
        r.values = splitAlways(col(q, 2));
        out.append(r);
    }
    // Stable, so samples with equal times keep their stored order; rows is replaced only after the
    // whole read succeeded.
    std::stable_sort(out.begin(), out.end(), &Tool::lessTime);
    rows = out;
    return true;
}

bool Tool::visitParametersData(QString name, const SampleVisitor &visit, QString connectionName)
{
    const QSqlDatabase db = namedDb(connectionName);
    // First only the times, to learn the order: a merged project keeps the
    // rows of each source project together, so its stored order need not be
    // the order of time.
    struct Ref
    {
        qint64 key;
        qint64 rowid;
    };
    std::vector<Ref> refs;
    // Stays true while each key is at least the one before; a single step back sends the read down
    // the per-row path.
    bool ordered = true;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!run(q, QStringLiteral("select rowid, time from ParametersData where Name = ? order by rowid"), {name})) {
            logSelectFailed("查询ParametersData失败！", q);
            return false;
        }
        while (q.next()) {
            // An unreadable time gets key -1, which breaks the order unless it comes first and
            // sorts ahead of every readable time on the per-row path.
            const Ref r{sampleTimeKey(col(q, 1)), q.value(0).toLongLong()};
            if (!refs.empty() && r.key < refs.back().key)
                ordered = false;
            refs.push_back(r);
        }
    }
    // A project without samples never calls the visitor and still succeeds.
    if (refs.empty())
        return true;

    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (ordered) {
        // Bounding by the last rowid of the first pass keeps rows inserted between the two passes
        // out of the visit.
        if (!run(q,
                 QStringLiteral("select time, \"values\" from ParametersData where Name = ? and rowid <= ? "
                                "order by rowid"),
                 {name, refs.back().rowid})) {
            logSelectFailed("查询ParametersData失败！", q);
            return false;
        }
        while (q.next()) {
            const QString timeText = col(q, 0);
            // A visitor returning false ends the visit early; the function still returns true.
            if (!visit(fastSampleTime(timeText), timeText, col(q, 1)))
                break;
        }
        return true;
    }

    // Stable, so equal keys stay in rowid order.
    std::stable_sort(refs.begin(), refs.end(), [](const Ref &a, const Ref &b) { return a.key < b.key; });
    const QString sql = QStringLiteral("select time, \"values\" from ParametersData where rowid = ?");
    if (!q.prepare(sql)) {
        noteFailure(q.lastError());
        logSelectFailed("查询ParametersData失败！", q);
        return false;
    }
    for (const Ref &r : refs) {
        q.bindValue(0, r.rowid);
        if (!q.exec()) {
            noteFailure(q.lastError());
            qDebug() << "数据库语句执行失败：" << Tool::renderStatement(sql, {r.rowid}) << q.lastError().text();
            logSelectFailed("查询ParametersData失败！", q);
            return false;
        }
        if (!q.next())
            continue; // deleted since the first pass
        const QString timeText = col(q, 0);
        const QString values = col(q, 1);
        // Releases the row's statement before the visitor runs, so no statement of this read stays
        // active meanwhile.
        q.finish();
        if (!visit(fastSampleTime(timeText), timeText, values))
            break;
    }
    return true;
}

bool Tool::lessTime(const Struct_ParametersData &a, const Struct_ParametersData &b)
{
    return a.time < b.time;
}

bool Tool::modifytParametersData(QString oldName, QString newName)
{
    // Renaming to the same name touches nothing and counts as success.
    if (oldName == newName)
        return true;
    // Moves every sample of the project to the new name in one statement.
    const QString sql = QStringLiteral("UPDATE ParametersData SET Name = ? WHERE Name = ?");
    const QVariantList v{newName, oldName};
    return runChange("修改验证数据：", sql, v);
}

bool Tool::deleteParametersData(QString name)
{
    const QString sql = QStringLiteral("delete from ParametersData where Name = ?");
    const QVariantList v{name};
    return runChange("删除验证数据：", sql, v);
}

// ------------------------------------------------------------- AuditLog

void Tool::addAuditLog(QString type, QString content)
{
    // The result is not reported; the time is the current local time at second resolution.
    QSqlQuery q(defaultDb());
    run(q, QStringLiteral("insert into AuditLog values ( ?,?,?)"),
        {QDateTime::currentDateTime().toString(kTimeFormat), type, content});
}

bool Tool::addAuditLog(const QList<Struct_AuditLog> &rows, QString connectionName)
{
    // Cleared first so lastFailureWasBusy reports this call only; the rows keep the times the
    // caller gave.
    t_lastFailureBusy = false;
    QSqlDatabase db = sampleConnection(connectionName);
    if (!db.isOpen())
        return false;
    Transaction tx(connectionName);
    if (!tx.isActive())
        return false;
    const QString sql = QStringLiteral("insert into AuditLog values ( ?,?,?)");
    for (const Struct_AuditLog &row : rows) {
        QSqlQuery q(db);
        if (!run(q, sql, {row.Time, row.Type, row.Content}))
            return false;
    }
    return tx.commit();
}

bool Tool::getAuditLog(QList<Struct_AuditLog> &rows, QString start, QString end, QString type)
{
    QSqlQuery q(defaultDb());
    // An empty start returns every row and ignores end and type. Otherwise the bounds are
    // inclusive and compared as text, which orders like the times for kTimeFormat; type matches as
    // a substring through LIKE, so an empty type matches any row and % or _ in it act as
    // wildcards.
    const bool ok =
        start.isEmpty()
            ? run(q, QStringLiteral("select * from AuditLog"))
            : run(q, QStringLiteral("select * from AuditLog where (Time Between ? and ?) and Type like ?"),
                  {start, end, QStringLiteral("%") + type + QStringLiteral("%")});
    if (!ok) {
        logSelectFailed("查询AuditLog失败！", q);
        return false;
    }
    rows.clear();
    while (q.next()) {
        Struct_AuditLog r;
        r.Time = col(q, 0);
        r.Type = col(q, 1);
        r.Content = col(q, 2);
        rows.append(r);
    }
    return true;
}

bool Tool::deleteAuditLog(QString time)
{
    QSqlQuery q(defaultDb());
    // Removes every row with that exact time, whatever its type and content.
    return run(q, QStringLiteral("delete from AuditLog where Time = ?"), {time});
}

bool Tool::deleteAuditLog(const QList<Struct_AuditLog> &rows)
{
    // All deletions share one savepoint on the default connection.
    Transaction tx;
    if (!tx.isActive())
        return false;
    {
        // A row is matched on all three columns; identical duplicates are deleted together.
        const QString sql = QStringLiteral("delete from AuditLog where Time = ? and Type = ? and Content = ?");
        QSqlQuery q(defaultDb());
        if (!q.prepare(sql)) {
            qDebug() << "删除通知失败：" << q.lastError().text();
            return false;
        }
        for (const Struct_AuditLog &row : rows) {
            const QVariantList v{row.Time, row.Type, row.Content};
            for (int i = 0; i < v.size(); ++i)
                q.bindValue(i, v.at(i));
            if (!q.exec()) {
                qDebug() << "删除通知失败：" << renderStatement(sql, v) << q.lastError().text();
                return false; // rolls back: every listed row stays
            }
        }
    }
    return tx.commit();
}

// ------------------------------------------------------------ Database file

namespace {

QAtomicInt backupCounter;
QMutex backupHookMutex;
std::function<void(QSqlDatabase &)> backupHook;

} // namespace

bool Tool::useWriteAheadLog(QSqlDatabase &db)
{
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) && q.next()
        && q.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
        return true;
    qDebug() << "数据库无法切换到WAL日志模式：" << db.databaseName() << q.value(0).toString()
             << q.lastError().text();
    return false;
}

bool Tool::useDefensiveSettings(QSqlDatabase &db)
{
    // The Qt SQLite driver hands out its raw handle in a QVariant; the type name check makes sure
    // it holds a sqlite3 pointer before it is read.
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    sqlite3 *h = nullptr;
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        h = *static_cast<sqlite3 *const *>(handle.constData());
    bool ok = h && sqlite3_db_config(h, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr) == SQLITE_OK;
    if (ok) {
        QSqlQuery q(db);
        ok = q.exec(QStringLiteral("PRAGMA trusted_schema=OFF"));
    }
    if (!ok)
        qDebug() << "数据库无法使用防护设置：" << db.databaseName();
    return ok;
}

Tool::DatabaseCheck Tool::checkDatabase(QSqlDatabase &db, int busyMs)
{
    DatabaseCheck result;
    QSqlQuery q(db);
    // Stays -1 when the current timeout cannot be read, and then it is not restored afterwards.
    int previousBusyMs = -1;
    if (q.exec(QStringLiteral("PRAGMA busy_timeout")) && q.next())
        previousBusyMs = q.value(0).toInt();
    q.finish();
    // A negative busyMs becomes 0, so a held lock fails the check at once.
    q.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(qMax(0, busyMs)));
    q.finish();

    // Set only when BEGIN succeeded, so ROLLBACK below ends only a transaction this check opened.
    bool inTransaction = false;
    auto step = [&](const QString &sql) {
        if (!q.exec(sql))
            return false;
        // Drains every row so an error met while stepping is recorded before lastError is read.
        while (q.next()) {
        }
        // A step that ends in an error after exec (a corrupt page found while
        // stepping) shows in the error, not in exec's result.
        const bool ok = !q.lastError().isValid();
        q.finish();
        return ok;
    };
    // The write sets user_version to the value it has: that takes the write
    // lock and opens the journal like any real change, and the rollback
    // leaves every byte of the file as it was.
    bool ok = step(QStringLiteral("select count(*) from sqlite_master"));
    int userVersion = 0;
    if (ok) {
        // BEGIN IMMEDIATE takes the write lock at once, so another writer shows up here as busy.
        ok = step(QStringLiteral("BEGIN IMMEDIATE"));
        inTransaction = ok;
    }
    if (ok) {
        ok = q.exec(QStringLiteral("PRAGMA user_version")) && q.next();
        if (ok)
            userVersion = q.value(0).toInt();
        q.finish();
    }
    if (ok)
        ok = step(QStringLiteral("PRAGMA user_version = %1").arg(userVersion));
    if (!ok) {
        const QSqlError error = q.lastError();
        // The low byte gives the primary code as in noteFailure; a code that is not a number gives
        // 0 and reads as Unusable.
        result.code = error.nativeErrorCode().toInt() & 0xff;
        result.text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
        // 5 SQLITE_BUSY, 6 SQLITE_LOCKED: another connection holds the lock.
        result.state = (result.code == 5 || result.code == 6) ? DatabaseCheck::Locked
                                                              : DatabaseCheck::Unusable;
    }
    // Runs after a failed later step too, so the check never leaves a transaction open.
    if (inTransaction) {
        QSqlQuery rollback(db);
        rollback.exec(QStringLiteral("ROLLBACK"));
    }
    if (previousBusyMs >= 0) {
        QSqlQuery restore(db);
        restore.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(previousBusyMs));
    }
    // Only a database that failed the check is logged.
    if (result.state != DatabaseCheck::Usable)
        qDebug() << "数据库不可用：" << db.databaseName() << result.code << result.text;
    return result;
}

void Tool::setBackupConnectionHook(std::function<void(QSqlDatabase &)> hook)
{
    // The hook is replaced under the mutex because backups may read it from another thread; an
    // empty function removes it.
    QMutexLocker lock(&backupHookMutex);
    backupHook = std::move(hook);
}

bool Tool::backupDatabase(QString sourceFile, QString target, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        qDebug() << "数据库备份失败：" << target << why;
        return false;
    };
    // Opening a missing source would create an empty database and "back up"
    // nothing.
    if (!QFileInfo(sourceFile).isFile())
        return fail(QStringLiteral("database file not found: ") + sourceFile);
    // The target is claimed by creating it empty (VACUUM INTO accepts an
    // empty file): an existing file is never overwritten, and the file
    // removed after a failure is always our own.
    QFile claim(target);
    // NewOnly fails when the target exists; the message tells an existing file apart from any
    // other open error.
    if (!claim.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return fail(QFileInfo::exists(target) ? QStringLiteral("backup file already exists")
                                              : claim.errorString());
    // Left empty and closed; VACUUM INTO fills the existing empty file.
    claim.close();
    // SQLite writes a journal beside a copy too large for its cache; after a
    // failure (a full disk) it stays. Only files that were not there before
    // are ours to remove.
    const QStringList sideFiles = newSideFiles(target);

    std::function<void(QSqlDatabase &)> hook;
    {
        QMutexLocker lock(&backupHookMutex);
        // Copied under the lock and called outside it, so a hook replaced meanwhile does not
        // affect this backup.
        hook = backupHook;
    }
    // Each backup gets its own connection name, so backups on different threads never share a
    // connection and the program's connections are not touched.
    const QString name = QStringLiteral("daq_backup_%1").arg(backupCounter.fetchAndAddRelaxed(1));
    bool ok = false;
    QString why;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(sourceFile);
        if (!db.open()) {
            why = db.lastError().text();
        } else {
            if (hook)
                hook(db);
            QSqlQuery q(db);
            // VACUUM INTO writes a compacted copy of the whole source within one read transaction.
            if (q.prepare(QStringLiteral("VACUUM INTO ?"))) {
                q.addBindValue(target);
                ok = q.exec();
            }
            if (!ok)
                why = q.lastError().text();
        }
        // The inner block destroys the handle before removeDatabase, which Qt needs to drop a
        // connection that is no longer in use.
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!ok) {
        // The target was created by this call, so the removal never deletes a file that existed
        // before.
        QFile::remove(target); // a half-written copy is no backup
        // Only side files that were absent before the copy are removed.
        for (const QString &side : sideFiles)
            QFile::remove(side);
        return fail(why);
    }
    return true;
}

QStringList Tool::logSuffixes()
{
    // Journal files SQLite may leave beside a database under its name plus suffix.
    return {QStringLiteral("-wal"), QStringLiteral("-journal")};
}

QStringList Tool::newSideFiles(const QString &base)
{
    QStringList out;
    QStringList suffixes = logSuffixes();
    // The shared-memory file of write-ahead logging is added only for this check.
    suffixes << QStringLiteral("-shm");
    for (const QString &suffix : qAsConst(suffixes)) {
        const QString side = base + suffix;
        // A path already present belongs to someone else and is left out.
        if (!QFileInfo::exists(side))
            out << side;
    }
    return out;
}

QString Tool::backupFileName(const QString &folder, const QDateTime &now)
{
    // Minute resolution: a second backup in the same minute gets the same name and is refused by
    // backupDatabase's claim.
    QString name = folder + QStringLiteral("/") + now.toString(QStringLiteral("yyyy_MM_dd_hh_mm"))
                   + QStringLiteral("_DAQ.db3");
    // Backslashes in the folder become forward slashes, so the name uses one separator throughout.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return name;
}

// ------------------------------------------------------------ SystemSet

static bool readSystemSet(const QString &name, const QString &missingValue, QString &data)
{
    QSqlQuery q(defaultDb());
    // Data is column 1 of the SystemSet row.
    if (!run(q, QStringLiteral("select * from SystemSet where Name = ?"), {name}))
        return false;
    if (q.next()) {
        data = col(q, 1);
        return true;
    }
    // A missing setting is stored with missingValue so the next read finds a row; a failed insert
    // returns false and leaves data untouched.
    QSqlQuery ins(defaultDb());
    if (!run(ins, QStringLiteral("insert into SystemSet values (?,?)"), {name, missingValue}))
        return false;
    data = missingValue;
    return true;
}

bool Tool::getSystemSet(QString name, QString &data)
{
    // A missing setting is stored and returned as an empty text.
    return readSystemSet(name, QString(), data);
}

bool Tool::getSystemSetBool(QString name, bool &on)
{
    QString data;
    if (!readSystemSet(name, QStringLiteral("false"), data))
        return false;
    const QString t = data.toLower();
    // Case-insensitive: "", "0" and "false" in any case are off; "true", "1" or any other text is
    // on.
    on = !(t.isEmpty() || t == QLatin1String("0") || t == QLatin1String("false"));
    return true;
}

bool Tool::findSystemSet(QString name, QString &data)
{
    QSqlQuery q(defaultDb());
    // Never inserts: false when the query fails or the name has no row.
    if (!run(q, QStringLiteral("select Data from SystemSet where Name = ?"), {name}) || !q.next())
        return false;
    data = col(q, 0);
    return true;
}

bool Tool::modifySystemSet(QString name, QString data)
{
    QSqlDatabase db = defaultDb();
    // The update and a possible insert form one change.
    Transaction tx;
    if (!tx.isActive())
        return false;
    QSqlQuery q(db);
    if (!run(q, QStringLiteral("UPDATE SystemSet SET Data = ? WHERE Name = ?"), {data, name}))
        return false;
    // Zero affected rows means no row carries this name yet.
    if (q.numRowsAffected() == 0) {
        // No row yet: store it rather than report a success that kept nothing.
        QSqlQuery ins(db);
        if (!run(ins, QStringLiteral("insert into SystemSet values (?,?)"), {name, data}))
            return false;
    }
    return tx.commit();
}

bool Tool::modifySystemSetBool(QString name, bool on)
{
    // Stored as "true" or "false", texts getSystemSetBool reads back as on and off.
    return modifySystemSet(name, on ? QStringLiteral("true") : QStringLiteral("false"));
}

// ---------------------------------------------- Calibration, CalibrationData

bool Tool::addCalibration(Struct_Calibration row)
{
    if (refuseSeparators("添加校准信息：", {&row.CHNumber}))
        return false;
    const QString sql = QStringLiteral("insert into Calibration values ( ?,?,?,?)");
    // Four columns in table order, with the channel numbers joined by commas.
    const QVariantList v{row.TimeName, row.Model, row.Serial, row.CHNumber.join(kComma)};
    logChange("添加校准信息：", sql, v);
    QSqlQuery q(defaultDb());
    return run(q, sql, v);
}

bool Tool::getCalibration(QList<Struct_Calibration> &rows, QString filter)
{
    QSqlQuery q(defaultDb());
    // An empty filter lists every calibration project.
    const bool ok = filter.isEmpty()
                        ? run(q, QStringLiteral("select * from Calibration"))
                        : run(q, QStringLiteral("select * from Calibration where TimeName = ?"), {filter});
    if (!ok) {
        logSelectFailed("查询Calibration失败！", q);
        return false;
    }
    rows.clear();
    while (q.next()) {
        Struct_Calibration r;
        r.TimeName = col(q, 0);
        r.Model = col(q, 1);
        r.Serial = col(q, 2);
        r.CHNumber = splitOrEmpty(col(q, 3));
        rows.append(r);
    }
    return true;
}

bool Tool::deleteCalibration(QString timeName)
{
    const QString sql = QStringLiteral("delete from Calibration where TimeName = ?");
    const QVariantList v{timeName};
    logChange("删除校准信息：", sql, v);
    QSqlQuery q(defaultDb());
    return run(q, sql, v);
}

bool Tool::addCalibrationData(Struct_CalibrationData row)
{
    if (refuseSeparators("添加校准信息：", {&row.CList, &row.DList}))
        return false;
    const QString sql = QStringLiteral(
        "insert into CalibrationData values ( ?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    const QVariantList v{row.Name,     row.Number,     row.Type,       row.Range,
                         row.Wire,     row.A,          row.B,          row.C,
                         row.D,        row.R0,         row.A4,         row.B4,
                         row.Offset_M, row.Offset_B,   row.Parameter1, row.Parameter2,
                         row.CList.join(kComma), row.DList.join(kComma)};
    logChange("添加校准信息：", sql, v);
    QSqlQuery q(defaultDb());
    return run(q, sql, v);
}

bool Tool::getCalibrationData(Struct_CalibrationData &row, QString name, QString number)
{
    QSqlQuery q(defaultDb());
    if (!run(q, QStringLiteral("select * from CalibrationData where Name = ? and Number = ?"),
             {name, number})) {
        logSelectFailed("查询CalibrationData失败！", q);
        return false;
    }
    QList<Struct_CalibrationData> found;
    while (q.next())
        found.append(readCalibrationData(q));
    // Exactly one row must match; none or duplicates return false with row untouched.
    if (found.size() != 1) {
        qDebug() << "查询CalibrationData异常！" << name << number << found.size();
        return false;
    }
    row = found.first();
    return true;
}

bool Tool::deleteCalibrationData(QString name, QString number)
{
    const QString sql = QStringLiteral("delete from CalibrationData where Name = ? and Number = ?");
    const QVariantList v{name, number};
    logChange("删除校准数据：", sql, v);
    QSqlQuery q(defaultDb());
    return run(q, sql, v);
}

bool Tool::saveCalibration(Struct_Calibration project, QList<Struct_CalibrationData> channels)
{
    // The helpers below run on the default connection inside this savepoint; any failed step
    // returns and the destructor undoes what already ran.
    Transaction tx;
    if (!tx.isActive())
        return false;
    // The project row is replaced by deleting and inserting under its TimeName.
    if (!deleteCalibration(project.TimeName) || !addCalibration(project))
        return false;
    // Each channel row is replaced by its Name and Number; stored rows for channels not in the
    // list stay as they are.
    for (const Struct_CalibrationData &c : channels) {
        if (!deleteCalibrationData(c.Name, c.Number) || !addCalibrationData(c))
            return false;
    }
    return tx.commit();
}

bool Tool::replaceCalibrationData(QList<Struct_CalibrationData> channels)
{
    Transaction tx;
    if (!tx.isActive())
        return false;
    // Replaces only the listed channel rows, all or none, without touching any project row.
    for (const Struct_CalibrationData &c : channels) {
        if (!deleteCalibrationData(c.Name, c.Number) || !addCalibrationData(c))
            return false;
    }
    return tx.commit();
}

bool Tool::deleteCalibrationProject(Struct_Calibration project)
{
    Transaction tx;
    if (!tx.isActive())
        return false;
    if (!deleteCalibration(project.TimeName))
        return false;
    // Data rows are found by the project's TimeName as Name and each listed channel number; rows
    // with numbers not listed stay.
    for (const QString &number : project.CHNumber)
        if (!deleteCalibrationData(project.TimeName, number))
            return false;
    return tx.commit();
}
