#include "QWaiting.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMovie>
#include <QVBoxLayout>

static void initWidgetResources()
{
    // The animation lives in this static library's resource file, which the
    // linker would otherwise drop.
    Q_INIT_RESOURCE(widgets_res);
}

QWaiting::QWaiting(QWidget *parent)
    : QDialog(parent)
{
    initWidgetResources();

    setModal(true);
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(300, 80);

    m_ImageLabel = new QLabel(this);
    m_ImageLabel->setScaledContents(true);
    m_Movie = new QMovie(QStringLiteral(":/Tavrion/Image/wait.gif"), QByteArray(), this);
    m_ImageLabel->setMovie(m_Movie);
    m_Movie->start();

    m_TextLabel = new QLabel(tr("参数设置中，请稍等..."), this);

    m_Layout = new QVBoxLayout(this);
    m_Layout->setContentsMargins(0, 0, 0, 0);
    m_Layout->addWidget(m_ImageLabel, 0, Qt::AlignHCenter | Qt::AlignVCenter);
    m_Layout->addWidget(m_TextLabel, 0, Qt::AlignHCenter | Qt::AlignVCenter);
}

QWaiting::~QWaiting()
{
    m_Movie->stop();
}

void QWaiting::SetText(const QString &text)
{
    // Callers pass texts already translated with their own tr().
    m_TextLabel->setText(text);
}

QString QWaiting::Text() const
{
    return m_TextLabel->text();
}

void QWaiting::reject()
{
}

void QWaiting::closeEvent(QCloseEvent *event)
{
    event->ignore();
}
