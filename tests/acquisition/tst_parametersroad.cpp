/*
 * Drives the main window's parameters tool button with a dialog runner installed through AppPages,
 * so that every modal dialog is answered in code instead of by a user. answer logs each dialog's
 * class name in m_seen, then rejects the dialog, or fills it and clicks OK, according to the row's
 * m_answers. road then checks the dialog sequence, the recorded message boxes, the emptied page
 * area and the project fields left in the window's System. initTestCase must install the runner
 * before any row runs, and each row works in its own temporary working directory.
 */
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "AppPages.h"
#include "MessageSeam.h"
#include "ParametersChannel.h"
#include "ParametersMode.h"
#include "Struct_System.h"
#include "Tavrion.h"
#include "tst_parameters_fixture.h"

// The main window's data-acquisition button: project dialog, then channel
// dialog, then the online dialog, each answered through its own buttons.
class TestParametersRoad : public QObject
{
    Q_OBJECT

    struct Answers
    {
        QString modeAction;    // "reject", "online" or "import"
        QString channelAction; // "reject" or "accept"
    };
    Answers m_answers;
    QStringList m_seen;        // class names of the dialogs run, in order

    // Gives the window the result code for one dialog. For the mode and channel dialogs, the OK
    // click lets the dialog set its own result, and d.result() reads it back. "reject" returns
    // before any widget is touched.
    int answer(QDialog &d)
    {
        m_seen << QString::fromLatin1(d.metaObject()->className());
        if (auto *mode = qobject_cast<ParametersMode *>(&d)) {
            if (m_answers.modeAction == QLatin1String("reject"))
                return QDialog::Rejected;
            // Index 1 of comboBox_Mode selects import. The online rows leave the combo at its
            // default, which road expects to store the online mode.
            if (m_answers.modeAction == QLatin1String("import"))
                mode->findChild<QComboBox *>(QStringLiteral("comboBox_Mode"))->setCurrentIndex(1);
            mode->findChild<QLineEdit *>(QStringLiteral("lineEdit_Name1"))->setText(QStringLiteral("road"));
            mode->findChild<QPushButton *>(QStringLiteral("pushButton_OK"))->click();
            return d.result();
        }
        if (qobject_cast<ParametersChannel *>(&d)) {
            if (m_answers.channelAction == QLatin1String("reject"))
                return QDialog::Rejected;
            d.findChild<QPushButton *>(QStringLiteral("pushButton_OK"))->click();
            return d.result();
        }
        // The online or the import dialog: reached, closed at once.
        return QDialog::Rejected;
    }

private slots:
    void initTestCase()
    {
        // A zero splash time means constructing Tavrion in each row does not wait on a splash
        // screen.
        Tavrion::SetSplashMilliseconds(0);
        // The lambda captures this, so answer reads whichever m_answers the current row has set.
        AppPages::setDialogRunner([this](QDialog &d) { return answer(d); });
    }

    // An empty function removes the runner, so it no longer calls back into this object after the
    // test case ends.
    void cleanupTestCase() { AppPages::setDialogRunner({}); }

    void road_data()
    {
        QTest::addColumn<QString>("modeAction");
        QTest::addColumn<QString>("channelAction");
        QTest::addColumn<QStringList>("dialogs");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<int>("records"); // project channel list afterwards
        QTest::addColumn<bool>("english");

        // Expected sequences are built as prefixes of each other. A rejected project dialog stops
        // at mode. Import goes from mode straight to ParametersImport and skips the channel
        // dialog.
        const QStringList mode{QStringLiteral("ParametersMode")};
        const QStringList channel = mode + QStringList{QStringLiteral("ParametersChannel")};
        const QStringList online = channel + QStringList{QStringLiteral("ParametersOnLine")};
        const QStringList import = mode + QStringList{QStringLiteral("ParametersImport")};
        // records stays 1 in every row where the channel dialog is not accepted. The single
        // placeholder record set before the click is what remains.
        QTest::newRow("project dialog closed") << "reject" << "" << mode << QStringList{} << 1 << false;
        QTest::newRow("channel dialog closed") << "online" << "reject" << channel << QStringList{} << 1 << false;
        QTest::newRow("online run follows") << "online" << "accept" << online << QStringList{} << 3 << false;
        QTest::newRow("import dialog follows") << "import" << "" << import << QStringList{} << 1 << false;
        // The window tells the modes apart by the translated mode text, so
        // the road must hold in English too.
        QTest::newRow("online run follows, English") << "online" << "accept" << online << QStringList{} << 3 << true;
        QTest::newRow("import dialog follows, English") << "import" << "" << import << QStringList{} << 1 << true;
    }

    void road()
    {
        QFETCH(QString, modeAction);
        QFETCH(QString, channelAction);
        QFETCH(QStringList, dialogs);
        QFETCH(QStringList, boxes);
        QFETCH(int, records);
        QFETCH(bool, english);

        QTemporaryDir dir;
        const QString old = QDir::currentPath();
        QDir::setCurrent(dir.path());
        // With no language stored the window loads DAQ_en.qm when it finds it.
        if (english)
            QVERIFY(QFile::copy(qEnvironmentVariable("DAQ_BINARY_DIR") + QStringLiteral("/app/DAQ_en.qm"),
                                QStringLiteral("DAQ_en.qm")));
        // Created before the window so that message boxes raised at startup are caught too. The
        // check just after construction expects none.
        MessageSeamRecorder rec;
        {
            // Scoped so that the window is destroyed before the working directory is restored.
            Tavrion w;
            QVERIFY(w.IsStarted());
            QVERIFY2(rec.boxes.isEmpty(), qPrintable(rec.texts().join('|')));
            // An unknown model: the online dialog refuses to set it up, so
            // reaching it opens no link.
            w.System()->ConnectedCollection << collector(QStringLiteral("Road-Test"), QStringLiteral("R1"), 3);
            QVERIFY(Tool::addCollection(collector(QStringLiteral("Kesmo"), QStringLiteral("K5"), 1)));
            w.System()->ProjectChannel = QList<Struct_ParametersChannel>{Struct_ParametersChannel()};
            // Opens a page first, so that the NoPage check after the click proves the parameters
            // road cleared it.
            w.ViewLog_clicked();

            m_answers = {modeAction, channelAction};
            m_seen.clear();
            // The runner answers each dialog inside this click, so when the click returns, m_seen
            // and System already hold the final state.
            QTest::mouseClick(w.findChild<QToolButton *>(QStringLiteral("toolButton_Parameters")), Qt::LeftButton);

            QCOMPARE(m_seen, dialogs);
            QCOMPARE(rec.texts(), boxes);
            QCOMPARE(w.CurrentPage(), int(AppPages::NoPage)); // page area emptied first
            QVERIFY(!w.CurrentPageWidget());
            QCOMPARE(w.System()->ProjectChannel.size(), records);
            if (modeAction == QLatin1String("reject")) {
                QVERIFY(w.System()->ProjectName.isEmpty());
            } else {
                QCOMPARE(w.System()->ProjectName, QStringList{QStringLiteral("road")});
                // The mode is stored as translated text, so the expected value depends on which
                // language the window loaded.
                QCOMPARE(w.System()->AcquisitionMode, modeAction == QLatin1String("import")
                                                          ? (english ? QStringLiteral("Import") : QStringLiteral("导入"))
                                                          : (english ? QStringLiteral("Online") : QStringLiteral("在线")));
                QCOMPARE(w.System()->ProjectCollection.at(0).Serial,
                         modeAction == QLatin1String("import") ? QStringLiteral("K5") : QStringLiteral("R1"));
            }
            // Only the accepted online rows expect three records, and then the third record's
            // Channel is "3".
            if (records == 3)
                QCOMPARE(w.System()->ProjectChannel.at(2).Channel, QStringLiteral("3"));
        }
        QDir::setCurrent(old);
    }
};

// QTEST_MAIN creates the application object the window needs and runs every private slot in
// declaration order.
QTEST_MAIN(TestParametersRoad)
#include "tst_parametersroad.moc"
