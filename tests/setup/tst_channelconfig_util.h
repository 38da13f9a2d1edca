#pragma once

// Shared helpers of the channel dialog tests.
#include "ChannelConfigAdd.h"
#include "ChannelConfigBatch.h"
#include "MessageSeam.h"
#include "QTableWidgetL.h"
#include "Struct_System.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTimer>
#include <QTranslator>
#include <QtTest>
#include <functional>
#include <memory>

// Stands in for the English translation file: every stored keyword of the
// vocabulary (context "QObject") shows as "EN-" + keyword, so a test sees at
// once whether a display text leaked into a stored field or back.
class PrefixTranslator : public QTranslator
{
public:
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (qstrcmp(context, "QObject") == 0)
            return QStringLiteral("EN-") + QString::fromUtf8(source);
        return QString();
    }
};

// "1,热敏电阻,R(T),二线制,℃;2,..." -> channel records (stored keywords).
inline QList<Struct_Channel> parseChannels(const QString &text)
{
    QList<Struct_Channel> list;
    for (const QString &row : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList f = row.split(QLatin1Char(','));
        Struct_Channel c;
        c.channel = f.value(0).toInt();
        c.Type = f.value(1);
        c.Range = f.value(2);
        c.Wire = f.value(3);
        c.Unit = f.value(4);
        list << c;
    }
    return list;
}

// The table as shown, turned back into stored texts, in the same notation;
// the channel cell is taken as it reads ("001" stays "001").
inline QString tableText(const ChannelConfigAdd &dialog)
{
    QStringList rows;
    const QTableWidgetL *t = dialog.Table();
    for (int r = 0; r < t->rowCount(); ++r) {
        QStringList cells;
        for (int c = ChannelConfigAdd::ColChannel; c <= ChannelConfigAdd::ColUnit; ++c) {
            const QTableWidgetItem *item = t->item(r, c);
            cells << Tool::getStoreText(item ? item->text() : QString());
        }
        rows << cells.join(QLatin1Char(','));
    }
    return rows.join(QLatin1Char(';'));
}

inline QComboBox *cellCombo(const ChannelConfigAdd &dialog, int row, int column)
{
    return qobject_cast<QComboBox *>(dialog.Table()->cellWidget(row, column));
}

inline QCheckBox *rowBox(const ChannelConfigAdd &dialog, int row)
{
    return QTableWidgetL::CellCheckBox(dialog.Table(), row, ChannelConfigAdd::ColState);
}

// Runs `act` on the next modal dialog of type T once it is up (exec of a
// dialog from a slot under test). Polls, so it works whatever shows first;
// gives up after about five seconds so a missing dialog fails the test's
// own checks instead of leaving a timer behind.
template <typename T>
void onModal(std::function<void(T *)> act)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, act, ticks]() {
        T *w = qobject_cast<T *>(QApplication::activeModalWidget());
        if (w || ++*ticks > 1000) {
            timer->stop();
            timer->deleteLater();
        }
        if (w)
            act(w);
    });
    timer->start();
}
