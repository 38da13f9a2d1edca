// Samples visited one at a time in time order, and the bound project count.
#include <QtTest>

#include "DatabaseFixture.h"
#include "Tool.h"

class TestToolSamples : public QObject
{
    Q_OBJECT

private slots:
    void visitsInTimeOrder_data();
    void visitsInTimeOrder();
    void visitStopsAndFails();
    void countParameters();
};

namespace {

bool insert(const QString &name, const QString &time, const QString &values)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into ParametersData values (?,?,?)"));
    q.addBindValue(name);
    q.addBindValue(time);
    q.addBindValue(values);
    return q.exec();
}

} // namespace

void TestToolSamples::visitsInTimeOrder_data()
{
    QTest::addColumn<QStringList>("stored"); // time|values, in stored order
    QTest::addColumn<QStringList>("visited"); // values in visit order
    QTest::newRow("stored in order") << QStringList{"2024-03-01 10:00:00.000|a", "2024-03-01 10:00:01.000|b"}
                                     << QStringList{"a", "b"};
    // A merge keeps each source project's rows together: B recorded earlier
    // is stored after A.
    QTest::newRow("merged") << QStringList{"2024-03-02 10:00:00.000|a1", "2024-03-02 10:00:01.000|a2",
                                           "2024-03-01 10:00:00.000|b1", "2024-03-01 10:00:01.500|b2"}
                            << QStringList{"b1", "b2", "a1", "a2"};
    // Rows of one time keep their stored order; a time without milliseconds
    // is that time at .000; a text that is no time comes first.
    QTest::newRow("ties and old rows") << QStringList{"2024-03-01 10:00:01.000|x", "2024-03-01 10:00:00|y",
                                                      "2024-03-01 10:00:01.000|z", "garbage|g",
                                                      "2024-03-01 10:00:00.000|w"}
                                       << QStringList{"g", "y", "w", "x", "z"};
}

void TestToolSamples::visitsInTimeOrder()
{
    QFETCH(QStringList, stored);
    DatabaseFixture db;
    for (const QString &row : stored)
        QVERIFY(insert("P", row.section('|', 0, 0), row.section('|', 1)));
    QVERIFY(insert("Other", "2024-01-01 00:00:00.000", "o"));
    QStringList visited;
    QList<bool> valid;
    QVERIFY(Tool::visitParametersData("P", [&](const QDateTime &t, const QString &text, const QString &values) {
        visited << values;
        valid << t.isValid();
        if (t.isValid())
            [&] { QCOMPARE(t, QDateTime::fromString(text.size() == 19 ? text + ".000" : text,
                                                   "yyyy-MM-dd hh:mm:ss.zzz")); }();
        return true;
    }));
    QTEST(visited, "visited");
    // The same order as the list reader gives.
    QList<Tool::Struct_ParametersData> rows;
    QVERIFY(Tool::getParametersData(rows, "P"));
    QStringList listed;
    for (const auto &r : rows)
        if (r.time.isValid())
            listed << r.values.join(',');
    QStringList visitedValid;
    for (int i = 0; i < visited.size(); ++i)
        if (valid.at(i))
            visitedValid << visited.at(i);
    QCOMPARE(visitedValid, listed);
}

void TestToolSamples::visitStopsAndFails()
{
    DatabaseFixture db;
    for (int i = 0; i < 5; ++i)
        QVERIFY(insert("P", QStringLiteral("2024-03-01 10:00:0%1.000").arg(4 - i), QString::number(i)));
    int seen = 0;
    QVERIFY(Tool::visitParametersData("P", [&](const QDateTime &, const QString &, const QString &) {
        return ++seen < 2;
    }));
    QCOMPARE(seen, 2);
    // A project without samples is visited without a call; a missing table fails.
    QVERIFY(Tool::visitParametersData("none", [&](const QDateTime &, const QString &, const QString &) {
        return ++seen > 0;
    }));
    QCOMPARE(seen, 2);
    QVERIFY(DatabaseFixture::exec("drop table ParametersData"));
    QVERIFY(!Tool::visitParametersData("P", [](const QDateTime &, const QString &, const QString &) { return true; }));
}

void TestToolSamples::countParameters()
{
    DatabaseFixture db;
    Tool::Struct_Parameters p;
    p.Interval = "1";
    for (const QString &name : {QStringLiteral("O'Brien"), QStringLiteral("O'Brien"), QStringLiteral("100%")}) {
        p.Name = name;
        QVERIFY(Tool::addParameters(p));
    }
    int n = -1;
    QVERIFY(Tool::countParameters("O'Brien", n));
    QCOMPARE(n, 2);
    QVERIFY(Tool::countParameters("%", n));
    QCOMPARE(n, 0);
    QVERIFY(Tool::countParameters("100%", n));
    QCOMPARE(n, 1);
    QVERIFY(DatabaseFixture::exec("drop table Parameters"));
    QVERIFY(!Tool::countParameters("x", n));
}

QTEST_GUILESS_MAIN(TestToolSamples)
#include "tst_tool_samples.moc"
