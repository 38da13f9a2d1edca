#include "WindowFit.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QWidget>
#include <QWindow>

namespace WindowFit {

namespace {

int g_AvailableWidth = 0;

// Places the widgets from the window down to `widget` at the window's
// present size. A window not yet shown lays out only its own layout; the
// layouts of the group boxes and frames inside it follow their resize
// events, which come when the window is shown, so until then a table in a
// group box keeps a width it will not have.
void LayOut(QWidget *window, QWidget *widget)
{
    QList<QWidget *> chain;
    for (QWidget *w = widget->parentWidget(); w && w != window; w = w->parentWidget())
        chain.prepend(w);
    chain.prepend(window);
    for (QWidget *w : qAsConst(chain)) {
        if (QLayout *layout = w->layout()) {
            layout->activate();
            if (!w->isVisible())
                layout->setGeometry(w->contentsRect());
        }
    }
}

} // namespace

int AvailableWidth(const QWidget *widget)
{
    if (g_AvailableWidth > 0)
        return g_AvailableWidth;
    const QScreen *screen = nullptr;
    if (widget && widget->window()->windowHandle())
        screen = widget->window()->windowHandle()->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().width() : 0;
}

void SetAvailableWidth(int pixels)
{
    g_AvailableWidth = qMax(0, pixels);
}

int TextBoxWidth(const QLineEdit *edit, int characters)
{
    edit->ensurePolished();
    const QFontMetrics fm = edit->fontMetrics();
    // The box's own hint is seventeen "x" wide plus its frame and margins.
    return edit->sizeHint().width() - 17 * fm.horizontalAdvance(QLatin1Char('x'))
         + characters * fm.averageCharWidth();
}

int TableWidth(const QTableView *table)
{
    int width = table->horizontalHeader()->length() + 2 * table->frameWidth();
    if (table->verticalHeader()->isVisible())
        width += table->verticalHeader()->width();
    if (table->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        width += table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, table);
    return width;
}

void WidenForTable(QWidget *window, QTableView *table)
{
    window->ensurePolished();
    LayOut(window, table);
    // What the window holds beside the table stays as wide as it is.
    const int wanted = window->width() + TableWidth(table) - table->width();
    // The frame the window system adds is known once the window is shown.
    const int limit = AvailableWidth(window) - (window->frameGeometry().width() - window->width());
    const int width = limit > 0 ? qMin(wanted, limit) : wanted;
    if (width > window->width())
        window->resize(width, window->height());
}

} // namespace WindowFit
