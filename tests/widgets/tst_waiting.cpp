/*
 * Tests the QWaiting busy overlay and the AcquisitionTemp channel confirmation dialog. QWaiting is
 * checked for its fixed size, application modality, default text and running animation. It is then
 * checked for refusing every way a user could close it, while its owner can still hide or delete
 * it. AcquisitionTemp is given a Tool::Struct_Collection plus value strings through SetData and
 * read back through Table(). Data-driven rows give the expected name|data cells, and a final test
 * runs the dialog modally until its button ends the run.
 */
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include "AcquisitionTemp.h"
#include "QWaiting.h"
#include "Tool.h"

class TestWaiting : public QObject
{
    Q_OBJECT

private slots:
    void overlayBuildAndAnimation()
    {
        QWaiting w;
        QCOMPARE(w.size(), QSize(300, 80));
        QCOMPARE(w.minimumSize(), w.maximumSize());
        QCOMPARE(w.windowModality(), Qt::ApplicationModal);
        QCOMPARE(w.Text(), QStringLiteral("参数设置中，请稍等..."));

        // findChild finds the animation among the overlay's children.
        QMovie *movie = w.findChild<QMovie *>();
        QVERIFY(movie);
        QVERIFY(movie->isValid());
        QCOMPARE(movie->state(), QMovie::Running);
        QVERIFY(movie->frameCount() > 1);
        // Every frame decodes and differs from the previous one (the
        // highlight travels along the dots).
        QImage previous;
        // previous starts as a null image, so frame 0 is compared against it.
        for (int f = 0; f < movie->frameCount(); ++f) {
            QVERIFY(movie->jumpToFrame(f));
            const QImage frame = movie->currentImage();
            QVERIFY(!frame.isNull());
            QVERIFY(frame != previous);
            previous = frame;
        }
    }

    void overlayRefusesEveryCloseRequest()
    {
        QWidget page;
        page.show();
        // The overlay is parented to page and shown. qWaitForWindowExposed ensures the later close
        // and key events reach a visible window.
        auto *w = new QWaiting(&page);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));

        // close() returns false when the close event is ignored, and the overlay stays visible.
        QVERIFY(!w->close());
        QVERIFY(w->isVisible());

        // The window's close button / Alt+F4 arrive as a close event.
        QCloseEvent ev;
        QApplication::sendEvent(w, &ev);
        QVERIFY(!ev.isAccepted());
        QVERIFY(w->isVisible());

        // Escape and reject(), the usual QDialog ways out, also leave it shown.
        QTest::keyClick(w, Qt::Key_Escape);
        QVERIFY(w->isVisible());
        w->reject();
        QVERIFY(w->isVisible());

        // Text changes at once while shown.
        w->SetText(QStringLiteral("通道信息获取中，请稍等..."));
        QCOMPARE(w->findChildren<QLabel *>().last()->text(), QStringLiteral("通道信息获取中，请稍等..."));

        // The owner ends it by deleting it (or hiding it).
        w->hide();
        QVERIFY(!w->isVisible());
        // Hiding does not destroy the overlay; the explicit delete frees it before page goes out
        // of scope.
        delete w;
    }

    void confirmationTable_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("units");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("rows"); // "label|data"
        // At 2 decimals, 25.456 becomes 25.46, and -0.004 rounds to -0.00 and keeps its sign.
        QTest::newRow("rounded with unit") << 2 << QStringList{"1", "2"} << QStringList{"℃", "Ω"}
                                           << QStringList{"25.456", "-0.004"}
                                           << QStringList{"1|25.46℃", "2|-0.00Ω"};
        // Text that is not a number counts as 0, which shows as 0 with 0 decimals.
        QTest::newRow("not a number reads 0") << 0 << QStringList{"CH1"} << QStringList{"℃"}
                                              << QStringList{"abc"} << QStringList{"CH1|0℃"};
        QTest::newRow("no channels") << 2 << QStringList{} << QStringList{} << QStringList{} << QStringList{};
        // Three labels but only two units give two rows, so the rows stop at the shortest of the
        // lists.
        QTest::newRow("fewer units than labels") << 1 << QStringList{"1", "2", "3"} << QStringList{"℃", "℃"}
                                                 << QStringList{"1", "2", "3"}
                                                 << QStringList{"1|1.0℃", "2|2.0℃"};
        // Two labels but only one value give one row.
        QTest::newRow("fewer values than labels") << 1 << QStringList{"1", "2"} << QStringList{"℃", "℃"}
                                                  << QStringList{"7"} << QStringList{"1|7.0℃"};
    }
    void confirmationTable()
    {
        QFETCH(int, decimals);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, units);
        QFETCH(QStringList, values);
        QFETCH(QStringList, rows);

        // Serial is set but is not part of the rows checked.
        Tool::Struct_Collection collection;
        collection.Serial = QStringLiteral("SN1");
        collection.CHSerial = labels;
        collection.CHUnit = units;

        AcquisitionTemp dialog;
        dialog.SetData(decimals, collection, values);
        QTableWidget *t = dialog.Table();
        QStringList got;
        for (int r = 0; r < t->rowCount(); ++r)
            got << t->item(r, 0)->text() + QLatin1Char('|') + t->item(r, 1)->text();
        QCOMPARE(got, rows);
        for (int r = 0; r < t->rowCount(); ++r)
            QCOMPARE(int(t->item(r, 1)->textAlignment()), int(Qt::AlignHCenter | Qt::AlignVCenter));
    }

    void confirmationDialogForm()
    {
        AcquisitionTemp dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("通道确认"));
        QCOMPARE(dialog.size(), QSize(320, 400));
        QTableWidget *t = dialog.Table();
        QCOMPARE(t->columnCount(), 2);
        QCOMPARE(t->horizontalHeaderItem(0)->text(), QStringLiteral("名称"));
        QCOMPARE(t->horizontalHeaderItem(1)->text(), QStringLiteral("数据"));
        QVERIFY(!t->verticalHeader()->isVisible());
        QCOMPARE(t->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(t->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(t->selectionMode(), QAbstractItemView::SingleSelection);

        // Run modally; its button ends the run.
        auto *button = dialog.findChild<QPushButton *>();
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("确定"));
        // A zero-delay click runs once exec() has started its event loop.
        QTimer::singleShot(0, button, &QPushButton::click);
        bool safetyNet = false; // never hang; the button, not the net, ends the run
        // If the button fails to end the run, the net rejects the dialog after 60 s and the check
        // below fails.
        QTimer::singleShot(60000, &dialog, [&] {
            safetyNet = true;
            dialog.reject();
        });
        dialog.exec();
        QVERIFY(!safetyNet);
        // exec() has returned and the dialog is hidden.
        QVERIFY(!dialog.isVisible());
    }
};

QTEST_MAIN(TestWaiting)
#include "tst_waiting.moc"
