#ifndef QWAITING_H
#define QWAITING_H

#include <QDialog>

class QLabel;
class QMovie;
class QVBoxLayout;

// Modal wait overlay shown while a page's worker talks to an instrument or
// writes a report. The operator cannot close it (close button, Alt+F4 and
// Esc are all refused); the page that shows it deletes it (or hides it)
// when its worker reports back.
class QWaiting : public QDialog
{
    Q_OBJECT

public:
    explicit QWaiting(QWidget *parent = nullptr);
    ~QWaiting() override;

    void SetText(const QString &text);
    QString Text() const;

public slots:
    // Esc ends up here; the overlay only goes away when its owner removes it.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *m_ImageLabel = nullptr;
    QLabel *m_TextLabel = nullptr;
    QMovie *m_Movie = nullptr;
    QVBoxLayout *m_Layout = nullptr;
};

#endif // QWAITING_H
