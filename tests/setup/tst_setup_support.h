#pragma once

// Shared pieces of the coefficient, data-set and device-settings tests: a
// fresh database in a scratch working folder, the collector simulator
// reached over loopback TCP, and what openpyxl makes of a workbook.
#include "MessageSeam.h"
#include "QWaiting.h"
#include "SimServer.h"
#include "Tool.h"
#include "ToolSqlUp.h"

#include "../xlsx/XlsxTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

// A scratch working folder holding "DAQ.db3" with every table, open on the
// default connection, for the life of the object.
class ScratchStore
{
public:
    ScratchStore()
    {
        m_Old = QDir::currentPath();
        QDir::setCurrent(m_Dir.path());
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        db.setDatabaseName(m_Dir.filePath(QStringLiteral("DAQ.db3")));
        m_Ok = m_Dir.isValid() && db.open() && ToolSqlUp().createMissingTables();
    }
    ~ScratchStore()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
            db.close();
        }
        QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
        QDir::setCurrent(m_Old);
    }
    bool ok() const { return m_Ok; }
    QString path(const QString &name) const { return m_Dir.filePath(name); }
    QString dir() const { return m_Dir.path(); }

private:
    QTemporaryDir m_Dir;
    QString m_Old;
    bool m_Ok = false;
};

inline QList<Tool::Struct_ChannelData> storedSets(const QString &model)
{
    QList<Tool::Struct_ChannelData> sets;
    Tool::getChannelData(sets, model);
    return sets;
}

// A collector record pointing at a simulator on loopback TCP.
inline Tool::Struct_Collection tcpRecord(const QString &model, const SimServer &sim)
{
    Tool::Struct_Collection r;
    r.Model = model;
    r.Serial = QStringLiteral("ARV1240001");
    r.SignalMode = QStringLiteral("网络");
    r.Signal1 = QStringLiteral("127.0.0.1");
    r.Signal2 = QString::number(sim.port());
    r.Rate = QStringLiteral("标准");
    return r;
}

// Runs `act` on the next modal dialog of type T once it is the active modal
// widget (a dialog run with exec by the slot under test).
template <typename T>
void whenModal(std::function<void(T *)> act)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, act, ticks]() {
        T *w = qobject_cast<T *>(QApplication::activeModalWidget());
        if (w || ++*ticks > 4000) {
            timer->stop();
            timer->deleteLater();
        }
        if (w)
            act(w);
    });
    timer->start();
}

// Calls `done` once `condition` holds (polled from the event loop), or gives
// up after about 20 s so a broken test fails on its own checks.
inline void whenTrue(std::function<bool()> condition, std::function<void()> done)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, condition, done, ticks]() {
        const bool now = condition();
        if (now || ++*ticks > 2000) {
            timer->stop();
            timer->deleteLater();
        }
        if (now)
            done();
    });
    timer->start();
}

// Register contents as the bytes that travel, for before / after compares.
inline QByteArray registerBytes(SimServer &sim, int reg, int count)
{
    return sim.registers().bytes(reg, count);
}
