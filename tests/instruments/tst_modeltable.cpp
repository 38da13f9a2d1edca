// A family's table as every collector family declares it: the rows built
// once and shared, the look-ups by model text, and drivers built from their
// own row.
#include "FakeCollection.h"
#include "ModelTable.h"

#include <QtTest>

namespace {

// A row type whose `create` takes its base, as the module rows' does.
struct BaseRow
{
    QStringList models;
    using Create = Collection *(*)(const BaseRow &row);
    Create create = nullptr;
};

struct Row : BaseRow
{
    int channels = 0;
};

struct Driver : FakeCollection
{
    explicit Driver(const Row &r) : FakeCollection(r.channels), row(&r) {}
    const Row *row;
};

struct Fakes : ModelTable::Family<Row, Fakes>
{
    enum Id {
        Four,
        Eight,
        NoDriver,
        Count
    };
    static int builds;
    static QList<Row> build()
    {
        ++builds;
        QList<Row> rows;
        Row four;
        four.models = QStringList{"F-4", "F-old"};
        four.channels = 4;
        four.create = make<Driver>;
        Row eight;
        eight.models = QStringList{"F-8", "F-old"}; // "F-old" is the first row's
        eight.channels = 8;
        eight.create = make<Driver>;
        Row bare;
        bare.models = QStringList{"F-new"};
        rows << four << eight << bare;
        return rows;
    }
};
int Fakes::builds = 0;

} // namespace

class TstModelTable : public QObject
{
    Q_OBJECT
private slots:
    void lookUps();
};

void TstModelTable::lookUps()
{
    const QList<Row> &rows = Fakes::rows();
    QCOMPARE(rows.size(), int(Fakes::Count));
    QCOMPARE(&Fakes::row(Fakes::Eight), &rows.at(1));

    QCOMPARE(Fakes::find("F-8"), &rows.at(1));
    QCOMPARE(Fakes::find("F-old"), &rows.at(0));
    QCOMPARE(Fakes::find("F-new"), &rows.at(2));
    QCOMPARE(Fakes::find("f-8"), nullptr);
    QCOMPARE(Fakes::find("F-8 "), nullptr);

    std::unique_ptr<Collection> c(Fakes::create("F-8"));
    auto *driver = dynamic_cast<Driver *>(c.get());
    QVERIFY(driver);
    QCOMPARE(driver->row, &rows.at(1));
    QCOMPARE(driver->GetChannelCount(), 8);
    std::unique_ptr<Collection> other(Fakes::create("F-8"));
    QVERIFY(other && other.get() != c.get());
    QVERIFY(!Fakes::create("F-new")); // a row without a driver yet
    QVERIFY(!Fakes::create("nothing"));

    QCOMPARE(&Fakes::rows(), &rows);
    QCOMPARE(Fakes::builds, 1);
}

QTEST_GUILESS_MAIN(TstModelTable)
#include "tst_modeltable.moc"
