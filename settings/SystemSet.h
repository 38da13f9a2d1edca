#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLineEdit;
struct Struct_System;

namespace Ui {
class SystemSet;
}

// System settings page: automatic backup (on/off, cycle, folder), an
// immediate backup, the restore of the database from a backup, data
// precision and interface language, notification e-mail settings, and the
// entry to the feature switches. Every change is written to table SystemSet
// first; the matching field of Struct_System follows only once its rows are
// stored. The main window closes and reopens the database around a restore
// and switches the language through the page's signals.
class SystemSet : public QWidget
{
    Q_OBJECT

public:
    explicit SystemSet(QWidget *parent = nullptr);
    ~SystemSet() override;

    // Keeps the settings record (not owned) and shows its values.
    void SetSystem(Struct_System *system);
    // Re-captions the form in the current language and shows the stored
    // values again (re-captioning empties the form's fields).
    void Retranslate();

signals:
    void SQListOpen_signals();
    void SQListClose_signals();
    void Language_signals(QString language);

public slots:
    void Set_clicked();
    void Function_clicked();
    void Backups_clicked();
    void Select1_clicked();
    void Recovery_clicked();
    void AutoBackup_clicked();
    void EmailSet_clicked();

private:
    void Fill();
    // Shows, while alarm mail is switched on, that no mail server is set.
    void ShowEmailServerHint();
    QString WorkingDatabase() const;
    // Runs work on a worker thread while the wait overlay covers the page;
    // the window keeps painting, and the page's buttons cannot be pressed
    // until the work is done.
    template <class R>
    R RunWaiting(const QString &text, std::function<R()> work);

    Ui::SystemSet *ui;
    QString m_Tip;
    QString m_Warning;
    QStringList m_Languages;
    QStringList m_Precisions;
    Struct_System *m_System = nullptr;
    QList<QLineEdit *> m_Emails;
};
