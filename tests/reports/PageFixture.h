#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include "ReportFixture.h"
#include "DatabaseFixture.h"
#include "Struct_System.h"
#include "VerificationReport.h"

// A store with projects and a report page on it.
namespace PageFixture {

inline bool addProject(const Tool::Struct_Parameters &p, int samples, qint64 stepMs = 1000,
                       const QDateTime &start = ReportFixture::at("2024-03-01 10:00:00"))
{
    if (!Tool::addParameters(p))
        return false;
    return ReportFixture::store(ReportFixture::samples(p.Name, start, samples, p.Channel.size(), stepMs,
                                                       [](int s, int c) { return 20 + s * 0.5 + c; }));
}

inline QTreeWidget *tree(VerificationReport &page)
{
    return page.findChild<QTreeWidget *>(QStringLiteral("treeWidget_Device"));
}

// Index in the tree of the project of that name, -1 when not listed.
inline int row(VerificationReport &page, const QString &name)
{
    for (int i = 0; i < page.Projects().size(); ++i)
        if (page.Projects().at(i).Name == name)
            return i;
    return -1;
}

// Clicks a check box of the tree as the operator would: the state flips and
// the page's click handler runs.
inline void click(VerificationReport &page, QTreeWidgetItem *item)
{
    item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    QMetaObject::invokeMethod(&page, "treeItemChanged", Q_ARG(QTreeWidgetItem *, item), Q_ARG(int, 0));
}

inline void checkProject(VerificationReport &page, const QString &name)
{
    click(page, tree(page)->topLevelItem(row(page, name)));
}

inline void trigger(VerificationReport &page, const char *actionText)
{
    for (QAction *a : page.findChildren<QAction *>())
        if (a->text() == QString::fromUtf8(actionText))
            QMetaObject::invokeMethod(&page, "onGrpMenuTriggered", Q_ARG(QAction *, a));
}

template <class T>
T *child(QObject &parent, const char *name)
{
    return parent.findChild<T *>(QString::fromLatin1(name));
}

} // namespace PageFixture
