/*
 * Drives the report options dialog. SetData must be given the page's record before the dialog
 * runs, because ShowOptions, ShowPages and OK_clicked all read through that pointer. ShowOptions
 * fills the six segment rows and enables as many as the segment count. ShowPages hides or disables
 * the tables the project cannot fill, and changing a row's end time moves the next row's start
 * along with it. OK_clicked checks the path, remarks, time order and interval in turn and stops
 * with a message at the first failure; only when every check passes does it write the entries into
 * the record and accept.
 */
#include "VerificationReportExport.h"

#include "ui_VerificationReportExport.h"

#include <QRegularExpressionValidator>

#include "MessageSeam.h"
#include "ReportRun.h"
#include "Tool.h"

VerificationReportExport::VerificationReportExport(QWidget *parent)
    : QDialog(parent), ui(new Ui::VerificationReportExport)
{
    ui->setupUi(this);
    setModal(true);
    // The working data table is always in the report: the box is ticked and locked, so OK_clicked
    // always writes Data as true.
    ui->checkBox_Data->setChecked(true);
    ui->checkBox_Data->setEnabled(false);
    // Row i of the three lists is segment i + 1, and the other methods reach the rows only through
    // these lists.
    m_StartEdits = {ui->dateTimeEdit_StartTime1, ui->dateTimeEdit_StartTime2, ui->dateTimeEdit_StartTime3,
                    ui->dateTimeEdit_StartTime4, ui->dateTimeEdit_StartTime5, ui->dateTimeEdit_StartTime6};
    m_EndEdits = {ui->dateTimeEdit_EndTime1, ui->dateTimeEdit_EndTime2, ui->dateTimeEdit_EndTime3,
                  ui->dateTimeEdit_EndTime4, ui->dateTimeEdit_EndTime5, ui->dateTimeEdit_EndTime6};
    m_RemarkEdits = {ui->lineEdit_TimeRemarks1, ui->lineEdit_TimeRemarks2, ui->lineEdit_TimeRemarks3,
                     ui->lineEdit_TimeRemarks4, ui->lineEdit_TimeRemarks5, ui->lineEdit_TimeRemarks6};
    // Only digits and dots get through, so the print interval may be a decimal; whether it is
    // usable is checked in OK_clicked.
    ui->lineEdit_Interval->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]+$")), ui->lineEdit_Interval));

    connect(ui->pushButton_OK, &QPushButton::clicked, this, &VerificationReportExport::OK_clicked);
    connect(ui->pushButton_Route, &QPushButton::clicked, this, &VerificationReportExport::Route_clicked);
    // activated fires only on the operator's choice and not when ShowOptions sets the text, so
    // ShowOptions enables the rows itself.
    connect(ui->comboBox_Segment, QOverload<int>::of(&QComboBox::activated), this,
            &VerificationReportExport::Segment_clicked);
    // Only end-time edits are connected: each end sets the next segment's start through
    // ChainStart.
    connect(ui->dateTimeEdit_EndTime1, &QDateTimeEdit::dateTimeChanged, this,
            &VerificationReportExport::dateTimeChanged1_clicked);
    connect(ui->dateTimeEdit_EndTime2, &QDateTimeEdit::dateTimeChanged, this,
            &VerificationReportExport::dateTimeChanged2_clicked);
    connect(ui->dateTimeEdit_EndTime3, &QDateTimeEdit::dateTimeChanged, this,
            &VerificationReportExport::dateTimeChanged3_clicked);
    connect(ui->dateTimeEdit_EndTime4, &QDateTimeEdit::dateTimeChanged, this,
            &VerificationReportExport::dateTimeChanged4_clicked);
    connect(ui->dateTimeEdit_EndTime5, &QDateTimeEdit::dateTimeChanged, this,
            &VerificationReportExport::dateTimeChanged5_clicked);
    connect(ui->dateTimeEdit_EndTime6, &QDateTimeEdit::dateTimeChanged, this,
            &VerificationReportExport::dateTimeChanged6_clicked);
}

VerificationReportExport::~VerificationReportExport()
{
    delete ui;
}

void VerificationReportExport::SetData(Struct_ReportExport *data)
{
    m_ReportExport = data;
    ShowOptions();
    ShowPages();
}

void VerificationReportExport::ShowOptions()
{
    const Struct_ReportExport &r = *m_ReportExport;
    ui->lineEdit_Interval->setText(r.Interval);
    ui->comboBox_Segment->setCurrentText(r.Segment);
    // Segment is text; a non-number or out-of-range value is clamped, so "abc" or "0" gives one
    // row and "9" gives six.
    const int n = qBound(1, r.Segment.toInt(), 6);
    // A single segment shows the whole collection span, not the stored segment times or remark.
    if (n == 1) {
        m_StartEdits.at(0)->setDateTime(r.Start);
        m_EndEdits.at(0)->setDateTime(r.End);
    } else {
        for (int i = 0; i < n; ++i) {
            // Missing stored times fall back to the collection span, and missing remarks to empty
            // text.
            m_StartEdits.at(i)->setDateTime(r.StartTimes.value(i, r.Start));
            m_EndEdits.at(i)->setDateTime(r.EndTimes.value(i, r.End));
            m_RemarkEdits.at(i)->setText(r.Remarks.value(i));
        }
    }
    // Unused rows still hold the collection span, so rows enabled later start from times inside
    // the collection.
    for (int i = n; i < 6; ++i) {
        m_StartEdits.at(i)->setDateTime(r.Start);
        m_EndEdits.at(i)->setDateTime(r.End);
    }
    EnableRows(n);
    // Set last: on first display m_Shown is still false while the rows above are filled, so the
    // end-time signals do not overwrite each following row's start.
    m_Shown = true;
}

void VerificationReportExport::ShowPages()
{
    const Struct_ReportExport &r = *m_ReportExport;
    QString word1, word2;
    // A group without a unit has no channel: its tables are not offered.
    if (!r.Unit1.isEmpty()) {
        word1 = Tool::getUnitType(r.Unit1);
    } else {
        ui->checkBox_Vertically1->hide();
        ui->checkBox_Horizontally1->hide();
    }
    if (!r.Unit2.isEmpty()) {
        word2 = Tool::getUnitType(r.Unit2);
    } else {
        ui->checkBox_Vertically2->hide();
        ui->checkBox_Horizontally2->hide();
    }
    // Statistics across a single channel say nothing.
    if (r.Count1 <= 1)
        ui->checkBox_Vertically1->setEnabled(false);
    if (r.Count2 <= 1)
        ui->checkBox_Vertically2->setEnabled(false);
    // The boxes named Vertically carry the horizontal table's caption and those named Horizontally
    // the vertical one; OK_clicked keeps the same pairing when it writes the record.
    ui->checkBox_Vertically1->setText(tr("%1横向分析表").arg(word1));
    ui->checkBox_Horizontally1->setText(tr("%1竖向分析表").arg(word1));
    ui->checkBox_Vertically2->setText(tr("%1横向分析表").arg(word2));
    ui->checkBox_Horizontally2->setText(tr("%1竖向分析表").arg(word2));
}

void VerificationReportExport::EnableRows(int count)
{
    for (int i = 0; i < 6; ++i) {
        const bool on = i < count;
        m_StartEdits.at(i)->setEnabled(on);
        m_EndEdits.at(i)->setEnabled(on);
        m_RemarkEdits.at(i)->setEnabled(on);
    }
}

void VerificationReportExport::Segment_clicked(int index)
{
    // Combo index 0 means one segment, so index 5 enables all six rows.
    EnableRows(index + 1);
}

void VerificationReportExport::ChainStart(int row, const QDateTime &time)
{
    // The next segment starts where this one ends, unless the operator
    // moves it.
    if (m_Shown && row < 5)
        m_StartEdits.at(row + 1)->setDateTime(time);
}

// Each slot passes its zero-based row; the sixth row's change has no next row to move.
void VerificationReportExport::dateTimeChanged1_clicked(const QDateTime &time) { ChainStart(0, time); }
void VerificationReportExport::dateTimeChanged2_clicked(const QDateTime &time) { ChainStart(1, time); }
void VerificationReportExport::dateTimeChanged3_clicked(const QDateTime &time) { ChainStart(2, time); }
void VerificationReportExport::dateTimeChanged4_clicked(const QDateTime &time) { ChainStart(3, time); }
void VerificationReportExport::dateTimeChanged5_clicked(const QDateTime &time) { ChainStart(4, time); }
void VerificationReportExport::dateTimeChanged6_clicked(const QDateTime &time) { ChainStart(5, time); }

void VerificationReportExport::Route_clicked()
{
    const QString filter = ui->comboBox_Format->currentText() == QLatin1String("PDF")
                               ? QStringLiteral("Image Files (*.pdf)")
                               : QStringLiteral("Image Files (*.xls)");
    const QString path = MessageSeam::getSaveFileName(this, tr("打开文件"), QString(), filter);
    // A cancelled file dialog returns an empty path, which leaves the current path unchanged.
    if (!path.isEmpty())
        ui->lineEdit_Route->setText(path);
}

bool VerificationReportExport::Refuse(const QString &text)
{
    // Always returns false; every caller returns right after it, so the dialog stays open for a
    // correction.
    MessageSeam::information(this, tr("提示"), text, QMessageBox::Ok);
    return false;
}

void VerificationReportExport::OK_clicked()
{
    const Struct_ReportExport &r = *m_ReportExport;
    const QString path = ui->lineEdit_Route->text();
    const bool pdf = ui->comboBox_Format->currentText() == QLatin1String("PDF");
    // The ending must match the chosen format exactly in lower case: with PDF chosen, "report.PDF"
    // or "report.xls" is refused.
    if (!path.endsWith(pdf ? QLatin1String(".pdf") : QLatin1String(".xls"), Qt::CaseSensitive)) {
        Refuse(tr("路径设置错误!"));
        return;
    }
    // Only the rows in use are read, and sequence interleaves them as start, end, start, end.
    const int n = ui->comboBox_Segment->currentIndex() + 1;
    QList<QDateTime> sequence;
    QStringList remarks;
    for (int i = 0; i < n; ++i) {
        sequence << m_StartEdits.at(i)->dateTime() << m_EndEdits.at(i)->dateTime();
        const QString remark = m_RemarkEdits.at(i)->text();
        if (remark.isEmpty()) {
            Refuse(tr("备注信息不能为空!"));
            return;
        }
        remarks << remark;
    }
    // Times count as earlier or later only by whole seconds.
    if (r.Start.secsTo(sequence.first()) < 0) {
        Refuse(tr("开始时间小于开始采集时间!"));
        return;
    }
    if (r.End.secsTo(sequence.last()) > 0) {
        Refuse(tr("结束时间大于结束采集时间!"));
        return;
    }
    // No time may be earlier than the one before it: an end must not come before its own start,
    // and a start must not come before the previous end. Equal times pass.
    for (int i = 1; i < sequence.size(); ++i) {
        if (sequence.at(i - 1).secsTo(sequence.at(i)) < 0) {
            Refuse(tr("分段时间错误!"));
            return;
        }
    }
    const qint64 scan = ReportRun::Milliseconds(r.Interval);
    const qint64 print = ReportRun::Milliseconds(ui->lineEdit_Interval->text());
    // The print interval must be a whole multiple of the scan interval, one time or more. With a
    // scan of 500, prints of 500 or 1500 pass and 1200 or 250 are refused; a scan of 0 or less
    // refuses everything.
    if (scan <= 0 || print < scan || print % scan != 0) {
        Refuse(tr("采集间隔设置错误!"));
        return;
    }

    // Nothing has been written before this point, so a refused entry or Cancel leaves the record
    // unchanged.
    Struct_ReportExport &w = *m_ReportExport;
    w.Segment = ui->comboBox_Segment->currentText();
    w.PrintInterval = ui->lineEdit_Interval->text();
    w.StartTimes.clear();
    w.EndTimes.clear();
    // Even positions of sequence are starts and odd positions are ends: with two segments, segment
    // 2 takes positions 2 and 3.
    for (int i = 0; i < n; ++i) {
        w.StartTimes << sequence.at(2 * i);
        w.EndTimes << sequence.at(2 * i + 1);
    }
    w.Remarks = remarks;
    w.Data = ui->checkBox_Data->isChecked();
    w.Horizontally1 = ui->checkBox_Vertically1->isChecked();
    w.Vertically1 = ui->checkBox_Horizontally1->isChecked();
    w.Horizontally2 = ui->checkBox_Vertically2->isChecked();
    w.Vertically2 = ui->checkBox_Horizontally2->isChecked();
    w.Format = ui->comboBox_Format->currentText();
    w.Path = path;
    accept();
}
