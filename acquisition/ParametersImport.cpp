/*
 * Imports a collector's recorded CSV file as a stored project. ImportRowsModel shows the file's
 * records without copying them. It keeps a pointer to the dialog's record list and a list of
 * record indexes; Set_clicked replaces that list with the thinned selection, and Time_clicked can
 * re-time the rows at fixed steps. Reading, thinning, building the project and saving go through
 * ImportRecords, using the collector created in SetSystem. Save_clicked stores the rows exactly as
 * the table shows them, times included.
 */
#include "ParametersImport.h"
#include "ui_ParametersImport.h"

#include <QHeaderView>
#include <QRegularExpressionValidator>

#include "Collection.h"
#include "MessageSeam.h"
#include "ModelRegistry.h"
#include "Struct_System.h"

namespace {
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz");
} // namespace

// ---- The table ------------------------------------------------------------------

void ImportRowsModel::SetFile(const QList<ImportChannel> &channels, const QList<Struct_ImportData> *records)
{
    // The columns are a row number counted from 1, the time, then one column per channel named
    // "CH" plus its number.
    beginResetModel();
    m_Headers = QStringList{tr("序号"), tr("时间")};
    for (const ImportChannel &c : channels)
        m_Headers << QStringLiteral("CH") + c.Number;
    m_Records = records;
    m_Rows.clear();
    // Starts with every record, in file order; a null list gives no rows.
    for (int i = 0; records && i < records->size(); ++i)
        m_Rows << i;
    // A new file or a new row set always shows the recorded times again.
    m_Aligned = false;
    endResetModel();
}

void ImportRowsModel::SetRows(const QList<int> &rows)
{
    beginResetModel();
    m_Rows = rows;
    m_Aligned = false;
    endResetModel();
}

// Only the time column changes, so only that column is announced; each row keeps its record's
// values.
void ImportRowsModel::Align(const QDateTime &start, qint64 intervalMs)
{
    m_Aligned = true;
    m_Start = start;
    m_Interval = intervalMs;
    if (!m_Rows.isEmpty())
        emit dataChanged(index(0, 1), index(m_Rows.size() - 1, 1));
}

QDateTime ImportRowsModel::Time(int row) const
{
    // Row r gets start + r × interval: with a start of 10:00:00.000 and 500 ms, row 3 reads
    // 10:00:01.500.
    if (m_Aligned)
        return m_Start.addMSecs(qint64(row) * m_Interval);
    // `row` must be below rowCount; the record is found through the index list.
    return m_Records->at(m_Rows.at(row)).Time;
}

QStringList ImportRowsModel::Values(int row) const
{
    return m_Records->at(m_Rows.at(row)).Values;
}

int ImportRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_Rows.size();
}

int ImportRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_Headers.size();
}

QVariant ImportRowsModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_Rows.size())
        return QVariant();
    if (index.column() == 0)
        return index.row() + 1;
    if (index.column() == 1)
        return Time(index.row()).toString(kTimeFormat);
    // A record with fewer values than there are channels shows empty cells.
    return Values(index.row()).value(index.column() - 2);
}

QVariant ImportRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QVariant();
    return m_Headers.value(section);
}

// ---- The dialog -----------------------------------------------------------------

ParametersImport::ParametersImport(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::ParametersImport)
{
    m_Info = tr("提示");
    m_Warning = tr("警告");
    ui->setupUi(this);
    // Allows digits and points only; Set_clicked and Save_clicked decide whether the text is a
    // usable interval.
    ui->lineEdit_Interval->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]+$")), this));
    m_Model = new ImportRowsModel(this);
    // The model points at m_Records for the dialog's whole life; each later file refills that same
    // list.
    m_Model->SetFile({}, &m_Records);
    ui->tableView->setModel(m_Model);
    // Column widths from the first rows only: a file may hold hundreds of
    // thousands of records.
    ui->tableView->horizontalHeader()->setResizeContentsPrecision(50);
    connect(ui->pushButton_Open, &QPushButton::clicked, this, &ParametersImport::Open_clicked);
    connect(ui->pushButton_Set, &QPushButton::clicked, this, &ParametersImport::Set_clicked);
    connect(ui->pushButton_Save, &QPushButton::clicked, this, &ParametersImport::Save_clicked);
    connect(ui->pushButton_Time, &QPushButton::clicked, this, &ParametersImport::Time_clicked);
}

ParametersImport::~ParametersImport()
{
    delete ui;
}

void ParametersImport::SetSystem(Struct_System *system)
{
    m_System = system;
    if (!m_System)
        return;
    // Only the record's first project and its first collector are used.
    m_Name = m_System->ProjectName.value(0);
    m_Collection = m_System->ProjectCollection.value(0);
    // Open_clicked refuses to read a file while this is empty.
    m_Collector.reset(CreateCollection(m_Collection.Model));
}

void ParametersImport::Open_clicked()
{
    if (!m_Collector) {
        // The project dialog offers every model that records files; not all
        // of their drivers are part of the program yet.
        MessageSeam::information(this, m_Warning,
                                 tr("该型号采集器的记录文件暂不能导入：") + m_Collection.Model);
        return;
    }
    const QString path = MessageSeam::getOpenFileName(this, tr("选择文件"), QStringLiteral("./"),
                                                      QStringLiteral("Text files (*.csv)"));
    if (path.isEmpty())
        return;

    ImportRecords::File file;
    QString badUnit;
    const ImportRecords::Read read = ImportRecords::read(*m_Collector, path, file, &badUnit);
    if (read == ImportRecords::Read::Refused) {
        MessageSeam::information(this, m_Warning, tr("未检测到通道！"));
        return;
    }
    if (read == ImportRecords::Read::BadUnit) {
        MessageSeam::information(this, m_Warning, tr("通道单位不能包含“,”或“;”：") + badUnit);
        return;
    }
    m_Channels = file.channels;
    // The records are copied in before SetFile, which rebuilds the index list from the new list's
    // size.
    m_Records = file.records;
    m_Model->SetFile(m_Channels, &m_Records);
    ui->tableView->resizeColumnsToContents();
    m_Start = file.earliest;
    m_End = file.latest;
    // -1 means no interval is known; it stays so for a file of fewer than two records.
    m_Interval = -1;
    if (!m_Records.isEmpty()) {
        ui->dateTimeEdit_Start->setMinimumDateTime(m_Start);
        ui->dateTimeEdit_End->setMinimumDateTime(m_Start);
        ui->dateTimeEdit_Start->setDateTime(m_Start);
        ui->dateTimeEdit_End->setDateTime(m_End);
    }
    if (m_Records.size() >= 2) {
        // The interval comes from the times of the first two records.
        m_Interval = m_Records[0].Time.msecsTo(m_Records[1].Time);
        ui->lineEdit_Interval->setText(ImportRecords::intervalText(m_Interval));
    }
    // The time button waits for a successful Set_clicked, since it aligns the rows that Set
    // selects.
    ui->pushButton_Time->setEnabled(false);
    if (read == ImportRecords::Read::Failed) {
        // The records up to the bad one stay in view, but none of them is
        // stored: the file is not what the collector recorded.
        ui->pushButton_Set->setEnabled(false);
        ui->pushButton_Save->setEnabled(false);
        MessageSeam::information(this, m_Warning, tr("采集数据不匹配，读取失败！"));
        return;
    }
    // A file with no records enables neither button.
    ui->pushButton_Set->setEnabled(!m_Records.isEmpty());
    ui->pushButton_Save->setEnabled(!m_Records.isEmpty());
    QString done = tr("数据读取成功！");
    // The -1000 of a damaged field looks like a switched-off input in the
    // table: the operator is told how many values were not read.
    if (file.damaged > 0)
        done += QLatin1Char('\n') + tr("%1个数值无法识别，已记为-1000。").arg(file.damaged);
    MessageSeam::information(this, m_Info, done);
}

void ParametersImport::Set_clicked()
{
    const QString text = ui->lineEdit_Interval->text();
    qint64 interval = ImportRecords::intervalMs(text);
    if (interval < 0) {
        bool readable = false;
        text.toDouble(&readable);
        if (readable) {   // a number, but none an interval can be (years long)
            MessageSeam::information(this, m_Warning, tr("扫描间隔无效！"));
            return;
        }
        interval = 0;     // an unreadable text counts as no interval
    }
    const QDateTime start = ui->dateTimeEdit_Start->dateTime();
    const QDateTime end = ui->dateTimeEdit_End->dateTime();
    // An equal start and end is allowed.
    if (end < start) {
        MessageSeam::information(this, m_Warning, tr("开始时间不能大于结束时间！"));
        return;
    }
    const ImportRecords::Thinned thinned = ImportRecords::thin(m_Records, start, end, interval);
    if (thinned.state == ImportRecords::Thinned::EmptyRange) {
        MessageSeam::information(this, m_Warning, tr("时间范围异常！"));
        return;
    }
    if (thinned.state == ImportRecords::Thinned::Gap) {
        MessageSeam::information(this, m_Warning,
                                 QString::number(thinned.position) + tr(":时间间隔异常，请检查！"));
        return;
    }
    // These are kept only on success and used by Time_clicked and Save_clicked; a failed check
    // leaves the previous values in place.
    m_Start = start;
    m_End = end;
    m_Interval = interval;
    // SetRows clears any alignment, so the time button must be pressed again.
    m_Model->SetRows(thinned.rows);
    ui->pushButton_Time->setEnabled(true);
}

void ParametersImport::Time_clicked()
{
    // There is nothing to align with before an interval is known.
    if (m_Interval < 0)
        return;
    m_Model->Align(m_Start, m_Interval);
}

void ParametersImport::Save_clicked()
{
    if (m_Model->rowCount() == 0) {
        MessageSeam::information(this, m_Warning, tr("没有可保存的数据！"));
        return;
    }
    qint64 interval = m_Interval;
    if (interval < 0) {
        // No interval came from the file (a single record): the one the
        // field shows is the project's.
        interval = ImportRecords::intervalMs(ui->lineEdit_Interval->text());
        if (interval <= 0) {
            MessageSeam::information(this, m_Warning, tr("扫描间隔无效！"));
            return;
        }
    }
    // The project carries the kept start and interval.
    const Tool::Struct_Parameters project =
        ImportRecords::makeProject(m_Name, m_Collection, m_Start, interval, m_Channels);
    QList<Tool::Struct_ParametersData> samples;
    samples.reserve(m_Model->rowCount());
    // Times and values are read through the model, so aligned times are saved while alignment is
    // on.
    for (int row = 0; row < m_Model->rowCount(); ++row)
        samples << Tool::Struct_ParametersData{m_Name, m_Model->Time(row), m_Model->Values(row)};
    if (!ImportRecords::save(project, samples)) {
        MessageSeam::information(this, m_Warning, tr("数据保存失败！"));
        return;
    }
    MessageSeam::information(this, m_Info, tr("数据保存成功！"));
    // The dialog closes only after a successful save.
    accept();
}
