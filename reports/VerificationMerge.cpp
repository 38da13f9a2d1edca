/*
 * Lists the stored projects that match a chosen one, lets the user tick some of them and type a
 * new name, and rewrites the store so the ticked projects and the chosen one become one project
 * row whose samples all carry the new name. SetData must run first. It fixes the chosen project
 * and the candidate list, and the table's rows index that list. Set_clicked reads the ticks by
 * those same row numbers. The merged row copies the chosen project's settings and takes the
 * earliest create and start times among the merged projects.
 */
#include "VerificationMerge.h"

#include "ui_VerificationMerge.h"

#include <QCheckBox>
#include <QHeaderView>

#include <algorithm>

#include "MessageSeam.h"
#include "QTableWidgetL.h"

VerificationMerge::VerificationMerge(QWidget *parent) : QDialog(parent), ui(new Ui::VerificationMergeClass)
{
    ui->setupUi(this);
    m_Table = new QTableWidgetL(this);
    m_Table->setColumnCount(2);
    m_Table->setHorizontalHeaderLabels({tr("选择"), tr("项目名称")});
    m_Table->verticalHeader()->setVisible(false);
    m_Table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_Table->horizontalHeader()->setStretchLastSection(true);
    m_Table->setSelectionMode(QAbstractItemView::SingleSelection);
    ui->verticalLayout->addWidget(m_Table);
    connect(ui->pushButton_Set, &QPushButton::clicked, this, &VerificationMerge::Set_clicked);
}

VerificationMerge::~VerificationMerge()
{
    delete ui;
}

bool VerificationMerge::Matches(const Tool::Struct_Parameters &a, const Tool::Struct_Parameters &b)
{
    return a.Model == b.Model && a.Serial == b.Serial && a.Interval == b.Interval && a.Channel == b.Channel
           && a.Type == b.Type && a.Unit == b.Unit && a.DisplayUnit == b.DisplayUnit;
}

void VerificationMerge::SetData(int index, QList<Tool::Struct_Parameters> projects)
{
    if (index < 0 || index >= projects.size())
        return;
    m_Project = projects.at(index);
    ui->lineEdit_Name->setText(m_Project.Name);
    m_Candidates.clear();
    for (const Tool::Struct_Parameters &p : qAsConst(projects)) {
        // Every project that has the chosen one's name is skipped, so the chosen project itself
        // never shows up as a candidate.
        if (p.Name != m_Project.Name && Matches(p, m_Project))
            m_Candidates.append(p);
    }
    // The row count is set before the empty check, so an empty match leaves an empty table rather
    // than rows from an earlier call.
    m_Table->setRowCount(m_Candidates.size());
    if (m_Candidates.isEmpty()) {
        MessageSeam::information(this, tr("提示"), tr("没有匹配的项目可以合并!"), QMessageBox::Ok);
        return;
    }
    for (int i = 0; i < m_Candidates.size(); ++i) {
        QTableWidgetL::SetCheckBox(m_Table, i, 0, false, true);
        QTableWidgetL::SetItemText(m_Table, i, 1, m_Candidates.at(i).Name, false);
    }
}

bool VerificationMerge::Refuse(const QString &text)
{
    MessageSeam::information(this, tr("提示"), text, QMessageBox::Ok);
    return false;
}

void VerificationMerge::Set_clicked()
{
    const QString name = ui->lineEdit_Name->text();
    if (name.trimmed().isEmpty()) {
        Refuse(tr("合并后名称不能为空！"));
        return;
    }
    int stored = 0;
    // stored feeds the name check below: a nonzero count refuses the new name unless it is one of
    // the merged projects' own names.
    if (!Tool::countParameters(name, stored)) {
        Refuse(tr("数据库连接失败！"));
        return;
    }
    QList<Tool::Struct_Parameters> merged;
    for (int i = 0; i < m_Candidates.size(); ++i) {
        const QCheckBox *box = QTableWidgetL::CellCheckBox(m_Table, i, 0);
        if (box && box->isChecked())
            merged.append(m_Candidates.at(i));
    }
    if (merged.isEmpty()) {
        Refuse(tr("请先选择需要合并的项目！"));
        return;
    }
    // The chosen project goes last, after the ticked candidates, so its own row and samples are
    // renamed with theirs.
    merged.append(m_Project);

    QStringList names, createTimes, startTimes;
    for (const Tool::Struct_Parameters &p : qAsConst(merged)) {
        names << p.Name;
        createTimes << p.CreateTime;
        startTimes << p.StartTime;
    }
    // The times are sorted as text, so first() is the earliest only when the stored times are
    // written year first with fixed widths.
    std::sort(createTimes.begin(), createTimes.end());
    std::sort(startTimes.begin(), startTimes.end());
    // Reusing one of the merged names is allowed, because that name's row is deleted in the
    // transaction before the new row is added.
    if (stored > 0 && !names.contains(name)) {
        Refuse(tr("项目名称已存在！"));
        return;
    }

    Tool::Struct_Parameters record = m_Project;
    record.Name = name;
    record.CreateTime = createTimes.first();
    record.StartTime = startTimes.first();

    // All or nothing: a merge that stops half-way would leave samples under
    // a name without a project, or a project without its samples.
    bool ok = true;
    {
        Tool::Transaction tx;
        ok = tx.isActive();
        // Each merged name has its project row deleted and its samples renamed to the new name.
        // The first failure ends the loop with ok false.
        for (int i = 0; ok && i < names.size(); ++i)
            ok = Tool::deleteParameters(names.at(i)) && Tool::modifytParametersData(names.at(i), name);
        // The new row is added only after every delete and rename has succeeded, and the commit is
        // the last step, so any earlier failure skips it.
        ok = ok && Tool::addParameters(record) && tx.commit();
    }
    if (!ok) {
        Refuse(tr("项目合并失败，数据库未作任何修改！"));
        return;
    }
    accept();
}
