#ifndef ACQUISITIONTEMP_H
#define ACQUISITIONTEMP_H

#include <QDialog>
#include <QStringList>

class QHBoxLayout;
class QPushButton;
class QSpacerItem;
class QTableWidget;
class QVBoxLayout;

// "通道确认": after a connection test, one row per channel with the value
// just read (fixed decimals, followed by the channel's unit). Closed by its
// button or the window's close button; its result is not used.
class AcquisitionTemp : public QDialog
{
    Q_OBJECT

public:
    explicit AcquisitionTemp(QWidget *parent = nullptr);

    // Takes the collector record (Tool::Struct_Collection) by value and reads
    // only its channel labels CHSerial and units CHUnit. A template so this
    // library does not depend on the store.
    template <class CollectionRecord>
    void SetData(int decimals, CollectionRecord collection, QStringList values)
    {
        SetData(decimals, collection.CHSerial, collection.CHUnit, values);
    }
    // Rows are shown for the channels that have a label, a unit and a value.
    void SetData(int decimals, const QStringList &labels, const QStringList &units, const QStringList &values);

    QTableWidget *Table() const { return m_Table; }

private slots:
    void Cancel_clicked();

private:
    QTableWidget *m_Table = nullptr;
    QSpacerItem *m_Spacer = nullptr;
    QPushButton *m_Cancel = nullptr;
    QHBoxLayout *m_ButtonLayout = nullptr;
    QVBoxLayout *m_MainLayout = nullptr;
};

#endif // ACQUISITIONTEMP_H
