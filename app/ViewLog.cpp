#include "ViewLog.h"
#include "ui_ViewLog.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTableWidgetItem>
#include <QTextOption>

#include <cmath>

#include "MessageSeam.h"
#include "Tool.h"

namespace {

const int kRowStep = 120;   // device units per one-line row (300 dpi)
const int kFirstRowY = 300; // below the page head
const int kTextTop = 50;    // from a row's top to its text
const int kLineHeight = 50; // a row's text box at one line
const int kTypeWidth = 150; // the type column at its narrowest

QString cellText(const QTableWidget *table, int row, int column)
{
    const QTableWidgetItem *item = table->item(row, column);
    return item ? item->text() : QString();
}

} // namespace

ViewLog::ViewLog(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::ViewLog)
{
    ui->setupUi(this);
    m_InfoTitle = tr("提示");
    m_Start = QStringLiteral("2020-01-01 01:01:00");
    m_End = QStringLiteral("2040-01-01 01:01:59");
    connect(ui->pushButton_Search, &QPushButton::clicked, this, &ViewLog::Search_clicked);

    SetTableHeader();
    const QString form = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    ui->dateTimeEdit_Start->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
    ui->dateTimeEdit_End->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
    ui->dateTimeEdit_Start->setDateTime(QDateTime::fromString(m_Start, form));
    ui->dateTimeEdit_End->setDateTime(QDateTime::fromString(m_End, form));

    QueryLog(QString(), QString(), QString());
}

ViewLog::~ViewLog()
{
    delete ui;
}

void ViewLog::SetSystem(Struct_System *system)
{
    m_System = system;
}

void ViewLog::SetTableHeader()
{
    QTableWidget *t = ui->tableWidget_List;
    t->setColumnCount(3);
    t->setHorizontalHeaderLabels({tr("操作时间"), tr("操作类型"), tr("详细信息")});
    t->setColumnWidth(0, 250);
    t->setColumnWidth(1, kTypeWidth);
    t->setColumnWidth(2, 280);
    t->horizontalHeader()->setStretchLastSection(true);
    t->verticalHeader()->hide();
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
}

void ViewLog::QueryLog(QString start, QString end, QString type)
{
    QTableWidget *t = ui->tableWidget_List;
    t->setRowCount(0);
    QList<Tool::Struct_AuditLog> rows;
    if (Tool::getAuditLog(rows, start, end, type)) {
        // Newest on top: rows come in stored (time) order.
        for (const Tool::Struct_AuditLog &row : rows) {
            t->insertRow(0);
            t->setItem(0, 0, new QTableWidgetItem(row.Time));
            t->setItem(0, 1, new QTableWidgetItem(row.Type));
            t->setItem(0, 2, new QTableWidgetItem(row.Content));
        }
    }
    // The type words are longer in English ("Upper Limit Notice"): the
    // column takes what they need, never less than its form width.
    t->resizeColumnToContents(1);
    t->setColumnWidth(1, qMax(kTypeWidth, t->columnWidth(1)));
    t->horizontalHeader()->setStretchLastSection(false);
    t->horizontalHeader()->setStretchLastSection(true);
}

void ViewLog::Search_clicked()
{
    const QString form = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    m_Start = ui->dateTimeEdit_Start->dateTime().toString(form);
    m_End = ui->dateTimeEdit_End->dateTime().toString(form);
    m_Type = ui->lineEdit_Type->text();
    QueryLog(m_Start, m_End, m_Type);
}

void ViewLog::DeleteLog()
{
    if (MessageSeam::question(this, tr("删除"), tr("确认删除通知？"), QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;

    const QTableWidget *t = ui->tableWidget_List;
    QList<Tool::Struct_AuditLog> listed;
    for (int r = 0; r < t->rowCount(); ++r)
        listed.append({cellText(t, r, 0), cellText(t, r, 1), cellText(t, r, 2)});

    // Exactly the listed rows go (a hidden notification of the same second
    // stays), all or none.
    const bool ok = Tool::deleteAuditLog(listed);
    QueryLog(QString(), QString(), QString());
    if (!ok)
        MessageSeam::warning(this, m_InfoTitle, tr("删除通知失败，通知未被删除！"));
}

void ViewLog::DownloadLog()
{
    QString fileName = MessageSeam::getSaveFileName(this, tr("打开文件"), QString(),
                                                    QStringLiteral("Image Files (*.pdf)"));
    if (fileName.isEmpty())
        return;
    // Not every file dialog adds the filter's suffix; a file without it is
    // not opened as a PDF by the operator's viewer. The dialog asked about
    // the name as typed, so a file under the completed name is asked about.
    if (QFileInfo(fileName).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0) {
        fileName += QStringLiteral(".pdf");
        if (QFileInfo::exists(fileName)
            && MessageSeam::question(this, m_InfoTitle,
                                     QDir::toNativeSeparators(fileName) + tr("已存在，是否替换？"),
                                     QMessageBox::Yes | QMessageBox::No)
                   != QMessageBox::Yes)
            return;
    }
    QString error;
    if (!WritePDF(fileName, error)) {
        MessageSeam::warning(this, m_InfoTitle, tr("保存失败！") + QStringLiteral("\n") + error);
        return;
    }
    MessageSeam::information(this, m_InfoTitle, tr("保存成功！"));
}

bool ViewLog::WritePDF(const QString &fileName, QString &error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        error = tr("无法写入文件：") + fileName;
        return false;
    }
    QPdfWriter writer(&file);
    writer.setResolution(300);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Portrait);
    writer.setPageMargins(QMarginsF(30, 30, 30, 30));

    QPainter painter;
    if (!painter.begin(&writer)) {
        error = tr("无法创建PDF文件：") + fileName;
        file.close();
        file.remove();
        return false;
    }
    const int W = painter.viewport().width();
    const int H = painter.viewport().height();
    const int e = W / 24;
    const QRect columns[3] = {QRect(0, 0, 7 * e, 0), QRect(7 * e, 0, 5 * e, 0), QRect(12 * e, 0, 12 * e, 0)};

    DrawPDF(writer, painter, 0, W);

    const QTableWidget *t = ui->tableWidget_List;
    QFont font(QStringLiteral("宋体"), 12, 20, false);
    const QPen textPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    const QPen linePen(QColor(166, 188, 222), 3, Qt::SolidLine);
    // A text wider than its column wraps (at a blank where it can, else
    // anywhere: Chinese has no blanks, a serial number no break), and its
    // row grows, instead of being cut off at the column's edges.
    QTextOption wrap(Qt::AlignCenter);
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // A row never grows beyond one page.
    const int tallest = qMax(kLineHeight, H - kFirstRowY - (kRowStep - kLineHeight) - 1);
    int y = kFirstRowY;
    for (int r = 0; r < t->rowCount(); ++r) {
        painter.setFont(font);
        int textHeight = kLineHeight;
        for (int c = 0; c < 3; ++c) {
            const QRectF need = painter.boundingRect(QRectF(columns[c].x(), 0, columns[c].width(), 1e6),
                                                     cellText(t, r, c), wrap);
            textHeight = qMax(textHeight, int(std::ceil(need.height())));
        }
        textHeight = qMin(textHeight, tallest);
        const int rowStep = kRowStep - kLineHeight + textHeight;
        if (y + rowStep >= H) {
            DrawPDF(writer, painter, r, W);
            y = kFirstRowY;
        }
        painter.setFont(font);
        painter.setPen(textPen);
        for (int c = 0; c < 3; ++c)
            painter.drawText(QRectF(columns[c].x(), y + kTextTop, columns[c].width(), textHeight),
                             cellText(t, r, c), wrap);
        painter.setPen(linePen);
        painter.drawLine(0, y + rowStep, W, y + rowStep);
        y += rowStep;
    }
    const bool painted = painter.end();
    file.close();
    if (!painted || file.error() != QFileDevice::NoError) {
        error = file.errorString();
        return false;
    }
    return true;
}

void ViewLog::DrawPDF(QPdfWriter &writer, QPainter &painter, int row, int width)
{
    if (row != 0)
        writer.newPage();
    const int e = width / 24;

    painter.setFont(QFont(QStringLiteral("宋体"), 18, 36, false));
    painter.setPen(QPen(Qt::black, 8));
    painter.drawText(QRect(0, 10, width, 100), Qt::AlignCenter, tr("警告信息"));

    painter.setFont(QFont(QStringLiteral("宋体"), 14, 28, false));
    painter.drawText(QRect(0, 160, 7 * e, 80), Qt::AlignCenter, tr("操作时间"));
    painter.drawText(QRect(7 * e, 160, 5 * e, 80), Qt::AlignCenter, tr("操作类型"));
    painter.drawText(QRect(12 * e, 160, 12 * e, 80), Qt::AlignCenter, tr("操作说明"));

    painter.setPen(QPen(QColor(144, 166, 188), 8));
    painter.drawLine(0, 260, width, 260);
}
