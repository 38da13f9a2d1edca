#pragma once

// A suite that CTest runs in parts side by side (daq_test PARTS n), with
// DAQ_TEST_PART=k/n in the environment. Its test functions are shared out
// either every n-th to a part, in the order they are declared, or by named
// groups: the functions of group k make part k, and the last part (n, one
// more than there are groups) runs every function that no group names, so
// none is ever left out. Given functions on the command line, or no part
// set, the suite runs whole.
#include <QApplication>
#include <QMetaMethod>
#include <QStringList>
#include <QtTest>

namespace TestParts {

// The arguments for QTest::qExec: `args`, with this part's functions added.
inline QStringList arguments(const QMetaObject &suite, const QStringList &args, const QStringList &groups = {})
{
    const QStringList split = qEnvironmentVariable("DAQ_TEST_PART").split(QLatin1Char('/'));
    if (split.size() != 2 || args.size() > 1)
        return args;
    const int part = split[0].toInt(), parts = split[1].toInt();
    if (parts < 1 || part < 1 || part > parts || (!groups.isEmpty() && parts != groups.size() + 1))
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
            mine = index++ % parts == part - 1;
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
