#ifndef CHANNELCONFIGBATCH_H
#define CHANNELCONFIGBATCH_H

#include <QDialog>
#include <QString>

class Collection;

namespace Ui {
class ChannelConfigBatch;
}

// Small modal dialog that picks one type, function, wiring and unit for all
// ticked rows of the channel table. It offers the choices of one channel
// (the first ticked row's) and changes nothing by itself: the channel
// configuration dialog reads the four stored texts back after Accepted and
// applies them row by row, as far as each row's channel allows.
class ChannelConfigBatch : public QDialog
{
    Q_OBJECT

public:
    explicit ChannelConfigBatch(QWidget *parent = nullptr);
    ~ChannelConfigBatch() override;

    // Keeps the collector (not owned) and lists the types of the channel.
    void SetDevice(Collection *device, int channel);
    // The four choices as stored keywords; meaningful after Accepted.
    void GetValues(QString &type, QString &range, QString &wire, QString &unit) const;

public slots:
    void OK_clicked();
    void Cancel_clicked();
    // Refills function, wiring and unit for the type shown in the type box.
    void Type_clicked(const QString &typeText);

private:
    Ui::ChannelConfigBatch *ui;
    QString m_Type;
    QString m_Range;
    QString m_Wire;
    QString m_Unit;
    Collection *m_Device = nullptr;
};

#endif // CHANNELCONFIGBATCH_H
