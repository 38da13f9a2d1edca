#pragma once

// A suite that CTest runs in parts side by side (daq_test PARTS n), with
// DAQ_TEST_PART=k/n in the environment. Its test functions are shared out
// either every n-th to a part, in the order they are declared, or by named
// groups: the functions of group k make part k, and the last part (n, one
// more than there are groups) runs every function that no group names, so
// none is ever left out. Given functions on the command line, or no part
// set, the suite runs whole. A suite that shares out the rows of a data
// function instead takes the rows that Part::takes.
#ifdef QT_WIDGETS_LIB
#include <QApplication>
#endif
#include <QMetaMethod>
#include <QStringList>
#include <QtTest>

namespace TestParts {

// This run's part k of n; 1 of 1 when DAQ_TEST_PART is not set.
struct Part
{
    int k = 1;
    int n = 1;
    bool set = false;
    // Whether the index-th of the things shared out (from 0) is this part's.
    bool takes(int index) const { return index % n == k - 1; }
};

inline Part current()
{
    Part p;
    const QStringList split = qEnvironmentVariable("DAQ_TEST_PART").split(QLatin1Char('/'));
    if (split.size() != 2)
        return p;
    p.k = split[0].toInt();
    p.n = split[1].toInt();
    p.set = true;
    if (p.n < 1 || p.k < 1 || p.k > p.n)
        qFatal("DAQ_TEST_PART=%s is not k/n", qPrintable(qEnvironmentVariable("DAQ_TEST_PART")));
    return p;
}

// The arguments for QTest::qExec: `args`, with this part's functions added.
inline QStringList arguments(const QMetaObject &suite, const QStringList &args, const QStringList &groups = {})
{
    const Part p = current();
    if (!p.set || args.size() > 1)
        return args;
    const int part = p.k, parts = p.n;
    if (!groups.isEmpty() && parts != groups.size() + 1)
        qFatal("DAQ_TEST_PART=%s does not fit the suite's %d group(s)",
               qPrintable(qEnvironmentVariable("DAQ_TEST_PART")), int(groups.size()));
    QStringList grouped;
    for (const QString &g : groups)
        grouped << g.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    static const QStringList fixtures{"initTestCase", "cleanupTestCase", "init", "cleanup"};
    QStringList out = args;
    int index = 0;
    for (int m = suite.methodOffset(); m < suite.methodCount(); ++m) {
        const QMetaMethod method = suite.method(m);
        const QString name = QString::fromLatin1(method.name());
        if (method.methodType() != QMetaMethod::Slot || method.access() != QMetaMethod::Private
            || method.parameterCount() != 0 || fixtures.contains(name) || name.endsWith(QLatin1String("_data")))
            continue;
        bool mine;
        if (groups.isEmpty())
            mine = p.takes(index++);
        else if (part <= groups.size())
            mine = groups[part - 1].split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(name);
        else
            mine = !grouped.contains(name);
        if (mine)
            out << name;
    }
    if (out.size() == args.size())
        qFatal("part %d of %d has no test function", part, parts);
    return out;
}

} // namespace TestParts

#ifdef QT_WIDGETS_LIB
// QTEST_MAIN for a suite of widgets run in parts; the arguments after the
// class are the named groups (none: every n-th function to a part).
#define DAQ_TEST_MAIN_PARTS(TestObject, ...)                                                       \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        QApplication app(argc, argv);                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, TestParts::arguments(TestObject::staticMetaObject, app.arguments(), \
                                                      QStringList{__VA_ARGS__}));                  \
    }
#endif
