// The batch channel settings dialog: its boxes follow the chosen type, and
// what it hands back is stored keywords, whatever language is shown.
#include "tst_channelconfig_fake.h"
#include "tst_channelconfig_util.h"

#include <QPushButton>

namespace {
// Collects the entry texts of the named combo box in display order. The name must match a
// QComboBox child of the dialog.
QStringList items(const ChannelConfigBatch &b, const char *name)
{
    QStringList out;
    const auto *combo = b.findChild<QComboBox *>(name);
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}
// Returns the named combo box, or null when the dialog has no child of that name, as findChild
// does.
QComboBox *box(const ChannelConfigBatch &b, const char *name)
{
    return b.findChild<QComboBox *>(name);
}
} // namespace

class TstChannelConfigBatch : public QObject
{
    Q_OBJECT
private slots:
    void boxesFollowTheType();
    void handsBackStoredKeywords();
    void cancelHandsBackNothing();
    void emptyListsLeaveBoxesEmpty();
};

// On channel 5 of the default device the type box starts on the first type, and the range, wiring
// and unit boxes hold that type's lists.
void TstChannelConfigBatch::boxesFollowTheType()
{
    ChannelOptionsFake device;
    ChannelConfigBatch b;
    QCOMPARE(b.windowTitle(), QStringLiteral("批量设置"));
    b.SetDevice(&device, 5);
    QCOMPARE(items(b, "comboBox_Type"), QStringList({"铂电阻", "热电偶"}));
    QCOMPARE(box(b, "comboBox_Type")->currentText(), QStringLiteral("铂电阻"));
    QCOMPARE(items(b, "comboBox_Range"), QStringList({"CVD", "ITS90", "Other"}));
    QCOMPARE(items(b, "comboBox_Wire"), QStringList({"三线制", "四线制"}));
    QCOMPARE(items(b, "comboBox_Unit"), QStringList({"℃", "Ω"}));

    // Back and forth: only the entries of the type now chosen remain.
    box(b, "comboBox_Type")->setCurrentIndex(1);
    // Switching twice more checks that each change replaces the dependent lists instead of adding
    // to them. Ending on the second type leaves the thermocouple entries.
    box(b, "comboBox_Type")->setCurrentIndex(0);
    box(b, "comboBox_Type")->setCurrentIndex(1);
    QCOMPARE(items(b, "comboBox_Range"), QStringList({"K", "J"}));
    QCOMPARE(items(b, "comboBox_Wire"), QStringList{"自动"});
    QCOMPARE(items(b, "comboBox_Unit"), QStringList({"℃", "mV"}));
    // After a type change the dependent boxes select their first entry, so range shows K and unit
    // shows ℃.
    QCOMPARE(box(b, "comboBox_Range")->currentIndex(), 0);
    QCOMPARE(box(b, "comboBox_Unit")->currentIndex(), 0);
}

void TstChannelConfigBatch::handsBackStoredKeywords()
{
    // The translator is installed before the dialog is built, so the boxes are filled with
    // translated texts. Types and wiring get the EN- prefix while the unit symbols stay as they
    // are.
    PrefixTranslator english;
    QCoreApplication::installTranslator(&english);
    ChannelOptionsFake device;
    ChannelConfigBatch b;
    b.SetDevice(&device, 5);
    QCOMPARE(items(b, "comboBox_Type"), QStringList({"EN-铂电阻", "EN-热电偶"}));
    box(b, "comboBox_Type")->setCurrentIndex(1);
    QCOMPARE(items(b, "comboBox_Wire"), QStringList{"EN-自动"});
    QCOMPARE(items(b, "comboBox_Unit"), QStringList({"℃", "mV"}));
    // Picks J and mV by index, in the lists the thermocouple type offered.
    box(b, "comboBox_Range")->setCurrentIndex(1);
    box(b, "comboBox_Unit")->setCurrentIndex(1);
    b.findChild<QPushButton *>("pushButton_OK")->click();
    // Removing the translator at once keeps it away from the later test functions, which expect
    // untranslated entries.
    QCoreApplication::removeTranslator(&english);
    QCOMPARE(b.result(), int(QDialog::Accepted));
    QString type, range, wire, unit;
    b.GetValues(type, range, wire, unit);
    // Although the boxes showed prefixed texts, GetValues gives the untranslated source keywords.
    QCOMPARE(QStringList({type, range, wire, unit}), QStringList({"热电偶", "J", "自动", "mV"}));
}

void TstChannelConfigBatch::cancelHandsBackNothing()
{
    ChannelOptionsFake device;
    ChannelConfigBatch b;
    b.SetDevice(&device, 1);
    // open() shows the dialog without blocking, so the Cancel click can follow on the same thread.
    b.open();
    b.findChild<QPushButton *>("pushButton_Cancel")->click();
    QCOMPARE(b.result(), int(QDialog::Rejected));
    QVERIFY(!b.isVisible());
    // Every output starts as "x", so the check proves that a cancel overwrites them with empty
    // strings rather than leaving them untouched.
    QString type = "x", range = "x", wire = "x", unit = "x";
    b.GetValues(type, range, wire, unit);
    QCOMPARE(QStringList({type, range, wire, unit}), QStringList({"", "", "", ""}));
}

void TstChannelConfigBatch::emptyListsLeaveBoxesEmpty()
{
    // Channel 8 of the sparse double offers no type; its thermocouple type,
    // where offered, has no function, wiring or unit.
    ChannelOptionsFake device(QStringLiteral("sparse"));
    {
        ChannelConfigBatch b;
        b.SetDevice(&device, 8);
        for (const char *name : {"comboBox_Type", "comboBox_Range", "comboBox_Wire", "comboBox_Unit"})
            QVERIFY(items(b, name).isEmpty());
        // The slot is called with every box empty, and the dialog still accepts and gives four
        // empty strings.
        b.OK_clicked();
        QCOMPARE(b.result(), int(QDialog::Accepted));
        QString type = "x", range = "x", wire = "x", unit = "x";
        b.GetValues(type, range, wire, unit);
        QCOMPARE(QStringList({type, range, wire, unit}), QStringList({"", "", "", ""}));
    }
    {
        ChannelConfigBatch b;
        b.SetDevice(&device, 5);
        // The second type of channel 5 on the sparse device has no function or unit entries.
        // GetValues still returns the type keyword and empty strings for the rest.
        box(b, "comboBox_Type")->setCurrentIndex(1);
        QVERIFY(items(b, "comboBox_Range").isEmpty());
        QVERIFY(items(b, "comboBox_Unit").isEmpty());
        b.OK_clicked();
        QString type, range, wire, unit;
        b.GetValues(type, range, wire, unit);
        QCOMPARE(QStringList({type, range, wire, unit}), QStringList({"热电偶", "", "", ""}));
    }
    {
        // No collector at all: nothing to offer, nothing crashes.
        ChannelConfigBatch b;
        // A null device leaves the type box without entries.
        b.SetDevice(nullptr, 1);
        QVERIFY(items(b, "comboBox_Type").isEmpty());
    }
}

QTEST_MAIN(TstChannelConfigBatch)
#include "tst_channelconfigbatch.moc"
