/*
 * Tests MessageSeam in its two modes. While a MessageSeamRecorder lives, it answers message boxes,
 * file, text and number questions from its queues and records every request. With no recorder
 * installed, the real Qt dialog is shown instead. Real-mode tests call onRealModal before the
 * blocking call, so a 10 ms timer finds the modal widget once the call's event loop runs, and the
 * given action then clicks, fills or closes it. Real-mode tests require hasAnswerer() to be false,
 * so every recorder must already be destroyed before they run.
 */
#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "MessageSeam.h"

class TestMessageSeam : public QObject
{
    Q_OBJECT

private slots:
    void recorderAnswersAndRecords()
    {
        // The recorder installs itself on construction and removes itself on destruction (see
        // recorderUninstallsItself), so its scope bounds the answering.
        MessageSeamRecorder rec;
        // With one queued answer, only the first question gets No; the next question finds the
        // queue empty.
        rec.queueAnswer(QMessageBox::No);
        QCOMPARE(MessageSeam::question(nullptr, QStringLiteral("退出"), QStringLiteral("确定退出？")),
                 QMessageBox::No);
        // Queue empty: a question falls back to its first accepting button,
        // a box with a default button gets that one.
        QCOMPARE(MessageSeam::question(nullptr, QStringLiteral("导入"), QStringLiteral("导入旧数据？")),
                 QMessageBox::Yes);
        // The queue is empty and a default button is given, so the default Cancel is returned
        // rather than the first accepting button Ok.
        QCOMPARE(MessageSeam::warning(nullptr, QStringLiteral("警告"), QStringLiteral("w"),
                                      QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel),
                 QMessageBox::Cancel);
        QCOMPARE(MessageSeam::information(nullptr, QStringLiteral("提示"), QStringLiteral("保存成功！")),
                 QMessageBox::Ok);

        // Every call is recorded in call order, whether it was answered from the queue or not.
        QCOMPARE(rec.boxes.size(), 4);
        QCOMPARE(rec.boxes[0].kind, MessageSeam::Question);
        QCOMPARE(rec.boxes[0].title, QStringLiteral("退出"));
        // A question given no explicit buttons is recorded with Yes | No.
        QCOMPARE(rec.boxes[1].buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(rec.boxes[2].kind, MessageSeam::Warning);
        QCOMPARE(rec.last().text, QStringLiteral("保存成功！"));

        rec.queueFile(QStringLiteral("/tmp/a.pdf"));
        QCOMPARE(MessageSeam::getSaveFileName(nullptr, QStringLiteral("保存"), QString(), QStringLiteral("*.pdf")),
                 QStringLiteral("/tmp/a.pdf"));
        // No file is queued, so the open request returns an empty string, as a cancelled dialog
        // would, and is still recorded.
        QCOMPARE(MessageSeam::getOpenFileName(nullptr, QStringLiteral("打开")), QString());
        QCOMPARE(rec.fileAsks.size(), 2);
        QCOMPARE(rec.fileAsks[0].kind, MessageSeam::SaveFile);
        QCOMPARE(rec.fileAsks[0].filter, QStringLiteral("*.pdf"));
    }

    void recorderUninstallsItself()
    {
        {
            MessageSeamRecorder rec;
            // hasAnswerer() must be true while the recorder lives and false once it goes out of
            // scope.
            QVERIFY(MessageSeam::hasAnswerer());
        }
        QVERIFY(!MessageSeam::hasAnswerer());
    }

    // Without an answerer a real modal box is shown; press its No button.
    void defaultShowsRealBox()
    {
        // A recorder left over from an earlier test would answer in place of the real box, and the
        // polling action would never run.
        QVERIFY(!MessageSeam::hasAnswerer());
        bool seen = false;
        // The action is registered before the call because question() blocks in the box's event
        // loop until the action clicks No.
        onRealBox([&](QMessageBox *box) {
            seen = box->text() == QStringLiteral("真的吗？") && box->windowTitle() == QStringLiteral("删除");
            box->button(QMessageBox::No)->click();
        });
        QCOMPARE(MessageSeam::question(nullptr, QStringLiteral("删除"), QStringLiteral("真的吗？")),
                 QMessageBox::No);
        QVERIFY(seen);
    }

    // Own button labels: the recorder sees them with the box, the real box
    // shows them (not Qt's own words) and still answers the standard button.
    void ownButtonTexts()
    {
        const MessageSeam::ButtonTexts texts{{QMessageBox::Abort, QStringLiteral("终止")},
                                             {QMessageBox::Retry, QStringLiteral("继续")}};
        const QMessageBox::StandardButtons buttons = QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Cancel;
        {
            // The queue is empty and the default is Abort, so the recorder answers Abort and keeps
            // the label map exactly as given.
            MessageSeamRecorder rec;
            QCOMPARE(MessageSeam::warning(nullptr, QStringLiteral("提示"), QStringLiteral("终止？"), buttons,
                                          QMessageBox::Abort, texts),
                     QMessageBox::Abort);
            QCOMPARE(rec.last().buttonTexts, texts);
        }

        QStringList labels;
        bool retryIsDefault = false;
        onRealBox([&](QMessageBox *box) {
            for (QMessageBox::StandardButton b : {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Cancel})
                labels << box->button(b)->text();
            // Retry is passed as the default button here, so the real box must mark Retry as its
            // default.
            retryIsDefault = box->defaultButton() == box->button(QMessageBox::Retry);
            box->button(QMessageBox::Retry)->click();
        });
        QCOMPARE(MessageSeam::warning(nullptr, QStringLiteral("提示"), QStringLiteral("终止？"), buttons,
                                      QMessageBox::Retry, texts),
                 QMessageBox::Retry);
        QCOMPARE(labels.size(), 3);
        QCOMPARE(labels[0], QStringLiteral("终止"));
        QCOMPARE(labels[1], QStringLiteral("继续"));
        QVERIFY(!labels[2].isEmpty()); // Cancel keeps Qt's own label
        QVERIFY(retryIsDefault);
    }

    // Text questions: the recorder answers from its queue (cancel when it is
    // empty); without it a real input dialog asks, pre-filled with the text.
    void textQuestion()
    {
        {
            MessageSeamRecorder rec;
            rec.queueText(QStringLiteral("槽 1"));
            // The queued cancel makes the second getText return an empty string with ok false,
            // even though that call supplies pre-filled text.
            rec.queueTextCancel();
            bool ok = false;
            QCOMPARE(MessageSeam::getText(nullptr, QStringLiteral("名称"), QStringLiteral("通道数据名称："),
                                          QLineEdit::Normal, QStringLiteral("名称"), &ok),
                     QStringLiteral("槽 1"));
            QVERIFY(ok);
            QCOMPARE(MessageSeam::getText(nullptr, QStringLiteral("名称"), QStringLiteral("x"), QLineEdit::Normal,
                                          QStringLiteral("kept?"), &ok),
                     QString());
            QVERIFY(!ok);
            // ok is set to true first, so the check proves that an empty queue writes false rather
            // than leaving ok untouched.
            ok = true;
            MessageSeam::getText(nullptr, QStringLiteral("名称"), QStringLiteral("y"), QLineEdit::Normal,
                                 QString(), &ok);
            QVERIFY(!ok);
            // All three asks are recorded, including the cancelled one and the one made with an
            // empty queue.
            QCOMPARE(rec.textAsks.size(), 3);
            QCOMPARE(rec.textAsks[0].title, QStringLiteral("名称"));
            QCOMPARE(rec.textAsks[0].label, QStringLiteral("通道数据名称："));
            QCOMPARE(rec.textAsks[0].text, QStringLiteral("名称"));
        }

        QString shown;
        // shown captures the dialog's text before the action replaces it, which proves the dialog
        // opens pre-filled with the caller's text.
        onRealModal<QInputDialog>([&](QInputDialog *d) {
            shown = d->textValue();
            d->setTextValue(QStringLiteral("新名称"));
            d->accept();
        });
        bool ok = false;
        QCOMPARE(MessageSeam::getText(nullptr, QStringLiteral("名称"), QStringLiteral("通道数据名称："),
                                      QLineEdit::Normal, QStringLiteral("名称"), &ok),
                 QStringLiteral("新名称"));
        QVERIFY(ok);
        QCOMPARE(shown, QStringLiteral("名称"));

        // Rejecting the real dialog gives an empty string and ok false, the same as the recorder's
        // cancel.
        onRealModal<QInputDialog>([](QInputDialog *d) { d->reject(); });
        QCOMPARE(MessageSeam::getText(nullptr, QStringLiteral("名称"), QStringLiteral("l"), QLineEdit::Normal,
                                      QStringLiteral("名称"), &ok),
                 QString());
        QVERIFY(!ok);
    }

    // Number questions: a cancel gives back the starting value, an answer
    // outside the range counts as a cancel; the real dialog shows the
    // starting value, range and decimals.
    void numberQuestion()
    {
        {
            MessageSeamRecorder rec;
            rec.queueNumber(25.125);
            rec.queueNumberCancel();
            // 5000 lies above the maximum 3000, so this third answer counts as a cancel: the
            // starting value 0.1 comes back with ok false.
            rec.queueNumber(5000.0);
            bool ok = false;
            QCOMPARE(MessageSeam::getDouble(nullptr, QStringLiteral("标准"), QStringLiteral("t"), 0.1, -120, 3000,
                                            4, &ok),
                     25.125);
            QVERIFY(ok);
            QCOMPARE(MessageSeam::getDouble(nullptr, QStringLiteral("标准"), QStringLiteral("t"), 0.1, -120, 3000,
                                            4, &ok),
                     0.1);
            QVERIFY(!ok);
            ok = true;
            QCOMPARE(MessageSeam::getDouble(nullptr, QStringLiteral("标准"), QStringLiteral("t"), 0.1, -120, 3000,
                                            4, &ok),
                     0.1);
            QVERIFY(!ok);
            QCOMPARE(rec.numberAsks.size(), 3);
            QCOMPARE(rec.numberAsks[0].decimals, 4);
            QCOMPARE(rec.numberAsks[0].minimum, -120.0);
            QCOMPARE(rec.numberAsks[0].maximum, 3000.0);
        }

        double shown = 0;
        int decimals = 0;
        onRealModal<QInputDialog>([&](QInputDialog *d) {
            shown = d->doubleValue();
            decimals = d->doubleDecimals();
            // -12.5 lies inside -120..3000, so the dialog accepts it and getDouble returns it with
            // ok true.
            d->setDoubleValue(-12.5);
            d->accept();
        });
        bool ok = false;
        QCOMPARE(MessageSeam::getDouble(nullptr, QStringLiteral("标准"), QStringLiteral("t"), 0.1, -120, 3000, 4,
                                        &ok),
                 -12.5);
        QVERIFY(ok);
        QCOMPARE(shown, 0.1);
        QCOMPARE(decimals, 4);
    }

private:
    // The QMessageBox form of onRealModal.
    void onRealBox(std::function<void(QMessageBox *)> act) { onRealModal<QMessageBox>(act); }

    // Polls for the real modal box while the caller blocks in it; closes any
    // modal window after a deadline so a broken test fails instead of hanging.
    template <class T>
    void onRealModal(std::function<void(T *)> act)
    {
        auto *poll = new QTimer(this);
        poll->setInterval(10);
        // poll and act are captured by value, so the lambda keeps its own copy of act after
        // onRealModal returns.
        connect(poll, &QTimer::timeout, poll, [poll, act] {
            auto *box = qobject_cast<T *>(QApplication::activeModalWidget());
            if (!box)
                return;
            // The timer is stopped and scheduled for deletion before act runs, so the action fires
            // only once per registration.
            poll->stop();
            poll->deleteLater();
            act(box);
        });
        poll->start();
        QTimer::singleShot(5000, this, [] {
            if (QWidget *w = QApplication::activeModalWidget())
                w->close();
        });
    }
};

QTEST_MAIN(TestMessageSeam)
#include "tst_messageseam.moc"
